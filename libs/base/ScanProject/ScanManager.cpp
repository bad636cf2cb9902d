/*
 * Keeps a project's scans, their rows in the explorer tree and their drawn records in step.
 * Ticking a scan's Show box queues a ScanLoader on a pool with one thread; the result comes back
 * to slotScanLoaderFinished, which stores the cloud in the Scan and refreshes colour, row and
 * level of detail. Box changes are gathered by short timers and announced as one signal. A scan's
 * id is its index in the scan list and also the id of its tree row, and all lookups rely on that.
 * The scans' setters end in update_render, so the drawn record follows each change.
 */
#include "ScanProject/ScanManager.h"

#include "Data/DataUi.h"
#include "File/FileTools.h"
#include "Interaction/SplatDataSelection.h"
#include "PointCloud/PointData.h"
#include "QtWidgets/ScanExplorerTreeWidget.h"
#include "ScanProject/GeoTagTools.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"
#include "Utils/LogStream.h"

#include <QBrush>
#include <QCursor>
#include <QMenu>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace Xol {

namespace SPA = ScanProjectAccessor;

// ---------------------------------------------------------------------------------------
// Scan

Scan::Scan(std::uint32_t id) : m_id(id), m_record(std::make_unique<ScanDataDrawable>())
{
    // The id doubles as pick id, so a picked object leads straight back to its scan.
    m_record->pickId = static_cast<int>(id);
    m_record->colorHSL = m_color;
}

Scan::~Scan() = default;

// Copies the scan's display state into the record before asking the drawable to refresh; a state
// member that is not copied here would not reach the viewer. It leaves cloud and key poses alone,
// which makes it the cheap path for changes of colour or pose.
void Scan::update_render()
{
    m_record->colorHSL = m_color;
    m_record->colorBlend = m_moveHighlight;
    m_record->levelOfDetail = m_lodEnabled;
    m_record->pose = m_pose;
    m_record->trajectoryScan = m_hasTrajectory;
    m_record->alternativePoseRange[0] = static_cast<int>(m_trajectoryRangeOverride[0]);
    m_record->alternativePoseRange[1] = static_cast<int>(m_trajectoryRangeOverride[1]);
    m_record->update_render_object();
}

// The heavy path, for a changed cloud or changed key poses. Without a loaded cloud the record gets
// a null pointer, which takes the old cloud out of it. The closing update_render is needed because
// pose, colour and flags are copied only there.
void Scan::upload_render()
{
    m_record->cloud = m_cloud ? m_cloud->cloud : nullptr;
    m_record->keyPoses = m_trajectorySamples;
    m_record->upload_render_object();
    update_render();
}

void Scan::set_pose(const Matrix4x4& pose)
{
    m_pose = pose;
    update_render();
}

void Scan::set_marker_highlight(std::size_t marker, bool flag)
{
    // An index past the end is ignored, so callers need not know how many markers the scan has.
    if (marker >= m_record->markers.size())
        return;
    m_record->markers[marker].highlighted = flag;
    update_render();
}

void Scan::set_color_hsl(const Vec3f& hsl)
{
    m_color = hsl;
    update_render();
}

void Scan::set_saturation(float saturation)
{
    // Component 1 of the HSL colour is the saturation; hue and lightness stay as they were.
    m_color[1] = saturation;
    update_render();
}

void Scan::set_move_highlight(float highlight)
{
    m_moveHighlight = highlight;
    update_render();
}

void Scan::set_lod_enabled(bool lod)
{
    m_lodEnabled = lod;
    update_render();
}

void Scan::unload()
{
    // The selection was built on a raw pointer to the cloud, so it is released before the cloud.
    // Uploading afterwards passes the now empty state on to the viewer.
    m_selection.reset();
    m_cloud.reset();
    m_record->residuals.reset();
    m_record->residualStatistics.reset();
    upload_render();
    m_radius = 0.0;
    m_center[0] = m_center[1] = m_center[2] = 0.0;
    emit signalUnloadedPointCloud(static_cast<int>(m_id));
}

void Scan::take_loader_result(const SplatCloudLoaderResult& result)
{
    // Drops the old cloud first, whatever the result holds: after a failed load the scan is left
    // empty and not loaded. This also sends signalUnloadedPointCloud and zeroes centre and radius,
    // so the caller must set those two after this call.
    unload();
    m_trajectorySamples.clear();
    m_loaded = false;
    if (result.cloud) {
        auto reg = std::make_shared<RegCloud>();
        reg->scanId = static_cast<int>(m_id);
        reg->cloud = result.cloud;
        if (m_hasTrajectory) {
            // Picks poses spaced by distance travelled instead of taking all of them; the chosen
            // indices become the record's key poses in upload_render.
            std::vector<std::size_t> samples;
            result.cloud->trajectory().subsample_by_distance(0.05, samples);
            m_trajectorySamples.assign(samples.begin(), samples.end());
            LOG_DEBUG_STREAM("Subsampled trajectory: " << m_trajectorySamples.size() << std::endl);
        }
        auto selection = std::make_shared<SplatDataSelection>(result.cloud.get());
        selection->clear_selection();
        m_cloud = std::move(reg);
        m_selection = std::move(selection);
        m_loaded = true;
    }
    upload_render();
}

// ---------------------------------------------------------------------------------------
// ScanPtrVec

void ScanPtrVec::ScanCache::invalidate_unless(int id)
{
    // With ids 2 and 5, a call with 5 keeps the cache and a call with 3 empties it. While ids is
    // empty nothing is touched.
    if (!ids.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) {
        list.clear();
        counter = 0;
        ids.clear();
    }
}

ScanPtrVec::ScanPtrVec() : QObject(nullptr), m_pool(new QThreadPool(this)), m_indicatorTimer(new QTimer(this))
{
    register_splat_cloud_loader_result();
    LOG_DEBUG_STREAM("ScanPtrVec: Thread count: " << std::max(1, QThread::idealThreadCount() / 4) << std::endl);
    // With one thread the loaders run one after another, in the order they were started, as all of
    // them get priority 0.
    m_pool->setMaxThreadCount(1);
    m_indicatorTimer->setSingleShot(true);
    m_indicatorTimer->setTimerType(Qt::PreciseTimer);
    connect(m_indicatorTimer, &QTimer::timeout, this, &ScanPtrVec::stepIndicators);
    // The indicator due times are readings of this clock, so it has to run before the first
    // indicator starts.
    m_clock.start();
}

ScanPtrVec::~ScanPtrVec()
{
    // Timers first, then the pool (it waits for the loader in progress), and only then the
    // scan records and the project the loaders read.
    delete m_moveablesTimer;
    m_moveablesTimer = nullptr;
    delete m_showTimer;
    m_showTimer = nullptr;
    delete m_indicatorTimer;
    m_indicatorTimer = nullptr;
    // Discards the loaders still waiting in the queue, so waitForDone waits only for the one
    // already running.
    m_pool->clear();
    m_pool->waitForDone();
    delete m_pool;
    m_pool = nullptr;
    m_scans.clear();
    m_project.reset();
}

void ScanPtrVec::set_project(std::shared_ptr<ScanProjectData> project, ScanExplorerTreeWidget* tree)
{
    m_project = std::move(project);
    m_tree = tree;
    m_scans.clear();
    m_indicatorDue.clear();
    const std::size_t n = m_project ? m_project->num_scan_positions() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned position = static_cast<unsigned>(i);
        // Ids are handed out in list order from 0, which lets scan_at use an id directly as an
        // index. Sorting or erasing single entries of the list would break that.
        auto scan = std::make_shared<Scan>(static_cast<std::uint32_t>(i));
        scan->m_name = QString::fromStdString(SPA::scan_position_name(m_project, position));
        scan->m_hash = QString::fromStdString(SPA::scan_position_hash(m_project, position));
        const int main = SPA::main_scan_id(m_project, position);
        // A negative id means the position has no main scan; the cast to unsigned is valid only
        // behind this test.
        if (main >= 0) {
            const std::string trajectory = SPA::trajectory_file(m_project, position, static_cast<unsigned>(main),
                                                                ScanProjectFolder::PointCloudsInput);
            scan->m_hasTrajectory = !trajectory.empty() && path_exists(QString::fromStdString(trajectory));
        }
        scan->set_pose(SPA::scan_position_pose(m_project, position, false));
        m_scans.push_back(scan);
    }
    if (!m_tree)
        return;
    // Fills the tree up to three columns: with one present it adds Show as column 1, then Move as
    // column 2. The slots below depend on these numbers.
    while (m_tree->columnCount() < 3)
        m_tree->addColumn(m_tree->columnCount() == 1 ? tr("Show") : tr("Move"));
    for (const ScanPtr& scan : m_scans) {
        auto* item = new ScanTreeItem(scan->m_name, static_cast<int>(scan->id()));
        item->setCheckState(1, Qt::Unchecked);
        item->setCheckState(2, Qt::Unchecked);
        m_tree->rootItem()->addChild(item);
        slotScanLoadStatusChanged(static_cast<int>(scan->id()));
    }
    // Qt::UniqueConnection keeps a second call with the same tree from connecting this slot twice,
    // which would run it twice per click.
    connect(m_tree, &GroupTreeWidget::signalColumnChanged, this, &ScanPtrVec::slotCheckboxChanged,
            Qt::UniqueConnection);
    connect(m_tree, &GroupTreeWidget::signalGroupCollapsed, this, &ScanPtrVec::slotGroupCollapsed,
            Qt::UniqueConnection);
    connect(m_tree, &GroupTreeWidget::signalGroupMoved, this, &ScanPtrVec::slotUpdateGroupGeoTags,
            Qt::UniqueConnection);
    // The empty second list is what tells slotUpdateGroupGeoTags that the group was deleted, not
    // renamed or moved.
    connect(m_tree, &GroupTreeWidget::signalGroupDeleted, this, [this](std::vector<std::string> hierarchy) {
        slotUpdateGroupGeoTags(std::move(hierarchy), {});
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &ScanPtrVec::slotPopup, Qt::UniqueConnection);
}

Scan* ScanPtrVec::scan_by_id(int id) const
{
    Scan* scan = scan_at(id);
    if (!scan)
        LOG_WARNING("Unable to get scan with id {}", id);
    return scan;
}

// The silent lookup: an id outside the list gives null, while scan_by_id adds a warning to the
// log.
Scan* ScanPtrVec::scan_at(int id) const
{
    if (id < 0 || static_cast<std::size_t>(id) >= m_scans.size())
        return nullptr;
    return m_scans[static_cast<std::size_t>(id)].get();
}

GroupTreeItemBase* ScanPtrVec::itemFor(int scanId) const
{
    if (!m_tree)
        return nullptr;
    // Searches all scan rows on each call instead of keeping pointers, so the answer stays right
    // when rows are moved between groups. It costs time linear in the number of rows.
    QList<QTreeWidgetItem*> leaves;
    m_tree->scanItemsOf(m_tree->rootItem(), leaves);
    for (QTreeWidgetItem* leaf : leaves) {
        auto* item = static_cast<GroupTreeItemBase*>(leaf);
        if (item->id() == scanId)
            return item;
    }
    return nullptr;
}

int ScanPtrVec::itemScanId(QTreeWidgetItem* item) const
{
    return GroupTreeWidget::isScanItem(item) ? static_cast<GroupTreeItemBase*>(item)->id() : -1;
}

bool ScanPtrVec::columnVisible(int column) const
{
    return m_tree && column < m_tree->columnCount() && !m_tree->isColumnHidden(column);
}

float ScanPtrVec::lod_cell_size_for_extent(double d)
{
    // The limits are exclusive and tested from the largest down: an extent of exactly 300 gives 2,
    // 301 gives 4 and 900 gives 14.
    if (d > 800.0)
        return 14.0f;
    if (d > 600.0)
        return 10.0f;
    if (d > 300.0)
        return 4.0f;
    return 2.0f;
}

// Eight pastel colours are used in turn, and each further group of eight shifts the hue by 0.05.
// Id 10 gives k = 2 and g = 1: the third pastel, shifted once. A hue of 0.98 would become 1.03,
// which fmod wraps to 0.03. Saturation is set to 1, the value unmarked scans have.
Vec3f ScanPtrVec::scan_color(int id)
{
    const std::vector<Vec3uc>& pastel = ColorPalette::instance().m_pastelColors;
    const int k = id % 8;
    const int g = id / 8;
    const Vec3uc c = pastel[static_cast<std::size_t>(k) % pastel.size()];
    Vec3f hsl = rgb_to_hsl(Vec3f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f));
    hsl[0] = std::fmod(hsl[0] + 0.05f * static_cast<float>(g), 1.0f);
    hsl[1] = 1.0f;
    return hsl;
}

void ScanPtrVec::slotCheckboxChanged(int _column, int _id, bool _val)
{
    Scan* scan = scan_by_id(_id);
    if (!scan)
        return;
    if (_column == 1) {
        scan->m_shown = _val;
        // Hiding keeps the cloud in memory, so showing the scan again needs no loader; only
        // unloading releases it.
        if (!_val) {
            stopIndicator(_id);
        } else if (!scan->holds_cloud()) {
            startIndicator(_id);
            // Spans a box around the translations of all scan poses, loaded or not, and uses its
            // diagonal as extent. Scans at (0, 0, 0) and (300, 400, 0) give 500 and so a cell size
            // of 4; a single scan gives 0 and a cell size of 2.
            const float big = std::numeric_limits<float>::max();
            Vec3d lo(big, big, big), hi(-big, -big, -big);
            for (const ScanPtr& s : m_scans) {
                const Matrix4x4& m = s->pose();
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], m(a, 3));
                    hi[a] = std::max(hi[a], m(a, 3));
                }
            }
            const float lodCell = lod_cell_size_for_extent((hi - lo).norm());
            auto* loader = new ScanLoader(m_project, m_spacing, lodCell, scan->m_cleanups, _id);
            // The loader emits from a pool thread while this object lives in another, so Qt queues
            // the call and the slot never runs on the pool thread.
            connect(loader, &ScanLoader::signalFinished, this, &ScanPtrVec::slotScanLoaderFinished);
            m_pool->start(loader, 0);
        }
        m_showCache.invalidate_unless(_id);
        slotEmitShowChangedSoon();
    } else if (_column == 2) {
        m_moveableCache.invalidate_unless(_id);
        slotEmitMoveablesChangedSoon();
    }
}

// Each call starts the wait afresh, so a burst of changes leads to one slot call, kCoalesceMs
// after the last of them. The pointer is passed by reference because the timer is replaced by a
// new one; deleting the old one also ends its connection.
void ScanPtrVec::restartTimer(QTimer*& timer, void (ScanPtrVec::*slot)())
{
    if (timer)
        timer->stop();
    auto* fresh = new QTimer(this);
    delete timer;
    timer = fresh;
    timer->setInterval(kCoalesceMs);
    timer->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5 % early
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, slot);
    timer->start();
}

void ScanPtrVec::slotEmitShowChangedSoon()
{
    restartTimer(m_showTimer, &ScanPtrVec::slotEmitShowChanged);
}

void ScanPtrVec::slotEmitMoveablesChangedSoon()
{
    restartTimer(m_moveablesTimer, &ScanPtrVec::slotEmitMoveablesChanged);
}

void ScanPtrVec::slotEmitShowChanged()
{
    // The level of detail is settled before the signal, so receivers already see the new setting.
    slotUpdateLODEnable();
    emit signalShowChanged();
}

void ScanPtrVec::slotEmitMoveablesChanged()
{
    const bool visible = columnVisible(2);
    std::vector<bool> moveable(m_scans.size(), false);
    bool any = false;
    // Two passes are needed, as the look of each scan depends on whether any scan is moveable.
    // With only the second of three ticked, it gets saturation 1 and highlight 0.8, the others 0.1
    // and 0. With none ticked, or the Move column hidden, all get 1 and 0.
    for (std::size_t i = 0; i < m_scans.size(); ++i) {
        GroupTreeItemBase* item = visible ? itemFor(static_cast<int>(i)) : nullptr;
        moveable[i] = item && item->checkState(2) == Qt::Checked;
        any = any || moveable[i];
    }
    for (std::size_t i = 0; i < m_scans.size(); ++i) {
        m_scans[i]->set_saturation(any && !moveable[i] ? 0.1f : 1.0f);
        m_scans[i]->set_move_highlight(any && moveable[i] ? 0.8f : 0.0f);
    }
    LOG_DEBUG_STREAM("emit signalMoveablesChanged" << std::endl);
    emit signalMoveablesChanged();
}

void ScanPtrVec::slotUpdateLODEnable()
{
    // Only scans that are ticked and hold a cloud add to the sum, yet the outcome is set on all
    // scans, so one shown later starts with the same mode. The bytes serve the log line only.
    std::uint64_t points = 0;
    std::uint64_t bytes = 0;
    for (const ScanPtr& scan : m_scans) {
        GroupTreeItemBase* item = itemFor(static_cast<int>(scan->id()));
        if (!item || item->checkState(1) != Qt::Checked || !scan->holds_cloud())
            continue;
        points += scan->cloud()->cloud->size();
        bytes += scan->cloud()->cloud->memory_bytes();
    }
    const bool lod = points > kLodPointLimit;
    for (const ScanPtr& scan : m_scans)
        scan->set_lod_enabled(lod);
    LOG_DEBUG_STREAM("Number of points: " << points << " (" << (bytes >> 20) << " MB) "
              << " lod: " << (lod ? 1 : 0) << std::endl);
}

void ScanPtrVec::slotScanLoaderFinished(QVariant _variant)
{
    const auto result = _variant.value<SplatCloudLoaderResult>();
    Scan* scan = scan_by_id(result.scanId);
    if (!scan)
        return;
    // Must come before the radius and centre are stored, because it unloads the old cloud and
    // thereby zeroes both.
    scan->take_loader_result(result);
    scan->m_radius = result.radius;
    for (int a = 0; a < 3; ++a)
        scan->m_center[a] = result.center[a];
    scan->m_loadPose = scan->pose();
    scan->set_color_hsl(scan_color(result.scanId));
    slotScanLoadStatusChanged(result.scanId);
    LOG_DEBUG_STREAM("slotCloudThumbLoaded. " << result.scanId << " active threads: " << m_pool->activeThreadCount()
              << std::endl);
    slotUpdateLODEnable();
    // Reached after a failed load too, so the row does not go on showing a load that has ended.
    stopIndicator(result.scanId);
    emit signalScanLoaded();
}

void ScanPtrVec::slotScanLoadStatusChanged(int _scan_id)
{
    Scan* scan = scan_by_id(_scan_id);
    GroupTreeItemBase* item = scan ? itemFor(_scan_id) : nullptr;
    if (!item)
        return;
    // The row's text is white while the scan holds a cloud and grey otherwise.
    item->setForeground(0, QBrush(scan->holds_cloud() ? QColor(0xFF, 0xFF, 0xFF, 255) : QColor(0x7F, 0x7F, 0x7F, 255)));
}

void ScanPtrVec::slotGroupCollapsed(QTreeWidgetItem* _group_item)
{
    if (_group_item)
        _group_item->setCheckState(2, Qt::Unchecked);
}

void ScanPtrVec::slotPanoramaMaskingActiveChanged(bool _active)
{
    m_panoramaMaskingActive = _active;
}

// Expects an item found by itemFor, which guarantees that the tree exists. The signal is only
// scheduled, so many calls in a row end in one.
void ScanPtrVec::setItemCheck(GroupTreeItemBase* item, int column, bool val)
{
    item->setCheckState(column, val ? Qt::Checked : Qt::Unchecked);
    m_tree->update();
    if (column == 1)
        slotEmitShowChangedSoon();
    else
        slotEmitMoveablesChangedSoon();
}

void ScanPtrVec::slotSetIsShow(int _scanid, bool _val)
{
    // An unknown id is logged and ignored; a scan without a row is passed over silently.
    if (GroupTreeItemBase* item = scan_by_id(_scanid) ? itemFor(_scanid) : nullptr)
        setItemCheck(item, 1, _val);
}

void ScanPtrVec::slotSetIsMoveable(int _scanid, bool _val)
{
    if (GroupTreeItemBase* item = scan_by_id(_scanid) ? itemFor(_scanid) : nullptr)
        setItemCheck(item, 2, _val);
}

void ScanPtrVec::slotUnloadSelected(std::vector<int> _scanIds)
{
    for (int id : _scanIds) {
        Scan* scan = scan_by_id(id);
        if (!scan)
            continue;
        // The changes made here are announced by timers that fire from the event loop, so
        // receivers run after all listed scans have been unloaded.
        if (GroupTreeItemBase* item = itemFor(id)) {
            setItemCheck(item, 1, false);
            setItemCheck(item, 2, false);
        }
        scan->unload();
    }
}

void ScanPtrVec::slotUpdateGroupGeoTags(std::vector<std::string> _oldHierachy, std::vector<std::string> _newHierachy)
{
    if (!m_project)
        return;
    const std::vector<unsigned> indices = SPA::group_hierarchies(m_project, _oldHierachy);
    if (_newHierachy.empty()) {
        // Each deletion removes one entry of the list: highest index first.
        for (auto it = indices.rbegin(); it != indices.rend(); ++it)
            GeoTagTools::delete_geo_tags(m_project, static_cast<unsigned>(-1), *it, true);
        return;
    }
    // Renaming or moving rewrites the tags in place, so no index shifts and the order does not
    // matter.
    for (unsigned index : indices)
        if (auto tag = SPA::group_geo_tag(m_project, index))
            tag->header.set_string_vector("groupHierarchy", _newHierachy);
}

// ---------------------------------------------------------------------------------------
// Loading indicators

void ScanPtrVec::startIndicator(int scanId)
{
    GroupTreeItemBase* item = itemFor(scanId);
    if (!item)
        return;
    item->startLoadingIndicator();
    // Each loading scan has its own due time, in milliseconds of m_clock; one timer serves them
    // all.
    m_indicatorDue[scanId] = m_clock.elapsed() + GroupTreeItemBase::kFirstStepMs;
    scheduleIndicatorTimer();
}

void ScanPtrVec::stopIndicator(int scanId)
{
    if (GroupTreeItemBase* item = itemFor(scanId))
        item->stopLoadingIndicator();
    // Erasing an id that has no entry does nothing, so stopping an indicator that never ran is
    // harmless.
    m_indicatorDue.erase(scanId);
    scheduleIndicatorTimer();
}

void ScanPtrVec::scheduleIndicatorTimer()
{
    // The destructor sets the timer to null once it is deleted.
    if (!m_indicatorTimer)
        return;
    if (m_indicatorDue.empty()) {
        m_indicatorTimer->stop();
        return;
    }
    // Aims the single-shot timer at the earliest due time. With entries due at 500 and 620 and the
    // clock at 450 it waits 50 ms; a time already past gives 0, not a negative interval.
    qint64 next = std::numeric_limits<qint64>::max();
    for (const auto& [id, due] : m_indicatorDue)
        next = std::min(next, due);
    m_indicatorTimer->start(static_cast<int>(std::max<qint64>(0, next - m_clock.elapsed())));
}

void ScanPtrVec::stepIndicators()
{
    const qint64 now = m_clock.elapsed();
    for (auto it = m_indicatorDue.begin(); it != m_indicatorDue.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        GroupTreeItemBase* item = itemFor(it->first);
        // An indicator stays scheduled while its row exists and the step returns true; otherwise
        // its entry is erased. The next step is counted from now, not from the missed due time, so
        // a late timer causes no burst of steps to catch up.
        if (item && item->stepLoadingIndicator()) {
            it->second = now + GroupTreeItemBase::kStepMs;
            ++it;
        } else {
            it = m_indicatorDue.erase(it);
        }
    }
    scheduleIndicatorTimer();
}

}  // namespace Xol
