/*
 * Checks how a floor plan stores its display settings and manages its scene, measurements, user
 * constraints and bounds. The settings tests work on a bare settings object and write straight
 * into its value store, so each getter's fallback to its default can be seen. The plan tests build
 * a plan on the stack, mostly load it through a shared fill helper, then change its members
 * directly and check what each call leaves behind. Every test that builds a plan first asserts
 * that the test application is available.
 */
#include "FloorPlanTestSupport.h"

#include "FloorPlans/RectifierConstraints.h"
#include "Utils/ColorPalette.h"

#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QJsonObject>

namespace Xol {
namespace {

using PlanTestRectifier = FloorPlanRectifier;

TEST(FloorPlanSettings, FreshSettingsReadTheDefaults)
{
    const FloorPlanSettings s;
    EXPECT_DOUBLE_EQ(s.measurement_distance_threshold(), 0.4);
    EXPECT_DOUBLE_EQ(s.measurement_standard_offset(), 0.2);
    EXPECT_DOUBLE_EQ(s.measurement_label_size(), 0.15);
    EXPECT_DOUBLE_EQ(s.measurement_line_width(), 0.04);
    EXPECT_DOUBLE_EQ(s.measurement_point_size(), 0.03);
    EXPECT_DOUBLE_EQ(s.room_label_size(), 0.25);
    EXPECT_DOUBLE_EQ(s.scale_label_size(), 0.15);
    EXPECT_DOUBLE_EQ(s.grid_size(), 0.05);
    EXPECT_EQ(s.paper_format(), "A4");
    // Both getters signal a missing custom size through their return value, so a caller has to
    // test it before using the output argument.
    double w = -1, h = -1;
    EXPECT_FALSE(s.custom_paper_width(w));
    EXPECT_FALSE(s.custom_paper_height(h));
    EXPECT_DOUBLE_EQ(s.outer_wall(), 0.3);
    EXPECT_DOUBLE_EQ(s.inner_wall(), 0.15);
    EXPECT_DOUBLE_EQ(s.balcony_outline(), 0.075);
    EXPECT_DOUBLE_EQ(s.roof_window(), 0.04);
    EXPECT_DOUBLE_EQ(s.window_inset(), 0.15);
    const char* labels[10] = {"Show layout",         "Show area labels",       "Show 1m area",
                              "Show 2m area",        "Show ceiling area",      "Show lines at sloping roof",
                              "Show 1m contour points", "Show 2m contour points", "Show ceiling points",
                              "Show measurements"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.m_flags[std::size_t(i)].key, labels[i]);
        // Flags 0 to 4 and 9 start switched on, 5 to 8 switched off. For example "Show ceiling
        // area" (4) is on, while "Show lines at sloping roof" (5) is off.
        EXPECT_EQ(s.flag(s.m_flags[std::size_t(i)]), i <= 4 || i == 9) << i;
        // The index map holds pointers into this object's own flag array, keyed by the decimal
        // index. A plain memberwise copy of the settings would leave the copied map pointing into
        // the source.
        EXPECT_EQ(s.m_flagsByIndex.at(std::to_string(i)), &s.m_flags[std::size_t(i)]);
    }
    EXPECT_EQ(s.m_flagsByIndex.size(), 10u);
}

TEST(FloorPlanSettings, FlagsAreReadUnderTheUntranslatedThenTheTranslatedLabel)
{
    FloorPlanSettings s;
    s.m_values.set_int("Show layout", 0);
    EXPECT_FALSE(s.flag(FloorPlanSettings::ShowLayout));
    s.m_values.set_double("Show measurements", 0.0);  // not an integer: the default
    EXPECT_TRUE(s.flag(FloorPlanSettings::ShowMeasurements));

    // A plan written under another language stored the flag under the translated text.
    FloorPlanSettings::DisplayFlag& areas = s.m_flags[FloorPlanSettings::ShowAreaLabels];
    areas.label = "Raumbeschriftung zeigen";
    s.m_values.set_int(areas.label, 0);
    EXPECT_FALSE(s.flag(areas));
    // Writing a flag stores it under the untranslated key and drops the entry under the translated
    // label, so an old value cannot linger beside the new one.
    s.set_flag(areas, true);
    EXPECT_TRUE(s.flag(areas));
    EXPECT_FALSE(s.m_values.contains(areas.label));
    int64_t stored = -1;
    EXPECT_TRUE(s.m_values.get_int("Show area labels", stored));
    EXPECT_EQ(stored, 1);
    // The untranslated key wins over the translated one.
    s.m_values.set_int(areas.label, 0);
    EXPECT_TRUE(s.flag(areas));
}

TEST(FloorPlanSettings, PaperFormatAndContourColours)
{
    FloorPlanSettings s;
    s.set_paper_format("Custom", 0.5, 0.7);
    double w = 0, h = 0;
    EXPECT_EQ(s.paper_format(), "Custom");
    EXPECT_TRUE(s.custom_paper_width(w));
    EXPECT_TRUE(s.custom_paper_height(h));
    EXPECT_DOUBLE_EQ(w, 0.5);
    EXPECT_DOUBLE_EQ(h, 0.7);
    // Choosing a named format discards the custom width and height even though sizes are passed,
    // leaving PaperFormat as the sole stored key.
    s.set_paper_format("A3", 0.5, 0.7);
    QJsonObject stored;
    s.m_values.to_json(stored);
    EXPECT_EQ(stored.keys(), QStringList{"PaperFormat"});
    EXPECT_EQ(s.paper_format(), "A3");

    const ColorPalette& palette = ColorPalette::instance();
    // Pairs of section and palette role. Sections 0 and 1 have their own role, and the later ones
    // tried share role 2, so section 7 gets the same colour as section 2.
    const int roles[5][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}};
    for (const auto& [section, role] : roles) {
        const Vec3uc c = palette.userColor(role);
        EXPECT_EQ(s.contour_color(section), QColor(c[0], c[1], c[2])) << section;
        EXPECT_EQ(s.contour_color(section).alpha(), 255);
    }
    // The colour is stored as a #rrggbb name, which has no room for alpha: the 0x40 is lost and
    // the colour reads back opaque.
    s.set_contour_color(1, QColor(0x12, 0xAB, 0xCD, 0x40));
    std::string name;
    EXPECT_TRUE(s.m_values.get_string("ContourColor1", name));
    EXPECT_EQ(name, "#12abcd");
    EXPECT_EQ(s.contour_color(1), QColor("#12abcd"));
    // The palette colour stands in for a missing entry, not for an unreadable one: text that names
    // no colour gives an invalid QColor.
    s.m_values.set_string("ContourColor2", "no colour");
    EXPECT_FALSE(s.contour_color(2).isValid());
    s.m_values.set_double("GridSize", 0.1);
    // Numbers are read by stored type. The text "0.5" is not converted, so the label size stays at
    // its default of 0.25.
    s.m_values.set_string("RoomLabelSize", "0.5");
    EXPECT_DOUBLE_EQ(s.grid_size(), 0.1);
    EXPECT_DOUBLE_EQ(s.room_label_size(), 0.25);
}

TEST(FloorPlanCore, NewPlanIsEmptyAtScaleHundred)
{
    // An ASSERT rather than an EXPECT, so the test ends here instead of building a plan, and its
    // graphics scene, without the application.
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    for (int k = 0; k < 3; ++k) {
        // The box starts inverted, with a huge minimum and its negative as maximum, so merging it
        // with a real box by per-axis minimum and maximum changes nothing.
        EXPECT_EQ(plan.m_boundsMin[k], 3.4028234663852886e38);
        EXPECT_EQ(plan.m_boundsMax[k], -3.4028234663852886e38);
        EXPECT_TRUE(plan.m_contourPoints[std::size_t(k)].m_points.empty());
        EXPECT_EQ(plan.m_contourPoints[std::size_t(k)].scene(), &plan.m_scene);
        EXPECT_EQ(plan.m_contourLines[std::size_t(k)].scene(), &plan.m_scene);
    }
    EXPECT_DOUBLE_EQ(plan.m_sceneToSvg.scale_denominator(), 100.0);
    EXPECT_DOUBLE_EQ(plan.m_sceneToSvg.to_svg_entry(1, 1), -100.0);
    EXPECT_FALSE(plan.m_floorModel);
    EXPECT_TRUE(plan.m_measurements.empty());
    QJsonObject stored;
    plan.m_planSettings.m_values.to_json(stored);
    EXPECT_TRUE(stored.isEmpty());
    // The contour sets already refer to the scene, but add no graphics items to it while they are
    // empty.
    EXPECT_TRUE(plan.m_scene.items().isEmpty());
}

TEST(FloorPlanCore, ResetEmptiesTheStoredPartsAndKeepsBoundsAndPickers)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    floor_plan_test_fill(plan);
    // Builds the measurements' graphics first, so that the reset has items to remove.
    for (auto& m : plan.m_measurements)
        plan.update_measurement_item(*m);
    plan.add_user_constraint(std::make_shared<PlanTestRectifier::CoincidentConstraint>(1.0, 0, 1));
    plan.set_contour_points(1, {Vec2f(1, 2), Vec2f(3, 4)});
    plan.m_planSettings.m_values.set_double("GridSize", 0.2);
    plan.m_sceneToSvg.set_scale(50);
    plan.m_boundsMin = Vec3d(-1, -1, -1);
    plan.m_boundsMax = Vec3d(9, 9, 9);
    plan.m_measurementPicker = std::make_shared<FloorPlan::MeasurementPickItems>(&plan.m_floorModel->mesh());
    plan.m_rectifyPicker = std::make_shared<FloorPlan::RectifyPickItems>(&plan.m_floorModel->mesh(), -1, -1);
    plan.m_layoutItems.add_line_item(new QGraphicsLineItem(0, 0, 1, 1));
    // Added directly to the scene, so the plan's layout list does not know it. The scene must
    // still end up empty after the reset.
    plan.m_scene.addItem(new QGraphicsRectItem(0, 0, 1, 1));  // untracked
    ASSERT_FALSE(plan.m_scene.items().isEmpty());
    // A weak pointer does not keep the model alive, so its expiry shows that the reset released
    // the last owner.
    std::weak_ptr<FloorModel2D> model = plan.m_floorModel;

    plan.reset();
    EXPECT_TRUE(model.expired());
    EXPECT_TRUE(plan.m_measurements.empty());
    EXPECT_TRUE(plan.m_userConstraints.empty());
    for (const auto& set : plan.m_contourPoints)
        EXPECT_TRUE(set.m_points.empty());
    QJsonObject stored;
    plan.m_planSettings.m_values.to_json(stored);
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_DOUBLE_EQ(plan.m_planSettings.grid_size(), 0.05);
    EXPECT_DOUBLE_EQ(plan.m_sceneToSvg.scale_denominator(), 100.0);
    EXPECT_TRUE(plan.m_scene.items().isEmpty());
    EXPECT_TRUE(plan.m_layoutItems.empty());
    // The bounds survive the reset with the values set above; they do not return to the inverted
    // box of a new plan.
    EXPECT_EQ(plan.m_boundsMin, Vec3d(-1, -1, -1));
    EXPECT_EQ(plan.m_boundsMax, Vec3d(9, 9, 9));
    EXPECT_TRUE(plan.m_measurementPicker);
    EXPECT_TRUE(plan.m_rectifyPicker);
    // Clearing twice is harmless.
    plan.clear_items();
    plan.clear_items();
    EXPECT_TRUE(plan.m_scene.items().isEmpty());
}

TEST(FloorPlanCore, UserConstraintsAreReplacedWhenEqualAndCopiedAsClones)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    // Starts with an unrelated entry to show that copying replaces the target list instead of
    // appending, even when the plan has no constraints.
    FloorPlan::ConstraintList copies{std::make_shared<PlanTestRectifier::CoincidentConstraint>(1.0, 5, 6)};
    plan.copy_user_constraints(copies);
    EXPECT_TRUE(copies.empty());

    auto first = std::make_shared<PlanTestRectifier::CoincidentConstraint>(1.0, 0, 1);
    auto other = std::make_shared<PlanTestRectifier::LengthConstraint>(2.0, 4.0, 0, 1);
    // Differs from the first constraint in its first argument alone, yet counts as equal and takes
    // over slot 0. The length constraint keeps slot 1.
    auto replacement = std::make_shared<PlanTestRectifier::CoincidentConstraint>(3.0, 0, 1);
    plan.add_user_constraint(first);
    plan.add_user_constraint(other);
    plan.add_user_constraint(replacement);
    ASSERT_EQ(plan.m_userConstraints.size(), 2u);
    EXPECT_EQ(plan.m_userConstraints[0], replacement);
    EXPECT_EQ(plan.m_userConstraints[1], other);

    plan.copy_user_constraints(copies);
    ASSERT_EQ(copies.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The copies are separate objects with equal content, so the list handed out does not
        // share its constraints with the plan.
        EXPECT_NE(copies[i], plan.m_userConstraints[i]);
        EXPECT_TRUE(copies[i]->equals(*plan.m_userConstraints[i]));
        EXPECT_EQ(copies[i]->weight, plan.m_userConstraints[i]->weight);
    }
    plan.clear_user_constraints();
    EXPECT_TRUE(plan.m_userConstraints.empty());
}

TEST(FloorPlanCore, AcceptMeasurementTakesThePickersPreview)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    floor_plan_test_fill(plan);
    plan.accept_measurement();  // no picker
    EXPECT_EQ(plan.m_measurements.size(), 2u);
    plan.m_measurementPicker = std::make_shared<FloorPlan::MeasurementPickItems>(&plan.m_floorModel->mesh());
    plan.accept_measurement();  // nothing previewed
    EXPECT_EQ(plan.m_measurements.size(), 2u);
    EXPECT_TRUE(plan.m_measurementPicker);
    auto preview = std::make_shared<FloorPlan::PointPointMeasurement>(&plan.m_scene, 0, 2);
    // Sets the preview by hand. Accepting appends this same object, not a copy, and then releases
    // the picker; without a preview the picker stays.
    plan.m_measurementPicker->m_preview = preview;
    plan.accept_measurement();
    ASSERT_EQ(plan.m_measurements.size(), 3u);
    EXPECT_EQ(plan.m_measurements.back(), preview);
    EXPECT_FALSE(plan.m_measurementPicker);
}

TEST(FloorPlanCore, BoundsOfTheModelWidenedByThePlansOwn)
{
    ASSERT_TRUE(floor_plan_test_app());
    FloorPlan plan;
    floor_plan_test_fill(plan);
    Vec3d min, max;
    plan.bounds(min, max, true);
    EXPECT_EQ(min, Vec3d(0, 0, 0));
    EXPECT_EQ(max, Vec3d(7, 3.2, 0));
    plan.bounds(min, max, false);  // the empty plan box widens nothing
    EXPECT_EQ(min, Vec3d(0, 0, 0));
    plan.m_boundsMin = Vec3d(-2, 1, -1);
    plan.m_boundsMax = Vec3d(1, 8, 2);
    plan.bounds(min, max, false);
    // Each axis is merged separately. In y the model spans 0 to 3.2 and the plan's box 1 to 8,
    // giving 0 to 8; in x, 0 to 7 and -2 to 1 give -2 to 7.
    EXPECT_EQ(min, Vec3d(-2, 0, -1));
    EXPECT_EQ(max, Vec3d(7, 8, 2));
    // A model without geometry gives a zero box, not an inverted one. Passing true leaves out the
    // plan's own box, which is still set from above.
    plan.m_floorModel = std::make_shared<FloorModel2D>(PlaneFrame());
    plan.bounds(min, max, true);
    EXPECT_EQ(min, Vec3d(0, 0, 0));
    EXPECT_EQ(max, Vec3d(0, 0, 0));
}

TEST(FloorPlanCore, ContourPointsAreSwappedInAndMeasurementsOutliveThePlan)
{
    ASSERT_TRUE(floor_plan_test_app());
    std::shared_ptr<FloorPlan::MeasurementBase> kept;
    {
        FloorPlan plan;
        floor_plan_test_fill(plan);
        std::vector<Vec2f> points{Vec2f(1, 1)};
        EXPECT_TRUE(plan.set_contour_points(2, std::move(points)));
        EXPECT_EQ(plan.m_contourPoints[2].m_points.size(), 1u);
        // There are three contour sets, so index 2 is the last one accepted and 3 is refused
        // through the return value.
        EXPECT_FALSE(plan.set_contour_points(3, {}));
        plan.update_measurement_item(*plan.m_measurements[0]);
        EXPECT_FALSE(plan.m_measurements[0]->empty());
        // This second owner keeps the measurement alive past the end of the block, where the plan
        // and its scene are destroyed.
        kept = plan.m_measurements[0];
    }
    // The plan's destruction took the measurement's items while the scene existed.
    EXPECT_TRUE(kept->empty());
}

}  // namespace
}  // namespace Xol
