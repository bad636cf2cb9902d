#pragma once
// Georeferenced targets: physical marks (spheres, checkerboards, points picked by hand) whose
// easting, northing and height in a geodetic (UTM) frame are known. Finding the same marks in
// the scans places the project in that frame.
//
// A target keeps what the user entered in its property map ("name", "geoLocation", "weight",
// "size") and what was found of it in the scans (detections, the estimated location). A
// property holds a value only while it differs from its default: every setter removes the key
// when given the default, so a target entered with default values has no "weight", "size" or
// "geoLocation" entry at all. Readers of missing values fall back to the defaults; a missing
// error reads as the largest finite double and a missing count as 0.
//
// Nothing here finds targets, locates them or computes the transformation: those results
// arrive filled in from outside.

#include "Data/DrawableData.h"
#include "Geometry/VariantEntryMap.h"
#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QString;

namespace Xol {

// One detection of a target in the scans. Its properties hold "usedForTargetLocation" (int,
// non-zero: the detection was used for the location), "numInliers" (int) and "aveError"
// (double, metres).
class TargetDetection
{
public:
    VariantEntryMap properties;
    Vec3d position{0.0, 0.0, 0.0};  // drawn by the target renderer
    bool hasPosition = false;
};

class GeoreferencedTarget
{
public:
    // 0 Manual, 1 Sphere, 2 Checkerboard; any other value is a type without a name.
    int32_t type = 0;
    // Set when the target's position was picked by hand. The widgets only test it for null
    // and clear it; what it points to belongs to the picking tool.
    std::shared_ptr<void> manualCorrespondence;
    // One entry per detection, numbered from 0 in the report.
    std::vector<TargetDetection> detections;
    // The estimated location ("position", "numInliers", "aveError", "maxError"); null while
    // the target has not been located.
    std::shared_ptr<VariantEntryMap> location;
    Vec3d markerPosition{0.0, 0.0, 0.0};  // drawn as the target's marker
    bool hasMarkerPosition = false;
    // "name" (string), "geoLocation" (3 doubles: easting, northing, height in metres),
    // "weight" (double), "size" (sphere diameter in metres).
    VariantEntryMap properties;

    static constexpr double kDefaultWeight = 1.0;
    static constexpr double kDefaultSize = 0.145;

    // The "name" property; empty when absent or not a string.
    std::string name() const;
    // A non-empty text is stored, an empty one removes "name".
    void setName(const std::string& text);

    // The stored easting, northing and height; (0, 0, 0) when absent, not a list of doubles
    // or not exactly three values long.
    Vec3d geoLocation() const;
    // All three components 0.0 remove the key; anything else (NaN included) is stored.
    void setGeoLocation(const Vec3d& value);

    // 1.0 when absent; exactly 1.0 removes the key, anything else (NaN included) is stored.
    double weight() const;
    void setWeight(double value);

    // 0.145 when absent; exactly 0.145 removes the key, anything else is stored.
    double size() const;
    void setSize(double value);

    // Forgets the manual correspondence and every detection. Location, marker and properties
    // stay; whoever owns the location recomputes it after the change is announced.
    void reset();

    // Detections whose "usedForTargetLocation" is present as an int and non-zero.
    std::size_t usedDetectionCount() const;
};

// The ordered targets of a project, drawn by the georeferenced-targets render set (entry of the
// render-object factory table; none while the entry is empty). A target is addressed by its
// index; removing one moves every later target up by one.
class GeoreferencedTargetVec : public DrawableData
{
public:
    GeoreferencedTargetVec();
    // A copy draws through a render set of its own.
    GeoreferencedTargetVec(const GeoreferencedTargetVec& other);
    GeoreferencedTargetVec& operator=(const GeoreferencedTargetVec& other) = default;

    std::vector<GeoreferencedTarget> targets;
};

// Maps geodetic coordinates (easting, northing, height) into the project's frame; valid once
// it has been computed.
class GeoreferencedTransformation
{
public:
    Matrix4x4 matrix;
    bool valid = false;
};

// Readers of a result map (a target's location or a detection's properties).
// "aveError", or the largest finite double.
double averageError(const VariantEntryMap& result);
// "maxError", or the largest finite double.
double maximumError(const VariantEntryMap& result);
// "numInliers", or 0.
int64_t inlierCount(const VariantEntryMap& result);
// "position" as three doubles, or (0, 0, 0).
Vec3d locationPosition(const VariantEntryMap& result);

// "Manual", "Sphere", "Checkerboard" (translated in the context "GeoreferencedTarget");
// the empty text for any other code.
QString targetTypeName(int type);

}  // namespace Xol
