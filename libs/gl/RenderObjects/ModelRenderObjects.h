#pragma once
// The render-object sets of the modelled elements: surface elements (their triangulation and
// an area label while the outer boundary is hovered), surface boundaries (lines, markers and
// edge-length labels while hovered, coloured from the state bits), scene points (one marker)
// and measurements (markers, lines, arcs and labels of the four kinds).
//
// The vertex lists and label placements are computed by the free functions below, which
// touch no OpenGL state; the sets turn them into GPU objects.

#include "Data/DrawableData.h"
#include "Geometry/MeshTypes.h"
#include "RenderObjects/PrimitiveRenderObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace Xol {

class LineAlignedTextRenderObject;
class LinePlaneAlignedTextRenderObject;
class MeasurementBase;
class MeshDrawable;
class MeshRenderObject;
class TexturedMeshDrawable;
class SurfaceBoundary;
class SurfaceElement;
struct ScenePoint;

// Stores the creation functions of the modelled elements' sets (textured meshes, meshes,
// scene points, surface boundaries and elements, measurements) in their table positions.
void registerModelRenderObjectFactories();

// --- vertex lists ---------------------------------------------------------------------

// Palette colour 8 with the given alpha.
Vec4f modelColor(float alpha);

// One measurement label: the line it is placed along, its offset and text.
struct MeasurementLabel
{
    Vec3f start;
    Vec3f end;
    float offset = 1.5f;
    std::string text;
};

// Segments of an arc about `axis` through `centre`, starting at centre + start, in steps of
// `step` degrees, the last step clamped to the sweep (a sweep that is a multiple of the step
// ends with one zero-length segment).
void addArcLines(std::vector<RenderVertex>& lines, const Vec3d& centre, const Vec3d& start, const Vec3d& axis,
                 double sweepDegrees, double stepDegrees, float size, const Vec4f& color);
// v rotated about the unit axis by the angle (degrees, right-handed).
Vec3d rotateAbout(const Vec3d& v, const Vec3d& axis, double degrees);
// Degrees with at most two decimals, trailing zeros and point removed, and " °".
std::string angleText(double degrees);
// Lines (pairs), markers and labels of a measurement by its kind; nothing for other kinds.
void measurementGeometry(const MeasurementBase& m, std::vector<RenderVertex>& lines,
                         std::vector<RenderVertex>& markers, std::vector<MeasurementLabel>& labels);

// Markers (size 12) and closed-polygon lines (size 8) of a boundary in colour c.
void boundaryGeometry(const SurfaceBoundary& b, std::vector<RenderVertex>& markers, std::vector<RenderVertex>& lines);
// Line colours (two per edge) and marker colours from the state bits (selection over highlight).
void boundaryColors(const SurfaceBoundary& b, std::vector<Vec4f>& lineColors, std::vector<Vec4f>& markerColors);
// Centre and half longest edge of the triangle with the largest inscribed circle (the first
// one wins); false for a mesh without faces.
bool areaLabelPlacement(const TriMeshd& mesh, Vec3d& centre, Vec3d& halfEdge);
// Base colour of a scene point's marker: selection over highlight over white.
Vec4f scenePointBaseColor(const ScenePoint& p);

// --- sets -----------------------------------------------------------------------------

// A set over one element of type Element (the element outlives its set).
template <class Element>
class ModelElementROS : public RenderObjectBase
{
public:
    explicit ModelElementROS(Element* element) : RenderObjectBase(element) {}

protected:
    // Checks the thread (as every uploadGL and updateGL does first) and gives the element.
    Element* glElement() const
    {
        checkThread();
        return static_cast<Element*>(m_element);
    }
    // glElement, with the GL context made current when there is an element.
    Element* currentGLElement() const;
};

// The markers, lines and text labels of a boundary's or a measurement's set.
template <class Label>
struct ModelMarkersLinesLabels
{
    std::shared_ptr<VertexRenderObject> mp_markers;
    std::shared_ptr<LineRenderObject> mp_lines;
    std::vector<std::shared_ptr<Label>> m_labels;
};

// The element's set builds the geometry: uploadGL only prints its line.
struct SurfaceBoundaryROS : ModelElementROS<SurfaceBoundary>, ModelMarkersLinesLabels<LinePlaneAlignedTextRenderObject>
{
    using ModelElementROS::ModelElementROS;
    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;
    bool updateGL() override;
};

struct MeasurementROS : ModelElementROS<MeasurementBase>, ModelMarkersLinesLabels<LineAlignedTextRenderObject>
{
    using ModelElementROS::ModelElementROS;
    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;
    bool updateGL() override;
};

struct SurfaceElementROS : ModelElementROS<SurfaceElement>
{
    using ModelElementROS::ModelElementROS;
    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;
    // Creates or drops the edge labels of hovered boundaries and the area label.
    bool updateGL() override;

    std::shared_ptr<MeshRenderObject> mp_surface;
    std::shared_ptr<LinePlaneAlignedTextRenderObject> mp_areaLabel;
};

struct ScenePointROS : ModelElementROS<ScenePoint>
{
    using ModelElementROS::ModelElementROS;
    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;
    bool updateGL() override;

    std::shared_ptr<VertexRenderObject> mp_marker;
};

// A mesh entry's mesh with smooth per-vertex normals (no pick ids).
struct MeshROS : ModelElementROS<MeshDrawable>
{
    using ModelElementROS::ModelElementROS;
    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;

    std::shared_ptr<MeshRenderObject> mp_mesh;
};

// One textured mesh object per layer of a textured-mesh entry, with face pick ids.
struct TexturedMeshROS : ModelElementROS<TexturedMeshDrawable>
{
    using ModelElementROS::ModelElementROS;
    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;

    std::vector<std::shared_ptr<MeshRenderObject>> m_parts;
};

}  // namespace Xol
