#pragma once
// The architectural role of a surface: a kind code (0 plain surface, 1 window, 2 door,
// 3 stairs) and a typed property map (AreaId, LayerId, BoxSide, SubType, ...; an absent key
// means its default).
//
// Stored form: { "Type": <kind>, "Properties": { <VariantEntryMap form> }, "Version": 2 }.
// Records of version 1 are migrated on reading (the door swing quadrants of "AttachedFlags").

#include "Geometry/VariantEntryMap.h"

#include <cstdint>

class QJsonObject;

namespace Xol {

class ArchitecturalElementProperties
{
public:
    int32_t m_elementType = 0;
    VariantEntryMap m_properties;

    // Getters: the stored value when the key holds one of the right kind, else the default
    // (area id -1, attached flags 0, box side 6, custom weight -1, door angle 90 degrees,
    // direction 0, layer 0, sub-elements 1, sub id -1, sub type 0).
    int area_id() const;
    int attached_flags() const;
    int box_side() const;
    int custom_area_weight() const;
    double door_opening_angle() const;
    int element_direction() const;
    int layer_id() const;
    int subelement_count() const;
    int sub_id() const;
    int sub_type() const;

    // Setters: the removing value (area id -1, custom weight -1, angle exactly 90, layer 0,
    // sub-elements 1, sub id -1) removes the key; any other value is stored, replacing one of
    // another kind. Attached flags, box side, direction and sub type are always stored.
    void set_area_id(int value);
    void set_attached_flags(int value);
    void set_box_side(int value);
    void set_custom_area_weight(int value);
    void set_door_opening_angle(double degrees);
    void set_element_direction(int value);
    void set_layer_id(int value);
    void set_subelement_count(int value);
    void set_sub_id(int value);
    void set_sub_type(int value);

    // Door swing quadrants in "AttachedFlags" (beside the attached sides 0x1 front, 0x2 back,
    // 0x4 left, 0x8 right).
    static constexpr int kOpensLeftFront = 0x40;
    static constexpr int kOpensRightFront = 0x80;
    static constexpr int kOpensLeftBack = 0x400;
    static constexpr int kOpensRightBack = 0x800;

    // Kind 0 and no properties.
    void clear();
    // Replaces out by the stored form. False, with out left empty, when the property map
    // cannot be written.
    bool to_json(QJsonObject& out) const;
    // Clears, then reads "Type" (0 when absent) and "Properties"; false when the property
    // map is rejected. Version-1 records gain their swing quadrant bits.
    bool from_json(const QJsonObject& in);
};

}  // namespace Xol
