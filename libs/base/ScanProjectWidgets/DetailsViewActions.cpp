// The actions of the details page on the entries of its main list: the context menu, opening
// attachments and their folder, deletions after a confirmation, detaching group geo tags and
// the import and fly-to requests.

#include "Data/DataUi.h"
#include "ScanProject/GeoTag.h"
#include "ScanProject/GeoTagTools.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "ScanProject/ScanProjectData.h"
#include "ScanProjectWidgets/DetailsViewWidget.h"
#include "Utils/LogStream.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTableWidget>
#include <QUrl>

#include <iostream>

namespace Xol {

namespace {

// A plain comparison is enough because QUrl hands out the scheme in lower case.
bool is_web_scheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

// Asks the question with the irreversibility notice appended and returns the answer. The deletion
// slots call it before they touch the project and give up on false; the preset answer is No.
bool DetailsViewWidget::confirmDeletion(QWidget* parent, QString question)
{
    YesNoQuestion q;
    q.parent = parent;
    q.title = QObject::tr("Confirm Deletion");
    q.text = question + QStringLiteral("\n\n") + tr("This operation cannot be undone.");
    q.warning = true;
    q.default_yes = false;
    return user_prompt().ask_yes_no(q);
}

// What a row stands for depends on the mode. On the geo tag page it is one attachment, so that
// attachment's type decides. In the scan and group lists it is a whole tag, which qualifies when
// its single attachment is a GAP_POINT_CLOUD; a tag with two attachments gives false even if one
// of them is of that type.
bool DetailsViewWidget::isGapPointCloudItem(QTableWidgetItem* item) const
{
    if (!item)
        return false;
    if (m_mode == GeoTagView) {
        const auto tag = shownGeoTag();
        const int row = item->row();
        return tag && row >= 0 && row < static_cast<int>(tag->attachments.size()) && tag->attachments[row] &&
               tag->attachments[row]->type() == GeoTag::GAP_POINT_CLOUD;
    }
    if (m_mode == ScanView || m_mode == GroupView) {
        const auto tag = listedGeoTag(itemId(item));
        return tag && tag->attachments.size() == 1 && tag->attachments[0] &&
               tag->attachments[0]->type() == GeoTag::GAP_POINT_CLOUD;
    }
    return false;
}

// Works on the attachment at this row of the tag being shown. A URL goes to the desktop's handler,
// another type is opened as a local file below the attachment folder. Entries in the attachment
// vector can be null, hence the last test of the guard.
void DetailsViewWidget::openAttachment(int row)
{
    const auto tag = shownGeoTag();
    if (!tag || row < 0 || row >= static_cast<int>(tag->attachments.size()) || !tag->attachments[row])
        return;
    const GeoTag::Attachment& attachment = *tag->attachments[row];
    const QString uri = QString::fromStdString(ScanProjectData::header_uri(attachment.header));
    if (attachment.type() == GeoTag::URL) {
        QUrl url(uri, QUrl::TolerantMode);
        // An address typed without a scheme, such as host/page, gets the https prefix; without it
        // the desktop would have no protocol to go by.
        if (url.scheme().isEmpty())
            url = QUrl(QStringLiteral("https://") + uri, QUrl::TolerantMode);
        if (!url.isValid())
            return;
        // Other schemes, such as file or mailto, can start a different program, so the user has to
        // agree first.
        if (!is_web_scheme(url.scheme())) {
            YesNoQuestion q;
            q.parent = this;
            q.title = tr("Open Address");
            q.text = tr("The address %1 is not a web address. Open it anyway?").arg(url.toDisplayString());
            q.warning = true;
            if (!user_prompt().ask_yes_no(q))
                return;
        }
        QDesktopServices::openUrl(url);
        return;
    }
    if (!attachment.header.contains("Uri"))
        return;
    const QString folder = attachmentFolder();
    if (folder.isEmpty()) {
        LOG_ERROR("No attachment folder found for this geo tag.");
        return;
    }
    // Only a file inside the attachment folder is handed on.
    const QString root = QDir::cleanPath(folder);
    const QString file = QDir::cleanPath(folder + uri);
    // Cleaning resolves parent steps before the comparison: pics/../a.jpg becomes a.jpg inside the
    // root, while ../a.jpg ends up beside it and is refused. The slash added to the root keeps a
    // sibling folder whose name merely begins with the root's name from matching.
    if (uri.isEmpty() || QDir::isAbsolutePath(uri) || !file.startsWith(root + QLatin1Char('/'))) {
        LOG_ERROR("Attachment \"{}\" lies outside the attachment folder; not opened.", uri.toStdString());
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void DetailsViewWidget::openAttachmentFolder(int row)
{
    const auto tag = shownGeoTag();
    if (!tag || row < 0 || row >= static_cast<int>(tag->attachments.size()) || !tag->attachments[row])
        return;
    const QString folder = attachmentFolder();
    if (folder.isEmpty()) {
        LOG_ERROR("No attachment folder found for this geo tag.");
        return;
    }
    const QString uri = QString::fromStdString(ScanProjectData::header_uri(tag->attachments[row]->header));
    // A bare file name yields "." here, which cleans to the attachment folder itself; pics/a.jpg
    // yields pics. That is why the check below also accepts a result equal to the root.
    const QString part = uri.isEmpty() ? QString() : QFileInfo(uri).path();
    const QString root = QDir::cleanPath(folder);
    const QString dir = QDir::cleanPath(part.isEmpty() ? folder : folder + part);
    if (QDir::isAbsolutePath(part) || (dir != root && !dir.startsWith(root + QLatin1Char('/')))) {
        LOG_ERROR("Attachment \"{}\" lies outside the attachment folder; not opened.", uri.toStdString());
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
}

// Translates a list row into a geo tag id, or -1 when there is none. A scan row carries its id in
// the name cell. A group row is looked up by position in a fresh group_hierarchies result, which
// relies on showGroupDetails having added one row per id in that same order.
int DetailsViewWidget::deletionId(int row) const
{
    if (m_mode == ScanView) {
        const QTableWidget* t = m_tables[kMainList];
        return row >= 0 && row < t->rowCount() ? itemId(t->item(row, 1)) : -1;
    }
    if (m_mode == GroupView) {
        const auto p = project();
        if (!p)
            return -1;
        const auto ids = ScanProjectAccessor::group_hierarchies(p, m_groupHierarchy);
        return row >= 0 && row < static_cast<int>(ids.size()) ? int(ids[row]) : -1;
    }
    return -1;
}

void DetailsViewWidget::slotDeleteItem(int _tableId, int _row)
{
    const auto p = project();
    if (_tableId != kMainList || m_mode == NothingShown || !p)
        return;
    if (_row < 0 || _row >= m_tables[kMainList]->rowCount())
        return;
    if (m_mode == GeoTagView) {
        if (!confirmDeletion(this, tr("Are you sure you want to delete the selected attachment?")))
            return;
        // The row doubles as the attachment index, since showGeoTagDetails adds a row even for a
        // null attachment and leaves the main list unsorted.
        GeoTagTools::delete_attachments(p, unsigned(m_scanId), unsigned(m_geoTagId), m_isGroupGeoTag, unsigned(_row));
    } else {
        if (!confirmDeletion(this, tr("Are you sure you want to delete the geo tag and all its attachments?")))
            return;
        // Looked up after the question has been answered, so the id reflects the project as it is
        // at the moment of deletion.
        const int id = deletionId(_row);
        if (id >= 0)
            GeoTagTools::delete_geo_tags(p, unsigned(m_scanId), unsigned(id), m_mode == GroupView);
    }
    refreshView();
    emit signalItemsChanged();
}

void DetailsViewWidget::slotDeleteAllItems(int _tableId)
{
    const auto p = project();
    if (_tableId != kMainList || m_mode == NothingShown || !p)
        return;
    const int n = m_tables[kMainList]->rowCount();
    if (m_mode == GeoTagView) {
        if (!confirmDeletion(this, tr("Are you sure you want to delete %n attachment(s)?", nullptr, n)))
            return;
        // Goes from the last index to the first, so that a removal does not shift the attachments
        // still to be handled: with three the order is 2, 1, 0.
        for (int row = n - 1; row >= 0; --row)
            GeoTagTools::delete_attachments(p, unsigned(m_scanId), unsigned(m_geoTagId), m_isGroupGeoTag,
                                            unsigned(row));
    } else {
        if (!confirmDeletion(this, tr("Are you sure you want to delete %n geo tag(s) and their attachments?", nullptr, n)))
            return;
        // Backwards for the same reason. The table is not rebuilt inside the loop, so the rows
        // still mean what they meant when the question was asked.
        for (int row = n - 1; row >= 0; --row) {
            const int id = deletionId(row);
            if (id >= 0)
                GeoTagTools::delete_geo_tags(p, unsigned(m_scanId), unsigned(id), m_mode == GroupView);
        }
    }
    // The list is rebuilt before the signal goes out, so receivers find the view without the
    // deleted entries.
    refreshView();
    emit signalItemsChanged();
}

void DetailsViewWidget::detachIntoNewGroup(int row)
{
    const auto p = project();
    if (m_mode != GroupView || !p)
        return;
    const int id = deletionId(row);
    if (id >= 0)
        GeoTagTools::detach_into_new_group(p, unsigned(id));
    emit signalItemsChanged();
    refreshView();
}

void DetailsViewWidget::slotImportGapPointCloudAsScanPos(int _geoTagId)
{
    emit signalImportDetailScan({{m_scanId, _geoTagId}});
}

// Returns null when nothing is shown and an empty menu when the position hits no entry of the main
// list. The menu has no parent, so the caller is its sole owner. The actions capture row and id
// instead of the item, because a rebuild of the list deletes its items.
std::unique_ptr<QMenu> DetailsViewWidget::createContextMenu(int tableId, const QPoint& pos)
{
    if (m_mode == NothingShown)
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    QTableWidget* t = table(tableId);
    if (tableId != kMainList || !t)
        return menu;
    QTableWidgetItem* item = t->itemAt(pos);
    if (!item)
        return menu;
    const int row = item->row();
    const int column = item->column();
    const int id = itemId(item);
    const int mode = m_mode;

    menu->addAction(tr("Open"), this, [this, row, id] {
        if (m_mode == GeoTagView)
            openAttachment(row);
        else if (m_mode == ScanView || m_mode == GroupView)
            showGeoTagDetails(m_scanId, id, m_mode == GroupView, m_groupHierarchy);
    });
    if (mode == GeoTagView)
        menu->addAction(tr("Open Folder"), this, [this, row] { openAttachmentFolder(row); });
    // The cell is fetched again when the action runs. The finished edit comes back through
    // itemChanged, where slotHandleItemChanged stores it.
    menu->addAction(tr("Rename"), this, [this, row, column] {
        QTableWidget* list = m_tables[kMainList];
        if (QTableWidgetItem* cell = list->item(row, column))
            list->editItem(cell);
    });
    menu->addAction(tr("Delete"), this, [this, row] { slotDeleteItem(kMainList, row); });
    menu->addAction(tr("Delete All"), this, [this] { slotDeleteAllItems(kMainList); });
    if (mode == GroupView)
        menu->addAction(tr("Detach into New Group"), this, [this, row] { detachIntoNewGroup(row); });
    if (isGapPointCloudItem(item))
        menu->addAction(tr("Import Detail Scan"), this, [this, id] {
            // Attachment rows carry no id, so itemId gave -1 for them; on the geo tag page the
            // shown tag's own id is used.
            const int geoTagId = m_mode == GeoTagView ? m_geoTagId : id;
            emit signalImportDetailScan({{m_scanId, geoTagId}});
        });
    if (mode == ScanView) {
        const auto tag = listedGeoTag(id);
        if (tag && tag->header.contains("pose"))
            menu->addAction(tr("Navigate to location"), this,
                            [this, id] { emit signalFlyToGeoTagLocation(m_scanId, id); });
    }
    return menu;
}

void DetailsViewWidget::slotContextMenuRequestedInTable(int _tableId, QPoint _pos)
{
    if (m_mode == NothingShown)
        return;
    LOG_DEBUG_STREAM("slotContextMenuRequestedInTable" << std::endl);
    const auto menu = createContextMenu(_tableId, _pos);
    // The cursor position is used because exec needs screen coordinates while _pos is relative to
    // the table. The call blocks until the menu closes, so the menu outlives the action it
    // triggers.
    if (menu)
        menu->exec(QCursor::pos());
}

}  // namespace Xol
