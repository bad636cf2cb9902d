// Stage two of the floor-plan generation on the modelled box room: the plan's areas with their
// values, then doors, windows and stairs cut into it, and the rollback of an opening that
// cannot be placed.

#include "GeneratorBox.h"

#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlanGenerator.h"
#include "FloorPlans/FloorPlanIntegrator.h"
#include "Geometry/TriangleMeshHelpers.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <memory>
#include <string>
#include <vector>

namespace Xol {
namespace {

// The ceiling search remeshes the floor with per-vertex passes that gain nothing from a thread
// team and wait long for one on a busy machine; the results do not depend on the thread count.
struct IntegratorSingleThread {
    int before = omp_get_max_threads();
    IntegratorSingleThread() { omp_set_num_threads(1); }
    ~IntegratorSingleThread() { omp_set_num_threads(before); }
};

PlaneFrame integrator_ground_plane()
{
    PlaneFrame base;
    base.set_frame_from_axes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
    return base;
}

// The full model of the selection and a plan on the ground plane with its areas.
struct IntegratorRun {
    FloorModel3D full;
    FloorModel2D plan{integrator_ground_plane()};

    IntegratorSingleThread singleThread;

    IntegratorRun(GeneratorElements& elements, const std::vector<int>& rooms, const std::vector<int>& balconies = {},
                  const std::vector<int>& stairs = {}, double minRoomHeight = -1)
        : full(&elements.elements)
    {
        int code = -1;
        built = init_full_model(full, rooms, balconies, stairs, code);
        if (minRoomHeight > 0) {
            FloorPlanComputeGuideline guideline;
            guideline.set_min_room_height(minRoomHeight);
            plan.set_settings(guideline);
        }
        if (built)
            built = FloorPlanIntegrator(&full, &plan).init_floor_model();
    }

    FloorRoomProperties& room(size_t u) { return dynamic_cast<FloorRoomProperties&>(*plan.m_areaProperties.at(u)); }

    // Total area and count of the plan's faces of one element.
    double element_area(int element, size_t* count = nullptr) const
    {
        OpenMesh::FPropHandleT<int> info;
        const auto& mesh = plan.mesh();
        EXPECT_TRUE(mesh.get_property_handle(info, "ArchitecturalInfoId"));
        double sum = 0;
        size_t n = 0;
        for (auto f : mesh.faces())
            if (mesh.property(info, f) == element) {
                sum += mesh_triangle_area(mesh, f);
                ++n;
            }
        if (count)
            *count = n;
        return sum;
    }

    bool built = false;
};

double integrator_value(const FloorAreaProperties& area, const char* key)
{
    double value = -1;
    EXPECT_TRUE(area.m_properties.get_double(key, value)) << key;
    return value;
}

int64_t integrator_int(const FloorAreaProperties& area, const char* key)
{
    int64_t value = -1;
    EXPECT_TRUE(area.m_properties.get_int(key, value)) << key;
    return value;
}

TEST(FloorPlanIntegratorTest, BoxRoomBecomesOneAreaWithItsValues)
{
    GeneratorBox box;
    IntegratorRun run(box, {box.ids["floor"]});
    ASSERT_TRUE(run.built);
    const FloorModel2D& plan = run.plan;

    // One element record per area; the plan keeps only the floor's faces, flattened.
    ASSERT_EQ(plan.m_architecturalInfos.size(), 1u);
    EXPECT_EQ(plan.m_architecturalInfos[0].m_elementType, 0);
    EXPECT_EQ(plan.m_architecturalInfos[0].area_id(), 0);
    size_t faces = 0;
    EXPECT_NEAR(run.element_area(0, &faces), 12.0, 1e-9);
    EXPECT_EQ(faces, plan.mesh().n_faces());
    for (auto v : plan.mesh().vertices())
        EXPECT_EQ(plan.mesh().point(v)[2], 0.0);

    ASSERT_EQ(plan.m_areaProperties.size(), 1u);
    FloorRoomProperties& room = run.room(0);
    EXPECT_EQ(room.label_hash(), "room-0");
    EXPECT_FALSE(room.m_properties.contains("AreaCustomWeight"));
    EXPECT_NEAR(integrator_value(room, "FloorHeight"), 0.0, 1e-12);
    EXPECT_NEAR(integrator_value(room, "BaseArea"), 12.0, 1e-9);
    EXPECT_NEAR(mesh_surface_area(room.m_baseMesh), 12.0, 1e-9);
    double anchor[2] = {-1, -1};
    ASSERT_TRUE(room.m_properties.get_fixed_array("LabelAnchor", anchor, 2));
    EXPECT_NEAR(anchor[0], 2.0, 0.5);
    EXPECT_NEAR(anchor[1], 1.5, 0.5);

    ASSERT_EQ(room.m_sections.size(), 4u);
    const double heights[4] = {1.0, 2.0, 2.2, 1.5};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(room.m_sections[k].height, heights[k]);
        EXPECT_NEAR(room.m_sections[k].area, 12.0, 1e-6) << k;
        EXPECT_NEAR(room.m_sections[k].sectionPlane.origin()[2], heights[k], 1e-12);
    }
    EXPECT_NEAR(integrator_value(room, "ReducedBaseArea"), 12.0, 1e-6);
    EXPECT_NEAR(integrator_value(room, "Volume"), 30.0, 1e-9);
    EXPECT_EQ(integrator_int(room, "IsAttic"), 0);
    EXPECT_NEAR(integrator_value(room, "CeilingHeight"), 2.5, 1e-9);
    EXPECT_NEAR(integrator_value(room, "WindowArea"), 0.0, 1e-12);
    EXPECT_FALSE(room.has_warnings());
    // Rows: the window area is stored, the flat ceiling gives a height row.
    EXPECT_EQ(room.report_items().size(), 7u);

    // The last step stores both positions of every vertex.
    FloorPlanIntegrator(&run.full, &run.plan).init_point_positions();
    const RectifyableMesh& mesh = run.plan.mesh();
    ASSERT_TRUE(mesh.unrectified_handle().is_valid());
    for (auto v : mesh.vertices()) {
        EXPECT_EQ(mesh.property(mesh.unrectified_handle(), v), mesh.point(v));
        EXPECT_EQ(mesh.property(mesh.rectified_handle(), v), mesh.point(v));
    }
}

TEST(FloorPlanIntegratorTest, LowRoomsGetTheWarningsFlag)
{
    struct Case {
        const char* name;
        double height;
        double minRoomHeight;  // -1: the default 2.2
        bool warned;
        double sectionAt22;
    };
    const Case cases[] = {
        {"2.10 high", 2.10, -1, true, 0.0},
        {"2.30 high", 2.30, -1, false, 12.0},
        {"2.30 high, 2.5 required", 2.30, 2.5, true, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorBox box(GeneratorBoxOptions{.height = c.height});
        IntegratorRun run(box, {box.ids["floor"]}, {}, {}, c.minRoomHeight);
        ASSERT_TRUE(run.built);
        FloorRoomProperties& room = run.room(0);
        EXPECT_EQ(integrator_int(room, "IsAttic"), 0);
        EXPECT_NEAR(integrator_value(room, "CeilingHeight"), c.height, 1e-9);
        EXPECT_NEAR(room.m_sections[2].area, c.sectionAt22, 1e-6);
        EXPECT_NEAR(integrator_value(room, "Volume"), 12.0 * c.height, 1e-9);
        EXPECT_EQ(room.has_warnings(), c.warned);
    }
}

TEST(FloorPlanIntegratorTest, WeightsNamesAndBalconyValues)
{
    GeneratorBox box(GeneratorBoxOptions{.extras = true});
    box.element("floor")->architectural_info.set_custom_area_weight(80);
    IntegratorRun run(box, {box.ids["floor"]}, {box.ids["balcony"]});
    ASSERT_TRUE(run.built);
    ASSERT_EQ(run.plan.m_areaProperties.size(), 2u);
    ASSERT_EQ(run.plan.m_architecturalInfos.size(), 2u);
    EXPECT_EQ(run.plan.m_architecturalInfos[1].area_id(), 1);
    EXPECT_EQ(integrator_int(run.room(0), "AreaCustomWeight"), 80);
    EXPECT_NEAR(run.element_area(1), 3.0, 1e-9);

    auto* balcony = dynamic_cast<FloorBalconyProperties*>(run.plan.m_areaProperties[1].get());
    ASSERT_NE(balcony, nullptr);
    EXPECT_EQ(balcony->label_hash(), "balcony");
    EXPECT_NEAR(integrator_value(*balcony, "BaseArea"), 3.0, 1e-9);
    EXPECT_NEAR(integrator_value(*balcony, "FloorHeight"), 0.0, 1e-12);
    double anchor[2] = {-1, -1};
    ASSERT_TRUE(balcony->m_properties.get_fixed_array("LabelAnchor", anchor, 2));
    EXPECT_NEAR(anchor[0], 6.0, 0.5);
    EXPECT_NEAR(anchor[1], 0.75, 0.5);
    // A balcony stores nothing of a room's values.
    for (const char* key : {"AreaCustomWeight", "ReducedBaseArea", "Volume", "IsAttic", "CeilingHeight", "WindowArea"})
        EXPECT_FALSE(balcony->m_properties.contains(key)) << key;
    EXPECT_EQ(balcony->report_items().size(), 3u);
}

TEST(FloorPlanIntegratorTest, WeightAndNameSettersRemoveTheirDefaults)
{
    FloorRoomProperties room;
    room.set_custom_area_weight(70);
    EXPECT_EQ(room.custom_area_weight(), 70);
    room.set_custom_area_weight(-1);
    EXPECT_FALSE(room.m_properties.contains("AreaCustomWeight"));
    room.set_custom_area_weight(0);
    EXPECT_EQ(integrator_int(room, "AreaCustomWeight"), 0);
    room.set_label_hash("kitchen");
    EXPECT_EQ(room.label_hash(), "kitchen");
    room.set_label_hash("");
    EXPECT_FALSE(room.m_properties.contains("LabelHash"));
}

}  // namespace
}  // namespace Xol
