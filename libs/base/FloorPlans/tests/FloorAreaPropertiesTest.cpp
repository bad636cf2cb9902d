/*
 * Checks the values an area record derives from its stored properties: default weights, living
 * area, the list of report items and which of them are shown. Properties live in m_properties,
 * while a user's display choices live in m_stamp and only where they differ from the default.
 * Report items depend on the properties but are refreshed by update_report_items, so the tests
 * call it after a change and before they look at the items.
 */
#include "FloorPlans/FloorAreaProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Xol;

namespace {

// Keeps the order of report_items, so comparing the result checks the sequence of the items as
// well as their presence.
std::vector<std::string> item_keys(const FloorAreaProperties& area)
{
    std::vector<std::string> keys;
    for (const FloorAreaReportItem* item : area.report_items())
        keys.push_back(item->key);
    return keys;
}

// Appends sections whose position in the list carries the meaning: living_area reads the first two
// by index, so the order of the areas matters.
void add_sections(FloorRoomProperties& room, std::vector<double> areas)
{
    for (double a : areas) {
        room.m_sections.emplace_back();
        room.m_sections.back().area = a;
    }
}

}  // namespace

TEST(FloorAreaProperties, DefaultsOfNewAreas)
{
    FloorRoomProperties room;
    FloorBalconyProperties balcony;
    EXPECT_EQ(room.type(), FloorAreaProperties::Room);
    EXPECT_EQ(balcony.type(), FloorAreaProperties::Balcony);
    EXPECT_EQ(room.custom_area_weight(), 100);
    EXPECT_EQ(balcony.custom_area_weight(), 50);
    // The weight of 100 read above is a fallback and not a stored value, so it does not count as
    // custom.
    EXPECT_FALSE(room.has_custom_weight());
    EXPECT_EQ(room.ground_color(), "#FFFFFF");
    EXPECT_EQ(room.label_hash(), "");
    EXPECT_EQ(room.base_area(), 0.0);
    EXPECT_EQ(room.ceiling_height(), 0.0);
    EXPECT_FALSE(room.has_custom_text());
    EXPECT_FALSE(room.has_custom_font_size());

    // A value of another kind reads as the default.
    room.m_properties.set_string("AreaCustomWeight", "80");
    // The text "80" is not converted to a number; only the integer stored next changes the weight.
    EXPECT_EQ(room.custom_area_weight(), 100);
    room.m_properties.set_int("AreaCustomWeight", 80);
    EXPECT_TRUE(room.has_custom_weight());
}

// With s0 and s1 as the first two section areas, the living area is s1 + (s0 - s1) / 2, limited by
// the base area and scaled by the weight in percent. In the row with four sections, 12 + 4 = 16 at
// 50 percent gives 8, so the last two sections add nothing.
TEST(FloorAreaProperties, LivingArea)
{
    FloorBalconyProperties balcony;
    balcony.m_properties.set_double("BaseArea", 10.0);
    EXPECT_DOUBLE_EQ(balcony.living_area(), 5.0);

    const struct {
        std::vector<double> sections;
        double baseArea;
        int weight;
        double expected;
    } cases[] = {
        {{20.0}, 25.0, 100, 0.0},            // one section: nothing counts
        {{20.0, 12.0}, 25.0, 100, 16.0},     // 12 full plus half of the 8 between 1 m and 2 m
        {{20.0, 12.0}, 15.0, 100, 15.0},     // never more than the base area
        {{20.0, 12.0, 11.0, 18.0}, 25.0, 50, 8.0},
        {{20.0, 12.0}, 25.0, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sections.size());
        FloorRoomProperties room;
        add_sections(room, c.sections);
        room.m_properties.set_double("BaseArea", c.baseArea);
        room.m_properties.set_int("AreaCustomWeight", c.weight);
        EXPECT_DOUBLE_EQ(room.living_area(), c.expected);
    }
}

TEST(FloorAreaProperties, ReportItemsFollowValues)
{
    FloorBalconyProperties balcony;
    EXPECT_EQ(item_keys(balcony), (std::vector<std::string>{"Floor area", "Usable area", "Living area"}));
    EXPECT_TRUE(balcony.is_report_item_shown(balcony.m_floorAreaItem));
    EXPECT_FALSE(balcony.is_report_item_shown(balcony.m_usableAreaItem));

    FloorRoomProperties room;
    EXPECT_EQ(item_keys(room),
              (std::vector<std::string>{"Floor area", "Usable area", "Living area", "Volume", "Height", "Warnings"}));
    room.m_properties.set_double("WindowArea", 3.0);
    room.m_properties.set_int("IsAttic", 1);
    // The stored values take effect on the list here: a window area adds its item before "Volume",
    // and the attic flag takes "Height" out.
    room.update_report_items();
    EXPECT_EQ(item_keys(room), (std::vector<std::string>{"Floor area", "Usable area", "Living area", "Window area",
                                                         "Volume", "Warnings"}));

    // The defaults of usable and living area follow the weight.
    const struct {
        int weight;
        bool usable;
        bool living;
    } weights[] = {{100, false, true}, {60, true, true}, {0, true, false}};
    // Usable area is shown by default once the weight differs from 100, and living area as long as
    // the weight is not 0; at 60 both conditions hold. One room is reused, so each row also proves
    // that the previous defaults are replaced.
    for (const auto& w : weights) {
        SCOPED_TRACE(w.weight);
        room.m_properties.set_int("AreaCustomWeight", w.weight);
        room.update_report_items();
        EXPECT_EQ(room.m_usableAreaItem.shownByDefault, w.usable);
        EXPECT_EQ(room.m_livingAreaItem.shownByDefault, w.living);
        EXPECT_FALSE(room.m_floorAreaItem.shownByDefault);
    }
}

TEST(FloorAreaProperties, StampChoicesAndFontSize)
{
    FloorRoomProperties room;
    const FloorAreaReportItem& volume = room.m_volumeItem;
    room.set_report_item_shown(volume, true);
    int64_t stored = 0;
    // Shown is not the default for the volume, so the choice has to be written to the stamp, as 1.
    ASSERT_TRUE(room.m_stamp.get_int("Volume", stored));
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(room.is_report_item_shown(volume));
    // Setting the default removes the key; the default applies again.
    room.set_report_item_shown(volume, false);
    EXPECT_FALSE(room.m_stamp.contains("Volume"));
    EXPECT_FALSE(room.is_report_item_shown(volume));
    // Living area is shown by default at weight 100, so hiding it is the choice that differs here.
    room.set_report_item_shown(room.m_livingAreaItem, false);
    EXPECT_FALSE(room.is_report_item_shown(room.m_livingAreaItem));

    // A choice stored under the translated text is read when the untranslated key is absent.
    FloorAreaReportItem translated = volume;
    // The copy keeps the key "Volume" and changes only the display name, so the two possible stamp
    // keys can be told apart.
    translated.name = "Volumen";
    room.m_stamp.set_int("Volumen", 1);
    EXPECT_TRUE(room.is_report_item_shown(translated));
    // Now both keys exist with opposite values, and the untranslated one wins.
    room.m_stamp.set_int("Volume", 0);
    EXPECT_FALSE(room.is_report_item_shown(translated));
    // Hidden is the default, so nothing needs storing. Both keys must go: if "Volumen" stayed
    // behind with its 1, the item would turn visible again.
    room.set_report_item_shown(translated, false);
    EXPECT_FALSE(room.m_stamp.contains("Volumen"));
    EXPECT_FALSE(room.m_stamp.contains("Volume"));

    room.set_custom_font_size(4.5);
    EXPECT_TRUE(room.has_custom_font_size());
    // Zero still counts as a chosen size; the negative value below is what clears the choice.
    room.set_custom_font_size(0.0);
    EXPECT_TRUE(room.has_custom_font_size());
    room.set_custom_font_size(-1.0);
    EXPECT_FALSE(room.has_custom_font_size());

    room.m_stamp.set_string("CustomText", "Kitchen");
    EXPECT_TRUE(room.has_custom_text());
    EXPECT_EQ(room.custom_text(), "Kitchen");
}
