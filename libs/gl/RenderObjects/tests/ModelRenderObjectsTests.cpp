// Vertex lists, colours and label placements of the modelled elements' render-object sets
// (computed without OpenGL), and the sets themselves on a GL context.
#include "RenderObjects/ModelRenderObjects.h"

#include "Data/Measurements.h"
#include "Data/MeshObjects.h"
#include "Data/RenderObjectFactory.h"
#include "Data/ScenePoint.h"
#include "Data/SurfaceElement.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/ColorPalette.h"
#include "Utils/UnitConverter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Reports a successful upload without a GL call, so items that ask for their render object work in
// tests that have no context.
class StubSet : public RenderObjectBase
{
public:
    explicit StubSet(DrawableData* e) : RenderObjectBase(e) {}
    bool uploadGL(const VariantEntryMap*) override { return true; }
};

// Fills the entries of the modelled elements with sets that draw nothing while alive.
class StubFactories
{
public:
    // Saves the whole table first, then replaces the four entries the modelled elements use. The
    // factory receives its item as void*, so the cast holds only if the pointer was passed in as a
    // DrawableData*.
    StubFactories()
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) m_saved.push_back(table.get(e));
        for (int e : {ScenePointEntry, SurfaceBoundaryEntry, SurfaceElementEntry, MeasurementEntry})
            table.set(e, [](void* item) -> std::shared_ptr<RenderObjectBase> {
                return std::make_shared<StubSet>(static_cast<DrawableData*>(item));
            });
    }
    // Puts back every saved entry, also those that were not replaced. As a destructor it runs even
    // when an ASSERT leaves the test early, so later tests find the table as it was.
    ~StubFactories()
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) table.set(e, m_saved[std::size_t(e)]);
    }

private:
    std::vector<RenderObjectFactoryTable::Factory> m_saved;
};

// Expected length texts go through the same converter as the application's labels, so the tests
// compare values and do not spell out a unit or number format.
std::string len(double metres)
{
    return UnitConverter::instance()->format_length(metres, 3);
}

Vec3f f(double x, double y, double z)
{
    return Vec3f(float(x), float(y), float(z));
}

// Positions may differ by 1e-5, while the size must match exactly. The colour is compared with
// modelColor(1.0f), so the helper suits measurement vertices but not the boundary lines, whose
// alpha is 0.8.
void expect_vertex(const RenderVertex& v, const Vec3f& p, float size, const char* what)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(v.position[k], p[k], 1e-5) << what << " axis " << k;
    EXPECT_EQ(v.size, size) << what;
    const Vec4f c = modelColor(1.0f);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(v.color[k], c[k]) << what;
}

struct Geometry
{
    std::vector<RenderVertex> lines, markers;
    std::vector<MeasurementLabel> labels;
};

// Starts from empty lists on each call, so the sizes and indices checked by the tests belong to
// this one measurement, even when it is changed and evaluated again.
Geometry geometry_of(const MeasurementBase& m)
{
    Geometry g;
    measurementGeometry(m, g.lines, g.markers, g.labels);
    return g;
}

TEST(MeasurementVertexLists, DistanceKinds)
{
    // Declared before the measurements because locals are destroyed in reverse order: the real
    // factories return only after the measurements are gone.
    StubFactories stubs;
    {
        MeasurementPointPoint m(0x30000);
        m.point_1 = Vec3d(1, 2, 3);
        m.point_2 = Vec3d(4, 6, 3);
        // The points differ by (3, 4, 0), which gives the length 5 expected in the label.
        const Geometry g = geometry_of(m);
        ASSERT_EQ(g.lines.size(), 2u);
        ASSERT_EQ(g.markers.size(), 2u);
        ASSERT_EQ(g.labels.size(), 1u);
        expect_vertex(g.lines[0], f(1, 2, 3), 4.0f, "pp line 0");
        expect_vertex(g.lines[1], f(4, 6, 3), 4.0f, "pp line 1");
        expect_vertex(g.markers[0], f(1, 2, 3), 12.0f, "pp marker 0");
        expect_vertex(g.markers[1], f(4, 6, 3), 12.0f, "pp marker 1");
        EXPECT_EQ(g.labels[0].text, len(5.0));
        EXPECT_FLOAT_EQ(g.labels[0].offset, 1.5f);
    }
    {
        MeasurementPointPlane m(0x30001);
        // The plane is z = 1. The point (2, 3, 4) therefore has its foot at (2, 3, 1) and the
        // distance 3.
        m.plane = Plane(Vec3d(0, 0, 1), Vec3d(0, 0, 1));
        m.point = Vec3d(2, 3, 4);
        const Geometry g = geometry_of(m);
        ASSERT_EQ(g.lines.size(), 2u);
        ASSERT_EQ(g.markers.size(), 2u);
        expect_vertex(g.lines[1], f(2, 3, 1), 4.0f, "plane foot");
        expect_vertex(g.markers[0], f(2, 3, 4), 12.0f, "plane point");
        expect_vertex(g.markers[1], f(2, 3, 1), 12.0f, "plane foot marker");
        ASSERT_EQ(g.labels.size(), 1u);
        EXPECT_EQ(g.labels[0].text, len(3.0));
        // A point on the plane: a zero-length segment, coincident markers, length 0.
        m.point = Vec3d(5, 5, 1);
        const Geometry on = geometry_of(m);
        expect_vertex(on.lines[0], f(5, 5, 1), 4.0f, "on plane 0");
        expect_vertex(on.lines[1], f(5, 5, 1), 4.0f, "on plane 1");
        EXPECT_EQ(on.labels[0].text, len(0.0));
    }
    {
        MeasurementPointLine m(0x30002);
        m.line_origin = Vec3d(0, 0, 0);
        m.line_direction = Vec3d(2, 0, 0);  // not normalised: the cross mark uses it as stored
        m.point = Vec3d(3, 4, 0);
        const Geometry g = geometry_of(m);
        // Two segments: point to foot, then a mark along the line through the foot. With F = (3,
        // 0, 0), distance 4 and D = (2, 0, 0) the mark reaches 2 to either side, from x = 1 to x =
        // 5; a unit direction would give 2 to 4.
        ASSERT_EQ(g.lines.size(), 4u);
        expect_vertex(g.lines[0], f(3, 4, 0), 4.0f, "line point");
        expect_vertex(g.lines[1], f(3, 0, 0), 4.0f, "line foot");
        expect_vertex(g.lines[2], f(1, 0, 0), 4.0f, "mark start");  // F - (4 / 4) * D
        expect_vertex(g.lines[3], f(5, 0, 0), 4.0f, "mark end");
        // The markers come in the opposite order to the segment's ends: foot first, then the
        // measured point.
        ASSERT_EQ(g.markers.size(), 2u);
        expect_vertex(g.markers[0], f(3, 0, 0), 12.0f, "foot first");
        expect_vertex(g.markers[1], f(3, 4, 0), 12.0f, "point second");
        EXPECT_EQ(g.labels[0].text, len(4.0));
    }
}

// Covers both values of angle_completion on a right angle with legs of 2 and 3, then the
// degenerate case. The arcs take the shorter leg, 2, as their radius L, so arc 1 starts exactly at
// point_1 and meets the longer leg part way along.
TEST(MeasurementVertexLists, AnglesWithArcsInEightDegreeSteps)
{
    StubFactories stubs;
    MeasurementAngle m(0x30003);
    m.vertex = Vec3d(0, 0, 0);
    m.point_1 = Vec3d(2, 0, 0);
    m.point_2 = Vec3d(0, 3, 0);
    // With 1 the second arc and label cover the rest of the full circle, 360 - 90 = 270 degrees.
    m.angle_completion = 1;
    Geometry g = geometry_of(m);
    ASSERT_EQ(g.markers.size(), 1u);
    ASSERT_EQ(g.labels.size(), 2u);
    EXPECT_EQ(g.labels[0].text, "90 \xC2\xB0");
    EXPECT_EQ(g.labels[1].text, "270 \xC2\xB0");
    // Legs, then arc 1 (90 = 11 x 8 + 2: 12 segments), then arc 2 (270 = 33 x 8 + 6: 34).
    ASSERT_EQ(g.lines.size(), 2u * (2 + 12 + 34));
    // The two legs fill indices 0 to 3, so the arcs start at 4. Arc 1 has 12 segments or 24
    // vertices, which puts its last vertex at index 27.
    expect_vertex(g.lines[4], f(2, 0, 0), 4.0f, "arc starts at B");
    for (size_t i = 4; i < g.lines.size(); ++i)
        EXPECT_NEAR(g.lines[i].position.norm(), 2.0f, 1e-5) << "radius L at vertex " << i;
    expect_vertex(g.lines[4 + 2 * 12 - 1], f(0, 2, 0), 4.0f, "arc 1 ends on the second leg");
    // The first label runs along the bisector from 0.05 b to b.
    const float s = float(std::sqrt(0.5));
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(g.labels[0].end[k], s, 1e-5);
        EXPECT_NEAR(g.labels[0].start[k], 0.05f * s, 1e-5);
    }
    EXPECT_FLOAT_EQ(g.labels[0].offset, 0.0f);

    // With 0 the second angle is the supplement, 180 - 90 = 90 degrees. It needs a third leg, the
    // second one mirrored through the apex to (0, -3, 0), which moves the start of the arcs from
    // index 4 to 6.
    m.angle_completion = 0;
    g = geometry_of(m);
    ASSERT_EQ(g.labels.size(), 2u);
    EXPECT_EQ(g.labels[0].text, "90 \xC2\xB0");
    EXPECT_EQ(g.labels[1].text, "90 \xC2\xB0");
    expect_vertex(g.lines[4], f(0, 0, 0), 4.0f, "third leg from the apex");
    expect_vertex(g.lines[5], f(0, -3, 0), 4.0f, "third leg through the apex");
    ASSERT_EQ(g.lines.size(), 2u * (3 + 12 + 12));

    // Parallel legs have no axis: legs and apex only.
    m.point_2 = Vec3d(5, 0, 0);
    g = geometry_of(m);
    EXPECT_EQ(g.labels.size(), 0u);
    EXPECT_EQ(g.markers.size(), 1u);
}

// An arc has floor(sweep / step) + 1 segments: full steps, then one for the remainder. The
// remainder segment is added even when it is empty, so callers that count vertices can rely on the
// formula without a special case for exact multiples.
TEST(MeasurementVertexLists, ArcStepsAndAngleTexts)
{
    std::vector<RenderVertex> lines;
    // Turns (1, 0, 0) about the z axis by 20 degrees in steps of 8. The last vertex has to lie at
    // exactly 20 and not at the next full step, 24.
    addArcLines(lines, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 0, 1), 20.0, 8.0, 4.0f, Vec4f(1, 1, 1, 1));
    ASSERT_EQ(lines.size(), 6u);  // 8, 16, 20
    const double a = 20.0 * 3.141592653589793 / 180.0;
    EXPECT_NEAR(lines[5].position[0], std::cos(a), 1e-6);
    EXPECT_NEAR(lines[5].position[1], std::sin(a), 1e-6);
    // Emptied so that indices 4 and 5 below belong to the second arc.
    lines.clear();
    addArcLines(lines, Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 0, 1), 16.0, 8.0, 4.0f, Vec4f(1, 1, 1, 1));
    ASSERT_EQ(lines.size(), 6u);  // 8, 16 and one zero-length segment at the end
    EXPECT_EQ(lines[4].position, lines[5].position);

    // At most two decimals, with trailing zeros dropped but inner ones kept, as in 12.05. Rounding
    // comes last: 359.999 becomes 360 and does not wrap to 0.
    const std::vector<std::pair<double, const char*>> texts = {
        {90.0, "90"}, {45.5, "45.5"}, {33.3333, "33.33"}, {0.0, "0"}, {359.999, "360"}, {12.05, "12.05"}};
    for (const auto& [deg, digits] : texts) EXPECT_EQ(angleText(deg), std::string(digits) + " \xC2\xB0") << deg;
}

// Three corners give three markers and, with the closing edge, three segments of two vertices. The
// state colours are computed separately from the positions, so a change of highlight or selection
// needs no new geometry.
TEST(SurfaceVertexLists, BoundaryMarkersLinesAndStateColours)
{
    StubFactories stubs;
    SurfaceBoundary b(std::vector<ConstraintVertex>{ConstraintVertex(Vec3d(0, 0, 0)), ConstraintVertex(Vec3d(2, 0, 0)),
                                                    ConstraintVertex(Vec3d(2, 1, 0))});
    std::vector<RenderVertex> markers, lines;
    boundaryGeometry(b, markers, lines);
    ASSERT_EQ(markers.size(), 3u);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5].position, Vec3f(0, 0, 0)) << "the polygon is closed";
    EXPECT_EQ(markers[0].size, 12.0f);
    EXPECT_EQ(lines[0].size, 8.0f);
    EXPECT_FLOAT_EQ(lines[0].color[3], 0.8f);

    // In the edge and vertex state, 1 stands for highlighted and 2 for selected. Highlighting
    // multiplies the colour by 10 and leaves alpha alone; selection scales green by 0.1. Edge and
    // vertex states are independent, so marker 0 keeps its plain colour here.
    b.set_edge_state_bits(1, true);          // every edge highlighted
    b.set_vertex_flag(2, 2, true);           // vertex 2 selected
    std::vector<Vec4f> lineColors, markerColors;
    boundaryColors(b, lineColors, markerColors);
    const Vec4f c = modelColor(0.8f);
    ASSERT_EQ(lineColors.size(), 6u);
    EXPECT_FLOAT_EQ(lineColors[0][0], c[0] * 10.0f);
    EXPECT_FLOAT_EQ(lineColors[0][3], 0.8f);
    EXPECT_FLOAT_EQ(markerColors[0][0], c[0]);
    EXPECT_FLOAT_EQ(markerColors[2][1], c[1] * 0.1f);
    // The edges now carry both bits. Index 3 belongs to the second edge, and its green is c * 0.1
    // where highlighting alone would give c * 10. The vectors are passed in still filled, so
    // boundaryColors has to replace their content and not append.
    b.set_edge_state_bits(2, true);  // selection wins over highlight
    boundaryColors(b, lineColors, markerColors);
    EXPECT_FLOAT_EQ(lineColors[3][1], c[1] * 0.1f);
}

// The in-radius, 2 * area / perimeter, decides where the label has most room. The sliver has the
// longest edge, 10, but an in-radius of only about 0.05; the other triangle reaches 16 / 13.66,
// about 1.17.
TEST(SurfaceVertexLists, AreaLabelOnTheTriangleOfLargestInRadius)
{
    TriMeshd mesh;
    const auto a = mesh.add_vertex(TriMeshd::Point(0, 0, 0));
    const auto b = mesh.add_vertex(TriMeshd::Point(10, 0, 0));
    const auto c = mesh.add_vertex(TriMeshd::Point(10, 0.1, 0));  // a sliver
    const auto d = mesh.add_vertex(TriMeshd::Point(0, 4, 0));
    const auto e = mesh.add_vertex(TriMeshd::Point(4, 4, 0));
    mesh.add_face(a, b, c);
    mesh.add_face(a, e, d);  // larger in-radius
    Vec3d centre, half;
    ASSERT_TRUE(areaLabelPlacement(mesh, centre, half));
    // The centre is the centroid of (0, 0), (4, 4) and (0, 4), that is (4/3, 8/3). The incentre
    // would be near (1.17, 2.83), so the tolerance tells the two apart.
    EXPECT_NEAR(centre[0], 4.0 / 3.0, 1e-12);
    EXPECT_NEAR(centre[1], 8.0 / 3.0, 1e-12);
    EXPECT_NEAR(half.norm(), 0.5 * std::sqrt(32.0), 1e-12);  // half the hypotenuse
    // Without a face there is no place for a label, and the function reports this by returning
    // false.
    TriMeshd empty;
    EXPECT_FALSE(areaLabelPlacement(empty, centre, half));
}

// The base colours are factors: white leaves the colour as it is, highlighting multiplies it by
// 10, and selection keeps 10 for red while damping green and blue to 0.1. The last check has both
// flags set, so selection takes precedence.
TEST(SurfaceVertexLists, ScenePointBaseColours)
{
    StubFactories stubs;
    ScenePoint p(0x20000);
    EXPECT_EQ(scenePointBaseColor(p), Vec4f(1, 1, 1, 1));
    p.highlighted = true;
    EXPECT_EQ(scenePointBaseColor(p), Vec4f(10, 10, 10, 1));
    p.selected = true;
    EXPECT_EQ(scenePointBaseColor(p), Vec4f(10, 0.1f, 0.1f, 1));
}

// Runs the real sets on a GL context. Items local to a test body are destroyed before TearDown, so
// they are gone by the time the table is restored and the base class cleans up.
class ModelSets : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        auto& table = RenderObjectFactoryTable::instance();
        // The table is shared by the whole process and registration overwrites entries, so the
        // copy has to be taken first.
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) m_saved.push_back(table.get(e));
        registerModelRenderObjectFactories();
    }
    void TearDown() override
    {
        auto& table = RenderObjectFactoryTable::instance();
        for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) table.set(e, m_saved[std::size_t(e)]);
        GLTest::TearDown();
    }
    std::vector<RenderObjectFactoryTable::Factory> m_saved;
};

TEST_F(ModelSets, SurfaceElementUploadBuildsBoundariesAndLazyLabels)
{
    SurfaceElement e(0x10005);
    ASSERT_TRUE(merge_boundaries(e, {ConstraintVertex(Vec3d(0, 0, 0)), ConstraintVertex(Vec3d(4, 0, 0)),
                                     ConstraintVertex(Vec3d(4, 3, 0)), ConstraintVertex(Vec3d(0, 3, 0))},
                                 nullptr, nullptr));
    // The test has not called uploadGL itself, yet the surface must exist at this point: merging
    // the boundaries and asking for the set are enough to get the triangulation uploaded.
    auto* set = dynamic_cast<SurfaceElementROS*>(e.render_object());
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->mp_surface, nullptr) << "the triangulation uploads";
    EXPECT_EQ(set->mp_surface->m_pickId, 0x10005);
    EXPECT_FLOAT_EQ(set->mp_surface->m_depthOffset, 0.05f);
    auto* boundary = dynamic_cast<SurfaceBoundaryROS*>(e.boundaries[0].render_object());
    ASSERT_NE(boundary, nullptr);
    ASSERT_NE(boundary->mp_lines, nullptr);
    EXPECT_EQ(boundary->mp_lines->vertices().size(), 8u);
    EXPECT_EQ(boundary->mp_markers->vertices().size(), 4u);
    // The outline carries the element's pick id and not one of its own, so a pick on an edge leads
    // to the element.
    EXPECT_EQ(boundary->mp_lines->m_pickId, 0x10005);
    EXPECT_TRUE(boundary->m_labels.empty());
    EXPECT_EQ(set->mp_areaLabel, nullptr);

    // Labels appear only after the hover flag is set and the set is updated.
    e.boundaries[0].set_hovered(true);
    EXPECT_TRUE(boundary->m_labels.empty());
    // Updating the element's set reaches its boundary too: this one call creates the four edge
    // labels and the area label. The outline is 4 by 3, hence the first edge length 4 and the area
    // 12.
    ASSERT_TRUE(set->updateGL());
    ASSERT_EQ(boundary->m_labels.size(), 4u);
    EXPECT_EQ(boundary->m_labels[0]->m_text.toStdString(), len(4.0));
    ASSERT_NE(set->mp_areaLabel, nullptr);
    EXPECT_EQ(set->mp_areaLabel->m_text.toStdString(), UnitConverter::instance()->format_area(12.0, 4, true));
    // Holding a shared_ptr keeps the old label alive, so a new one could not reuse its address and
    // pass the comparison by accident.
    const auto first = boundary->m_labels[0];
    ASSERT_TRUE(set->updateGL());
    EXPECT_EQ(boundary->m_labels[0], first) << "existing labels stay";

    // Selecting every edge turns the area label and the edge labels red.
    e.boundaries[0].set_edge_state_bits(2, true);
    ASSERT_TRUE(set->updateGL());
    ASSERT_TRUE(boundary->updateGL());
    // Labels take plain red as their colour, unlike lines and markers, whose selection colour is
    // the factor (10, 0.1, 0.1).
    EXPECT_EQ(set->mp_areaLabel->m_properties.m_baseColor, Vec4f(1, 0, 0, 1));
    EXPECT_EQ(boundary->m_labels[1]->m_properties.m_baseColor, Vec4f(1, 0, 0, 1));

    // A new upload drops the labels; leaving the hover drops the area label.
    ASSERT_TRUE(set->uploadGL(nullptr));
    EXPECT_TRUE(boundary->m_labels.empty());
    e.boundaries[0].set_hovered(false);
    ASSERT_TRUE(set->updateGL());
    EXPECT_EQ(set->mp_areaLabel, nullptr);
}

TEST_F(ModelSets, MeasurementAndScenePointSets)
{
    MeasurementPointPoint m(0x30007);
    m.point_1 = Vec3d(0, 0, 0);
    m.point_2 = Vec3d(1, 0, 0);
    auto* set = dynamic_cast<MeasurementROS*>(m.render_object());
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->uploadGL(nullptr));
    EXPECT_EQ(set->mp_lines->vertices().size(), 2u);
    EXPECT_EQ(set->mp_markers->vertices().size(), 2u);
    ASSERT_EQ(set->m_labels.size(), 1u);
    EXPECT_EQ(set->mp_lines->m_pickId, 0x30007);
    // Both flags are set at once to check that selection wins here as well.
    m.highlighted = true;
    m.selected = true;
    ASSERT_TRUE(set->updateGL());
    EXPECT_EQ(set->mp_lines->m_baseColor, Vec4f(10, 0.1f, 0.1f, 1));
    EXPECT_EQ(set->m_labels[0]->m_properties.m_baseColor, Vec4f(1, 0, 0, 1));
    // Changing a point does not touch the GPU objects; uploadGL recomputes them from the
    // measurement. It replaces the line object and the label list, so there is still one label,
    // now with the length 2.
    const auto old = set->mp_lines;
    m.point_2 = Vec3d(2, 0, 0);
    ASSERT_TRUE(set->uploadGL(nullptr));
    EXPECT_NE(set->mp_lines, old);
    EXPECT_EQ(set->m_labels.size(), 1u);
    EXPECT_EQ(set->m_labels[0]->m_text.toStdString(), len(2.0));

    ScenePoint p(0x20003);
    p.vertex.position = Vec3d(1, 2, 3);
    auto* point = dynamic_cast<ScenePointROS*>(p.render_object());
    ASSERT_NE(point, nullptr);
    ASSERT_TRUE(point->uploadGL(nullptr));
    ASSERT_EQ(point->mp_marker->vertices().size(), 1u);
    EXPECT_EQ(point->mp_marker->m_pickId, 0x20003);
    p.selected = true;
    ASSERT_TRUE(point->updateGL());
    EXPECT_EQ(point->mp_marker->m_baseColor, Vec4f(10, 0.1f, 0.1f, 1));
}

}  // namespace

namespace {

// Both sets are created while their data is empty and filled later, which checks that they read
// the item at each upload and keep no copy from their creation.
TEST_F(ModelSets, MeshAndTexturedMeshSetsBuildOneObjectPerPart)
{
    MeshDrawable mesh;
    auto* set = dynamic_cast<MeshROS*>(mesh.render_object());
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->uploadGL(nullptr)) << "an empty mesh uploads and draws nothing";
    // An empty mesh still yields a mesh object, whereas a textured mesh without layers yields an
    // empty part list.
    ASSERT_NE(set->mp_mesh, nullptr);
    const auto a = mesh.mesh.add_vertex(TriMeshf::Point(0, 0, 0));
    const auto b = mesh.mesh.add_vertex(TriMeshf::Point(1, 0, 0));
    const auto c = mesh.mesh.add_vertex(TriMeshf::Point(0, 1, 0));
    mesh.mesh.add_face(a, b, c);
    mesh.mesh.update_normals();
    const auto first = set->mp_mesh;
    EXPECT_TRUE(set->uploadGL(nullptr));
    EXPECT_NE(set->mp_mesh, first);
    EXPECT_EQ(set->mp_mesh->vertexCount(), 3u);

    TexturedMeshDrawable textured;
    auto* parts = dynamic_cast<TexturedMeshROS*>(textured.render_object());
    ASSERT_NE(parts, nullptr);
    ASSERT_TRUE(parts->uploadGL(nullptr));
    EXPECT_TRUE(parts->m_parts.empty());
    for (int i = 0; i < 3; ++i) {
        TexturedMeshLayer layer;
        // The coordinates are requested but not assigned: the test counts parts and does not look
        // at the picture.
        layer.mesh.request_vertex_texcoords2D();
        const auto p = layer.mesh.add_vertex(TriMeshd::Point(i, 0, 0));
        const auto q = layer.mesh.add_vertex(TriMeshd::Point(i + 1, 0, 0));
        const auto r = layer.mesh.add_vertex(TriMeshd::Point(i, 1, 0));
        layer.mesh.add_face(p, q, r);
        layer.texture = QImage(4, 4, QImage::Format_RGB32);
        layer.texture.fill(Qt::green);
        textured.layers.push_back(layer);
    }
    ASSERT_TRUE(parts->uploadGL(nullptr));
    ASSERT_EQ(parts->m_parts.size(), 3u);
    const auto old = parts->m_parts[0];
    ASSERT_TRUE(parts->uploadGL(nullptr));
    // Three parts and not six: a repeated upload discards the old parts before it builds new ones.
    EXPECT_EQ(parts->m_parts.size(), 3u);
    EXPECT_NE(parts->m_parts[0], old);
}

}  // namespace
