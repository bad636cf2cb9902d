#include "PointCloud/PointData.h"

#include "File/FileTools.h"
#include "Geometry/Matrix4x4.h"
#include "Image/ProgressBase.h"
#include "PointCloud/IO/ASCIILines.h"
#include "PointCloud/IO/XYZIO.h"
#include "Utils/LogStream.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTextStream>

#include <iostream>
#include <mutex>
#include <new>
#include <vector>

namespace Xol {

bool XYZReader::read(const char* path, PointData* cloud, ProgressBase* progress)
{
    try {
        return read_data(path, cloud, progress);
    } catch (const std::bad_alloc&) {
        // No half-read cloud is left to be taken for the file.
        cloud->clear();
        LOG_ERROR("XYZIO: not enough memory to read file: {}", path);
        return false;
    }
}

bool XYZReader::read_data(const char* path, PointData* cloud, ProgressBase* progress)
{
    AsciiLines::TextBuffer bytes;
    if (!AsciiLines::read_file(path, "XYZIO", bytes))
        return false;

    ProgressBase own_progress;
    if (!progress) progress = &own_progress;
    progress->set_value(1);
    LOG_DEBUG_STREAM("File read." << std::endl);

    AsciiLines::LineIndex index;
    index.build(bytes, 0);
    const std::uint64_t n = index.count();
    LOG_DEBUG_STREAM("Importing " << n << " points from " << path << std::endl);

    cloud->clear();
    // Every kept line writes both arrays; the other lines are dropped below.
    cloud->resize_for_overwrite(n, {PointData::StdPoints, PointData::StdRGB8});

    progress->start(n, 1, QT_TRANSLATE_NOOP("Progress", "Loading xyz file"));
    // The reading team shares the progress. A plain mutex, not an OpenMP critical: this runs on
    // job and reader threads that OpenMP did not start, where LLVM's runtime under its race
    // checker stops inside a critical section.
    std::mutex progress_mutex;
    Vec3f* points = cloud->points()->data();
    Vec3uc* colors = cloud->rgb8()->data();
    std::vector<unsigned char> keep(n, 0);
    AsciiLines::for_each_line(index, 0, n, [&](std::uint64_t k, std::string_view line, AsciiLines::Fields& f) {
        AsciiLines::split(line, true, f);
        double x = 0, y = 0, z = 0;
        // A line is a point only when its coordinates are numbers: a count line, a text
        // header or an empty line is none.
        if (f.count >= 3 && AsciiLines::to_double(f.field[0], x) && AsciiLines::to_double(f.field[1], y) &&
            AsciiLines::to_double(f.field[2], z)) {
            points[k] = Vec3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
            if (f.count >= 7)  // x y z intensity r g b
                colors[k] = Vec3uc(AsciiLines::to_channel(f.field[4]), AsciiLines::to_channel(f.field[5]),
                                   AsciiLines::to_channel(f.field[6]));
            else if (f.count == 6)  // x y z r g b
                colors[k] = Vec3uc(AsciiLines::to_channel(f.field[3]), AsciiLines::to_channel(f.field[4]),
                                   AsciiLines::to_channel(f.field[5]));
            else
                colors[k] = Vec3uc(255, 255, 255);
            keep[k] = 1;
        }
        if (k % 1000 == 0) {
            const std::lock_guard<std::mutex> lock(progress_mutex);
            progress->advance(1000);
        }
    });
    cloud->keep_points(keep);
    progress->set_value(100);
    return true;
}

namespace PointDataIO {

bool save_ascii(const PointData& cloud, const char* path, const Matrix4x4* transform)
{
    const auto* pts = cloud.points();
    const auto* ptsd = cloud.points_d();
    if (!pts && !ptsd) {
        LOG_WARNING("Expecting buffer with cartesian coordinates");
        return false;
    }
    // Written beside the old file, which it replaces only when complete.
    QSaveFile file(QString::fromUtf8(path));
    // A file that cannot be made or written keeps its reason for last_write_failure().
    if (!open_save_file(file, QIODevice::WriteOnly | QIODevice::Text)) {
        LOG_ERROR("Could not save file: {}", path);
        return false;
    }
    const auto* i32 = cloud.intensities32();
    const auto* i8 = cloud.intensities8();
    const bool colors = cloud.has_colors();
    const std::uint64_t n = cloud.size();

    QTextStream out(&file);
    out << n << '\n';
    // Coordinates with 10 significant digits: a millimetre of a coordinate in the millions
    // (a geo-referenced cloud) survives; intensities with the stream's usual six.
    constexpr int kCoordinateDigits = 10, kIntensityDigits = 6;
    for (std::uint64_t i = 0; i < n; ++i) {
        Vec3d p = ptsd ? (*ptsd)[i] : Vec3d((*pts)[i][0], (*pts)[i][1], (*pts)[i][2]);
        if (transform) p = transform->transform_affine(p);
        // Float positions are written as the floats they are, not with their binary tail.
        if (!ptsd && !transform) out.setRealNumberPrecision(7);
        else out.setRealNumberPrecision(kCoordinateDigits);
        out << p[0] << ' ' << p[1] << ' ' << p[2] << ' ';
        out.setRealNumberPrecision(kIntensityDigits);
        if (i32) out << (*i32)[i];
        else if (i8) out << (*i8)[i] / 255.0;
        else out << 1;
        if (colors) {
            const Vec3uc c = cloud.rgb8_color(i);
            out << ' ' << int(c[0]) << ' ' << int(c[1]) << ' ' << int(c[2]);
        }
        out << '\n';
    }
    out.flush();
    if (!commit_save_file(file, out.status() == QTextStream::Ok)) {
        // A full disk must not pass for a saved file.
        LOG_ERROR("Could not save file: {}", path);
        return false;
    }
    LOG_DEBUG_STREAM("File saved: " << path << std::endl);
    return true;
}

}  // namespace PointDataIO

}  // namespace Xol
