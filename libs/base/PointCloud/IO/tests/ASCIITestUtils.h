#pragma once
// Helpers of the text and PLY file tests: the facts of the shared third-party files, small
// files written into a temporary folder, bounds of clouds.

#include "PointCloud/IO/tests/IOTestSupport.h"
#include "PointCloud/PointData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace asciitest {

using namespace Xol;

using iotest::data_dir;
using iotest::data_file;
using iotest::facts;

inline Vec3d vec3(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    return Vec3d(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble());
}

struct Bounds
{
    Vec3d lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    std::size_t count = 0;
    void add(const Vec3d& p)
    {
        lo.minimize(p);
        hi.maximize(p);
        ++count;
    }
};

// Each coordinate within tol (absolute) plus 1e-6 relative.
inline void expect_near(const Vec3d& a, const Vec3d& b, double tol, const std::string& what)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], tol + 1e-6 * std::fabs(b[k])) << what << " component " << k;
}

// A temporary folder with files of given text.
class TempFiles
{
public:
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string p = path(name);
        std::ofstream out(p, std::ios::binary);
        out << content;
        return p;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace asciitest
