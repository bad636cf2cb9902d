// Paper sizes and area label lines with their guideline warnings.

#include "FloorPlanTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Xol {
namespace {

// Checks paper-size lookup and area label text against exact expected values. The paper test runs
// one table row at a time on a fresh settings object, and the room test runs one named case at a
// time on a fresh plan, both with standard output captured so that printed messages are compared
// too. The label tests share a small two-area plan, whose helper calls area_label and returns the
// lines. Setup changes the properties, sections and shown items first, because the label is built
// from their state at the time of the call.
struct RulesPaperCase {
    const char* format;
    const char* width;   // stored "PaperFormatWidth", or null
    const char* height;  // stored "PaperFormatHeight", or null
    double w, h;
    const char* line;  // standard output
};

TEST(FloorPlanAreaRules, PaperSizes)
{
    // Custom needs both sizes: with only one stored, the result is the full A4 pair plus the
    // warning, not a mix such as 0.5 x 0.297.
    const RulesPaperCase cases[] = {
        {nullptr, nullptr, nullptr, 0.21, 0.297, "getPaperSize: A4 = 0.21 x 0.297\n"},
        {"A0", nullptr, nullptr, 0.841, 1.189, "getPaperSize: A0 = 0.841 x 1.189\n"},
        {"A1", nullptr, nullptr, 0.594, 0.841, "getPaperSize: A1 = 0.594 x 0.841\n"},
        {"A2", nullptr, nullptr, 0.42, 0.594, "getPaperSize: A2 = 0.42 x 0.594\n"},
        {"A3", nullptr, nullptr, 0.297, 0.42, "getPaperSize: A3 = 0.297 x 0.42\n"},
        {"A4", nullptr, nullptr, 0.21, 0.297, "getPaperSize: A4 = 0.21 x 0.297\n"},
        {"A5", nullptr, nullptr, 0.148, 0.21, "getPaperSize: A5 = 0.148 x 0.21\n"},
        {"Custom", "0.5", "0.7", 0.5, 0.7, ""},
        {"Custom", "0.5", nullptr, 0.21, 0.297, "WARNING: Unknwon custom format. Set to default.\n"},
        {"Custom", nullptr, "0.7", 0.21, 0.297, "WARNING: Unknwon custom format. Set to default.\n"},
        // Unknown names (case matters) write nothing: the outputs keep what they held.
        {"a4", nullptr, nullptr, -1, -2, ""},
        {"Letter", nullptr, nullptr, -1, -2, ""},
    };
    for (const RulesPaperCase& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "(default)");
        FloorPlanSettings settings;
        // Null columns leave the key unset, which is how the rows tell a missing value from a
        // stored one.
        if (c.format)
            settings.m_values.set_string("PaperFormat", c.format);
        if (c.width)
            settings.m_values.set_double("PaperFormatWidth", std::atof(c.width));
        if (c.height)
            settings.m_values.set_double("PaperFormatHeight", std::atof(c.height));
        // Negative, unequal start values match no paper size, so an untouched or swapped output
        // shows up.
        double w = -1, h = -2;
        ::testing::internal::CaptureStdout();
        settings.getPaperSize(w, h);
        // This also ends the capture, which must happen before the next row starts one, as gtest
        // allows only one stdout capture at a time.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.line);
        EXPECT_DOUBLE_EQ(w, c.w);
        EXPECT_DOUBLE_EQ(h, c.h);
    }
}

// A plan with one 4 x 3 room (area 0, sections of 12 m²) and one 2 x 5 balcony (area 1), each
// with a text stamp.
struct RulesPlan {
    FloorPlan plan;
    // Both pointers refer to objects owned by the plan's model, so they hold only while the model
    // keeps those areas.
    FloorRoomProperties* room = nullptr;
    FloorBalconyProperties* balcony = nullptr;

    RulesPlan()
    {
        FloorModel2DBuilder builder;
        builder.add_room(0, 0, 4, 3);
        builder.add_balcony(4, 0, 6, 5);
        plan.m_floorModel = builder.build();
        // Areas are stored in the order they were added. A different type at this index would give
        // null, and the name assignment below would then dereference it.
        room = dynamic_cast<FloorRoomProperties*>(plan.m_floorModel->m_areaProperties[0].get());
        balcony = dynamic_cast<FloorBalconyProperties*>(plan.m_floorModel->m_areaProperties[1].get());
        room->m_name = "Kitchen";
        // One stamp per area, because area_label returns false for an area without one.
        for (int i = 0; i < 2; ++i)
            plan.m_textStamps.push_back(std::make_shared<FloorPlan::TextStamp>(&plan.m_scene));
    }
    QStringList lines(int area, QString* title = nullptr, bool superscript = true)
    {
        QString t;
        QStringList out;
        // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns
        // a value; after a failure the caller still gets whatever is in the list.
        EXPECT_TRUE(plan.area_label(area, t, out, superscript));
        if (title)
            *title = t;
        return out;
    }
};

struct RulesRoomCase {
    const char* name;
    std::function<void(FloorRoomProperties&)> setup;
    QStringList lines;
    const char* stdoutText;
};

TEST(FloorPlanAreaRules, RoomLines)
{
    ASSERT_TRUE(floor_plan_test_app());
    // Turns warnings on with a height of 2.5 m, which triggers none by itself. Section 2 is the
    // one measured at 2.2 m; its area is flagged when below half the base area, so 8 of 20 warns
    // (40.0%) and 10 of 20 does not.
    const auto warnings = [](FloorRoomProperties& r, double base, double at22) {
        r.set_report_item_shown(r.m_warningsItem, true);
        r.m_properties.set_double("BaseArea", base);
        r.m_properties.set_double("CeilingHeight", 2.5);
        r.m_sections[2].area = at22;
    };
    const std::vector<RulesRoomCase> cases = {
        {"default items: living area only", [](FloorRoomProperties&) {}, {"LA: 12 m²"}, ""},
        {"weight 80: weight and usable area",
         [](FloorRoomProperties& r) {
             // 12 · 0.8 = 9.6 counts as living area, and the remaining 2.4 becomes usable area.
             r.m_properties.set_int("AreaCustomWeight", 80);
             r.update_report_items();
         },
         {"LA: 9.6 m² (80%)", "UA: 2.4 m²"}, ""},
        {"every item shown",
         [](FloorRoomProperties& r) {
             r.m_properties.set_double("WindowArea", 2.5);
             r.m_properties.set_double("Volume", 30.125);
             r.m_properties.set_double("CeilingHeight", 2.5);
             r.update_report_items();
             // The warnings item stays as it was, so this case tests plain lines only.
             for (const FloorAreaReportItem* item : r.report_items())
                 if (item != &r.m_warningsItem)
                     r.set_report_item_shown(*item, true);
             r.m_stamp.set_string("CustomText", "Tiles");
         },
         {"FA: 12 m²", "LA: 12 m²", "UA: 0 m²", "WA: 2.5 m²", "Volume: 30.125 m³", "Height: 2.5 m", "Tiles"}, ""},
        {"2.2 m warning shows the hidden floor-area line",
         [&](FloorRoomProperties& r) { warnings(r, 20, 8); },
         {"FA: 20 m² - (!) 8 m² at 2.2 m (40.0% FA)", "LA: 12 m²"}, ""},
        {"no 2.2 m warning at half the base area", [&](FloorRoomProperties& r) { warnings(r, 20, 10); }, {"LA: 12 m²"}, ""},
        {"reduced base area 14 compares with 7",
         [&](FloorRoomProperties& r) {
             // Half of 14 is 7, and 8 is not below it. The message about the reduced area is
             // printed even though no warning follows.
             warnings(r, 20, 8);
             r.m_properties.set_double("ReducedBaseArea", 14);
         },
         {"LA: 12 m²"}, "Using reduced base area: 14. baseArea: 20. Area at 2.2m: 8\n"},
        {"reduced base area 14, 6 at 2.2 m",
         [&](FloorRoomProperties& r) {
             // 6 is below 7, and the share is 6 / 14 = 42.9%, although the line still shows the
             // full base area of 20.
             warnings(r, 20, 6);
             r.m_properties.set_double("ReducedBaseArea", 14);
         },
         {"FA: 20 m² - (!) 6 m² at 2.2 m (42.9% FA)", "LA: 12 m²"}, "Using reduced base area: 14. baseArea: 20. Area at 2.2m: 6\n"},
        {"low ceiling",
         [&](FloorRoomProperties& r) {
             // 12 at 2.2 m is above half of 20, which leaves the height as the only trigger. The
             // height is set after the helper, which would overwrite it with 2.5.
             warnings(r, 20, 12);
             r.m_properties.set_double("CeilingHeight", 2.0);
         },
         {"LA: 12 m²", "Height: 2 m - (!) < 2.2 m"}, ""},
        {"low ceiling of an attic",
         [&](FloorRoomProperties& r) {
             warnings(r, 20, 12);
             r.m_properties.set_double("CeilingHeight", 2.0);
             r.m_properties.set_int("IsAttic", 1);
         },
         {"LA: 12 m²"}, ""},
        {"guideline's own minimum height",
         [&](FloorRoomProperties& r) {
             warnings(r, 20, 12);
             // 2.3 m passes the 2.2 m limit used in the other cases and fails only against the 2.4
             // m guideline that the loop installs for this case.
             r.m_properties.set_double("CeilingHeight", 2.3);
         },
         {"LA: 12 m²", "Height: 2.3 m - (!) < 2.4 m"}, ""},
        {"small window area",
         [&](FloorRoomProperties& r) {
             warnings(r, 20, 12);
             // 1.5 / 20 = 0.075, below the 0.10 limit.
             r.m_properties.set_double("WindowArea", 1.5);
         },
         {"LA: 12 m²", "WA: 1.5 m² - (!) WA / FA < 0.10"}, ""},
        {"no window area key: no window warning", [&](FloorRoomProperties& r) { warnings(r, 20, 12); }, {"LA: 12 m²"}, ""},
        {"warnings hidden: none",
         [&](FloorRoomProperties& r) {
             warnings(r, 20, 8);
             r.m_properties.set_double("WindowArea", 1.5);
             r.m_properties.set_double("CeilingHeight", 2.0);
             // Must follow the helper, which switches the item on. Area share, window ratio and
             // height would each warn here otherwise.
             r.set_report_item_shown(r.m_warningsItem, false);
         },
         {"LA: 12 m²"}, ""},
        {"base area 0: no share, no ratio, no nan",
         [&](FloorRoomProperties& r) {
             warnings(r, 0, 8);
             r.m_properties.set_double("WindowArea", 1.5);
         },
         {"LA: 0 m²"}, ""},
    };
    for (const RulesRoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        RulesPlan p;
        // The guideline belongs to the model, while setup receives only the room, so the case is
        // picked by name. Renaming it in the table alone would drop the guideline and the expected
        // warning.
        if (std::string(c.name) == "guideline's own minimum height") {
            FloorPlanComputeGuideline guideline;
            guideline.set_min_room_height(2.4);
            p.plan.m_floorModel->set_settings(guideline);
        }
        c.setup(*p.room);
        ::testing::internal::CaptureStdout();
        QString title;
        const QStringList lines = p.lines(0, &title);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.stdoutText);
        EXPECT_EQ(title, "Kitchen");
        EXPECT_EQ(lines, c.lines) << lines.join(" | ").toStdString();
    }
}

TEST(FloorPlanAreaRules, BalconyLinesAndPlainUnits)
{
    ASSERT_TRUE(floor_plan_test_app());
    {
        RulesPlan p;
        // The balcony is 2 x 5 = 10 and counts half by default, with no percentage shown; the
        // other 5 is its usable area.
        EXPECT_EQ(p.lines(1), QStringList({"FA: 10 m²", "LA: 5 m²"}));
        p.balcony->set_report_item_shown(p.balcony->m_usableAreaItem, true);
        p.balcony->m_stamp.set_string("CustomText", "South");
        EXPECT_EQ(p.lines(1), QStringList({"FA: 10 m²", "LA: 5 m²", "UA: 5 m²", "South"}));
        EXPECT_EQ(p.lines(1, nullptr, false), QStringList({"FA: 10 sqm", "LA: 5 sqm", "UA: 5 sqm", "South"}));
    }
    {
        // The floor area is derived back from the rounded living area: 10.004 · 0.3 = 3.0012
        // rounds to 3.00, giving FA 10.
        RulesPlan p;
        p.balcony->m_properties.set_double("BaseArea", 10.004);
        p.balcony->m_properties.set_int("AreaCustomWeight", 30);
        EXPECT_EQ(p.lines(1), QStringList({"FA: 10 m²", "LA: 3 m² (30%)"}));
    }
    {
        // Weight 0: the base area is shown, never inf or nan.
        RulesPlan p;
        // Deriving the floor area back from the living area would be 0 / 0 here; the whole 10 goes
        // to usable area.
        p.balcony->m_properties.set_int("AreaCustomWeight", 0);
        p.balcony->set_report_item_shown(p.balcony->m_usableAreaItem, true);
        EXPECT_EQ(p.lines(1), QStringList({"FA: 10 m²", "LA: 0 m² (0%)", "UA: 10 m²"}));
    }
    {
        RulesPlan p;
        p.room->m_properties.set_double("Volume", 30);
        p.room->set_report_item_shown(p.room->m_volumeItem, true);
        EXPECT_EQ(p.lines(0, nullptr, false), QStringList({"LA: 12 sqm", "Volume: 30 cqm"}));
    }
}

TEST(FloorPlanAreaRules, NoLabelForBadInput)
{
    ASSERT_TRUE(floor_plan_test_app());
    // Every rejected call below gets the same two sentinels, so the checks at the end catch a
    // write by any of them.
    QString title = "keep";
    QStringList lines{"keep"};
    {
        FloorPlan plan;  // no model
        plan.m_textStamps.push_back(std::make_shared<FloorPlan::TextStamp>(&plan.m_scene));
        EXPECT_FALSE(plan.area_label(0, title, lines, true));
    }
    RulesPlan p;
    // Valid areas are 0 and 1, so this is one past the end.
    EXPECT_FALSE(p.plan.area_label(2, title, lines, true));
    EXPECT_FALSE(p.plan.area_label(-1, title, lines, true));
    // Removes the stamp of area 1 only. The null pushed afterwards restores the count, so that
    // call gets past a size check and tests the pointer itself.
    p.plan.m_textStamps.pop_back();
    EXPECT_FALSE(p.plan.area_label(1, title, lines, true));  // no stamp
    p.plan.m_textStamps.push_back(nullptr);
    EXPECT_FALSE(p.plan.area_label(1, title, lines, true));  // empty stamp
    EXPECT_EQ(title, "keep");
    EXPECT_EQ(lines, QStringList{"keep"});
}

}  // namespace
}  // namespace Xol
