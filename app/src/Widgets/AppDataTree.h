#pragma once
// The side panel's tree of the open project: one bold category row per kind of content and
// one row per data object or asset below it. Rows carry small icon buttons in further
// columns; a category row can carry an add button. A right click on an object row opens its
// category's context menu (rename, duplicate, merge, copy, unload). The tree only reports:
// every action leaves it as a signal carrying the category index and object ids.
//
// The owner creates the categories and their actions once and rebuilds the object rows when
// the project changes: begin_rebuild, one row per object from next_row, buttons, connections,
// end_rebuild. The rows and buttons of the previous rebuild are reused in their order. Row
// buttons added with add_lazy_button get their widget only when their row comes into view of
// the visible tree (or when the button is asked for), so that a project of thousands of rows
// makes, polishes and places the buttons of the rows on screen only.

#include "Data/DataUi.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QImage;

namespace Xol {

class AppDataTree;
class QIdPushButton;

class AppDataTreeItemBase : public QObject, public QTreeWidgetItem
{
    Q_OBJECT
public:
    // A top-level row of the tree (Qt parent and menu parent: the tree).
    AppDataTreeItemBase(int category, AppDataTree* tree);
    // A child row of parentItem.
    AppDataTreeItemBase(int category, QObject* parent, QTreeWidgetItem* parentItem);
    ~AppDataTreeItemBase() override;

    int category_index() const { return m_category; }
    // An object row's menu is made on first use (rebuilds make thousands of rows).
    QMenu* menu() const;

    // A QIdAction with id -1 appended to the row's context menu.
    QAction* add_action(const QString& text);
    void set_editable(bool on);
    void set_selectable(bool on);

signals:
    void signalTextChanged(QString text);

protected:
    // A button in a container widget set as the item widget of this row and column; null
    // (with a line on standard error) when the row is not in a tree. In a batch the button
    // waits alone and gets its container when it is placed (see AppDataTree::begin_batch).
    QIdPushButton* add_button(int column, int id, bool checkable, const QString& iconPath, const QString& toolTip);

    // The state every row starts in: neither selectable nor editable, light grey text, the
    // placeholder text.
    void init();

private:
    friend class AppDataTree;
    friend class AppDataTreeIdItem;
    // The row's tree, also while it waits for the tree's batch to close.
    QTreeWidget* row_tree() const;
    // The row's tree with at least column + 1 columns (null, with a line on standard error,
    // when the row is not in a tree).
    QTreeWidget* prepare_button_column(int column);
    // Sets a new button in its container as the item widget of the column, or, in a batch,
    // leaves it to the batch's close.
    void place_button(QTreeWidget* tree, int column, QIdPushButton* button);
    // Sets the buttons held back for this row, each in its container, as the row's item
    // widgets.
    void place_held_widgets(QTreeWidget* tree);
    // Deletes the held-back button of the column, if any; true when there was one.
    bool drop_held_widget(int column);

    // The buttons of a batch whose row was out of view when the batch closed, by column;
    // owned by the row until they are placed in their containers.
    QWidget* mp_held[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

    int m_category = -1;
    QPointer<QWidget> mp_menu_parent;
    QPointer<AppDataTree> mp_batch_tree;
    mutable QPointer<QMenu> mp_menu;
};

class AppDataTreeCategoryItem : public AppDataTreeItemBase
{
    Q_OBJECT
public:
    AppDataTreeCategoryItem(int category, AppDataTree* tree);

    // The button's id is the category index.
    QIdPushButton* add_button(int column, bool checkable, const QString& iconPath, const QString& toolTip);

    QIdPushButton* mp_add_button = nullptr;
    QAction* mp_action_rename = nullptr;
    QAction* mp_action_duplicate = nullptr;
    QAction* mp_action_merge = nullptr;
    QAction* mp_action_copy = nullptr;
    QAction* mp_action_unload = nullptr;
};

// An object row; also the data layer's view of the row (DataTreeRow): column 0's text, the
// column-1 button as check button and the column-3 button as "exported" indicator.
class AppDataTreeIdItem : public AppDataTreeItemBase, public DataTreeRow
{
    Q_OBJECT
public:
    // Connects a row button's signals; called once for every button widget made for a cell.
    using ButtonWiring = std::function<void(QIdPushButton*)>;

    AppDataTreeIdItem(int category, int id, QObject* parent, QTreeWidgetItem* parentItem);
    ~AppDataTreeIdItem() override;

    // The button's id is the object id.
    QIdPushButton* add_button(int column, bool checkable, const QString& iconPath, const QString& toolTip);

    // A button in column 1..4 whose widget is made only when it is needed: when the row comes
    // into view in a visible tree, or when button(column) asks for it. Until then the cell
    // keeps the button's state (check mode, checked, icon, tool tip), and wire connects the
    // widget once it is made. On a row of the previous rebuild whose cell has its widget, the
    // widget is made as new (as add_button does) and wired at once.
    void add_lazy_button(int column, bool checkable, const QString& iconPath, const QString& toolTip,
                         ButtonWiring wire = {});

    int id() const { return m_id; }
    // The button of column 1..4 (null where the column has none); a cell's widget is made here
    // when it does not exist yet.
    QIdPushButton* button(int column) const;
    // Whether column 1..4 has a button, made or not (makes none).
    bool has_button(int column) const;
    // Whether the button of column 1..4 has its widget.
    bool has_button_widget(int column) const;

    // DataTreeRow
    using QTreeWidgetItem::text;
    void set_text(const QString& text) override;
    QString text() const override;
    bool has_check_button() const override;
    void set_checked(bool checked) override;
    bool is_checked() const override;
    bool has_exported_button() const override;
    void set_exported_icon(const QString& resource) override;
    void set_exported_tool_tip(const QString& text) override;

    // Columns 1 to 4 in the first four; the last two stay null. Null also where a cell has
    // not made its widget yet (see add_lazy_button).
    QIdPushButton* mp_buttons[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

private:
    friend class AppDataTree;
    // A button of columns 1..4 before its widget exists.
    struct Cell
    {
        bool present = false;
        bool checkable = false;
        bool checked = false;
        bool tinted = true;  // the icon's disabled mode is tinted (false: the plain resource)
        QString icon_path;
        QString tool_tip;
        ButtonWiring wire;
    };
    // Whether a cell waits for its widget.
    bool has_waiting_cells() const { return m_waiting_cells != 0; }
    // Makes the widget of a waiting cell: placed in the row (or held, in a batch) when place is
    // true, else returned alone for the caller to place.
    QIdPushButton* make_cell_button(int column, bool place);
    // The widgets of every waiting cell, placed.
    void make_waiting_buttons();
    // Makes a row of the previous rebuild look and act as a new row with this id: no flags,
    // the placeholder text, no connections of its own signal; its buttons wait to be asked for
    // again by add_button (the rebuild drops those that are not).
    void restart(int id);
    // The buttons asked for since restart, as bits by column; drops the others.
    void drop_unclaimed_buttons();

    int m_id = -1;
    bool m_restarted = false;
    unsigned m_claimed_columns = 0;
    // Columns 1..4 in cells 0..3; created with the first lazy button.
    std::unique_ptr<Cell[]> mp_cells;
    // Bits by column of the cells waiting for their widget.
    unsigned m_waiting_cells = 0;
};

class AppDataTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit AppDataTree(QWidget* parent = nullptr);
    ~AppDataTree() override;

    // A new bold, expanded category row; returns its index.
    int add_category(const QString& name);
    // Null outside 0 .. count - 1.
    AppDataTreeCategoryItem* category(int index) const;
    AppDataTreeCategoryItem* category_item(int index) const { return category(index); }
    int category_count() const { return int(m_categories.size()); }
    // Removes every object row from its category; the rows are deleted once control returns
    // to the event loop (a row's own button may be the sender of the rebuild).
    void clear_items();

    // Many rows at once: while one is open, repaints are off, the button columns do not
    // resize to their contents row by row, and new rows (treeWidget() null until then) and
    // row buttons wait outside the view; closing the last one adds the rows to their parents,
    // restores both and places the buttons of the rows in the tree (one pass each). In a
    // visible tree only the rows in view get their buttons placed then; every other row gets
    // them when it comes into view (scrolling, resizing, expanding), so that a project of
    // thousands of rows does not show, style and lay out thousands of buttons at once. Until
    // then such a button works as any other but has no item widget in the view.
    void begin_batch();
    void end_batch();
    bool in_batch() const { return m_batch_depth > 0; }

    // A rebuild of every object row, inside a batch. The rows of the previous rebuild stay
    // where they are and next_row hands them out again, in their order per category, each as
    // a new row would be (see AppDataTreeIdItem::restart); their buttons too, from add_button
    // (same widget, new id, icon, tool tip and check mode, unchecked, its connections cut).
    // A category needing more rows gets new ones. end_rebuild removes the rows and buttons
    // not handed out again. While a row's name is being edited (or when rebuilds nest) the
    // old rows go as on clear_items and every row is made anew.
    void begin_rebuild();
    AppDataTreeIdItem* next_row(int category, int id);
    void end_rebuild();

    // Prepares the category's menu for a right click on `item`: connects the actions to the
    // clicked row and the selection and shows merge/copy by the number of selected ids.
    // Returns the number of usable entries (0: no menu).
    int prepare_context_menu(AppDataTreeIdItem* item);

    // The disabled-state copy of an icon: every pixel with a colour channel above 0 takes
    // min(255, colour * pixel / 255 + 0.5) per channel, alpha kept.
    static QImage disabled_icon_image(const QImage& source, const QColor& colour);

signals:
    void signalItemPicked(QTreeWidgetItem* _item);
    void signalItemDuplicate(int _category, int _id);
    void signalItemUnload(int _category, int _id);
    void signalItemsMerge(int _category, std::vector<int> _ids);
    void signalItemsCopy(int _category, std::vector<int> _ids);

public slots:
    void slotItemSelectionChanged();
    void slotItemChanged(QTreeWidgetItem* item, int column);
    void slotPopup(QPoint _pos);

    // Columns sized to their contents are measured on the rows in view; a button column is
    // as wide as a button cell once any shown row has a button there, with or without its
    // widget, so that scrolling does not change the column widths.
    int sizeHintForColumn(int column) const override;

protected:
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class AppDataTreeItemBase;
    // Places the held-back buttons of the rows in view.
    void place_rows_in_view();
    // The rows whose area meets the viewport, top to bottom.
    std::vector<QTreeWidgetItem*> rows_in_view();
    // A row made during a batch, added to its parent when the batch closes.
    struct PendingRow
    {
        QPointer<AppDataTreeItemBase> row;
        QTreeWidgetItem* parent = nullptr;
        QPointer<AppDataTreeItemBase> parent_row;  // the parent, when it is one of this tree's rows
        bool parent_row_guarded = false;
    };
    // A row button made during a batch, set in its container on its row when the batch
    // closes.
    struct PendingWidget
    {
        QPointer<AppDataTreeItemBase> row;
        int column = 0;
        QPointer<QWidget> button;
    };

    bool viewport_can_hide() const;
    // Whether a row of an expanded, shown category has a button in the column.
    bool shown_row_has_button(int column) const;
    // The width of a row button's container (made once per style, font and palette).
    int button_cell_width() const;
    void connect_action(QAction* action, std::function<void()> handler);
    void connect_own_signals();
    void disconnect_own_signals();

    std::vector<AppDataTreeCategoryItem*> m_categories;
    int m_batch_depth = 0;
    int m_rebuild_depth = 0;
    // Per category: the rows of the previous rebuild in order and how many went out again.
    struct ReusableRows
    {
        std::vector<QPointer<AppDataTreeIdItem>> rows;
        std::size_t used = 0;
    };
    std::vector<ReusableRows> m_reusable;
    bool m_updates_were_enabled = true;
    mutable int m_button_cell_width = -1;
    bool m_placing = false;
    std::vector<PendingRow> m_pending_rows;
    std::vector<PendingWidget> m_pending_widgets;
    // The one connection per category action made by the last right click.
    std::map<QAction*, QMetaObject::Connection> m_action_connections;
    QMetaObject::Connection m_selection_connection;
    QMetaObject::Connection m_changed_connection;
};

}  // namespace Xol
