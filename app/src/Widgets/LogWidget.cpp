#include "Widgets/LogWidget.h"

#include "Utils/Logger.h"
#include "Widgets/Log.h"
#include "Utils/LogStream.h"

#include <zip.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <iostream>
#include <memory>
#include <vector>

namespace Xol {

namespace {

QString askArchivePath(QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, LogWidget::tr("Save Logs to Archive"),
                                        QDir::homePath() + QStringLiteral("/LogArchive.zip"), QStringLiteral("*.zip"));
}

LogWidget::SavePathPrompt& savePathPrompt()
{
    static LogWidget::SavePathPrompt prompt = &askArchivePath;
    return prompt;
}

// The records' display lines, one per line.
QByteArray records_text(const std::vector<LogRecord>& records, bool compact)
{
    QByteArray text;
    for (const LogRecord& record : records) {
        text += QByteArray::fromStdString(record.format(compact));
        text += '\n';
    }
    return text;
}

// A zip archive of named memory blocks, built in memory.
class MemoryZip
{
public:
    MemoryZip()
    {
        zip_error_init(&m_error);
        m_source = zip_source_buffer_create(nullptr, 0, 0, &m_error);
        if (!m_source) return;
        zip_source_keep(m_source);
        m_zip = zip_open_from_source(m_source, ZIP_TRUNCATE, &m_error);
    }
    ~MemoryZip()
    {
        if (m_zip) zip_discard(m_zip);
        if (m_source) zip_source_free(m_source);
        zip_error_fini(&m_error);
    }
    MemoryZip(const MemoryZip&) = delete;
    MemoryZip& operator=(const MemoryZip&) = delete;

    bool valid() const { return m_zip != nullptr; }

    // The block must stay alive until finish().
    bool add(const QByteArray& name, const QByteArray& data)
    {
        zip_source_t* block = zip_source_buffer(m_zip, data.constData(), zip_uint64_t(data.size()), 0);
        if (!block) return false;
        const zip_int64_t index = zip_file_add(m_zip, name.constData(), block, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(block);
            return false;
        }
        ++m_entries;
        return zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) == 0;
    }

    // Writes the archive and returns its bytes; false when that fails.
    bool finish(QByteArray& bytes)
    {
        if (m_entries == 0) {
            // libzip writes nothing for an archive without entries: the end record alone is
            // the valid empty archive.
            bytes = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
            return true;
        }
        if (zip_close(m_zip) != 0) return false;
        m_zip = nullptr;
        if (zip_source_open(m_source) != 0) return false;
        bool ok = zip_source_seek(m_source, 0, SEEK_END) == 0;
        const zip_int64_t size = ok ? zip_source_tell(m_source) : -1;
        ok = ok && size >= 0 && zip_source_seek(m_source, 0, SEEK_SET) == 0;
        if (ok) {
            bytes.resize(qsizetype(size));
            ok = zip_source_read(m_source, bytes.data(), zip_uint64_t(size)) == size;
        }
        zip_source_close(m_source);
        return ok;
    }

private:
    zip_error_t m_error;
    zip_source_t* m_source = nullptr;
    zip_t* m_zip = nullptr;
    int m_entries = 0;
};

}  // namespace

void LogWidget::setSavePathPrompt(SavePathPrompt prompt) { savePathPrompt() = prompt ? prompt : &askArchivePath; }

LogWidget::LogWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LogWidget"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    mp_widget = new QWidget(this);
    mp_widget->setObjectName(QStringLiteral("mp_widget"));
    mp_widget->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(mp_widget);
    auto* panelLayout = new QVBoxLayout(mp_widget);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Displayed Log") + ": ", mp_widget));
    mp_cb_sessions = new QComboBox(mp_widget);
    mp_cb_sessions->setMinimumWidth(150);
    mp_cb_sessions->addItem(tr("Current Session"));
    row->addWidget(mp_cb_sessions);
    mp_b_download = new QPushButton(tr("Download Logs"), mp_widget);
    mp_b_download->setMinimumWidth(150);
    connect(mp_b_download, &QPushButton::clicked, this, &LogWidget::slotZipLogs);
    row->addWidget(mp_b_download);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mp_b_close = new QPushButton(QStringLiteral("X"), mp_widget);
    mp_b_close->setFixedWidth(mp_b_close->sizeHint().height());
    mp_b_close->setToolTip(tr("Close Log Viewer"));
    connect(mp_b_close, &QPushButton::clicked, this, &LogWidget::slotHide);
    row->addWidget(mp_b_close);
    panelLayout->addLayout(row);

    mp_te_log = new QTextEdit(mp_widget);
    mp_te_log->setObjectName(QStringLiteral("mp_te_log"));
    mp_te_log->setReadOnly(true);
    mp_te_log->setUndoRedoEnabled(false);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    mp_te_log->setFont(font);
    panelLayout->addWidget(mp_te_log);

    // Records arrive on any thread; the view follows on the GUI thread, coalesced.
    mp_updateTimer = new QTimer(this);
    mp_updateTimer->setSingleShot(true);
    mp_updateTimer->setInterval(50);
    connect(mp_updateTimer, &QTimer::timeout, this, [this] {
        if (mp_cb_sessions->currentIndex() == 0) appendNewRecords();
        else slotUpdateLog();
    });

    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void LogWidget::init(bool translucent, bool compact)
{
    if (translucent) {
        setStyleSheet(QStringLiteral("QWidget#LogWidget {background-color: rgba(0,0,0,0)}"));
        mp_widget->setStyleSheet(QStringLiteral("QWidget#mp_widget {background-color: rgba(0,0,0,180)}"));
        mp_te_log->setStyleSheet(QStringLiteral("QWidget#mp_te_log {background-color: rgba(0,0,0,0)}"));
    }
    m_compact = compact;
    const Log& log = Log::instance();
    if (!log.log_folder().isEmpty())
        for (const auto& [text, path] : earlier_log_sessions(log.log_folder(), log.base_name(), log.current_log_file()))
            mp_cb_sessions->addItem(text, path);
    mp_cb_sessions->setCurrentIndex(0);
    connect(mp_cb_sessions, &QComboBox::currentIndexChanged, this, &LogWidget::slotUpdateLog);
    // Always queued, and only once until the GUI thread has taken it: the view is never built
    // inside the logger's lock, and a burst of records costs the GUI thread one event.
    connect(
        &Log::instance(), &Log::signalLogChanged, this,
        [this] {
            if (!m_updatePending.exchange(true))
                QMetaObject::invokeMethod(this, &LogWidget::slotLogChanged, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void LogWidget::slotLogChanged()
{
    m_updatePending = false;
    if (isHidden() || mp_updateTimer->isActive()) return;
    mp_updateTimer->start();
}

void LogWidget::appendNewRecords()
{
    if (isHidden()) return;
    const std::vector<LogRecord> records = Log::instance().records(m_shownRecords);
    if (records.empty()) return;
    // One paragraph per record: the view lays out only the new lines (the page's HTML keeps
    // the whole session in one paragraph, which would be laid out again on every append).
    QTextCursor cursor(mp_te_log->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // Consecutive records of one colour go in with one insertion.
    QColor runColour;
    QString run;
    const auto flush = [&cursor, &run, &runColour] {
        if (run.isEmpty()) return;
        QTextCharFormat format;
        format.setForeground(runColour);
        cursor.insertText(run, format);
        run.clear();
    };
    for (const LogRecord& record : records) {
        QColor colour = Qt::white;
        switch (record.verbosity) {
            case -1: colour = QColor(0xFF, 0xEB, 0x3B); break;
            case -2: colour = QColor(0xF4, 0x43, 0x36); break;
            case 0: break;
            default: LOG_DEBUG_STREAM("Unhandled error case!" << std::endl);
        }
        if (colour != runColour) {
            flush();
            runColour = colour;
        }
        run += QLatin1Char('\n') + QString::fromStdString(record.format(m_compact));
    }
    flush();
    cursor.endEditBlock();
    m_shownRecords += records.size();
    mp_te_log->moveCursor(QTextCursor::End);
    mp_te_log->ensureCursorVisible();
}

void LogWidget::slotUpdateLog()
{
    if (isHidden()) return;
    ++m_rebuilds;
    QString html = log_html_head();
    if (mp_cb_sessions->currentIndex() <= 0) {
        html += tr("Current session").toHtmlEscaped() + QStringLiteral("<br><br>");
        const std::vector<LogRecord> records = Log::instance().records();
        for (const LogRecord& record : records) html += log_record_html(record, m_compact);
        m_shownRecords = records.size();
    } else {
        const QString path = mp_cb_sessions->currentData().toString();
        LOG_DEBUG_STREAM("Load log file: " << path.toStdString() << std::endl);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            html += tr("Session %1").arg(mp_cb_sessions->currentText()).toHtmlEscaped() + QStringLiteral("<br><br>");
            QTextStream in(&file);
            QString line;
            while (in.readLineInto(&line)) html += log_file_line_html(line);
        }
    }
    html += QStringLiteral("</p></body></html>");
    mp_te_log->setHtml(html);
    mp_te_log->moveCursor(QTextCursor::End);
    mp_te_log->ensureCursorVisible();
}

void LogWidget::slotParentResized()
{
    if (isHidden() || !parentWidget()) return;
    const QSize size = parentWidget()->size();
    mp_widget->setMinimumHeight(size.height() / 2);
    mp_widget->setMaximumHeight(size.height() / 2);
    resize(size);
}

void LogWidget::slotHide() { hide(); }

void LogWidget::slotShow()
{
    show();
    raise();
    slotUpdateLog();
}

void LogWidget::slotZipLogs()
{
    const QString path = savePathPrompt()(parentWidget());
    if (path.isEmpty()) return;
    if (write_log_archive(path))
        LOG_WARNING("Log Archive written: {}", path.toStdString());
    else
        LOG_WARNING("Error writing Log Archive: {}", path.toStdString());
}

bool LogWidget::write_log_archive(const QString& path) const
{
    const Log& log = Log::instance();
    const QString folder = log.log_folder();
    const QString current = log.current_log_file();
    QStringList names;
    if (!folder.isEmpty())
        names = QDir(folder).entryList(QStringList{QStringLiteral("*") + log.base_name() + QStringLiteral(".log")});

    MemoryZip zip;
    if (!zip.valid()) return false;
    std::vector<QByteArray> blocks;  // alive until the archive is finished
    blocks.reserve(size_t(names.size()));
    for (const QString& name : names) {
        const QString file_path = folder + QLatin1Char('/') + name;
        QByteArray content;
        if (QDir(folder).absoluteFilePath(name) == current) {
            // The running session's file is still being written: its entry holds the records.
            content = records_text(log.records(), m_compact);
        } else {
            QFile file(file_path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                LOG_ERROR_STREAM("Could not open file: " << file_path.toStdString() << std::endl);
                continue;
            }
            content = file.readAll();
        }
        blocks.push_back(content);
        if (!zip.add((QStringLiteral("Log/") + name).toUtf8(), blocks.back())) return false;
    }
    QByteArray bytes;
    if (!zip.finish(bytes)) return false;

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace Xol
