#include "Data/ArchitecturalElementProperties.h"

#include <QJsonObject>

namespace Xol {

namespace {

const char* const kAttachedFlags = "AttachedFlags";
const char* const kSubType = "SubType";

int element_int_or(const VariantEntryMap& map, const char* key, int fallback)
{
    int64_t value = 0;
    return map.get_int(key, value) ? int(value) : fallback;
}

// Stores value, or removes the key when value is the one that means "default".
void element_set_int(VariantEntryMap& map, const char* key, int value, int removing)
{
    if (value == removing)
        map.remove(key);
    else
        map.set_int(key, value);
}

}  // namespace

int ArchitecturalElementProperties::area_id() const { return element_int_or(m_properties, "AreaId", -1); }
int ArchitecturalElementProperties::attached_flags() const { return element_int_or(m_properties, kAttachedFlags, 0); }
int ArchitecturalElementProperties::box_side() const { return element_int_or(m_properties, "BoxSide", 6); }
int ArchitecturalElementProperties::custom_area_weight() const
{
    return element_int_or(m_properties, "CustomAreaWeight", -1);
}
double ArchitecturalElementProperties::door_opening_angle() const
{
    double value = 90.0;
    return m_properties.get_double("DoorOpeningAngle", value) ? value : 90.0;
}
int ArchitecturalElementProperties::element_direction() const
{
    return element_int_or(m_properties, "ElementDirection", 0);
}
int ArchitecturalElementProperties::layer_id() const { return element_int_or(m_properties, "LayerId", 0); }
int ArchitecturalElementProperties::subelement_count() const { return element_int_or(m_properties, "SubElements", 1); }
int ArchitecturalElementProperties::sub_id() const { return element_int_or(m_properties, "SubId", -1); }
int ArchitecturalElementProperties::sub_type() const { return element_int_or(m_properties, kSubType, 0); }

void ArchitecturalElementProperties::set_area_id(int value) { element_set_int(m_properties, "AreaId", value, -1); }
void ArchitecturalElementProperties::set_attached_flags(int value) { m_properties.set_int(kAttachedFlags, value); }
void ArchitecturalElementProperties::set_box_side(int value) { m_properties.set_int("BoxSide", value); }
void ArchitecturalElementProperties::set_custom_area_weight(int value)
{
    element_set_int(m_properties, "CustomAreaWeight", value, -1);
}
void ArchitecturalElementProperties::set_door_opening_angle(double degrees)
{
    // Exactly 90 is the default; anything else, NaN included, is kept as given.
    if (degrees == 90.0)
        m_properties.remove("DoorOpeningAngle");
    else
        m_properties.set_double("DoorOpeningAngle", degrees);
}
void ArchitecturalElementProperties::set_element_direction(int value) { m_properties.set_int("ElementDirection", value); }
void ArchitecturalElementProperties::set_layer_id(int value) { element_set_int(m_properties, "LayerId", value, 0); }
void ArchitecturalElementProperties::set_subelement_count(int value)
{
    element_set_int(m_properties, "SubElements", value, 1);
}
void ArchitecturalElementProperties::set_sub_id(int value) { element_set_int(m_properties, "SubId", value, -1); }
void ArchitecturalElementProperties::set_sub_type(int value) { m_properties.set_int(kSubType, value); }

void ArchitecturalElementProperties::clear()
{
    m_elementType = 0;
    m_properties.clear();
}

bool ArchitecturalElementProperties::to_json(QJsonObject& out) const
{
    out = QJsonObject();
    QJsonObject properties;
    if (!m_properties.to_json(properties))
        return false;
    out.insert("Type", m_elementType);
    out.insert("Properties", properties);
    out.insert("Version", 2);
    return true;
}

bool ArchitecturalElementProperties::from_json(const QJsonObject& in)
{
    m_properties.clear();
    m_elementType = in.contains("Type") ? in.value("Type").toInt(0) : 0;
    if (in.contains("Properties") && !m_properties.from_json(in.value("Properties").toObject()))
        return false;
    if (in.value("Version").toInt(0) != 1)
        return true;

    // Version 1 knew only the attached sides; a swing door (sub type 0) opens into every
    // quadrant formed by an attached front or back side and an attached left or right side.
    int64_t flags = 0;
    m_properties.get_int(kAttachedFlags, flags);
    int64_t subType = 0;
    if (!m_properties.get_int(kSubType, subType) || subType == 0) {
        if ((flags & 0x1) && (flags & 0x4)) flags |= 0x40;
        if ((flags & 0x1) && (flags & 0x8)) flags |= 0x80;
        if ((flags & 0x2) && (flags & 0x4)) flags |= 0x400;
        if ((flags & 0x2) && (flags & 0x8)) flags |= 0x800;
    }
    m_properties.set_int(kAttachedFlags, flags);
    return true;
}

}  // namespace Xol
