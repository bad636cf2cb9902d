#pragma once
// What the user configures on one floor plan: sizes used by the drawing, the paper format, the
// colours of the section outlines, thresholds of the automatic measurements and ten display
// flags that switch parts of the drawing on and off. Every value lives in one VariantEntryMap
// (the plan file's "Settings"); an absent key, or one holding another type than its reader
// asks for, reads as the key's default, so an empty map is a complete set of defaults.
//
// A display flag is stored as the integer 0 or 1 under its untranslated label text, so a
// choice survives a change of the interface language. It is read under that key first and
// under the translated label second, which keeps the choices of plans written with
// translated keys.

#include "Geometry/VariantEntryMap.h"

#include <QColor>

#include <array>
#include <map>
#include <string>

namespace Xol {

class FloorPlanSettings
{
public:
    struct DisplayFlag {
        std::string label;  // translated with the context "FloorPlan", UTF-8
        std::string key;    // the untranslated label: the key the value is stored under
        bool defaultValue = false;
    };

    // Flag indices, in the order of m_flags.
    enum Flag {
        ShowLayout = 0,
        ShowAreaLabels = 1,
        Show1mArea = 2,
        Show2mArea = 3,
        ShowCeilingArea = 4,
        ShowSlopingRoofLines = 5,
        Show1mContourPoints = 6,
        Show2mContourPoints = 7,
        ShowCeilingPoints = 8,
        ShowMeasurements = 9,
    };

    FloorPlanSettings();
    // The index map points into the object itself.
    FloorPlanSettings(const FloorPlanSettings&) = delete;
    FloorPlanSettings& operator=(const FloorPlanSettings&) = delete;

    // The stored integer is non-zero; the flag's default when no integer is stored.
    bool flag(const DisplayFlag& flag) const;
    bool flag(Flag index) const { return flag(m_flags[std::size_t(index)]); }
    // Stores 0 or 1 under the untranslated label (a value under the translated label is removed).
    void set_flag(const DisplayFlag& flag, bool value);
    void set_flag(Flag index, bool value) { set_flag(m_flags[std::size_t(index)], value); }

    double measurement_distance_threshold() const;  // "MeasurementDistanceThreshold", 0.4
    double measurement_standard_offset() const;     // "MeasurementStandardOffset", 0.2
    double measurement_label_size() const;          // "MeasurementLabelSize", 0.15
    double measurement_line_width() const;          // "MeasurementLineWidth", 0.04
    double measurement_point_size() const;          // "MeasurementPointSize", 0.03
    double room_label_size() const;                 // "RoomLabelSize", 0.25
    double scale_label_size() const;                // "ScaleLabelSize", 0.15
    double grid_size() const;                       // "GridSize", 0.05
    std::string paper_format() const;               // "PaperFormat", "A4"
    // "PaperFormatWidth" / "PaperFormatHeight" of the "Custom" format: false when not stored.
    bool custom_paper_width(double& width) const;
    bool custom_paper_height(double& height) const;
    // The sheet size in metres of the paper format, portrait: A0 .. A5 from the ISO table (with
    // "getPaperSize: <name> = <w> x <h>" in the log); "Custom" from its stored width and
    // height, or A4 with a warning when either is missing; any other name writes nothing.
    void getPaperSize(double& width, double& height) const;
    double outer_wall() const;       // "dOuterWall", 0.3
    double inner_wall() const;       // "dInnerWall", 0.15
    double balcony_outline() const;  // "dBalconyOutline", 0.075
    double roof_window() const;      // "dRoofWindow", 0.04
    double window_inset() const;     // "dWindow", 0.15

    // The colour stored under "ContourColor<section>"; else the palette's user colour of role
    // 0 (section 0), 1 (section 1) or 2 (any other section), opaque. A stored name QColor does
    // not accept gives an invalid colour.
    QColor contour_color(int section) const;
    // Stores the lower-case #rrggbb form (alpha dropped).
    void set_contour_color(int section, const QColor& color);
    // Removes the three paper keys; stores "PaperFormat" = name, and for exactly "Custom" also
    // the width and height.
    void set_paper_format(const std::string& name, double width, double height);

    static std::string contour_color_key(int section);

    std::array<DisplayFlag, 10> m_flags;
    std::map<std::string, DisplayFlag*> m_flagsByIndex;  // "0" .. "9"
    VariantEntryMap m_values;

private:
    double double_value(const char* key, double fallback) const;
};

}  // namespace Xol
