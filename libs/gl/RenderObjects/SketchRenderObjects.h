#pragma once
// The render-object set of a 2-D sketch: in the sketch's plane a ruler frame snapped to the
// unit's grid with ticks and labels, a dark background, the outlines with their edge
// lengths, polylines, segments, points, density points (their density in the red channel for
// the threshold shader), area labels, the associated scene points with height and tag labels,
// and the ortho-photo tiles as textured squares (DXT1 levels uploaded as they are stored).
//
// sketchGeometry computes every vertex list and label without touching OpenGL; the set turns
// the result into GPU objects.

#include "Data/DrawableData.h"
#include "Geometry/Matrix4x4.h"
#include "RenderObjects/PrimitiveRenderObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace Xol {

class LinePlaneAlignedTextRenderObject;
class MeshRenderObject;
class Sketch2D;
class Texture2D;

namespace Units {
class UnitBase;
}

// Stores the creation function of the sketch set in its table position.
void registerSketchRenderObjectFactory();

// One label of the set: a line in the sketch plane it is placed along and its look.
struct SketchLabel
{
    Vec3f start;
    Vec3f end;
    bool fixedSide = false;
    float offset = 1.5f;
    bool flipToRead = false;
    std::string text;
    bool scenePoint = false;  // drawn in the scene-point colour
};

// The ruler of a frame along one axis: the grid-line indices that carry ticks and labels.
struct SketchRuler
{
    float min = 0.0f;   // frame start (snapped)
    float max = 0.0f;   // frame end (snapped)
    std::vector<int> marked;  // grid indices, interior lines divisible by the subdivision count
};
// Frame and marked lines of one axis: box [lo, hi] grown by 2 m, snapped outward to the step.
SketchRuler sketchRuler(double lo, double hi, double step, int subdivisions);

struct SketchGeometry
{
    std::vector<RenderVertex> markers, lines, points, valuePoints;
    std::vector<PlaneQuad> planes;
    std::vector<SketchLabel> labels;
    std::vector<Matrix4x4> tileMatrices;  // in the tile store's order
};
// Everything uploadGL draws, for the grid and lengths of `unit`.
void sketchGeometry(const Sketch2D& sketch, const Units::UnitBase& unit, SketchGeometry& out);

class Sketch2DROS : public RenderObjectBase
{
public:
    struct Tile
    {
        std::shared_ptr<Texture2D> texture;
        Matrix4x4 matrix;  // unit square -> tile square in the scene
    };

    explicit Sketch2DROS(Sketch2D* sketch);
    ~Sketch2DROS() override;

    // Rebuilds all members from the sketch (parameters are not read).
    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;
    // Thresholds of the value points := (sketch threshold, 0, 0, 0).
    bool updateGL() override;

    std::shared_ptr<VertexRenderObject> mp_markers;
    std::shared_ptr<LineRenderObject> mp_lines;
    std::shared_ptr<PlaneRenderObject> mp_planes;
    std::shared_ptr<VertexRenderObject> mp_points;
    std::shared_ptr<VertexRenderObject> mp_valuePoints;
    std::vector<std::shared_ptr<LinePlaneAlignedTextRenderObject>> m_labels;
    std::shared_ptr<MeshRenderObject> mp_tileMesh;
    std::vector<Tile> m_tiles;
};

}  // namespace Xol
