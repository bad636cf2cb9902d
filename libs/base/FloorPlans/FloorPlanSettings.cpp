/*
 * Gives typed access to the floor plan's settings, which are kept as key-value pairs in m_values.
 * Readers fall back to a built-in default when nothing is stored, except the custom paper sizes,
 * which report whether a value was found. Display flags come from one table that supplies their
 * key, translated label and default. Setters write to the same store, so a change is seen by the
 * next read.
 */
#include "FloorPlans/FloorPlanSettings.h"

#include "Utils/ColorPalette.h"

#include <QCoreApplication>

namespace Xol {

namespace {

struct SettingsFlagRow {
    const char* text;
    bool defaultValue;
};

// Rows are matched to m_flags by position, so both must keep the same order. The untranslated text
// doubles as the storage key: rewording a row means values stored under the old text are no longer
// found. QT_TRANSLATE_NOOP only marks the text for translation; the constructor does the
// translating.
constexpr SettingsFlagRow kSettingsFlagRows[10] = {
    {QT_TRANSLATE_NOOP("FloorPlan", "Show layout"), true},
    {QT_TRANSLATE_NOOP("FloorPlan", "Show area labels"), true},
    {QT_TRANSLATE_NOOP("FloorPlan", "Show 1m area"), true},
    {QT_TRANSLATE_NOOP("FloorPlan", "Show 2m area"), true},
    {QT_TRANSLATE_NOOP("FloorPlan", "Show ceiling area"), true},
    {QT_TRANSLATE_NOOP("FloorPlan", "Show lines at sloping roof"), false},
    {QT_TRANSLATE_NOOP("FloorPlan", "Show 1m contour points"), false},
    {QT_TRANSLATE_NOOP("FloorPlan", "Show 2m contour points"), false},
    {QT_TRANSLATE_NOOP("FloorPlan", "Show ceiling points"), false},
    {QT_TRANSLATE_NOOP("FloorPlan", "Show measurements"), true},
};

}  // namespace

FloorPlanSettings::FloorPlanSettings()
{
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        m_flags[i].key = kSettingsFlagRows[i].text;
        // Translated once, here, so a translator installed later does not change the label.
        m_flags[i].label = QCoreApplication::translate("FloorPlan", kSettingsFlagRows[i].text).toStdString();
        m_flags[i].defaultValue = kSettingsFlagRows[i].defaultValue;
    }
    // The map, keyed "0", "1" and so on, points into this object's own m_flags and is valid only
    // as long as that array stays in place.
    for (std::size_t i = 0; i < m_flags.size(); ++i)
        m_flagsByIndex[std::to_string(i)] = &m_flags[i];
}

// Looks under the key first, then under the translated label, then takes the default. A 0 stored
// under the label alone therefore gives false even where the default is true.
bool FloorPlanSettings::flag(const DisplayFlag& flag) const
{
    int64_t value = 0;
    if (m_values.get_int(flag.key, value))
        return value != 0;
    if (flag.label != flag.key && m_values.get_int(flag.label, value))
        return value != 0;
    return flag.defaultValue;
}

void FloorPlanSettings::set_flag(const DisplayFlag& flag, bool value)
{
    // Dropping the entry under the label leaves the one under the key as the flag's only value.
    if (flag.label != flag.key)
        m_values.remove(flag.label);
    m_values.set_int(flag.key, value ? 1 : 0);
}

// The lookup's result can be ignored because value already holds the fallback.
double FloorPlanSettings::double_value(const char* key, double fallback) const
{
    double value = fallback;
    m_values.get_double(key, value);
    return value;
}

double FloorPlanSettings::measurement_distance_threshold() const { return double_value("MeasurementDistanceThreshold", 0.4); }
double FloorPlanSettings::measurement_standard_offset() const { return double_value("MeasurementStandardOffset", 0.2); }
double FloorPlanSettings::measurement_label_size() const { return double_value("MeasurementLabelSize", 0.15); }
double FloorPlanSettings::measurement_line_width() const { return double_value("MeasurementLineWidth", 0.04); }
double FloorPlanSettings::measurement_point_size() const { return double_value("MeasurementPointSize", 0.03); }
double FloorPlanSettings::room_label_size() const { return double_value("RoomLabelSize", 0.25); }
double FloorPlanSettings::scale_label_size() const { return double_value("ScaleLabelSize", 0.15); }
double FloorPlanSettings::grid_size() const { return double_value("GridSize", 0.05); }
double FloorPlanSettings::outer_wall() const { return double_value("dOuterWall", 0.3); }
double FloorPlanSettings::inner_wall() const { return double_value("dInnerWall", 0.15); }
double FloorPlanSettings::balcony_outline() const { return double_value("dBalconyOutline", 0.075); }
double FloorPlanSettings::roof_window() const { return double_value("dRoofWindow", 0.04); }
double FloorPlanSettings::window_inset() const { return double_value("dWindow", 0.15); }

std::string FloorPlanSettings::paper_format() const
{
    std::string value = "A4";
    m_values.get_string("PaperFormat", value);
    return value;
}

bool FloorPlanSettings::custom_paper_width(double& width) const { return m_values.get_double("PaperFormatWidth", width); }
bool FloorPlanSettings::custom_paper_height(double& height) const { return m_values.get_double("PaperFormatHeight", height); }

std::string FloorPlanSettings::contour_color_key(int section)
{
    return "ContourColor" + std::to_string(section);
}

QColor FloorPlanSettings::contour_color(int section) const
{
    std::string name;
    if (m_values.get_string(contour_color_key(section), name))
        return QColor(QString::fromStdString(name));
    // Sections 0 and 1 have a palette role of their own; any other number shares role 2, so
    // section 5 gets the colour of section 2.
    const int role = section == 0 || section == 1 ? section : 2;
    const Vec3uc c = ColorPalette::instance().userColor(role);
    return QColor(c[0], c[1], c[2]);
}

void FloorPlanSettings::set_contour_color(int section, const QColor& color)
{
    // QColor::name() yields #RRGGBB, so an alpha value is not stored.
    m_values.set_string(contour_color_key(section), color.name().toStdString());
}

// All three entries are cleared first, so that going from "Custom" to "A4" leaves no old width or
// height for the custom_paper readers to find. Both sizes are ignored unless the name is exactly
// "Custom".
void FloorPlanSettings::set_paper_format(const std::string& name, double width, double height)
{
    m_values.remove("PaperFormat");
    m_values.remove("PaperFormatWidth");
    m_values.remove("PaperFormatHeight");
    m_values.set_string("PaperFormat", name);
    if (name == "Custom") {
        m_values.set_double("PaperFormatWidth", width);
        m_values.set_double("PaperFormatHeight", height);
    }
}

}  // namespace Xol
