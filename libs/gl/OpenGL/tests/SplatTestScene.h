#pragma once
// Small splat scenes for the renderer and level-of-detail tests: a perspective camera at the
// origin looking down -z, clouds built from point lists, synthetic space partitions. The pick
// target is the polygon tests' one.

#include "Geometry/Matrix4x4.h"
#include "Geometry/ViewState.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "PolygonTestScene.h"

#include <cmath>
#include <memory>
#include <vector>

namespace Xol::Testing {

// Symmetric perspective projection with the vertical field of view in degrees.
inline Matrix4x4 perspectiveMatrix(double fovYDegrees, double aspect, double n, double f)
{
    const double t = 1.0 / std::tan(fovYDegrees * M_PI / 360.0);
    Matrix4x4 p;
    p.set_identity();
    p(0, 0) = t / aspect;
    p(1, 1) = t;
    p(2, 2) = -(f + n) / (f - n);
    p(2, 3) = -2.0 * f * n / (f - n);
    p(3, 2) = -1.0;
    p(3, 3) = 0.0;
    return p;
}

// World-to-camera matrix of a camera at eye looking at target.
inline Matrix4x4 lookAtMatrix(const Vec3d& eye, const Vec3d& target, const Vec3d& up)
{
    const Vec3d f = (target - eye).normalized();
    const Vec3d s = (f % up).normalized();
    const Vec3d u = s % f;
    Matrix4x4 m;
    m.set_identity();
    for (int c = 0; c < 3; ++c) {
        m(0, c) = s[c];
        m(1, c) = u[c];
        m(2, c) = -f[c];
    }
    m(0, 3) = -(s | eye);
    m(1, 3) = -(u | eye);
    m(2, 3) = (f | eye);
    return m;
}

inline ViewState makeCamera(int width, int height, const Matrix4x4& view = Matrix4x4(), float nearPlane = 0.1f,
                            float farPlane = 100.0f, double fovY = 90.0, int querySlot = 0)
{
    ViewState vs;
    setRenderCamera(vs, view, perspectiveMatrix(fovY, double(width) / double(height), nearPlane, farPlane), width,
                    height, nearPlane, farPlane, float(fovY), float(fovY), querySlot);
    return vs;
}

// Linear depth of an eye distance under the camera.
inline float linearDepth(const ViewState& vs, float distance)
{
    return (distance - vs.m_near) / (vs.m_far - vs.m_near);
}

struct TestPoint
{
    Vec3f position;
    Vec3uc color{255, 255, 255};
    Vec3f normal{0.0f, 0.0f, 1.0f};
};

inline std::shared_ptr<PointData> makeCloud(const std::vector<TestPoint>& points)
{
    auto cloud = std::make_shared<PointData>();
    cloud->resize(points.size());
    cloud->request_points();
    cloud->request_colors();
    cloud->request_normals();
    cloud->request_status_bits();
    for (std::size_t i = 0; i < points.size(); ++i) {
        (*cloud->points())[i] = points[i].position;
        (*cloud->rgb8())[i] = points[i].color;
        (*cloud->normals())[i] = points[i].normal;
    }
    return cloud;
}

// A render object holding the cloud as array data (colours as stored).
inline std::shared_ptr<SplatRenderObject> makeArrayObject(const PointData& cloud, bool pickColors = false)
{
    auto object = std::make_shared<SplatRenderObject>();
    SplatArrayData::Settings settings;
    settings.m_linearizeColors = false;
    settings.m_pickColors = pickColors;
    object->createArrayData(settings);
    object->m_arrayData->upload(cloud);
    return object;
}

// A cloud whose partition (cell size 1) has the given cells; each cell gets `perCell` points
// around its centre, the first `coarse` of them also on level 1.
struct SyntheticPartition
{
    Vec3d origin;
    Vec3i size;
    std::vector<Vec3i> cells;
    int levels = 2;
    int perCell = 10;
    int coarse = 4;
};

inline std::shared_ptr<PointData> makePartitionedCloud(const SyntheticPartition& p)
{
    SpacePartition partition;
    partition.init(p.origin, p.size[0], p.size[1], p.size[2], 1.0, p.levels, 0.015);
    std::vector<TestPoint> points;
    for (const Vec3i& g : p.cells) {
        SpacePartition::Cell* cell = partition.add_cell(g[0], g[1], g[2]);
        const Vec3d c = partition.cell_center(g[0], g[1], g[2]);
        const std::uint64_t first = points.size();
        for (int k = 0; k < p.perCell; ++k) {
            const float a = float(k) * 0.6f;
            points.push_back({Vec3f(float(c[0]) + 0.3f * std::cos(a), float(c[1]) + 0.3f * std::sin(a), float(c[2])),
                              Vec3uc(200, 100, 50)});
        }
        if (p.levels > 1) {
            cell->add_range(first, first + std::uint64_t(p.coarse), 3);
            cell->add_range(first + std::uint64_t(p.coarse), first + std::uint64_t(p.perCell), 1);
        } else {
            cell->add_range(first, first + std::uint64_t(p.perCell), 1);
        }
    }
    auto cloud = makeCloud(points);
    cloud->set_space_partition(partition);
    return cloud;
}

inline std::shared_ptr<SplatRenderObject> makeLODObject(PointData& cloud, const LODSettings& settings)
{
    auto object = std::make_shared<SplatRenderObject>();
    object->createLODData(settings);
    object->m_lodData->uploadPointData(cloud);
    return object;
}

}  // namespace Xol::Testing
