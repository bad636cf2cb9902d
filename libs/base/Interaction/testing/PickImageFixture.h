#pragma once
// Test support for the tools: a view state from a camera at a known pose, and pick images
// painted as rectangles of (object id, primitive id) so that pick decoding and the picked
// 3-D point can be checked without rendering.

#include "Geometry/Matrix4x4.h"
#include "Geometry/ViewState.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Utils/VectorTypes.h"

namespace Xol::InteractionTest {

// Right-handed look-at and OpenGL perspective matrices.
Matrix4x4 look_at(const Vec3d& eye, const Vec3d& target, const Vec3d& up);
Matrix4x4 perspective(double fovYDegrees, double aspect, double nearPlane, double farPlane);

// A view state of a perspective camera at eye looking at target.
ViewState camera_view_state(const Vec3d& eye, const Vec3d& target, const Vec3d& up, double fovYDegrees, int width,
                            int height, double nearPlane = 0.01, double farPlane = 100.0);

class PickImageFixture
{
public:
    PickImageFixture(int width, int height) : m_width(width), m_height(height) { m_picking.resize(width, height); }

    // Paints the rectangle [x0, x1) x [y0, y1) (pixels, y from the top) with the ids; a
    // primitive id of -1 leaves the primitive image cleared there.
    void paint(int x0, int y0, int x1, int y1, int objectId, int primitiveId);
    // Paints a (2 half + 1) pixel square around the pixel where p is seen and returns that
    // pixel as viewport fractions.
    Vec2f paint_at(const ViewState& vs, const Vec3f& p, int objectId, int primitiveId, int half = 1);
    // The pixel where p is seen, as viewport fractions.
    Vec2f seen_at(const ViewState& vs, const Vec3f& p) const;
    // Pixel centre of (x, y) as viewport fractions that pick() rounds back to the pixel.
    static float fraction(int pixel, int size) { return float(pixel) / float(size); }

    ObjectPrimitiveColorPicking& picking() { return m_picking; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    int m_width, m_height;
    ObjectPrimitiveColorPicking m_picking;
};

}  // namespace Xol::InteractionTest
