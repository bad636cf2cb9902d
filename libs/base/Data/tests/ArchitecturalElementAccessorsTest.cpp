/*
 * Checks typed accessors over a property map and the import of guideline lists from .ini text. The
 * accessor tests use the getter and setter pairs together with the raw m_properties map, so they
 * pin what is stored as well as what is read. The import tests write text into a temporary
 * directory, run import_ini on a list that already holds two entries, and then look at whether the
 * list, its current index and the error vector were replaced or kept. Import prints to stdout, so
 * the calls run inside a capture.
 */
#include "Data/ArchitecturalElementProperties.h"
#include "Data/FloorPlanComputeGuidelines.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Xol;

// With no keys present, the getters have to supply these fallbacks themselves. They matter to the
// setters too: where a setter erases its key, the erased value equals the fallback here, so the
// getter reads the same before and after.
TEST(ArchitecturalElementAccessors, DefaultsWithoutKeys)
{
    const ArchitecturalElementProperties p;
    EXPECT_EQ(p.area_id(), -1);
    EXPECT_EQ(p.attached_flags(), 0);
    EXPECT_EQ(p.box_side(), 6);
    EXPECT_EQ(p.custom_area_weight(), -1);
    EXPECT_EQ(p.door_opening_angle(), 90.0);
    EXPECT_EQ(p.element_direction(), 0);
    EXPECT_EQ(p.layer_id(), 0);
    EXPECT_EQ(p.subelement_count(), 1);
    EXPECT_EQ(p.sub_id(), -1);
    EXPECT_EQ(p.sub_type(), 0);
}

TEST(ArchitecturalElementAccessors, SettersRemoveOnlyTheirRemovingValue)
{
    using Element = ArchitecturalElementProperties;
    // One row per int property. The same steps run on every row, so a new property needs a key,
    // its accessor pair and the value that erases it.
    struct Case
    {
        const char* key;
        std::function<void(Element&, int)> set;
        std::function<int(const Element&)> get;
        int removing;  // INT_MIN: none, always stored
        int other;
    };
    // INT_MIN can serve as the marker because no row uses it as a real value.
    constexpr int kNone = std::numeric_limits<int>::min();
    const Case cases[] = {
        {"AreaId", &Element::set_area_id, &Element::area_id, -1, 3},
        {"AttachedFlags", &Element::set_attached_flags, &Element::attached_flags, kNone, 0x45},
        {"BoxSide", &Element::set_box_side, &Element::box_side, kNone, 1},
        {"CustomAreaWeight", &Element::set_custom_area_weight, &Element::custom_area_weight, -1, 60},
        {"ElementDirection", &Element::set_element_direction, &Element::element_direction, kNone, 2},
        {"LayerId", &Element::set_layer_id, &Element::layer_id, 0, 1},
        {"SubElements", &Element::set_subelement_count, &Element::subelement_count, 1, 4},
        {"SubId", &Element::set_sub_id, &Element::sub_id, -1, 2},
        {"SubType", &Element::set_sub_type, &Element::sub_type, kNone, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Element p;
        // A value of another kind under the key is replaced.
        p.m_properties.set_string(c.key, "text");
        c.set(p, c.other);
        EXPECT_EQ(c.get(p), c.other);
        int64_t stored = 0;
        // get_int succeeding shows that the kind of the entry changed from string to int, not just
        // that the getter copes with it.
        EXPECT_TRUE(p.m_properties.get_int(c.key, stored));
        if (c.removing != kNone) {
            c.set(p, c.removing);
            EXPECT_FALSE(p.m_properties.contains(c.key));
            EXPECT_EQ(c.get(p), c.removing);
        } else {
            // The default too is stored explicitly.
            c.set(p, c.get(Element{}));
            // For BoxSide the value written is 6, read from a fresh element, and the key must
            // still be there afterwards.
            EXPECT_TRUE(p.m_properties.contains(c.key));
        }
    }

    Element p;
    p.set_door_opening_angle(90.5);
    EXPECT_EQ(p.door_opening_angle(), 90.5);
    p.set_door_opening_angle(90.0);
    EXPECT_FALSE(p.m_properties.contains("DoorOpeningAngle"));
    // NaN compares unequal to 90.0, so it is stored and not taken for the default. The read-back
    // needs isnan because NaN is not equal to itself either.
    p.set_door_opening_angle(std::nan(""));
    EXPECT_TRUE(p.m_properties.contains("DoorOpeningAngle"));
    EXPECT_TRUE(std::isnan(p.door_opening_angle()));
    // An int where a double belongs reads as the default.
    p.m_properties.set_int("DoorOpeningAngle", 45);
    EXPECT_EQ(p.door_opening_angle(), 90.0);
}

namespace {

// Writes an .ini file into dir and returns its path.
QString guideline_ini(const QTemporaryDir& dir, const char* name, const char* text)
{
    const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
    QFile file(path);
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The text reaches the disk when the local QFile is destroyed on return, so the path is ready
    // for import_ini.
    file.write(text);
    return path;
}

// Two entries, the second named "Old" and current, so that both a replaced list and an untouched
// one can be recognised afterwards.
FloorPlanComputeGuidelines guideline_two_entries()
{
    FloorPlanComputeGuidelines list;
    list.guidelines.resize(2);
    list.guidelines[1].name = "Old";
    list.current = 1;
    return list;
}

}  // namespace

TEST(FloorPlanGuidelineImport, SectionsAscendingDefaultsNotStored)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // NRW comes first in the text but must end up at index 1. Its values 0.1 and 2.2 are the
    // defaults, while both Bayern values differ from them.
    const QString path = guideline_ini(dir, "two.ini",
                                       "[NRW]\nMinWindowFloorRatio=0.1\nMinRoomHeight=2.2\n\n"
                                       "[Bayern]\nMinWindowFloorRatio=0.125\nMinRoomHeight=2.4\n");
    FloorPlanComputeGuidelines list = guideline_two_entries();
    // A successful import has to clear messages left from an earlier run.
    std::vector<std::string> errors{"stale"};
    testing::internal::CaptureStdout();
    const bool ok = list.import_ini(path, errors);
    // The capture ends before the first ASSERT on the result, so a failed import cannot leave
    // stdout redirected.
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(printed.find("Guideline found: Bayern\n"), std::string::npos);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.current, 0);
    EXPECT_EQ(list.at(0).name, "Bayern");
    EXPECT_EQ(list.at(1).name, "NRW");
    double value = 0;
    EXPECT_TRUE(list.at(0).properties.get_double("MinRoomHeight", value));
    EXPECT_EQ(value, 2.4);
    EXPECT_TRUE(list.at(0).properties.get_double("MinWindowFloorRatio", value));
    EXPECT_EQ(value, 0.125);
    EXPECT_FALSE(list.at(1).properties.contains("MinRoomHeight"));
    EXPECT_FALSE(list.at(1).properties.contains("MinWindowFloorRatio"));
    // The description still shows both values although neither key is stored: it prints the
    // fallbacks with two decimals and pads the shorter name to the width of the longer one.
    EXPECT_EQ(list.at(1).description(), "MinWindowFloorRatio = 0.10<br>MinRoomHeight       = 2.20");
}

TEST(FloorPlanGuidelineImport, RefusedFilesLeaveTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char* name;
        const char* text;  // null: the file does not exist
        std::vector<std::string> errors;
    };
    // In the second row abc is not a number and counts as missing. The messages follow the
    // ascending section order, A before B, with the ratio ahead of the height. A file that does
    // not exist leaves the error vector as it was.
    const Case cases[] = {
        {"missing height", "[NRW]\nMinWindowFloorRatio=0.1\n[Bayern]\nMinWindowFloorRatio=0.1\nMinRoomHeight=2.4\n",
         {"[NRW] MinRoomHeight = ?"}},
        {"every missing key", "[B]\nMinRoomHeight=abc\n[A]\nOther=1\n",
         {"[A] MinWindowFloorRatio = ?", "[A] MinRoomHeight = ?", "[B] MinWindowFloorRatio = ?",
          "[B] MinRoomHeight = ?"}},
        {"no sections", "# nothing here\n", {"No [SECTION_NAME] sections"}},
        {"no file", nullptr, {"untouched"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share bad.ini, which works because opening with WriteOnly truncates the
        // previous text. Nothing creates none.ini.
        const QString path = c.text ? guideline_ini(dir, "bad.ini", c.text) : QDir(dir.path()).filePath("none.ini");
        FloorPlanComputeGuidelines list = guideline_two_entries();
        std::vector<std::string> errors{"untouched"};
        testing::internal::CaptureStdout();
        EXPECT_FALSE(list.import_ini(path, errors));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(errors, c.errors);
        ASSERT_EQ(list.count(), 2u);
        EXPECT_EQ(list.at(1).name, "Old");
        EXPECT_EQ(list.current, 1);
    }
}

TEST(FloorPlanGuidelineImport, SettersRemoveDefaultsAndRecordsRoundTrip)
{
    FloorPlanComputeGuideline guideline;
    guideline.name = "X";
    guideline.set_min_room_height(2.5);
    guideline.set_min_window_floor_ratio(0.2);
    QJsonObject json;
    FloorPlanComputeGuidelines::write_guideline(guideline, json);
    EXPECT_EQ(json.value("Version").toInt(), 1);
    FloorPlanComputeGuideline back;
    ASSERT_TRUE(FloorPlanComputeGuidelines::read_guideline(json, back));
    EXPECT_EQ(back.name, "X");
    EXPECT_EQ(back.description(), "MinWindowFloorRatio = 0.20<br>MinRoomHeight       = 2.50");
    // 2.2 and 0.1 are the defaults, so these calls erase the keys that reading the record had
    // filled in.
    back.set_min_room_height(2.2);
    back.set_min_window_floor_ratio(0.1);
    EXPECT_FALSE(back.properties.contains("MinRoomHeight"));
    EXPECT_FALSE(back.properties.contains("MinWindowFloorRatio"));
    json.remove("Name");
    // back still holds the name "X" here, so the fallback name must overwrite it.
    ASSERT_TRUE(FloorPlanComputeGuidelines::read_guideline(json, back));
    EXPECT_EQ(back.name, "Guideline");
}
