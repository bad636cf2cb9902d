/*
 * Answers pick queries on a point cloud by checking the index, reading the point or normal, and
 * mapping it by the object's transform before rounding to float. On failure the output is left
 * untouched.
 */
#include "Interaction/SplatCloudPickingObject.h"

#include "PointCloud/PointData.h"

namespace Xol {

int SplatCloudPickingObject::count() const { return cloud() ? int(cloud()->size()) : 0; }

bool SplatCloudPickingObject::position(Vec3f& out, int index) const
{
    if (!in_range(index))
        return false;
    const Vec3d p = m_transform.transform_point(cloud()->position(std::size_t(index)));
    out = Vec3f(float(p[0]), float(p[1]), float(p[2]));
    return true;
}

bool SplatCloudPickingObject::normal(Vec3f& out, int index) const
{
    if (!in_range(index))
        return false;
    const std::vector<Vec3f>* normals = cloud()->normals();
    if (!normals || std::size_t(index) >= normals->size())
        return false;
    const Vec3f& n = (*normals)[std::size_t(index)];
    // Not renormalised: a transform that scales by 2 doubles the normal's length.
    const Vec3d v = m_transform.transform_vector(Vec3d(n[0], n[1], n[2]));
    out = Vec3f(float(v[0]), float(v[1]), float(v[2]));
    return true;
}

}  // namespace Xol
