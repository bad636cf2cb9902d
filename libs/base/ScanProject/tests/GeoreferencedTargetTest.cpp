/*
 * Checks how a georeferenced target keeps optional values in a property map and falls back to
 * defaults when a key is absent or holds another kind of value. Setters are checked against both
 * the getters and the raw map, so what is stored and what is read are tested apart. The free
 * functions that read a location result map are held to the same fallback rule. The collection
 * tests use a process-wide factory table for render objects, so its entry is set before a
 * collection is built and cleared once the collections are gone.
 */
#include "Data/RenderObjectFactory.h"
#include "ScanProject/GeoreferencedTarget.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;

namespace {

// What averageError and maximumError give when their entry is absent: as the largest double, a
// result without errors compares no better than one with a finite error.
const double kGeoTargetDblMax = std::numeric_limits<double>::max();

// Makes a detection whose "usedForTargetLocation" entry is an int, a double or, for another kind
// such as "none", absent; in that last case `used` is ignored.
TargetDetection geoTargetDetection(const char* usedKind, int64_t used)
{
    TargetDetection detection;
    // Wrapped in std::string because == on two char pointers compares addresses, not text.
    if (std::string(usedKind) == "int")
        detection.properties.set_int("usedForTargetLocation", used);
    else if (std::string(usedKind) == "double")
        detection.properties.set_double("usedForTargetLocation", double(used));
    return detection;
}

}  // namespace

TEST(GeoreferencedTarget, NewTargetReadsDefaults)
{
    GeoreferencedTarget target;
    // Type 0 is the one that targetTypeName calls "Manual".
    EXPECT_EQ(target.type, 0);
    EXPECT_EQ(target.name(), "");
    EXPECT_EQ(target.geoLocation(), Vec3d(0, 0, 0));
    EXPECT_EQ(target.weight(), 1.0);
    EXPECT_EQ(target.size(), 0.145);
    EXPECT_EQ(target.usedDetectionCount(), 0u);
    EXPECT_FALSE(target.location);
    EXPECT_FALSE(target.manualCorrespondence);
    EXPECT_FALSE(target.hasMarkerPosition);
}

TEST(GeoreferencedTarget, SettersStoreOnlyValuesOtherThanTheDefault)
{
    GeoreferencedTarget target;
    target.setWeight(2.5);
    target.setSize(0.1);
    // Only z differs from the default, so a setter that compared just the first component would
    // wrongly drop this value.
    target.setGeoLocation(Vec3d(0, 0, 5));
    target.setName("T1");
    EXPECT_TRUE(target.properties.contains("weight"));
    EXPECT_TRUE(target.properties.contains("size"));
    EXPECT_TRUE(target.properties.contains("geoLocation"));
    EXPECT_EQ(target.weight(), 2.5);
    EXPECT_EQ(target.size(), 0.1);
    EXPECT_EQ(target.geoLocation(), Vec3d(0, 0, 5));
    EXPECT_EQ(target.name(), "T1");

    // Setting the default over another value has to erase the key. Merely skipping the write would
    // leave 2.5 in the map, and weight() would go on returning it.
    target.setWeight(1.0);
    target.setSize(0.145);
    target.setGeoLocation(Vec3d(0, 0, 0));
    target.setName("");
    // Looks at the map itself, since the getters answer the same whether a default is stored or
    // absent.
    for (const char* key : {"weight", "size", "geoLocation", "name"})
        EXPECT_FALSE(target.properties.contains(key)) << key;
    EXPECT_EQ(target.weight(), 1.0);
    EXPECT_EQ(target.size(), 0.145);
    EXPECT_EQ(target.geoLocation(), Vec3d(0, 0, 0));

    // Defaults given to a fresh target add nothing.
    GeoreferencedTarget fresh;
    fresh.setWeight(1.0);
    fresh.setSize(0.145);
    fresh.setGeoLocation(Vec3d(0, 0, 0));
    EXPECT_FALSE(fresh.properties.contains("weight"));
    EXPECT_FALSE(fresh.properties.contains("size"));
    EXPECT_FALSE(fresh.properties.contains("geoLocation"));
}

TEST(GeoreferencedTarget, NaNIsStoredAsAValue)
{
    // NaN is unequal to every number, so it differs from the default and its key must be written.
    // One NaN component is enough for the vector.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    GeoreferencedTarget target;
    target.setWeight(nan);
    target.setSize(nan);
    target.setGeoLocation(Vec3d(0, nan, 0));
    EXPECT_TRUE(target.properties.contains("weight"));
    EXPECT_TRUE(target.properties.contains("size"));
    EXPECT_TRUE(target.properties.contains("geoLocation"));
    // Tested with isnan because EXPECT_EQ fails on two NaNs.
    EXPECT_TRUE(std::isnan(target.weight()));
    EXPECT_TRUE(std::isnan(target.size()));
    EXPECT_TRUE(std::isnan(target.geoLocation()[1]));
}

TEST(GeoreferencedTarget, MalformedStoredValuesReadAsDefaults)
{
    GeoreferencedTarget target;
    // A vector of the wrong length is rejected whole: {3, 4} is not padded to (3, 4, 0), and {1,
    // 2, 3, 4} is not cut to (1, 2, 3).
    const double two[2] = {3.0, 4.0};
    target.properties.set_double_vector("geoLocation", two, 2);
    EXPECT_EQ(target.geoLocation(), Vec3d(0, 0, 0));
    const double four[4] = {1, 2, 3, 4};
    target.properties.set_double_vector("geoLocation", four, 4);
    EXPECT_EQ(target.geoLocation(), Vec3d(0, 0, 0));
    // Text is not parsed, even when it lists three numbers.
    target.properties.set_string("geoLocation", "1;2;3");
    EXPECT_EQ(target.geoLocation(), Vec3d(0, 0, 0));

    // Kinds are not converted: the int 3 does not become the weight 3.0, so weight() gives 1.0.
    target.properties.set_int("weight", 3);
    target.properties.set_string("size", "big");
    target.properties.set_int("name", 7);
    EXPECT_EQ(target.weight(), 1.0);
    EXPECT_EQ(target.size(), 0.145);
    EXPECT_EQ(target.name(), "");
}

TEST(GeoreferencedTarget, ResetForgetsCorrespondenceAndDetectionsOnly)
{
    GeoreferencedTarget target;
    target.setName("T1");
    target.setWeight(0.5);
    target.manualCorrespondence = std::make_shared<int>(1);
    target.detections.resize(2);
    target.location = std::make_shared<VariantEntryMap>();
    // This entry is read back after the reset, to show that the contents of the map survive and
    // not just the pointer.
    target.location->set_int("numInliers", 2);
    target.hasMarkerPosition = true;
    target.markerPosition = Vec3d(1, 2, 3);

    target.reset();
    EXPECT_FALSE(target.manualCorrespondence);
    EXPECT_TRUE(target.detections.empty());
    // ASSERT, because the next line dereferences the pointer and must not run on a null one.
    ASSERT_TRUE(target.location);
    EXPECT_EQ(inlierCount(*target.location), 2);
    EXPECT_TRUE(target.hasMarkerPosition);
    EXPECT_EQ(target.markerPosition, Vec3d(1, 2, 3));
    EXPECT_EQ(target.name(), "T1");
    EXPECT_EQ(target.weight(), 0.5);
}

TEST(GeoreferencedTarget, UsedDetectionCountCountsNonZeroInts)
{
    struct Case
    {
        const char* kind;
        int64_t value;
        bool used;
    };
    // The expected count after each row is 1, 1, 1, 2, 2, 3. The row with -3 shows that negative
    // ints count, the row with the double 1 that other kinds do not.
    const Case cases[] = {{"int", 1, true},     {"int", 0, false},     {"none", 0, false},
                          {"int", -3, true},    {"double", 1, false},  {"int", 7, true}};
    GeoreferencedTarget target;
    std::size_t expected = 0;
    for (const Case& c : cases) {
        target.detections.push_back(geoTargetDetection(c.kind, c.value));
        expected += c.used ? 1 : 0;
        // Checked after each push, so the count has to follow the current detections and cannot be
        // a value worked out once.
        EXPECT_EQ(target.usedDetectionCount(), expected) << c.kind << " " << c.value;
    }

    // Used 1, used 0, no key: one used detection.
    GeoreferencedTarget three;
    three.detections = {geoTargetDetection("int", 1), geoTargetDetection("int", 0), geoTargetDetection("none", 0)};
    EXPECT_EQ(three.usedDetectionCount(), 1u);
}

TEST(GeoreferencedTarget, ResultReadersFallBack)
{
    VariantEntryMap empty;
    EXPECT_EQ(averageError(empty), kGeoTargetDblMax);
    EXPECT_EQ(maximumError(empty), kGeoTargetDblMax);
    EXPECT_EQ(inlierCount(empty), 0);
    EXPECT_EQ(locationPosition(empty), Vec3d(0, 0, 0));

    VariantEntryMap filled;
    filled.set_double("aveError", 0.002);
    filled.set_double("maxError", 0.004);
    filled.set_int("numInliers", 5);
    const double p[3] = {1.5, -2.5, 3.25};
    filled.set_double_vector("position", p, 3);
    EXPECT_EQ(averageError(filled), 0.002);
    EXPECT_EQ(maximumError(filled), 0.004);
    EXPECT_EQ(inlierCount(filled), 5);
    EXPECT_EQ(locationPosition(filled), Vec3d(1.5, -2.5, 3.25));

    // Values of another kind read as absent.
    VariantEntryMap wrong;
    // Neither the int 1 nor the double 5.0 is converted, and a position of two values is not
    // padded with a zero.
    wrong.set_int("aveError", 1);
    wrong.set_double("numInliers", 5.0);
    const double two[2] = {1, 2};
    wrong.set_double_vector("position", two, 2);
    EXPECT_EQ(averageError(wrong), kGeoTargetDblMax);
    EXPECT_EQ(inlierCount(wrong), 0);
    EXPECT_EQ(locationPosition(wrong), Vec3d(0, 0, 0));
}

TEST(GeoreferencedTarget, TypeNames)
{
    EXPECT_EQ(targetTypeName(0), QString("Manual"));
    EXPECT_EQ(targetTypeName(1), QString("Sphere"));
    EXPECT_EQ(targetTypeName(2), QString("Checkerboard"));
    // An unknown type number, negative ones included, gives an empty name and no failure.
    EXPECT_TRUE(targetTypeName(7).isEmpty());
    EXPECT_TRUE(targetTypeName(-1).isEmpty());
}

namespace {

// The least a registered render object needs: the base keeps the element, and uploadGL reports
// success without any GL call, so no GL context is required.
class GeoTargetSetProbe : public RenderObjectBase
{
public:
    explicit GeoTargetSetProbe(DrawableData* element) : RenderObjectBase(element) {}
    bool uploadGL(const VariantEntryMap*) override { return true; }
};

}  // namespace

TEST(GeoreferencedTargetVec, TakesItsRenderSetFromTheTable)
{
    {
        // Has to run while the table holds no entry; the collection then simply has no render
        // object.
        GeoreferencedTargetVec withoutEntry;
        EXPECT_EQ(withoutEntry.render_object(), nullptr);
    }
    RenderObjectFactoryTable::instance().set_drawable<GeoreferencedTargetVec, GeoTargetSetProbe>(GeoreferencedTargetsEntry);
    {
        GeoreferencedTargetVec targets;
        targets.targets.resize(3);
        targets.targets[1].setName("B");
        ASSERT_NE(targets.render_object(), nullptr);
        // The render object points back to the collection that owns it.
        EXPECT_EQ(targets.render_object()->element(), &targets);

        // A copy needs a render object of its own. If it shared the one of `targets`, element()
        // would still lead to the original, even after that was destroyed.
        GeoreferencedTargetVec copy(targets);
        ASSERT_NE(copy.render_object(), nullptr);
        EXPECT_NE(copy.render_object(), targets.render_object());
        EXPECT_EQ(copy.render_object()->element(), &copy);
        EXPECT_EQ(copy.targets.size(), 3u);
        EXPECT_EQ(copy.targets[1].name(), "B");

        // Removing a target moves the later ones up.
        targets.targets.erase(targets.targets.begin());
        EXPECT_EQ(targets.targets[0].name(), "B");
    }
    // The table is a singleton that outlives this test, so the entry is emptied to keep later
    // collections in the process from getting the probe.
    RenderObjectFactoryTable::instance().set(GeoreferencedTargetsEntry, {});
}

TEST(GeoreferencedTransformation, StartsInvalidWithIdentity)
{
    GeoreferencedTransformation transformation;
    EXPECT_FALSE(transformation.valid);
    // A point that maps to itself shows the identity: the matrix can be applied even while `valid`
    // is false.
    EXPECT_EQ(transformation.matrix.transform_point(Vec3d(1, 2, 3)), Vec3d(1, 2, 3));
}
