/*
 * Saves a cloud as a binary little-endian PLY file and loads PLY files in text or either binary
 * byte order. Saving writes a header and then fixed-size rows, which are packed in parallel into a
 * buffer and written chunk by chunk. Loading takes the whole file into memory, parses the header
 * into elements and properties, and then pulls the values one after another through a cursor. That
 * cursor has no way to seek, so data that is not wanted must still be decoded to reach what
 * follows. The loaded cloud is touched only after all vertices have been decoded, so a failed load
 * leaves it as it was.
 */
#include "PointCloud/PointData.h"
#include "Utils/Logger.h"

#include "Geometry/Matrix4x4.h"
#include "PointCloud/IO/ASCIILines.h"
#include "PointCloud/IO/PLYIO.h"

#include "File/FileTools.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

namespace Xol {

// The reader relies on this too: little-endian values are copied as they are and only big-endian
// ones are reversed.
static_assert(std::endian::native == std::endian::little, "the PLY writer stores native little-endian values");

namespace {

// ------------------------------------------------------------------------------------------
// Writing

constexpr std::uint64_t kWriteChunk = 1u << 20;  // vertices per buffered write

// Whether the transform moves the centre of the "Points" bounding box far from the origin.
bool far_from_origin(const PointData& cloud, const Matrix4x4& m)
{
    // Only the float points are examined. save_ply() asks this only when the cloud has no double
    // points, because those select double output by themselves.
    const auto* pts = cloud.points();
    if (!pts || pts->empty()) return false;
    Vec3f lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vec3f& p : *pts) {
        lo.minimize(p);
        hi.maximize(p);
    }
    const Vec3d c((double(lo[0]) + hi[0]) * 0.5, (double(lo[1]) + hi[1]) * 0.5, (double(lo[2]) + hi[2]) * 0.5);
    // Far from the origin a float is too coarse for the coordinates: near 500000 its steps are
    // 0.03125. A box from 0 to 10 moved by 500000 along x has its centre near 500005, beyond the
    // limit of 1000, so the file gets double coordinates.
    return m.transform_affine(c).norm() > 1000.0;
}

// Copies the bytes because rows are packed without padding and a value may start at an odd
// address. The returned position lets calls be nested, with the innermost value written first.
template <typename T>
inline char* put(char* out, T v)
{
    std::memcpy(out, &v, sizeof(T));
    return out + sizeof(T);
}

// ------------------------------------------------------------------------------------------
// Reading

enum class PlyType { Invalid, Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

// PLY files use two families of type names, such as "uchar" and "uint8"; both map to the same
// type.
PlyType type_of(const std::string& name)
{
    if (name == "char" || name == "int8") return PlyType::Int8;
    if (name == "uchar" || name == "uint8") return PlyType::UInt8;
    if (name == "short" || name == "int16") return PlyType::Int16;
    if (name == "ushort" || name == "uint16") return PlyType::UInt16;
    if (name == "int" || name == "int32") return PlyType::Int32;
    if (name == "uint" || name == "uint32") return PlyType::UInt32;
    if (name == "float" || name == "float32") return PlyType::Float32;
    if (name == "double" || name == "float64") return PlyType::Float64;
    return PlyType::Invalid;
}

// Gives the bytes a value takes in binary data. It drives the cursor in ValueSource::read() and
// the smallest possible row size in PLYReader::read().
int size_of(PlyType t)
{
    switch (t) {
    case PlyType::Int8:
    case PlyType::UInt8: return 1;
    case PlyType::Int16:
    case PlyType::UInt16: return 2;
    case PlyType::Int32:
    case PlyType::UInt32:
    case PlyType::Float32: return 4;
    case PlyType::Float64: return 8;
    default: return 0;
    }
}

// For a list, type is the type of the items and count_type that of the number stored before them;
// count_type stays Invalid for a single value.
struct PlyProperty
{
    std::string name;
    PlyType type = PlyType::Invalid;
    bool is_list = false;
    PlyType count_type = PlyType::Invalid;
};

// The order of the properties is the order of the values in each row, so it must be kept as the
// header gives it.
struct PlyElement
{
    std::string name;
    std::uint64_t count = 0;
    std::vector<PlyProperty> properties;
};

enum class PlyFormat { Ascii, BinaryLE, BinaryBE };

// Values in file order, binary or text.
class ValueSource
{
public:
    // Keeps a reference to the buffer, which therefore has to outlive this object; pos is the
    // first byte after the header.
    ValueSource(const AsciiLines::TextBuffer& bytes, std::uint64_t pos, PlyFormat format)
        : m_bytes(bytes), m_pos(pos), m_format(format)
    {
    }

    // The position never passes the end, because each read checks the bounds before moving;
    // otherwise this unsigned difference would wrap to a huge number.
    std::uint64_t remaining() const { return m_bytes.size() - m_pos; }

    // Every value is returned as a double, which holds all the integer types here exactly. In text
    // files the declared type is ignored, so "300" in a uchar column arrives as 300 and the caller
    // has to limit it.
    bool read(PlyType t, double& v)
    {
        if (m_format == PlyFormat::Ascii) return read_text(v);
        const int n = size_of(t);
        if (remaining() < static_cast<std::uint64_t>(n)) return false;
        unsigned char b[8];
        std::memcpy(b, m_bytes.data() + m_pos, static_cast<size_t>(n));
        m_pos += static_cast<std::uint64_t>(n);
        // Only the n bytes of the value are turned round: the big-endian float 3F 80 00 00 becomes
        // 00 00 80 3F, which reads as 1.0.
        if (m_format == PlyFormat::BinaryBE) std::reverse(b, b + n);
        switch (t) {
        case PlyType::Int8: v = static_cast<std::int8_t>(b[0]); break;
        case PlyType::UInt8: v = b[0]; break;
        case PlyType::Int16: v = get<std::int16_t>(b); break;
        case PlyType::UInt16: v = get<std::uint16_t>(b); break;
        case PlyType::Int32: v = get<std::int32_t>(b); break;
        case PlyType::UInt32: v = get<std::uint32_t>(b); break;
        case PlyType::Float32: v = get<float>(b); break;
        case PlyType::Float64: v = get<double>(b); break;
        default: return false;
        }
        return true;
    }

    // The value count of a list: a whole number no larger than the bytes left, as every value
    // takes at least one byte. False for any other count (a text count such as "2.5", "nan"
    // or "1e300" included) and at the end of the data.
    bool read_count(PlyType t, std::uint64_t& count)
    {
        double v = 0.0;
        // The count itself has already been consumed, so remaining() covers only what follows it.
        // The test is written as !(v >= 0.0) because every comparison with NaN is false, which
        // makes NaN fail here.
        if (!read(t, v) || !(v >= 0.0) || v != std::floor(v) || v > static_cast<double>(remaining())) return false;
        count = static_cast<std::uint64_t>(v);
        return true;
    }

private:
    template <typename T>
    static T get(const unsigned char* b)
    {
        T v;
        std::memcpy(&v, b, sizeof(T));
        return v;
    }

    // Line ends count as ordinary white space, so a row may span several lines or share one with
    // others. The position moves past a token even when it is not a number.
    bool read_text(double& v)
    {
        const char* data = m_bytes.data();
        const std::uint64_t n = m_bytes.size();
        while (m_pos < n && std::isspace(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
        if (m_pos >= n) return false;
        const std::uint64_t s = m_pos;
        while (m_pos < n && !std::isspace(static_cast<unsigned char>(data[m_pos]))) ++m_pos;
        return AsciiLines::to_double(std::string_view(data + s, m_pos - s), v);
    }

    const AsciiLines::TextBuffer& m_bytes;
    std::uint64_t m_pos;
    PlyFormat m_format;
};

// Logs the reason and returns false, so that a caller can report and leave in one statement.
bool fail(const std::string& text)
{
    LOG_WARNING("PLYIO: {}", text);
    return false;
}

// Brings a colour value to 0..255 according to its declared type, rounding to the nearest whole
// number. A float 0.5 becomes 127.5 and then 128; a 16-bit 65535 becomes 255. Other types are
// taken as 0..255 already and only limited.
unsigned char channel(PlyType t, double v)
{
    if (t == PlyType::Float32 || t == PlyType::Float64) v *= 255.0;  // float colours are 0..1
    else if (t == PlyType::UInt16) v = v * 255.0 / 65535.0;
    // Catches NaN as well as zero and negative values, before a conversion to unsigned char that
    // would be undefined for them.
    if (!(v > 0.0)) return 0;
    return static_cast<unsigned char>(std::min(255.0, std::floor(v + 0.5)));
}

}  // namespace

namespace PointDataIO {

// Double points are preferred when the cloud has them, and float points serve otherwise. The
// transform is optional and applies to the written values only; the cloud stays unchanged.
bool save_ply(const PointData& cloud, const std::string& path, const Matrix4x4* transform)
{
    const auto* pts = cloud.points();
    const auto* ptsd = cloud.points_d();
    if (!pts && !ptsd) {
        LOG_WARNING("Expecting buffer with cartesian coordinates");
        return false;
    }
    // The order matters: the bounding box is computed only when there are no double points and a
    // transform is given.
    const bool as_double = ptsd != nullptr || (transform && far_from_origin(cloud, *transform));
    const auto* normals = cloud.normals();
    const bool colors = cloud.has_colors();
    // Intensities as in the text export: one float 0..1 per point, from either property.
    const bool intensities = cloud.has_intensities();
    const std::uint64_t n = cloud.size();

    // Written beside the old file, which it replaces only when complete: a failed write (full
    // disk, file-size limit) leaves the old file whole.
    bool opened = false;
    const bool ok = write_file_replacing(path, [&](std::ostream& out) {
    opened = true;
    const char* ct = as_double ? "double" : "float";
    std::ostringstream header;
    header << "ply\nformat binary_little_endian 1.0\nelement vertex " << n << "\n";
    header << "property " << ct << " x\nproperty " << ct << " y\nproperty " << ct << " z\n";
    if (normals) header << "property float nx\nproperty float ny\nproperty float nz\n";
    if (colors) header << "property uchar red\nproperty uchar green\nproperty uchar blue\n";
    if (intensities) header << "property float intensity\n";
    header << "end_header\n";
    out << header.str();

    // Bytes per row; the terms must match the properties declared in the header and the order of
    // the put() calls below. Float points with normals and colours take 12 + 12 + 3 = 27 bytes,
    // double points with everything 24 + 12 + 3 + 4 = 43.
    const std::uint64_t stride = (as_double ? 24 : 12) + (normals ? 12 : 0) + (colors ? 3 : 0) + (intensities ? 4 : 0);
    // Sized for one chunk at most and reused for each. An empty cloud gets an empty buffer, the
    // loop below does not run, and the file consists of the header alone.
    std::vector<char> buffer(static_cast<size_t>(std::min(n, kWriteChunk) * stride));
    Matrix4x4 rot;
    if (transform) {
        rot = *transform;
        // Normals are directions, so the translation must not be added to them.
        rot(0, 3) = rot(1, 3) = rot(2, 3) = 0.0;
    }
    // A cloud of 2500000 points goes out as two chunks of 1048576 and one of 402848.
    for (std::uint64_t first = 0; first < n; first += kWriteChunk) {
        const std::uint64_t count = std::min(kWriteChunk, n - first);
#pragma omp parallel for schedule(static)
        // Each row has its own place at j * stride, so the threads never write to the same bytes
        // and the file order does not depend on their scheduling. The index is signed, a form that
        // every OpenMP version accepts.
        for (std::int64_t j = 0; j < static_cast<std::int64_t>(count); ++j) {
            const std::uint64_t i = first + static_cast<std::uint64_t>(j);
            char* o = buffer.data() + static_cast<std::uint64_t>(j) * stride;
            if (as_double) {
                Vec3d p = ptsd ? (*ptsd)[i] : Vec3d((*pts)[i][0], (*pts)[i][1], (*pts)[i][2]);
                if (transform) p = transform->transform_affine(p);
                o = put(put(put(o, p[0]), p[1]), p[2]);
            } else if (transform) {
                // The transform is evaluated in double and rounded to float once at the end, so
                // large intermediate terms do not cost extra precision.
                const Vec3d p = transform->transform_affine(Vec3d((*pts)[i][0], (*pts)[i][1], (*pts)[i][2]));
                o = put(put(put(o, float(p[0])), float(p[1])), float(p[2]));
            } else {
                o = put(put(put(o, (*pts)[i][0]), (*pts)[i][1]), (*pts)[i][2]);
            }
            if (normals) {
                Vec3f nv = (*normals)[i];
                if (transform) {
                    const Vec3d r = rot.transform_affine(Vec3d(nv[0], nv[1], nv[2]));
                    nv = Vec3f(float(r[0]), float(r[1]), float(r[2]));
                }
                o = put(put(put(o, nv[0]), nv[1]), nv[2]);
            }
            if (colors) {
                const Vec3uc c = cloud.rgb8_color(i);
                o = put(put(put(o, c[0]), c[1]), c[2]);
            }
            if (intensities) o = put(o, cloud.intensity(i));
        }
        out.write(buffer.data(), static_cast<std::streamsize>(count * stride));
        // Checked after every chunk, so that a failed write ends the export without packing the
        // remaining points.
        if (!out) return false;
    }
    return true;
    });
    if (!opened) {
        LOG_ERROR("Cannot open file");
        return false;
    }
    if (!ok) {
        // A full disk must not pass for a saved file.
        LOG_ERROR("Cannot write file");
        return false;
    }
    return true;
}

}  // namespace PointDataIO

// Works in stages: header, column lookup, size check, skipping of earlier elements, vertex rows,
// and last the hand-over to the cloud. Elements after the vertices, usually the faces, are not
// read at all.
bool PLYReader::read(const char* path, PointData* cloud)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR("PLYIO: cannot open file: {}", path);
        return false;
    }
    AsciiLines::TextBuffer bytes;
    if (!AsciiLines::read_all(file, bytes)) return fail(std::string("cannot read file: ") + path);
    file.close();

    // Header: lines up to "end_header".
    std::uint64_t pos = 0;
    std::vector<PlyElement> elements;
    PlyFormat format = PlyFormat::Ascii;
    bool have_format = false;
    bool ended = false;
    for (int line_no = 0; pos < bytes.size(); ++line_no) {
        const char* b = bytes.data() + pos;
        const char* nl = static_cast<const char*>(std::memchr(b, '\n', bytes.size() - pos));
        // A header line needs its newline; text that ends without one leaves the loop and is
        // reported as an incomplete header.
        if (!nl) break;
        // Moves just past the newline, so that after "end_header" pos is exactly the first data
        // byte, which binary data depends on.
        pos = static_cast<std::uint64_t>(nl - bytes.data()) + 1;
        std::istringstream line(std::string(b, static_cast<size_t>(nl - b)));
        std::string key;
        // Extraction stops at white space, so the carriage return of a Windows line end does not
        // become part of the key.
        line >> key;
        if (line_no == 0) {
            if (key != "ply") return fail("not a PLY file");
            continue;
        }
        if (key == "format") {
            std::string f, version;
            line >> f >> version;
            if (f == "ascii") format = PlyFormat::Ascii;
            else if (f == "binary_little_endian") format = PlyFormat::BinaryLE;
            else if (f == "binary_big_endian") format = PlyFormat::BinaryBE;
            else return fail("unknown format: " + f);
            have_format = true;
        } else if (key == "element") {
            PlyElement e;
            // Read as a signed number so that a negative count is recognised and refused instead
            // of turning into a huge unsigned one.
            long long count = -1;
            line >> e.name >> count;
            if (!line || count < 0) return fail("invalid element line");
            e.count = static_cast<std::uint64_t>(count);
            elements.push_back(e);
        } else if (key == "property") {
            if (elements.empty()) return fail("property before any element");
            PlyProperty p;
            std::string t;
            line >> t;
            if (t == "list") {
                std::string ct, it;
                line >> ct >> it >> p.name;
                p.is_list = true;
                p.count_type = type_of(ct);
                p.type = type_of(it);
                // A list count has to be an integer type; type_of() gives Invalid for a name it
                // does not know.
                if (p.count_type == PlyType::Invalid || p.count_type == PlyType::Float32 ||
                    p.count_type == PlyType::Float64)
                    return fail("invalid list count type: " + ct);
            } else {
                line >> p.name;
                p.type = type_of(t);
            }
            if (p.type == PlyType::Invalid || p.name.empty()) return fail("invalid property line");
            // A property belongs to the element line most recently seen, which is why one without
            // a preceding element is refused above.
            elements.back().properties.push_back(p);
        } else if (key == "end_header") {
            ended = true;
            break;
        } else if (key != "comment" && key != "obj_info" && !key.empty()) {
            return fail("unknown header line: " + key);
        }
    }
    if (!ended || !have_format) return fail("incomplete header");

    // The vertex element and the columns read from it.
    size_t vi = elements.size();
    // If several elements are called "vertex", the first one is used.
    for (size_t e = 0; e < elements.size(); ++e)
        if (elements[e].name == "vertex") {
            vi = e;
            break;
        }
    if (vi == elements.size()) return fail("no vertex element");
    const PlyElement& ve = elements[vi];
    enum Column { X, Y, Z, NX, NY, NZ, R, G, B, NumColumns };
    const char* names[NumColumns] = {"x", "y", "z", "nx", "ny", "nz", "red", "green", "blue"};
    int col_of[NumColumns];
    std::fill(col_of, col_of + NumColumns, -1);
    // Maps each wanted column to its property index, or leaves -1. The first property of a name
    // wins and lists are never taken. Properties with other names, "intensity" among them, are
    // still decoded in each row but not stored.
    for (size_t p = 0; p < ve.properties.size(); ++p)
        for (int c = 0; c < NumColumns; ++c)
            if (!ve.properties[p].is_list && ve.properties[p].name == names[c] && col_of[c] < 0) col_of[c] = int(p);
    if (col_of[X] < 0 || col_of[Y] < 0 || col_of[Z] < 0) return fail("vertex element has no x, y and z");
    // Normals and colours are taken only when all three components are present; a partial set is
    // ignored.
    const bool has_normals = col_of[NX] >= 0 && col_of[NY] >= 0 && col_of[NZ] >= 0;
    const bool has_colors = col_of[R] >= 0 && col_of[G] >= 0 && col_of[B] >= 0;
    // One double coordinate is enough to load all three as doubles, so no column loses precision.
    const bool doubles = ve.properties[col_of[X]].type == PlyType::Float64 ||
                         ve.properties[col_of[Y]].type == PlyType::Float64 ||
                         ve.properties[col_of[Z]].type == PlyType::Float64;

    ValueSource src(bytes, pos, format);
    // Every vertex takes at least this many bytes: refuse counts the file cannot hold
    // before anything is allocated.
    std::uint64_t min_bytes = 0;
    // A text value takes at least one character and a separator, hence 2; a list may be empty, so
    // only its count is included. The last text value needs no separator, which the + 1 below
    // allows for: "1 2 3" is 5 bytes, and (5 + 1) / 6 admits one vertex. Dividing instead of
    // multiplying keeps a huge count from overflowing.
    for (const auto& p : ve.properties)
        min_bytes += format == PlyFormat::Ascii ? 2 : static_cast<std::uint64_t>(size_of(p.is_list ? p.count_type : p.type));
    if (min_bytes == 0 || ve.count > (src.remaining() + 1) / min_bytes)
        return fail("vertex count exceeds the file's size");

    // Skip the elements before the vertices.
    double v = 0.0;
    // Lists vary in length, so the start of the vertices can be found only by decoding everything
    // before them. An element without properties holds no data and is passed over whatever its
    // count, which avoids a long empty loop.
    for (size_t e = 0; e < vi; ++e)
        for (std::uint64_t k = 0; !elements[e].properties.empty() && k < elements[e].count; ++k)
            for (const auto& p : elements[e].properties) {
                std::uint64_t m = 1;
                if (p.is_list && !src.read_count(p.count_type, m)) return fail("invalid or truncated data");
                for (std::uint64_t j = 0; j < m; ++j)
                    if (!src.read(p.type, v)) return fail("invalid or truncated data");
            }

    // The arrays the cloud takes over; the mesh library's vectors are left as allocated until
    // each row writes them.
    std::vector<Vec3d> xyz(doubles ? ve.count : 0);
    std::vector<Vec3f> pts(doubles ? 0 : ve.count);
    std::vector<Vec3f> nrm(has_normals ? ve.count : 0);
    std::vector<Vec3uc> rgb(has_colors ? ve.count : 0);
    // One slot per property, reused for each vertex and indexed through col_of. The slots of list
    // properties are never used.
    std::vector<double> row(ve.properties.size());
    for (std::uint64_t k = 0; k < ve.count; ++k) {
        for (size_t p = 0; p < ve.properties.size(); ++p) {
            const PlyProperty& prop = ve.properties[p];
            if (!prop.is_list) {
                if (!src.read(prop.type, row[p])) return fail("invalid or truncated data");
                continue;
            }
            std::uint64_t m = 0;
            if (!src.read_count(prop.count_type, m)) return fail("invalid or truncated data");
            // The items are discarded, but must be read to bring the cursor to the next property.
            for (std::uint64_t j = 0; j < m; ++j)
                if (!src.read(prop.type, v)) return fail("invalid or truncated data");
        }
        if (doubles)
            xyz[k] = Vec3d(row[col_of[X]], row[col_of[Y]], row[col_of[Z]]);
        else
            pts[k] = Vec3f(float(row[col_of[X]]), float(row[col_of[Y]]), float(row[col_of[Z]]));
        if (has_normals)
            nrm[k] = Vec3f(float(row[col_of[NX]]), float(row[col_of[NY]]), float(row[col_of[NZ]]));
        if (has_colors)
            rgb[k] = Vec3uc(channel(ve.properties[col_of[R]].type, row[col_of[R]]),
                            channel(ve.properties[col_of[G]].type, row[col_of[G]]),
                            channel(ve.properties[col_of[B]].type, row[col_of[B]]));
    }

    cloud->clear();
    // Only the last extension is dropped: "scan.v2.ply" names the cloud "scan.v2".
    cloud->cloud_properties().set_name(QFileInfo(QString::fromUtf8(path)).completeBaseName().toStdString());
    // The properties have to exist before the resize, which then covers them all; float points are
    // requested even when the file holds doubles.
    cloud->request_points();
    if (doubles) cloud->ensure_points_double();
    if (has_normals) cloud->request_normals();
    if (has_colors) cloud->request_colors();
    // Every array is replaced or written whole below: none is filled first.
    std::vector<int> overwritten = {PointData::StdPoints};
    if (doubles) overwritten.push_back(PointData::StdPointsd);
    if (has_normals) overwritten.push_back(PointData::StdNormals);
    if (has_colors) overwritten.push_back(PointData::StdRGB8);
    // The arrays moved in below all have ve.count elements, so they agree with the size set here.
    cloud->resize_for_overwrite(ve.count, overwritten);
    // The float points are filled from the doubles first, because xyz is empty once it has been
    // moved into the cloud.
    if (doubles) {
        auto& points = *cloud->points();
        for (std::uint64_t k = 0; k < ve.count; ++k)
            points[k] = Vec3f(float(xyz[k][0]), float(xyz[k][1]), float(xyz[k][2]));
        *cloud->points_d() = std::move(xyz);
    } else {
        *cloud->points() = std::move(pts);
    }
    if (has_normals) *cloud->normals() = std::move(nrm);
    if (has_colors) *cloud->rgb8() = std::move(rgb);
    return true;
}

}  // namespace Xol
