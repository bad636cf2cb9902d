#pragma once
// The decoder of a colour-coded pick pass and its registry of picking objects. The viewer
// resizes it with the viewport, reads the pass's primitive-id and object-id layers into the
// two RGBA8 images (rows bottom-up, as OpenGL returns them) and registers one picking object
// per drawn id; a tool calls pick() at each cursor move and then asks for the picked object.

#include "Interaction/PickingObjectBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Xol {

struct ViewState;

class ObjectPrimitiveColorPicking
{
public:
    ObjectPrimitiveColorPicking() = default;
    virtual ~ObjectPrimitiveColorPicking();

    // Registers the object under the id; an id already registered is replaced after
    // "WARNING: ObjectPrimitiveColorPicking: overwriting existing entry with id <id>" in
    // the log.
    void add_object(const std::shared_ptr<PickingObjectBase>& object, int id);
    // Removes every registered object (images and last ids stay).
    void clear();
    // Stores the size and sets both images to 4 * width * height zero bytes.
    void resize(std::uint64_t width, std::uint64_t height);

    std::vector<std::uint8_t>& object_id_image() { return m_objectIdImage; }
    std::vector<std::uint8_t>& primitive_id_image() { return m_primitiveIdImage; }

    // Decodes the ids under a viewport position (fractions, origin top left, y downwards);
    // outside the images both ids are -1. pick(-1, -1) forgets the last pick.
    void pick(float x, float y);
    // The same for a pixel (x to the right, y downwards).
    void pick_pixel(int x, int y);

    // The object of the last pick (empty when none or not registered); its transform is
    // copied into `transform` when given. False when there is no such object.
    bool get_picked_object(std::shared_ptr<PickingObjectBase>& object, Matrix4x4* transform = nullptr) const;
    // normal(out, primitive id) of the picked object; false when no registered object was picked.
    bool get_picked_normal(Vec3f& out) const;
    // The 3-D point under (x, y): the view ray through it meets the plane through the picked
    // primitive's position and normal. A primitive without a normal (a cloud without normals)
    // is taken as a disc facing the viewer. False without a registered pick, for an index out
    // of range, without a view ray, or when the ray runs along the plane (|n . d| <= 1e-4).
    bool get_picked_point(float x, float y, const ViewState* view, Vec3f& out) const;

    int object_id() const { return m_objectId; }
    int primitive_id() const { return m_primitiveId; }
    std::uint64_t width() const { return m_width; }
    std::uint64_t height() const { return m_height; }
    const std::map<int, std::shared_ptr<PickingObjectBase>>& objects() const { return m_objects; }

protected:
    std::shared_ptr<PickingObjectBase> picked() const;

    std::map<int, std::shared_ptr<PickingObjectBase>> m_objects;
    std::int32_t m_primitiveId = -1;
    std::int32_t m_objectId = -1;
    std::uint64_t m_width = 0;
    std::uint64_t m_height = 0;
    std::vector<std::uint8_t> m_primitiveIdImage;
    std::vector<std::uint8_t> m_objectIdImage;
};

}  // namespace Xol
