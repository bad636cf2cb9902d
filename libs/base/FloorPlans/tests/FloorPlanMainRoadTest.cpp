// The road from modelled surface elements to a stored floor plan: a small building runs
// through the full 3-D model and every stage-two step into a plan, which is saved in a project
// and read back. Areas, values, elements and layers must be those of the geometry.

#include "FloorPlanTestSupport.h"
#include "GeneratorBox.h"

#include "Data/AppData.h"
#include "Data/DataObjects.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlanGenerator.h"
#include "FloorPlans/FloorPlanIntegrator.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Geometry/TriangleMeshHelpers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace Xol {
namespace {

// Area and face count of each element of the plan, and each element's faces' layers.
struct MainRoadElementFaces {
    // Sums over triangles, so an element cut into several faces still gives one total; the key is
    // the element's index in m_architecturalInfos.
    std::map<int, double> area;
    // A set, so that comparing it with a one-value set proves that no face of the element lies on
    // a different layer.
    std::map<int, std::set<int>> layers;

    // The per-face ids are looked up by property name and value type, so both must stay in step
    // with what the plan's mesh carries.
    explicit MainRoadElementFaces(const FloorModel2D& plan)
    {
        const auto& mesh = plan.mesh();
        OpenMesh::FPropHandleT<int> info;
        OpenMesh::FPropHandleT<LayerId> layer;
        EXPECT_TRUE(mesh.get_property_handle(info, "ArchitecturalInfoId"));
        EXPECT_TRUE(mesh.get_property_handle(layer, "LayerId"));
        for (auto f : mesh.faces()) {
            const int element = mesh.property(info, f);
            area[element] += mesh_triangle_area(mesh, f);
            layers[element].insert(mesh.property(layer, f).value);
        }
    }
};

// A missing key is reported by name without stopping the caller, which goes on with the value, -1
// unless the read has changed it.
double main_road_value(const FloorAreaProperties& area, const char* key)
{
    double value = -1;
    EXPECT_TRUE(area.m_properties.get_double(key, value)) << key;
    return value;
}

// Everything the road must have built, checked on the plan as built and as read back.
void main_road_check(const FloorModel2D& plan, bool fresh)
{
    // The same checks run twice, so the trace tells which of the two plans failed.
    SCOPED_TRACE(fresh ? "as built" : "read back");
    // Elements: the three areas, the door, the windows in the order of their ids, the steps.
    const std::vector<int> types = {0, 0, 0, 2, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3};
    // Fatal, because the loop below indexes by position: 3 areas + 1 door + 4 windows + 8 steps =
    // 16 elements.
    ASSERT_EQ(plan.m_architecturalInfos.size(), types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        const ArchitecturalElementProperties& info = plan.m_architecturalInfos[i];
        EXPECT_EQ(info.m_elementType, types[i]) << i;
        // An area element carries its own index as area id; doors, windows and steps carry -1.
        EXPECT_EQ(info.area_id(), i < 3 ? int(i) : -1) << i;
        // The last window, element 7, is the roof window and shares layer 1 with the steps.
        EXPECT_EQ(info.layer_id(), i == 7 || i >= 8 ? 1 : 0) << i;
        // Steps are numbered from 0 within the stairs: element 8 has sub id 0 and element 15 has
        // sub id 7.
        if (i >= 8)
            EXPECT_EQ(info.sub_id(), int(i) - 8);
    }

    const MainRoadElementFaces faces(plan);
    const double run = GeneratorBuilding::kRun;
    // Same order as the types above. These are areas in the plan, so the roof window counts with
    // its footprint and not its sloped surface.
    const std::vector<double> areas = {12, 12, 3, 0.2, 0.2, 0.1, 0.2, GeneratorBuilding::roof_window_footprint(),
                                       run, run, run, run, run, run, run, run};
    // A face whose id is outside 0 to 15 would add a key and break this count.
    EXPECT_EQ(faces.area.size(), areas.size()) << "every face belongs to an element";
    for (size_t i = 0; i < areas.size(); ++i) {
        // Must stop here when the element has no faces, since at() would throw.
        ASSERT_TRUE(faces.area.count(int(i))) << i;
        EXPECT_NEAR(faces.area.at(int(i)), areas[i], 1e-6) << i;
        EXPECT_EQ(faces.layers.at(int(i)), std::set<int>{i == 7 || i >= 8 ? 1 : 0}) << i;
    }
    // Every element with its own outline has four marked corners.
    for (int element = 3; element < int(types.size()); ++element) {
        std::vector<int> corners;
        EXPECT_TRUE(plan.element_rectangle(element, corners)) << element;
    }
    // Both stored positions of every vertex.
    const RectifyableMesh& mesh = plan.mesh();
    ASSERT_TRUE(mesh.unrectified_handle().is_valid());
    ASSERT_TRUE(mesh.rectified_handle().is_valid());
    for (auto v : mesh.vertices()) {
        // Compared exactly, without tolerance: nothing has moved the points, and saving and
        // reading must not change a digit either.
        EXPECT_EQ(mesh.property(mesh.unrectified_handle(), v), mesh.point(v));
        EXPECT_EQ(mesh.property(mesh.rectified_handle(), v), mesh.point(v));
    }

    ASSERT_EQ(plan.m_areaProperties.size(), 3u);
    const auto* a = dynamic_cast<const FloorRoomProperties*>(plan.m_areaProperties[0].get());
    const auto* b = dynamic_cast<const FloorRoomProperties*>(plan.m_areaProperties[1].get());
    const auto* balcony = dynamic_cast<const FloorBalconyProperties*>(plan.m_areaProperties[2].get());
    // A cast gives null for an area of another kind, so all three are tested before the first use.
    ASSERT_TRUE(a && b && balcony);
    EXPECT_EQ(a->label_hash(), "room-a");
    EXPECT_EQ(b->label_hash(), "room-b");
    EXPECT_EQ(balcony->label_hash(), "balcony");
    for (const FloorRoomProperties* room : {a, b}) {
        EXPECT_NEAR(main_road_value(*room, "BaseArea"), 12.0, 1e-6);
        EXPECT_NEAR(main_road_value(*room, "ReducedBaseArea"), 12.0, 1e-6);
        EXPECT_NEAR(main_road_value(*room, "FloorHeight"), 0.0, 1e-9);
        // Every section spans the full 12 of the floor, in the room under the sloped roof as well.
        ASSERT_EQ(room->m_sections.size(), 4u);
        for (const AreaSection& section : room->m_sections)
            EXPECT_NEAR(section.area, 12.0, 1e-6) << section.height;
    }
    EXPECT_NEAR(main_road_value(*a, "Volume"), GeneratorBuilding::volume_a(), 1e-6);
    EXPECT_NEAR(main_road_value(*b, "Volume"), GeneratorBuilding::volume_b(), 1e-6);
    EXPECT_NEAR(main_road_value(*a, "WindowArea"), GeneratorBuilding::window_area_a(), 1e-6);
    EXPECT_NEAR(main_road_value(*b, "WindowArea"), 1.0, 1e-6);
    // Neither 0 nor 1, so a value that was never read cannot pass. The second read starts from
    // room a's 0 and expects 1, which keeps that property.
    int64_t attic = -1;
    EXPECT_TRUE(a->m_properties.get_int("IsAttic", attic));
    EXPECT_EQ(attic, 0);
    EXPECT_NEAR(main_road_value(*a, "CeilingHeight"), GeneratorBuilding::kHeight, 1e-6);
    EXPECT_TRUE(b->m_properties.get_int("IsAttic", attic));
    EXPECT_EQ(attic, 1);
    // The key is absent altogether; a reader must not expect a zero in its place.
    EXPECT_FALSE(b->m_properties.contains("CeilingHeight"));
    if (fresh) {
        // The flag lives in the record's rows, which a read rebuilds.
        EXPECT_FALSE(a->has_warnings());
        EXPECT_TRUE(b->has_warnings()) << "a sloped roof has no ceiling height";
    }
    EXPECT_NEAR(main_road_value(*balcony, "BaseArea"), 3.0, 1e-6);
}

TEST(FloorPlanMainRoadTest, ModelledBuildingBecomesAStoredFloorPlan)
{
    ASSERT_TRUE(floor_plan_test_app());
    // Entries are created and loaded by their type further down, which relies on this
    // registration.
    FloorPlanObject::register_kind();
    GeneratorSingleThread singleThread;
    GeneratorBuilding building;

    // The model is given a pointer to the building's elements, so the building is declared first
    // and outlives it.
    FloorModel3D full(&building.elements);
    int code = -1;
    ASSERT_TRUE(init_full_model(full, building.rooms(), building.balconies(), building.stairs, code));
    EXPECT_EQ(code, kFPIntegrationOk);
    ASSERT_EQ(full.stairs.size(), 1u);

    PlaneFrame ground;
    // Origin and axes are those of the building, so lengths and areas in the plan compare directly
    // with the modelled ones.
    ground.set_frame_from_axes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
    // Shared, because the stored entry later takes the same model while this test still holds it.
    // The integrator gets plain pointers to both models.
    auto plan = std::make_shared<FloorModel2D>(ground);
    FloorPlanIntegrator integrator(&full, plan.get());
    ASSERT_TRUE(integrator.init_floor_model());
    // The order of these steps sets the order of the elements: areas first, then door, windows and
    // stairs, as the check's index ranges expect.
    integrator.integrate_doors();
    integrator.integrate_windows();
    ::testing::internal::CaptureStdout();
    integrator.integrate_stairs();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The logged counts are not element counts: nine steps are logged, while eight step elements,
    // 8 to 15, reach the plan.
    EXPECT_NE(out.find("Got stairs: 17\nGot steps: 9\n"), std::string::npos) << out;
    // Comes after the last element is added, since the check compares the stored positions of
    // every vertex in the mesh.
    integrator.init_point_positions();
    main_road_check(*plan, true);

    // Into a project and back.
    QTemporaryDir dir;
    const QString project = dir.filePath("building.tmf");
    QString hash;
    {
        AppData data;
        ASSERT_TRUE(data.createProject(project));
        DataObject* entry = floor_plan_test_quietly(
            [&] { return data.data_objects.add(data.data_objects.createObject(FloorPlanObjectType)); });
        ASSERT_NE(entry, nullptr);
        // Copied out because the entry goes away with this block's AppData; the hash is what finds
        // it again after loading.
        hash = entry->hash_id();
        // Resetting also marks the entry modified, without which saving would write no plan.
        static_cast<FloorPlanObject*>(entry)->reset_floor_plan()->m_floorModel = plan;
        ASSERT_TRUE(floor_plan_test_quietly([&] { return data.saveProject(); }));
    }
    AppData data;
    ASSERT_TRUE(floor_plan_test_quietly([&] { return data.loadProject(project); }));
    // Null both when the hash is not found and when the entry is of another kind.
    auto* entry = dynamic_cast<FloorPlanObject*>(data.data_objects.find(hash));
    ASSERT_NE(entry, nullptr);
    ::testing::internal::CaptureStdout();
    // Loading the project leaves the plan on disk; this first use reads it.
    FloorPlan* reloaded = entry->get_floor_plan();
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(reloaded, nullptr);
    ASSERT_TRUE(reloaded->m_floorModel);
    main_road_check(*reloaded->m_floorModel, false);
}

}  // namespace
}  // namespace Xol
