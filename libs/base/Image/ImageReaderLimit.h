#pragma once
// The image reader's process-wide allocation limit, raised for the time of one decode.

namespace Xol {

// Raises the image reader's process-wide allocation limit to 1024 MB while it lives. Decodes
// on several threads share the raise: the first one saves the caller's limit, the last one to
// finish puts it back, so none restores it under another's decode or leaves it raised.
class AllocationLimitRaise
{
public:
    static constexpr int limit_mb = 1024;

    AllocationLimitRaise();
    ~AllocationLimitRaise();
    AllocationLimitRaise(const AllocationLimitRaise&) = delete;
    AllocationLimitRaise& operator=(const AllocationLimitRaise&) = delete;
};

}  // namespace Xol
