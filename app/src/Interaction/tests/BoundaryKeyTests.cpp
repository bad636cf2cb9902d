// The 64-bit boundary key: its layout, none, and the round trip.
#include "Interaction/BoundaryKey.h"

#include <gtest/gtest.h>

using namespace Xol;

TEST(BoundaryKey, LayoutNoneAndRoundTrip)
{
    struct Row
    {
        std::int32_t element, boundary;
        std::int64_t key;
    };
    const Row rows[] = {
        {5, 2, 0x0000000200000005LL},
        {0x10000, 0, 0x0000000000010000LL},
        {0x7fffffff, 0x7fffffff, 0x7fffffff7fffffffLL},
        {-1, -1, -1},
        {-1, 0, -1},  // half chosen is nothing chosen
        {5, -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.element << "/" << r.boundary);
        EXPECT_EQ(boundary_key(r.element, r.boundary), r.key);
        EXPECT_EQ(boundary_key(ToolRecords::SurfaceBoundary{r.element, r.boundary}), r.key);
        const ToolRecords::SurfaceBoundary back = boundary_from_key(r.key);
        if (r.key == kNoBoundaryKey)
            EXPECT_TRUE(back.is_none());
        else
            EXPECT_EQ(back, (ToolRecords::SurfaceBoundary{r.element, r.boundary}));
    }
    // All bits set is none; a key whose halves are out of the id range is none as well.
    EXPECT_TRUE(boundary_from_key(kNoBoundaryKey).is_none());
    EXPECT_TRUE(boundary_from_key(std::int64_t(0x00000001ffffffffLL)).is_none());
    static_assert(boundary_key(5, 2) == 0x0000000200000005LL);
}
