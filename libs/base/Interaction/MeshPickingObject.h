#pragma once
// A triangle mesh in the pick buffer: primitive i is face i.

#include "Geometry/MeshTypes.h"
#include "Interaction/PickingObjectBase.h"

namespace Xol {

class MeshPickingObject : public PickingObjectBase
{
public:
    // Identity transform; the mesh must outlive the picking object.
    explicit MeshPickingObject(const TriMeshd* mesh, const Matrix4x4& transform = Matrix4x4())
        : PickingObjectBase(transform, mesh)
    {
    }

    // Centroid of the face's corners mapped by the transform (divided by w unless w is 0).
    bool position(Vec3f& out, int index) const override;
    // The face normal computed from its corners, mapped by the upper 3 x 3 part of the
    // transform (not renormalised).
    bool normal(Vec3f& out, int index) const override;
    int count() const override;

    const TriMeshd* mesh() const { return static_cast<const TriMeshd*>(mp_geometry); }
};

}  // namespace Xol
