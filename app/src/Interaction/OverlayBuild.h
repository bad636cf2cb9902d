#pragma once
// The overlay of the active tool as plain CPU lists, before anything reaches the GPU: the
// line, plain-line and point vertices, the constraint planes, the shade mesh and what becomes
// of the cursor sphere, each with the depth offset it is uploaded with. The tools' overlay
// builders fill one OverlayBuild from the tool's state; upload() in PickerRenderObjects.h
// alone turns it into GPU objects. Nothing here calls OpenGL.
//
// The shared parts of the corner-picking and cut-plane tools' overlays live here too, with
// the small float helpers several builders use.

#include "Geometry/MeshTypes.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "Utils/VectorTypes.h"

#include <string>
#include <vector>

namespace Xol {

class ConstraintVertex;
class CornerPicker;
class CutPlanePickerBase;
class InteractionBase;
class RegionPicker;

// Entry `paletteEntry` of the fixed palette colours (bytes / 255) with the given alpha.
Vec4f overlayColor(int paletteEntry, float alpha);

struct OverlayBuild
{
    // Edge length of the constraint-plane quads and length of constraint lines.
    double planeSize = 20.0;

    std::vector<RenderVertex> lines;
    std::vector<RenderVertex> plainLines;
    std::vector<RenderVertex> points;
    std::vector<PlaneQuad> planes;
    std::vector<PlaneQuad> solidPlanes;

    // The depth offsets a non-empty list is uploaded with.
    struct DepthOffsets
    {
        float lines = 0.1f;
        float plainLines = 0.0f;
        float points = 0.06f;
        float planes = 0.05f;
        float solidPlanes = 0.0f;
    } depthOffsets;

    // The grey square that darkens what lies behind it (flat, positions and face normals).
    struct ShadeMesh
    {
        bool set = false;
        TriMeshd mesh;
        Vec4f baseColor{0.8f, 0.8f, 0.8f, 1.0f};
        Vec4f secondaryBaseColor{0.8f, 0.8f, 0.8f, 1.0f};
        float depthOffset = 0.0f;
    } shadeMesh;

    // The cursor sphere: hidden unless a builder shows it; moved, scaled and coloured only
    // when asked.
    struct CursorSphere
    {
        bool moved = false;
        Vec3f position{0.0f, 0.0f, 0.0f};
        bool scaled = false;
        float scale = 1.0f;
        bool visible = false;
        bool colored = false;
        Vec4f color{1.0f, 1.0f, 1.0f, 1.0f};
    } cursorSphere;

    // A text label along the segment start-end, moved sideways by `offset` times its on-screen
    // size; drawn white in "Sans" 24 pt, weight 500.
    struct Label
    {
        Vec3f start{0.0f, 0.0f, 0.0f};
        Vec3f end{0.0f, 0.0f, 0.0f};
        float offset = 0.0f;
        std::string text;
    };
    std::vector<Label> labels;

    void addSegment(std::vector<RenderVertex>& list, const Vec3f& a, const Vec3f& b, const Vec4f& color, float sizeA,
                    float sizeB);
    void addSegment(std::vector<RenderVertex>& list, const Vec3f& a, const Vec3f& b, const Vec4f& color, float size)
    {
        addSegment(list, a, b, color, size, size);
    }
    void addPoint(const Vec3f& p, const Vec4f& color, float size) { points.emplace_back(p, color, size); }
    // A closed loop of vertex records: a marker at every vertex and, in `lines`, the segment to
    // the next one (the last back to the first).
    void addLoop(const std::vector<ConstraintVertex>& loop, const Vec4f& markerColor, float markerSize,
                 const Vec4f& lineColor, float lineSize);
    // Moves the sphere to p and, when `show`, sets its scale and makes it visible.
    void placeSphere(const Vec3f& p, bool show, float scale);
    // The arrow from `origin` along `a`: a shaft of size 8 over `shaftFraction` of a, then a
    // head tapering from size 20 to 1.
    void addArrow(std::vector<RenderVertex>& list, const Vec3f& origin, const Vec3f& a, const Vec4f& color,
                  float shaftFraction = 0.7f);
    // The shade mesh as one planeSize square centred on `centre` across the unit normal `n`
    // (u = any_orthogonal(n), v = n x u), in `color` (base and secondary), depth offset 0.
    void setShadeSquare(const Vec3d& centre, const Vec3d& n, const Vec4f& color);
    // One more such square in the shade mesh (vertices c - u - v, c + u - v, c + u + v, c - u + v
    // at half the side, triangles (1, 2, 3) and (1, 3, 4)); face normals are left to the caller.
    void appendShadeSquare(const Vec3d& centre, const Vec3d& n);
};

// A plane through the origin with normal (0, 0, 1), a frame that is not valid, colour white.
void initOverlayPlane(PlaneQuad& plane);

// A planeSize square centred on p across the normal n, palette entry 1 at the alpha.
PlaneQuad overlayPlaneQuad(const OverlayBuild& build, const Vec3d& p, const Vec3d& n, float alpha = 0.4f);

// One quad per accepted constraint, then per candidate: centred on the constraint's position,
// planeSize wide, palette entry 1 at alpha 0.4; construction constraints go to
// `constructionPlanes`, the others to `planes`.
void addConstraintPlaneQuads(const OverlayBuild& build, const RegionPicker& picker, std::vector<PlaneQuad>& planes,
                             std::vector<PlaneQuad>& constructionPlanes);

// The corner-picking tools' shared part: constraint quads, the intersection lines of the
// first three planes (size 4.0 between accepted planes outside free mode, else 2.0), the
// corner (size 8.0, 6.0 in free mode) and, with exactly one line and a corner, the shade
// square across that line.
void addCornerPickerOverlay(OverlayBuild& build, const CornerPicker& picker, std::vector<RenderVertex>& lines,
                            std::vector<RenderVertex>& points, std::vector<PlaneQuad>& planes,
                            std::vector<PlaneQuad>& constructionPlanes);
void addCornerPickerOverlay(OverlayBuild& build, const CornerPicker& picker);

// The cut-plane tools' shared part: with Control the 3-D mouse point; otherwise the arrows
// at the anchor and at the hover point, or while the button is held the line along the
// normal through the hover point.
void addCutPlaneOverlay(OverlayBuild& build, const CutPlanePickerBase& picker, const InteractionBase& tool,
                        std::vector<RenderVertex>& lines, std::vector<RenderVertex>& points,
                        std::vector<RenderVertex>& plainLines);

// An arc about `axis` through `centre` from centre + start, in steps of `step` degrees up to
// `maxAngle` (the last step clamped), as line segments.
void addArcLines(const OverlayBuild& build, const Vec3f& centre, const Vec3f& axis, const Vec3f& start,
                 const Vec4f& color, float size, float maxAngle, float step, std::vector<RenderVertex>& lines);

// Line p + t d against the plane through q with normal n, in floats; false when
// |n . d| < 0.001.
bool intersectLinePlane(const Vec3f& p, const Vec3f& d, const Vec3f& q, const Vec3f& n, Vec3f& out);

// M = R M (left) or M R with R the rotation by `degrees` about the axis; a zero axis leaves
// M unchanged. Column-major 4 x 4 floats.
void addRotationToMatrix(float* matrix, float degrees, const Vec3f& axis, bool left);

}  // namespace Xol
