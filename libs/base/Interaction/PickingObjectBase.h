#pragma once
// Picking objects: what a colour-coded pick buffer names. The viewer draws every pickable
// thing with its object id and the index of each primitive (face, point) as colours, and
// registers one picking object per id in an ObjectPrimitiveColorPicking. A picking object
// turns a primitive index back into a world position and normal.

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

namespace Xol {

class PickingObjectBase
{
public:
    PickingObjectBase() = default;
    PickingObjectBase(const Matrix4x4& transform, const void* geometry) : m_transform(transform), mp_geometry(geometry) {}
    virtual ~PickingObjectBase();

    // World position of primitive `index`; false (out unchanged) when the index is below 0 or
    // not below count().
    virtual bool position(Vec3f& out, int index) const = 0;
    // World direction of the primitive's normal; false (out unchanged) as for position, or
    // when the primitive has no normal.
    virtual bool normal(Vec3f& out, int index) const = 0;
    // Number of primitives.
    virtual int count() const = 0;

    const Matrix4x4& transform() const { return m_transform; }
    void set_transform(const Matrix4x4& transform) { m_transform = transform; }
    // The wrapped geometry (not owned).
    const void* geometry() const { return mp_geometry; }

protected:
    bool in_range(int index) const { return index >= 0 && index < count(); }

    Matrix4x4 m_transform;               // placement in the world, column-major
    const void* mp_geometry = nullptr;   // not owned; must outlive the picking object
};

}  // namespace Xol
