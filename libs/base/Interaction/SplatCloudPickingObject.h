#pragma once
// A point cloud in the pick buffer: primitive i is point i.

#include "Interaction/PickingObjectBase.h"

namespace Xol {

class PointData;

class SplatCloudPickingObject : public PickingObjectBase
{
public:
    // Identity transform; the cloud must outlive the picking object.
    explicit SplatCloudPickingObject(const PointData* cloud, const Matrix4x4& transform = Matrix4x4())
        : PickingObjectBase(transform, cloud)
    {
    }

    // The point mapped by the transform.
    bool position(Vec3f& out, int index) const override;
    // The point's normal mapped by the upper 3 x 3 part; false when the cloud has no normals.
    bool normal(Vec3f& out, int index) const override;
    int count() const override;

    const PointData* cloud() const { return static_cast<const PointData*>(mp_geometry); }
};

}  // namespace Xol
