// Selection lists: normalisation, inversion, evaluation, printing, their JSON form, the
// collection of a cloud's steps and the matching of cleanup-file entries to scans.

#include "Interaction/SelectionOps.h"
#include "Interaction/SplatDataSelection.h"

#include "Data/CleanupAssets.h"
#include "PointCloud/PointData.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <array>
#include <string>
#include <vector>

namespace Xol {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Makes a sphere centred on the x axis at (x, 0, 0). Points probed by selects() lie on that axis
// too, so the sphere covers the interval from x - r to x + r, and inside false takes what lies
// beyond it.
std::shared_ptr<SelectionBase> sphere_op(float x, float r, bool inside, int op)
{
    return std::make_shared<SphereSelection>(Vec3f(x, 0, 0), r, inside, op);
}

std::shared_ptr<SelectionBase> empty(bool inside, int op = SelectionBase::Union)
{
    // The constructor call takes only the inside flag, so the operator is set afterwards. An empty
    // selection with inside true matches no point; with inside false it matches every point.
    auto e = std::make_shared<EmptySelection>(inside);
    e->set_operator(op);
    return e;
}

// A short text of a list: per operation its type, "+" union or "*" intersection, and "^"
// for inside false.
std::string shape(const SelectionOps& ops)
{
    // Only type, operator and inside flag go into the text, so spheres of different centre or
    // radius look the same. Each entry ends in a space, the last one too: an empty selection
    // followed by a plain sphere reads "7+ 2+ ".
    std::string s;
    for (const auto& op : ops.operations) {
        s += std::to_string(op->type());
        s += op->selection_operator() == SelectionBase::Union ? "+" : "*";
        if (!op->inside())
            s += "^";
        s += " ";
    }
    return s;
}

SelectionOps list_of(std::initializer_list<std::shared_ptr<SelectionBase>> ops)
{
    SelectionOps list;
    // Replaces the operation that a new SelectionOps already holds, so the list has exactly the
    // given operations and list_of({}) really is empty. Nothing is normalised here; tests that
    // need a proper starting entry call normalize() themselves.
    list.operations.assign(ops.begin(), ops.end());
    return list;
}

bool selects(const SelectionOps& ops, float x, bool earlyExit = false)
{
    const Vec3f p(x, 0, 0);
    // The interface is given the address of p, so p has to outlive the evaluation; both are locals
    // of this call.
    SelectionDataInterfaceSimple point(&p);
    return ops.evaluate(point, earlyExit);
}

// --- SelectionOps ----------------------------------------------------------------------------

TEST(SelectionOps, DefaultHoldsOneEmptyUnion)
{
    const SelectionOps ops;
    // The single entry is the empty selection, type 7, joined as a union. It is the start value of
    // an evaluation: nothing is selected until a later operation adds points. A timestamp of -1
    // marks a list as unfinished.
    EXPECT_EQ(shape(ops), "7+ ");
    EXPECT_EQ(ops.timestamp, -1);
    EXPECT_FALSE(selects(ops, 0));
}

// A normalised list starts with exactly one empty selection whose operator is union, and its
// inside flag fixes the starting set. Without a leading empty, the first real operation decides: a
// union starts from nothing ("7+"), an intersection from all points ("7+^"), since intersecting
// with nothing could never select anything. Of several leading empties the last one's flag counts,
// and empties after a real operation are kept.
TEST(SelectionOps, NormalizeTable)
{
    const int U = SelectionBase::Union, I = SelectionBase::Intersection;
    struct Case
    {
        const char* what;
        SelectionOps list;
        const char* expected;
    };
    const Case cases[] = {
        {"empty list", list_of({}), "7+ "},
        {"leading union", list_of({sphere_op(0, 1, true, U)}), "7+ 2+ "},
        {"leading intersection starts from all points", list_of({sphere_op(0, 1, true, I)}), "7+^ 2* "},
        {"one leading empty made union", list_of({empty(false, I), sphere_op(0, 1, true, I)}), "7+^ 2* "},
        {"several empties keep the last", list_of({empty(true), empty(false), empty(true, I), sphere_op(0, 1, false, U)}),
         "7+ 2+^ "},
        {"empties later stay", list_of({sphere_op(0, 1, true, U), empty(false)}), "7+ 2+ 7+^ "},
    };
    // The loop variable is a copy because normalize() changes the list and the table is const.
    for (Case c : cases) {
        c.list.normalize();
        EXPECT_EQ(shape(c.list), c.expected) << c.what;
    }
}

TEST(SelectionOps, NormalizeDoesNotChangeASharedEmptyOperation)
{
    // The operation is held by a shared pointer and may belong to other lists too. To turn its
    // intersection into a union, normalize() therefore has to put a new object at the front
    // instead of changing this one.
    auto shared = empty(false, SelectionBase::Intersection);
    SelectionOps ops = list_of({shared});
    ops.normalize();
    EXPECT_EQ(shared->selection_operator(), SelectionBase::Intersection);
    EXPECT_EQ(ops.operations.front()->selection_operator(), SelectionBase::Union);
}

TEST(SelectionOps, EvaluateCombinesInOrder)
{
    const int U = SelectionBase::Union, I = SelectionBase::Intersection;
    // (sphere_op around 0 of radius 2) minus (sphere_op around 1 of radius 0.5)
    SelectionOps ops = list_of({sphere_op(0, 2, true, U), sphere_op(1, 0.5f, false, I)});
    // At 0 the big sphere selects the point, and its distance 1 from the small sphere's centre
    // exceeds 0.5, so it stays. At 1 the distance is 0 and the intersection removes it. At 3 the
    // union never selected it, and an intersection cannot add it.
    ops.normalize();
    EXPECT_TRUE(selects(ops, 0));
    EXPECT_FALSE(selects(ops, 1));
    EXPECT_TRUE(selects(ops, -1.9f));
    EXPECT_FALSE(selects(ops, 3));
    EXPECT_EQ(ops.countIntersections(), 1);

    // A leading intersection starts from all points.
    SelectionOps outside = list_of({sphere_op(0, 1, false, I)});
    // Normalising puts "7+^" in front, so 5 is selected from the start and survives because it
    // lies outside radius 1, while 0 is taken away.
    outside.normalize();
    EXPECT_TRUE(selects(outside, 5));
    EXPECT_FALSE(selects(outside, 0));
}

// With early exit, evaluation stops once the point is selected. That equals the full result only
// if no later intersection can deselect the point; in a list of unions alone a selected point
// stays selected.
TEST(SelectionOps, EarlyExitOnlyMattersWithIntersections)
{
    const int U = SelectionBase::Union, I = SelectionBase::Intersection;
    SelectionOps ops = list_of({sphere_op(0, 2, true, U), sphere_op(0, 1, false, I)});
    ops.normalize();
    // The union selects 0; the intersection takes it away again, which the early exit skips.
    EXPECT_FALSE(selects(ops, 0, false));
    EXPECT_TRUE(selects(ops, 0, true));
}

// Inversion follows De Morgan's rule: the complement of "A or B" is "not A and not B". The leading
// entry flips only its inside flag and stays a union, as a normalised list requires; each later
// entry flips both flag and operator. Here "7+ 2+ 2*^ 2+ " becomes "7+^ 2*^ 2+ 2*^ ".
TEST(SelectionOps, InvertTwiceRestoresAndInvertSelectsTheComplement)
{
    const int U = SelectionBase::Union, I = SelectionBase::Intersection;
    SelectionOps ops = list_of({sphere_op(0, 2, true, U), sphere_op(1, 0.5f, false, I), sphere_op(5, 1, true, U)});
    ops.normalize();
    SelectionOps inverted = ops;
    inverted.invert();
    EXPECT_EQ(shape(inverted), "7+^ 2*^ 2+ 2*^ ");
    SelectionOps twice = inverted;
    twice.invert();
    EXPECT_EQ(shape(twice), shape(ops));
    // Steps of 0.125 are exact in binary floating point, so x gathers no rounding error and 7 is
    // reached. The samples hit the sphere surfaces exactly, for example at -2, 0.5, 4 and 6, so a
    // surface point too must belong to either the list or its inverse, never both.
    for (float x = -4; x <= 7; x += 0.125f) {
        EXPECT_NE(selects(inverted, x), selects(ops, x)) << x;
        EXPECT_EQ(selects(twice, x), selects(ops, x)) << x;
    }
}

TEST(SelectionOps, InvertLeavesSharedAndCopiedListsAlone)
{
    // One operation object goes into both lists. Flipping flags in place would change b along with
    // a, so invert() has to work on objects of its own.
    auto shared = sphere_op(0, 1, true, SelectionBase::Union);
    SelectionOps a = list_of({shared});
    SelectionOps b = list_of({shared});
    a.normalize();
    b.normalize();
    // Taken before the inversion, so it must still show the state from before it.
    const SelectionOps copy = a;
    a.invert();
    EXPECT_TRUE(shared->inside());
    EXPECT_EQ(shape(b), "7+ 2+ ");
    EXPECT_EQ(shape(copy), "7+ 2+ ");
    EXPECT_EQ(shape(a), "7+^ 2*^ ");
}

TEST(SelectionOps, CopyClonesAndKeepsTheTimestamp)
{
    SelectionOps ops = list_of({sphere_op(0, 1, true, SelectionBase::Union)});
    ops.timestamp = 1234;
    const SelectionOps copy(ops);
    EXPECT_EQ(copy.timestamp, 1234);
    EXPECT_EQ(shape(copy), "7+ 2+ ");
    // Comparing the addresses shows that the copy holds a new operation object and not a second
    // pointer to the same one.
    EXPECT_NE(copy.operations.back().get(), ops.operations.back().get());
    SelectionOps assigned;
    assigned = ops;
    EXPECT_EQ(assigned.timestamp, 1234);
    // reset() restores the single default operation but leaves the timestamp as it was, so a
    // finished list stays marked as finished after it.
    assigned.reset();
    EXPECT_EQ(shape(assigned), "7+ ");
    EXPECT_EQ(assigned.timestamp, 1234);
}

TEST(SelectionOps, PrintLineIsExactUtf8)
{
    const int U = SelectionBase::Union, I = SelectionBase::Intersection;
    // The last operation is given operator 5, which is neither union nor intersection, to reach
    // the "[unknown]" text. The 5 printed after that text is the type of a label selection, not
    // the operator.
    SelectionOps ops = list_of({sphere_op(0, 1, true, U), sphere_op(0, 1, false, I), sphere_op(0, 1, false, U),
                                sphere_op(0, 1, true, I), std::make_shared<LabelSelection>(3, true, 5)});
    ops.normalize();
    CaptureStdout();
    printSelectionOps(ops);
    const std::string line = GetCapturedStdout();
    // The count of 6 includes the empty entry added by normalize(), which prints as the empty-set
    // sign instead of its type number. Entries are parted by single spaces, with none before the
    // line end.
    EXPECT_EQ(line, "6 operations: \u222A\u2205 \u222A" "2 \u2229" "2^? \u222A" "2^? \u2229" "2? [unknown]5\n");

    SelectionOps start;
    start.invert();
    CaptureStdout();
    printSelectionOps(start);
    EXPECT_EQ(GetCapturedStdout(), "1 operations: \u222A\u2205^\n");
}

// --- JSON of one list ------------------------------------------------------------------------

TEST(SelectionOpsJson, RoundTripKeepsOrderAndLeadingEmpty)
{
    const int U = SelectionBase::Union, I = SelectionBase::Intersection;
    // The sphere leads as an intersection, so normalising adds "7+^" and three entries are stored.
    // That entry has to be written as well: it carries the information that the list starts from
    // all points.
    SelectionOps ops = list_of({sphere_op(0, 2, true, I), std::make_shared<LabelSelection>(4, false, U)});
    ops.normalize();
    ops.timestamp = 1700000000123;
    QJsonObject object;
    writeSelectionOps(ops, object);
    // The timestamp is stored as a string of decimal digits. Reading depends on this, because a
    // JSON number is not accepted as a timestamp.
    EXPECT_EQ(object.value("timestamp").toString(), "1700000000123");
    EXPECT_EQ(object.value("selection_ops").toArray().size(), 3);
    EXPECT_FALSE(object.contains("lasso_selection_ops"));

    SelectionOps read;
    readSelectionOps(read, object);
    EXPECT_EQ(read.timestamp, ops.timestamp);
    EXPECT_EQ(shape(read), shape(ops));
    EXPECT_EQ(shape(read), "7+^ 2* 5+^ ");
}

TEST(SelectionOpsJson, TimestampForms)
{
    struct Case
    {
        QJsonValue value;
        bool unfinished;
    };
    // Digits and both date notations, with slashes or dashes and with or without milliseconds,
    // count as finished. A wrong JSON type, unreadable text or a missing key gives -1.
    const Case cases[] = {
        {QJsonValue("1700000000123"), false},
        {QJsonValue("2023/11/14-22:13:20.123"), false},
        {QJsonValue("2023-11-14 22:13:20"), false},
        {QJsonValue(1700000000123.0), true},  // a number, not a string
        {QJsonValue("yesterday"), true},
        {QJsonValue(QJsonValue::Undefined), true},
    };
    for (const Case& c : cases) {
        QJsonObject object;
        // An undefined value stands for a missing key, so nothing is inserted in that case.
        if (!c.value.isUndefined())
            object.insert("timestamp", c.value);
        SelectionOps ops;
        // A value other than the default -1, so that a -1 afterwards must have been set by the
        // read itself.
        ops.timestamp = 5;
        readSelectionOps(ops, object);
        EXPECT_EQ(ops.timestamp == -1, c.unfinished) << c.value.toVariant().toString().toStdString();
    }
}

TEST(SelectionOpsJson, LegacyLassosComeFirstAndUnknownTypesAreSkipped)
{
    QJsonObject lasso;
    // The temporary array lives until the end of this whole statement, so the pointer from data()
    // is still valid while write() runs.
    ScreenLassoSelection(Polygon2D(), std::array<float, 16>{}.data(), 10, 10, true, SelectionBase::Union)
        .write(lasso);
    // Entries under "lasso_selection_ops" need no type: the key they are stored under is enough to
    // read them as lassos, type 1.
    lasso.remove("type");
    QJsonObject sphereJson;
    sphere_op(0, 1, true, SelectionBase::Union)->write(sphereJson);
    QJsonObject noType = sphereJson;
    noType.remove("type");
    QJsonObject type8 = sphereJson;
    type8.insert("type", 8);
    const QJsonObject object{{"timestamp", "12"},
                             {"selection_ops", QJsonArray{noType, sphereJson, type8}},
                             {"lasso_selection_ops", QJsonArray{lasso}}};
    // Of the three entries in "selection_ops", the one without a type and the one with type 8 are
    // dropped with one message each, and reading goes on. The lasso goes before the remaining
    // sphere, and normalising puts the empty entry in front: "7+ 1+ 2+ ".
    SelectionOps ops;
    CaptureStderr();
    readSelectionOps(ops, object);
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(err, "unknown selection type. implement. \nunknown selection type. implement. \n");
    EXPECT_EQ(shape(ops), "7+ 1+ 2+ ");

    // Lassos are written among the other operations, with their type.
    QJsonObject written;
    writeSelectionOps(ops, written);
    EXPECT_FALSE(written.contains("lasso_selection_ops"));
    // Index 0 is the leading empty entry, so the lasso is found at index 1.
    EXPECT_EQ(written.value("selection_ops").toArray().at(1).toObject().value("type").toInt(), 1);
}

TEST(SelectionOpsJson, ReadReplacesTheOperations)
{
    SelectionOps ops = list_of({sphere_op(0, 1, true, SelectionBase::Union)});
    ops.normalize();
    // The object has no operations key. The old sphere must go all the same, and the list must
    // come back normalised, not without entries.
    readSelectionOps(ops, QJsonObject{{"timestamp", "3"}});
    EXPECT_EQ(shape(ops), "7+ ");
    EXPECT_EQ(ops.timestamp, 3);
}

// --- collections -----------------------------------------------------------------------------

SelectionOps finished(std::initializer_list<std::shared_ptr<SelectionBase>> ops, std::int64_t timestamp)
{
    SelectionOps list = list_of(ops);
    list.normalize();
    // Passing -1 here builds an unfinished list, which containsPoint() and writeSelectionOpsList()
    // skip.
    list.timestamp = timestamp;
    return list;
}

TEST(SelectionOpsList, ChangesSetModifiedAndCopiesAreDeep)
{
    SelectionOpsList steps;
    EXPECT_FALSE(steps.modified);
    steps.append(finished({sphere_op(0, 1, true, SelectionBase::Union)}, 10));
    EXPECT_TRUE(steps.modified);
    steps.modified = false;
    // back() hands out a reference that can be written through, so calling it already marks the
    // collection as modified.
    steps.back().timestamp = 11;
    EXPECT_TRUE(steps.modified);
    steps.modified = false;

    // A copy or an assigned collection counts as modified even if its source does not, and copying
    // leaves the source's flag alone.
    SelectionOpsList copy(steps);
    EXPECT_TRUE(copy.modified);
    EXPECT_FALSE(steps.modified);
    copy.lists.front().invert();
    EXPECT_EQ(shape(steps.lists.front()), "7+ 2+ ");

    SelectionOpsList assigned;
    assigned = steps;
    EXPECT_TRUE(assigned.modified);
    EXPECT_EQ(assigned.lists.size(), 1u);

    steps.modified = false;
    steps.erase(steps.lists.begin());
    EXPECT_TRUE(steps.modified);
    EXPECT_TRUE(steps.lists.empty());
    steps.modified = false;
    // The collection is already empty here; reset() sets the flag regardless.
    steps.reset();
    EXPECT_TRUE(steps.modified);
}

TEST(SelectionOpsList, ContainsPointSkipsUnfinishedLists)
{
    SelectionOpsList steps;
    // This sphere covers point a, but the timestamp -1 takes its list out of the test, so a is not
    // contained. Point b lies in the finished list and far lies in neither.
    steps.append(finished({sphere_op(0, 1, true, SelectionBase::Union)}, -1));
    steps.append(finished({sphere_op(5, 1, true, SelectionBase::Union)}, 20));
    const std::vector<std::int64_t> counts = steps.intersectionCounts();
    // The counts are optional, and the answer must be the same with a null pointer as with counts
    // worked out beforehand. They are taken after both appends so that they cover both lists. The
    // cast gives both braced elements one type, which the loop needs to deduce its list.
    for (const std::vector<std::int64_t>* c : {static_cast<const std::vector<std::int64_t>*>(nullptr), &counts}) {
        const Vec3f a(0, 0, 0), b(5, 0, 0), far(9, 0, 0);
        EXPECT_FALSE(steps.containsPoint(SelectionDataInterfaceSimple(&a), c));
        EXPECT_TRUE(steps.containsPoint(SelectionDataInterfaceSimple(&b), c));
        EXPECT_FALSE(steps.containsPoint(SelectionDataInterfaceSimple(&far), c));
    }
}

TEST(SelectionOpsList, WriteSkipsUnfinishedAndReadClearsModified)
{
    SelectionOpsList steps;
    steps.append(finished({sphere_op(0, 1, true, SelectionBase::Union)}, 100));
    steps.append(finished({sphere_op(1, 1, true, SelectionBase::Union)}, -1));
    steps.append(finished({std::make_shared<LabelSelection>(2, true, SelectionBase::Intersection)}, 200));
    QJsonObject object;
    CaptureStdout();
    writeSelectionOpsList(steps, object);
    EXPECT_EQ(GetCapturedStdout(), "Skipping unfinished: -1\n");
    // Writing does not clear the flag, which is still set from the appends; reading does clear it.
    // Code that saves a collection has to reset the flag itself.
    EXPECT_TRUE(steps.modified);
    EXPECT_FALSE(object.contains("lasso_selection_ops_list"));
    ASSERT_EQ(object.value("selection_ops_list").toArray().size(), 2);

    SelectionOpsList read;
    readSelectionOpsList(read, object);
    EXPECT_FALSE(read.modified);
    ASSERT_EQ(read.lists.size(), 2u);
    EXPECT_EQ(read.lists.front().timestamp, 100);
    EXPECT_EQ(shape(read.lists.back()), "7+^ 5* ");
}

TEST(SelectionOpsList, LegacyListsComeFirst)
{
    QJsonObject older, newer;
    writeSelectionOps(finished({}, 1), older);
    writeSelectionOps(finished({}, 2), newer);
    SelectionOpsList read;
    // Old content that must be gone after the read, otherwise the size would be 3.
    read.append(SelectionOps());
    readSelectionOpsList(read, QJsonObject{{"selection_ops_list", QJsonArray{newer}},
                                           {"lasso_selection_ops_list", QJsonArray{older}}});
    ASSERT_EQ(read.lists.size(), 2u);
    EXPECT_EQ(read.lists.front().timestamp, 1);
    EXPECT_EQ(read.lists.back().timestamp, 2);

    // With neither key present the collection ends up empty and unmodified, not left as it was.
    readSelectionOpsList(read, QJsonObject{});
    EXPECT_TRUE(read.lists.empty());
    EXPECT_FALSE(read.modified);
}

// --- matching entries to scans ---------------------------------------------------------------

QJsonObject entry(const char* name, const char* hash, std::int64_t stamp)
{
    SelectionOpsList steps;
    // The stamp serves as a mark: after a lookup it tells which entry was loaded.
    steps.append(finished({sphere_op(0, 1, true, SelectionBase::Union)}, stamp));
    QJsonObject object;
    writeSelectionOpsList(steps, object);
    if (name)
        object.insert("scanposName", name);
    if (hash)
        object.insert("scanposHash", hash);
    return object;
}

// The name is tried first, and a single match wins even if its hash differs. Several matches are
// narrowed by hash, which the output reports as "2 -> 1". If no entry is left, or none had the
// name, the hash alone is searched among all entries and must match exactly once. If the narrowing
// leaves several, the lookup fails without the hashed-entry message.
TEST(SelectionOpsList, ScanMatchingTable)
{
    struct Case
    {
        const char* what;
        QJsonArray entries;
        const char* name;
        const char* hash;
        bool found;
        std::int64_t stamp;
        std::string output;
    };
    const Case cases[] = {
        {"unique name", {entry("A", "h1", 1), entry("B", "h2", 2)}, "B", "other", true, 2, ""},
        {"name is case-sensitive, hash decides",
         {entry("a", "h1", 1)},
         "A",
         "h1",
         true,
         1,
         ""},
        {"duplicates resolved by hash",
         {entry("A", "h1", 1), entry("A", "h2", 2)},
         "A",
         "h2",
         true,
         2,
         "Duplicates detected for A: 2 -> 1\n"},
        {"duplicates, no hash matches, hash alone finds none",
         {entry("A", "h1", 1), entry("A", "h2", 2)},
         "A",
         "h3",
         false,
         -1,
         "Duplicates detected for A: 2 -> 0 WARNING cloud not resolve ambiguity!\n"
         " WARNING cloud not find hashed entry! Found 0 entries: "},
        {"duplicates with the same hash",
         {entry("A", "h1", 1), entry("A", "h1", 2)},
         "A",
         "h1",
         false,
         -1,
         "Duplicates detected for A: 2 -> 2 WARNING cloud not resolve ambiguity!\n"},
        {"duplicates, then the hash alone among all entries",
         {entry("A", "h1", 1), entry("A", "h2", 2), entry("C", "h9", 3)},
         "A",
         "h9",
         true,
         3,
         "Duplicates detected for A: 2 -> 0 WARNING cloud not resolve ambiguity!\n"},
        {"hash only", {entry(nullptr, "h5", 5), entry("X", "h6", 6)}, "Z", "h5", true, 5, ""},
        {"hash found twice",
         {entry("P", "h5", 5), entry(nullptr, "h5", 6)},
         "Z",
         "h5",
         false,
         -1,
         " WARNING cloud not find hashed entry! Found 2 entries: P(h5) (h5) "},
        {"nothing stored", {}, "A", "h1", false, -1, " WARNING cloud not find hashed entry! Found 0 entries: "},
    };
    for (const Case& c : cases) {
        SelectionOpsList target;
        // The target starts with a list of its own and a cleared flag, so both outcomes are
        // visible: success replaces the list and keeps the flag cleared, failure empties the
        // collection and sets the flag.
        target.append(finished({}, 77));
        target.modified = false;
        CaptureStdout();
        const bool found = loadSelectionOpsListForScan(c.entries, target, c.name, c.hash);
        EXPECT_EQ(GetCapturedStdout(), c.output) << c.what;
        EXPECT_EQ(found, c.found) << c.what;
        if (c.found) {
            // ASSERT leaves the test at once, so front() is not called on an empty collection.
            ASSERT_EQ(target.lists.size(), 1u) << c.what;
            EXPECT_EQ(target.lists.front().timestamp, c.stamp) << c.what;
            EXPECT_FALSE(target.modified) << c.what;
        } else {
            EXPECT_TRUE(target.lists.empty()) << c.what;
            EXPECT_TRUE(target.modified) << c.what;
        }
    }
}

// --- a cleanup file --------------------------------------------------------------------------

TEST(SelectionOpsList, CleanupFileRoundTripAppliesTheSteps)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AppDataCleanupAsset asset(QStringLiteral("c0ffee"), QStringLiteral("Cleanup 1"));
    const QString path = cleanup_file_path(asset, folder.path());
    // QFile creates a missing file but not a missing folder, so the folder has to exist before the
    // file is opened for writing.
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/Cleanups"));

    // Two clouds; each cloud's entry carries its identifying text as name and hash.
    SelectionOpsList first, second;
    first.append(finished({sphere_op(0, 1.5f, true, SelectionBase::Union)}, 1000));
    second.append(finished({sphere_op(3, 0.5f, true, SelectionBase::Union)}, 1000));
    second.append(finished({std::make_shared<LabelSelection>(7, true, SelectionBase::Union)}, 2000));
    QJsonArray selections;
    for (const auto& [id, steps] : {std::pair{"cloud-a", &first}, std::pair{"cloud-b", &second}}) {
        QJsonObject object{{"scanposName", id}, {"scanposHash", id}};
        writeSelectionOpsList(*steps, object);
        selections.append(object);
    }
    {
        // The inner block destroys the QFile, which flushes and closes it before the same path is
        // opened for reading.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"Version", 1}, {"selections", selections}}).toJson());
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(root.value("Version").toInt(), 1);

    PointData cloud;
    cloud.request_points();
    cloud.resize(5);
    // The points lie at x = 0 to 4, and only the last one gets label 7.
    for (int i = 0; i < 5; ++i)
        (*cloud.points())[i] = Vec3f(static_cast<float>(i), 0, 0);
    int labels = -1;
    cloud.add_property<int>(labels, "Labels");
    (*cloud.labels()) = {0, 0, 0, 0, 7};
    SplatDataSelection selection(&cloud);
    // Point 1 starts out selected. The expected bits below are 0 for it, so applying the steps
    // must also remove an earlier selection.
    cloud.set_status(1, PointStatusSelected, true);

    SelectionOpsList loaded;
    ASSERT_TRUE(loadSelectionOpsListForScan(root.value("selections").toArray(), loaded, "cloud-b", "cloud-b"));
    ASSERT_EQ(loaded.lists.size(), 2u);
    // A point is deleted if any one of the loaded lists selects it: the sphere around 3 with
    // radius 0.5 takes point 3, the label list takes point 4. Loading the other cloud's entry by
    // mistake would delete points 0 and 1 instead.
    applySelectionOpsLists(selection, loaded, PointStatusDeleted, -1.0, true);
    const std::vector<unsigned char> expected{0, 0, 0, PointStatusDeleted, PointStatusDeleted};
    EXPECT_EQ(*cloud.status_bits(), expected);

    // A file without "selections": no entry, no steps, nothing deleted.
    SelectionOpsList none;
    // The failed lookup prints a warning; it is captured to keep it out of the test output, and
    // its text is not checked.
    CaptureStdout();
    EXPECT_FALSE(loadSelectionOpsListForScan(QJsonObject{{"Version", 1}}.value("selections").toArray(), none,
                                             "cloud-a", "cloud-a"));
    GetCapturedStdout();
    // Removes the marks left by the first run, so that the final check sees only what applying an
    // empty collection does.
    cloud.set_status_all(PointStatusDeleted, false);
    applySelectionOpsLists(selection, none, PointStatusDeleted, -1.0, true);
    EXPECT_EQ(*cloud.status_bits(), std::vector<unsigned char>(5, 0));
}

}  // namespace
}  // namespace Xol
