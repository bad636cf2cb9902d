#include "Widgets/GetStartedWidget.h"

#include "Data/IconPixmaps.h"
#include "Data/RecentFiles.h"
#include "Widgets/QIdControls.h"

#include "ui_DialogStartScreen.h"

#include <QFileInfo>
#include <QUrl>
#include <QVBoxLayout>

namespace Xol {

namespace {

const char* const kMargins =
    "margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;";

}  // namespace

GetStartedWidget::GetStartedWidget(RecentFiles* recent_files, QWidget* parent)
    : QWidget(parent), mp_recentFiles(recent_files), mp_ui(std::make_unique<Ui::DialogStartScreen>())
{
    hide();
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_NoSystemBackground);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(this);
    outer->addWidget(panel);
    const QColor window = panel->palette().color(QPalette::Window);
    const QString rgb = QString::number(window.red()) + "," + QString::number(window.green()) + "," +
                        QString::number(window.blue());
    panel->setStyleSheet("background-color: rgba(" + rgb + ",1)");

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    mp_content = new QWidget(panel);
    layout->addWidget(mp_content);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    mp_ui->setupUi(mp_content);

    const QString clear = "background-color: rgba(" + rgb + ",0)";
    mp_content->setStyleSheet(clear);
    mp_ui->widget->setStyleSheet(clear);
    mp_ui->mp_label_headline->setStyleSheet(clear);

    mp_ui->mp_b_create->set_pixmap(pixmap_from_file(":IconCreateProject", 10, 10, mp_ui->mp_b_create->width()));
    mp_ui->mp_b_load->set_pixmap(pixmap_from_file(":IconOpenProject", 10, 10, mp_ui->mp_b_load->width()));

    mp_ui->mp_l_recent_files->setTextFormat(Qt::RichText);
    connect(mp_ui->mp_l_recent_files, &QLabel::linkActivated, this, &GetStartedWidget::slotRecentFileClicked);
}

GetStartedWidget::~GetStartedWidget() = default;

QString GetStartedWidget::description_html(const QString& heading, const QString& text)
{
    const QString margins = QString::fromLatin1(kMargins);
    return "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
           "p, li { white-space: pre-wrap; }\n"
           "</style></head><body style=\" font-family:'Cantarell'; font-size:11pt; font-weight:400; "
           "font-style:normal;\">\n<p style=\"" +
           margins + "\"><span style=\" font-size:18pt;\">" + heading + "</span></p>\n<p style=\"" + margins +
           "\"><span style=\" font-size:6pt;\"> </span></p>\n<p style=\"" + margins + "\">" + text +
           "</p></body></html>";
}

void GetStartedWidget::set_descriptions(const QString& create_text, const QString& load_text)
{
    mp_ui->mp_te_create->setHtml(description_html(tr("Create"), create_text));
    mp_ui->mp_te_load->setHtml(description_html(tr("Load"), load_text));
}

QWidget* GetStartedWidget::create_button() const { return mp_ui->mp_b_create; }

QWidget* GetStartedWidget::load_button() const { return mp_ui->mp_b_load; }

QString GetStartedWidget::recent_files_text() const { return mp_ui->mp_l_recent_files->text(); }

void GetStartedWidget::update_recent_files()
{
    mp_ui->mp_l_recent_files->setText(QString());
    if (!mp_recentFiles || mp_recentFiles->files.isEmpty()) return;
    QString text = "<hr><span style=\"font-size:16pt;\">" + tr("Recent files") + "</span><ul>";
    for (const QString& path : mp_recentFiles->files) {
        const QFileInfo info(path);
        const QString absolute = info.absoluteFilePath();
        // The link carries a file URL and the texts are escaped, so any file name shows as it
        // is and comes back unchanged.
        const QString link = "<a href=\"" + QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded).toHtmlEscaped() +
                             "\">" + info.completeBaseName().toHtmlEscaped() + "</a>";
        text += "<li style=\"margin: 0 0 5px 0;\"><span style=\"font-size:12pt;\">" + link +
                "</span><br><span style=\"font-size:10pt;\">" + absolute.toHtmlEscaped() + "</span></li>";
    }
    text += "</ul>";
    mp_ui->mp_l_recent_files->setText(text);
}

void GetStartedWidget::slotParentResized()
{
    // Shown (not hidden) is enough: the window itself may not be on screen yet.
    if (!isHidden() && parentWidget()) resize(parentWidget()->size());
}

void GetStartedWidget::slotHide() { hide(); }

void GetStartedWidget::slotShow()
{
    update_recent_files();
    if (parentWidget()) resize(parentWidget()->size());
    show();
    raise();
}

void GetStartedWidget::slotRecentFileClicked(QString link)
{
    const QUrl url(link, QUrl::StrictMode);
    emit signalOpenRecent(url.isLocalFile() ? url.toLocalFile() : link);
}

}  // namespace Xol
