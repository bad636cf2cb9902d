/*
 * Connects the data layer to Qt widgets: tree rows, the export save dialog and yes/no questions.
 * Row calls go straight to borrowed tree items and buttons and turn into no-ops or empty answers
 * where a pointer is null. Dialogs and questions go through two replaceable globals under one
 * mutex, an export dialog factory and a prompt. An empty factory falls back to the Qt dialog, an
 * empty prompt slot is filled with a QtUserPrompt. The mutex covers just the access to these
 * globals, so no dialog runs while it is held.
 */
#include "Data/DataUi.h"

#include "Data/ExportFileDialog.h"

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
    // Without the blocker setText would make the tree emit itemChanged, and a handler connected to
    // it would take this change for an edit by the user. An item not yet in a tree has a null
    // treeWidget(), which QSignalBlocker accepts.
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
    // Keeps setChecked from emitting toggled, so showing a state does not trigger the activation
    // connected to the button. The blocker restores the earlier blocking state on return.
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

// The data layer's view of the export file dialog.
class QtExportDialog : public ExportDialog
{
public:
    explicit QtExportDialog(const ExportDialogRequest& request)
        : m_dialog(std::make_unique<ExportFileDialog>(request.parent, request.caption, request.directory,
                                                      request.name_filter, request.default_file_name))
    {
    }

    void set_embed_sketch_visible(bool v) override { m_dialog->set_embed_sketch_visible(v); }
    void set_user_coordinates_visible(bool v) override { m_dialog->set_user_coordinates_visible(v); }
    void set_millimeter_visible(bool v) override { m_dialog->set_millimeter_visible(v); }
    void set_watertight_visible(bool v) override { m_dialog->set_watertight_visible(v); }
    void set_points_as_crosses_visible(bool v) override { m_dialog->set_points_as_crosses_visible(v); }

    // Blocks in the dialog's own event loop until it is closed; anything but acceptance, such as
    // Cancel or Escape, gives false.
    bool run() override { return m_dialog->exec() == QDialog::Accepted; }
    QStringList selected_files() const override { return m_dialog->selectedFiles(); }
    QString selected_name_filter() const override { return m_dialog->selectedNameFilter(); }

    bool embed_sketch_checked() const override { return m_dialog->embed_sketch_checked(); }
    bool user_coordinates_checked() const override { return m_dialog->user_coordinates_checked(); }
    bool millimeter_checked() const override { return m_dialog->millimeter_checked(); }
    bool watertight_checked() const override { return m_dialog->watertight_checked(); }
    bool points_as_crosses_checked() const override { return m_dialog->points_as_crosses_checked(); }

private:
    std::unique_ptr<ExportFileDialog> m_dialog;
};

// Guards both globals below. It is not recursive, so code that holds it must not call back into
// the functions that lock it.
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
        // The copy lets the factory run after the lock is released: it may open widgets or install
        // another factory without deadlock, and a replacement meanwhile does not destroy the one
        // being called.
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
    // Goes through the one-argument overload, so an installed factory also serves these calls.
    return make_export_dialog(request);
}

// ---------------------------------------------------------------------------------------
// QtUserPrompt

bool QtUserPrompt::ask_yes_no(const YesNoQuestion& question)
{
    // The cast gives null both without any application object and with a plain QCoreApplication,
    // as in a command-line tool; creating a QMessageBox there would abort the program.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        LOG_WARNING("No user interface to ask \"{}\"; answering No", question.title.toStdString());
        return false;
    }
    QMessageBox box(question.warning ? QMessageBox::Warning : QMessageBox::Question, question.title, question.text,
                    QMessageBox::Yes | QMessageBox::No, question.parent);
    box.setDefaultButton(question.default_yes ? QMessageBox::Yes : QMessageBox::No);
    // No is the box's escape button, so closing it returns No even when default_yes made Yes the
    // default button.
    return box.exec() == QMessageBox::Yes;
}

UserPrompt& user_prompt()
{
    std::lock_guard<std::mutex> lock(g_ui_mutex);
    // Created on first use under the lock, so two threads asking at once get the same prompt.
    if (!g_user_prompt)
        g_user_prompt = std::make_shared<QtUserPrompt>();
    // The reference does not share ownership: after set_user_prompt it stays valid only while
    // someone holds the returned previous prompt.
    return *g_user_prompt;
}

std::shared_ptr<UserPrompt> set_user_prompt(std::shared_ptr<UserPrompt> prompt)
{
    std::lock_guard<std::mutex> lock(g_ui_mutex);
    // Null when no prompt was installed or used before. Passing that null back later installs a
    // fresh QtUserPrompt, so a save-and-restore pair works in this case too.
    std::shared_ptr<UserPrompt> previous = std::move(g_user_prompt);
    g_user_prompt = prompt ? std::move(prompt) : std::make_shared<QtUserPrompt>();
    return previous;
}

}  // namespace Xol
