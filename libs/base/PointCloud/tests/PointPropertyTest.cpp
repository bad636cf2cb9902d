/*
 * Checks the typed per-point arrays and the container that holds them in numbered slots. Single
 * arrays are tested for their type codes, reordering and resizing; containers for cloning, copying
 * ranges by name, lookup and keeping all arrays in step. A slot may be null, and the container
 * operations must cope with that and keep the slot numbers unchanged. Containers hold base
 * pointers, so the tests use dynamic_cast to prove that the element type survived.
 */
#include "PointCloud/PointProperty.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Xol;

namespace {

template <typename T>
int code_of()
{
    PointPropertyT<T> p("x");
    // The two values separate the failures: -1 means the type has no code, and -99 would mean
    // success was reported without a code being written.
    int code = -99;
    return p.type_code(code) ? code : -1;
}

}  // namespace

TEST(PointPropertyTest, TypeCodesFollowThePointFileTable)
{
    // Codes 0 to 23 run in groups of three: scalar, 2-vector, 3-vector of one element type. Then
    // come the three list types and the 64-bit integer.
    const std::vector<std::pair<int, int>> cases = {
        {code_of<float>(), 0},
        {code_of<Vec2f>(), 1},
        {code_of<Vec3f>(), 2},
        {code_of<double>(), 3},
        {code_of<Vec2d>(), 4},
        {code_of<Vec3d>(), 5},
        {code_of<int>(), 6},
        {code_of<Vec2i>(), 7},
        {code_of<Vec3i>(), 8},
        {code_of<short>(), 9},
        {code_of<OpenMesh::Vec2s>(), 10},
        {code_of<OpenMesh::Vec3s>(), 11},
        {code_of<signed char>(), 12},
        {code_of<OpenMesh::Vec2c>(), 13},
        {code_of<OpenMesh::Vec3c>(), 14},
        {code_of<unsigned int>(), 15},
        {code_of<OpenMesh::Vec2ui>(), 16},
        {code_of<OpenMesh::Vec3ui>(), 17},
        {code_of<unsigned short>(), 18},
        {code_of<OpenMesh::Vec2us>(), 19},
        {code_of<Vec3us>(), 20},
        {code_of<unsigned char>(), 21},
        {code_of<OpenMesh::Vec2uc>(), 22},
        {code_of<Vec3uc>(), 23},
        {code_of<std::vector<int>>(), 24},
        {code_of<std::vector<Vec2f>>(), 25},
        {code_of<std::vector<Vec3f>>(), 26},
        {code_of<std::int64_t>(), 27},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
}

TEST(PointPropertyTest, TypesWithoutCodeReportAndLeaveTheCode)
{
    testing::internal::CaptureStderr();
    // Only the signed 64-bit type has a code (27), so the unsigned one must fail and leave the 42
    // untouched.
    PointPropertyT<std::uint64_t> u("u");
    int code = 42;
    EXPECT_FALSE(u.type_code(code));
    EXPECT_EQ(code, 42);
    PointPropertyT<void*> v("v");
    EXPECT_FALSE(v.type_code(code));
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(err.rfind("Unknown type: ", 0), 0u) << err;
}

TEST(PointPropertyTest, ReorderGatherAndScatter)
{
    PointPropertyT<int> p("p");
    p.data = {10, 11, 12};  // a, b, c
    // Gathering reads new[i] = old[order[i]]: slot 0 takes old[2] = 12.
    p.reorder({2, 0, 1}, false);
    EXPECT_EQ(p.data, (std::vector<int>{12, 10, 11}));  // c, a, b
    p.data = {10, 11, 12};
    // Scattering writes new[order[i]] = old[i]: old[0] = 10 goes to slot 2.
    p.reorder({2, 0, 1}, true);
    EXPECT_EQ(p.data, (std::vector<int>{11, 12, 10}));  // b, c, a

    // Gather and scatter by the same permutation are inverse to each other.
    PointPropertyT<Vec3f> big("big");
    std::vector<size_t> order(1000);
    for (size_t i = 0; i < order.size(); ++i) {
        // 7919 shares no factor with 1000, so each index from 0 to 999 occurs exactly once: 0,
        // 919, 838 and so on. A repeated index would lose an element in the scatter, and the round
        // trip would fail.
        order[i] = (i * 7919) % order.size();
        big.data.push_back(Vec3f(float(i), 0, 0));
    }
    const auto before = big.data;
    big.reorder(order, false);
    for (size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(big.data[i][0], float(order[i]));
    big.reorder(order, true);
    EXPECT_EQ(big.data, before);
}

TEST(PointPropertyTest, ReorderOfTinyArraysIgnoresTheOrder)
{
    PointPropertyT<int> empty("e");
    // Neither order fits its array: here the indices are out of range, and below the list is too
    // short. With fewer than two elements there is nothing to move, so the order must not be used.
    empty.reorder({5, 7}, false);
    EXPECT_TRUE(empty.data.empty());
    PointPropertyT<int> one("o");
    one.data = {3};
    one.reorder({}, true);
    EXPECT_EQ(one.data, std::vector<int>{3});
}

TEST(PointPropertyTest, ResizeZeroFillsAndReleasesMemory)
{
    PointPropertyT<Vec3f> p("p");
    p.resize(4);
    for (const auto& v : p.data)
        EXPECT_EQ(v, Vec3f(0, 0, 0));
    p.reserve(100);
    p.resize(2);
    // Counts the two remaining elements and not the 100 reserved before.
    EXPECT_EQ(p.size_in_bytes(), 2 * sizeof(Vec3f));
    p.clear();
    EXPECT_EQ(p.size_in_bytes(), 0u);
    EXPECT_EQ(p.name(), "p");
}

TEST(PointPropertyTest, ContainerAssignmentClonesBySlot)
{
    PointPropContainter a;
    auto* p = new PointPropertyT<int>("P");
    p->data = {1, 2};
    auto* q = new PointPropertyT<float>("Q");
    q->data = {0.5f, 1.5f};
    a.entries = {p, nullptr, q};

    PointPropContainter b;
    b.entries = {new PointPropertyT<int>("old")};
    // Replaces the earlier content of b with clones, one per slot. The null slot is kept, so each
    // array stays at its number.
    b = a;
    ASSERT_EQ(b.entries.size(), 3u);
    EXPECT_EQ(b.entries[1], nullptr);
    auto* bp = dynamic_cast<PointPropertyT<int>*>(b.entries[0]);
    auto* bq = dynamic_cast<PointPropertyT<float>*>(b.entries[2]);
    ASSERT_TRUE(bp && bq);
    EXPECT_NE(bp, p);
    EXPECT_EQ(bp->data, p->data);
    bp->data[0] = 99;  // independent of the source
    EXPECT_EQ(p->data[0], 1);
    EXPECT_EQ(bq->data, q->data);

    // An assignment that emptied the target before cloning would lose the data here. The 99 exists
    // only in b, so it also shows that nothing was taken from a.
    b = b;  // self assignment keeps everything
    EXPECT_EQ(dynamic_cast<PointPropertyT<int>*>(b.entries[0])->data[0], 99);

    PointPropContainter layout;
    // Takes over names, element types and null slots but no values, so the arrays have size 0.
    layout.assign_layout(a);
    ASSERT_EQ(layout.entries.size(), 3u);
    EXPECT_EQ(layout.entries[0]->name(), "P");
    EXPECT_EQ(layout.entries[0]->size(), 0u);
    EXPECT_EQ(layout.entries[1], nullptr);
    EXPECT_NE(dynamic_cast<PointPropertyT<float>*>(layout.entries[2]), nullptr);
}

TEST(PointPropertyTest, ContainerCopyRangePairsByName)
{
    PointPropContainter src, dst;
    auto* sn = new PointPropertyT<Vec3f>("Normals");
    sn->data = {Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)};
    auto* extra = new PointPropertyT<int>("OnlyInSource");
    extra->data = {1, 2, 3};
    auto* wrong_type = new PointPropertyT<float>("Labels");
    wrong_type->data = {7, 8, 9};
    // The normals sit in slot 1 here and in slot 0 of the target, so pairing by slot would match
    // the wrong arrays.
    src.entries = {extra, sn, wrong_type};

    auto* dn = new PointPropertyT<Vec3f>("Normals");
    auto* own = new PointPropertyT<int>("OnlyInDest");
    auto* labels = new PointPropertyT<int>("Labels");
    dst.entries = {dn, own, labels};
    dst.resize(4);
    own->data = {5, 5, 5, 5};
    labels->data = {-1, -1, -1, -1};

    // Copies source elements 1 and 2 (the end 3 is excluded) to positions 2 and 3 of the target.
    // Arrays found on one side only are neither created nor changed.
    dst.copy_range(1, 3, src, 2);
    EXPECT_EQ(dn->data[0], Vec3f(0, 0, 0));
    EXPECT_EQ(dn->data[2], Vec3f(0, 1, 0));
    EXPECT_EQ(dn->data[3], Vec3f(0, 0, 1));
    EXPECT_EQ(own->data, (std::vector<int>{5, 5, 5, 5}));
    // A same-named array of another element type is skipped.
    EXPECT_EQ(labels->data, (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(dst.find("OnlyInSource"), nullptr);
}

TEST(PointPropertyTest, FindTakesTheLowestSlot)
{
    PointPropContainter c;
    auto* first = new PointPropertyT<int>("dup");
    auto* second = new PointPropertyT<float>("dup");
    c.entries = {nullptr, first, second};
    // The null slot 0 is skipped, and of the two arrays with the same name the one in slot 1 wins,
    // whatever its type.
    EXPECT_EQ(c.find("dup"), first);
    EXPECT_EQ(c.find("Dup"), nullptr);  // case-sensitive
    c.remove_all();
    // Removing the arrays keeps the three slots, but the name is no longer found.
    EXPECT_EQ(c.entries.size(), 3u);
    EXPECT_EQ(c.find("dup"), nullptr);
}

TEST(PointPropertyTest, ContainerSwapAndReorderKeepArraysAligned)
{
    PointPropContainter c;
    auto* a = new PointPropertyT<int>("a");
    auto* b = new PointPropertyT<std::vector<int>>("b");
    c.entries = {a, nullptr, b};
    c.resize(3);
    a->data = {0, 1, 2};
    // Each list is one longer than the number in a, so the pairing can be checked after any
    // shuffle. The swap gives a = {2, 1, 0}, and the gather by {1, 2, 0} then gives {1, 0, 2},
    // with list sizes 2, 1 and 3.
    b->data = {{0}, {1, 1}, {2, 2, 2}};
    c.swap_points(0, 2);
    c.reorder({1, 2, 0}, false);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(b->data[i].size(), size_t(a->data[i] + 1));
    EXPECT_EQ(c.reserve(10), 3u);
}
