#include "Data/DataUi.h"

#include "Utils/Logger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <array>
#include <mutex>

namespace Xol {

// ---------------------------------------------------------------------------------------
// QtDataTreeRow

QtDataTreeRow::QtDataTreeRow(QTreeWidgetItem* item, QAbstractButton* check_button, QAbstractButton* exported_button)
    : m_item(item), m_check(check_button), m_exported(exported_button)
{
}

void QtDataTreeRow::set_text(const QString& text)
{
    if (!m_item)
        return;
    QTreeWidget* tree = m_item->treeWidget();
    const QSignalBlocker blocker(tree);
    m_item->setText(0, text);
}

QString QtDataTreeRow::text() const
{
    return m_item ? m_item->text(0) : QString();
}

void QtDataTreeRow::set_checked(bool checked)
{
    if (!m_check)
        return;
    const QSignalBlocker blocker(m_check);
    m_check->setChecked(checked);
}

bool QtDataTreeRow::is_checked() const
{
    return m_check && m_check->isChecked();
}

void QtDataTreeRow::set_exported_icon(const QString& resource)
{
    if (m_exported)
        m_exported->setIcon(QIcon(resource));
}

void QtDataTreeRow::set_exported_tool_tip(const QString& text)
{
    if (m_exported)
        m_exported->setToolTip(text);
}

// ---------------------------------------------------------------------------------------
// QtExportDialog

namespace {

class QtExportDialog : public ExportDialog
{
public:
    explicit QtExportDialog(const ExportDialogRequest& request)
        : m_dialog(request.parent, request.caption, request.directory)
    {
        m_dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        m_dialog.setDirectory(request.directory);
        if (!request.name_filter.isEmpty())
            m_dialog.setNameFilter(request.name_filter);
        m_dialog.setAcceptMode(QFileDialog::AcceptSave);
        m_dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.default_file_name.isEmpty())
            m_dialog.selectFile(request.default_file_name);

        static const char* const texts[kOptions] = {"Embed sketch in 3D space", "Save in user defined coordinates",
                                                    "Save in millimeter", "Watertight triangulation",
                                                    "Display points as crosses"};
        auto* panel = new QWidget(&m_dialog);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < kOptions; ++i)
        {
            m_boxes[i] = new QCheckBox(QFileDialog::tr(texts[i]), panel);
            // Only the millimetre option is offered until the entry decides otherwise.
            m_boxes[i]->setVisible(i == kMillimeter);
            layout->addWidget(m_boxes[i]);
        }
        if (auto* grid = qobject_cast<QGridLayout*>(m_dialog.layout()))
            grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    }

    void set_embed_sketch_visible(bool v) override { m_boxes[0]->setVisible(v); }
    void set_user_coordinates_visible(bool v) override { m_boxes[1]->setVisible(v); }
    void set_millimeter_visible(bool v) override { m_boxes[2]->setVisible(v); }
    void set_watertight_visible(bool v) override { m_boxes[3]->setVisible(v); }
    void set_points_as_crosses_visible(bool v) override { m_boxes[4]->setVisible(v); }

    bool run() override { return m_dialog.exec() == QDialog::Accepted; }
    QStringList selected_files() const override { return m_dialog.selectedFiles(); }
    QString selected_name_filter() const override { return m_dialog.selectedNameFilter(); }

    bool embed_sketch_checked() const override { return checked(0); }
    bool user_coordinates_checked() const override { return checked(1); }
    bool millimeter_checked() const override { return checked(2); }
    bool watertight_checked() const override { return checked(3); }
    bool points_as_crosses_checked() const override { return checked(4); }

private:
    static constexpr int kOptions = 5;
    static constexpr int kMillimeter = 2;

    bool checked(int i) const
    {
        return !m_boxes[i]->isHidden() && m_boxes[i]->isEnabled() && m_boxes[i]->isChecked();
    }

    QFileDialog m_dialog;
    std::array<QCheckBox*, kOptions> m_boxes{};
};

std::mutex g_ui_mutex;
ExportDialogFactory g_export_dialog_factory;
std::shared_ptr<UserPrompt> g_user_prompt;

}  // namespace

std::shared_ptr<ExportDialog> make_qt_export_dialog(const ExportDialogRequest& request)
{
    return std::make_shared<QtExportDialog>(request);
}

void set_export_dialog_factory(ExportDialogFactory factory)
{
    std::lock_guard<std::mutex> lock(g_ui_mutex);
    g_export_dialog_factory = std::move(factory);
}

std::shared_ptr<ExportDialog> make_export_dialog(const ExportDialogRequest& request)
{
    ExportDialogFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_ui_mutex);
        factory = g_export_dialog_factory;
    }
    return factory ? factory(request) : make_qt_export_dialog(request);
}

std::shared_ptr<ExportDialog> make_export_dialog(QWidget* parent, const QString& caption, const QString& directory,
                                                 const FileTypeFilterList& formats, const QString& default_file_name)
{
    ExportDialogRequest request;
    request.parent = parent;
    request.caption = caption;
    request.directory = directory;
    request.name_filter = formats.filter_string(false);
    request.default_file_name = default_file_name;
    return make_export_dialog(request);
}

// ---------------------------------------------------------------------------------------
// QtUserPrompt

bool QtUserPrompt::ask_yes_no(const YesNoQuestion& question)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        LOG_WARNING("No user interface to ask \"{}\"; answering No", question.title.toStdString());
        return false;
    }
    QMessageBox box(question.warning ? QMessageBox::Warning : QMessageBox::Question, question.title, question.text,
                    QMessageBox::Yes | QMessageBox::No, question.parent);
    box.setDefaultButton(question.default_yes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

UserPrompt& user_prompt()
{
    std::lock_guard<std::mutex> lock(g_ui_mutex);
    if (!g_user_prompt)
        g_user_prompt = std::make_shared<QtUserPrompt>();
    return *g_user_prompt;
}

std::shared_ptr<UserPrompt> set_user_prompt(std::shared_ptr<UserPrompt> prompt)
{
    std::lock_guard<std::mutex> lock(g_ui_mutex);
    std::shared_ptr<UserPrompt> previous = std::move(g_user_prompt);
    g_user_prompt = prompt ? std::move(prompt) : std::make_shared<QtUserPrompt>();
    return previous;
}

}  // namespace Xol
