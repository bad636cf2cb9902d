// The registration sets' vertex lists: georeferenced targets with detections and deviation
// labels, panorama correspondences and the base plane.
#include "Data/RenderObjectFactory.h"
#include "Geometry/VariantEntryMap.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "RenderObjects/RegistrationRenderObjects.h"
#include "RenderObjects/RenderObjectCollections.h"
#include "ScanProject/GeoreferencedTarget.h"
#include "ScanProject/RegistrationElements.h"
#include "Utils/ColorPalette.h"

#include <gtest/gtest.h>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Fixture whose suite setup fills the render-object factory table once for its three tests. They
// take their sets either by create() on that table or through an element's render_object(), then
// call uploadGL() and read the CPU-side vertex lists back instead of pixels.
class RegistrationSets : public GLTest
{
protected:
    static void SetUpTestSuite() { registerRenderObjectFactories(); }
    // The table is reached through a singleton, so entries left here would still be in place for
    // suites that run later in the same process.
    static void TearDownTestSuite() { RenderObjectFactoryTable::instance().clear(); }
};

// Turns a palette entry into the float colour that vertices carry: each byte is divided by 255, so
// 51 becomes 0.2. The index must be a valid one, since the cast to size_t makes a negative value
// huge.
Vec4f registrationTestColor(int fixed, float alpha)
{
    const Vec3uc c = ColorPalette::instance().m_fixedColors[size_t(fixed)];
    return Vec4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, alpha);
}

// Builds a target whose marker position is always set. A null located leaves location empty, which
// is what the "not located" case relies on.
GeoreferencedTarget registrationTarget(const Vec3d& marker, const Vec3d* located, int detections)
{
    GeoreferencedTarget t;
    t.setName("T1");
    t.markerPosition = marker;
    t.hasMarkerPosition = true;
    if (located) {
        t.location = std::make_shared<VariantEntryMap>();
        // set_double_vector takes a plain array, so the three components are copied out of the
        // vector first.
        const double v[3] = {(*located)[0], (*located)[1], (*located)[2]};
        t.location->set_double_vector("position", v, 3);
    }
    for (int i = 0; i < detections; ++i) {
        TargetDetection d;
        // Detection i lies at (i, 5, 0), away from the marker at the origin and from the
        // references on the x axis.
        d.position = Vec3d(double(i), 5.0, 0.0);
        d.hasPosition = true;
        t.detections.push_back(d);
    }
    return t;
}

// Fetches the targets' render object and uploads it without parameters, so its lists are filled on
// return. The reference comes from a bare pointer given by targets, so callers keep targets alive
// while they use it.
GeoreferencedTargetsROS& registrationTargetsSet(GeoreferencedTargetVec& targets)
{
    auto* set = dynamic_cast<GeoreferencedTargetsROS*>(targets.render_object());
    EXPECT_NE(set, nullptr);
    set->uploadGL(nullptr);
    return *set;
}

}  // namespace

TEST_F(RegistrationSets, TargetsTable)
{
    const Vec4f red = registrationTestColor(11, 1.0f);
    const Vec4f green = registrationTestColor(9, 1.0f);
    struct Case
    {
        const char* name;
        bool located;
        Vec3d reference;
        int detections;
        // lineVertices counts segment ends, two to a segment: the 6 for two detections are the tag
        // line plus one segment for each detection.
        size_t markers, lineVertices, labels;
    };
    // The deviation is the distance from the marker at the origin to the reference. Marker counts
    // add up as marker + reference + detections, where a single detection is left out: 1 + 1 = 2
    // for one, 1 + 1 + 2 = 4 for two. Without a location the three detections add nothing and just
    // the marker remains.
    const Case cases[] = {
        {"near reference, one detection: no detection marker", true, {0.5, 0, 0}, 1, 2, 2, 1},
        {"near reference, two detections: both drawn", true, {0.5, 0, 0}, 2, 4, 6, 1},
        {"reference 1.0 away: no deviation label, no tag line", true, {1.0, 0, 0}, 1, 2, 0, 0},
        {"not located: name label only", false, {0, 0, 0}, 3, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeoreferencedTargetVec targets;
        targets.targets.push_back(registrationTarget(Vec3d(0, 0, 0), c.located ? &c.reference : nullptr, c.detections));
        GeoreferencedTargetsROS& set = registrationTargetsSet(targets);
        // A missing object counts as zero vertices, so the table need not tell a null list from an
        // empty one.
        EXPECT_EQ(set.mp_markers ? set.mp_markers->vertices().size() : 0u, c.markers);
        EXPECT_EQ(set.mp_lines ? set.mp_lines->vertices().size() : 0u, c.lineVertices);
        EXPECT_EQ(set.m_labels.size(), c.labels);
        ASSERT_NE(set.mp_markers, nullptr);
        // Order matters in this list: the marker is vertex 0 and, for a located target, the
        // reference is vertex 1.
        EXPECT_EQ(set.mp_markers->vertices()[0].color, red);
        EXPECT_EQ(set.mp_markers->vertices()[0].size, 6.0f);
        EXPECT_FLOAT_EQ(set.mp_markers->m_depthOffset, 0.06f);
        if (c.located) {
            EXPECT_EQ(set.mp_markers->vertices()[1].color, green);
            EXPECT_EQ(set.mp_markers->vertices()[1].position, Vec3f(c.reference));
        }
        if (set.mp_lines) {
            EXPECT_FLOAT_EQ(set.mp_lines->m_depthOffset, 0.1f);
            // The tag line runs from the reference (green) to the marker (red).
            const auto& v = set.mp_lines->vertices();
            // Counted from the end because detection segments may come first: with 6 vertices the
            // tag line is at indices 4 and 5.
            EXPECT_EQ(v[v.size() - 2].color, green);
            EXPECT_EQ(v.back().color, red);
        }
    }

    // The deviation label sits 0.75 x 0.145 above the midpoint (no "size") and names the
    // deviation; updateGLPart shows, updateGL hides.
    GeoreferencedTargetVec targets;
    const Vec3d reference(0.5, 0, 0);
    targets.targets.push_back(registrationTarget(Vec3d(0, 0, 0), &reference, 1));
    GeoreferencedTargetsROS& set = registrationTargetsSet(targets);
    ASSERT_EQ(set.m_labels.size(), 1u);
    // Marker (0, 0, 0) and reference (0.5, 0, 0) have their midpoint at (0.25, 0, 0), which leaves
    // z = 0.10875 as the pure offset.
    EXPECT_NEAR(set.m_labels[0]->m_planePoint[2], 0.75f * 0.145f, 1e-6f);
    EXPECT_NEAR(set.m_labels[0]->m_planePoint[0], 0.25f, 1e-6f);
    // Only the name and the start of the deviation are compared, so the number format is left
    // open.
    EXPECT_TRUE(set.m_labels[0]->m_text.startsWith(QStringLiteral("T1 (\u2206=")));
    set.updateGLPart(1);
    EXPECT_TRUE(set.mp_markers->m_visible && set.mp_lines->m_visible && set.m_labels[0]->m_properties.m_visible);
    set.updateGL();
    // Joined with "or", so a single part left visible fails the check.
    EXPECT_FALSE(set.mp_markers->m_visible || set.mp_lines->m_visible || set.m_labels[0]->m_properties.m_visible);
}

// Checks which correspondences are drawn and where the foot falls, that is, the point on the
// panorama's viewing ray nearest to the measured point. The same set is uploaded again after each
// change of its input.
TEST_F(RegistrationSets, CorrespondencesAndTheirFeet)
{
    PanoCorrespondenceList list;
    auto good = std::make_shared<PanoPointCorrespondence>();
    good->valid = good->visible = true;
    good->color = Vec3uc(255, 0, 0);
    good->size = 6.0f;
    good->direction = Vec3f(1, 0, 0);
    good->point = Vec3f(3, 2, 0);
    // Copies of the good entry that differ from it in one flag, so a wrong count points to that
    // flag.
    auto hidden = std::make_shared<PanoPointCorrespondence>(*good);
    hidden->visible = false;
    auto invalid = std::make_shared<PanoPointCorrespondence>(*good);
    invalid->valid = false;
    list.correspondences = {good, hidden, invalid, std::make_shared<PanoCorrespondenceBase>()};

    auto set = std::dynamic_pointer_cast<PanoCorrespondencesROS>(
        RenderObjectFactoryTable::instance().create(PanoCorrespondencesEntry, &list));
    ASSERT_NE(set, nullptr);
    // The panorama stands at (1, 0, 0), turned a quarter about z: its x axis points along +y.
    Matrix4x4 model = Matrix4x4::translation(Vec3d(1, 0, 0));
    // Only the rotation part is overwritten; the translation in the last column stays. The first
    // column becomes (0, 1, 0), the image of the x axis.
    model(0, 0) = 0;
    model(0, 1) = -1;
    model(1, 0) = 1;
    model(1, 1) = 0;
    VariantEntryMap parameters;
    parameters.set_matrix4d("ModelMatrix", model);
    set->uploadGL(&parameters);
    // One of four entries survives: the hidden one, the invalid one and the plain base object give
    // no vertices.
    ASSERT_EQ(set->mp_rayTips->vertices().size(), 1u);
    EXPECT_EQ(set->mp_rayTips->vertices()[0].position, Vec3f(1, 1, 0));
    // The ray starts at (1, 0, 0) and runs along (0, 1, 0). The point lies (2, 2, 0) from the
    // centre, 2 of it along the ray, so the foot is (1, 2, 0). The point itself is not transformed
    // by the model matrix.
    EXPECT_EQ(set->mp_feet->vertices()[0].position, Vec3f(1, 2, 0));
    EXPECT_EQ(set->mp_points->vertices()[0].position, Vec3f(3, 2, 0));
    const auto& lines = set->mp_lines->vertices();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].position, Vec3f(1, 2, 0));
    EXPECT_EQ(lines[1].position, Vec3f(3, 2, 0));
    // The second segment lies on the ray and covers the last 0.2 before the foot.
    EXPECT_EQ(lines[2].position, Vec3f(1, 1.8f, 0));
    EXPECT_EQ(lines[3].position, Vec3f(1, 2, 0));
    EXPECT_FLOAT_EQ(lines[0].size, 2.0f);
    EXPECT_EQ(lines[0].color, Vec4f(1, 0, 0, 1));
    EXPECT_TRUE(set->m_labels.empty());

    // Without parameters the panorama stands at the origin, unturned.
    set->uploadGL(nullptr);
    EXPECT_EQ(set->mp_rayTips->vertices()[0].position, Vec3f(1, 0, 0));
    // Here the ray is the x axis, and the point (3, 2, 0) projects to 3 along it.
    EXPECT_EQ(set->mp_feet->vertices()[0].position, Vec3f(3, 0, 0));
    // A direction without length puts the foot at the centre.
    good->direction = Vec3f(0, 0, 0);
    set->uploadGL(nullptr);
    EXPECT_EQ(set->mp_feet->vertices()[0].position, Vec3f(0, 0, 0));
}

// Drives one set through hidden, too small and fully drawn by changing the plane it was created
// for. The null checks come first, while no upload has yet built anything.
TEST_F(RegistrationSets, BasePlane)
{
    RegistrationBasePlane plane;
    plane.size = 2.0;
    auto set = std::dynamic_pointer_cast<RegistrationBasePlaneROS>(
        RenderObjectFactoryTable::instance().create(RegistrationBasePlaneEntry, &plane));
    ASSERT_NE(set, nullptr);
    set->uploadGL(nullptr);
    EXPECT_EQ(set->mp_plane, nullptr);  // not shown
    plane.shown = true;
    // A tiny positive size is treated like none, even with shown set.
    plane.size = 1e-7;
    set->uploadGL(nullptr);
    EXPECT_EQ(set->mp_outline, nullptr);  // no size

    plane.size = 2.0;
    plane.emphasizePlane = true;
    set->uploadGL(nullptr);
    ASSERT_NE(set->mp_outline, nullptr);
    const auto& axis = set->mp_axis->vertices();
    ASSERT_EQ(axis.size(), 2u);
    // The axis reaches the full size to both sides, z = 2 and -2, while the square has an edge of
    // half the size and so corners at 0.5.
    EXPECT_EQ(axis[0].position, Vec3f(0, 0, 2));
    EXPECT_EQ(axis[1].position, Vec3f(0, 0, -2));
    EXPECT_FLOAT_EQ(axis[0].color[3], 0.2f);
    EXPECT_FLOAT_EQ(axis[0].size, 4.0f);
    const auto& outline = set->mp_outline->vertices();
    // Four edges with two vertices each. Edges 0 and 2 run along x and are red; edge 1, starting
    // at vertex 2, is green.
    ASSERT_EQ(outline.size(), 8u);
    const Vec4f red = registrationTestColor(5, 1.0f);
    const Vec4f green = registrationTestColor(9, 1.0f);
    EXPECT_EQ(outline[0].position, Vec3f(-0.5f, -0.5f, 0));
    EXPECT_EQ(outline[1].position, Vec3f(0.5f, -0.5f, 0));
    EXPECT_EQ(outline[0].color, red);
    EXPECT_EQ(outline[2].color, green);
    EXPECT_EQ(outline[4].position, Vec3f(0.5f, 0.5f, 0));
    EXPECT_EQ(outline[5].position, Vec3f(-0.5f, 0.5f, 0));
    EXPECT_EQ(outline[4].color, red);
    EXPECT_FLOAT_EQ(outline[0].size, 6.0f);
    const auto& corners = set->mp_corners->vertices();
    ASSERT_EQ(corners.size(), 4u);
    // The corner markers are a tenth larger than the outline is wide: 6.0 x 1.1 = 6.6.
    EXPECT_FLOAT_EQ(corners[0].size, 6.6f);
    EXPECT_FLOAT_EQ(corners[0].color[3], 0.6f);
    ASSERT_EQ(set->mp_plane->quads().size(), 1u);
    EXPECT_FLOAT_EQ(set->mp_plane->quads()[0].color[3], 0.6f);
    const auto quadCorners = set->mp_plane->quads()[0].corners();
    // The absolute value leaves open which corner the quad starts with.
    EXPECT_NEAR(std::abs(quadCorners[0][0]), 0.5, 1e-9);
}
