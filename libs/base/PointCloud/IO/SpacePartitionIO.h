#pragma once
// Stored form of a SpacePartition (little-endian, no padding):
//
//   3 x f64  marker: three times the largest finite double
//   u32      version, 1
//   3 x f64  origin
//   3 x i32  grid size nx, ny, nz
//   f64      cell size
//   i32      level count
//   f64      base voxel size
//   u64      number of cells C, then C cells in list order
//
// Stored cell: grid index (3 x i32), u64 range count n, the n mask bytes, then n pairs of
// u64 (first point, end point).
//
// The older form, still read, has no marker, version or base voxel size: origin, grid size,
// cell size, level count, number of cells, cells. It is told apart by its first three doubles
// not all being the marker; the partition then keeps its base voxel size.

#include "PointCloud/SpacePartition.h"

#include <iosfwd>
#include <string>

namespace Xol::SpacePartitionIO {

// Largest index grid a stored partition may ask for (as the partitioner builds at most).
constexpr std::int64_t kMaxGridPositions = SpacePartition::kMaxGridPositions;

// Writes the stored form; true when the stream is still good.
bool write(const SpacePartition& partition, std::ostream& out);
// Replaces the partition by the stored form read from the stream. False for a short or
// implausible input (a grid beyond kMaxGridPositions, counts that cannot fit the rest of the
// stream, a cell outside the grid, a range ending before it starts); the partition then holds
// what was read so far and is to be discarded.
bool read(SpacePartition& partition, std::istream& in);
// Opens the file for binary reading and runs read(); false without a message when the file
// cannot be opened.
bool read_file(SpacePartition& partition, const std::string& path);

bool write_cell(const SpacePartition::Cell& cell, std::ostream& out);
bool read_cell(SpacePartition::Cell& cell, std::istream& in);

}  // namespace Xol::SpacePartitionIO
