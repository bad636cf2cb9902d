#include "CloudObject/CloudObject.h"

#include "CloudObject/DrawableSplatData.h"
#include "Data/DataObjects.h"
#include "Data/DataUi.h"
#include "Data/EntryHelpers.h"
#include "Data/ProjectSaveSession.h"
#include "Geometry/VariantEntryMap.h"
#include "Interaction/SplatDataSelection.h"
#include "PointCloud/IO/E57Writer.h"
#include "PointCloud/IO/GeomFile.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/IO/ReCap/ReCapScan.h"
#include "PointCloud/IO/ReCap/ReCapScanWriter.h"
#include "PointCloud/IO/XYZIO.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/SpacePartitioner.h"
#include "PointCloud/VSARegionGraph.h"
#include "Utils/Logger.h"
#include "Utils/StopWatch.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>

namespace Xol {

namespace {

std::string local_path(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

constexpr unsigned char kDeleted = 1;
constexpr unsigned char kSelected = 4;

// Empty when the graph belongs to the points, else what does not fit. A graph with a points
// stamp must name these points; an older graph without one must give every point a region
// and name no point beyond the cloud (the region job leaves no point without a region, so
// any other graph was made for other points). Either way the points carry the graph's labels
// afterwards.
QString graph_mismatch(const VSARegionGraph& graph, const std::optional<RegionGraphPointsStamp>& stamp,
                       PointData& points)
{
    if (stamp) {
        const RegionGraphPointsStamp own = points_stamp(points);
        if (stamp->point_count != own.point_count)
            return QCoreApplication::translate("CloudObject", "it was saved for %1 points, the point file holds %2")
                .arg(stamp->point_count)
                .arg(own.point_count);
        if (stamp->fingerprint != own.fingerprint)
            return QCoreApplication::translate("CloudObject", "it was saved for other points of the same count");
        graph.assign_labels(points);
        return QString();
    }
    const bool inside = graph.assign_labels(points);
    const std::vector<int>& labels = *points.labels();
    const auto named = std::uint64_t(std::count_if(labels.begin(), labels.end(), [](int l) { return l != -1; }));
    if (inside && named == points.size()) return QString();
    if (!inside)
        return QCoreApplication::translate("CloudObject", "it names points beyond the %1 of the point file")
            .arg(points.size());
    return QCoreApplication::translate("CloudObject", "its regions hold %1 of the %2 points").arg(named).arg(points.size());
}

// The cloud without regions: no point keeps a label of the graph that was not used.
void set_graph_aside(DrawableSplatData& splats)
{
    splats.points.request_labels();
    std::vector<int>& labels = *splats.points.labels();
    std::fill(labels.begin(), labels.end(), -1);
    splats.set_region_graph(std::make_unique<VSARegionGraph>(), true);
}

}  // namespace

CloudObject::CloudObject(const QString& hash_id) : DataObject(hash_id, CloudObjectType) {}

CloudObject::~CloudObject()
{
    m_splat_data.reset();
    locations.clear();
    m_geometry.reset();
    m_ooc.reset();
}

void CloudObject::register_kind()
{
    DataObjects::register_creator(CloudObjectType, [](const QString& hash_id) -> std::unique_ptr<DataObject> {
        return std::make_unique<CloudObject>(hash_id);
    });
}

QString CloudObject::side_file(const QString& directory, const char* extension) const
{
    return directory + QLatin1Char('/') + hash_id() + QLatin1String(extension);
}

void CloudObject::set_geometry(std::unique_ptr<GeomFile> geometry)
{
    m_geometry = std::move(geometry);
}

bool CloudObject::from_json(const QJsonObject& entry, const QString& base_directory_)
{
    // A timestamp that does not parse does not fail the entry.
    (void)DataObject::from_json(entry, base_directory_);
    if (!entry.contains(QLatin1String("sampling_size"))) {
        LOG_ERROR("Expected 'sampling_size'");
        return false;
    }
    sampling_size = entry.value(QLatin1String("sampling_size")).toDouble();
    point_cloud_type = 2;
    if (entry.contains(QLatin1String("point_cloud_type")))
        point_cloud_type = entry.value(QLatin1String("point_cloud_type")).toInt();
    if (locations.from_json(entry)) LOG_INFO("{} locations", locations.size());
    modified = false;
    return true;
}

bool CloudObject::to_json(QJsonObject& entry, const QString& base_directory_)
{
    DataObject::to_json(entry, base_directory_);
    entry.insert(QLatin1String("sampling_size"), sampling_size);
    if (point_cloud_type != 2) entry.insert(QLatin1String("point_cloud_type"), point_cloud_type);
    locations.to_json(entry);

    // After a failed load the splat data is an empty stand-in: writing it would replace the
    // files that could not be read.
    if (!modified || !m_splat_data || m_load_failed) {
        modified = false;
        return true;
    }
    const PointData& points = m_splat_data->points;
    auto write = [&](const char* extension, const std::function<bool(const std::string&)>& writer) {
        const QString path = side_file(base_directory_, extension);
        if (write_entry_file(path, [&](const QString& target) { return writer(local_path(target)); }))
            return true;
        LOG_ERROR("Could not save: {}", path.toStdString());
        return false;
    };
    if (points.size() > 0 && !write(".bin", [&](const std::string& target) {
            return PointDataIO::save_point_data(points, target, PointFileOptions::store_kdtree);
        }))
        return false;
    const VSARegionGraph* graph = m_splat_data->region_graph();
    if (graph && (!graph->nodes.empty() || (points.size() > 0 && !m_splat_data->region_graph_set_aside()))) {
        // The graph names the points it belongs to, so that a point file from another save
        // is never read with it. A graph without regions of a cloud in which no plane was
        // found is written as well (the cloud opens again without regions); one set aside
        // leaves the graph file it stands in for.
        const RegionGraphPointsStamp stamp = points_stamp(points);
        if (!write(".graph", [&](const std::string& target) { return graph->save(target, &stamp); }))
            return false;
    }
    if (m_geometry && !write(".geom", [&](const std::string& target) { return m_geometry->write(target); }))
        return false;
    modified = false;
    return true;
}

bool CloudObject::load_data()
{
    LOG_DEBUG_STREAM("CloudObject::load_data()" << std::endl);
    // A cloud whose files were never written (an import is still making it) has nothing to
    // read yet: asking for its data then is no failed load, which would keep the entry from
    // ever saving the points the import hands it.
    if (base_directory.isEmpty() && !m_splat_data) return false;
    StopWatch watch;
    load_notice.clear();
    const bool was_modified = modified;
    if (!m_splat_data) {
        m_splat_data = std::make_unique<DrawableSplatData>();
        modified = true;
    }
    PointData& points = m_splat_data->points;

    const QString binPath = side_file(base_directory, ".bin");
    if (!PointDataIO::load_point_data(points, local_path(binPath))) {
        LOG_ERROR("Could not open: {}", binPath.toStdString());
        // The empty stand-in stays, but the entry is not modified by it and never saves it.
        m_load_failed = true;
        modified = was_modified;
        return false;
    }
    m_load_failed = false;
    points.request_region_labels();
    watch.print("CloudObject: loaded cloud");

    if (!points.status_bits()) points.request_status_bits();

    auto graph = std::make_unique<VSARegionGraph>();
    const QString graphPath = side_file(base_directory, ".graph");
    std::optional<RegionGraphPointsStamp> stamp;
    if (QFileInfo::exists(graphPath) && graph->load(local_path(graphPath), &stamp)) {
        LOG_INFO("Region graph with: {} nodes, {} edges", graph->nodes.size(), graph->edges.size());
        const QString mismatch = graph_mismatch(*graph, stamp, points);
        if (mismatch.isEmpty()) {
            // Removing points shifts the indices after them: the regions' point lists are
            // rebuilt from the labels that moved with the points.
            // A graph without regions keeps every point.
            if (!graph->nodes.empty() && points.valid_point_mask() > 0) graph->collect_points_from_labels(points);
            m_splat_data->set_region_graph(std::move(graph));
        } else {
            // A graph of other points (a save cut short between the point file and the graph)
            // would take the points it does not name out of the cloud: every point stays, the
            // graph is not used and the cloud has no regions until they are extracted again.
            set_graph_aside(*m_splat_data);
            load_notice = QCoreApplication::translate("CloudObject",
                                                      "The region graph of %1 does not belong to its points (%2). It "
                                                      "is set aside: all %3 points are kept, without regions; extract "
                                                      "the planes again to get them back.")
                              .arg(type_name(), mismatch, QString::number(points.size()));
            LOG_WARNING("{} ({})", load_notice.toStdString(), graphPath.toStdString());
        }
    } else {
        m_splat_data->set_region_graph(nullptr);
    }
    watch.print("CloudObject: loaded graph");

    create_ooc_store();
    const QString oocPath = side_file(base_directory, ".oocbin");
    if (QFileInfo::exists(oocPath) && m_ooc->load_index() && !m_ooc->grid.empty())
        LOG_INFO("High resolution point cloud: {}", m_ooc->path());
    else
        m_ooc.reset();

    m_geometry = std::make_unique<GeomFile>();
    const QString geomPath = side_file(base_directory, ".geom");
    if (QFileInfo::exists(geomPath) && m_geometry->read(local_path(geomPath)))
        LOG_INFO("Geometry file loaded: {}", geomPath.toStdString());
    else
        m_geometry.reset();
    watch.print("CloudObject: loaded remaining");

    if (!points.has_space_partition()) {
        watch.print("CloudObject: computing space partiton");
        SpacePartitionParams params;
        params.base_voxel_size = float(sampling_size);
        params.levels = 3;
        params.cell_size = 2.0f;
        params.filter_mode = SpacePartitionParams::BASE;
        points.build_space_partition(params, false);
        if (VSARegionGraph* regions = m_splat_data->region_graph()) {
            // The partition reorders the points; the labels moved with them.
            std::vector<std::uint64_t> counts;
            if (!regions->count_region_points(points, counts))
                LOG_WARNING("A point's region label names no region of the graph");
            regions->collect_points_from_labels(points);
        }
        watch.print("CloudObject: space partition computed");
    }

    m_splat_data->update_color_table();
    watch.print("CloudObject: color table updated");
    reset_bounding_box();
    modified = false;
    return true;
}

void CloudObject::unload_data()
{
    LOG_DEBUG_STREAM("CloudObject::unload_data()" << std::endl);
    m_splat_data.reset();
    m_ooc.reset();
    m_geometry.reset();
    locations.clear();
}

bool CloudObject::delete_data(const QString& base_directory_)
{
    for (const char* extension : {".bin", ".graph", ".geom", ".oocbin", ".3df"}) {
        const QString path = side_file(base_directory_, extension);
        if (QFileInfo::exists(path)) QFile::remove(path);
    }
    return true;
}

FileTypeFilterList CloudObject::get_file_formats() const
{
    auto type = [](const char* description, const char* suffix) {
        FileTypeFilter filter;
        filter.description = QCoreApplication::translate("FileFormat", description);
        filter.suffixes = QStringList{QLatin1String(suffix)};
        return filter;
    };
    FileTypeFilterList formats{type(QT_TRANSLATE_NOOP("FileFormat", "E57 File"), "e57"),
                               type(QT_TRANSLATE_NOOP("FileFormat", "Text file"), "pts"),
                               type(QT_TRANSLATE_NOOP("FileFormat", "Polygon File Format"), "ply")};
    // Offered only when the program can write it.
    if (recap_available()) formats.push_back(type(QT_TRANSLATE_NOOP("FileFormat", "Autodesk ReCap Project"), "rcp"));
    return formats;
}

void CloudObject::show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent,
                                     const QString& directory, bool)
{
    dialog = make_export_dialog(parent, QCoreApplication::translate("Export", "Export Mesh"), directory,
                                get_file_formats(), name);
    if (dialog) dialog->set_millimeter_visible(false);
}

bool CloudObject::export_to_file(const ExportTransform& options)
{
    if (!m_splat_data) load_data();
    if (!m_splat_data || m_load_failed) return false;
    PointData& points = m_splat_data->points;
    const Matrix4x4 m = options.compute_matrix(options.export_in_mm ? 1000.0 : 1.0);
    const QFileInfo info(options.file_name);
    const QString suffix = info.suffix();
    const std::string path = local_path(options.file_name);

    if (suffix == QLatin1String("e57")) {
        // The pose and name go into the file only: the cloud's own map is put back after.
        const VariantEntryMap kept = points.cloud_properties();
        points.cloud_properties().set_matrix4d("sop", m);
        points.cloud_properties().set_name(info.completeBaseName().toStdString());
        E57Writer writer;
        bool ok = writer.open(path, points.normals() != nullptr) && writer.add_cloud(points);
        ok = writer.close() && ok;
        points.cloud_properties() = kept;
        return ok;
    }
    if (suffix == QLatin1String("ply")) return PointDataIO::save_ply(points, path, &m);
    if (suffix == QLatin1String("pts")) return PointDataIO::save_ascii(points, path.c_str(), &m);
    if (suffix == QLatin1String("rcp")) {
        // A ReCap project is written in the cloud's own coordinates; a transform or unit the
        // user asked for cannot be honoured, so such an export is refused.
        if (options.export_to_user_coordinates || options.export_in_mm) {
            LOG_ERROR("An Autodesk ReCap project is written in scene coordinates only: "
                      "user coordinates and millimetres are not available for it");
            return false;
        }
        ReCapScanWriter writer;
        bool ok = writer.open(path);
        if (ok) ok = writer.add_scan(points, info.completeBaseName().toStdString(), Matrix4x4::identity());
        writer.finish();
        return ok;
    }
    return false;
}

void CloudObject::reset_bounding_box()
{
    DataObject::reset_bounding_box();
    if (!m_splat_data) return;
    Vec3d lo, hi;
    if (m_splat_data->points.compute_bbox(lo, hi, 0.5, kDeleted)) {
        bbox_min = lo;
        bbox_max = hi;
    }
}

QString CloudObject::type_name() const
{
    return label_with_name(QT_TRANSLATE_NOOP("DataObject", "Point Cloud"));
}

DrawableSplatData* CloudObject::get_splat_data()
{
    // A load that fails leaves its empty stand-in, which later calls return without trying
    // again.
    if (!m_splat_data && !load_data()) return nullptr;
    return m_splat_data.get();
}

DrawableSplatData* CloudObject::create_splat_data()
{
    m_splat_data = std::make_unique<DrawableSplatData>();
    m_load_failed = false;
    modified = true;
    return m_splat_data.get();
}

void CloudObject::create_ooc_store()
{
    m_ooc.reset();
    m_ooc = std::make_unique<PointDataOOC>(local_path(side_file(base_directory, ".oocbin")), 500);
}

void CloudObject::take_snapshot(DataSnapshot& snapshot) const
{
    snapshot.hash_id = hash_id();
    snapshot.deletion_bits.clear();
    snapshot.bit_count = 0;
    if (!m_splat_data) return;
    snapshot.cleanups = m_splat_data->cleanups;
    const std::vector<unsigned char>* status = m_splat_data->points.status_bits();
    const std::int64_t n = status ? std::int64_t(status->size()) : 0;
    const std::int64_t words = (n + 31) / 32;
    snapshot.bit_count = std::uint64_t(n);
    snapshot.deletion_bits.assign(std::size_t(words), 0u);
    std::uint32_t* out = snapshot.deletion_bits.data();
    const unsigned char* bytes = status ? status->data() : nullptr;
#pragma omp parallel for schedule(static)
    for (std::int64_t w = 0; w < words; ++w) {
        const std::int64_t first = w * 32;
        const std::int64_t last = std::min<std::int64_t>(first + 32, n);
        std::uint32_t word = 0;
        for (std::int64_t i = first; i < last; ++i)
            word |= std::uint32_t(bytes[i] & kDeleted) << (i - first);
        out[w] = word;
    }
}

std::shared_ptr<DataObjectSnapshot> CloudObject::take_state_snapshot() const
{
    return take_entry_snapshot(*this);
}

bool CloudObject::restore_state_snapshot(const DataObjectSnapshot& snapshot)
{
    return restore_entry_snapshot(*this, snapshot);
}

bool CloudObject::finish_project_load()
{
    if (!m_splat_data || !m_splat_data->region_graph()) return false;
    PointData& points = m_splat_data->points;
    if (!points.has_kdtree()) points.build_kdtree(10, false);
    return true;
}

void CloudObject::restore_snapshot(const DataSnapshot& snapshot)
{
    if (snapshot.hash_id != hash_id()) {
        LOG_ERROR("Try to restore snapshot of another data object. This should not happen");
        return;
    }
    if (!m_splat_data) return;
    LOG_DEBUG_STREAM("Restoring " << snapshot.cleanups.lists.size() << " cleanup steps" << std::endl);
    m_splat_data->cleanups = snapshot.cleanups;
    PointData& points = m_splat_data->points;
    points.request_status_bits();
    std::vector<unsigned char>& status = *points.status_bits();
    const std::int64_t n = std::int64_t(status.size());

    if (std::uint64_t(points.size()) == snapshot.bit_count && std::uint64_t(n) == snapshot.bit_count &&
        snapshot.deletion_bits.size() * 32 >= snapshot.bit_count) {
        LOG_DEBUG_STREAM("Resotring deletion from bits" << std::endl);
        const std::uint32_t* words = snapshot.deletion_bits.data();
        unsigned char* bytes = status.data();
        std::int64_t changed = 0;
#pragma omp parallel for schedule(static) reduction(+ : changed)
        for (std::int64_t i = 0; i < n; ++i) {
            const unsigned char deleted = (words[i >> 5] >> (i & 31)) & 1u;
            const unsigned char before = bytes[i];
            const unsigned char after = static_cast<unsigned char>((before & ~kDeleted) | deleted);
            if (after != before) {
                bytes[i] = after;
                ++changed;
            }
        }
        if (changed == 0) return;
    } else {
        LOG_DEBUG_STREAM("Resotring deletion from cleanups" << std::endl);
        points.set_status_all(kDeleted | kSelected, false);
        if (!m_splat_data->cleanups.lists.empty()) {
            SplatDataSelection selection(&points);
            applySelectionOpsLists(selection, m_splat_data->cleanups, kDeleted, -1.0, true);
        }
    }
    m_splat_data->update_render_object();
}

}  // namespace Xol
