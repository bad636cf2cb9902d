#pragma once
// Small pieces shared by the readers and writers of the binary point files (block-table
// point file, older SplatData and range-data files, property-table blocks, geometry files):
// raw values in and out of a stream, the time of the statistics lines, and a file opened
// for one of the stream readers.

#include <chrono>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <string>

namespace Xol::PointFileStreams {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One value as its raw (little-endian) bytes; false when the stream ended or failed first.
template <typename T>
bool get(std::istream& in, T& value)
{
    in.read(reinterpret_cast<char*>(&value), sizeof(T));
    return std::size_t(in.gcount()) == sizeof(T) && !in.fail();
}

template <typename T>
void put(std::ostream& out, const T& value)
{
    out.write(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Opens the file for binary reading and hands the stream to `read` (a callable taking
// std::istream& and returning bool). Failures print "Could not open file: <path>" or "Error
// reading file: <path>" on standard error; with `verbose`, "Loading <kind>" and the file go
// to standard output before reading.
template <typename Read>
bool read_file(const std::string& path, bool verbose, const char* kind, Read&& read)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
    {
        std::cerr << "Could not open file: " << path << std::endl;
        return false;
    }
    if (verbose)
        std::cout << "Loading " << kind << std::endl << "\tFile           : " << path << std::endl;
    const bool ok = read(in);
    in.close();
    if (!ok)
    {
        std::cerr << "Error reading file: " << path << std::endl;
        return false;
    }
    return true;
}

}  // namespace Xol::PointFileStreams
