/*
 * Keeps the measured values, label settings and report choices of rooms and balconies and converts
 * them to and from JSON. A record is first read into separate fields, which replace the area's own
 * only after the last check has passed, so a failed read changes nothing. The values live in two
 * key-value maps, one for properties and one for the stamp, and the accessors look them up on
 * demand. The report items are derived from the properties and have to be rebuilt with
 * update_report_items when those change.
 */
#include "FloorPlans/FloorAreaProperties.h"

#include "FloorPlans/JsonRecords.h"
#include "FloorPlans/MeshStreamText.h"
#include "Utils/Logger.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <iostream>

namespace Xol {

namespace {

// These strings are keys in saved records, so changing one loses the values already stored under
// it. kCustomText and kCustomFontSize belong to the stamp map, the others to the property map.
constexpr const char* kAreaCustomWeight = "AreaCustomWeight";
constexpr const char* kBaseArea = "BaseArea";
constexpr const char* kLabelHash = "LabelHash";
constexpr const char* kGroundColor = "GroundColor";
constexpr const char* kWindowArea = "WindowArea";
constexpr const char* kCeilingHeight = "CeilingHeight";
constexpr const char* kIsAttic = "IsAttic";
constexpr const char* kCustomText = "CustomText";
constexpr const char* kCustomFontSize = "CustomFontSizeInMM";
constexpr const char* kLabelAnchor = "LabelAnchor";

// The fallback is loaded first and the lookup's result ignored, which relies on a failed lookup
// leaving value as it was.
double double_or(const VariantEntryMap& map, const char* key, double fallback)
{
    double value = fallback;
    map.get_double(key, value);
    return value;
}

std::string string_or(const VariantEntryMap& map, const char* key, const std::string& fallback)
{
    std::string value = fallback;
    map.get_string(key, value);
    return value;
}

}  // namespace

FloorAreaProperties::FloorAreaProperties(int type) : m_type(type) {}

void FloorAreaProperties::update_report_items() { m_reportItems.clear(); }

// "Version" and "Type" are written, but read_area_record looks at neither, so the object that
// reads a record must already be of the right class.
void FloorAreaProperties::to_json(QJsonObject& object) const
{
    object.insert(QStringLiteral("Version"), 1);
    object.insert(QStringLiteral("Type"), m_type);
    object.insert(QStringLiteral("BaseMeshData"), mesh_to_base64(m_baseMesh));
    object.insert(QStringLiteral("Properties"), json_record(m_properties));
    object.insert(QStringLiteral("RoomStamp"), json_record(m_stamp));
}

// Changes only fields, whose maps start as copies of the current ones, so a record without
// "Properties" or "RoomStamp" keeps the present values. After a failure fields may be half filled
// and must be discarded.
bool FloorAreaProperties::read_area_record(const QJsonObject& object, RecordFields& fields, QString* why) const
{
    if (!object.contains(QStringLiteral("BaseMeshData")))
        return report_failure(why, QStringLiteral("area without \"BaseMeshData\""));
    fields.properties = m_properties;
    if (object.contains(QStringLiteral("Properties")) &&
        !fields.properties.from_json(object.value(QStringLiteral("Properties")).toObject()))
        return report_failure(why, QStringLiteral("area with unreadable \"Properties\""));

    // Older records kept these three at the top level.
    if (object.contains(QStringLiteral("LabelHash"))) {
        const std::string hash = object.value(QStringLiteral("LabelHash")).toString().toStdString();
        if (hash.empty())
            fields.properties.remove(kLabelHash);
        else
            fields.properties.set_string(kLabelHash, hash);
    }
    if (object.contains(QStringLiteral("BaseArea")))
        fields.properties.set_double(kBaseArea, object.value(QStringLiteral("BaseArea")).toDouble());
    if (object.contains(QStringLiteral("LabelAnchor"))) {
        const QJsonArray anchor = object.value(QStringLiteral("LabelAnchor")).toArray();
        if (anchor.size() != 2)
            return report_failure(why, QStringLiteral("area whose \"LabelAnchor\" is not two numbers"));
        const double xy[2] = {anchor.at(0).toDouble(), anchor.at(1).toDouble()};
        fields.properties.set_double_vector(kLabelAnchor, xy, 2);
    }

    fields.stamp = m_stamp;
    if (object.contains(QStringLiteral("RoomStamp")) &&
        !fields.stamp.from_json(object.value(QStringLiteral("RoomStamp")).toObject()))
        return report_failure(why, QStringLiteral("area with unreadable \"RoomStamp\""));

    QString problem;
    if (!mesh_from_base64(object.value(QStringLiteral("BaseMeshData")), fields.baseMesh, &problem))
        return report_failure(why, QStringLiteral("area \"BaseMeshData\": ") + problem);

    // Checked on the merged map, so a key may come from "Properties", from the top level or from
    // the area's current values.
    for (const char* key : {kLabelHash, kLabelAnchor, kBaseArea})
        if (!fields.properties.contains(key))
            return report_failure(why, QStringLiteral("area without \"%1\"").arg(QLatin1String(key)));
    return true;
}

void FloorAreaProperties::take_area_record(RecordFields&& fields)
{
    m_baseMesh = std::move(fields.baseMesh);
    m_properties = std::move(fields.properties);
    m_stamp = std::move(fields.stamp);
}

bool FloorAreaProperties::from_json(const QJsonObject& object, QString* why)
{
    RecordFields fields;
    if (!read_area_record(object, fields, why))
        return false;
    take_area_record(std::move(fields));
    // The items depend on the values just taken over; the call is virtual and rebuilds the list of
    // the actual class.
    update_report_items();
    return true;
}

void FloorAreaProperties::set_item(FloorAreaReportItem& item, const char* text, bool shownByDefault)
{
    item.key = text;
    item.name = QCoreApplication::translate("FloorPlan", text).toStdString();
    item.shownByDefault = shownByDefault;
}

int FloorAreaProperties::default_area_weight() const { return m_type == Balcony ? 50 : 100; }

int FloorAreaProperties::custom_area_weight() const
{
    int64_t value = 0;
    if (m_properties.get_int(kAreaCustomWeight, value))
        return int(value);
    return default_area_weight();
}

// Compares values, not presence: a room with 100 stored under the key has no custom weight.
bool FloorAreaProperties::has_custom_weight() const { return custom_area_weight() != default_area_weight(); }

double FloorAreaProperties::base_area() const { return double_or(m_properties, kBaseArea, 0.0); }

std::string FloorAreaProperties::label_hash() const { return string_or(m_properties, kLabelHash, {}); }

// A room's item defaults depend on the weight and are not refreshed here, so update_report_items
// has to follow.
void FloorAreaProperties::set_custom_area_weight(int64_t weight)
{
    if (weight == -1)
        m_properties.remove(kAreaCustomWeight);
    else
        m_properties.set_int(kAreaCustomWeight, weight);
}

void FloorAreaProperties::set_label_hash(const std::string& hash)
{
    if (hash.empty())
        m_properties.remove(kLabelHash);
    else
        m_properties.set_string(kLabelHash, hash);
}

std::string FloorAreaProperties::ground_color() const { return string_or(m_properties, kGroundColor, "#FFFFFF"); }

double FloorAreaProperties::window_area() const { return double_or(m_properties, kWindowArea, 0.0); }

std::string FloorAreaProperties::custom_text() const { return string_or(m_stamp, kCustomText, {}); }

// A stored empty text still counts as custom, because only the key's presence is tested.
bool FloorAreaProperties::has_custom_text() const { return m_stamp.contains(kCustomText); }

bool FloorAreaProperties::has_custom_font_size() const { return m_stamp.contains(kCustomFontSize); }

void FloorAreaProperties::set_custom_font_size(double size)
{
    if (size < 0.0)
        m_stamp.remove(kCustomFontSize);
    else
        m_stamp.set_double(kCustomFontSize, size);
}

bool FloorAreaProperties::is_report_item_shown(const FloorAreaReportItem& item) const
{
    int64_t value = 0;
    if (m_stamp.get_int(item.key, value) || m_stamp.get_int(item.name, value))
        return value != 0;
    return item.shownByDefault;
}

void FloorAreaProperties::set_report_item_shown(const FloorAreaReportItem& item, bool shown)
{
    // Without this, removing the key below would bring an old choice under the translated text
    // back into force, since is_report_item_shown falls back to it.
    if (item.name != item.key)
        m_stamp.remove(item.name);
    // Only departures from the default are stored: hiding an item shown by default stores 0, and
    // showing it again removes the entry.
    if (shown == item.shownByDefault)
        m_stamp.remove(item.key);
    else
        m_stamp.set_int(item.key, shown ? 1 : 0);
}

// A virtual call in the base constructor would not reach this class's override, so the list is
// first built here.
FloorRoomProperties::FloorRoomProperties() : FloorAreaProperties(Room) { update_report_items(); }

void FloorRoomProperties::to_json(QJsonObject& object) const
{
    FloorAreaProperties::to_json(object);
    object.insert(QStringLiteral("Sections"), json_records(m_sections));
}

// Does not go through the base from_json, which would replace the area's fields before the
// sections are checked. Both parts are read into locals and taken over together.
bool FloorRoomProperties::from_json(const QJsonObject& object, QString* why)
{
    RecordFields fields;
    if (!read_area_record(object, fields, why))
        return false;
    if (!object.contains(QStringLiteral("Sections")))
        return report_failure(why, QStringLiteral("room without \"Sections\""));
    const QJsonArray records = object.value(QStringLiteral("Sections")).toArray();
    std::vector<AreaSection> sections(std::size_t(records.size()));
    // Sections of older records have no height; the first three are cut at fixed heights.
    static constexpr double kDefaultHeights[] = {1.0, 2.0, 2.2};
    for (qsizetype i = 0; i < records.size(); ++i) {
        QString problem;
        if (!sections[std::size_t(i)].from_json(records.at(i).toObject(), &problem))
            return report_failure(why, QStringLiteral("room section %1: %2").arg(i).arg(problem));
        // A height of -1 marks a section read without one; the second record then gets 2.0. The
        // test on i also keeps the index inside the three-entry table.
        if (sections[std::size_t(i)].height == -1.0) {
            if (i >= 3) {
                LOG_WARNING("Unhandled case: i == {}", i);
                return report_failure(why, QStringLiteral("room section %1 without \"Height\"").arg(i));
            }
            sections[std::size_t(i)].height = kDefaultHeights[i];
        }
    }
    take_area_record(std::move(fields));
    m_sections = std::move(sections);
    update_report_items();
    return true;
}

// Two defaults follow the weight: 100 shows the living area and hides the usable area, 0 does the
// reverse, and 50 shows both.
void FloorRoomProperties::update_report_items()
{
    FloorAreaProperties::update_report_items();
    const int weight = custom_area_weight();
    set_item(m_floorAreaItem, QT_TRANSLATE_NOOP("FloorPlan", "Floor area"), false);
    set_item(m_usableAreaItem, QT_TRANSLATE_NOOP("FloorPlan", "Usable area"), weight != 100);
    set_item(m_livingAreaItem, QT_TRANSLATE_NOOP("FloorPlan", "Living area"), weight != 0);
    set_item(m_windowAreaItem, QT_TRANSLATE_NOOP("FloorPlan", "Window area"), false);
    set_item(m_volumeItem, QT_TRANSLATE_NOOP("FloorPlan", "Volume"), false);
    set_item(m_heightItem, QT_TRANSLATE_NOOP("FloorPlan", "Height"), false);
    // This resets the flag behind has_warnings, so set_warnings takes lasting effect only when
    // called after the rebuild.
    set_item(m_warningsItem, QT_TRANSLATE_NOOP("FloorPlan", "Warnings"), false);

    int64_t attic = 0;
    m_properties.get_int(kIsAttic, attic);
    // The list points to members of this object, which stays valid because areas can be neither
    // copied nor moved.
    m_reportItems = {&m_floorAreaItem, &m_usableAreaItem, &m_livingAreaItem};
    if (m_properties.contains(kWindowArea))
        m_reportItems.push_back(&m_windowAreaItem);
    m_reportItems.push_back(&m_volumeItem);
    if (attic == 0)
        m_reportItems.push_back(&m_heightItem);
    m_reportItems.push_back(&m_warningsItem);
}

double FloorRoomProperties::living_area() const
{
    if (m_sections.size() < 2)
        return 0.0;
    // Sections are taken by position and their heights are not looked at, so the order in
    // m_sections matters. With A0 = 20, A1 = 16, a base area of 19 and weight 100 the result is
    // min(16 + 2, 19) = 18; weight 50 gives 9.
    const double a0 = m_sections[0].area;
    const double a1 = m_sections[1].area;
    return custom_area_weight() / 100.0 * std::min(a1 + 0.5 * (a0 - a1), base_area());
}

double FloorRoomProperties::ceiling_height() const { return double_or(m_properties, kCeilingHeight, 0.0); }

FloorBalconyProperties::FloorBalconyProperties() : FloorAreaProperties(Balcony) { update_report_items(); }

// Unlike a room's, these defaults are fixed and do not follow the weight.
void FloorBalconyProperties::update_report_items()
{
    FloorAreaProperties::update_report_items();
    set_item(m_floorAreaItem, QT_TRANSLATE_NOOP("FloorPlan", "Floor area"), true);
    set_item(m_usableAreaItem, QT_TRANSLATE_NOOP("FloorPlan", "Usable area"), false);
    set_item(m_livingAreaItem, QT_TRANSLATE_NOOP("FloorPlan", "Living area"), true);
    m_reportItems = {&m_floorAreaItem, &m_usableAreaItem, &m_livingAreaItem};
}

// At the default weight of 50, a base area of 12 counts as 6. The divisor has to be a
// floating-point number, as 50 / 100 in integers would be 0.
double FloorBalconyProperties::living_area() const { return custom_area_weight() / 100.0 * base_area(); }

}  // namespace Xol
