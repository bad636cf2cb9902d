#pragma once
// The architectural role of a surface: a kind code (0 plain surface, 1 window, 2 door,
// 3 stairs) and a typed property map (AreaId, LayerId, BoxSide, SubType, ...; an absent key
// means its default).
//
// Stored form: { "Type": <kind>, "Properties": { <VariantEntryMap form> }, "Version": 2 }.
// Records of version 1 are migrated on reading (the door swing quadrants of "AttachedFlags").

#include "Data/VariantEntryMap.h"

#include <cstdint>

class QJsonObject;

namespace Xol {

class ArchitecturalElementProperties
{
public:
    int32_t m_elementType = 0;
    VariantEntryMap m_properties;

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
