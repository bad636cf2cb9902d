#pragma once
// Small clouds with cleanup steps for the cleanup-interface and point-cloud export tests:
// point i of a line cloud lies at (i, 0, 0) with normal (0, 0, 1), intensity 10 i and colour
// (i, 2 i, 3 i).

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SelectionOps.h"

#include <memory>

namespace cleanup_test {

using namespace Xol;

inline void fill_line_cloud(PointData& points, int n, const Vec3f& offset = Vec3f(0, 0, 0))
{
    points.request_points();
    points.request_normals();
    points.request_colors();
    points.add_intensities8();
    points.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        (*points.points())[size_t(i)] = Vec3f(float(i), 0.0f, 0.0f) + offset;
        (*points.normals())[size_t(i)] = Vec3f(0.0f, 0.0f, 1.0f);
        (*points.intensities8())[size_t(i)] = static_cast<unsigned char>(10 * i);
        (*points.rgb8())[size_t(i)] = Vec3uc(static_cast<unsigned char>(i), static_cast<unsigned char>(2 * i),
                                             static_cast<unsigned char>(3 * i));
    }
}

// A cloud entry of n points added to the project (made active).
inline CloudObject* add_line_cloud(AppData& project, const QString& hash, int n)
{
    auto entry = std::make_unique<CloudObject>(hash);
    entry->sampling_size = 0.05;
    DrawableSplatData* splat = entry->create_splat_data();
    fill_line_cloud(splat->points, n);
    entry->reset_bounding_box();
    auto* cloud = static_cast<CloudObject*>(project.data_objects.add(std::move(entry)));
    project.data_objects.setActiveDataObject(CloudObjectType, hash, false);
    return cloud;
}

// One finished step that selects the points within r of (x, 0, 0).
inline SelectionOps sphere_step(float x, float r, std::int64_t stamp)
{
    SelectionOps ops;
    ops.operations.push_back(std::make_shared<SphereSelection>(Vec3f(x, 0, 0), r, true, SelectionBase::Union));
    ops.normalize();
    ops.timestamp = stamp;
    return ops;
}

inline void add_sphere_step(CloudObject* cloud, float x, float r, std::int64_t stamp)
{
    cloud->get_splat_data()->cleanups.append(sphere_step(x, r, stamp));
}

}  // namespace cleanup_test
