#include "PointCloud/PointData.h"

#include "Image/ProgressBase.h"
#include "PointCloud/IO/ASCIILines.h"
#include "PointCloud/IO/PTXIO.h"
#include "Utils/LogStream.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <cmath>
#include <iostream>
#include <mutex>
#include <new>
#include <vector>

namespace Xol {

namespace {

constexpr int kHeaderLines = 10;

// One scan's point lines and how they map into the cloud's frame.
struct ScanBlock
{
    std::uint64_t first_line = 0;  // index of its first point line
    std::uint64_t lines = 0;       // number of point lines present
    double z_sign = 1.0;           // -1 when the scan's frame was left-handed
    bool transformed = false;      // false: points are already in the cloud's frame
    Matrix4x4 to_cloud;            // scan frame to the first scan's frame
};

// Negates the z axis of a left-handed frame; the sign to apply to the points' z.
double make_right_handed(Matrix4x4& pose)
{
    const double d = PTXReader::handedness(pose);
    if (d < 0.0) {
        LOG_WARNING("WARNING sop not right hand sided: {}... fixing", d);
        for (int r = 0; r < 3; ++r) pose(r, 2) = -pose(r, 2);
        return -1.0;
    }
    if (std::fabs(d - 1.0) > 0.001)
        LOG_WARNING("WARNING sop axes are not orthonormal: {}", d);
    return 1.0;
}

QStringList header_lines(const AsciiLines::LineIndex& index, std::uint64_t first)
{
    QStringList lines;
    const std::uint64_t n = index.count();
    AsciiLines::LineIndex::Cursor cursor(index, std::min(first, n));
    for (std::uint64_t i = first; i < n && i < first + kHeaderLines; ++i) {
        const std::string_view l = cursor.next();
        lines << QString::fromUtf8(l.data(), static_cast<qsizetype>(l.size())).simplified();
    }
    return lines;
}

}  // namespace

double PTXReader::handedness(const Matrix4x4& p)
{
    const Vec3d x(p(0, 0), p(1, 0), p(2, 0));
    const Vec3d y(p(0, 1), p(1, 1), p(2, 1));
    const Vec3d z(p(0, 2), p(1, 2), p(2, 2));
    return (x % y) | z;
}

namespace {

thread_local std::string t_lastError;
thread_local std::string t_lastWarning;

}  // namespace

const std::string& PTXReader::last_error() { return t_lastError; }

const std::string& PTXReader::last_warning() { return t_lastWarning; }

bool PTXReader::parse_header(const QStringList& lines, std::uint64_t& columns, std::uint64_t& rows, Matrix4x4& pose,
                             bool quiet)
{
    auto fail = [quiet](const char* text) {
        if (!quiet) {
            LOG_WARNING("{}", text);
            t_lastError = text;
        }
        return false;
    };
    if (lines.size() < kHeaderLines) return fail("PTXIO: error parsing header (1)");
    bool ok = false;
    const int c = lines[0].toInt(&ok);
    if (!ok || c < 0) return fail("PTXIO: error parsing header (2)");
    const int r = lines[1].toInt(&ok);
    if (!ok || r < 0) return fail("PTXIO: error parsing header (3)");

    Matrix4x4 m;
    for (int i = 2; i < 6; ++i) {
        const QStringList fields = lines[i].simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() != 3) return fail("PTXIO: error parsing header: invalid line");
        // Line 3 is the position (4th column), lines 4 to 6 the x, y and z axes.
        const int column = i == 2 ? 3 : i - 3;
        for (int k = 0; k < 3; ++k) {
            const double v = fields[k].toDouble(&ok);
            if (!ok) return fail("PTXIO: error parsing header: invalid entry");
            m(k, column) = v;
        }
    }
    columns = static_cast<std::uint64_t>(c);
    rows = static_cast<std::uint64_t>(r);
    pose = m;
    return true;
}

bool PTXReader::read_header(const QStringList& lines, std::uint64_t& columns, std::uint64_t& rows, Matrix4x4& pose)
{
    return parse_header(lines, columns, rows, pose, false);
}

bool PTXReader::read_headers(const char* path, Matrix4x4& pose)
{
    t_lastError.clear();
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        LOG_DEBUG_STREAM("Could not open file: " << path << std::endl);
        t_lastError = "Could not open file";
        return false;
    }
    QStringList lines;
    while (lines.size() < kHeaderLines && !file.atEnd())
        lines << QString::fromUtf8(file.readLine()).simplified();
    file.close();
    std::uint64_t columns = 0, rows = 0;
    return read_header(lines, columns, rows, pose);
}

bool PTXReader::read_scan(const char* path, PointData* cloud, ProgressBase* progress)
{
    try {
        return read_scan_data(path, cloud, progress);
    } catch (const std::bad_alloc&) {
        // No half-read scan is left to be taken for the file.
        cloud->clear();
        LOG_ERROR("PTXIO: not enough memory to read file: {}", path);
        t_lastError = "not enough memory to read the file";
        return false;
    }
}

bool PTXReader::read_scan_data(const char* path, PointData* cloud, ProgressBase* progress)
{
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    t_lastError.clear();
    t_lastWarning.clear();
    AsciiLines::TextBuffer bytes;
    if (!AsciiLines::read_file(path, "PTXIO", bytes)) {
        t_lastError = "Could not open file";
        return false;
    }

    AsciiLines::LineIndex index;
    index.build(bytes, 0);
    const std::uint64_t n_lines = index.count();

    std::uint64_t columns = 0, rows = 0;
    Matrix4x4 pose;
    if (!read_header(header_lines(index, 0), columns, rows, pose)) return false;
    const double first_sign = make_right_handed(pose);
    Matrix4x4 to_first = pose;
    const bool invertible = to_first.invert();

    // Split the point lines into scans: after a scan's columns x rows lines another header
    // may follow; lines that do not form one belong to the scan before them.
    std::vector<ScanBlock> blocks;
    std::uint64_t grid_total = columns * rows;
    {
        ScanBlock b;
        b.first_line = kHeaderLines;
        b.z_sign = first_sign;
        std::uint64_t grid = columns * rows;
        std::uint64_t line = kHeaderLines;
        for (;;) {
            const std::uint64_t left = n_lines > line ? n_lines - line : 0;
            if (grid >= left) {
                b.lines = left;
                blocks.push_back(b);
                if (grid > left) {
                    // The lines present are read; the shortfall is told, not hidden.
                    t_lastWarning = "the file ends after " + std::to_string(left) + " of the " +
                                    std::to_string(grid) + " point lines of its header";
                    LOG_WARNING("WARNING PTXIO: {}: {}", t_lastWarning, path);
                }
                break;
            }
            const std::uint64_t next = line + grid;
            std::uint64_t c = 0, r = 0;
            Matrix4x4 p;
            if (n_lines - next < kHeaderLines || !parse_header(header_lines(index, next), c, r, p, true)) {
                b.lines = left;  // trailing lines stay points of this scan
                blocks.push_back(b);
                break;
            }
            b.lines = grid;
            blocks.push_back(b);
            ScanBlock nb;
            nb.first_line = next + kHeaderLines;
            nb.z_sign = make_right_handed(p);
            if (invertible) {
                nb.to_cloud = to_first * p;
                nb.transformed = true;
            } else {
                LOG_WARNING("WARNING PTXIO: the first scan's pose cannot be inverted; later scans are read untransformed");
            }
            b = nb;
            grid = c * r;
            grid_total += grid;
            line = nb.first_line;
        }
    }

    std::uint64_t n_points = 0;
    for (const auto& b : blocks) n_points += b.lines;

    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    LOG_DEBUG_STREAM("File read after " << ms << "ms. Num Points " << grid_total << std::endl);

    cloud->clear();
    VariantEntryMap& props = cloud->cloud_properties();
    props.set_name(QFileInfo(QString::fromUtf8(path)).completeBaseName().toStdString());
    if (blocks.size() == 1) {
        // The grid describes the cloud only when it holds one scan.
        if (rows) props.set_int("numRows", static_cast<std::int64_t>(rows));
        if (columns) props.set_int("numColumns", static_cast<std::int64_t>(columns));
    }
    if (pose == Matrix4x4::identity()) props.remove("sop");
    else props.set_matrix4d("sop", pose);

    // Every line writes all four arrays: they are not filled beforehand.
    cloud->resize_for_overwrite(n_points, {PointData::StdPoints, PointData::StdIntensities32, PointData::StdRGB8,
                                           PointData::StdFilterBits});

    ProgressBase own_progress;
    if (!progress) progress = &own_progress;
    progress->start(n_points, 1, QT_TRANSLATE_NOOP("Progress", "Parsing ptx file"));
    // The reading team shares the progress. A plain mutex, not an OpenMP critical: this runs on
    // job and reader threads that OpenMP did not start, where LLVM's runtime under its race
    // checker stops inside a critical section.
    std::mutex progress_mutex;

    Vec3f* points = cloud->points()->data();
    float* intensities = cloud->intensities32()->data();
    Vec3uc* colors = cloud->rgb8()->data();
    unsigned char* filter = cloud->filter_bits()->data();

    std::uint64_t point_base = 0;
    for (const ScanBlock& block : blocks) {
        AsciiLines::for_each_line(index, block.first_line, block.first_line + block.lines,
                                  [&](std::uint64_t line, std::string_view text, AsciiLines::Fields& f) {
            const std::uint64_t k = point_base + (line - block.first_line);
            AsciiLines::split(text, false, f);
            if (f.count >= 4) {
                double x = 0, y = 0, z = 0, in = 0;
                const bool ok = AsciiLines::to_double(f.field[0], x) & AsciiLines::to_double(f.field[1], y) &
                                AsciiLines::to_double(f.field[2], z);
                AsciiLines::to_double(f.field[3], in);
                // Missing returns are written as 0 0 0; unreadable coordinates are no point either.
                const bool invalid = !ok || std::sqrt(x * x + y * y + z * z) < 1e-6;
                filter[k] = invalid ? static_cast<unsigned char>(PointFilterInvalid) : static_cast<unsigned char>(0);
                Vec3d p(x, y, block.z_sign * z);
                if (block.transformed) p = block.to_cloud.transform_point(p);
                points[k] = Vec3f(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
                intensities[k] = static_cast<float>(in);
                colors[k] = f.count >= 7 ? Vec3uc(AsciiLines::to_channel(f.field[4]), AsciiLines::to_channel(f.field[5]),
                                                  AsciiLines::to_channel(f.field[6]))
                                         : Vec3uc(255, 255, 255);
            } else {
                filter[k] = PointFilterInvalid;
                points[k] = Vec3f(0.0f, 0.0f, 0.0f);
                intensities[k] = 0.0f;
                colors[k] = Vec3uc(255, 255, 255);
            }
            if (k % 1000 == 0) {
                const std::lock_guard<std::mutex> lock(progress_mutex);
                progress->advance(1000);
            }
        });
        point_base += block.lines;
    }
    LOG_DEBUG_STREAM(std::endl);
    return true;
}

}  // namespace Xol
