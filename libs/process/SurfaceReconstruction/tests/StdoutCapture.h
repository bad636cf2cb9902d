#pragma once
// Redirects standard output into a string while it lives.

#include <iostream>
#include <sstream>

namespace Xol::ProcessingTest {

struct Capture
{
    std::ostringstream text;
    std::streambuf* old;
    Capture() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~Capture() { std::cout.rdbuf(old); }
};

}  // namespace Xol::ProcessingTest
