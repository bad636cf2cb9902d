/*
 * Tests how connected components are grown over neighbour lists, using a small in-memory data
 * class in place of a point cloud. The search asks that class for a point's neighbours and reads
 * and writes its taken flags; the other overrides are fixed answers or do nothing. Flags survive
 * from one call to the next, so the order of calls within a test matters.
 */
#include "SurfaceReconstruction/VSABaseData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace Xol {
namespace {

// Walks one neighbour list through a borrowed pointer, so the list must outlive the iterator.
// current() does no bounds check and must follow a successful valid().
class ListIter : public VSAItemBaseIterT<std::uint64_t>
{
public:
    explicit ListIter(const std::vector<std::uint64_t>* list) : list(list) {}
    void reset() override { position = 0; }
    bool valid() const override { return position < list->size(); }
    void next() override { ++position; }
    std::uint64_t current() const override { return (*list)[position]; }

    const std::vector<std::uint64_t>* list;
    std::size_t position = 0;
};

// Elements with hand-written neighbour lists (which need not be symmetric) and a taken flag.
class NeighbourListData : public VSABaseDataT<std::uint64_t>
{
public:
    // The parameter hides the member and has been moved from by the time taken is sized, hence
    // this->lists.
    explicit NeighbourListData(std::vector<std::vector<std::uint64_t>> lists)
        : lists(std::move(lists)), taken(this->lists.size(), false)
    {
    }

    std::uint64_t n_points() const override { return lists.size(); }
    void point_iter(IterSlot&) const override {}
    // The iterator points into this object's own row, so lists must not be resized while a slot is
    // in use.
    void neighbor_iter(std::uint64_t h, IterSlot& slot) const override { slot = std::make_unique<ListIter>(&lists[h]); }
    void request_labels() override {}
    void release_labels() override {}
    int label(std::uint64_t) const override { return -1; }
    void set_label(std::uint64_t, int) override {}
    void request_queue_property() override {}
    void release_queue_property() override {}
    void* region_ptr(std::uint64_t) const override { return nullptr; }
    void set_region_ptr(std::uint64_t, void*) override {}
    void request_distance_property() override {}
    void release_distance_property() override {}
    float distance(std::uint64_t) const override { return 0.0f; }
    void set_distance(std::uint64_t, float) override {}
    void request_status_bits() override {}
    void clear_flags() override { std::fill(taken.begin(), taken.end(), false); }
    bool is_available(std::uint64_t h) const override { return !taken[h]; }
    void set_available(std::uint64_t h, bool available) override { taken[h] = !available; }
    Vec3d normal(std::uint64_t) const override { return Vec3d(0, 0, 1); }
    Vec3d position(std::uint64_t) const override { return Vec3d(0, 0, 0); }

    // Must stay declared before taken: members are initialised in declaration order, and taken
    // gets its length from this one.
    std::vector<std::vector<std::uint64_t>> lists;
    std::vector<bool> taken;
};

using Components = std::vector<std::shared_ptr<std::vector<std::uint64_t>>>;

// Covers the size limit, the replacement of old results and the flags left behind. The chain has 5
// points and passes the minimum of 3; the pair has 2 and is dropped.
TEST(VSAConnectedComponents, SmallGroupsBecomeUnavailable)
{
    // A chain 0-1-2-3-4 (the link 3 -> 4 one way only) and a pair 5-6; 7 is not listed.
    NeighbourListData data({{1}, {0, 2}, {1, 3}, {2, 4}, {}, {6}, {5}, {0}});
    const std::vector<std::uint64_t> listed{0, 1, 2, 3, 4, 5, 6};
    Components out;
    // A leftover entry that the call has to discard; if results were appended, the size below
    // would be 2.
    out.push_back(nullptr);
    testing::internal::CaptureStdout();
    data.connected_components(listed, out, 3, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Finding connected components... done: 1 components.\n");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(*out[0], (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(data.is_available(5));
    EXPECT_FALSE(data.is_available(6));
    // Members of a kept component are available again after the call, which lets the next call
    // find the chain once more.
    EXPECT_TRUE(data.is_available(0));

    // The pair is skipped by later calls; a minimum equal to the size keeps nothing.
    data.connected_components(listed, out, 5, false);
    // The chain's 5 points do not exceed the minimum of 5, so the chain is dropped too and all
    // seven listed points end up unavailable.
    EXPECT_TRUE(out.empty());
    for (std::uint64_t h = 0; h < 7; ++h) EXPECT_FALSE(data.is_available(h)) << h;
}

TEST(VSAConnectedComponents, UnavailableAndUnlistedPointsDoNotConnect)
{
    // 0-1-2 in a line, 1 taken beforehand; 3 joins 4 only through the unlisted 5.
    NeighbourListData data({{1}, {0, 2}, {1}, {5}, {5}, {3, 4}});
    // Taking point 1 cuts the line's sole link, so 0 and 2 end up in separate components although
    // 1 is listed.
    data.set_available(1, false);
    Components out;
    // Five points are listed and four components come out, since the taken point 1 starts none.
    // The minimum of 0 keeps single points, and the components follow the order of the list, which
    // is why 2 comes before 0.
    data.connected_components({2, 0, 1, 3, 4}, out, 0, false);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(*out[0], (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(*out[1], (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(*out[2], (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(*out[3], (std::vector<std::uint64_t>{4}));

    Components none;
    data.connected_components({}, none, 0, false);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace Xol
