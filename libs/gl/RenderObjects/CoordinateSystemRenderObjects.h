#pragma once
// The project's reference frame in the 3-D view: the three axes as colour-coded arrows from
// the origin (x red, y green, z blue), a white marker at the origin and the frame's x-y
// plane as a square whose side is the frame's extent. Not a set of an element: the main
// window owns one and calls setFrame whenever the frame or its extent changes.

#include <memory>

namespace Xol {

class LineRenderObject;
class PlaneRenderObject;
class ReferenceFrame;
class VertexRenderObject;

class CoordinateSystemRenderObjects
{
public:
    CoordinateSystemRenderObjects();
    ~CoordinateSystemRenderObjects();

    // Rebuilds the three objects (GUI thread; makes its context current). Arrows are
    // min(10, extent / 2) long, 85 % of it shaft.
    void setFrame(const ReferenceFrame& frame);

    std::shared_ptr<VertexRenderObject> mp_markers;
    std::shared_ptr<LineRenderObject> mp_axes;
    std::shared_ptr<PlaneRenderObject> mp_planes;
};

}  // namespace Xol
