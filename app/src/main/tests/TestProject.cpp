#include "TestProject.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "PointProcessing/VSARegionGraph.h"

#include <cmath>
#include <functional>
#include <memory>

namespace Xol::Testing {

namespace {

// Writes the project with one cloud whose points `fill` provides.
bool writeTestProject(const QString& project_file, const std::function<bool(PointData&)>& fill,
                      const QString& what, QString* error)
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
    if (!project.saveProject()) return fail("cannot save the project " + project_file);
    return true;
}

}  // namespace

bool makeTestProject(const QString& e57_file, const QString& project_file, QString* error)
{
    return writeTestProject(
        project_file,
        [&e57_file](PointData& points) {
            E57Reader reader;
            return reader.open(e57_file.toStdString()) && reader.get_range_data(0, &points);
        },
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
