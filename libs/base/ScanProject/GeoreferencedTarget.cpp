/*
 * Gives typed access to a target's property map and to the result maps of its location and
 * detections. Getters supply a default for a missing entry, and setters remove an entry that
 * equals its default, so both sides must use the same constants. The free functions at the end
 * read result maps by the same fallback rule, and the report builder relies on them.
 */
#include "ScanProject/GeoreferencedTarget.h"

#include "Data/RenderObjectFactory.h"

#include <QCoreApplication>
#include <QString>

#include <limits>

namespace Xol {

namespace {

const char* const kGeoTargetNameKey = "name";
const char* const kGeoTargetLocationKey = "geoLocation";
const char* const kGeoTargetWeightKey = "weight";
const char* const kGeoTargetSizeKey = "size";

double geoTargetDoubleOr(const VariantEntryMap& map, const char* key, double fallback)
{
    double value = fallback;
    map.get_double(key, value);
    return value;
}

// Stores `value` under `key`, or removes the key when the value is exactly the default.
void geoTargetStoreUnlessDefault(VariantEntryMap& map, const char* key, double value, double fallback)
{
    // The comparison is exact: a size of 0.145 removes the key, while 0.1450001 is stored. NaN
    // equals nothing, so it is stored too.
    if (value == fallback)
        map.remove(key);
    else
        map.set_double(key, value);
}

Vec3d geoTargetVec3Or0(const VariantEntryMap& map, const char* key)
{
    double values[3] = {0.0, 0.0, 0.0};
    // After a failed read the buffer is ignored and a fresh zero vector returned, so the result
    // never depends on what the call left in `values`.
    if (!map.get_fixed_array(key, values, 3))
        return Vec3d(0.0, 0.0, 0.0);
    return Vec3d(values[0], values[1], values[2]);
}

}  // namespace

std::string GeoreferencedTarget::name() const
{
    std::string text;
    properties.get_string(kGeoTargetNameKey, text);
    return text;
}

void GeoreferencedTarget::setName(const std::string& text)
{
    properties.set_name(text);
}

Vec3d GeoreferencedTarget::geoLocation() const
{
    return geoTargetVec3Or0(properties, kGeoTargetLocationKey);
}

void GeoreferencedTarget::setGeoLocation(const Vec3d& value)
{
    // Negative zero also compares equal to 0.0 and removes the key. A target really placed at the
    // origin cannot be told from one without a location.
    if (value[0] == 0.0 && value[1] == 0.0 && value[2] == 0.0) {
        properties.remove(kGeoTargetLocationKey);
        return;
    }
    const double values[3] = {value[0], value[1], value[2]};
    properties.set_double_vector(kGeoTargetLocationKey, values, 3);
}

double GeoreferencedTarget::weight() const
{
    return geoTargetDoubleOr(properties, kGeoTargetWeightKey, kDefaultWeight);
}

void GeoreferencedTarget::setWeight(double value)
{
    geoTargetStoreUnlessDefault(properties, kGeoTargetWeightKey, value, kDefaultWeight);
}

double GeoreferencedTarget::size() const
{
    return geoTargetDoubleOr(properties, kGeoTargetSizeKey, kDefaultSize);
}

void GeoreferencedTarget::setSize(double value)
{
    geoTargetStoreUnlessDefault(properties, kGeoTargetSizeKey, value, kDefaultSize);
}

// `location` is left set, so a target that had one still counts as located until its owner
// recomputes it.
void GeoreferencedTarget::reset()
{
    manualCorrespondence.reset();
    detections.clear();
}

std::size_t GeoreferencedTarget::usedDetectionCount() const
{
    std::size_t count = 0;
    for (const TargetDetection& detection : detections) {
        int64_t used = 0;
        // Both tests are needed: detections with the values 1, 0 and no entry give a count of 1.
        if (detection.properties.get_int("usedForTargetLocation", used) && used != 0)
            ++count;
    }
    return count;
}

GeoreferencedTargetVec::GeoreferencedTargetVec()
{
    create_render_object(GeoreferencedTargetsEntry, true);
}

// The targets are copied by value, but their `location` and `manualCorrespondence` are shared
// pointers, so both copies refer to the same location map until one is given a new one.
GeoreferencedTargetVec::GeoreferencedTargetVec(const GeoreferencedTargetVec& other)
    : DrawableData(other), targets(other.targets)
{
    create_render_object(GeoreferencedTargetsEntry, true);
}

// The huge fallback makes an unknown error compare as worse than a measured one, where 0 would
// look like a perfect fit.
double averageError(const VariantEntryMap& result)
{
    return geoTargetDoubleOr(result, "aveError", std::numeric_limits<double>::max());
}

double maximumError(const VariantEntryMap& result)
{
    return geoTargetDoubleOr(result, "maxError", std::numeric_limits<double>::max());
}

int64_t inlierCount(const VariantEntryMap& result)
{
    int64_t count = 0;
    result.get_int("numInliers", count);
    return count;
}

Vec3d locationPosition(const VariantEntryMap& result)
{
    return geoTargetVec3Or0(result, "position");
}

// The codes are plain numbers that the report also tests (1 for spheres), so renumbering them
// means changing both places.
QString targetTypeName(int type)
{
    switch (type) {
    case 0: return QCoreApplication::translate("GeoreferencedTarget", "Manual");
    case 1: return QCoreApplication::translate("GeoreferencedTarget", "Sphere");
    case 2: return QCoreApplication::translate("GeoreferencedTarget", "Checkerboard");
    default: return QString();
    }
}

}  // namespace Xol
