/*
 * Turns a reference frame into three groups of drawable primitives: a marker at the origin,
 * coloured axis arrows and a square in the x-y plane. The constructor creates the three shared
 * objects once, and setFrame clears and refills them, so holders of the pointers see the new frame
 * without fetching them again. All positions are computed in double and narrowed to float only
 * when the vertices are written.
 */
#include "RenderObjects/CoordinateSystemRenderObjects.h"

#include "OpenGL/GLContextMap.h"
#include "PointCloud/ReferenceFrame.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "Utils/ColorPalette.h"

#include <algorithm>

namespace Xol {

namespace {

Vec4f palette_color(int index, float alpha)
{
    const Vec3uc& c = ColorPalette::instance().m_fixedColors[std::size_t(index)];
    return Vec4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, alpha);
}

Vec3f to_float(const Vec3d& v)
{
    return Vec3f(float(v[0]), float(v[1]), float(v[2]));
}

}  // namespace

CoordinateSystemRenderObjects::CoordinateSystemRenderObjects()
    : mp_markers(std::make_shared<VertexRenderObject>()),
      mp_axes(std::make_shared<LineRenderObject>()),
      mp_planes(std::make_shared<PlaneRenderObject>())
{
}

CoordinateSystemRenderObjects::~CoordinateSystemRenderObjects() = default;

void CoordinateSystemRenderObjects::setFrame(const ReferenceFrame& frame)
{
    GLContextMap::instance().makeCurrent();
    mp_axes->clear();
    mp_markers->clear();
    mp_planes->clear();

    const Vec3d origin = frame.origin();
    const double extent = frame.extent();
    std::vector<RenderVertex> markers{RenderVertex(to_float(origin), Vec4f(1.0f, 1.0f, 1.0f, 0.8f), 20.0f)};

    // An extent of 30 gives arrows of length 10 with a shaft of 8.5; an extent of 4 gives 2 and
    // 1.7.
    const double v = std::min(10.0, extent / 2.0);
    const double a = 0.85 * v;
    const int colors[3] = {11, 9, 8};
    std::vector<RenderVertex> lines;
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3d d = frame.axis(axis);
        const Vec4f color = palette_color(colors[axis], 1.0f);
        const Vec3f o = to_float(origin);
        const Vec3f shaftEnd = to_float(origin + d * a);
        const Vec3f tip = to_float(origin + d * v);
        // Vertices are read in pairs. The second pair starts again at the shaft's end and narrows
        // from size 20 to 1 at the tip, which forms the arrowhead.
        lines.emplace_back(o, color, 8.0f);
        lines.emplace_back(shaftEnd, color, 8.0f);
        lines.emplace_back(shaftEnd, color, 20.0f);
        lines.emplace_back(tip, color, 1.0f);
    }

    std::vector<PlaneQuad> planes;
    PlaneQuad square;
    // When set_frame reports failure, no square is drawn, but the marker and arrows still are.
    if (square.frame.set_frame(origin, frame.axis(0), frame.axis(1), extent, extent, true)) {
        square.color = palette_color(8, 1.0f);
        planes.push_back(square);
    }

    if (!lines.empty()) {
        mp_axes->m_depthOffset = 0.05f;
        mp_axes->addLines(lines);
    }
    if (!markers.empty()) {
        mp_markers->m_depthOffset = 0.05f;
        mp_markers->addVertices(markers);
    }
    if (!planes.empty()) {
        mp_planes->m_depthOffset = 0.0f;
        mp_planes->addPolygons(planes);
    }
}

}  // namespace Xol
