#pragma once
// The label editor over the main window's central area: the project's user labels with the
// number of labelled items using each, and adding, renaming, deleting, importing and exporting
// labels. Every change goes straight into the labels entry and marks it modified.
//
// Renaming trims the text and refuses an empty text or the text of another label (the cell
// shows the old text again). A deletion collects the project's label sets afresh, so it never
// works on sets of items that changed since the editor opened.
//
// The label text file: UTF-8, one label text per line ("\n" on export); import simplifies each
// line, skips empty ones and adds a label per line (also for texts that exist already).

#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QSpacerItem;
class QTableWidget;
class QTableWidgetItem;

namespace Xol {

class UserLabelObject;

class UserLabelEditWidget : public QWidget
{
    Q_OBJECT
public:
    UserLabelEditWidget(QWidget* parent, QWidget* tool_box);

    // Opens the editor on the labels (null: hides it).
    void edit_labels(UserLabelObject* labels);

    QTableWidget* table() const { return mp_tw_user_labels; }
    QPushButton* addButton() const { return mp_b_add; }
    QPushButton* importButton() const { return mp_b_import; }
    QPushButton* exportButton() const { return mp_b_export; }
    QPushButton* closeButton() const { return mp_b_close; }
    // Label id -> number of labelled items naming it.
    const std::map<std::string, int>& usage() const { return m_usage; }

public slots:
    void slotParentResized();
    void slotHide();

protected slots:
    void slotDeleteLabel(QTableWidgetItem* item);
    void slotItemChanged(QTableWidgetItem* item);
    void slotAddLabel();
    void slotImport();
    void slotExport();

private:
    void count_usage();
    void fill_table();

    QWidget* mp_tool_box = nullptr;
    QWidget* mp_background = nullptr;
    QSpacerItem* mp_top_spacer = nullptr;
    QLabel* mp_l_header = nullptr;
    QTableWidget* mp_tw_user_labels = nullptr;
    QPushButton* mp_b_add = nullptr;
    QPushButton* mp_b_import = nullptr;
    QPushButton* mp_b_export = nullptr;
    QPushButton* mp_b_close = nullptr;
    UserLabelObject* mp_labels = nullptr;
    std::map<std::string, int> m_usage;
};

}  // namespace Xol
