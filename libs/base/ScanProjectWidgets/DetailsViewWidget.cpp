/*
 * Shows a scan, a group or a single geo tag in one shared set of widgets and writes the user's
 * edits back to the project. The three show methods start with resetView, look their data up
 * afresh, fill the widgets and set m_mode last; the slots read m_mode to decide what a row means.
 * In the scan and group lists the cells carry a geo tag id in Qt::UserRole, while on the geo tag
 * page the row number is the index into the tag's attachments. Edits are made on the tag in memory
 * and then saved through saveGeoTag.
 */
#include "ScanProjectWidgets/DetailsViewWidget.h"

#include "Geometry/VariantEntryMap.h"
#include "PointCloud/PointData.h"
#include "ScanProject/GeoTag.h"
#include "ScanProject/ScanManager.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "ScanProject/ScanProjectData.h"
#include "Utils/AppLanguage.h"
#include "Utils/LogStream.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>
#include <map>

namespace Xol {

namespace {

constexpr int kRowHeight = 20;
constexpr int kIconColumnWidth = 40;
// Pixels of the content area that setTitle keeps free beside the title text.
constexpr int kTitleMargin = 120;

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// The presence of the key decides; its value is not examined.
bool is_localized(const GeoTag& tag)
{
    return tag.header.contains("pose");
}

QIcon pin_icon(const GeoTag& tag)
{
    return QIcon(is_localized(tag) ? QStringLiteral(":IconGeotagPinLocalized") : QStringLiteral(":IconGeotagPin"));
}

QIcon attachment_icon(int type)
{
    switch (type) {
    case GeoTag::URL:
        return QIcon(QStringLiteral(":IconWeb"));
    case GeoTag::PICTURE:
        return QIcon(QStringLiteral(":IconFileImage"));
    case GeoTag::VIDEO:
        return QIcon(QStringLiteral(":IconFileVideo"));
    case GeoTag::AUDIO:
        return QIcon(QStringLiteral(":IconFileAudio"));
    default:
        return QIcon(QStringLiteral(":IconFileAny"));
    }
}

// Takes away the editable flag and returns the same item, so it can wrap a new expression. Icon
// cells need this because slotHandleItemChanged does not look at the column and would take text
// typed there for a new name.
QTableWidgetItem* fixed_item(QTableWidgetItem* item)
{
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The name of an attachment as its list row shows it: a URL as stored, a file by its name.
QString attachment_cell_text(const GeoTag::Attachment& a)
{
    const QString uri = qs(ScanProjectData::header_uri(a.header));
    // For a file stored as pics/a.jpg the row shows a.jpg; renameAttachmentFile puts the folder
    // part back when the name is edited.
    return a.type() == GeoTag::URL ? uri : QFileInfo(uri).fileName();
}

// Expects seconds since the epoch and gives local time on a 24-hour clock.
QString created_text(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

// Compares the numbers in Qt::UserRole instead of the cell texts, which the base class would use.
// A priority of 2 thus comes before 10, whatever the names are. A cell without that data counts as
// 0.
bool DetailsViewWidget::SortableTableItem::operator<(const QTableWidgetItem& other) const
{
    return data(Qt::UserRole).toInt() < other.data(Qt::UserRole).toInt();
}

// Builds the widgets once; the show methods later just fill, show and hide them. Each has a Qt
// parent below this widget, which frees it.
DetailsViewWidget::DetailsViewWidget(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_contentArea = new QWidget(this);
    outer->addWidget(m_contentArea);
    auto* layout = new QVBoxLayout(m_contentArea);

    m_backButton = new QToolButton(m_contentArea);
    m_backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_backButton->setAutoRaise(true);
    m_infoLabel = new QLabel(m_contentArea);
    // The scanner and provider names come from the point cloud's properties, so markup in them has
    // to appear as plain characters.
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_listLabel = new QLabel(m_contentArea);
    auto* mainList = new QTableWidget(m_contentArea);
    layout->addWidget(m_backButton, 0, Qt::AlignLeft);
    layout->addWidget(m_infoLabel);
    layout->addWidget(m_listLabel);
    layout->addWidget(mainList, 1);

    m_geoTagContainer = new QWidget(m_contentArea);
    auto* tagLayout = new QVBoxLayout(m_geoTagContainer);
    tagLayout->setContentsMargins(0, 0, 0, 0);
    m_descriptionLabel = new QLabel(m_geoTagContainer);
    m_descriptionEditor = new QPlainTextEdit(m_geoTagContainer);
    m_descriptionEditor->setMaximumHeight(80);
    m_categoriesLabel = new QLabel(m_geoTagContainer);
    auto* categories = new QTableWidget(m_geoTagContainer);
    categories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tagLayout->addWidget(m_descriptionLabel);
    tagLayout->addWidget(m_descriptionEditor);
    tagLayout->addWidget(m_categoriesLabel);
    tagLayout->addWidget(categories, 1);
    layout->addWidget(m_geoTagContainer, 1);

    // The order has to agree with kMainList and kCategoriesTable, which are used as indices into
    // this vector.
    m_tables = {mainList, categories};
    for (int k = 0; k < static_cast<int>(m_tables.size()); ++k) {
        QTableWidget* t = m_tables[k];
        t->horizontalHeader()->hide();
        t->verticalHeader()->hide();
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setContextMenuPolicy(Qt::CustomContextMenu);
        // The table index is captured by value, so one slot can serve both tables and tell them
        // apart.
        connect(t, &QTableWidget::itemClicked, this, [this, k](QTableWidgetItem* i) { slotTableItemClicked(k, i); });
        connect(t, &QTableWidget::itemDoubleClicked, this,
                [this, k](QTableWidgetItem* i) { slotTableItemDoubleClicked(k, i); });
        connect(t, &QTableWidget::itemSelectionChanged, this, [this, k] { slotSelectionChangedInTable(k); });
        connect(t, &QTableWidget::customContextMenuRequested, this,
                [this, k](const QPoint& p) { slotContextMenuRequestedInTable(k, p); });
        // This connection passes no table index; the slot asks the item for its table instead.
        connect(t, &QTableWidget::itemChanged, this, &DetailsViewWidget::slotHandleItemChanged);
    }
    // The edit key is the sole trigger from the view itself, since a double click already opens
    // the entry. The Rename action starts the editor directly and does not depend on this setting.
    mainList->setEditTriggers(QAbstractItemView::EditKeyPressed);
    mainList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_descriptionEditor, &QPlainTextEdit::textChanged, this, &DetailsViewWidget::slotDescriptionChanged);
    connect(m_backButton, &QToolButton::clicked, this, &DetailsViewWidget::slotBackButtonClicked);
    // Has to come last, as it touches the labels, the editor and both tables.
    resetView();
}

DetailsViewWidget::~DetailsViewWidget() = default;

// Gives null for an index out of range, so callers can pass on an unchecked table id and test the
// result.
QTableWidget* DetailsViewWidget::table(int tableId) const
{
    if (tableId < 0 || tableId >= static_cast<int>(m_tables.size()))
        return nullptr;
    return m_tables[tableId];
}

// Null without a scan manager as well as without a project, so one test covers both cases.
std::shared_ptr<ScanProjectData> DetailsViewWidget::project() const
{
    return mp_scanPtrVec ? mp_scanPtrVec->project() : nullptr;
}

// Looks the tag up by the stored ids on every call instead of keeping a pointer, so the result
// follows deletions and reloads of the project. Null means that no tag page is set up or that the
// lookup found nothing. A group tag does not belong to a scan, so 0 is passed in place of the scan
// id.
std::shared_ptr<GeoTag> DetailsViewWidget::shownGeoTag() const
{
    const auto p = project();
    if (!p || m_geoTagId < 0)
        return nullptr;
    if (!m_isGroupGeoTag && m_scanId < 0)
        return nullptr;
    return ScanProjectAccessor::geo_tag(p, m_isGroupGeoTag ? 0u : unsigned(m_scanId), unsigned(m_geoTagId),
                                        m_isGroupGeoTag);
}

// The counterpart of shownGeoTag for a list row: the id comes from the row and the mode tells a
// group tag from a scan tag. It is meant for ScanView and GroupView; in another mode the id would
// be taken for one of a scan.
std::shared_ptr<GeoTag> DetailsViewWidget::listedGeoTag(int id) const
{
    const auto p = project();
    const bool group = m_mode == GroupView;
    if (!p || id < 0 || (!group && m_scanId < 0))
        return nullptr;
    return ScanProjectAccessor::geo_tag(p, group ? 0u : unsigned(m_scanId), unsigned(id), group);
}

// Writes the tag to the metadata file found through its UUID, so a changed name does not change
// which file is meant. A group tag is looked up with scan id -1.
void DetailsViewWidget::saveGeoTag(const GeoTag& tag, int scanId, bool group) const
{
    const auto p = project();
    if (!p)
        return;
    const std::string file = ScanProjectAccessor::geo_tag_file(p, ScanProjectData::header_uuid(tag.header),
                                                               group ? -1 : scanId, group,
                                                               ScanProjectFolder::GeoTagsMetadata);
    // An empty path or one outside the project folder is logged and nothing is written; the
    // caller's change then exists in memory only.
    if (file.empty() || !ScanProjectAccessor::is_inside_project_folder(p, file)) {
        LOG_ERROR("Geo tag not saved: no file inside the project folder for \"{}\"",
                  ScanProjectData::header_name(tag.header));
        return;
    }
    tag.save(file);
}

// Empty when there is no project or when a scan tag has no scan id. Callers append the stored uri
// directly, without adding a separator, so they count on the path ending with one.
QString DetailsViewWidget::attachmentFolder() const
{
    const auto p = project();
    if (!p || (!m_isGroupGeoTag && m_scanId < 0))
        return {};
    return qs(ScanProjectAccessor::geo_tag_folder(p, m_isGroupGeoTag ? 0u : unsigned(m_scanId), m_isGroupGeoTag,
                                                  ScanProjectFolder::GeoTagsInput));
}

// A missing, non-integer, negative or too large priority becomes kNoPriority, the highest key that
// can result, so such rows sort to the end. The range test also keeps the narrowing cast from
// losing digits.
int DetailsViewWidget::priorityKey(const VariantEntryMap& header)
{
    int64_t v = 0;
    if (header.get_int("priority", v) && v >= 0 && v <= kNoPriority)
        return static_cast<int>(v);
    return kNoPriority;
}

// Accepts the notations 0xff8800, #ff8800 and ff8800; the first and the last are turned into the
// second before parsing. The alpha is then set to 200, replacing one given in the text.
QImage DetailsViewWidget::colorSwatch(const QString& colorText)
{
    QString text = colorText;
    if (text.startsWith(QStringLiteral("0x")))
        text.replace(0, 2, QStringLiteral("#"));
    if (!text.startsWith(QLatin1Char('#')))
        text.prepend(QLatin1Char('#'));
    QColor color = QColor::fromString(text);
    color.setAlpha(200);
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the corners outside the rounded square are not
    // painted below, so they must be cleared here.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0.0, 0.0, 32.0, 32.0), 8.0, 8.0);
    return image;
}

// Brings the page back to the empty state and forgets the ids. A show method that returns early
// after this call therefore leaves a blank page in NothingShown, where the slots ignore input.
void DetailsViewWidget::resetView()
{
    for (QTableWidget* t : m_tables) {
        // Runs before the mode and ids are cleared: dropping a selection calls
        // slotSelectionChangedInTable, which still needs them to take the highlight off the scan's
        // markers.
        t->clearSelection();
        t->hide();
        t->setRowCount(0);  // a list hidden for want of entries holds none either
    }
    m_mode = NothingShown;
    m_scanId = -1;
    m_geoTagId = -1;
    // Callers often pass this very member to a show method. Those methods take it by value, as a
    // reference would be empty after this line.
    m_groupHierarchy.clear();
    m_backButton->setIcon(QIcon());
    m_backButton->setText(QString());
    m_descriptionLabel->setText(QString());
    m_descriptionLabel->hide();
    m_infoLabel->setText(QString());
    m_infoLabel->setEnabled(true);
    m_descriptionEditor->hide();
    m_descriptionEditor->setEnabled(true);
    m_descriptionEditor->setReadOnly(true);
    m_listLabel->hide();
    m_listLabel->setEnabled(true);
    m_tables[kMainList]->setEnabled(true);
    m_categoriesLabel->hide();
    m_geoTagContainer->hide();
}

// Shows the current entry again from project data. If that entry has gone in the meantime, the
// show method stops after its reset and the page stays blank.
void DetailsViewWidget::refreshView()
{
    switch (m_mode) {
    case ScanView:
        if (m_scanId >= 0)
            showScanDetails(m_scanId);
        break;
    case GeoTagView:
        if (m_geoTagId >= 0)
            showGeoTagDetails(m_scanId, m_geoTagId, m_isGroupGeoTag, m_groupHierarchy);
        break;
    case GroupView:
        showGroupDetails(m_groupHierarchy);
        break;
    default:
        break;
    }
}

// Selects cell by cell, which adds to an existing selection instead of replacing it. A row out of
// range is ignored, and cells without an item are skipped.
void DetailsViewWidget::selectRow(int tableId, int row, bool selected)
{
    QTableWidget* t = table(tableId);
    if (!t || row < 0 || row >= t->rowCount())
        return;
    for (int c = 0; c < t->columnCount(); ++c)
        if (QTableWidgetItem* item = t->item(row, c))
            item->setSelected(selected);
}

void DetailsViewWidget::setTitle(const QString& name)
{
    const QFontMetrics metrics(m_backButton->font());
    // With a content area 500 pixels wide the title gets 380. Before the first layout the area can
    // be narrower than the margin, so the result is held at 0.
    const int width = std::max(0, m_contentArea->width() - kTitleMargin);
    // Eliding in the middle keeps the start and the end of a long name, where numbered names tend
    // to differ.
    m_backButton->setText(QStringLiteral(" ") + metrics.elidedText(name, Qt::ElideMiddle, width));
}

// Empties the main list and sets up its two columns, icon and name. The callers fill it
// afterwards.
void DetailsViewWidget::prepareMainList()
{
    QTableWidget* t = m_tables[kMainList];
    // Rows must stay in the order in which they are added: the attachment code uses the row as an
    // index, and deletionId does so for groups.
    t->setSortingEnabled(false);
    t->clear();
    // clear removes the items but keeps the row count, so without this the old rows would remain
    // as blanks above the new ones.
    t->setRowCount(0);
    t->show();
    // The columns must exist before the header can be given a resize mode for sections 0 and 1.
    t->setColumnCount(2);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    t->setColumnWidth(0, kIconColumnWidth);
    t->setWordWrap(false);
    t->setTextElideMode(Qt::ElideMiddle);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(kRowHeight);
}

// Both cells carry the id, so a click in either column leads itemId to the tag. The items are
// completed before setItem hands them to the table, which then owns them.
void DetailsViewWidget::addPinRow(int geoTagId, const GeoTag& tag)
{
    QTableWidget* t = m_tables[kMainList];
    const int row = t->rowCount();
    t->setRowCount(row + 1);
    auto* icon = fixed_item(new QTableWidgetItem(pin_icon(tag), QString()));
    icon->setTextAlignment(Qt::AlignCenter);
    icon->setData(Qt::UserRole, geoTagId);
    auto* name = new QTableWidgetItem(qs(ScanProjectData::header_name(tag.header)));
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name->setData(Qt::UserRole, geoTagId);
    t->setItem(row, 0, icon);
    t->setItem(row, 1, name);
}

// Fills the page from two sources: the scan itself for the information text and its scan position
// in the project for the geo tags. If either is missing, the page stays blank.
void DetailsViewWidget::showScanDetails(int scanId)
{
    resetView();
    const auto p = project();
    Scan* scan = mp_scanPtrVec ? mp_scanPtrVec->scan_by_id(scanId) : nullptr;
    if (!scan || !p)
        return;
    const auto pos = ScanProjectAccessor::scan_position(p, unsigned(scanId));
    if (!pos)
        return;
    m_scanId = scanId;
    m_geoTagId = -1;
    m_groupHierarchy.clear();

    m_backButton->setIcon(QIcon(QStringLiteral(":IconScanner")));
    setTitle(scan->m_name);

    QString info;
    // A creation time of 0 or less counts as unknown and gets no line.
    if (scan->m_creationTime > 0)
        info += tr("Created: ") + created_text(scan->m_creationTime);
    const bool loaded = scan->holds_cloud();
    // The lines on scanner, points and duration come from the cloud's properties, which can be
    // read only while the cloud is loaded.
    if (loaded) {
        const VariantEntryMap& props = scan->cloud()->cloud->cloud_properties();
        std::string scanner, provider;
        props.get_string("scanner", scanner);
        props.get_string("provider", provider);
        QString scannerText = qs(scanner);
        if (scannerText == QLatin1String("KyxTG2"))
            scannerText = QStringLiteral("KyxT");
        info += QStringLiteral("\n") + tr("Scanner:") + QStringLiteral(" ") + scannerText;
        if (!provider.empty())
            info += QStringLiteral("\n") + tr("by:") + QStringLiteral(" ") + qs(provider);
        if (props.contains("numPointsOriginalCloud")) {
            int64_t count = 0;
            // The key can be present without holding an integer; the line then shows 0.
            if (!props.get_int("numPointsOriginalCloud", count))
                count = 0;
            // The digits are grouped in the manner of the language set for the application, not
            // that of the system.
            const QLocale locale(AppLanguage().language_from_settings());
            info += QStringLiteral("\n") + tr("Points:") + QStringLiteral(" ") + locale.toString(qlonglong(count));
        }
        double duration = 0.0;
        // The duration is rounded to whole seconds: 12.6 appears as 13 s.
        if (props.get_double("timeTrajectoryDuration", duration) && duration > 0.0)
            info += QStringLiteral("\n") + tr("Scan Duration:") + QStringLiteral(" ") +
                    QString::asprintf("%.0f", duration) + QStringLiteral(" s");
    }
    // A scan that is hidden or not loaded gets a greyed page: the hint is added to the text, and
    // the list can be seen but not used.
    const bool preview = !scan->m_shown || !loaded;
    if (preview) {
        info += QStringLiteral("\n\n - ") + tr("select \"Show\" for more information") + QStringLiteral(" - ");
        m_infoLabel->setEnabled(false);
    }
    m_infoLabel->setText(info);

    if (pos->geoTags.empty()) {
        m_tables[kMainList]->hide();
        m_listLabel->hide();
    } else {
        m_listLabel->setText(tr("Geo Tags"));
        m_listLabel->show();
        prepareMainList();
        // Repainting is held back while rows are added and must be switched on again after the
        // loop, or the list would stay frozen.
        m_tables[kMainList]->setUpdatesEnabled(false);
        for (std::size_t k = 0; k < pos->geoTags.size(); ++k) {
            static const GeoTag empty;
            // The id is the tag's index in the scan position. A null entry still gets a nameless
            // row, so that the later rows keep matching their index.
            addPinRow(int(k), pos->geoTags[k] ? *pos->geoTags[k] : empty);
        }
        m_tables[kMainList]->setUpdatesEnabled(true);
        m_tables[kMainList]->resizeColumnsToContents();
        // The resize above also narrows the icon column to its contents, so the fixed width is put
        // back.
        m_tables[kMainList]->setColumnWidth(0, kIconColumnWidth);
        m_tables[kMainList]->horizontalHeader()->setStretchLastSection(true);
        if (preview) {
            m_tables[kMainList]->setEnabled(false);
            m_listLabel->setText(tr("Geo Tags Preview"));
            m_listLabel->setEnabled(false);
        }
    }
    // Set after filling because setItem emits itemChanged; with the mode already in place,
    // slotHandleItemChanged would treat the new cells as renames and save the tags.
    m_mode = ScanView;
}

// Lists the tags attached to a group, where an empty hierarchy stands for the whole scene. Without
// a project the page still enters GroupView, with its title and no list.
void DetailsViewWidget::showGroupDetails(std::vector<std::string> groupHierarchy)
{
    resetView();
    m_scanId = -1;
    m_geoTagId = -1;
    m_groupHierarchy = std::move(groupHierarchy);
    setTitle(m_groupHierarchy.empty() ? tr("Scene") : qs(m_groupHierarchy.back()));

    const auto p = project();
    const std::vector<unsigned> ids =
        p ? ScanProjectAccessor::group_hierarchies(p, m_groupHierarchy) : std::vector<unsigned>();
    if (ids.empty()) {
        m_tables[kMainList]->hide();
        m_listLabel->hide();
    } else {
        m_listLabel->setText(tr("Group Geo Tags"));
        m_listLabel->show();
        prepareMainList();
        static const GeoTag empty;
        for (unsigned id : ids) {
            const auto tag = ScanProjectAccessor::geo_tag(p, 0, id, true);
            // The row stores the id from group_hierarchies, which need not equal its position. An
            // id whose tag cannot be found still gets a row, since deletionId pairs row and id by
            // position.
            addPinRow(int(id), tag ? *tag : empty);
        }
        m_tables[kMainList]->resizeColumnsToContents();
        m_tables[kMainList]->setColumnWidth(0, kIconColumnWidth);
        m_tables[kMainList]->horizontalHeader()->setStretchLastSection(true);
    }
    m_mode = GroupView;
}

// Lists the tag's categories and free fields in one table with the columns swatch, name and value,
// ordered by priority. With neither present, the table and its heading are hidden.
void DetailsViewWidget::fillCategories(const GeoTag& tag)
{
    QTableWidget* t = m_tables[kCategoriesTable];
    if (tag.categories.empty() && tag.fields.empty()) {
        t->hide();
        m_categoriesLabel->hide();
        return;
    }
    m_categoriesLabel->setText(tr("Categories"));
    m_categoriesLabel->show();
    // With sorting on, setting the name cell could move the row at once, and the value set next
    // would land in a different row.
    t->setSortingEnabled(false);
    t->clear();
    t->setRowCount(0);
    t->show();
    t->setColumnCount(3);
    QFont bold = t->font();
    bold.setWeight(QFont::Bold);

    // Appends one row. Without a swatch or a value the matching cell gets no item at all. The
    // swatch is copied into the icon during the call, so a pointer to a local image is enough.
    const auto add_row = [&](const QString& name, int priority, const QString& value, bool with_value,
                             const QImage* swatch) {
        const int row = t->rowCount();
        t->insertRow(row);
        if (swatch) {
            auto* icon = fixed_item(new QTableWidgetItem(QIcon(QPixmap::fromImage(*swatch)), QString()));
            t->setItem(row, 0, icon);
        }
        // The name column has to use this item type, as the sort at the end compares through its
        // operator.
        auto* label = fixed_item(new SortableTableItem(name));
        label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFont(bold);
        label->setData(Qt::UserRole, priority);
        t->setItem(row, 1, label);
        if (with_value) {
            auto* v = fixed_item(new QTableWidgetItem(value));
            v->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            t->setItem(row, 2, v);
        }
    };

    for (const auto& [category, value] : tag.categories) {
        // An entry without a category has neither a name nor a priority to show, so it is left
        // out.
        if (!category)
            continue;
        QString name = qs(ScanProjectData::header_name(category->header));
        std::string color, text;
        // The colon is added just when a value follows; a category that has none appears as a bare
        // name.
        if (value) {
            name += QLatin1Char(':');
            value->header.get_string("color", color);
            value->header.get_string("value", text);
        }
        // A value without a color gives a null image, which becomes a null pointer in the call and
        // so an empty first cell.
        const QImage swatch = value && !color.empty() ? colorSwatch(qs(color)) : QImage();
        add_row(name, priorityKey(category->header), qs(text), bool(value), swatch.isNull() ? nullptr : &swatch);
    }
    // Fields go in after the categories, so at equal priority, for instance when neither has one,
    // the field ends up below the category.
    for (const auto& [label, value] : tag.fields) {
        if (!label)
            continue;
        add_row(qs(ScanProjectData::header_name(label->header)), priorityKey(label->header), qs(value), true,
                nullptr);
    }
    t->resizeColumnsToContents();
    t->resizeRowsToContents();
    // Stable: rows with equal keys keep the order in which they were added.
    t->sortItems(1, Qt::AscendingOrder);
}

// Shows one tag with its description, attachments and categories. The arguments are checked and
// the tag is looked up before they are stored, so a failed call leaves the ids at -1. The scan id
// is kept for a group tag too, although the lookup ignores it.
void DetailsViewWidget::showGeoTagDetails(int scanId, int geoTagId, bool isGroupGeoTag,
                                          std::vector<std::string> groupHierarchy)
{
    resetView();
    const auto p = project();
    if (!p || geoTagId < 0 || (!isGroupGeoTag && scanId < 0))
        return;
    const auto tag = ScanProjectAccessor::geo_tag(p, isGroupGeoTag ? 0u : unsigned(scanId), unsigned(geoTagId),
                                                  isGroupGeoTag);
    if (!tag)
        return;
    m_scanId = scanId;
    m_geoTagId = geoTagId;
    m_isGroupGeoTag = isGroupGeoTag;
    m_groupHierarchy = std::move(groupHierarchy);

    m_backButton->setIcon(pin_icon(*tag));
    setTitle(qs(ScanProjectData::header_name(tag->header)));

    if (tag->header.contains("timestamp")) {
        int64_t seconds = -1;
        if (!tag->header.get_int("timestamp", seconds))
            seconds = -1;
        m_infoLabel->setText(tr("Created: ") + created_text(seconds));
    }

    // Plain text only: a description from a file is never rendered as rich text.
    std::string description;
    tag->header.get_string("description", description);
    // This emits textChanged. The mode is still NothingShown at this point, so
    // slotDescriptionChanged does not write the text straight back to the file.
    m_descriptionEditor->setPlainText(qs(description));
    m_descriptionEditor->setReadOnly(false);
    m_descriptionEditor->show();
    m_descriptionLabel->setText(tr("Description"));
    m_descriptionLabel->show();

    if (tag->attachments.empty()) {
        m_tables[kMainList]->hide();
        m_listLabel->hide();
    } else {
        m_listLabel->setText(tr("Attachments"));
        m_listLabel->show();
        prepareMainList();
        QTableWidget* t = m_tables[kMainList];
        for (const auto& a : tag->attachments) {
            const int row = t->rowCount();
            t->insertRow(row);
            const GeoTag::Attachment empty;
            // A null attachment is shown as a default one instead of being skipped, which keeps
            // the row number equal to the attachment index. These cells get no id in Qt::UserRole.
            const GeoTag::Attachment& attachment = a ? *a : empty;
            auto* icon = fixed_item(new QTableWidgetItem(attachment_icon(attachment.type()), QString()));
            icon->setTextAlignment(Qt::AlignCenter);
            auto* name = new QTableWidgetItem(attachment_cell_text(attachment));
            name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            t->setItem(row, 0, icon);
            t->setItem(row, 1, name);
        }
        t->resizeColumnsToContents();
        t->setColumnWidth(0, kIconColumnWidth);
        t->horizontalHeader()->setStretchLastSection(true);
    }

    fillCategories(*tag);

    if (!isGroupGeoTag) {
        if (Scan* scan = mp_scanPtrVec ? mp_scanPtrVec->scan_at(scanId) : nullptr) {
            const auto& markers = scan->render_record().markers;
            // Highlights the marker of this tag and turns the others off, including markers of
            // another kind. The signal follows once the whole set is up to date.
            for (std::size_t k = 0; k < markers.size(); ++k)
                scan->set_marker_highlight(k, markers[k].kind == ScanData::PositionMarker::GeoTag &&
                                                  markers[k].geoTagIndex == geoTagId);
            emit signalGeoTagSelectionChanged();
        }
    }
    m_geoTagContainer->show();
    m_mode = GeoTagView;
}

// Gives -1 for a null item and for a cell without an id, such as an attachment row. The lookups
// reject negative ids, so callers can pass the result on unchecked.
int DetailsViewWidget::itemId(const QTableWidgetItem* item) const
{
    if (!item)
        return -1;
    const QVariant v = item->data(Qt::UserRole);
    return v.isValid() ? v.toInt() : -1;
}

// Leads one level up: from a tag to the list it belongs to, with that tag selected again, and from
// a list to a cleared and hidden page.
void DetailsViewWidget::slotBackButtonClicked()
{
    switch (m_mode) {
    case GeoTagView: {
        // Copied because the show methods below reset m_geoTagId before the row is searched for.
        const int id = m_geoTagId;
        if (m_isGroupGeoTag)
            showGroupDetails(m_groupHierarchy);
        else
            showScanDetails(m_scanId);
        QTableWidget* t = m_tables[kMainList];
        for (int row = 0; row < t->rowCount(); ++row)
            if (itemId(t->item(row, 1)) == id) {
                // The list's mode is in place by now, so in ScanView this selection also moves the
                // marker highlight to the tag.
                selectRow(kMainList, row, true);
                break;
            }
        break;
    }
    case ScanView:
    case GroupView:
        resetView();
        hide();
        break;
    default:
        break;
    }
}

// A single click opens a tag from its icon alone; clicks on the name are left for selecting, and a
// double click there opens the tag through slotTableItemDoubleClicked.
void DetailsViewWidget::slotTableItemClicked(int _tableId, QTableWidgetItem* _item)
{
    if (_tableId != kMainList || (m_mode != ScanView && m_mode != GroupView))
        return;
    if (!_item || !_item->tableWidget() || _item->column() != 0)
        return;
    // The id is read before the call, which clears the list and with it deletes _item; the pointer
    // must not be used afterwards.
    showGeoTagDetails(m_scanId, itemId(_item), m_mode == GroupView, m_groupHierarchy);
}

void DetailsViewWidget::slotTableItemDoubleClicked(int _tableId, QTableWidgetItem* _item)
{
    if (_tableId != kMainList || !_item)
        return;
    if (m_mode == GeoTagView) {
        openAttachment(_item->row());
        return;
    }
    // The icon column is left out because its single click has already opened the tag.
    if ((m_mode == ScanView || m_mode == GroupView) && _item->column() != 0)
        showGeoTagDetails(m_scanId, itemId(_item), m_mode == GroupView, m_groupHierarchy);
}

// Carries the selection of the scan's list over to its markers. For other modes and for the
// categories table no highlight changes, but the signal is still emitted.
void DetailsViewWidget::slotSelectionChangedInTable(int _tableId)
{
    Scan* scan = mp_scanPtrVec && _tableId == kMainList && m_mode == ScanView ? mp_scanPtrVec->scan_at(m_scanId)
                                                                              : nullptr;
    if (scan) {
        const auto& markers = scan->render_record().markers;
        std::map<int, std::size_t> byTag;
        for (std::size_t k = 0; k < markers.size(); ++k) {
            // Maps a tag index to its marker index. Should two markers name the same tag, the
            // later one is used. Markers of other kinds have no row in the list and are kept
            // highlighted.
            if (markers[k].kind == ScanData::PositionMarker::GeoTag)
                byTag[markers[k].geoTagIndex] = k;
            else
                scan->set_marker_highlight(k, true);
        }
        QTableWidget* t = m_tables[kMainList];
        for (int row = 0; row < t->rowCount(); ++row) {
            const auto it = byTag.find(itemId(t->item(row, 1)));
            // A tag without a marker, for example one that has no position in the scan, has
            // nothing to highlight.
            if (it == byTag.end())
                continue;
            bool selected = false;
            // One selected cell is enough to count the row as selected; cells without an item are
            // passed over.
            for (int c = 0; c < t->columnCount(); ++c)
                if (QTableWidgetItem* item = t->item(row, c); item && item->isSelected())
                    selected = true;
            scan->set_marker_highlight(it->second, selected);
        }
    }
    emit signalGeoTagSelectionChanged();
}

// Runs on each change of the text, so the tag is saved while the user types and no separate
// confirmation is needed.
void DetailsViewWidget::slotDescriptionChanged()
{
    if (m_mode != GeoTagView)
        return;
    const auto tag = shownGeoTag();
    if (!tag)
        return;
    const QString text = m_descriptionEditor->toPlainText();
    // An emptied description removes the key, so the header does not keep an empty entry.
    if (text.isEmpty())
        tag->header.remove("description");
    else
        tag->header.set_string("description", text.toStdString());
    saveGeoTag(*tag, m_scanId, m_isGroupGeoTag);
}

// Takes over a finished edit in the main list: an attachment's address or file name on the tag
// page, a tag's name in the lists. It is also called when code fills the tables, which the mode
// rules out.
void DetailsViewWidget::slotHandleItemChanged(QTableWidgetItem* item)
{
    // The setText calls below emit itemChanged again. The flag stops that inner call before it
    // creates its own Release, which would clear the flag too early.
    if (m_handlingItemChange || !item)
        return;
    m_handlingItemChange = true;
    // Clears the flag on every way out, including the early returns; if it stayed set, later edits
    // would be ignored.
    struct Release
    {
        bool& flag;
        ~Release() { flag = false; }
    } release{m_handlingItemChange};

    if (item->tableWidget() != m_tables[kMainList])
        return;
    if (m_mode == GeoTagView) {
        const auto tag = shownGeoTag();
        const int row = item->row();
        if (!tag || row < 0 || row >= static_cast<int>(tag->attachments.size()) || !tag->attachments[row])
            return;
        GeoTag::Attachment& attachment = *tag->attachments[row];
        const QString typed = item->text();
        if (attachment.type() == GeoTag::URL) {
            const QUrl url(typed, QUrl::TolerantMode);
            // An empty text is not a valid URL either, so clearing the cell brings the old address
            // back. A valid one is stored as typed, without the changes QUrl makes when parsing.
            if (url.isValid()) {
                ScanProjectData::set_header_uri(attachment.header, typed.toStdString());
            } else {
                LOG_WARNING("Invalid URL entered. Reverting to old value.");
                item->setText(qs(ScanProjectData::header_uri(attachment.header)));
            }
        } else {
            renameAttachmentFile(*tag, row, typed);
            // The cell is set from the header because the result can differ from what was typed: a
            // suffix or counter may have been added, or the rename may have been refused.
            item->setText(QFileInfo(qs(ScanProjectData::header_uri(attachment.header))).fileName());
        }
        saveGeoTag(*tag, m_scanId, m_isGroupGeoTag);
    } else if (m_mode == ScanView || m_mode == GroupView) {
        const auto tag = listedGeoTag(itemId(item));
        if (!tag)
            return;
        tag->header.set_name(item->text().toStdString());
        saveGeoTag(*tag, m_scanId, m_mode == GroupView);
    }
}

// Renames the file on disk first and changes the header after that has worked, so the uri keeps
// naming an existing file if a step fails. The caller must have checked that the row is in range
// and its attachment is not null, and it saves the tag afterwards.
void DetailsViewWidget::renameAttachmentFile(GeoTag& tag, int row, const QString& typed)
{
    GeoTag::Attachment& attachment = *tag.attachments[row];
    const QString uri = qs(ScanProjectData::header_uri(attachment.header));
    const QFileInfo old(uri);
    // The folder part of the uri, relative to the attachment folder: pics for pics/a.jpg, "." for
    // a bare a.jpg.
    const QString D = old.path();
    const QString N = old.fileName();
    const QString F = attachmentFolder();
    if (F.isEmpty())
        return;  // no attachment folder: the file keeps its name
    // The typed text names one file beside the old one: no separators, no parent steps.
    const bool plain = !typed.isEmpty() && !typed.contains(QLatin1Char('/')) && !typed.contains(QLatin1Char('\\')) &&
                       !typed.contains(QStringLiteral(".."));
    if (!plain) {
        LOG_ERROR("Failed to rename file. Reverting to old value.");
        return;
    }
    const QString S = F + D + QStringLiteral("/") + N;
    QString T = F + D + QStringLiteral("/") + typed;
    const QString oldSuffix = QFileInfo(N).suffix();
    // The file type is kept. For a.jpg, typing b gives b.jpg, and typing b.png gives b.png.jpg.
    if (QFileInfo(T).suffix() != oldSuffix)
        T += QStringLiteral(".") + oldSuffix;

    const QFileInfo target(T);
    const QString dir = target.path();
    const QString suffix = target.suffix();
    QString base = target.baseName();
    int counter = 0;
    static const QRegularExpression numbered(QStringLiteral("\\s\\((\\d+)\\)$"));
    // A number already typed is continued instead of getting a second one: b (2) is split into the
    // base b and the counter 2, so if that name is taken the next try is b (3).
    if (const auto m = numbered.match(base); m.hasMatch()) {
        counter = m.captured(1).toInt();
        base.truncate(m.capturedStart(0));
    }
    // Looks for a free name so that no other file is replaced. If b.jpg and b (1).jpg exist,
    // typing b ends at b (2).jpg.
    while (QFileInfo::exists(T)) {
        ++counter;
        T = dir + QStringLiteral("/") + base + QString::asprintf(" (%d)", counter) + QStringLiteral(".") + suffix;
    }

    const QString folder = QDir::cleanPath(F);
    // Compares cleaned paths with a slash after the folder, so neither a parent step in the stored
    // uri nor a sibling with a longer name passes.
    const auto inside = [&folder](const QString& path) {
        return QDir::cleanPath(path).startsWith(folder + QLatin1Char('/'));
    };
    LOG_DEBUG_STREAM("Renaming file from " << S.toStdString() << " to " << T.toStdString() << std::endl);
    // Both paths are tested before the rename is tried, because the uri comes from the tag's
    // header and may point elsewhere. QFile::rename also fails if the target has appeared since
    // the loop.
    if (!inside(S) || !inside(T) || !QFile::rename(S, T)) {
        LOG_ERROR("Failed to rename file. Reverting to old value.");
        return;
    }
    // The uri stays relative to the attachment folder. With the folder part "." a plain a.jpg
    // becomes ./b.jpg, which names the same place once the path is cleaned.
    ScanProjectData::set_header_uri(attachment.header, (D + QStringLiteral("/") + QFileInfo(T).fileName()).toStdString());
}

}  // namespace Xol
