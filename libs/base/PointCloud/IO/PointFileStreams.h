#pragma once
// Small pieces shared by the readers and writers of the binary point files (block-table
// point file, older SplatData and range-data files): the time of the statistics lines and a
// file opened for one of the stream readers. Raw values go through PointCloud/StreamIO.h.

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

namespace Xol::PointFileStreams {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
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
