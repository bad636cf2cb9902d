#include "Interaction/MeshPickingObject.h"

namespace Xol {

int MeshPickingObject::count() const { return mesh() ? int(mesh()->n_faces()) : 0; }

bool MeshPickingObject::position(Vec3f& out, int index) const
{
    if (!in_range(index))
        return false;
    const TriMeshd& m = *mesh();
    Vec3d sum(0.0, 0.0, 0.0);
    int corners = 0;
    for (auto vh : m.fv_range(TriMeshd::FaceHandle(index))) {
        sum += m.point(vh);
        ++corners;
    }
    if (corners > 0)
        sum /= double(corners);
    const Vec3d p = m_transform.transform_point(sum);
    out = Vec3f(float(p[0]), float(p[1]), float(p[2]));
    return true;
}

bool MeshPickingObject::normal(Vec3f& out, int index) const
{
    if (!in_range(index))
        return false;
    const Vec3d n = m_transform.transform_vector(mesh()->calc_face_normal(TriMeshd::FaceHandle(index)));
    out = Vec3f(float(n[0]), float(n[1]), float(n[2]));
    return true;
}

}  // namespace Xol
