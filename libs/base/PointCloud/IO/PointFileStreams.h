#pragma once
// Small pieces shared by the readers and writers of the binary point files (block-table
// point file, older SplatData and range-data files): the time of the statistics lines and a
// file opened for one of the stream readers. Raw values go through PointCloud/StreamIO.h.

#include "Utils/LogStream.h"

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
// reading file: <path>" in the log; with `verbose`, "Loading <kind>" and the file go
// to the log before reading.
template <typename Read>
bool read_file(const std::string& path, bool verbose, const char* kind, Read&& read)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
    {
        LOG_ERROR("Could not open file: {}", path);
        return false;
    }
    if (verbose)
    {
        LOG_DEBUG_STREAM("Loading " << kind << std::endl);
        LOG_DEBUG_STREAM("\tFile           : " << path << std::endl);
    }
    const bool ok = read(in);
    in.close();
    if (!ok)
    {
        LOG_ERROR("Error reading file: {}", path);
        return false;
    }
    return true;
}

}  // namespace Xol::PointFileStreams
