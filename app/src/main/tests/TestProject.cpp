#include "TestProject.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/Sketch2D.h"
#include "Image/OrthoTileStore.h"
#include "Sketch/Sketch2DObject.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "PointCloud/VSARegionGraph.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace Xol::Testing {

namespace {

// Writes the project with one cloud whose points `fill` provides.
bool writeTestProject(const QString& project_file, const std::function<bool(PointData&)>& fill,
                      const QString& what, QString* error,
                      const std::function<bool(AppData&, const PointData&)>& extra = {})
{
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    CloudObject::register_kind();
    AppData project;
    if (!project.createProject(project_file)) return fail("cannot create the project at " + project_file);
    auto entry = std::make_unique<CloudObject>("cloud00001");
    auto* cloud = static_cast<CloudObject*>(project.data_objects.add(std::move(entry)));
    project.data_objects.active_cloud = cloud;
    cloud->sampling_size = 0.01;
    DrawableSplatData* data = cloud->create_splat_data();
    if (!fill(data->points)) return fail("cannot read the scan " + what);
    data->points.request_normals();
    data->points.request_status_bits();
    SpacePartitionParams params;
    params.base_voxel_size = 0.01f;
    params.levels = 3;
    params.cell_size = 2.0f;
    if (!data->points.build_space_partition(params, false)) return fail("cannot partition the scan");
    // A project's cloud comes with its region graph: here one region holding every point.
    auto region = std::make_shared<VSASplatRegion>();
    region->normal = Vec3d(0, 0, 1);
    region->points.resize(data->points.size());
    for (std::size_t i = 0; i < region->points.size(); ++i) region->points[i] = i;
    auto graph = std::make_unique<VSARegionGraph>();
    graph->add_node(region);
    data->set_region_graph(std::move(graph));
    data->update_color_table();
    if (extra && !extra(project, data->points)) return fail("cannot add the extra entries");
    if (!project.saveProject()) return fail("cannot save the project " + project_file);
    return true;
}

// The points of the first scan of an E57 file.
std::function<bool(PointData&)> firstScanOf(const QString& e57_file)
{
    return [e57_file](PointData& points) {
        E57Reader reader;
        return reader.open(e57_file.toStdString()) && reader.get_range_data(0, &points);
    };
}

// A sketch over the cloud's box in its lowest horizontal plane (see the header).
bool addTestSketch(AppData& project, const PointData& points)
{
    const std::vector<Vec3f>* positions = points.points();
    if (!positions || positions->empty()) return false;
    Vec3f lo = (*positions)[0], hi = lo;
    for (const Vec3f& p : *positions)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    Sketch2DObject::register_kind();
    auto* entry = static_cast<Sketch2DObject*>(project.data_objects.add(std::make_unique<Sketch2DObject>("sketch00001")));
    entry->name = "Ground plan";
    Sketch2D* sketch = entry->create_sketch();
    sketch->set_frame(Vec3f(0.0f, 0.0f, lo[2]), Vec3f(1.0f, 0.0f, 0.0f), Vec3f(0.0f, 1.0f, 0.0f));
    for (std::size_t i = 0; i < positions->size(); ++i) {
        const Vec3f& p = (*positions)[i];
        if (i % 10 == 0) sketch->points.push_back(Vec2f(p[0], p[1]));
        else sketch->density_points.push_back(Vec3f(p[0], p[1], float(i % 7) / 3.0f));
    }
    Polygon2D outline(true);
    for (const Vec2f& q : {Vec2f(lo[0], lo[1]), Vec2f(hi[0], lo[1]), Vec2f(hi[0], hi[1]), Vec2f(lo[0], hi[1])})
        outline.add_point(q);
    sketch->polygons.push_back(outline);
    VariantEntryMap area;
    set_position(area, 0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]));
    set_radius(area, 0.25 * (hi[0] - lo[0]));
    set_type(area, 1);
    set_numeric_value(area, double(hi[0] - lo[0]) * double(hi[1] - lo[1]));
    sketch->labels.push_back(area);

    // Tiles of 1 m with 64 pixels, at most 4 x 4, each in one strong colour.
    OrthoTileStore& tiles = sketch->ortho_tiles;
    tiles.set_tile_size(1.0f, 0.0f);
    tiles.set_tile_dimension(64);
    const int i0 = int(std::floor(lo[0] + 0.5f)), j0 = int(std::floor(lo[1] + 0.5f));
    const int i1 = std::min(int(std::floor(hi[0] + 0.5f)), i0 + 3), j1 = std::min(int(std::floor(hi[1] + 0.5f)), j0 + 3);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            OrthoTile& tile = tiles.insert_tile(Vec2i(i, j));
            auto image = std::make_shared<QImage>(64, 64, QImage::Format_RGBA8888);
            image->fill((i + j) % 2 ? QColor(230, 40, 40) : QColor(40, 80, 230));
            tile.image = image;
        }
    const QString base = project.dataDirectory() + QLatin1Char('/') + entry->hash_id();
    if (!tiles.save_original_images(base, nullptr)) return false;
    return tiles.compress_tile_images(3, nullptr);
}

}  // namespace

bool makeSketchTestProject(const QString& e57_file, const QString& project_file, QString* error)
{
    return writeTestProject(
        project_file,
        firstScanOf(e57_file),
        e57_file, error, addTestSketch);
}

bool makeTestProject(const QString& e57_file, const QString& project_file, QString* error)
{
    return writeTestProject(
        project_file,
        firstScanOf(e57_file),
        e57_file, error);
}

bool makeGridTestProject(std::size_t side, const QString& project_file, QString* error)
{
    return writeTestProject(
        project_file,
        [side](PointData& points) {
            points.resize(side * side);
            points.request_points();
            for (std::size_t y = 0; y < side; ++y)
                for (std::size_t x = 0; x < side; ++x)
                    (*points.points())[y * side + x] =
                        Vec3f(0.01f * float(x), 0.01f * float(y), 0.05f * std::sin(0.02f * float(x + y)));
            return true;
        },
        QString("grid"), error);
}

}  // namespace Xol::Testing
