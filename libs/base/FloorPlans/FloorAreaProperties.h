#pragma once
// The areas of the 2-D floor model: every area is a room or a balcony (terrace). An area holds
// its floor outline as a small mesh, a property map with the measured values and label
// settings, a stamp map with the settings of its text stamp in the plan, and the report items
// that the plan's area stamps and the area report offer for it. Rooms also hold their
// horizontal sections.
//
// A report item's choice in the stamp map is stored under the item's untranslated text, so a
// choice survives a change of the interface language. It is read under that key first and
// under the translated text second, which keeps the choices of stamps written with translated
// keys.

#include "Geometry/VariantEntryMap.h"
#include "FloorPlans/AreaSection.h"
#include "Geometry/MeshTypes.h"

#include <QString>

#include <string>
#include <vector>

class QJsonObject;

namespace Xol {

class Polygon2D;

// One entry offered by an area's stamp and by the area report.
struct FloorAreaReportItem {
    std::string key;   // untranslated display text: the stamp map key
    std::string name;  // translated display text
    bool shownByDefault = false;
};

class FloorAreaProperties
{
public:
    enum Type { Room = 0, Balcony = 1 };

    explicit FloorAreaProperties(int type);
    FloorAreaProperties(const FloorAreaProperties&) = delete;
    FloorAreaProperties& operator=(const FloorAreaProperties&) = delete;
    virtual ~FloorAreaProperties() = default;

    // Reads an area record: "BaseMeshData" (required, base64 OM stream), "Properties" and
    // "RoomStamp" when present (each replacing its map), and the older top-level "LabelHash"
    // (empty removes it), "BaseArea" and "LabelAnchor" (exactly two numbers) moved into the
    // property map. The map must end up with "LabelHash", "LabelAnchor" and "BaseArea". On
    // success the report items are rebuilt; on failure the area is unchanged, why (when given)
    // says what was wrong and false is returned.
    virtual bool from_json(const QJsonObject& object, QString* why = nullptr);
    // Adds "Version" 1, "Type", "BaseMeshData", "Properties" and "RoomStamp".
    virtual void to_json(QJsonObject& object) const;

    // Rebuilds the item list (and the items' texts and defaults) from the current values.
    virtual void update_report_items();
    // The area that counts as living area, in square metres, weighted.
    virtual double living_area() const = 0;

    int type() const { return m_type; }

    // Property-map accessors; an absent key or one of another kind yields the default.
    int custom_area_weight() const;  // "AreaCustomWeight": 50 for a balcony, 100 for a room
    int default_area_weight() const;
    bool has_custom_weight() const;
    double base_area() const;          // "BaseArea", 0
    std::string label_hash() const;    // "LabelHash", empty
    // -1 removes "AreaCustomWeight"; any other weight is stored under it.
    void set_custom_area_weight(int64_t weight);
    // An empty hash removes "LabelHash"; any other is stored under it.
    void set_label_hash(const std::string& hash);
    std::string ground_color() const;  // "GroundColor", "#FFFFFF"
    double window_area() const;        // "WindowArea", 0

    // Stamp accessors.
    std::string custom_text() const;  // "CustomText", empty
    bool has_custom_text() const;
    bool has_custom_font_size() const;  // "CustomFontSizeInMM"
    // A negative size removes the custom size; any other value is stored.
    void set_custom_font_size(double size);
    bool is_report_item_shown(const FloorAreaReportItem& item) const;
    // The item's default removes its key (and a translated-text key of an older file); any other
    // value is stored as 0 or 1 under the untranslated text.
    void set_report_item_shown(const FloorAreaReportItem& item, bool shown);

    const std::vector<const FloorAreaReportItem*>& report_items() const { return m_reportItems; }

    // The outline loops of the base mesh as closed polygons of the (x, y) of each boundary
    // halfedge's to-vertex, the one containing all others moved to the front (when there is one).
    void base_polygons(std::vector<Polygon2D>& polygons) const;
    // "BaseArea" (0 when absent) minus the living area, never below 0.
    static double usable_area(const FloorAreaProperties& area);
    // "Volume", 0 when absent.
    static double volume(const FloorAreaProperties& area);

    std::string m_name;  // not stored; read by the area-rule texts
    TriMeshd m_baseMesh;
    std::vector<const FloorAreaReportItem*> m_reportItems;  // point into this object
    VariantEntryMap m_stamp;
    VariantEntryMap m_properties;

protected:
    // What an area record holds, read whole before it replaces the area's own fields.
    struct RecordFields {
        TriMeshd baseMesh;
        VariantEntryMap properties;
        VariantEntryMap stamp;
    };
    bool read_area_record(const QJsonObject& object, RecordFields& fields, QString* why) const;
    void take_area_record(RecordFields&& fields);

    // An item with its untranslated and translated ("FloorPlan" context) texts.
    static void set_item(FloorAreaReportItem& item, const char* text, bool shownByDefault);

private:
    int m_type;
};

class FloorRoomProperties : public FloorAreaProperties
{
public:
    FloorRoomProperties();

    // The area record plus "Sections" (required), each an AreaSection record; a section
    // without "Height" gets 1.0, 2.0 or 2.2 m by its position 0, 1 or 2, a later one fails the
    // read ("Unhandled case: i == " and its position in the log). On failure the room
    // is unchanged.
    bool from_json(const QJsonObject& object, QString* why = nullptr) override;
    void to_json(QJsonObject& object) const override;
    // "Floor area", "Usable area", "Living area", "Window area" (only with "WindowArea"),
    // "Volume", "Height" (only when "IsAttic" is absent or 0), "Warnings".
    void update_report_items() override;
    // 0 with fewer than two sections; else weight / 100 · min(A1 + (A0 − A1) / 2, base area)
    // with A0, A1 the areas of the sections at 1 m and 2 m.
    double living_area() const override;
    double ceiling_height() const;  // "CeilingHeight", 0
    // The warnings flag: the "Warnings" item shown by default (the room is too low or has too
    // little area at 2.2 m). update_report_items clears it.
    bool has_warnings() const { return m_warningsItem.shownByDefault; }
    void set_warnings(bool on) { m_warningsItem.shownByDefault = on; }
    // The runs of section number `section`'s contour to draw, each a list of vertex indices of
    // the section's projected mesh (-1 for an index outside it). Every segment of every contour
    // loop is drawn when slopedOnly is false; otherwise the runs grow from the vertices cut
    // from sloping surfaces along the segments that are short (below minLength), that approach
    // the room outline, or that lie farther than minLength inside it. A loop drawn whole gives
    // one run that ends at its first vertex. An unknown section gives no runs.
    void section_contours(bool slopedOnly, int section, std::vector<std::vector<int>>& runs, double minLength) const;

    std::vector<AreaSection> m_sections;
    FloorAreaReportItem m_floorAreaItem;
    FloorAreaReportItem m_usableAreaItem;
    FloorAreaReportItem m_livingAreaItem;
    FloorAreaReportItem m_volumeItem;
    FloorAreaReportItem m_heightItem;
    FloorAreaReportItem m_warningsItem;
    FloorAreaReportItem m_windowAreaItem;
};

class FloorBalconyProperties : public FloorAreaProperties
{
public:
    FloorBalconyProperties();

    // "Floor area" (shown), "Usable area" (hidden), "Living area" (shown).
    void update_report_items() override;
    // weight / 100 · base area.
    double living_area() const override;

    FloorAreaReportItem m_floorAreaItem;
    FloorAreaReportItem m_usableAreaItem;
    FloorAreaReportItem m_livingAreaItem;
};

}  // namespace Xol
