#pragma once
// A picking object whose single primitive is a fixed plane: with a pick image painted with its
// id, get_picked_point gives where the view ray meets that plane.

#include "Interaction/PickingObjectBase.h"

namespace Xol::InteractionTest {

class PlanePickingObject : public PickingObjectBase
{
public:
    PlanePickingObject(const Vec3f& point, const Vec3f& normal) : m_point(point), m_normal(normal) {}

    bool position(Vec3f& out, int index) const override
    {
        if (!in_range(index)) return false;
        out = m_point;
        return true;
    }
    bool normal(Vec3f& out, int index) const override
    {
        if (!in_range(index)) return false;
        out = m_normal;
        return true;
    }
    int count() const override { return 1; }

private:
    Vec3f m_point;
    Vec3f m_normal;
};

}  // namespace Xol::InteractionTest
