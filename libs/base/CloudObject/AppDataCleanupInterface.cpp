#include "CloudObject/AppDataCleanupInterface.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/CleanupAssets.h"
#include "Data/DataObjects.h"
#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "Interaction/SplatDataSelection.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QJsonArray>
#include <QJsonObject>

#include <iostream>

namespace Xol {

namespace {

// The deleted and the selected bit.
constexpr unsigned char kCleanupMarks = PointStatusDeleted | PointStatusSelected;

std::vector<CloudObject*> cleanup_clouds_of(const DataObjects& objects)
{
    std::vector<CloudObject*> clouds;
    for (int i = 0; i < objects.size(); ++i) {
        DataObject* entry = objects.at(i);
        if (entry && entry->type() == CloudObjectType)
            clouds.push_back(static_cast<CloudObject*>(entry));
    }
    return clouds;
}

DrawableSplatData* cleanup_splat_of(const std::vector<CloudObject*>& clouds, size_t i)
{
    return i < clouds.size() ? clouds[i]->get_splat_data() : nullptr;
}

// Clears the cleanup marks, recomputes the entry's box and uploads its render data.
void cleanup_clear_marks(DrawableSplatData& splat)
{
    if (splat.points.status_bits())
        splat.points.set_status_all(kCleanupMarks, false);
}

void cleanup_refresh(CloudObject& cloud, DrawableSplatData* splat)
{
    cloud.reset_bounding_box();
    if (splat)
        splat->upload_render_object();
}

}  // namespace

AppDataCleanupInterface::AppDataCleanupInterface(std::vector<CloudObject*> clouds) : m_clouds(std::move(clouds))
{
    resize_current_ops(m_clouds.size());
}

AppDataCleanupInterface::AppDataCleanupInterface(const DataObjects& objects)
    : AppDataCleanupInterface(cleanup_clouds_of(objects))
{
}

AppDataCleanupInterface::AppDataCleanupInterface(const AppData& project)
    : AppDataCleanupInterface(project.data_objects)
{
}

AppDataCleanupInterface::~AppDataCleanupInterface() = default;

size_t AppDataCleanupInterface::size() const
{
    return m_clouds.size();
}

bool AppDataCleanupInterface::is_selectable(size_t) const
{
    return true;
}

bool AppDataCleanupInterface::is_replayable(size_t) const
{
    return true;
}

PointData* AppDataCleanupInterface::point_data(size_t i)
{
    DrawableSplatData* splat = cleanup_splat_of(m_clouds, i);
    return splat ? &splat->points : nullptr;
}

bool AppDataCleanupInterface::update(size_t i)
{
    DrawableSplatData* splat = cleanup_splat_of(m_clouds, i);
    if (!splat)
        return false;
    RenderObjectBase* set = splat->render_object();
    return set ? set->uploadGL(nullptr) : true;
}

VSARegionGraph* AppDataCleanupInterface::region_graph(size_t i)
{
    DrawableSplatData* splat = cleanup_splat_of(m_clouds, i);
    return splat ? splat->region_graph() : nullptr;
}

const Matrix4x4& AppDataCleanupInterface::transform(size_t) const
{
    return m_transform;
}

SelectionOpsList& AppDataCleanupInterface::selection_ops(size_t i)
{
    DrawableSplatData* splat = cleanup_splat_of(m_clouds, i);
    if (splat)
        return splat->cleanups;
    m_no_steps = SelectionOpsList();
    return m_no_steps;
}

std::shared_ptr<SplatDataSelection> AppDataCleanupInterface::selection_data(size_t i)
{
    DrawableSplatData* splat = cleanup_splat_of(m_clouds, i);
    return splat ? splat->selection : nullptr;
}

void AppDataCleanupInterface::reset()
{
    for (CloudObject* cloud : m_clouds) {
        DrawableSplatData* splat = cloud->get_splat_data();
        if (splat) {
            splat->cleanups.reset();
            cleanup_clear_marks(*splat);
        }
        cleanup_refresh(*cloud, splat);
    }
}

bool AppDataCleanupInterface::steps_from_json(const QString& path)
{
    QJsonObject root;
    if (path.isEmpty() || !loadJsonRoot(path, root))
        return false;
    if (!root.contains(QLatin1String("selections")))
        return false;
    const QJsonArray selections = root.value(QLatin1String("selections")).toArray();

    size_t total = 0;
    for (CloudObject* cloud : m_clouds) {
        DrawableSplatData* splat = cloud->get_splat_data();
        if (splat) {
            cleanup_clear_marks(*splat);
            const QString id = cloud->hash_id();
            if (loadSelectionOpsListForScan(selections, splat->cleanups, id, id)) {
                total += splat->cleanups.lists.size();
                if (splat->selection)
                    applySelectionOpsLists(*splat->selection, splat->cleanups, PointStatusDeleted, -1.0, true);
            } else {
                splat->cleanups.reset();
            }
        }
        cleanup_refresh(*cloud, splat);
    }
    LOG_INFO("Cleanup with {} steps loaded", total);
    return true;
}

bool AppDataCleanupInterface::steps_to_json(const QString& path, bool only_if_modified)
{
    if (only_if_modified) {
        bool any = false;
        for (size_t i = 0; i < m_clouds.size() && !any; ++i)
            any = selection_ops(i).modified;
        if (!any)
            return true;
    }

    QJsonArray selections;
    size_t total = 0;
    for (size_t i = 0; i < m_clouds.size(); ++i) {
        const QString id = m_clouds[i]->hash_id();
        QJsonObject element{{QStringLiteral("scanposName"), id}, {QStringLiteral("scanposHash"), id}};
        const SelectionOpsList& steps = selection_ops(i);
        writeSelectionOpsList(steps, element);
        total += steps.lists.size();
        selections.append(element);
    }
    const QJsonObject root{{QStringLiteral("Version"), 1}, {QStringLiteral("selections"), selections}};
    if (!saveJsonRoot(path, root, JsonCompressedBinary, QString(), -1)) {
        // The flags stay set, so the next save tries again.
        LOG_ERROR("Could not save: {}", path.toStdString());
        return false;
    }
    for (size_t i = 0; i < m_clouds.size(); ++i)
        selection_ops(i).modified = false;
    LOG_INFO("Cleanup with {} steps saved", total);
    return true;
}

bool storeActiveCleanup(AppDataCleanupAssetMap& cleanups, CleanupDataInterface& clouds)
{
    const HashedMiniAssetPtr active = cleanups.active();
    if (!active)
        return true;
    const QString path = cleanup_file_path(*active, cleanups.folder());
    const bool folder = cleanup_file_confined(path, cleanups.folder()) && create_path(path);
    if (folder && clouds.steps_to_json(path, true))
        return true;
    LOG_ERROR("Unable to store cleanup file: {}", path.toStdString());
    return false;
}

void loadActiveCleanup(AppDataCleanupAssetMap& cleanups, int index, CleanupDataInterface& clouds)
{
    const HashedMiniAssetPtr before = cleanups.active();
    cleanups.set_active(index);
    const HashedMiniAssetPtr now = cleanups.active();
    if (!now) {
        clouds.reset();
        return;
    }
    if (now == before && clouds.has_steps()) {
        LOG_DEBUG_STREAM("Current cleanup == active. not loading. " << std::endl);
        return;
    }
    const QString path = cleanup_file_path(*now, cleanups.folder());
    if (cleanup_file_confined(path, cleanups.folder()) && clouds.steps_from_json(path)) {
        LOG_INFO("Loaded cleanup file: {}", path.toStdString());
    } else {
        LOG_ERROR("Unable to open cleanup file: {}", path.toStdString());
        clouds.reset();
    }
}

void installCleanupSaveHook(AppData& project)
{
    project.hooks.store_active_cleanup = [](AppData& data) {
        AppDataCleanupInterface clouds(data);
        return storeActiveCleanup(data.cleanups, clouds);
    };
}

}  // namespace Xol
