// Test support of the mesh, height-field and sketch jobs: a fresh project with an active cloud
// and active surface elements, square elements, and progress sinks that record or fail.
#pragma once

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementObject.h"
#include "Image/ProgressBase.h"
#include "Utils/InfSparseGrid.h"
#include "PointCloud/PointData.h"
#include "PointCloud/PointDataOOC.h"
#include "Processing/tests/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace Xol::Testing {

// A new cloud entry, made the active cloud, whose in-memory points the filler writes.
inline CloudObject* addActiveCloud(const std::function<void(PointData&)>& fill, double samplingSize = 0.02)
{
    AppData& project = AppData::instance();
    std::unique_ptr<DataObject> created = project.data_objects.createObject(1);
    auto* cloud = dynamic_cast<CloudObject*>(created.get());
    const QString hash = cloud->hash_id();
    project.data_objects.add(std::move(created));
    project.data_objects.setActiveDataObject(1, hash, false);
    cloud->sampling_size = samplingSize;
    fill(cloud->create_splat_data()->points);
    return cloud;
}

// Points on a regular grid: nx x ny points from corner o in steps of `step` along the unit
// axes u and v, all with one normal.
inline void fillGridPoints(PointData& points, const Vec3d& o, const Vec3d& u, const Vec3d& v, int nx, int ny,
                           double step, const Vec3f& normal)
{
    const size_t first = points.size();
    if (!points.points()) points.request_points();
    if (!points.normals()) points.request_normals();
    points.resize(first + size_t(nx) * size_t(ny));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const size_t k = first + size_t(j) * size_t(nx) + size_t(i);
            const Vec3d p = o + u * (step * i) + v * (step * j);
            (*points.points())[k] = Vec3f(float(p[0]), float(p[1]), float(p[2]));
            (*points.normals())[k] = normal;
        }
}

// Gives the cloud an out-of-core store (cells of 1 m) holding the positions with one normal;
// its points in memory are left as they are. False when the store cannot be written.
inline bool fillOocStore(CloudObject* cloud, const std::vector<Vec3f>& positions, const Vec3f& normal)
{
    cloud->create_ooc_store();
    const std::string path = cloud->ooc_store()->path();
    const int mask = PointDataOOC::CompactPoints | PointDataOOC::CompactNormals;
    std::map<std::array<int, 3>, std::vector<Vec3f>> cells;
    for (const Vec3f& p : positions) {
        Vec3i key;
        if (cell_key(p, 1.0f, key)) cells[{key[0], key[1], key[2]}].push_back(p);
    }
    {
        PointDataOOC writer(path, 0);
        if (!writer.clear_storage(1.0, 0.0, mask) || !writer.serialize_begin()) return false;
        {
            std::ofstream file(path, std::ios::binary | std::ios::app);
            for (const auto& [key, points] : cells) {
                CompactPointData cell(writer.grid.cell_origin(Vec3i(key[0], key[1], key[2]), 0), 1.0f, mask);
                cell.resize(points.size());
                for (size_t i = 0; i < points.size(); ++i) {
                    cell.set_point(i, points[i]);
                    cell.set_normal(i, normal);
                }
                if (!writer.write_chunk(cell, file)) return false;
            }
        }
        if (!writer.serialize_end()) return false;
    }
    cloud->create_ooc_store();
    return cloud->ooc_store()->load_index();
}

// A new surface-element entry (it becomes the active one).
inline SurfaceElementObject* addActiveSurfaces()
{
    static const bool registered = [] {
        SurfaceElementObject::register_kind();
        return true;
    }();
    (void)registered;
    AppData& project = AppData::instance();
    std::unique_ptr<DataObject> created = project.data_objects.createObject(2);
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(created.get());
    project.data_objects.add(std::move(created));
    return surfaces;
}

// A square element of edge e from (x0, y0) at height z, counter-clockwise seen from +z.
inline std::shared_ptr<SurfaceElement> addSquareElement(SurfaceElementMap& map, double x0, double y0, double e,
                                                        double z = 0.0)
{
    std::shared_ptr<SurfaceElement> element;
    map.create_element(element);
    const std::vector<ConstraintVertex> polygon{
        ConstraintVertex(Vec3d(x0, y0, z)), ConstraintVertex(Vec3d(x0 + e, y0, z)),
        ConstraintVertex(Vec3d(x0 + e, y0 + e, z)), ConstraintVertex(Vec3d(x0, y0 + e, z))};
    EXPECT_TRUE(merge_boundaries(*element, polygon, nullptr, nullptr));
    return element;
}

// Records every start (total, caption); throws std::bad_alloc from the start whose caption is
// failCaption (never when it is empty).
class JobRecordingProgress : public ProgressBase
{
public:
    explicit JobRecordingProgress(std::string failCaption = std::string()) : m_fail(std::move(failCaption)) {}
    bool start(std::uint64_t total, std::uint64_t step, const std::string& caption) override
    {
        starts.emplace_back(total, caption);
        if (!m_fail.empty() && caption == m_fail) throw std::bad_alloc();
        return ProgressBase::start(total, step, caption);
    }
    std::vector<std::tuple<std::uint64_t, std::string>> starts;

private:
    std::string m_fail;
};

// A fresh project per test (and per restart, each in a new project file of the test's folder).
class JobProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        restart();
    }
    void TearDown() override { dropImportProject(); }
    void restart()
    {
        dropImportProject();
        ASSERT_TRUE(startImportProject(dir.filePath(QStringLiteral("site%1.tmf").arg(++projectNumber))));
    }

    QTemporaryDir dir;
    int projectNumber = 0;
};

// The entries of the project (hash ids in order).
inline std::vector<QString> projectEntryIds()
{
    std::vector<QString> ids;
    const DataObjects& objects = AppData::instance().data_objects;
    for (int i = 0; i < objects.size(); ++i) ids.push_back(objects.at(i)->hash_id());
    return ids;
}

}  // namespace Xol::Testing
