// Paper sizes of the plan sheet and the label of an area: its name, the value lines its report
// items choose and, for rooms, the warnings where the room breaks the plan's guideline.

#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "Utils/FormatNumber.h"
#include "Utils/LogStream.h"
#include "Utils/UnitConverter.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// Turns plan settings and area properties into what the sheet and its labels show: a paper size in
// metres and the text of one area's label. A label starts from the area's kind: a room has its
// floor, window and height lines built first, then checked against the model's guideline, and only
// then are lines picked, since a warning both extends a line and forces it to appear. A balcony
// goes a shorter way, without warnings, and derives its floor area from the rounded living area.
// The paper lookup is independent of this and shares no state with it.
struct RulesPaperRow {
    const char* name;
    double width, height;
};

constexpr RulesPaperRow kRulesPaperRows[] = {
    {"A0", 0.841, 1.189}, {"A1", 0.594, 0.841}, {"A2", 0.42, 0.594},
    {"A3", 0.297, 0.42},  {"A4", 0.21, 0.297},  {"A5", 0.148, 0.21},
};

// The context "FloorPlan" must equal the one in the QT_TRANSLATE_NOOP marks of the callers,
// otherwise the lookup finds no translation and the English text stays.
QString rules_tr(const char* text)
{
    return QCoreApplication::translate("FloorPlan", text);
}

}  // namespace

// Named formats come from the table in portrait order, so width is the smaller side. A name that
// is neither in the table nor "Custom" leaves both arguments as they were, so callers must
// initialise them.
void FloorPlanSettings::getPaperSize(double& width, double& height) const
{
    const std::string name = paper_format();
    for (const RulesPaperRow& row : kRulesPaperRows) {
        if (name == row.name) {
            width = row.width;
            height = row.height;
            LOG_DEBUG_STREAM("getPaperSize: " << row.name << " = " << width << " x " << height << std::endl);
            return;
        }
    }
    if (name != "Custom")
        return;
    // Both sizes must be readable. If just one is, it is overwritten too, so that the sheet
    // becomes a whole A4 page and not a mix of custom and default sides.
    if (!custom_paper_width(width) || !custom_paper_height(height)) {
        LOG_WARNING_STREAM("WARNING: Unknwon custom format. Set to default." << std::endl);
        width = 0.21;
        height = 0.297;
    }
}

bool FloorPlan::area_label(int area, QString& title, QStringList& lines, bool superscript) const
{
    // The stamp is not read here, but it must exist: until the text stamps are built, no area
    // yields a label, and callers that only want the text are affected as well.
    if (!m_floorModel || area < 0 || std::size_t(area) >= m_floorModel->m_areaProperties.size() ||
        std::size_t(area) >= m_textStamps.size() || !m_textStamps[std::size_t(area)])
        return false;
    const FloorAreaProperties* properties = m_floorModel->m_areaProperties[std::size_t(area)].get();
    // A null entry in the area list passes through both casts as null and so ends in the false
    // return below.
    const auto* room = dynamic_cast<const FloorRoomProperties*>(properties);
    const auto* balcony = dynamic_cast<const FloorBalconyProperties*>(properties);
    if (!room && !balcony)
        return false;
    title.clear();
    lines.clear();

    const Units::UnitBase& unit = *UnitConverter::instance();
    const auto area_text = [&](double v) { return QString::fromStdString(unit.format_area(v, 2, superscript)); };
    const auto length_text = [&](double v) { return QString::fromStdString(unit.format_length(v, 2)); };
    const auto volume_text = [&](double v) { return QString::fromStdString(unit.format_volume(v, 3, superscript)); };
    const auto value_line = [](const QString& label, const QString& value) { return label + ": " + value; };
    const auto living_line = [&](double la) {
        QString line = value_line(rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "LA")), area_text(la));
        if (properties->has_custom_weight())
            line += " (" + QString::number(properties->custom_area_weight()) + "%)";
        return line;
    };
    title = QString::fromStdString(properties->m_name);

    if (room) {
        const double FA = room->base_area();
        const double LA = room->living_area();
        // Clamped because a living area above the base area would otherwise show a negative usable
        // area.
        const double UA = std::max(FA - LA, 0.0);
        const double WA = room->window_area();
        QString faLine = value_line(rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "FA")), area_text(FA));
        QString waLine = value_line(rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "WA")), area_text(WA));
        QString heightLine = value_line(rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "Height")), length_text(room->ceiling_height()));
        bool floorWarning = false, heightWarning = false, windowWarning = false;
        // This one report item switches all three guideline checks. When it is off the warning
        // flags stay false, and each line depends on its own report item alone.
        if (room->is_report_item_shown(room->m_warningsItem)) {
            const FloorPlanComputeGuideline& guideline = m_floorModel->settings();
            if (room->m_sections.size() >= 3) {
                // The comparison base is the full floor area unless a reduced one is stored. With
                // FA 20, no reduced area and A22 6 the limit is 10, so the line warns with 30.0%;
                // with a reduced area of 16 the limit is 8 and the share shown is 37.5%.
                double b = FA;
                const double A22 = room->m_sections[2].area;
                const double h22 = room->m_sections[2].height;
                double reduced = 0.0;
                if (room->m_properties.get_double("ReducedBaseArea", reduced)) {
                    b = reduced;
                    LOG_DEBUG_STREAM("Using reduced base area: " << b << ". baseArea: " << FA << ". Area at 2.2m: " << A22
                              << std::endl);
                }
                // Without a base area there is no share to compare (and no percentage to show).
                if (b > 0.0 && A22 < 0.5 * b) {
                    faLine += rules_tr(QT_TRANSLATE_NOOP("FloorPlan", " - (!) %1 m² at %2 m (%3% FA)"))
                                  .arg(QString::fromStdString(format_number(A22, 2)))
                                  .arg(QString::fromStdString(format_number(h22, 2)))
                                  .arg(100.0 * A22 / b, 0, 'f', 1);
                    floorWarning = true;
                }
            }
            int64_t attic = 0;
            // A room without the "IsAttic" entry counts as no attic and is held to the minimum
            // height.
            const bool isAttic = room->m_properties.get_int("IsAttic", attic) && attic != 0;
            const double minHeight = guideline.min_room_height();
            if (!isAttic && room->ceiling_height() < minHeight) {
                heightLine += " - (!) < " + length_text(minHeight);
                heightWarning = true;
            }
            // Tested only where a "WindowArea" entry exists, so a room whose windows were never
            // recorded is not warned. With WA 2 and FA 20 the share is 0.10, which a minimum of
            // 0.12 turns into a warning ending in "< 0.12".
            const double ratio = guideline.min_window_floor_ratio();
            // Without a floor area the ratio is not defined: no warning.
            if (room->m_properties.contains("WindowArea") && FA > 0.0 && ratio > WA / FA) {
                waLine += " - (!) " + rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "WA")) + " / " + rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "FA")) + " < " + QString::asprintf("%.2f", ratio);
                windowWarning = true;
            }
        }
        // A warning overrides a hidden report item: the line appears although the user switched it
        // off. The window and height lines follow the same rule.
        if (room->is_report_item_shown(room->m_floorAreaItem) || floorWarning)
            lines << faLine;
        if (room->is_report_item_shown(room->m_livingAreaItem))
            lines << living_line(LA);
        if (room->is_report_item_shown(room->m_usableAreaItem))
            lines << value_line(rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "UA")), area_text(UA));
        if (room->is_report_item_shown(room->m_windowAreaItem) || windowWarning)
            lines << waLine;
        if (room->is_report_item_shown(room->m_volumeItem))
            lines << value_line(rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "Volume")), volume_text(FloorAreaProperties::volume(*room)));
        if (room->is_report_item_shown(room->m_heightItem) || heightWarning)
            lines << heightLine;
        if (room->has_custom_text())
            lines << QString::fromStdString(room->custom_text());
        return true;
    }

    const int w = balcony->custom_area_weight();
    // Rounded to two decimals before the floor area is derived, so the printed figures agree with
    // each other. A living area of 2.5025 at weight 25 gives LA 2.50, FA 2.50 / 0.25 = 10.00 and
    // UA 7.50.
    const double LA = std::floor(100.0 * balcony->living_area() + 0.5) / 100.0;
    // A weight of 0 gives no floor area back from the living area: the base area is shown.
    const double FA = w == 0 ? balcony->base_area() : LA / (w / 100.0);
    const double UA = std::max(FA - LA, 0.0);
    if (balcony->is_report_item_shown(balcony->m_floorAreaItem))
        lines << value_line(rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "FA")), area_text(FA));
    if (balcony->is_report_item_shown(balcony->m_livingAreaItem))
        lines << living_line(LA);
    if (balcony->is_report_item_shown(balcony->m_usableAreaItem))
        lines << value_line(rules_tr(QT_TRANSLATE_NOOP("FloorPlan", "UA")), area_text(UA));
    if (balcony->has_custom_text())
        lines << QString::fromStdString(balcony->custom_text());
    return true;
}

}  // namespace Xol
