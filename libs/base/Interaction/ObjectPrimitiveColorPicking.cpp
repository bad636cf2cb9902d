/*
 * Turns a cursor position into the two ids drawn under it and answers questions about the object
 * they name. pick() scales viewport fractions to a pixel, pick_pixel() decodes both images there
 * into m_primitiveId and m_objectId, and the getters look the object id up in m_objects at each
 * call. The images have to be filled after resize(), which zeroes them, and the ids stay as they
 * are until the next pick.
 */
#include "Interaction/ObjectPrimitiveColorPicking.h"

#include "Interaction/ViewStateProjection.h"
#include "Utils/ColorConversion.h"
#include "Utils/Logger.h"

#include <cmath>
#include <iostream>

namespace Xol {

ObjectPrimitiveColorPicking::~ObjectPrimitiveColorPicking() = default;

void ObjectPrimitiveColorPicking::add_object(const std::shared_ptr<PickingObjectBase>& object, int id)
{
    if (m_objects.count(id))
        LOG_WARNING("WARNING: ObjectPrimitiveColorPicking: overwriting existing entry with id {}", id);
    m_objects[id] = object;
}

void ObjectPrimitiveColorPicking::clear() { m_objects.clear(); }

void ObjectPrimitiveColorPicking::resize(std::uint64_t width, std::uint64_t height)
{
    m_width = width;
    m_height = height;
    m_primitiveIdImage.assign(4 * width * height, 0);
    m_objectIdImage.assign(4 * width * height, 0);
}

void ObjectPrimitiveColorPicking::pick(float x, float y)
{
    m_primitiveId = -1;
    m_objectId = -1;
    const float px = std::round(float(m_width) * x);
    const float py = std::round(float(m_height) * y);
    // The test is negated so that a NaN coordinate, for which the comparisons are false, also
    // returns with both ids at -1 and does not reach the int casts.
    if (!(px >= 0.0f && py >= 0.0f && px < float(m_width) && py < float(m_height)))
        return;
    pick_pixel(int(px), int(py));
}

void ObjectPrimitiveColorPicking::pick_pixel(int x, int y)
{
    m_primitiveId = -1;
    m_objectId = -1;
    if (x < 0 || y < 0 || std::uint64_t(x) >= m_width || std::uint64_t(y) >= m_height)
        return;
    // y counts from the top, while the images start with the bottom row. In a 4 x 3 image pixel
    // (1, 0) lies at 4 * (1 + 4 * 2) = 36, in the last stored row.
    const std::uint64_t offset = 4 * (std::uint64_t(x) + m_width * (m_height - std::uint64_t(y) - 1));
    // Images read back at another size than the one stored must not be read past their end.
    if (offset + 4 > m_primitiveIdImage.size() || offset + 4 > m_objectIdImage.size())
        return;
    const std::uint8_t* p = m_primitiveIdImage.data() + offset;
    const std::uint8_t* o = m_objectIdImage.data() + offset;
    m_primitiveId = pick_color_to_id(p[0], p[1], p[2], p[3]);
    m_objectId = pick_color_to_id(o[0], o[1], o[2], o[3]);
}

std::shared_ptr<PickingObjectBase> ObjectPrimitiveColorPicking::picked() const
{
    if (m_objectId == -1)
        return {};
    auto it = m_objects.find(m_objectId);
    return it == m_objects.end() ? nullptr : it->second;
}

bool ObjectPrimitiveColorPicking::get_picked_object(std::shared_ptr<PickingObjectBase>& object,
                                                    Matrix4x4* transform) const
{
    object = picked();
    if (!object)
        return false;
    if (transform)
        *transform = object->transform();
    return true;
}

bool ObjectPrimitiveColorPicking::get_picked_normal(Vec3f& out) const
{
    const auto object = picked();
    return object && object->normal(out, m_primitiveId);
}

bool ObjectPrimitiveColorPicking::get_picked_point(float x, float y, const ViewState* view, Vec3f& out) const
{
    const PickingObjectBase* object = m_objectId == -1 ? nullptr : [&]() -> const PickingObjectBase* {
        const auto it = m_objects.find(m_objectId);
        return it == m_objects.end() ? nullptr : it->second.get();
    }();
    if (!object || !view) return false;
    Vec3f p, n;
    if (!object->position(p, m_primitiveId)) return false;
    if (!object->normal(n, m_primitiveId)) n = view->m_viewDirection;
    Vec3f o, d;
    if (!screen_ray(*view, x, y, o, d)) return false;
    const float denom = n | d;
    if (!(std::fabs(denom) > 1e-4f)) return false;
    // Solves n . (o + t d - p) = 0 for t. With o = (0, 0, 10), d = (0, 0, -1), p = (0, 0, 2) and n
    // = (0, 0, 1), t is -8 / -1 = 8 and out is (0, 0, 2). A reversed n flips both signs and gives
    // the same point.
    out = o + d * ((n | (p - o)) / denom);
    return true;
}

}  // namespace Xol
