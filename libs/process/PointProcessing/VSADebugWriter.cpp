/*
 * Turns the state of a region-growing shape approximation into files that can be looked at. A
 * write copies the source cloud into a scratch PointData, recolours it from the region graph and
 * saves it, so the source cloud stays as it was. The graph refers to points by index; the copy
 * keeps the source's order and extra points go at its end, so these indices stay valid throughout.
 * The colouring steps overwrite each other's colours, which makes their order matter: seeds are
 * darkened from the colour already present and therefore come after the region colours.
 */
#include "PointProcessing/VSADebugWriter.h"

#include "Geometry/MeshTypes.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "PointCloud/VSARegionGraph.h"
#include "PointProcessing/VarShapeApprox.h"
#include "SurfaceReconstruction/ColorCoderHeatmap.h"
#include "SurfaceReconstruction/VSASplatDataInterface.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <QColor>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Xol {

namespace {

// The pattern must take one integer and then one string. Iteration 7 with "%03d_vsa_err%s.bin" and
// suffix "_a" gives "007_vsa_err_a.bin". The buffer cuts a name after 255 characters; the folder
// is joined outside it and does not count towards that limit.
std::string file_name(const std::string& folder, const char* pattern, std::uint32_t iteration,
                      const std::string& suffix)
{
    char name[256];
    std::snprintf(name, sizeof(name), pattern, int(iteration), suffix.c_str());
    return folder + "/" + name;
}

Vec3uc to_rgb8(const QColor& c)
{
    return Vec3uc(static_cast<unsigned char>(c.red()), static_cast<unsigned char>(c.green()),
                  static_cast<unsigned char>(c.blue()));
}

}  // namespace

namespace VSADebugColoring {

void copy_for_debug(PointData& debug, const VSASplatDataInterface& source)
{
    // The three arrays are requested before the resize so that it gives them their length; the
    // loop then writes by index.
    debug.request_colors();
    debug.request_points();
    debug.request_normals();
    const std::uint64_t n = source.n_points();
    debug.resize(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        const Vec3d p = source.position(i);
        const Vec3d m = source.normal(i);
        (*debug.points())[i] = Vec3f(float(p[0]), float(p[1]), float(p[2]));
        (*debug.normals())[i] = Vec3f(float(m[0]), float(m[1]), float(m[2]));
        (*debug.rgb8())[i] = Vec3uc(255, 255, 255);
    }
}

// The product with the normal is a distance as long as the normal has unit length. The scale ends
// at twice the tolerance, so a point exactly at the tolerance sits in the middle: with 0.01 the
// range is 0 to 0.02. Points outside the regions keep the colour they had.
void color_by_plane_distance(PointData& debug, const VSARegionGraph& graph, double tolerance)
{
    const ColorCoderHeatmap coder("Jet", 0.0f, float(2.0 * tolerance));
    std::vector<Vec3uc>& colors = *debug.rgb8();
    for (const auto& node : graph.nodes)
        for (const std::uint64_t p : node->points) {
            const Vec3f& x = debug.points()->at(p);
            const double d = std::fabs((Vec3d(x[0], x[1], x[2]) - node->centroid) | node->normal);
            colors.at(p) = coder.color_rgb8(float(d));
        }
}

// Paints a whole region in one colour. Points weigh 1 + e, so distant ones count for more: errors
// 0, 0 and 1 with the last one outside the tolerance give 2 / (1 + 1 + 2) = 0.5, not a third. A
// region with points has a total of at least 1.
void color_by_outlier_portion(PointData& debug, const VSARegionGraph& graph,
                              const SurfaceReconstructionParameters& parameters)
{
    const ColorCoderHeatmap coder("Jet", 0.0f, 1.0f);
    std::vector<Vec3uc>& colors = *debug.rgb8();
    for (const auto& node : graph.nodes) {
        double outliers = 0.0;
        double total = 0.0;
        for (const std::uint64_t p : node->points) {
            const Vec3f& x = debug.points()->at(p);
            const double e = std::fabs((Vec3d(x[0], x[1], x[2]) - node->centroid) | node->normal);
            total += 1.0 + e;
            if (!VarShapeApprox::is_within_tolerance(e, SurfaceReconstructionParameters::L2, parameters))
                outliers += 1.0 + e;
        }
        const Vec3uc c = coder.color_rgb8(float(outliers / total));
        for (const std::uint64_t p : node->points) colors.at(p) = c;
    }
}

void color_regions_random(PointData& debug, const VSARegionGraph& graph)
{
    std::vector<Vec3uc>& colors = *debug.rgb8();
    for (const auto& node : graph.nodes) {
        // The remainder gives hues 0 to 254, so 255 is kept for a single region. Two regions can
        // draw the same hue. The values come from the process-wide rand sequence, so a region may
        // change colour between iterations, and this call moves the sequence on for other users.
        const int hue = graph.nodes.size() == 1 ? 255 : std::rand() % 255;
        const Vec3uc c = to_rgb8(QColor::fromHsv(hue, 150, 200));
        for (const std::uint64_t p : node->points) colors.at(p) = c;
    }
}

// Works on the colours already in the cloud, so it has to follow the region colouring. It also
// makes the cloud grow by 50 points per seeded region.
void mark_seeds(PointData& debug, const VSARegionGraph& graph)
{
    for (const auto& node : graph.nodes) {
        if (node->seed == VSASplatRegion::kNoSeed) continue;
        const std::uint64_t s = node->seed;
        const Vec3uc old = debug.rgb8()->at(s);
        QColor hsv = QColor(old[0], old[1], old[2]).toHsv();
        // Integer arithmetic: a value of 200 becomes 150. Hue and saturation stay, so the seed
        // still shows its region's colour.
        hsv.setHsv(hsv.hue(), hsv.saturation(), hsv.value() * 3 / 4);
        const Vec3uc dark = to_rgb8(hsv.toRgb());
        (*debug.rgb8())[s] = dark;
        const Vec3f n(float(node->normal[0]), float(node->normal[1]), float(node->normal[2]));
        (*debug.normals())[s] = n;
        // Copied by value, because the resize below may move the point array.
        const Vec3f base = (*debug.points())[s];
        const std::size_t first = debug.size();
        debug.resize(first + 50);
        for (int k = 1; k <= 50; ++k) {
            const std::size_t i = first + std::size_t(k - 1);
            (*debug.points())[i] = base + n * (float(k) * 0.15f / 50.0f);
            (*debug.normals())[i] = n;
            (*debug.rgb8())[i] = dark;
        }
    }
}

}  // namespace VSADebugColoring

VSADebugWriterCloud::VSADebugWriterCloud(const std::string& folder, int interval, PointData* cloud,
                                         VSARegionGraph* graph, const SurfaceReconstructionParameters& parameters)
    : VSADebugWriterBase(folder, interval), parameters(parameters),
      data(std::make_unique<VSASplatDataInterface>(cloud)), graph(graph)
{
}

// Defined here because the header only declares VSASplatDataInterface, and the unique_ptr needs
// the complete type to delete it.
VSADebugWriterCloud::~VSADebugWriterCloud() = default;

bool VSADebugWriterCloud::writeSeedCloud()
{
    PointData debug;
    VSADebugColoring::copy_for_debug(debug, *data);
    // A flat grey replaces the white of the copy, so the darkened seeds stand out at value 150
    // against 200.
    for (auto& c : *debug.rgb8()) c = Vec3uc(200, 200, 200);
    VSADebugColoring::mark_seeds(debug, *graph);
    return PointDataIO::save_point_data(debug, folder + "/vsa_seeds.bin");
}

// One copy serves the point files in turn. The distance and outlier files are saved before the
// needles are added and so have the source's point count; the labelling files have 50 more per
// seed. A failed save returns at once, which skips the later files and the mesh.
bool VSADebugWriterCloud::writeDebugCloud(std::uint32_t iteration, const std::string& suffix)
{
    PointData debug;
    VSADebugColoring::copy_for_debug(debug, *data);
    if (error_cloud) {
        VSADebugColoring::color_by_plane_distance(debug, *graph, parameters.vsa_max_plane_error);
        if (!PointDataIO::save_point_data(debug, file_name(folder, "%03d_vsa_err%s.bin", iteration, suffix))) return false;
    }
    if (outlier_cloud) {
        VSADebugColoring::color_by_outlier_portion(debug, *graph, parameters);
        if (!PointDataIO::save_point_data(debug, file_name(folder, "%03d_vsa_op2%s.bin", iteration, suffix))) return false;
    }
    if (second_outlier_cloud) {
        VSADebugColoring::color_by_outlier_portion(debug, *graph, parameters);
        if (!PointDataIO::save_point_data(debug, file_name(folder, "%03d_vsa_op21%s.bin", iteration, suffix))) return false;
    }
    VSADebugColoring::color_regions_random(debug, *graph);
    VSADebugColoring::mark_seeds(debug, *graph);
    if (!PointDataIO::save_point_data(debug, file_name(folder, "%03d_vsa_labeling%s.bin", iteration, suffix))) return false;
    if (projected_normals_cloud) {
        // The labelling file is already saved with the source's normals, so they can be
        // overwritten now. Needle points belong to no region list, but mark_seeds has given them
        // the region's normal.
        for (const auto& node : graph->nodes) {
            const Vec3f n(float(node->normal[0]), float(node->normal[1]), float(node->normal[2]));
            for (const std::uint64_t p : node->points) debug.normals()->at(p) = n;
        }
        if (!PointDataIO::save_point_data(debug, file_name(folder, "%03d_vsa_labeling_projn%s.bin", iteration, suffix)))
            return false;
    }
    TriMeshd mesh;
    for (const auto& edge : graph->edges) {
        const Vec3d& a = graph->nodes.at(edge.first())->centroid;
        const Vec3d& b = graph->nodes.at(edge.second())->centroid;
        // An edge becomes a triangle with no area, because faces need three distinct vertices: v0
        // and v1 are separate vertices in the same place. Edges share no vertices, so a region
        // with many neighbours cannot make add_face refuse a face.
        const auto v0 = mesh.add_vertex(TriMeshd::Point(a[0], a[1], a[2]));
        const auto v1 = mesh.add_vertex(TriMeshd::Point(a[0], a[1], a[2]));
        const auto v2 = mesh.add_vertex(TriMeshd::Point(b[0], b[1], b[2]));
        mesh.add_face(v0, v1, v2);
    }
    // The last argument is the number of significant digits: a coordinate of 1234.567 is written
    // as 1234.57.
    OpenMesh::IO::write_mesh(mesh, file_name(folder, "%03d_vsa_connect%s.off", iteration, suffix),
                             OpenMesh::IO::Options(), 6);
    return true;
}

}  // namespace Xol
