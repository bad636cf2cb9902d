#pragma once
// The scans of a scan project beside the model: one Scan record per scan position (scan id =
// position index), shown as leaves of a scan tree. Column 1 of the tree loads and shows a
// scan, column 2 marks it moveable. Scans load in the background through ScanLoader jobs on
// the manager's own pool (one at a time), with a loading indicator and a status colour on
// their items; show and move notifications are coalesced by short single-shot timers; the
// level of detail goes on for every scan when the shown clouds get large; group geo tags
// follow renamed and removed groups; the tree's context menu works on its selection.

#include "Interaction/SelectionOps.h"
#include "ScanProject/ScanData.h"
#include "ScanProject/ScanLoader.h"
#include "ScanProject/ScanProjectData.h"

#include <absl/container/flat_hash_map.h>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QThreadPool;
class QTimer;


namespace Xol {

class GroupTreeItemBase;
class PointData;
class ScanExplorerTreeWidget;
class SplatDataSelection;

// Mask channels of a panorama (deletion and blur).
namespace BinaryStencil {
enum StatusBit : int { Deletion = 2, Blur = 8 };
}

struct RegCloud
{
    int scanId = -1;
    std::shared_ptr<PointData> cloud;
    absl::flat_hash_map<std::uint64_t, std::uint32_t> indexMap;
    std::vector<std::uint32_t> indices;
};

class Scan : public QObject
{
    Q_OBJECT
public:
    // The scan's render set comes from the scan entry of the factory table (none while the
    // entry is empty) through the record it reads.
    explicit Scan(std::uint32_t id);
    ~Scan() override;

    // Drops the cloud, its selection and further render data; the bounding sphere becomes 0.
    void unload();
    void take_loader_result(const SplatCloudLoaderResult& result);

    const Matrix4x4& pose() const { return m_pose; }
    void set_pose(const Matrix4x4& pose);
    bool has_trajectory_range_override() const
    {
        return m_trajectoryRangeOverride[1] != std::uint32_t(-1) || m_trajectoryRangeOverride[0] != 0;
    }
    void set_marker_highlight(std::size_t marker, bool flag);
    void set_color_hsl(const Vec3f& hsl);
    void set_saturation(float saturation);
    void set_move_highlight(float highlight);
    void set_lod_enabled(bool lod);

    std::uint32_t id() const { return m_id; }
    bool holds_cloud() const { return m_cloud && m_cloud->cloud; }
    const std::shared_ptr<RegCloud>& cloud() const { return m_cloud; }
    const ScanData& render_record() const { return *m_record; }
    ScanDataDrawable& drawable() { return *m_record; }

    std::vector<SelectionOpsList> m_cleanups;
    std::vector<std::uint64_t> m_trajectorySamples;
    Vec3f m_color{0.0f, 0.0f, 1.0f};  // hue, saturation, lightness
    QString m_name;
    QString m_hash;
    std::int64_t m_creationTime = 0;  // seconds since 1970 (UTC); 0 or less: unknown
    bool m_hasTrajectory = false;
    bool m_shown = false;
    bool m_lodEnabled = false;
    float m_moveHighlight = 0.0f;
    bool m_loaded = false;
    Matrix4x4 m_loadPose;
    std::uint32_t m_trajectoryRange[2] = {0, std::uint32_t(-1)};
    std::uint32_t m_trajectoryRangeOverride[2] = {0, std::uint32_t(-1)};
    double m_radius = 0.0;
    double m_center[3] = {0.0, 0.0, 0.0};

signals:
    void signalUnloadedPointCloud(int _scanId);

private:
    void update_render();
    void upload_render();

    std::uint32_t m_id;
    Matrix4x4 m_pose;
    std::shared_ptr<RegCloud> m_cloud;
    std::shared_ptr<SplatDataSelection> m_selection;
    std::unique_ptr<ScanDataDrawable> m_record;
};

using ScanPtr = std::shared_ptr<Scan>;

class ScanPtrVec : public QObject
{
    Q_OBJECT
public:
    struct ScanCache
    {
        QList<QVariant> list;
        int counter = 0;
        std::vector<int> ids;
        // Cleared when it caches other scans than `id`.
        void invalidate_unless(int id);
    };

    ScanPtrVec();
    ~ScanPtrVec() override;

    // Takes the project (scan id i = position i), makes one scan and one leaf of the tree's
    // root per position, and connects the tree's check, collapse, group and menu signals.
    void set_project(std::shared_ptr<ScanProjectData> project, ScanExplorerTreeWidget* tree);
    void set_spacing(float spacing) { m_spacing = spacing; }
    float spacing() const { return m_spacing; }
    const std::shared_ptr<ScanProjectData>& project() const { return m_project; }
    ScanExplorerTreeWidget* tree() const { return m_tree; }
    std::size_t size() const { return m_scans.size(); }
    QThreadPool* pool() const { return m_pool; }

    // Null and WARNING "Unable to get scan with id " for an id outside the list.
    Scan* scan_by_id(int id) const;
    // The same without the message.
    Scan* scan_at(int id) const;

    // Cell size of the space partition for a project extent d (strictly above 800 -> 14,
    // 600 -> 10, 300 -> 4, else 2).
    static float lod_cell_size_for_extent(double d);
    // Pastel colour (id mod 8) with its hue stepped by 0.05 per 8 ids, saturation 1.
    static Vec3f scan_color(int id);
    // Level of detail goes on above this many shown points.
    static constexpr std::uint64_t kLodPointLimit = 15000000;
    static constexpr int kCoalesceMs = 150;

    // The context menu of the tree at a viewport position, without running it.
    std::unique_ptr<QMenu> createPopupMenu(const QPoint& pos);

    bool isPanoramaMaskingActive() const { return m_panoramaMaskingActive; }
    void setCopiedMask(std::shared_ptr<const void> mask) { m_copiedMask = std::move(mask); }

    ScanCache m_showCache;
    ScanCache m_moveableCache;

signals:
    void signalScanLoaded();
    void signalStatusMessage(QString);
    void signalMoveablesChanged();
    void signalShowChanged();
    void signalSaveSelectedToNewProject(std::vector<int> _scanIds);
    void signalDeleteScans(std::vector<int> _scanIds);
    void signalAutoAlignGroupClicked(QTreeWidgetItem*);
    void signalKyxTG2PreStationClicked(QTreeWidgetItem*);
    void signalEditTrajectory(int _scanId);
    void signalApplyPanoramaMask(std::vector<int> _scanIds, bool _fromClipboard, BinaryStencil::StatusBit _channel);

public slots:
    void slotSetIsShow(int _scanid, bool _val);
    void slotSetIsMoveable(int _scanid, bool _val);
    void slotCheckboxChanged(int _column, int _id, bool _val);
    void slotPopup(QPoint _pos);
    void slotEmitMoveablesChangedSoon();
    void slotEmitMoveablesChanged();
    void slotPanoramaMaskingActiveChanged(bool _active);
    void slotUpdateGroupGeoTags(std::vector<std::string> _oldHierachy, std::vector<std::string> _newHierachy);
    void slotUngroupGroups(QList<QTreeWidgetItem*> _groups);

protected slots:
    void slotScanLoaderFinished(QVariant _variant);
    void slotScanLoadStatusChanged(int _scan_id);
    void slotGroupCollapsed(QTreeWidgetItem* _group_item);
    void slotEmitShowChangedSoon();
    void slotEmitShowChanged();
    void slotUnloadSelected(std::vector<int> _scanIds);
    void slotUpdateLODEnable();

private:
    // Loading indicators: one timer for all running ones, items found by scan id when due,
    // so a deleted item is never touched.
    void startIndicator(int scanId);
    void stopIndicator(int scanId);
    void scheduleIndicatorTimer();
    void stepIndicators();
    void restartTimer(QTimer*& timer, void (ScanPtrVec::*slot)());
    // Sets the item's check in column 1 or 2 and asks for that column's notification.
    void setItemCheck(GroupTreeItemBase* item, int column, bool val);
    bool columnVisible(int column) const;
    int itemScanId(QTreeWidgetItem* item) const;
    // The tree's leaf of a scan, looked up each time (null when there is none).
    GroupTreeItemBase* itemFor(int scanId) const;

    ScanExplorerTreeWidget* m_tree = nullptr;
    bool m_panoramaMaskingActive = false;
    std::shared_ptr<ScanProjectData> m_project;
    std::vector<ScanPtr> m_scans;
    std::shared_ptr<const void> m_copiedMask;
    float m_spacing = 0.01f;
    // Qt's pool rather than OpenMP or Utils/ThreadParts.h: the scan loaders are QRunnables that
    // run one at a time beside the window and hand their results back as queued signals, and
    // the loads still waiting are dropped (clear) when the list goes.
    QThreadPool* m_pool = nullptr;
    QTimer* m_moveablesTimer = nullptr;
    QTimer* m_showTimer = nullptr;
    QTimer* m_indicatorTimer = nullptr;
    QElapsedTimer m_clock;
    std::map<int, qint64> m_indicatorDue;  // scan id -> due time of its next step (ms)
};

}  // namespace Xol
