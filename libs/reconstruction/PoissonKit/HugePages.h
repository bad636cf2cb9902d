#pragma once
// Large blocks of memory of their own. On Linux a block is mapped, aligned to 2 MiB and offered
// transparent huge pages, since first touching fresh memory one 4 KiB page at a time costs
// seconds per gigabyte; elsewhere it comes from operator new.

#include <cstddef>

namespace Xol::prkit {

// The bytes a block asked for with `bytes` holds (whole huge pages on Linux).
std::size_t huge_block_size(std::size_t bytes);
// A block of huge_block_size(bytes) bytes; throws std::bad_alloc when none can be had.
void* allocate_huge_block(std::size_t bytes);
// Gives back a block of allocate_huge_block(bytes); `bytes` may also be its huge_block_size.
void release_huge_block(void* block, std::size_t bytes) noexcept;

}  // namespace Xol::prkit
