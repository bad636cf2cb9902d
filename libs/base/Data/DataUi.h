#pragma once
// The few user-interface pieces the data layer touches, behind small interfaces so that the
// data code runs without widgets (tests, command-line tools) and never opens a dialog itself:
//
//   DataTreeRow      one row of the data tree (a data object or a mini asset): its text, its
//                    checkable activation button and its "exported" indicator button;
//   ExportDialog     the save dialog of an export with its five option check boxes; entries
//                    get one through make_export_dialog, which uses the installed factory;
//   UserPrompt       yes/no questions; user_prompt() is the installed one.
//
// Each has a default Qt implementation (QtDataTreeRow, QtExportDialog, QtUserPrompt) and a
// scripted one for tests (DataUiScripted.h).

#include "Data/FileTypeFilter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractButton;
class QTreeWidgetItem;
class QWidget;

namespace Xol {

class DataTreeRow
{
public:
    virtual ~DataTreeRow() = default;

    // Text of column 0, set with the tree's signals blocked.
    virtual void set_text(const QString& text) = 0;
    virtual QString text() const = 0;

    // The checkable activation button (data objects) or check button (mini assets).
    virtual bool has_check_button() const = 0;
    // Sets the button's checked state with its signals blocked; nothing without a button.
    virtual void set_checked(bool checked) = 0;
    virtual bool is_checked() const = 0;

    // The "exported" indicator button of a data object.
    virtual bool has_exported_button() const = 0;
    virtual void set_exported_icon(const QString& resource) = 0;
    virtual void set_exported_tool_tip(const QString& text) = 0;
};

// A row of a QTreeWidget with optional buttons (owned by the tree, not by the row).
class QtDataTreeRow : public DataTreeRow
{
public:
    QtDataTreeRow(QTreeWidgetItem* item, QAbstractButton* check_button, QAbstractButton* exported_button);

    void set_text(const QString& text) override;
    QString text() const override;
    bool has_check_button() const override { return m_check != nullptr; }
    void set_checked(bool checked) override;
    bool is_checked() const override;
    bool has_exported_button() const override { return m_exported != nullptr; }
    void set_exported_icon(const QString& resource) override;
    void set_exported_tool_tip(const QString& text) override;

private:
    QTreeWidgetItem* m_item = nullptr;
    QAbstractButton* m_check = nullptr;
    QAbstractButton* m_exported = nullptr;
};

// The save dialog of an export. An option reads as set only when its box is shown and
// checked, so options an entry never shows reach its export as false.
class ExportDialog
{
public:
    virtual ~ExportDialog() = default;

    virtual void set_embed_sketch_visible(bool visible) = 0;
    virtual void set_user_coordinates_visible(bool visible) = 0;
    virtual void set_millimeter_visible(bool visible) = 0;
    virtual void set_watertight_visible(bool visible) = 0;
    virtual void set_points_as_crosses_visible(bool visible) = 0;

    // Runs the dialog modally; true when accepted.
    virtual bool run() = 0;
    virtual QStringList selected_files() const = 0;
    virtual QString selected_name_filter() const = 0;

    virtual bool embed_sketch_checked() const = 0;
    virtual bool user_coordinates_checked() const = 0;
    virtual bool millimeter_checked() const = 0;
    virtual bool watertight_checked() const = 0;
    virtual bool points_as_crosses_checked() const = 0;
};

struct ExportDialogRequest
{
    QWidget* parent = nullptr;
    QString caption;
    QString directory;
    QString name_filter;        // FileTypeFilterList::filter_string
    QString default_file_name;  // the entry's name
};

using ExportDialogFactory = std::function<std::shared_ptr<ExportDialog>(const ExportDialogRequest&)>;

// Replaces the factory (an empty function puts back the Qt dialog).
void set_export_dialog_factory(ExportDialogFactory factory);
std::shared_ptr<ExportDialog> make_export_dialog(const ExportDialogRequest& request);
// The export dialog of an entry: its formats without an all-types entry, its name as the
// default file name.
std::shared_ptr<ExportDialog> make_export_dialog(QWidget* parent, const QString& caption, const QString& directory,
                                                 const FileTypeFilterList& formats, const QString& default_file_name);

// The default: the ExportFileDialog (non-native, save mode, the option panel); only "Save in
// millimeter" is offered until the entry calls the setters.
std::shared_ptr<ExportDialog> make_qt_export_dialog(const ExportDialogRequest& request);

struct YesNoQuestion
{
    QWidget* parent = nullptr;
    QString title;
    QString text;
    bool warning = true;      // warning icon, else question icon
    bool default_yes = false;
};

class UserPrompt
{
public:
    virtual ~UserPrompt() = default;
    // True when the user answered Yes; closing the question counts as No.
    virtual bool ask_yes_no(const YesNoQuestion& question) = 0;
};

// Modal QMessageBox with Yes and No. Without a running QApplication (no GUI) nothing can be
// asked: the answer is No and a warning is logged.
class QtUserPrompt : public UserPrompt
{
public:
    bool ask_yes_no(const YesNoQuestion& question) override;
};

// The prompt the data layer asks through; a QtUserPrompt until another one is installed.
UserPrompt& user_prompt();
// Installs a prompt (null puts back the Qt one) and returns the previous one.
std::shared_ptr<UserPrompt> set_user_prompt(std::shared_ptr<UserPrompt> prompt);

}  // namespace Xol
