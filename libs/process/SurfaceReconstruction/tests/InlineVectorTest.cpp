// The inline vector against std::vector: the same elements after the same operations, with
// the first elements in the object and more on the heap, for plain and move-only elements.
#include "SurfaceReconstruction/InlineVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Xol;

namespace {

// Applies the operations of `script` to both vectors: a number appends it, -1 clears, -2
// reserves 5, -3 replaces the vector by a moved-from copy of itself, -4 by a copy.
template <class Small, class Make>
void run_script(const std::vector<int>& script, Small& small, std::vector<int>& plain, Make make)
{
    for (const int step : script) {
        if (step >= 0) {
            if (step % 2)
                small.push_back(make(step));
            else
                small.emplace_back(make(step));
            plain.push_back(step);
        } else if (step == -1) {
            small.clear();
            plain.clear();
        } else if (step == -2) {
            small.reserve(5);
            EXPECT_GE(small.capacity(), 5u);
        } else if (step == -3) {
            Small moved(std::move(small));
            EXPECT_TRUE(small.empty());
            small = std::move(moved);
        } else if (step == -4) {
            if constexpr (std::is_copy_constructible_v<typename Small::value_type>) {
                const Small copy(small);
                small.clear();
                small = copy;
            }
        }
    }
}

const std::vector<std::vector<int>> kScripts = {
    {},
    {1},
    {1, 2},
    {1, 2, 3, 4, 5, 6, 7},
    {1, -3, 2, -3, 3},
    {1, 2, 3, -1, 4},
    {-2, 1, 2, -3},
    {1, -4, 2, 3, -4, -3},
    {1, 2, -1, -1, 5, -3, -4},
};

}  // namespace

TEST(InlineVector, MatchesStdVectorWithPlainElements)
{
    for (const auto& script : kScripts) {
        InlineVector<std::string, 1> small;
        std::vector<int> plain;
        run_script(script, small, plain, [](int v) { return std::to_string(v) + std::string(20, 'x'); });
        ASSERT_EQ(small.size(), plain.size());
        EXPECT_EQ(small.empty(), plain.empty());
        for (size_t k = 0; k < plain.size(); ++k)
            EXPECT_EQ(small[k], std::to_string(plain[k]) + std::string(20, 'x'));
        if (!plain.empty())
            EXPECT_EQ(small.back(), std::to_string(plain.back()) + std::string(20, 'x'));
        EXPECT_EQ(size_t(small.end() - small.begin()), plain.size());
    }
}

TEST(InlineVector, MatchesStdVectorWithMoveOnlyElements)
{
    for (const auto& script : kScripts) {
        InlineVector<std::unique_ptr<int>, 1> small;
        std::vector<int> plain;
        run_script(script, small, plain, [](int v) { return std::make_unique<int>(v); });
        ASSERT_EQ(small.size(), plain.size());
        size_t k = 0;
        for (const auto& p : small) {
            ASSERT_TRUE(p);
            EXPECT_EQ(*p, plain[k++]);
        }
    }
}

// An element appended from one of the vector's own elements while it grows to the heap.
TEST(InlineVector, AppendsACopyOfItsOwnElementWhileGrowing)
{
    InlineVector<std::string, 2> small;
    small.push_back("first element, long enough for the heap");
    small.push_back("second");
    small.push_back(small[0]);
    small.emplace_back(small[1]);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(small[2], "first element, long enough for the heap");
    EXPECT_EQ(small[3], "second");
}
