#include "Widgets/AppDataTree.h"

#include "Widgets/QIdControls.h"
#include "Utils/LogStream.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// The icon of a row button: the picture for the normal mode and its tinted copy for the
// disabled mode. Rebuilds of large projects add thousands of buttons with a handful of
// pictures, so each picture is loaded and tinted once per colour.
QIcon row_icon(const QString& path, const QColor& disabledText)
{
    static QHash<QString, QIcon> cache;
    const QString key = path + QLatin1Char('|') + disabledText.name(QColor::HexArgb);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    const QPixmap pixmap(path);
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(AppDataTree::disabled_icon_image(pixmap.toImage(), disabledText)),
                   QIcon::Disabled, QIcon::Off);
    cache.insert(key, icon);
    return icon;
}

// The item widget of a row button: a container whose horizontal layout centres the button
// with a margin of 2 on every side.
// The cell widget of a row button: the button centred in its column, or, in a column that
// shows the row's text too (a category's add button beside its title), right after the text,
// so that it never covers part of it.
QWidget* button_cell(QWidget* button, const QTreeWidgetItem* item = nullptr, int column = 0)
{
    auto* container = new QWidget();
    auto* layout = new QHBoxLayout(container);
    const QString text = item ? item->text(column) : QString();
    if (text.isEmpty()) {
        layout->setAlignment(Qt::AlignCenter);
        layout->setContentsMargins(2, 2, 2, 2);
    } else {
        layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->setContentsMargins(QFontMetrics(item->font(column)).horizontalAdvance(text) + 10, 2, 2, 2);
    }
    layout->addWidget(button);
    return container;
}

// A new row button: the id, check mode, icon and tool tip, unchecked.
QIdPushButton* new_row_button(int id, bool checkable, const QIcon& icon, const QString& toolTip)
{
    auto* button = new QIdPushButton(nullptr, id);
    button->setCheckable(checkable);
    button->setIcon(icon);
    if (checkable) button->setChecked(false);
    button->setToolTip(toolTip);
    return button;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Rows

AppDataTreeItemBase::AppDataTreeItemBase(int category, AppDataTree* tree)
    : QObject(tree), QTreeWidgetItem(tree), m_category(category), mp_menu(new QMenu(tree))
{
    init();
}

namespace {

// The tree whose open batch a new row under parentItem waits for (null: the row goes in now).
AppDataTree* batch_tree_of(QTreeWidgetItem* parentItem)
{
    auto* tree = parentItem ? qobject_cast<AppDataTree*>(parentItem->treeWidget()) : nullptr;
    return tree && tree->in_batch() ? tree : nullptr;
}

}  // namespace

AppDataTreeItemBase::AppDataTreeItemBase(int category, QObject* parent, QTreeWidgetItem* parentItem)
    : QObject(parent), QTreeWidgetItem(batch_tree_of(parentItem) ? nullptr : parentItem), m_category(category)
{
    // In a batch the row joins its parent when the batch closes, all rows of a parent in one
    // insertion: one by one, each would place every row widget of the view again.
    AppDataTree* batchTree = batch_tree_of(parentItem);
    if (batchTree) {
        mp_batch_tree = batchTree;
        auto* parentRow = dynamic_cast<AppDataTreeItemBase*>(parentItem);
        batchTree->m_pending_rows.push_back({this, parentItem, parentRow, parentRow != nullptr});
    }
    QWidget* menuParent = qobject_cast<QWidget*>(parent);
    if (!menuParent) menuParent = batchTree ? batchTree : treeWidget();
    mp_menu_parent = menuParent;
    init();
}

QTreeWidget* AppDataTreeItemBase::row_tree() const
{
    if (QTreeWidget* tree = treeWidget()) return tree;
    return mp_batch_tree;
}

QMenu* AppDataTreeItemBase::menu() const
{
    if (!mp_menu) mp_menu = new QMenu(mp_menu_parent);
    return mp_menu;
}

AppDataTreeItemBase::~AppDataTreeItemBase()
{
    // A row's menu is a child of the tree; an object row's empty menu goes with the row.
    delete mp_menu;
    for (QWidget*& held : mp_held) {
        delete held;
        held = nullptr;
    }
}

void AppDataTreeItemBase::place_held_widgets(QTreeWidget* tree)
{
    for (int column = 0; column < 6; ++column) {
        QWidget* held = mp_held[column];
        if (!held) continue;
        mp_held[column] = nullptr;
        tree->setItemWidget(this, column, button_cell(held, this, column));
    }
}

bool AppDataTreeItemBase::drop_held_widget(int column)
{
    if (column < 0 || column >= 6 || !mp_held[column]) return false;
    delete mp_held[column];
    mp_held[column] = nullptr;
    return true;
}

void AppDataTreeItemBase::init()
{
    setFlags(flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
    setForeground(0, QBrush(QColor(220, 220, 220)));
    QTreeWidgetItem::setText(0, QStringLiteral("<PlaceHolder>"));
}

QAction* AppDataTreeItemBase::add_action(const QString& text)
{
    QMenu* rowMenu = menu();
    auto* action = new QIdAction(text, -1, rowMenu);
    rowMenu->addAction(action);
    return action;
}

void AppDataTreeItemBase::set_editable(bool on)
{
    setFlags(on ? flags() | Qt::ItemIsEditable : flags() & ~Qt::ItemIsEditable);
}

void AppDataTreeItemBase::set_selectable(bool on)
{
    setFlags(on ? flags() | Qt::ItemIsSelectable : flags() & ~Qt::ItemIsSelectable);
}

QTreeWidget* AppDataTreeItemBase::prepare_button_column(int column)
{
    QTreeWidget* tree = row_tree();
    if (!tree) {
        LOG_ERROR_STREAM("Configuration of item not added to tree not possible" << std::endl);
        return nullptr;
    }
    if (column >= tree->columnCount()) {
        tree->setColumnCount(column + 1);
        auto* own = qobject_cast<AppDataTree*>(tree);
        const auto mode = own && own->in_batch() ? QHeaderView::Fixed : QHeaderView::ResizeToContents;
        for (int c = 1; c <= column; ++c) tree->header()->setSectionResizeMode(c, mode);
    }
    return tree;
}

void AppDataTreeItemBase::place_button(QTreeWidget* tree, int column, QIdPushButton* button)
{
    // In a batch the button waits alone; its container is made when it is placed.
    auto* own = qobject_cast<AppDataTree*>(tree);
    if (own && own->in_batch()) {
        own->m_pending_widgets.push_back({this, column, button});
    } else {
        drop_held_widget(column);
        tree->setItemWidget(this, column, button_cell(button, this, column));
    }
}

QIdPushButton* AppDataTreeItemBase::add_button(int column, int id, bool checkable, const QString& iconPath,
                                               const QString& toolTip)
{
    QTreeWidget* tree = prepare_button_column(column);
    if (!tree) return nullptr;
    const QColor disabledText = tree->palette().color(QPalette::Disabled, QPalette::Text);
    QIdPushButton* button = new_row_button(id, checkable, row_icon(iconPath, disabledText), toolTip);
    place_button(tree, column, button);
    return button;
}

AppDataTreeCategoryItem::AppDataTreeCategoryItem(int category, AppDataTree* tree)
    : AppDataTreeItemBase(category, tree)
{
}

QIdPushButton* AppDataTreeCategoryItem::add_button(int column, bool checkable, const QString& iconPath,
                                                   const QString& toolTip)
{
    return AppDataTreeItemBase::add_button(column, category_index(), checkable, iconPath, toolTip);
}

AppDataTreeIdItem::AppDataTreeIdItem(int category, int id, QObject* parent, QTreeWidgetItem* parentItem)
    : AppDataTreeItemBase(category, parent, parentItem), m_id(id)
{
}

namespace {

// A button of the previous rebuild made as add_button makes a new one: what was connected to
// its own signals goes (its forwarding of QPushButton's signals stays), and it takes the id,
// check mode, icon and tool tip asked for, unchecked and enabled.
void restart_button(QIdPushButton& button, int id, bool checkable, const QIcon& icon, const QString& toolTip)
{
    QObject::disconnect(&button, &QIdPushButton::signalToggled, nullptr, nullptr);
    QObject::disconnect(&button, &QIdPushButton::signalClicked, nullptr, nullptr);
    QObject::disconnect(&button, &QIdPushButton::hovered, nullptr, nullptr);
    QObject::disconnect(&button, &QIdPushButton::left, nullptr, nullptr);
    button.set_id(id);
    {
        const QSignalBlocker blocker(&button);
        button.setChecked(false);
        button.setCheckable(checkable);
    }
    // Setting an icon or tool tip lays the row out again: only where they differ.
    if (button.icon().cacheKey() != icon.cacheKey()) button.setIcon(icon);
    if (button.toolTip() != toolTip) button.setToolTip(toolTip);
    if (button.testAttribute(Qt::WA_ForceDisabled)) button.setEnabled(true);
}

}  // namespace

AppDataTreeIdItem::~AppDataTreeIdItem() = default;

void AppDataTreeIdItem::restart(int id)
{
    m_id = id;
    m_restarted = true;
    m_claimed_columns = 0;
    if (mp_cells)
        for (int c = 0; c < 4; ++c) mp_cells[c] = Cell();
    m_waiting_cells = 0;
    QObject::disconnect(this, &AppDataTreeItemBase::signalTextChanged, nullptr, nullptr);
    const QSignalBlocker blocker(treeWidget());
    init();
}

void AppDataTreeIdItem::drop_unclaimed_buttons()
{
    if (!m_restarted) return;
    m_restarted = false;
    QTreeWidget* tree = treeWidget();
    for (int column = 1; column <= 4; ++column) {
        if (!mp_buttons[column - 1] || (m_claimed_columns & (1u << column))) continue;
        mp_buttons[column - 1] = nullptr;
        // A button not placed yet goes at once (out of view, it sent nothing); the view lets
        // a placed one go with its container once control returns to the event loop.
        if (!drop_held_widget(column) && tree) tree->removeItemWidget(this, column);
    }
}

QIdPushButton* AppDataTreeIdItem::add_button(int column, bool checkable, const QString& iconPath,
                                             const QString& toolTip)
{
    if (column >= 1 && column <= 4) {
        m_waiting_cells &= ~(1u << column);
        if (m_restarted) {
            m_claimed_columns |= 1u << column;
            if (QIdPushButton* button = mp_buttons[column - 1]) {
                QTreeWidget* tree = treeWidget();
                const QColor disabledText = tree->palette().color(QPalette::Disabled, QPalette::Text);
                restart_button(*button, m_id, checkable, row_icon(iconPath, disabledText), toolTip);
                return button;
            }
        }
    }
    QIdPushButton* button = AppDataTreeItemBase::add_button(column, m_id, checkable, iconPath, toolTip);
    if (button && column >= 1 && column <= 4) mp_buttons[column - 1] = button;
    return button;
}

void AppDataTreeIdItem::add_lazy_button(int column, bool checkable, const QString& iconPath, const QString& toolTip,
                                        ButtonWiring wire)
{
    QTreeWidget* tree = row_tree();
    auto* own = qobject_cast<AppDataTree*>(tree);
    // Outside a rebuild's batch (and outside columns 1..4) the button is made at once.
    const bool reused = m_restarted && column >= 1 && column <= 4 && mp_buttons[column - 1];
    if (reused || !own || !own->in_batch() || column < 1 || column > 4) {
        QIdPushButton* button = add_button(column, checkable, iconPath, toolTip);
        if (button && wire) wire(button);
        return;
    }
    if (m_restarted) m_claimed_columns |= 1u << column;
    if (QIdPushButton* old = mp_buttons[column - 1]) {  // asked for twice: the new one replaces it
        mp_buttons[column - 1] = nullptr;
        if (!drop_held_widget(column)) {
            if (treeWidget()) tree->removeItemWidget(this, column);
            else old->deleteLater();
        }
    }
    if (!prepare_button_column(column)) return;
    if (!mp_cells) mp_cells = std::make_unique<Cell[]>(4);
    Cell& cell = mp_cells[column - 1];
    cell.present = true;
    cell.checkable = checkable;
    cell.checked = false;
    cell.tinted = true;
    cell.icon_path = iconPath;
    cell.tool_tip = toolTip;
    cell.wire = std::move(wire);
    m_waiting_cells |= 1u << column;
}

QIdPushButton* AppDataTreeIdItem::make_cell_button(int column, bool place)
{
    if (column < 1 || column > 4 || !(m_waiting_cells & (1u << column))) return nullptr;
    QTreeWidget* tree = row_tree();
    if (!tree) return nullptr;
    m_waiting_cells &= ~(1u << column);
    Cell& cell = mp_cells[column - 1];
    const QColor disabledText = tree->palette().color(QPalette::Disabled, QPalette::Text);
    const QIcon icon = cell.tinted ? row_icon(cell.icon_path, disabledText) : QIcon(cell.icon_path);
    QIdPushButton* button = new_row_button(m_id, cell.checkable, icon, cell.tool_tip);
    if (cell.checkable && cell.checked) {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
    }
    mp_buttons[column - 1] = button;
    // From now on the widget holds the state.
    ButtonWiring wire = std::move(cell.wire);
    cell = Cell();
    if (place) place_button(tree, column, button);
    if (wire) wire(button);
    return button;
}

void AppDataTreeIdItem::make_waiting_buttons()
{
    for (int column = 1; column <= 4 && m_waiting_cells; ++column) make_cell_button(column, true);
}

QIdPushButton* AppDataTreeIdItem::button(int column) const
{
    if (column < 1 || column > 4) return nullptr;
    if (!mp_buttons[column - 1] && (m_waiting_cells & (1u << column)))
        return const_cast<AppDataTreeIdItem*>(this)->make_cell_button(column, true);
    return mp_buttons[column - 1];
}

bool AppDataTreeIdItem::has_button(int column) const
{
    return column >= 1 && column <= 4 && (mp_buttons[column - 1] || (m_waiting_cells & (1u << column)));
}

bool AppDataTreeIdItem::has_button_widget(int column) const
{
    return column >= 1 && column <= 4 && mp_buttons[column - 1];
}

void AppDataTreeIdItem::set_text(const QString& text)
{
    QTreeWidget* tree = treeWidget();
    const QSignalBlocker blocker(tree);
    QTreeWidgetItem::setText(0, text);
}

QString AppDataTreeIdItem::text() const { return QTreeWidgetItem::text(0); }

bool AppDataTreeIdItem::has_check_button() const
{
    if (mp_buttons[0]) return mp_buttons[0]->isCheckable();
    return (m_waiting_cells & (1u << 1)) && mp_cells[0].checkable;
}

void AppDataTreeIdItem::set_checked(bool checked)
{
    if (!has_check_button()) return;
    if (!mp_buttons[0]) {
        mp_cells[0].checked = checked;
        return;
    }
    const QSignalBlocker blocker(mp_buttons[0]);
    mp_buttons[0]->setChecked(checked);
}

bool AppDataTreeIdItem::is_checked() const
{
    if (!has_check_button()) return false;
    return mp_buttons[0] ? mp_buttons[0]->isChecked() : mp_cells[0].checked;
}

bool AppDataTreeIdItem::has_exported_button() const { return has_button(3); }

void AppDataTreeIdItem::set_exported_icon(const QString& resource)
{
    if (mp_buttons[2]) {
        mp_buttons[2]->setIcon(QIcon(resource));
    } else if (has_button(3)) {
        mp_cells[2].icon_path = resource;
        mp_cells[2].tinted = false;
    }
}

void AppDataTreeIdItem::set_exported_tool_tip(const QString& text)
{
    if (mp_buttons[2]) mp_buttons[2]->setToolTip(text);
    else if (has_button(3)) mp_cells[2].tool_tip = text;
}

// ---------------------------------------------------------------------------------------
// The tree

AppDataTree::AppDataTree(QWidget* parent) : QTreeWidget(parent)
{
    setStyleSheet("QTreeWidget::item:!selected { border: 1px solid gainsboro; border-left: none; border-top: none; }"
                  "QTreeWidget::item:selected {}");
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDropIndicatorShown(false);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setColumnCount(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &AppDataTree::slotPopup);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Only the rows in view are measured (see sizeHintForColumn).
    header()->setResizeContentsPrecision(0);
    clear_items();
}

bool AppDataTree::shown_row_has_button(int column) const
{
    for (AppDataTreeCategoryItem* category : m_categories) {
        if (category->isHidden() || !category->isExpanded()) continue;
        for (int i = 0; i < category->childCount(); ++i) {
            auto* row = dynamic_cast<AppDataTreeIdItem*>(category->child(i));
            if (row && !row->isHidden() && row->has_button(column)) return true;
        }
    }
    return false;
}

int AppDataTree::button_cell_width() const
{
    if (m_button_cell_width < 0) {
        // A button with an icon of the button's icon size, in its container, polished as the
        // rows' buttons are (child of the viewport) but never shown.
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QWidget* cell = button_cell(new_row_button(-1, false, QIcon(pixmap), QString()));
        cell->setParent(viewport());
        cell->ensurePolished();
        for (QWidget* child : cell->findChildren<QWidget*>()) child->ensurePolished();
        m_button_cell_width = cell->sizeHint().width();
        delete cell;
    }
    return m_button_cell_width;
}

int AppDataTree::sizeHintForColumn(int column) const
{
    int width = QTreeWidget::sizeHintForColumn(column);
    if (column >= 1 && column <= 4 && shown_row_has_button(column)) width = std::max(width, button_cell_width());
    return width;
}

void AppDataTree::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::PaletteChange)
        m_button_cell_width = -1;
    QTreeWidget::changeEvent(event);
}

AppDataTree::~AppDataTree()
{
    for (PendingWidget& p : m_pending_widgets) delete p.button;
    m_pending_widgets.clear();
    clear_items();
    disconnect_own_signals();
    m_categories.clear();
}

int AppDataTree::add_category(const QString& name)
{
    const int index = int(m_categories.size());
    auto* item = new AppDataTreeCategoryItem(index, this);
    item->QTreeWidgetItem::setText(0, name);
    item->setFlags(item->flags() | Qt::ItemIsAutoTristate);
    item->setExpanded(true);
    item->setData(0, Qt::UserRole, index);
    item->setData(0, Qt::UserRole + 1, -1);
    QFont font = item->font(0);
    font.setWeight(QFont::Bold);
    item->setFont(0, font);
    m_categories.push_back(item);
    return index;
}

AppDataTreeCategoryItem* AppDataTree::category(int index) const
{
    if (index < 0 || index >= int(m_categories.size())) return nullptr;
    return m_categories[std::size_t(index)];
}

bool AppDataTree::viewport_can_hide() const
{
    QWidget* port = viewport();
    if (!port->isVisible()) return false;
    // Hiding the viewport must move neither the keyboard focus nor the mouse off a row widget:
    // those stay with the one-by-one path, whose focus moves and leave events they expect.
    QWidget* focus = QApplication::focusWidget();
    if (focus && port->isAncestorOf(focus)) return false;
    for (QObject* child : port->children())
        if (child->isWidgetType() && static_cast<QWidget*>(child)->testAttribute(Qt::WA_UnderMouse)) return false;
    return true;
}

void AppDataTree::begin_batch()
{
    if (m_batch_depth++ > 0) return;
    m_updates_were_enabled = updatesEnabled();
    setUpdatesEnabled(false);
    for (int c = 1; c < columnCount(); ++c) header()->setSectionResizeMode(c, QHeaderView::Fixed);
}

void AppDataTree::end_batch()
{
    if (m_batch_depth == 0 || --m_batch_depth > 0) return;
    // The layouts of the closing batch (expanding the categories again) place nothing one by
    // one: the rows in view are placed below, all at once.
    const bool wasPlacing = m_placing;
    m_placing = true;
    // The batch's rows join their parents in order, one insertion per parent.
    std::vector<PendingRow> rows;
    rows.swap(m_pending_rows);
    std::vector<std::pair<QTreeWidgetItem*, QList<QTreeWidgetItem*>>> groups;
    for (PendingRow& r : rows) {
        if (!r.row) continue;
        r.row->mp_batch_tree = nullptr;
        if (r.row->QTreeWidgetItem::parent() || r.row->treeWidget()) continue;
        if (r.parent_row_guarded && !r.parent_row) {  // its parent went: the row goes with it
            r.row->deleteLater();
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == r.parent; });
        if (group == groups.end()) group = groups.insert(groups.end(), {r.parent, {}});
        group->second.push_back(r.row);
    }
    std::vector<PendingWidget> pending;
    pending.swap(m_pending_widgets);
    if (!groups.empty()) {
        // Rows inserted under an expanded category lay out the whole view each time. One pass
        // collapses them all: a category at a time, each would place every row widget again.
        std::vector<bool> expanded;
        bool anyExpanded = false;
        for (AppDataTreeCategoryItem* category : m_categories) {
            expanded.push_back(category->isExpanded());
            anyExpanded = anyExpanded || category->isExpanded();
        }
        if (anyExpanded) collapseAll();
        for (auto& [parent, children] : groups) parent->addChildren(children);
        for (std::size_t i = 0; i < m_categories.size(); ++i) m_categories[i]->setExpanded(expanded[i]);
    }
    // In a visible tree the rows out of view keep their buttons until they come into view:
    // placing a button shows, styles and lays it out. The rows in view make the buttons their
    // cells still wait for.
    QSet<QTreeWidgetItem*> inView;
    if (viewport()->isVisible())
        for (QTreeWidgetItem* item : rows_in_view()) {
            inView.insert(item);
            if (auto* row = dynamic_cast<AppDataTreeIdItem*>(item); row && row->has_waiting_cells())
                for (int column = 1; column <= 4; ++column)
                    if (QIdPushButton* button = row->make_cell_button(column, false))
                        pending.push_back({row, column, button});
        }
    const bool holdBack = !pending.empty() && viewport()->isVisible();
    // Each row widget shown or hidden in a visible viewport asks the window system where the
    // mouse is; in a hidden one it does not, and the viewport shows them all at once.
    bool viewportHidden = false;
    if (!pending.empty() && viewport_can_hide()) {
        viewport()->hide();
        viewportHidden = true;
    }
    // Row widgets set while rows were still being inserted would lay out the whole view at
    // each insertion: they are placed now, once every row is in.
    for (PendingWidget& p : pending) {
        if (!p.button) continue;
        if (!p.row || p.row->treeWidget() != this) {
            p.button->deleteLater();
        } else if (holdBack && !inView.contains(p.row) && p.column >= 0 && p.column < 6) {
            delete p.row->mp_held[p.column];
            p.row->mp_held[p.column] = p.button;
        } else {
            p.row->drop_held_widget(p.column);
            setItemWidget(p.row, p.column, button_cell(p.button, p.row, p.column));
        }
    }
    if (viewportHidden) viewport()->show();
    for (int c = 1; c < columnCount(); ++c) header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    setUpdatesEnabled(m_updates_were_enabled);
    m_placing = wasPlacing;
}

std::vector<QTreeWidgetItem*> AppDataTree::rows_in_view()
{
    std::vector<QTreeWidgetItem*> rows;
    const int height = viewport()->height();
    for (QTreeWidgetItem* item = itemAt(QPoint(0, 0)); item; item = itemBelow(item)) {
        const QRect rect = visualItemRect(item);
        if (!rect.isValid() || rect.top() >= height) break;
        rows.push_back(item);
    }
    return rows;
}

void AppDataTree::place_rows_in_view()
{
    if (m_placing || in_batch() || !viewport()->isVisible()) return;
    m_placing = true;
    for (QTreeWidgetItem* item : rows_in_view()) {
        if (auto* row = dynamic_cast<AppDataTreeItemBase*>(item)) row->place_held_widgets(this);
        if (auto* row = dynamic_cast<AppDataTreeIdItem*>(item); row && row->has_waiting_cells())
            row->make_waiting_buttons();
    }
    m_placing = false;
}

void AppDataTree::updateGeometries()
{
    QTreeWidget::updateGeometries();
    place_rows_in_view();
}

void AppDataTree::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
    place_rows_in_view();
}

void AppDataTree::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    place_rows_in_view();
}

void AppDataTree::begin_rebuild()
{
    begin_batch();
    bool reuse = m_rebuild_depth++ == 0 && state() != QAbstractItemView::EditingState;
    for (AppDataTreeCategoryItem* category : m_categories)
        for (int i = 0; reuse && i < category->childCount(); ++i)
            reuse = dynamic_cast<AppDataTreeIdItem*>(category->child(i)) != nullptr;
    m_reusable.clear();
    if (!reuse) {
        clear_items();
        return;
    }
    // As the removal of the rows would: nothing stays selected, without a report.
    disconnect_own_signals();
    clearSelection();
    connect_own_signals();
    m_reusable.resize(m_categories.size());
    for (std::size_t c = 0; c < m_categories.size(); ++c) {
        AppDataTreeCategoryItem* category = m_categories[c];
        m_reusable[c].rows.reserve(std::size_t(category->childCount()));
        for (int i = 0; i < category->childCount(); ++i)
            m_reusable[c].rows.emplace_back(static_cast<AppDataTreeIdItem*>(category->child(i)));
    }
}

AppDataTreeIdItem* AppDataTree::next_row(int categoryIndex, int id)
{
    if (m_rebuild_depth > 0 && categoryIndex >= 0 && std::size_t(categoryIndex) < m_reusable.size()) {
        ReusableRows& reusable = m_reusable[std::size_t(categoryIndex)];
        while (reusable.used < reusable.rows.size()) {
            AppDataTreeIdItem* row = reusable.rows[reusable.used++];
            if (row && row->QTreeWidgetItem::parent() == category(categoryIndex)) {
                row->restart(id);
                return row;
            }
        }
    }
    return new AppDataTreeIdItem(categoryIndex, id, this, category(categoryIndex));
}

void AppDataTree::end_rebuild()
{
    if (m_rebuild_depth == 0) return;
    if (--m_rebuild_depth == 0) {
        std::vector<ReusableRows> reusable;
        reusable.swap(m_reusable);
        disconnect_own_signals();
        for (std::size_t c = 0; c < reusable.size() && c < m_categories.size(); ++c) {
            ReusableRows& r = reusable[c];
            AppDataTreeCategoryItem* category = m_categories[c];
            for (std::size_t k = 0; k < r.used; ++k)
                if (r.rows[k]) r.rows[k]->drop_unclaimed_buttons();
            // The rows not handed out go as on clear_items: all at once where none was (one
            // removal), else from the last one up.
            const auto drop = [](AppDataTreeIdItem* row) { row->deleteLater(); };
            if (r.used == 0 && !r.rows.empty() && category->childCount() == int(r.rows.size())) {
                for (QTreeWidgetItem* child : category->takeChildren()) drop(static_cast<AppDataTreeIdItem*>(child));
                continue;
            }
            for (std::size_t k = r.rows.size(); k-- > r.used;) {
                AppDataTreeIdItem* row = r.rows[k];
                if (!row || row->QTreeWidgetItem::parent() != category) continue;
                category->removeChild(row);
                drop(row);
            }
        }
        connect_own_signals();
    }
    end_batch();
}

void AppDataTree::connect_own_signals()
{
    m_selection_connection =
        connect(this, &QTreeWidget::itemSelectionChanged, this, &AppDataTree::slotItemSelectionChanged);
    m_changed_connection = connect(this, &QTreeWidget::itemChanged, this, &AppDataTree::slotItemChanged);
}

void AppDataTree::disconnect_own_signals()
{
    disconnect(m_selection_connection);
    disconnect(m_changed_connection);
}

void AppDataTree::clear_items()
{
    disconnect_own_signals();
    // Rows still waiting for the batch go as the rows in the tree do.
    std::vector<PendingRow> waiting;
    waiting.swap(m_pending_rows);
    for (PendingRow& r : waiting)
        if (r.row) {
            r.row->mp_batch_tree = nullptr;
            r.row->deleteLater();
        }
    for (AppDataTreeCategoryItem* category : m_categories) {
        // All rows of a category in one removal: one by one, each would walk every row widget.
        for (QTreeWidgetItem* child : category->takeChildren()) {
            // Rows are QObjects of the tree; the rebuild may run inside a row button's signal.
            if (auto* row = dynamic_cast<AppDataTreeItemBase*>(child)) row->deleteLater();
            else delete child;
        }
    }
    connect_own_signals();
}

void AppDataTree::slotItemSelectionChanged()
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.size() == 1) emit signalItemPicked(items.front());
}

void AppDataTree::slotItemChanged(QTreeWidgetItem* item, int column)
{
    if (column != 0) return;
    if (auto* row = dynamic_cast<AppDataTreeIdItem*>(item)) emit row->signalTextChanged(row->text());
}

void AppDataTree::connect_action(QAction* action, std::function<void()> handler)
{
    // Only the connection this tree made last time goes; the action's own connections stay.
    auto it = m_action_connections.find(action);
    if (it != m_action_connections.end()) {
        disconnect(it->second);
        m_action_connections.erase(it);
    }
    if (handler) m_action_connections[action] = connect(action, &QAction::triggered, this, std::move(handler));
}

int AppDataTree::prepare_context_menu(AppDataTreeIdItem* item)
{
    if (!item) return 0;
    AppDataTreeCategoryItem* cat = category(item->category_index());
    if (!cat) return 0;
    const int categoryIndex = item->category_index();
    const int id = item->id();
    int usable = 0;

    if (QAction* rename = cat->mp_action_rename) {
        QPointer<AppDataTreeIdItem> row(item);
        connect_action(rename, [this, row] {
            if (row) editItem(row, 0);
        });
        if (item->flags() & Qt::ItemIsEditable) ++usable;
    }
    if (QAction* duplicate = cat->mp_action_duplicate) {
        connect_action(duplicate, [this, categoryIndex, id] { emit signalItemDuplicate(categoryIndex, id); });
        ++usable;
    }
    if (QAction* unload = cat->mp_action_unload) {
        connect_action(unload, [this, categoryIndex, id] { emit signalItemUnload(categoryIndex, id); });
        ++usable;
    }

    std::vector<int> ids;
    for (QTreeWidgetItem* selected : selectedItems())
        if (auto* row = dynamic_cast<AppDataTreeIdItem*>(selected))
            if (row->category_index() == categoryIndex) ids.push_back(row->id());

    const auto groupAction = [&](QAction* action, std::size_t minimum, bool merge) {
        if (!action) return;
        connect_action(action, nullptr);
        action->setVisible(false);
        if (ids.size() < minimum) return;
        action->setVisible(true);
        connect_action(action, [this, categoryIndex, ids, merge] {
            if (merge) emit signalItemsMerge(categoryIndex, ids);
            else emit signalItemsCopy(categoryIndex, ids);
        });
        ++usable;
    };
    groupAction(cat->mp_action_merge, 2, true);
    groupAction(cat->mp_action_copy, 1, false);
    return usable;
}

void AppDataTree::slotPopup(QPoint _pos)
{
    LOG_DEBUG_STREAM("slotPopup" << std::endl);
    const QModelIndex index = indexAt(_pos);
    if (!index.isValid()) return;
    auto* row = dynamic_cast<AppDataTreeIdItem*>(itemFromIndex(index));
    if (!row) return;
    AppDataTreeCategoryItem* cat = category(row->category_index());
    if (prepare_context_menu(row) > 0 && cat) cat->menu()->exec(QCursor::pos());
}

QImage AppDataTree::disabled_icon_image(const QImage& source, const QColor& colour)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const float pr = float(colour.red()), pg = float(colour.green()), pb = float(colour.blue());
    const auto scale = [](float p, int c) {
        return std::min(255, int(p * float(c) / 255.0f + 0.5f));
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) > 0 || qGreen(p) > 0 || qBlue(p) > 0)
                line[x] = qRgba(scale(pr, qRed(p)), scale(pg, qGreen(p)), scale(pb, qBlue(p)), qAlpha(p));
        }
    }
    return image;
}

}  // namespace Xol
