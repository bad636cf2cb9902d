#pragma once
// The details page of the scan-project panel. It shows one object of the open project at a
// time: a scan (creation time, scanner lines, its geo tags), a group of scans (its group geo
// tags) or one geo tag (description, attachments, categories and fields). Names of geo tags,
// attachment files, URL attachments and the description are edited in place and written at
// once to the geo tag's JSON file. The context menu of the main list opens, renames and
// deletes entries, detaches group geo tags and passes import and fly-to requests on as
// signals. GUI thread only.
//
// Modes: 0 nothing shown, 1 geo-tag view, 2 scan view, 3 group view. Table 0 is the main
// list, table 1 the categories table.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTableWidgetItem>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QImage;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

namespace Xol {

class GeoTag;
class VariantEntryMap;
class ScanPtrVec;
class ScanProjectData;

class DetailsViewWidget : public QWidget
{
    Q_OBJECT
public:
    // Orders rows by the integer in the user role.
    class SortableTableItem : public QTableWidgetItem
    {
    public:
        using QTableWidgetItem::QTableWidgetItem;
        bool operator<(const QTableWidgetItem& other) const override;
    };

    enum Mode : int { NothingShown = 0, GeoTagView = 1, ScanView = 2, GroupView = 3 };
    static constexpr int kMainList = 0;
    static constexpr int kCategoriesTable = 1;
    // Sort key of a category or field without a usable priority.
    static constexpr int kNoPriority = 2147483647;

    explicit DetailsViewWidget(QWidget* parent = nullptr);
    ~DetailsViewWidget() override;

    // The source of scans and of the project; not owned.
    void setScanPtrVec(ScanPtrVec* scans) { mp_scanPtrVec = scans; }
    ScanPtrVec* scanPtrVec() const { return mp_scanPtrVec; }

    void showScanDetails(int scanId);
    void showGroupDetails(std::vector<std::string> groupHierarchy);
    void showGeoTagDetails(int scanId, int geoTagId, bool isGroupGeoTag, std::vector<std::string> groupHierarchy);
    void resetView();
    void refreshView();
    void selectRow(int tableId, int row, bool selected);

    // Opens the attachment of a row of the geo-tag view: http and https addresses as given
    // (no scheme: https), other schemes only after a yes/no question, local files only when
    // they lie inside the geo tag's attachment folder.
    void openAttachment(int row);
    // Opens the folder of the attachment of a row of the geo-tag view.
    void openAttachmentFolder(int row);
    // Yes/No question through the installed user prompt, No by default.
    bool confirmDeletion(QWidget* parent, QString question);
    bool isGapPointCloudItem(QTableWidgetItem* item) const;
    // The context menu for a viewport position of a table, without running it (null in
    // mode 0). Its actions act with the view's state when they are triggered.
    std::unique_ptr<QMenu> createContextMenu(int tableId, const QPoint& pos);

    // The colour swatch of a category value: 32 x 32, rounded (radius 8), alpha 200.
    static QImage colorSwatch(const QString& colorText);
    // A category's or field label's sort key: its "priority" when an int >= 0.
    static int priorityKey(const VariantEntryMap& header);

    // State and parts, for the host and for tests.
    int mode() const { return m_mode; }
    int scanId() const { return m_scanId; }
    int geoTagId() const { return m_geoTagId; }
    bool isGroupGeoTag() const { return m_isGroupGeoTag; }
    const std::vector<std::string>& groupHierarchy() const { return m_groupHierarchy; }
    QTableWidget* table(int tableId) const;
    QToolButton* backButton() const { return m_backButton; }
    QLabel* infoLabel() const { return m_infoLabel; }
    QLabel* listLabel() const { return m_listLabel; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    QLabel* categoriesLabel() const { return m_categoriesLabel; }
    QPlainTextEdit* descriptionEditor() const { return m_descriptionEditor; }
    QWidget* geoTagContainer() const { return m_geoTagContainer; }
    QWidget* contentArea() const { return m_contentArea; }

signals:
    void signalGeoTagSelectionChanged();
    void signalItemsChanged();
    void signalImportDetailScan(std::vector<std::pair<int, int>> _scanId_and_geoTagId_pairs);
    void signalFlyToGeoTagLocation(int _scanId, int _geoTagId);

public slots:
    void slotBackButtonClicked();
    void slotTableItemClicked(int _tableId, QTableWidgetItem* _item);
    void slotTableItemDoubleClicked(int _tableId, QTableWidgetItem* _item);
    void slotSelectionChangedInTable(int _tableId);
    void slotDescriptionChanged();
    void slotHandleItemChanged(QTableWidgetItem* item);
    void slotContextMenuRequestedInTable(int _tableId, QPoint _pos);
    void slotDeleteItem(int _tableId, int _row);
    void slotDeleteAllItems(int _tableId);
    void slotImportGapPointCloudAsScanPos(int _geoTagId);

private:
    std::shared_ptr<ScanProjectData> project() const;
    std::shared_ptr<GeoTag> shownGeoTag() const;
    // The geo tag of a list row's id in the scan or group view.
    std::shared_ptr<GeoTag> listedGeoTag(int id) const;
    void saveGeoTag(const GeoTag& tag, int scanId, bool group) const;
    void setTitle(const QString& name);
    void prepareMainList();
    void addPinRow(int geoTagId, const GeoTag& tag);
    void fillCategories(const GeoTag& tag);
    int itemId(const QTableWidgetItem* item) const;
    // The id of a row of the main list as a deletion sees it.
    int deletionId(int row) const;
    void renameAttachmentFile(GeoTag& tag, int row, const QString& typed);
    void detachIntoNewGroup(int row);
    // The attachment folder of the shown geo tag ("" when it has none).
    QString attachmentFolder() const;

    ScanPtrVec* mp_scanPtrVec = nullptr;
    int m_mode = NothingShown;
    int m_scanId = -1;
    int m_geoTagId = -1;
    bool m_isGroupGeoTag = false;
    std::vector<std::string> m_groupHierarchy;
    bool m_handlingItemChange = false;
    std::vector<QTableWidget*> m_tables;

    QWidget* m_contentArea = nullptr;
    QToolButton* m_backButton = nullptr;
    QLabel* m_infoLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QPlainTextEdit* m_descriptionEditor = nullptr;
    QLabel* m_listLabel = nullptr;
    QLabel* m_categoriesLabel = nullptr;
    QWidget* m_geoTagContainer = nullptr;
};

}  // namespace Xol
