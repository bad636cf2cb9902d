#pragma once
// Helpers of the point-cloud tests: capturing console and log lines, building clouds.

#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartitioner.h"
#include "Utils/Logger.h"
#include "Utils/tests/StreamCapture.h"

#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace Xol::ToolsTest {

using Testing::StreamCapture;

// Collects the texts of logged lines (with their levels) while alive.
class LogLines
{
public:
    LogLines()
    {
        m_id = Logging::add_callback(
            [this](const Logging::Message& m) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lines.push_back({m.level, m.text});
            },
            0);
    }
    ~LogLines() { Logging::remove_callback(m_id); }
    bool contains(int level, const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& l : m_lines)
            if (l.first == level && l.second == text)
                return true;
        return false;
    }
    // Whether a line of any level holds `part`.
    bool contains_part(const std::string& part) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& l : m_lines)
            if (l.second.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The texts of the lines at `level`, in order.
    std::vector<std::string> texts(int level) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> texts;
        for (const auto& l : m_lines)
            if (l.first == level)
                texts.push_back(l.second);
        return texts;
    }
    // Every line's text, one a line.
    std::string all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string s;
        for (const auto& l : m_lines)
            s += l.second + "\n";
        return s;
    }

private:
    int m_id = -1;
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_lines;
};

inline PointData cloud_of(const std::vector<Vec3f>& points)
{
    PointData cloud;
    cloud.resize(points.size());
    cloud.request_points();
    *cloud.points() = points;
    return cloud;
}

// A flat n x n grid cloud in z = 0 with up normals and one colour, partitioned (cell 2.0, three
// levels). `centred` puts the grid's middle at the origin, else its first point.
inline void make_partitioned_grid_cloud(PointData& cloud, int n, float spacing, bool centred)
{
    const int shift = centred ? n / 2 : 0;
    cloud.resize(std::size_t(n) * std::size_t(n));
    cloud.request_points();
    cloud.request_normals();
    cloud.request_colors();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(n) + std::size_t(x);
            (*cloud.points())[i] = Vec3f(spacing * float(x - shift), spacing * float(y - shift), 0.0f);
            (*cloud.normals())[i] = Vec3f(0, 0, 1);
            (*cloud.rgb8())[i] = Vec3uc(200, 100, 50);
        }
    SpacePartitionParams params;
    params.base_voxel_size = spacing;
    params.levels = 3;
    params.cell_size = 2.0f;
    params.filter_mode = SpacePartitionParams::BASE;
    cloud.build_space_partition(params, false);
}

}  // namespace Xol::ToolsTest
