#pragma once
// The list of named guideline settings the floor-plan tools offer, with one current entry.
// The list travels (to the guideline panel, into the application settings under
// "Tessarel/FloorPlanComputeGuidelines") as encoded text: the JSON object
//   { "guidelines": [ { "Version": 1, "Name": ..., "Properties": {VariantEntryMap form} } ],
//     "current": <int32>, "version": 1 }
// converted to CBOR and Base64-encoded.

#include "Geometry/VariantEntryMap.h"

#include <cstdint>
#include <string>
#include <vector>

class QJsonObject;
class QString;

namespace Xol {

class FloorPlanComputeGuideline
{
public:
    std::string name;
    VariantEntryMap properties;

    // Sets "Version" (1), "Name" and "Properties"; other members of the object stay.
    void to_json(QJsonObject& json) const;
    // Empties the properties, reads "Properties" when present (false, name unchanged, when
    // the property reader rejects it), then the name from "Name" or else "Guideline".
    bool from_json(const QJsonObject& json);
    // A height other than 2.2 is stored as "MinRoomHeight"; 2.2, the default, removes the key.
    void set_min_room_height(double height);
    // A ratio other than 0.1 is stored as "MinWindowFloorRatio"; 0.1, the default, removes it.
    void set_min_window_floor_ratio(double ratio);
    // "MinRoomHeight", 2.2 when absent or not a double.
    double min_room_height() const;
    // "MinWindowFloorRatio", 0.1 when absent or not a double.
    double min_window_floor_ratio() const;

    // Rich text for a monospaced label: "MinWindowFloorRatio = %.2f<br>MinRoomHeight       = %.2f"
    // (0.1 and 2.2 when the properties lack them).
    std::string description() const;
};

class FloorPlanComputeGuidelines
{
public:
    using Guideline = FloorPlanComputeGuideline;

    // Display order. The constructor and decode leave at least one entry.
    std::vector<FloorPlanComputeGuideline> guidelines;
    // Position of the current entry; 0 <= current < count after construction and decode.
    int64_t current = 0;

    // One entry "Default" with empty properties, current 0.
    FloorPlanComputeGuidelines();
    void set_default();

    std::size_t count() const { return guidelines.size(); }
    const FloorPlanComputeGuideline& at(std::size_t index) const { return guidelines.at(index); }
    FloorPlanComputeGuideline& at(std::size_t index) { return guidelines.at(index); }

    // The encoded text (Base64 of the CBOR form); the list is not changed.
    std::string encode() const;
    // Replaces the list by the entries of the encoded text. Starts from the default
    // contents; false (defaults kept) when the text is no Base64 CBOR or has no
    // "guidelines". Entries that cannot be read are skipped; an empty result falls back to
    // the defaults; a current position out of range selects 0.
    bool decode(const std::string& text);

    // One entry's record, as FloorPlanComputeGuideline::from_json and to_json.
    static bool read_guideline(const QJsonObject& json, FloorPlanComputeGuideline& guideline);
    static void write_guideline(const FloorPlanComputeGuideline& guideline, QJsonObject& json);

    // Replaces the entries by the sections of an .ini file (ascending by name), each with its
    // "MinWindowFloorRatio" and "MinRoomHeight" (values equal to the defaults not stored);
    // current becomes 0. Every missing or non-numeric key adds "[<section>] <key> = ?" to
    // errors, and a file without sections adds one line too: then false and the list is
    // unchanged. A file that cannot be read: false, list and errors unchanged.
    bool import_ini(const QString& path, std::vector<std::string>& errors);

    // The HTML help of a guideline import (what an import file holds, with a two-set example);
    // texts translated in the context "FloorPlanComputeGuidelines".
    static std::string import_help_text();
};

}  // namespace Xol
