// The shared overlay parts without OpenGL: the corner-picker overlay for constraint sets
// (none, three accepted planes, one line with a corner in free mode, parallel planes,
// candidates), arcs, the float line/plane intersection and the rotation helper.
#include "Interaction/OverlayBuild.h"

#include "Interaction/CornerPicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Xol;

namespace {

// A corner picker whose view ray the test sets directly.
class OverlayTestPicker : public CornerPicker
{
public:
    OverlayTestPicker() : CornerPicker(nullptr, nullptr, nullptr, nullptr, 5.0, 3) {}
    void accept(const Vec3d& p, const Vec3d& n)
    {
        acceptConstraint(std::make_shared<RegionPicker::ConstructionConstraint>(p, n));
    }
    void candidate(const Vec3d& p, const Vec3d& n)
    {
        m_candidates.push_back(std::make_shared<RegionPicker::ConstructionConstraint>(p, n));
    }
    void setRay(const Vec3f& o, const Vec3f& d)
    {
        m_rayValid = true;
        m_rayOrigin = o;
        m_rayDirection = d;
    }
};

std::vector<float> overlay_test_line_sizes(const OverlayBuild& b)
{
    std::vector<float> sizes;
    for (std::size_t i = 0; i + 1 < b.lines.size(); i += 2) sizes.push_back(b.lines[i].size);
    return sizes;
}

}  // namespace

TEST(OverlayBuild, CornerPickerOverlayTable)
{
    const Vec3d o(0.0, 0.0, 0.0);
    struct Row
    {
        const char* name;
        std::function<void(OverlayTestPicker&)> setup;
        std::vector<float> lineSizes;
        std::size_t points;
        float cornerSize;  // of the last point, 0: none
        std::size_t planes, solidPlanes;
        bool shade;
    };
    const Row rows[] = {
        {"no constraints", [](OverlayTestPicker&) {}, {}, 0, 0.0f, 0, 0, false},
        {"three accepted planes",
         [&](OverlayTestPicker& p) {
             p.accept(o, Vec3d(1, 0, 0));
             p.accept(o, Vec3d(0, 1, 0));
             p.accept(o, Vec3d(0, 0, 1));
         },
         {4.0f, 4.0f, 4.0f}, 1, 8.0f, 0, 3, false},
        {"two accepted, one candidate",
         [&](OverlayTestPicker& p) {
             p.accept(o, Vec3d(1, 0, 0));
             p.accept(o, Vec3d(0, 1, 0));
             p.candidate(Vec3d(0, 0, 2), Vec3d(0, 0, 1));
         },
         {4.0f, 2.0f, 2.0f}, 1, 8.0f, 0, 3, false},
        {"free mode ignores candidates; one line and a corner shade",
         [&](OverlayTestPicker& p) {
             p.accept(o, Vec3d(1, 0, 0));
             p.accept(o, Vec3d(0, 1, 0));
             p.candidate(o, Vec3d(0, 0, 1));
             p.setFreeMode(true);
             p.setRay(Vec3f(5, 5, 1), Vec3f(-1, 0, 0));
         },
         {2.0f}, 1, 6.0f, 0, 3, true},
        {"parallel planes: no line, no shade",
         [&](OverlayTestPicker& p) {
             p.accept(o, Vec3d(1, 0, 0));
             p.accept(Vec3d(1, 0, 0), Vec3d(1, 0, 0));
             p.setFreeMode(true);
             p.setRay(Vec3f(5, 5, 1), Vec3f(-1, 0, 0));
         },
         {}, 0, 0.0f, 0, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OverlayTestPicker picker;
        row.setup(picker);
        OverlayBuild b;
        addCornerPickerOverlay(b, picker);
        EXPECT_EQ(overlay_test_line_sizes(b), row.lineSizes);
        ASSERT_EQ(b.points.size(), row.points);
        if (row.points) {
            EXPECT_EQ(b.points.back().size, row.cornerSize);
            EXPECT_EQ(b.points.back().color, overlayColor(5, 0.8f));
        }
        EXPECT_EQ(b.planes.size(), row.planes);
        EXPECT_EQ(b.solidPlanes.size(), row.solidPlanes);
        EXPECT_EQ(b.shadeMesh.set, row.shade);
        if (row.shade) {
            EXPECT_EQ(b.shadeMesh.mesh.n_faces(), 2u);
            EXPECT_EQ(b.shadeMesh.mesh.n_vertices(), 4u);
            // The square lies across the line (along z) through the corner, side planeSize.
            for (auto v : b.shadeMesh.mesh.vertices()) {
                const Vec3d p = b.shadeMesh.mesh.point(v);
                EXPECT_NEAR(p[2], 1.0, 1e-9);
                EXPECT_NEAR(std::max(std::abs(p[0]), std::abs(p[1])), 10.0, 1e-9);
            }
        }
        for (const RenderVertex& v : b.lines) EXPECT_EQ(v.color, overlayColor(0, 0.9f));
    }
}

TEST(OverlayBuild, ConstraintQuadsCentredWithPlaneSize)
{
    OverlayTestPicker picker;
    picker.accept(Vec3d(1, 2, 3), Vec3d(0, 0, 1));
    OverlayBuild b;
    b.planeSize = 4.0;
    std::vector<PlaneQuad> planes, construction;
    addConstraintPlaneQuads(b, picker, planes, construction);
    ASSERT_EQ(construction.size(), 1u);
    EXPECT_TRUE(planes.empty());
    EXPECT_EQ(construction[0].color, overlayColor(1, 0.4f));
    for (const Vec3d& c : construction[0].corners()) {
        EXPECT_NEAR(c[2], 3.0, 1e-9);
        EXPECT_NEAR(std::abs(c[0] - 1.0), 2.0, 1e-9);
        EXPECT_NEAR(std::abs(c[1] - 2.0), 2.0, 1e-9);
    }
}

TEST(OverlayBuild, ArcTable)
{
    struct Row
    {
        float maxAngle, step;
        Vec3f axis;
        std::size_t segments;
        double lastDegrees;  // sweep of the last segment, < 0: length zero
    };
    const Row rows[] = {
        {90.0f, 8.0f, Vec3f(0, 0, 1), 12, 2.0},
        {0.0f, 8.0f, Vec3f(0, 0, 1), 1, -1.0},
        {90.0f, 8.0f, Vec3f(0, 0, 0), 12, -1.0},
        {16.0f, 8.0f, Vec3f(0, 0, 3), 3, -1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.maxAngle);
        OverlayBuild b;
        std::vector<RenderVertex> lines;
        addArcLines(b, Vec3f(1, 1, 0), row.axis, Vec3f(1, 0, 0), overlayColor(9, 1.0f), 3.0f, row.maxAngle, row.step,
                    lines);
        ASSERT_EQ(lines.size(), 2 * row.segments);
        const Vec3f a = lines[lines.size() - 2].position - Vec3f(1, 1, 0);
        const Vec3f e = lines.back().position - Vec3f(1, 1, 0);
        if (row.lastDegrees < 0) {
            EXPECT_NEAR((a - e).norm(), 0.0f, 1e-6f);
        } else {
            EXPECT_NEAR(std::acos(std::clamp(double(a | e), -1.0, 1.0)) * 180.0 / M_PI, row.lastDegrees, 1e-3);
            EXPECT_NEAR(e[1], 1.0f, 1e-6f);  // ends at 90 degrees
        }
        EXPECT_EQ(lines.front().size, 3.0f);
    }
}

TEST(OverlayBuild, LinePlaneIntersectionAndRotation)
{
    Vec3f out(7, 7, 7);
    EXPECT_FALSE(intersectLinePlane(Vec3f(0, 0, 1), Vec3f(1, 0, 0.0009f), Vec3f(0, 0, 0), Vec3f(0, 0, 1), out));
    EXPECT_EQ(out, Vec3f(7, 7, 7));
    ASSERT_TRUE(intersectLinePlane(Vec3f(1, 2, 5), Vec3f(0, 0, -2), Vec3f(0, 0, 1), Vec3f(0, 0, 1), out));
    EXPECT_NEAR((out - Vec3f(1, 2, 1)).norm(), 0.0f, 1e-6f);

    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};  // translation by x 5
    float unchanged[16];
    std::copy(m, m + 16, unchanged);
    addRotationToMatrix(m, 90.0f, Vec3f(0, 0, 0), true);
    EXPECT_TRUE(std::equal(m, m + 16, unchanged));
    // Left: the translation turns with the rotation (x 5 becomes y 5); right: it stays.
    addRotationToMatrix(m, 90.0f, Vec3f(0, 0, 2), true);
    EXPECT_NEAR(m[12], 0.0f, 1e-6f);
    EXPECT_NEAR(m[13], 5.0f, 1e-6f);
    std::copy(unchanged, unchanged + 16, m);
    addRotationToMatrix(m, 90.0f, Vec3f(0, 0, 1), false);
    EXPECT_NEAR(m[12], 5.0f, 1e-6f);
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1], 1.0f, 1e-6f);  // x axis column turned to y
}
