#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Xol {
namespace {

using Testing::StreamCapture;

// Jobs print from several threads at once while a test holds std::cout: every line arrives whole
// and none is lost (a plain string buffer corrupts the heap).
TEST(StreamCapture, KeepsEveryLineThatSeveralThreadsPrintAtOnce)
{
    constexpr int threadCount = 4;
    constexpr int lineCount = 20000;
    std::string text;
    {
        StreamCapture quiet;
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([t] {
                // One write per line, so that lines cannot interleave.
                for (int i = 0; i < lineCount; ++i)
                    std::cout << ("Thread " + std::to_string(t) + " line " + std::to_string(i) + "\n") << std::flush;
            });
        for (auto& thread : threads) thread.join();
        text = quiet.text();
    }
    std::istringstream lines(text);
    std::vector<int> next(threadCount, 0);
    std::string word, lineWord;
    int t = 0, i = 0;
    while (lines >> word >> t >> lineWord >> i) {
        ASSERT_EQ(word, "Thread");
        ASSERT_EQ(lineWord, "line");
        ASSERT_TRUE(t >= 0 && t < threadCount);
        // Each thread's lines keep their order.
        ASSERT_EQ(i, next[size_t(t)]);
        ++next[size_t(t)];
    }
    EXPECT_EQ(next, std::vector<int>(threadCount, lineCount));
}

TEST(StreamCapture, RestoresTheStreamAndCapturesOnlyItsOwn)
{
    std::ostringstream target;
    std::streambuf* const before = target.rdbuf();
    {
        StreamCapture capture(target);
        target << "held " << 42 << '\n';
        EXPECT_EQ(capture.text(), "held 42\n");
    }
    EXPECT_EQ(target.rdbuf(), before);
    target << "after";
    EXPECT_EQ(target.str(), "after");
}

}  // namespace
}  // namespace Xol
