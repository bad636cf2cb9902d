#pragma once
// The side panel that rates how well each scan of the loaded scan list is registered: a table
// with one row per scan (name, average error with its standard deviation, overlap in per cent)
// coloured good / medium / bad, and for the selected scan a fixed-pitch text with its
// statistics and those towards every overlapping scan. The user steps through the selected
// scan's large errors; the panel asks its owner to fly the 3-D view there, or to a scan's
// origin when a row is chosen. It computes nothing: the owner hands it the scan list and the
// statistics. An "Error decay" chart is prepared but stays hidden, as does the report button.
// GUI thread only.

#include "ScanProjectWidgets/RegistrationStatistics.h"
#include "Utils/VectorTypes.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>

class QColor;
class QTableWidgetItem;

namespace Ui {
class RegistrationStatisticsWidgetUI;
}

namespace Xol {

class ScanPtrVec;

class RegistrationStatisticsWidget : public QWidget
{
    Q_OBJECT
public:
    using StatisticsMap = std::map<std::uint64_t, std::unique_ptr<RegistrationScanStatistics>>;

    // Error and overlap boundaries of the ratings: an error below kGoodError is good, below
    // kMediumError medium; an overlap above kGoodOverlap per cent is good, above
    // kMediumOverlap medium; anything else is bad.
    static constexpr double kGoodError = 0.02;
    static constexpr double kMediumError = 0.6;
    static constexpr double kGoodOverlap = 30.0;
    static constexpr double kMediumOverlap = 10.0;
    // Distances of the fly-to requests: to a scan's origin and to a large error.
    static constexpr double kScanFlyDistance = 10.0;
    static constexpr double kErrorFlyDistance = 0.5;

    explicit RegistrationStatisticsWidget(QWidget* parent = nullptr);
    ~RegistrationStatisticsWidget() override;

    // The scans whose names and poses the panel shows; not owned, null for none. Rebuilds the
    // table.
    void setScanPtrVec(ScanPtrVec* scans);
    // Replaces the statistics records and rebuilds the table. Records whose scan index lies
    // outside the scan list get no row and cannot be selected.
    void setStatistics(StatisticsMap statistics);

    // The selected scan's index, -1 for none.
    std::int64_t currentScan() const { return m_currentScan; }
    bool isCompact() const { return m_compact; }

    // The background colour of a rating: 9 good, 10 medium, 11 bad of the fixed palette, at
    // alpha 128.
    static QColor ratingColor(int rating);
    // 0 good, 1 medium, 2 bad.
    static int errorRating(double averageError);
    static int overlapRating(double overlapPercent);
    // overlap_points x 100 / points for the table; 0 for a scan without points.
    static double overlapPercent(const RegistrationScanStatistics& statistics);
    // The same for the detail text, capped at 100; a scan without points counts as fully
    // overlapping (100).
    static double cappedOverlapPercent(std::uint64_t overlapPoints, std::uint64_t points);

signals:
    void signalScanSelected(int _id);
    void signalFylToRequested(Vec3d _position, double _distance);
    void signalUpdateStatisticsClicked();

protected slots:
    void slotItemDoubleClicked(QTableWidgetItem* _item);
    void slotItemClicked(QTableWidgetItem* _item);
    void slotSortBy(int _column);
    void slotCreateReport();
    void slotFlyToError(int _inc);

protected:
    void leaveEvent(QEvent* event) override;

private slots:
    void slotUpdateClicked();
    void slotToggleCompact();

private:
    void updateTable();
    void setCurrentScan(std::int64_t scan);
    bool statisticsLines(std::int64_t scan, QStringList& lines) const;
    void applyCompactState();
    void updateSizes();
    // The chart's last vertical axis, when the chart view is visible and the chart has one.
    void setLastVerticalAxisVisible(bool visible);
    QString scanName(std::int64_t scan) const;

    std::unique_ptr<Ui::RegistrationStatisticsWidgetUI> m_ui;
    ScanPtrVec* mp_scans = nullptr;
    StatisticsMap m_statistics;
    int m_sortColumn = 0;
    std::int64_t m_currentScan = -1;
    bool m_compact = false;
};

}  // namespace Xol
