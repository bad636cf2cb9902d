/*
 * Reads E57 scans into point clouds through the E57 library. An open file is kept in the reader,
 * and the scan queries go through shared lookups that find the scan list and then one entry of it.
 * The main path sizes the cloud's arrays, registers one buffer per wanted field straight over that
 * memory, decodes them in a single read, and then converts units, flags, intensities and far
 * coordinates in place. Library exceptions are caught in the public calls and turned into a log
 * entry, an error text and a plain failure value, so a file has to be opened successfully before
 * anything else gives data.
 */
#include "PointCloud/PointData.h"

#include "PointCloud/IO/E57Reader.h"
#include "Utils/Logger.h"
#include "Geometry/Trajectory.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <new>
#include <iostream>
#include <limits>
#include <vector>

namespace Xol {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLargeOffset = 2000.0;  // beyond this, single precision loses millimetres

// Rotation matrix of the quaternion (w, x, y, z), scaled to unit length first: E57 poses
// carry unit quaternions, and a slightly or grossly non-unit one must not scale the scan.
// A zero quaternion gives the identity.
Matrix4x4 rotation_from_quaternion(double w, double x, double y, double z)
{
    const double norm = std::sqrt(w * w + x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length fails it as well as zero. The finite
    // test catches components so large that their squares overflow.
    if (!(norm > 0.0) || !std::isfinite(norm)) {
        LOG_WARNING("E57Reader: pose rotation is not a valid quaternion; using the identity");
        return Matrix4x4();
    }
    // The tolerance only decides whether to warn; the division below is done in either case. For
    // example (2, 0, 0, 0) has length 2, is reported, and becomes (1, 0, 0, 0), the identity
    // rotation.
    if (std::fabs(norm - 1.0) > 1e-6)
        LOG_WARNING("E57Reader: pose rotation quaternion has length {}; normalised", norm);
    Pose rotation;
    rotation.rotation = Vec4d(w, x, y, z) / norm;
    return rotation.to_matrix();
}

// The scan's own pose: absent for the exact identity.
void store_scan_pose(VariantEntryMap& map, const Matrix4x4& pose)
{
    // The comparison is exact, so a pose that differs from the identity by rounding alone is still
    // stored. Removing the key also drops a value it held before.
    if (pose == Matrix4x4::identity()) map.remove("sop");
    else map.set_matrix4d("sop", pose);
}

// Double keys are left out rather than stored as 0.
void store_nonzero(VariantEntryMap& map, const std::string& key, double value)
{
    // A reader of the map has to take a missing key as 0, since an exact 0 and an absent value
    // look the same here.
    if (value == 0.0) map.remove(key);
    else map.set_double(key, value);
}

// A missing child or one of another type makes the library throw. Callers test isDefined first
// where an element is optional and otherwise rely on the catch in the public method.
double float_child(const e57::StructureNode& s, const char* path) { return e57::FloatNode(s.get(path)).value(); }

QString string_child(const e57::StructureNode& s, const char* path)
{
    return QString::fromStdString(e57::StringNode(s.get(path)).value());
}

// The result is passed on as the scaling flag of a decode buffer: a scaled integer field must be
// delivered as raw * scale + offset, while other types have no scale to apply. The field must
// exist in the prototype.
bool is_scaled(const e57::StructureNode& proto, const char* field)
{
    return proto.get(field).type() == e57::TypeScaledInteger;
}

// Largest magnitude a coordinate field can deliver, bounded by what its stored form can hold.
// An integer field's bit-packed values lie in [minimum, minimum + 2^bits - 1], bits being the
// width of maximum - minimum, so the declaration bounds them. A single-precision float loses
// nothing when read as float: 0. A double-precision float's stored values are not held to its
// declared limits: infinity (the decoded values have to be looked at).
double coordinate_magnitude_bound(const e57::Node& f)
{
    // Worked case: minimum -100, maximum 100, scale 0.01, offset 10. The range 200 needs 8 bits,
    // so the span is 255 and raw values can reach 155. The ends are 9 and 11.55, and the bound is
    // 11.55, not the 11 that the declared maximum would give.
    auto integer_bound = [](int64_t minimum, int64_t maximum, double scale, double offset) {
        // Subtracting as unsigned keeps the full 64-bit range well defined, where a signed
        // difference would overflow.
        const uint64_t range = uint64_t(maximum) - uint64_t(minimum);
        const int bits = int(std::bit_width(range));
        // A shift by 64 is undefined in C++, so the full-width case is handled apart. Equal limits
        // give 0 bits and a span of 0.
        const uint64_t span = bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
        const double lo = double(minimum) * scale + offset;
        // The sum is formed in double because minimum + span may not fit a 64-bit integer.
        const double hi = (double(minimum) + double(span)) * scale + offset;
        // Both ends are needed: a negative minimum, a negative scale or the offset can make either
        // one the larger in magnitude.
        return std::max(std::fabs(lo), std::fabs(hi));
    };
    switch (f.type()) {
    case e57::TypeScaledInteger: {
        e57::ScaledIntegerNode s(f);
        return integer_bound(s.minimum(), s.maximum(), s.scale(), s.offset());
    }
    case e57::TypeInteger: {
        e57::IntegerNode i(f);
        return integer_bound(i.minimum(), i.maximum(), 1.0, 0.0);
    }
    case e57::TypeFloat:
        // A bound of 0 drops out of the caller's maximum, so single-precision fields never cause
        // the double-precision path by themselves.
        if (e57::FloatNode(f).precision() == e57::PrecisionSingle) return 0.0;
        return std::numeric_limits<double>::infinity();
    default:
        return std::numeric_limits<double>::infinity();
    }
}

// Storage of one property as an array of T with `components` values per point.
template <typename T, typename V>
T* component(std::vector<V>* v, int c)
{
    // Gives the address of component c in the first element; with a stride of sizeof(V) the
    // decoder then steps to the same component of the next point. This needs V to be laid out as
    // consecutive T values. The pointer is valid only while the vector is not reallocated.
    return v->empty() ? nullptr : reinterpret_cast<T*>(v->data()) + c;
}

}  // namespace

E57Reader::E57Reader() = default;

E57Reader::~E57Reader()
{
    if (mp_imageFile) {
        try {
            // Closing can throw, and an exception that escapes a destructor ends the program, so
            // the error is dropped here.
            mp_imageFile->close();
        } catch (const e57::E57Exception&) {
        }
    }
}

// Splits an exception by audience: the library's full report goes to the debug log, the short text
// of the error code to m_lastError, and one line with the file name to the error log. The line
// number passed in is that of the catch block, not of the place that threw.
void E57Reader::report_exception(const e57::E57Exception& e, const char* function, int line, bool toStdout) const
{
    {
        std::ostringstream report;
        e.report(__FILE__, line, function, report);
        LOG_DEBUG_STREAM(report.str());
    }
    // The code's text alone: the context holds the library's internal state.
    m_lastError = e.errorStr();
    // The flag selects the stream form or the format form of the error log; the message is the
    // same in both.
    if (toStdout)
        LOG_ERROR_STREAM("Error during reading file: " << m_fileName << " what: " << e.what() << std::endl);
    else
        LOG_ERROR("Error during reading file: {} what: {}", m_fileName, e.what());
}

// Opens the file for reading and replaces the one held before. The optional mutex stays the
// caller's: it is held here while the file is constructed and is then handed to the file for its
// later reads.
bool E57Reader::open(const std::string& path, std::mutex* readLock)
{
    m_fileName.clear();
    m_lastError.clear();
    try {
        std::unique_ptr<e57::ImageFile> file;
        {
            // A default-constructed lock owns nothing, so a null readLock simply opens without
            // locking. The enclosing block releases the mutex before the file is told about it.
            std::unique_lock<std::mutex> turn;
            if (readLock) turn = std::unique_lock<std::mutex>(*readLock);
            // Built in a local first, so the member never points to a half-opened file.
            // ChecksumAll has the library verify the checksum of every page it reads.
            file = std::make_unique<e57::ImageFile>(path, "r", e57::ChecksumAll);
        }
        file->setReadLock(readLock);
        mp_imageFile = std::move(file);
        // Set last, so the name is non-empty only after a successful open.
        m_fileName = path;
        return true;
    } catch (const e57::E57Exception& e) {
        // The reader holds no file after a failed open, not the one it held before.
        mp_imageFile.reset();
        report_exception(e, "Xol::E57Reader::open", __LINE__, false);
        return false;
    }
}

// Common entry of the scan queries: it returns the scan list only if a file is open, the list
// exists and it has the right type. The query merely picks the wording of the log line. Library
// exceptions pass through to the calling method.
std::optional<e57::VectorNode> E57Reader::data3d(Query query)
{
    if (!mp_imageFile) {
        LOG_ERROR("E57Reader: No file open");
        return std::nullopt;
    }
    e57::StructureNode root = mp_imageFile->root();
    if (!root.isDefined("/data3D")) {
        if (query == Query::Properties) LOG_ERROR("File doesn't contain 3D data: {}", m_fileName);
        else LOG_ERROR("File doesn't contain 3D images: {}", m_fileName);
        m_lastError = "the file holds no 3D data";
        return std::nullopt;
    }
    e57::Node node = root.get("/data3D");
    // Checked before the conversion below, which would throw on another node type; this way the
    // caller gets an empty result and a plain error text.
    if (node.type() != e57::TypeVector) {
        LOG_ERROR("File Corrupted. Error during opening: {}", m_fileName);
        m_lastError = "the file is corrupted";
        return std::nullopt;
    }
    return e57::VectorNode(node);
}

// Finds one scan by its zero-based index. The cloud is cleared after the scan list was found but
// before the index is checked: a file without scans leaves the cloud untouched, while a bad index
// leaves it empty.
std::optional<e57::StructureNode> E57Reader::scan_node(int index, Query query, PointData* cloudToClear)
{
    std::optional<e57::VectorNode> scans = data3d(query);
    if (!scans) return std::nullopt;
    if (cloudToClear) cloudToClear->clear();
    // With 3 scans the valid indices are 0 to 2. The check comes first because the library throws
    // on an index out of bounds.
    if (index < 0 || index >= scans->childCount()) {
        if (query == Query::Metadata) LOG_ERROR("File doesn't contain valid informations: {}\n", m_fileName);
        else LOG_ERROR("File doesn't contain valid informations: {}", m_fileName);
        return std::nullopt;
    }
    return e57::StructureNode(scans->get(index));
}

// Returns 0 for an empty list and also for no open file, a missing or damaged list and a library
// error, so 0 alone does not tell these apart.
uint64_t E57Reader::n_scans()
{
    try {
        std::optional<e57::VectorNode> scans = data3d(Query::Count);
        return scans ? static_cast<uint64_t>(scans->childCount()) : 0;
    } catch (const e57::E57Exception& e) {
        report_exception(e, "Xol::E57Reader::n_scans", __LINE__, false);
        return 0;
    }
}

bool E57Reader::get_scan_metadata(int index, E57ScanHeader& header)
{
    // Reset before anything can fail, so a false return never leaves the values of an earlier scan
    // in the caller's header.
    header = E57ScanHeader();
    try {
        std::optional<e57::StructureNode> scan = scan_node(index, Query::Metadata);
        if (!scan) return false;
        read_scan_header(*scan, header);
        return true;
    } catch (const e57::E57Exception& e) {
        // The header is filled field by field, so an exception midway would otherwise leave it
        // partly set.
        header = E57ScanHeader();
        report_exception(e, "Xol::E57Reader::get_scan_metadata", __LINE__, true);
        return false;
    }
}

// Elements absent from the scan keep the header's defaults. An element that is present must be
// complete: a rotation without one of its four children throws. Shared by the metadata query and
// the point decode, so both see the same pose.
void E57Reader::read_scan_header(const e57::StructureNode& scan, E57ScanHeader& header)
{
    header = E57ScanHeader();
    if (scan.isDefined("name")) header.name = string_child(scan, "name");
    if (scan.isDefined("guid")) header.guid = string_child(scan, "guid");
    if (scan.isDefined("description")) header.description = string_child(scan, "description");
    if (scan.isDefined("sensorVendor")) header.sensorVendor = string_child(scan, "sensorVendor");

    if (scan.isDefined("pose")) {
        e57::StructureNode pose(scan.get("pose"));
        // These starting values are the identity rotation and no shift, so a pose may hold either
        // part alone.
        double w = 1, x = 0, y = 0, z = 0;
        Vec3d t(0, 0, 0);
        if (pose.isDefined("rotation")) {
            e57::StructureNode r(pose.get("rotation"));
            w = float_child(r, "w");
            x = float_child(r, "x");
            y = float_child(r, "y");
            z = float_child(r, "z");
        }
        if (pose.isDefined("translation")) {
            e57::StructureNode tr(pose.get("translation"));
            t = Vec3d(float_child(tr, "x"), float_child(tr, "y"), float_child(tr, "z"));
        }
        // The translation is the left factor, following the E57 pose convention: a scan point is
        // rotated first and then moved into file coordinates.
        header.pose = Matrix4x4::translation(t);
        header.pose.multiply_right(rotation_from_quaternion(w, x, y, z));
    }

    if (scan.isDefined("sphericalBounds")) {
        e57::StructureNode b(scan.get("sphericalBounds"));
        const double a0 = float_child(b, "azimuthStart"), a1 = float_child(b, "azimuthEnd");
        const double e0 = float_child(b, "elevationMinimum"), e1 = float_child(b, "elevationMaximum");
        // Sorted, so first <= second holds for both ranges; a start of 3 and an end of -3 give
        // (-3, 3). The sweep direction is lost by this, and the point decode therefore reads the
        // raw start and end itself.
        header.azimuthRange = std::make_pair(std::min(a0, a1), std::max(a0, a1));
        header.elevationRange = std::make_pair(std::min(e0, e1), std::max(e0, e1));
    }
}

// Lists the field names of the scan's point records from their prototype, without decoding a
// point.
bool E57Reader::get_range_data_properties(int index, QStringList& names)
{
    try {
        // Called ahead of scan_node, which looks the list up again, so that the names are cleared
        // only once the file is known to hold scans. A bad index then gives false with an empty
        // list.
        std::optional<e57::VectorNode> scans = data3d(Query::Properties);
        if (!scans) return false;
        names.clear();
        std::optional<e57::StructureNode> scan = scan_node(index, Query::Properties);
        if (!scan) return false;
        LOG_DEBUG_STREAM("\nget_scan: " << index << "\n");
        for (int64_t i = 0; i < scan->childCount(); ++i) LOG_DEBUG_STREAM("\t" << scan->get(i).elementName() << "\n");
        // A scan without points is not an error: the call succeeds and the list stays empty.
        if (scan->isDefined("points")) {
            e57::CompressedVectorNode points(scan->get("points"));
            e57::StructureNode proto(points.prototype());
            for (int64_t i = 0; i < proto.childCount(); ++i) {
                const std::string name = proto.get(i).elementName();
                names << QString::fromStdString(name);
                LOG_DEBUG_STREAM("\t\t" << name << "\n");
            }
        }
        LOG_DEBUG_STREAM(std::flush);
        return true;
    } catch (const e57::E57Exception& e) {
        report_exception(e, "Xol::E57Reader::get_range_data_properties", __LINE__, false);
        return false;
    }
}

// Decodes one scan into the cloud. The order is fixed: size the arrays, take raw pointers into
// them for the buffers, read once, and only then change values or remove arrays. The earlier
// contents of the cloud are dropped once the scan list is found.
bool E57Reader::get_range_data(int index, PointData* cloud)
{
    if (!mp_imageFile) {
        LOG_ERROR("E57Reader: No file open");
        return false;
    }
    if (!cloud) {
        LOG_ERROR("E57Reader: no point cloud given");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        std::optional<e57::StructureNode> scanOpt = scan_node(index, Query::RangeData, cloud);
        if (!scanOpt) return false;
        const e57::StructureNode& scan = *scanOpt;
        e57::ImageFile& imf = *mp_imageFile;
        VariantEntryMap& props = cloud->cloud_properties();

        if (scan.isDefined("name")) props.set_name(e57::StringNode(scan.get("name")).value());
        // The time is stored as the number in the file, without conversion to a calendar date.
        for (const char* key : {"acquisitionEnd", "acquisitionStart"}) {
            if (!scan.isDefined(key)) continue;
            e57::StructureNode when(scan.get(key));
            if (when.isDefined("dateTimeValue")) store_nonzero(props, key, float_child(when, "dateTimeValue"));
        }

        LOG_DEBUG_STREAM("\nget_scan: " << index << "\n");
        for (int64_t i = 0; i < scan.childCount(); ++i) LOG_DEBUG_STREAM("\t" << scan.get(i).elementName() << "\n");

        // Only the pose is taken from this header; name and angular bounds are read from the scan
        // directly.
        E57ScanHeader header;
        read_scan_header(scan, header);
        store_scan_pose(props, header.pose);

        if (scan.isDefined("points")) {
            e57::CompressedVectorNode points(scan.get("points"));
            const int64_t count = points.childCount();  // checked against the file's size
            const size_t n = static_cast<size_t>(count);
            e57::StructureNode proto(points.prototype());
            auto has = [&](const char* f) { return proto.isDefined(f); };
            // Every array the decode writes completely is allocated without being filled first.
            const bool rowColRead = has("rowIndex") && has("columnIndex");
            const bool cartesianRead = has("cartesianX") && has("cartesianY") && has("cartesianZ");
            // Each array named here is left uninitialised, so the condition that adds it must
            // match the one that registers its buffers further down. If the two drift apart, the
            // cloud exposes memory that was never written.
            std::vector<int> overwritten;
            if (rowColRead) overwritten.push_back(PointData::StdRowColIndex);
            if (cartesianRead) overwritten.push_back(PointData::StdPoints);
            if (has("timeStamp")) overwritten.push_back(PointData::StdTimeStamps);
            if (has("intensity")) overwritten.push_back(PointData::StdIntensities32);
            if (has("sphericalRange") && has("sphericalAzimuth") && has("sphericalElevation"))
                overwritten.push_back(PointData::StdSphericals);
            if (has("nor:normalX") && has("nor:normalY") && has("nor:normalZ"))
                overwritten.push_back(PointData::StdNormals);
            const bool colorsRead = has("colorRed") && has("colorGreen") && has("colorBlue");
            const char* colorFields[3] = {"colorRed", "colorGreen", "colorBlue"};
            bool colorsSupported = true;
            for (const char* c : colorFields) {
                // Without all three colour fields the lookup below would throw on the missing one.
                if (!colorsRead) break;
                e57::Node f = proto.get(c);
                // Accepts plain integers with a declared maximum from 0 to 255, which fit the
                // 8-bit colour array. Float, scaled integer and 16-bit colours are rejected
                // further down, where the call fails.
                if (f.type() != e57::TypeInteger || e57::IntegerNode(f).maximum() < 0 ||
                    e57::IntegerNode(f).maximum() > 255)
                    colorsSupported = false;
            }
            if (colorsRead && colorsSupported) overwritten.push_back(PointData::StdRGB8);
            // Sizing comes before any pointer is taken, since the buffers registered below write
            // straight into these arrays.
            cloud->resize_for_overwrite(n, overwritten);
            LOG_INFO("Reading scan {} with {} points", index, count);

            std::vector<std::string> fields;
            for (int64_t i = 0; i < proto.childCount(); ++i) {
                fields.push_back(proto.get(i).elementName());
                LOG_DEBUG_STREAM("\t\t" << fields.back() << "\n");
            }
            std::vector<e57::SourceDestBuffer> buffers;

            // Row and column indices.
            if (rowColRead) {
                e57::IntegerNode rowField(proto.get("rowIndex")), colField(proto.get("columnIndex"));
                // The limits of the field declarations are the fallback; each bound given in
                // indexBounds replaces its own one separately.
                int64_t rowMin = rowField.minimum(), rowMax = rowField.maximum();
                int64_t colMin = colField.minimum(), colMax = colField.maximum();
                if (scan.isDefined("indexBounds")) {
                    e57::StructureNode ib(scan.get("indexBounds"));
                    auto take = [&](const char* name, int64_t& v) {
                        if (ib.isDefined(name)) v = e57::IntegerNode(ib.get(name)).value();
                    };
                    take("rowMinimum", rowMin);
                    take("rowMaximum", rowMax);
                    take("columnMinimum", colMin);
                    take("columnMaximum", colMax);
                }
                // Wrapping arithmetic: open-ended bounds must not overflow.
                const int64_t numRows = static_cast<int64_t>(uint64_t(rowMax) - uint64_t(rowMin) + 1u);
                const int64_t numColumns = static_cast<int64_t>(uint64_t(colMax) - uint64_t(colMin) + 1u);
                for (auto [key, v] : {std::pair<const char*, int64_t>{"numRows", numRows}, {"numColumns", numColumns}}) {
                    // A count of -1 stands for no value and removes the key, whereas 0 is stored.
                    if (v == -1) props.remove(key);
                    else props.set_int(key, v);
                }
                // These -1 values show up only in the log line below when no angular step can be
                // computed; they are not stored.
                double dAzimuth = -1, dElevation = -1;
                if (scan.isDefined("sphericalBounds")) {
                    e57::StructureNode b(scan.get("sphericalBounds"));
                    // Taken unsorted, unlike in the header, so the step keeps its sign: a start
                    // greater than the end gives a negative dAzimuth.
                    const double a0 = float_child(b, "azimuthStart"), a1 = float_child(b, "azimuthEnd");
                    const double e0 = float_child(b, "elevationMinimum"), e1 = float_child(b, "elevationMaximum");
                    store_nonzero(props, "hAngleBegin", a0);
                    store_nonzero(props, "hAngleEnd", a1);
                    store_nonzero(props, "vAngleBegin", e0);
                    store_nonzero(props, "vAngleEnd", e1);
                    // A grid without columns or rows has no angular step.
                    if (numColumns > 0) {
                        // The extent is divided by the number of columns, not by the gaps between
                        // them. A sweep from 0 to 6.28 over 1000 columns gives 0.00628 radians per
                        // column.
                        dAzimuth = (a1 - a0) / double(numColumns);
                        store_nonzero(props, "dAzimuth", dAzimuth);
                    }
                    if (numRows > 0) {
                        dElevation = (e1 - e0) / double(numRows);
                        store_nonzero(props, "dElevation", dElevation);
                    }
                    // The two fields of view are in degrees, while the limits and steps above stay
                    // in radians as in the file.
                    store_nonzero(props, "fieldOfViewWidthDeg", (a1 - a0) * 180.0 / kPi);
                    store_nonzero(props, "fieldOfViewHeightDeg", (e1 - e0) * 180.0 / kPi);
                    LOG_DEBUG_STREAM("\t\tAzimuth       : " << a0 * 180.0 / kPi << " -> " << a1 * 180.0 / kPi << "\n");
                    LOG_DEBUG_STREAM("\t\tElevation     : " << e0 * 180.0 / kPi << " -> " << e1 * 180.0 / kPi << "\n");
                }
                auto* rc = cloud->row_col_index();
                // Row and column share one two-component element per point, row first; the stride
                // skips over the other component.
                buffers.emplace_back(imf, "rowIndex", component<uint32_t>(rc, 0), n, true, false, sizeof(OpenMesh::Vec2ui));
                buffers.emplace_back(imf, "columnIndex", component<uint32_t>(rc, 1), n, true, false, sizeof(OpenMesh::Vec2ui));
                LOG_DEBUG_STREAM("\t\tRange rowIndex: " << rowMin << " - " << rowMax << "\n");
                LOG_DEBUG_STREAM("\t\tRange columnIndex: " << colMin << " - " << colMax << "\n");
                LOG_DEBUG_STREAM("\t\tImage layout: " << numColumns << " x " << numRows << " - " << dAzimuth << ", "
                          << dElevation << "\n");
            }

            // Cartesian coordinates.
            bool invalidStateRead = false;
            bool offsetFromValues = false;
            if (cartesianRead) {
                const char* axes[3] = {"cartesianX", "cartesianY", "cartesianZ"};
                bool scaled[3];
                double offset[3];
                for (int a = 0; a < 3; ++a) {
                    scaled[a] = is_scaled(proto, axes[a]);
                    // Only scaled integers declare an offset. Other types count as 0 here, and
                    // their distance from the origin is judged by the magnitude bound instead.
                    offset[a] = scaled[a] ? e57::ScaledIntegerNode(proto.get(axes[a])).offset() : 0.0;
                }
                LOG_DEBUG_STREAM("\t\tScale cartesians: " << scaled[0] << ", " << scaled[1] << ", " << scaled[2] << "\n");
                LOG_DEBUG_STREAM("\t\tOffset cartesians: " << offset[0] << ", " << offset[1] << ", " << offset[2] << "\n");
                // The distance of the declared offset from the origin; an offset of (3000, 4000,
                // 0) gives 5000, which is beyond the limit.
                const double length = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
                // Coordinates far from the origin lose millimetres in single precision even
                // without a declared offset (georeferenced scans): when the fields' stored
                // form can hold such values, they are read in double precision and the
                // decoded values decide the offset.
                double bound = 0.0;
                for (const char* axis : axes) bound = std::max(bound, coordinate_magnitude_bound(proto.get(axis)));
                // True when the declared offset is small but the stored form can hold far values.
                // Raw values up to 5000000 at scale 0.001 need 23 bits and so reach about 8388.6.
                // Double-precision fields have an infinite bound and come here as well;
                // single-precision ones alone do not.
                offsetFromValues = length <= kLargeOffset && bound > kLargeOffset;
                if (length > kLargeOffset || offsetFromValues) {
                    // A large declared offset is known now and is stored at once. An offset from
                    // the values can only be found after the decode.
                    if (!offsetFromValues) props.set_double_vector("cartesianOffset", offset, 3);
                    // The row and column buffers already point into the cloud, so the size has to
                    // remain the n used above.
                    cloud->resize_for_overwrite(n, {PointData::StdPointsd});
                    auto* pd = cloud->points_d();
                    for (int a = 0; a < 3; ++a)
                        buffers.emplace_back(imf, axes[a], component<double>(pd, a), n, true, scaled[a], sizeof(Vec3d));
                } else {
                    auto* p = cloud->points();
                    for (int a = 0; a < 3; ++a)
                        buffers.emplace_back(imf, axes[a], component<float>(p, a), n, true, scaled[a], sizeof(Vec3f));
                }
                if (has("cartesianInvalidState")) {
                    // The array must exist before its address is taken. The raw state bytes are
                    // decoded into it and turned into the filter flag after the read.
                    cloud->ensure_filter_bits();
                    buffers.emplace_back(imf, "cartesianInvalidState", component<uint8_t>(cloud->filter_bits(), 0), n,
                                         true, false, 1);
                    invalidStateRead = true;
                }
            }

            // Spherical coordinates.
            const bool sphericalsRead = has("sphericalRange") && has("sphericalAzimuth") && has("sphericalElevation");
            if (sphericalsRead) {
                const char* comps[3] = {"sphericalRange", "sphericalAzimuth", "sphericalElevation"};
                bool scaled[3];
                for (int c = 0; c < 3; ++c) scaled[c] = is_scaled(proto, comps[c]);
                LOG_DEBUG_STREAM("\t\tScale sphericals: " << scaled[0] << ", " << scaled[1] << ", " << scaled[2] << "\n");
                // Decoded in radians as range, azimuth, elevation; the post-processing rewrites
                // both angles.
                auto* s = cloud->sphericals();
                for (int c = 0; c < 3; ++c)
                    buffers.emplace_back(imf, comps[c], component<float>(s, c), n, true, scaled[c], sizeof(Vec3f));
            }

            // Colours: 8-bit integers only.
            if (colorsRead) {
                if (!colorsSupported) {
                    LOG_ERROR("Unsupported color format: {}", m_fileName);
                    return false;
                }
                // Integer fields go to integer memory here, so neither conversion nor scaling is
                // requested.
                auto* rgb = cloud->rgb8();
                for (int c = 0; c < 3; ++c)
                    buffers.emplace_back(imf, colorFields[c], component<uint8_t>(rgb, c), n, false, false,
                                         sizeof(Vec3uc));
            }

            // Normals.
            if (has("nor:normalX") && has("nor:normalY") && has("nor:normalZ")) {
                const char* comps[3] = {"nor:normalX", "nor:normalY", "nor:normalZ"};
                bool scaled[3];
                for (int c = 0; c < 3; ++c) scaled[c] = is_scaled(proto, comps[c]);
                LOG_DEBUG_STREAM("\t\tScale normals: " << scaled[0] << ", " << scaled[1] << ", " << scaled[2] << "\n");
                auto* nv = cloud->normals();
                for (int c = 0; c < 3; ++c)
                    buffers.emplace_back(imf, comps[c], component<float>(nv, c), n, true, scaled[c], sizeof(Vec3f));
            }

            // Intensity and time stamps.
            const bool intensityRead = has("intensity");
            if (intensityRead) {
                // A scaled integer intensity gets its scale here and is therefore not divided
                // again after the read.
                buffers.emplace_back(imf, "intensity", component<float>(cloud->intensities32(), 0), n, true,
                                     is_scaled(proto, "intensity"), sizeof(float));
            }
            if (has("timeStamp")) {
                // A ScaledInteger time stamp is scaled like every other scaled field.
                buffers.emplace_back(imf, "timeStamp", component<double>(cloud->time_stamps(), 0), n, true,
                                     is_scaled(proto, "timeStamp"), sizeof(double));
            }
            LOG_DEBUG_STREAM(std::flush);

            // Reached when the prototype holds no complete group known to this method; there is
            // then nothing to decode.
            if (buffers.empty()) {
                LOG_ERROR("Failed to parse E57 file: {}", m_fileName);
                return false;
            }
            e57::CompressedVectorReader reader = points.reader(buffers);
            // Every buffer has room for n records, so one call can deliver the whole scan. The
            // result is the number of records written.
            const unsigned got = reader.read();
            // No record at all counts as failure, whatever the reason.
            if (got == 0) {
                LOG_ERROR("Failed to parse E57 file: {}", m_fileName);
                return false;
            }
            reader.close();
            // If 900 of 1000 points arrive, shrinking to 900 and growing back to 1000 replaces the
            // last 100 uninitialised elements with defaults.
            if (size_t(got) < n) {
                // A short delivery leaves no unwritten elements: the tail takes the defaults.
                cloud->resize(got);
                cloud->resize(n);
            }

            // Post-processing.
            if (sphericalsRead) {
                constexpr float kDegrees = 57.29578f;
                Vec3f lo(3.4028235e38f, 3.4028235e38f, 3.4028235e38f), hi(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
                // Changes the angles in place, so it must run exactly once per decode. The azimuth
                // becomes degrees and the elevation an angle from the vertical: 0.5236 radians, or
                // 30 degrees of elevation, becomes 60. The bounds gathered alongside serve only
                // the log.
                for (Vec3f& s : *cloud->sphericals()) {
                    s[1] = s[1] * kDegrees;
                    s[2] = 90.0f - s[2] * kDegrees;
                    lo.minimize(s);
                    hi.maximize(s);
                }
                LOG_DEBUG_STREAM("sphericalBounds: " << lo << " - " << hi << std::endl);
            }
            if (invalidStateRead) {
                // In E57 the state 0 means a valid point, so each non-zero state, 1 as well as 2,
                // marks the point as invalid.
                for (unsigned char& f : *cloud->filter_bits()) {
                    if (f != 0) f |= PointFilterInvalid;
                    else f &= static_cast<unsigned char>(~PointFilterInvalid);
                }
            }
            if (intensityRead) {
                e57::Node f = proto.get("intensity");
                double divisor = 1.0;
                // Integer and float intensities are divided by their declared maximum: with 4095,
                // a raw 2048 becomes about 0.5. Scaled integers keep the divisor 1.
                if (f.type() == e57::TypeInteger) divisor = double(float(e57::IntegerNode(f).maximum()));
                else if (f.type() == e57::TypeFloat) divisor = e57::FloatNode(f).maximum();
                // A maximum of 0 (or an open-ended one: a single-precision field without a
                // declared maximum has the largest float) says nothing about the scale of the
                // values: they are then kept as they are rather than turned into inf or 0.
                if (!(divisor > 0.0) || divisor >= double(std::numeric_limits<float>::max())) divisor = 1.0;
                if (divisor != 1.0) {
                    const float d = static_cast<float>(divisor);
                    for (float& v : *cloud->intensities32()) v /= d;
                }
            }
            if (offsetFromValues && cloud->points_d()) {
                // Offset of a far scan: the centre of its decoded bounding box, in whole metres.
                Vec3d lo(std::numeric_limits<double>::max()), hi(-std::numeric_limits<double>::max());
                for (const Vec3d& q : *cloud->points_d()) {
                    lo.minimize(q);
                    hi.maximize(q);
                }
                // The largest absolute coordinate of either corner, so a scan far out on the
                // negative side is found too.
                const double far = std::max(lo.max_abs(), hi.max_abs());
                // A box with an infinite corner would give a useless centre, so it goes to the
                // plain conversion below.
                if (far > kLargeOffset && std::isfinite(far)) {
                    // With x from 500010 to 500050.4 the middle is 500030.2 and the offset 500030,
                    // which leaves coordinates from -20 to 20.4. Storing it as cartesianOffset is
                    // also what makes the block after this one run.
                    const double centre[3] = {std::round(0.5 * (lo[0] + hi[0])), std::round(0.5 * (lo[1] + hi[1])),
                                              std::round(0.5 * (lo[2] + hi[2]))};
                    props.set_double_vector("cartesianOffset", centre, 3);
                    LOG_DEBUG_STREAM("\t\tFar from the origin, offset: " << centre[0] << ", " << centre[1] << ", "
                              << centre[2] << "\n");
                } else {
                    // Near the origin after all: the single-precision form of today.
                    auto& pts = *cloud->points();
                    const auto& pd = *cloud->points_d();
                    // The values are narrowed directly, without an offset, since no coordinate is
                    // large enough to need one.
                    for (size_t i = 0; i < pts.size() && i < pd.size(); ++i) pts[i] = Vec3f(pd[i]);
                    // Removed only after the copy, because pd refers to this array and must not be
                    // used afterwards. The handles are refreshed so that later lookups no longer
                    // find it.
                    cloud->remove_property(cloud->points_d_handle());
                    cloud->update_property_handles();
                }
            }
            // Serves both origins of the offset, the declared one and the one computed above.
            // Adding cartesianOffset to a point gives back its file coordinates.
            if (props.contains("cartesianOffset") && cloud->points_d()) {
                cloud->request_points();
                double off[3] = {0, 0, 0};
                // If the offset cannot be read back as three values, zeros are used and the points
                // are merely narrowed.
                if (!props.get_fixed_array("cartesianOffset", off, 3)) off[0] = off[1] = off[2] = 0;
                auto& pts = *cloud->points();
                const auto& pd = *cloud->points_d();
                // The subtraction has to happen in double before the narrowing. Near 500030
                // neighbouring floats are 0.03125 apart, so 500030.123 would lose its millimetres,
                // whereas the remaining 0.123 keeps them.
                for (size_t i = 0; i < pts.size() && i < pd.size(); ++i)
                    pts[i] = Vec3f(float(pd[i][0] - off[0]), float(pd[i][1] - off[1]), float(pd[i][2] - off[2]));
                cloud->remove_property(cloud->points_d_handle());
                cloud->update_property_handles();
            }
        }

        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        LOG_INFO("Read file after: {}", ms);
        return true;
    } catch (const e57::E57Exception& e) {
        report_exception(e, "Xol::E57Reader::get_range_data", __LINE__, false);
        return false;
    } catch (const std::bad_alloc&) {
        // Nothing half-read is left behind to be taken for a scan.
        cloud->clear();
        LOG_ERROR("Error during reading file: {} what: not enough memory for the scan's points", m_fileName);
        m_lastError = "not enough memory for the scan's points";
        return false;
    } catch (const std::length_error&) {
        // A vector asked for more elements than it can ever hold throws length_error instead of
        // bad_alloc, so a huge point count can end here; it is handled the same way.
        cloud->clear();
        LOG_ERROR("Error during reading file: {} what: not enough memory for the scan's points", m_fileName);
        m_lastError = "not enough memory for the scan's points";
        return false;
    }
}

}  // namespace Xol
