// The measuring tool's overlay without OpenGL: what each combination of point and plane picks
// draws, the two angle cases with their arcs and labels, the arc radius rules, the label texts
// and the cursor sphere.
#include "Interaction/InteractionToolOverlays.h"

#include "Interaction/MeasurementRuler.h"
#include "Interaction/ToolOverlays.h"
#include "Interaction/testing/PickImageFixture.h"
#include "RenderObjects/ModelRenderObjects.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Xol;

namespace {

// The ruler with its picks and picker state written directly.
class MeasureOverlayRuler : public MeasurementsRuler
{
public:
    // Points and planes go into the same list, in the order in which a test adds them.
    void addPoint(const Vec3d& p) { m_picks.emplace_back(p); }
    // Without `pick` the plane has no pick point, which matters for angles: two such planes draw
    // no arc. The normal is stored as given, so the tests pass unit vectors.
    void addPlane(const Vec3d& position, const Vec3d& normal, std::optional<Vec3d> pick = std::nullopt)
    {
        PlanePick plane;
        plane.position = position;
        plane.normal = normal;
        plane.pickPoint = pick;
        m_picks.emplace_back(plane);
    }
    // The flag and the point are set together, since the cursor sphere is expected at the point
    // only while something is picked.
    void setPicked(const Vec3f& p)
    {
        m_picked = true;
        m_pickedPoint = p;
    }
    // Adds a candidate, not a pick: it is drawn as a preview and takes no part in a measurement.
    void offerPlane(const Vec3d& position, const Vec3d& normal)
    {
        m_candidates.push_back(std::make_shared<ConstructionConstraint>(position, normal));
    }
    // One snapping vertex at p, found by a ray straight down onto it.
    bool offerSnap(const Vec3f& p, const ViewState& view)
    {
        auto list = std::make_shared<SnappingPoints::PointList>();
        list->push_back(std::make_shared<SnappingPoint>(p, 5, 1));
        m_snapping.set_points(list);
        // The ray starts 10 above the vertex and runs down through it, for example from (1, 2, 10)
        // to (1, 2, 0), so its distance from the vertex is zero and well within 0.5. The result
        // tells whether a candidate was found.
        return m_snapping.find_candidates(0.5, Vec3d(p[0], p[1], p[2] + 10.0), Vec3d(0, 0, -1), &view);
    }
};

// Starts from a fresh build every time, so nothing drawn for an earlier state of the tool can leak
// into a later check.
OverlayBuild measure_overlay_build(const MeasurementsRuler& tool)
{
    OverlayBuild b;
    buildToolOverlay(b, tool);
    return b;
}

// Keeps the order in which the builder added the labels; tests that compare the result directly
// therefore check the order too.
std::vector<std::string> measure_overlay_texts(const OverlayBuild& b)
{
    std::vector<std::string> texts;
    for (const OverlayBuild::Label& l : b.labels) texts.push_back(l.text);
    return texts;
}

// The largest distance of a line vertex from `centre`.
float measure_overlay_reach(const OverlayBuild& b, const Vec3f& centre)
{
    // Stays 0 when there are no lines, so a caller has to make sure that something was drawn
    // before it reads this as a radius.
    float reach = 0.0f;
    for (const RenderVertex& v : b.lines) reach = std::max(reach, (v.position - centre).norm());
    return reach;
}

// A space and the degree sign in UTF-8, as the angle labels end.
const std::string kMeasureDegree = " \xC2\xB0";

// A unit vector at right angles to the x axis, turned from +y towards +z: 0 degrees gives (0, 1,
// 0) and 90 degrees gives (0, 0, 1).
Vec3d measure_overlay_dir(double degrees)
{
    const double r = degrees * 3.141592653589793 / 180.0;
    return Vec3d(0.0, std::cos(r), std::sin(r));
}

}  // namespace

TEST(MeasurementOverlay, PickCombinationTable)
{
    const Vec3d up(0, 0, 1), east(1, 0, 0), north(0, 1, 0);
    struct Row
    {
        const char* name;
        std::vector<Vec3d> points;
        std::vector<std::pair<Vec3d, Vec3d>> planes;  // position, normal
        // Segments take two entries each in `lines`, while markers take one each in `points`.
        std::size_t segments, markers;
        // In metres; turned into text by the same function the overlay's labels are compared with,
        // so the table does not depend on the unit's spelling.
        std::vector<double> lengths;  // label values
    };
    // The lengths follow from the coordinates: (3, 4, 1) lies sqrt(9 + 16) = 5 from the z axis,
    // where the two walls meet, and (2, 3, 6) lies sqrt(4 + 9 + 36) = 7 from the corner. The row
    // with the line of two walls has a second segment, the piece of that line. Parallel planes
    // share no line, so only the point's own marker is left.
    const Row rows[] = {
        {"nothing", {}, {}, 0, 0, {}},
        {"one point alone", {Vec3d(1, 2, 3)}, {}, 0, 1, {}},
        {"one plane alone", {}, {{Vec3d(0, 0, 0), up}}, 0, 0, {}},
        {"point 2.5 above the floor", {Vec3d(1, 1, 2.5)}, {{Vec3d(0, 0, 0), up}}, 1, 2, {2.5}},
        {"point to the line of two walls", {Vec3d(3, 4, 1)}, {{Vec3d(0, 0, 0), east}, {Vec3d(0, 0, 0), north}}, 2, 2,
         {5.0}},
        {"point and two parallel planes: nothing", {Vec3d(3, 4, 1)}, {{Vec3d(0, 0, 0), up}, {Vec3d(0, 0, 2), up}}, 0, 1,
         {}},
        {"point to the corner", {Vec3d(2, 3, 6)}, {{Vec3d(0, 0, 0), east}, {Vec3d(0, 0, 0), north}, {Vec3d(0, 0, 0), up}},
         1, 2, {7.0}},
        {"two points whatever the planes", {Vec3d(0, 0, 0), Vec3d(3, 0, 4)}, {{Vec3d(0, 0, 0), up}}, 1, 2, {5.0}},
        {"two planes without a pick point", {}, {{Vec3d(0, 0, 0), east}, {Vec3d(0, 0, 0), north}}, 0, 0, {}},
        {"three planes without a point", {}, {{Vec3d(0, 0, 0), east}, {Vec3d(0, 0, 0), north}, {Vec3d(0, 0, 0), up}},
         0, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MeasureOverlayRuler tool;
        // Planes go in before points, so the builder has to tell the picks apart by kind and
        // cannot rely on the point coming first.
        for (const auto& [p, n] : row.planes) tool.addPlane(p, n);
        for (const Vec3d& p : row.points) tool.addPoint(p);
        const OverlayBuild b = measure_overlay_build(tool);
        // Each picked plane shows its quad, also in rows where nothing can be measured.
        EXPECT_EQ(b.planes.size(), row.planes.size());
        for (const PlaneQuad& q : b.planes) EXPECT_EQ(q.color, overlayColor(1, 0.4f));
        EXPECT_EQ(b.lines.size(), 2 * row.segments);
        EXPECT_EQ(b.points.size(), row.markers);
        for (const RenderVertex& v : b.lines) {
            EXPECT_EQ(v.color, overlayColor(0, 1.0f));
            EXPECT_FLOAT_EQ(v.size, 4.0f);
        }
        for (const RenderVertex& v : b.points) EXPECT_FLOAT_EQ(v.size, 12.0f);
        std::vector<std::string> expected;
        for (double d : row.lengths) expected.push_back(measurementLengthText(d));
        // Compares the whole list, so a row without lengths also demands that there is no label.
        EXPECT_EQ(measure_overlay_texts(b), expected);
        for (const OverlayBuild::Label& l : b.labels) EXPECT_FLOAT_EQ(l.offset, 1.5f);
        // The offsets are the same in every row, including the one without picks, so they do not
        // depend on what is drawn.
        EXPECT_FLOAT_EQ(b.depthOffsets.lines, 0.1f);
        EXPECT_FLOAT_EQ(b.depthOffsets.points, 0.06f);
        EXPECT_FLOAT_EQ(b.depthOffsets.solidPlanes, 0.05f);
        EXPECT_FALSE(b.cursorSphere.moved) << "nothing picked: the sphere stays";
    }
}

TEST(MeasurementOverlay, PointToPlaneAndLineGeometry)
{
    MeasureOverlayRuler floor;
    // The plane's position is deliberately not below the point: the foot has to be the projection
    // (1, 1, 0), not (5, 5, 0).
    floor.addPlane(Vec3d(5, 5, 0), Vec3d(0, 0, 1));
    floor.addPoint(Vec3d(1, 1, 2.5));
    const OverlayBuild a = measure_overlay_build(floor);
    ASSERT_EQ(a.lines.size(), 2u);
    // Exact comparison works here because 1, 2.5 and 0 have exact float values.
    EXPECT_EQ(a.lines[0].position, Vec3f(1, 1, 2.5f));
    EXPECT_EQ(a.lines[1].position, Vec3f(1, 1, 0)) << "a vertical line of length 2.5 down to its foot";
    ASSERT_EQ(a.points.size(), 2u);
    EXPECT_EQ(a.points[1].position, Vec3f(1, 1, 0));
    ASSERT_EQ(a.labels.size(), 1u);
    // The label spans the same two ends as the measured segment, from the picked point to its
    // foot.
    EXPECT_EQ(a.labels[0].start, Vec3f(1, 1, 2.5f));
    EXPECT_EQ(a.labels[0].end, Vec3f(1, 1, 0));

    // Point to the line of two walls: the foot on the z axis and a planeSize piece of it.
    MeasureOverlayRuler corner;
    corner.addPlane(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    corner.addPlane(Vec3d(0, 0, 0), Vec3d(0, 1, 0));
    corner.addPoint(Vec3d(3, 4, 1));
    const OverlayBuild c = measure_overlay_build(corner);
    ASSERT_EQ(c.lines.size(), 4u);
    // Entries 0 and 1 are the perpendicular from the point to its foot at the point's own height,
    // z = 1. Entries 2 and 3 are the piece of the shared line, 20 long like the edge of a plane
    // quad.
    EXPECT_NEAR((c.lines[1].position - Vec3f(0, 0, 1)).norm(), 0.0f, 1e-5f);
    EXPECT_NEAR((c.lines[2].position - c.lines[3].position).norm(), 20.0f, 1e-4f);
    EXPECT_NEAR(c.lines[2].position[0], 0.0f, 1e-5f);
    EXPECT_NEAR(c.lines[2].position[1], 0.0f, 1e-5f);
}

TEST(MeasurementOverlay, AngleLabelsAndArcs)
{
    const Vec3d floorNormal(0, 0, 1);
    struct Row
    {
        const char* name;
        double degrees;  // the second plane's half-plane direction from +y about the x axis
        // Decides which pair of angles is shown. With both halves picked, the angle between them
        // and the rest of the full circle appear, 60 and 300. With one pick, the angle and its
        // supplement appear, 60 and 120.
        bool bothPicked;
        std::vector<std::string> labels;
        // Lines from the foot out to the arcs: the two picked arms, or three when only one plane
        // has a pick point.
        std::size_t spokes;
    };
    const Row rows[] = {
        {"90 degrees, one pick point", 90.0, false, {"90", "90"}, 3},
        {"60 degrees, one pick point", 60.0, false, {"60", "120"}, 3},
        {"60 degrees, both pick points", 60.0, true, {"60", "300"}, 2},
        {"45.5 degrees, both pick points", 45.5, true, {"45.5", "314.5"}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MeasureOverlayRuler tool;
        // The floor picked at +y; the second plane holds the x axis and the direction at the angle.
        const Vec3d along = measure_overlay_dir(row.degrees);
        // The cross product with the x axis gives a plane that contains both that axis and
        // `along`. At 60 degrees the normal is (0, -0.866, 0.5), whose dot product with (0, 0.5,
        // 0.866) is zero.
        const Vec3d normal = Vec3d(1, 0, 0) % along;
        // This pick lies 1 from the x axis with its foot at (2, 0, 0), and it sets both the arcs'
        // centre and their radius. The second plane's pick is 2 away at x = 0, so using that one
        // instead would fail the checks below.
        tool.addPlane(Vec3d(0, 0, 0), floorNormal, Vec3d(2, 1, 0));
        tool.addPlane(Vec3d(0, 0, 0), normal, row.bothPicked ? std::optional<Vec3d>(along * 2.0) : std::nullopt);
        const OverlayBuild b = measure_overlay_build(tool);
        std::vector<std::string> expected;
        for (const std::string& s : row.labels) expected.push_back(s + kMeasureDegree);
        std::vector<std::string> texts = measure_overlay_texts(b);
        // With one pick point the line's direction decides which arc comes first.
        if (!row.bothPicked) {
            // Both lists are sorted as text, so "120" comes before "60" on either side and the
            // comparison still holds.
            std::sort(texts.begin(), texts.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(texts, expected);
        for (const OverlayBuild::Label& l : b.labels) EXPECT_FLOAT_EQ(l.offset, 0.0f);
        ASSERT_EQ(b.points.size(), 1u) << "the foot marker on the line";
        const Vec3f o = b.points[0].position;
        EXPECT_NEAR((o - Vec3f(2, 0, 0)).norm(), 0.0f, 1e-5f) << "the foot of the pick point on the line";
        // The spokes come first; then the arcs in 8-degree steps, the last one clamped.
        for (std::size_t s = 0; s < row.spokes; ++s) EXPECT_EQ(b.lines[2 * s].position, o);
        // The two sweeps fill a full circle when both halves were picked and a half circle
        // otherwise.
        const double second = row.bothPicked ? 360.0 - row.degrees : 180.0 - row.degrees;
        // For 60 degrees with both picks: 7 + 1 segments for the first arc and 37 + 1 for the
        // 300-degree one, 46 in all. With two spokes that allows at most 96 vertices, and 94 if
        // one segment is lost.
        const std::size_t arcSegments =
            std::size_t(std::floor(row.degrees / 8.0)) + 1 + std::size_t(std::floor(second / 8.0)) + 1;
        // A sweep that is a multiple of the step may lose its final zero-length segment to rounding.
        EXPECT_LE(b.lines.size(), 2 * (row.spokes + arcSegments));
        EXPECT_GE(b.lines.size(), 2 * (row.spokes + arcSegments - 1));
        // Every arc vertex lies at the radius (here the clamp's lower end, 1 < 0.75 is false).
        for (std::size_t i = 2 * row.spokes; i < b.lines.size(); ++i)
            EXPECT_NEAR((b.lines[i].position - o).norm(), 1.0f, 1e-4f);
        // Labels on the bisectors: the first one's direction is halfway between the arms.
        ASSERT_EQ(b.labels.size(), 2u);
        // Made unit length so that its dot product with the arm is the cosine of the angle between
        // them.
        const Vec3f bisector = (b.labels[0].end - o) / (b.labels[0].end - o).norm();
        const Vec3f arm = Vec3f(0, 1, 0);
        // `stod` stops at the space before the degree sign. Reading the angle from the label makes
        // the check work whichever arc came first: 60 has to lie 30 degrees from +y, and 120 has
        // to lie 60 degrees from it.
        const double firstAngle = std::stod(b.labels[0].text);
        // The clamp is needed because rounding can push the dot product just past 1, where `acos`
        // returns NaN. The factor turns radians into degrees.
        EXPECT_NEAR(std::acos(std::clamp(float(bisector | arm), -1.0f, 1.0f)) * 57.2957795f, firstAngle / 2.0, 1e-2);
    }
}

TEST(MeasurementOverlay, ArcRadiusRulesAndParallelPlanes)
{
    // A vertical wall through the x axis, so it meets the floor in that axis at a right angle.
    const Vec3d wall = Vec3d(1, 0, 0) % measure_overlay_dir(90.0);
    struct Row
    {
        const char* name;
        double distance;  // of the pick point from the line
        bool bothPicked;
        float radius;
    };
    // The radius is the first pick's distance from the line, never below 0.75. The upper limit of
    // 3 applies only with a single pick point: a distance of 10 gives 3 there, but 10 when both
    // halves were picked.
    const Row rows[] = {
        {"pick on the line: 0.75", 0.0, false, 0.75f},
        {"far, one pick point: at most 3", 10.0, false, 3.0f},
        {"far, both pick points: grows", 10.0, true, 10.0f},
        {"near, both pick points: at least 0.75", 0.1, true, 0.75f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MeasureOverlayRuler tool;
        // The pick has x = 0, so its foot is the origin, from which the reach is measured. A
        // distance of 0 puts the pick on the line itself, and an arc is still expected.
        tool.addPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1), Vec3d(0, row.distance, 0));
        tool.addPlane(Vec3d(0, 0, 0), wall, row.bothPicked ? std::optional<Vec3d>(Vec3d(0, 0, 1)) : std::nullopt);
        const OverlayBuild b = measure_overlay_build(tool);
        ASSERT_FALSE(b.lines.empty());
        // The reach is taken over spokes and arcs together, so a spoke that stuck out beyond the
        // arc would fail as well.
        EXPECT_NEAR(measure_overlay_reach(b, Vec3f(0, 0, 0)), row.radius, 1e-4f);
    }

    MeasureOverlayRuler parallel;
    // Both planes carry pick points, so the missing line of intersection is the only reason why no
    // angle appears; the two quads are still drawn.
    parallel.addPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1), Vec3d(1, 1, 0));
    parallel.addPlane(Vec3d(0, 0, 3), Vec3d(0, 0, 1), Vec3d(1, 1, 3));
    const OverlayBuild b = measure_overlay_build(parallel);
    EXPECT_TRUE(b.lines.empty());
    EXPECT_TRUE(b.labels.empty());
    EXPECT_EQ(b.planes.size(), 2u);
}

TEST(MeasurementOverlay, CursorSphereFollowsThePick)
{
    MeasureOverlayRuler tool;
    tool.setPicked(Vec3f(1, 2, 3));
    OverlayBuild b = measure_overlay_build(tool);
    EXPECT_TRUE(b.cursorSphere.visible);
    EXPECT_EQ(b.cursorSphere.position, Vec3f(1, 2, 3));
    EXPECT_FLOAT_EQ(b.cursorSphere.scale, float(tool.radius()));

    // The same tool showed the sphere just before. In free mode the builder leaves it alone
    // altogether: it is neither moved nor made visible.
    tool.setFreeMode(true);
    b = measure_overlay_build(tool);
    EXPECT_FALSE(b.cursorSphere.moved);
    EXPECT_FALSE(b.cursorSphere.visible);

    // The dispatch finds the builder.
    OverlayBuild dispatched;
    // The object passed in is of the test's own subclass, so the dispatch also has to accept
    // classes derived from the ruler.
    EXPECT_TRUE(buildOverlayForTool(dispatched, &tool));
}

TEST(MeasurementOverlay, NumberFormatTable)
{
    struct Row
    {
        double value;
        const char* text;
    };
    // At most two decimals, with trailing zeros dropped. 359.999 rounds up to 360 and is not
    // wrapped round to 0, and 0.004 becomes a plain 0 without a decimal point.
    const Row angles[] = {{90.0, "90"}, {45.5, "45.5"}, {33.333, "33.33"}, {120.0, "120"}, {359.999, "360"},
                          {0.004, "0"},  {12.10, "12.1"}};
    for (const Row& row : angles) EXPECT_EQ(angleText(row.value), std::string(row.text) + kMeasureDegree) << row.value;

    struct LengthRow
    {
        int unit;
        // The input is in metres whatever the unit; only the text is converted, so 2.5 with
        // centimetres reads 250 cm.
        double metres;
        const char* text;
    };
    // The unit writes its value trimmed, as every length text of the program.
    const LengthRow lengths[] = {{Units::METER, 2.5, "2.5 m"},
                                 {Units::METER, 1.23456, "1.235 m"},
                                 {Units::METER, 0.0004, "0 m"},
                                 {Units::CENTIMETER, 2.5, "250 cm"},
                                 {Units::MILLIMETER, 1.25, "1250 mm"}};
    // A reference to the program-wide unit, so each `create_unit` below replaces the one that
    // `measurementLengthText` reads.
    UnitConverter::UnitPtr& unit = UnitConverter::instance();
    for (const LengthRow& row : lengths) {
        UnitConverter::create_unit(unit, row.unit, 0);
        EXPECT_EQ(measurementLengthText(row.metres), row.text) << row.unit << " " << row.metres;
    }
    // Leaves metres in place; otherwise tests that run later in this process would format their
    // lengths in millimetres, the last row's unit.
    UnitConverter::create_unit(unit, Units::METER, 0);
}

TEST(MeasurementOverlay, SnappingCandidateReplacesTheCornerOverlay)
{
    // Looks straight down at (1, 2, 0), the place where both the pick and the snapping vertex are
    // put.
    const ViewState view = InteractionTest::camera_view_state(Vec3d(1, 2, 10), Vec3d(1, 2, 0), Vec3d(0, 1, 0), 40.0,
                                                              320, 240);
    MeasureOverlayRuler tool;
    // Nothing has been picked yet, so the quad below can only come from this candidate.
    tool.offerPlane(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    tool.setPicked(Vec3f(1, 2, 0));
    OverlayBuild corner = measure_overlay_build(tool);
    EXPECT_EQ(corner.solidPlanes.size(), 1u) << "the corner picker's candidate quad";
    EXPECT_TRUE(corner.cursorSphere.visible);

    // The plane candidate and the picked point are still set here. The quad therefore has to
    // vanish because snapping takes precedence, not because there is nothing left to draw.
    ASSERT_TRUE(tool.offerSnap(Vec3f(1, 2, 0), view));
    ASSERT_TRUE(tool.isSnappingActive());
    const OverlayBuild snapped = measure_overlay_build(tool);
    EXPECT_TRUE(snapped.solidPlanes.empty() && snapped.planes.empty());
    ASSERT_EQ(snapped.points.size(), 1u);
    EXPECT_EQ(snapped.points[0].position, Vec3f(1, 2, 0));
    EXPECT_EQ(snapped.points[0].color, overlayColor(0, 0.8f));
    // Larger than the size 12 of the measurement markers and slightly transparent, so an offered
    // vertex does not look like a placed one.
    EXPECT_FLOAT_EQ(snapped.points[0].size, 20.0f);
    // Unlike free mode, which leaves the sphere untouched, snapping still updates its position and
    // only hides it.
    EXPECT_TRUE(snapped.cursorSphere.moved) << "moved to the pick";
    EXPECT_FALSE(snapped.cursorSphere.visible) << "but hidden while snapping is offered";
}
