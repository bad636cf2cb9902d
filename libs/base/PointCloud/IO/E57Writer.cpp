/*
 * Writes point clouds as scans of one E57 file, with the file held open across calls. A file is
 * opened first, which creates its root entries and the empty scan and image lists; each cloud is
 * then checked, described as a tree of nodes, streamed out through buffers that point into the
 * cloud's own arrays, and appended to the scan list; closing completes the file. The image file
 * and the two list handles are the shared state, and adding a scan fails while they are absent.
 * Library exceptions are caught in each step, logged and turned into a false result, and the first
 * one per file is also noted as the write failure for its path.
 */
#include "PointCloud/PointData.h"

#include "PointCloud/IO/E57Writer.h"
#include "File/FileTools.h"
#include "Geometry/Matrix4x4.h"
#include "Utils/Logger.h"
#include "Geometry/Trajectory.h"
#include "e57/E57Format.h"
#include "Utils/LogStream.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

namespace Xol {

namespace E57Support {

// Builds the GUID from 16 random bytes, overwrites the six bits that mark version and variant, and
// prints the bytes as upper-case hex without braces. Used once for the file and once for each
// scan.
std::string make_guid()
{
    // A generator seeded from several words of the system's random device, new for every
    // call, so that GUIDs of different files and scans do not repeat.
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    std::mt19937 generator(seed);
    uint8_t bytes[16];
    // Each 32-bit word fills four bytes, lowest byte first: 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 16; i += 4) {
        const uint32_t word = generator();
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    // Keeps the low four bits and forces the high four to 4, so 0xB7 becomes 0x47 and the third
    // group of the text starts with 4.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    // Keeps the low six bits and sets the top two to 10, so 0xFF becomes 0xBF; the fourth group
    // starts with 8, 9, A or B.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
    // 32 hex digits, 4 hyphens and the terminating zero make exactly 37 characters.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace E57Support

namespace {

constexpr const char* kNormalsUri = "http://www.libe57.org/E57_NOR_surface_normals.txt";
constexpr double kLargestFloat = 3.4028235e38;

// "Points" from the cloud's spherical coordinates ("Sphericals", or
// "SphericalCompressedAngles" with "SphericalDistances"), converted by the cloud itself.
// False when the cloud has neither, or when their arrays do not cover every point.
bool compute_points_from_sphericals(PointData& cloud)
{
    // When the cloud has "Sphericals", only their length decides; the compressed pair is looked at
    // only when they are absent. The lengths are checked before the conversion is asked for.
    const size_t n = cloud.size();
    const bool usable = cloud.sphericals() ? cloud.sphericals()->size() >= n
                                           : cloud.spherical_compressed_angles() && cloud.spherical_distances() &&
                                                 cloud.spherical_compressed_angles()->size() >= n &&
                                                 cloud.spherical_distances()->size() >= n;
    return usable && cloud.compute_cartesian_from_sphericals();
}

// Component-wise bounds of the finite coordinates; an axis without any finite value gets
// [0, 0]. NaN and infinite coordinates never reach the bounds.
template <typename V>
void coordinate_bounds(const std::vector<V>& points, size_t n, double lo[3], double hi[3])
{
    // The bounds start inverted, so the first finite value on an axis becomes both its minimum and
    // its maximum.
    for (int a = 0; a < 3; ++a) {
        lo[a] = kLargestFloat;
        hi[a] = -kLargestFloat;
    }
    for (size_t i = 0; i < n; ++i) {
        const V& p = points[i];
        for (int a = 0; a < 3; ++a) {
            const double v = double(p[a]);
            if (!std::isfinite(v)) continue;
            if (v < lo[a]) lo[a] = v;
            if (v > hi[a]) hi[a] = v;
        }
    }
    // An axis still inverted here never saw a finite value. Without this step the inverted bounds
    // would reach the box and the field limits.
    for (int a = 0; a < 3; ++a)
        if (lo[a] > hi[a]) lo[a] = hi[a] = 0.0;
}

e57::StructureNode float_struct(e57::ImageFile& imf, std::initializer_list<std::pair<const char*, double>> values)
{
    e57::StructureNode s(imf);
    for (const auto& [name, v] : values) s.set(name, e57::FloatNode(imf, v));
    return s;
}

e57::StructureNode int_struct(e57::ImageFile& imf, std::initializer_list<std::pair<const char*, int64_t>> values)
{
    e57::StructureNode s(imf);
    for (const auto& [name, v] : values) s.set(name, e57::IntegerNode(imf, v));
    return s;
}

// Address of one component of the first element; the buffers step from there by the size of a
// whole element. V must therefore be a plain run of T values without other members. An empty
// vector gives null, because it has no first element to offset from.
template <typename T, typename V>
T* element(std::vector<V>* v, int component)
{
    return v->empty() ? nullptr : reinterpret_cast<T*>(v->data()) + component;
}

}  // namespace

// Nothing is open yet, so add_scan() returns false until open() has succeeded.
E57Writer::E57Writer() = default;

// Records only the first failure since open(), so errors that follow from it do not replace the
// original system error. open() rearms the flag.
void E57Writer::note_failure(const e57::E57Exception& e)
{
    if (m_failure_noted) return;
    m_failure_noted = true;
    note_write_failure(m_path, e.systemError());
}

// A file still open is completed here, but the result is lost to the caller; a failure shows only
// in the log and the noted write failure. Call close() directly when the outcome matters.
E57Writer::~E57Writer()
{
    if (mp_imageFile && mp_imageFile->isOpen()) close();
}

// Completes the file and drops all handles, whether or not the library succeeded. There is no
// second try: after a failure a further call finds no file and returns false.
bool E57Writer::close()
{
    bool ok = false;
    if (mp_imageFile && mp_imageFile->isOpen()) {
        try {
            mp_imageFile->close();
            ok = true;
        } catch (const e57::E57Exception& e) {
            {
                std::ostringstream report;
                e.report(__FILE__, __LINE__, "Xol::E57Writer::close", report);
                LOG_DEBUG_STREAM(report.str());
            }
            LOG_ERROR("e57 exception: {}", e57::Utilities::errorCodeToString(e.errorCode()));
            note_failure(e);
        }
    } else {
        LOG_ERROR("E57Writer: no file open");
    }
    // The list handles belong to nodes of the image file, so they go before it.
    mp_images2D.reset();
    mp_data3D.reset();
    mp_imageFile.reset();
    return ok;
}

// Unlike the destructor, this does not close a file that is still open: its scans are given up.
// Call close() first to keep them. On failure the writer is left with no file.
bool E57Writer::open(const std::string& path, bool with_normals)
{
    // A file held before is released unfinished.
    mp_images2D.reset();
    mp_data3D.reset();
    mp_imageFile.reset();
    // Path and failure state are reset before the library is called, so a failure in this very
    // open is noted, and under the new path.
    m_path = path;
    m_failure_noted = false;
    clear_last_write_failure();
    try {
        mp_imageFile = std::make_unique<e57::ImageFile>(path, "w");
        e57::ImageFile& imf = *mp_imageFile;
        // The "nor" prefix has to be registered before any "nor:" field name is used. add_scan()
        // looks it up and leaves normals out when it is missing, so this choice holds for every
        // scan of the file.
        if (with_normals) {
            LOG_DEBUG_STREAM("Adding extension: nor" << std::endl);
            imf.extensionsAdd("nor", kNormalsUri);
        }
        imf.extensionsAdd("", e57::kE57StandardUri);

        e57::StructureNode root = imf.root();
        root.set("formatName", e57::StringNode(imf, "ASTM E57 3D Imaging Data File"));
        root.set("guid", e57::StringNode(imf, E57Support::make_guid()));
        root.set("versionMajor", e57::IntegerNode(imf, 1));
        root.set("versionMinor", e57::IntegerNode(imf, 0));
        int astmMajor = 0, astmMinor = 0;
        std::string libraryId;
        e57::Utilities::getVersions(astmMajor, astmMinor, libraryId);
        root.set("e57LibraryVersion", e57::StringNode(imf, libraryId));
        root.set("coordinateMetadata", e57::StringNode(imf, ""));
        // The second argument allows children of differing structure, which the list needs: one
        // scan may carry colour or a grid and the next may not.
        e57::VectorNode data3D(imf, true);
        root.set("data3D", data3D);
        e57::VectorNode images2D(imf, true);
        root.set("images2D", images2D);
        // The nodes are handles to shared data, so appending through the kept copy changes the
        // list already attached to the root.
        mp_data3D = std::make_unique<e57::VectorNode>(data3D);
        mp_images2D = std::make_unique<e57::VectorNode>(images2D);
        return true;
    } catch (const e57::E57Exception& e) {
        mp_data3D.reset();
        mp_images2D.reset();
        mp_imageFile.reset();  // not closed: nothing is put in place
        {
            std::ostringstream report;
            e.report(__FILE__, __LINE__, "Xol::E57Writer::open", report);
            LOG_DEBUG_STREAM(report.str());
        }
        note_failure(e);
        return false;
    }
}

// For callers that do not need the new scan's GUID.
bool E57Writer::add_cloud(PointData& cloud)
{
    std::string guid;
    return add_scan(cloud, guid);
}

// Works in three stages: checks that can refuse the cloud, building the scan node with its
// prototype and buffers, then writing points and groups. Optional arrays shorter than the cloud
// are treated as absent. The cloud is not const because missing cartesian points may be computed
// into it. guid is set only on success.
bool E57Writer::add_scan(PointData& cloud, std::string& guid)
{
    if (!mp_data3D || !mp_imageFile) return false;
    // Line of the write step last begun, for the trace in the handler; 0 while no write has
    // started.
    int reportLine = 0;
    try {
        cloud.print_property_stats(std::string());
        e57::ImageFile& imf = *mp_imageFile;
        const VariantEntryMap& props = cloud.cloud_properties();
        const size_t n = cloud.size();

        // Everything that can refuse the cloud is checked before the scan is built, so that a
        // refused cloud leaves no trace in the file.
        if ((!cloud.points() || cloud.points()->size() < n) && (!cloud.points_d() || cloud.points_d()->size() < n) &&
            !compute_points_from_sphericals(cloud)) {
            LOG_ERROR("Unable to compute cartesian coordinates");
            return false;
        }
        // Single-precision points of a far scan are stored relative to its "cartesianOffset"
        // (as our reader leaves them): they are written as the double coordinates they stand
        // for, so the file holds where the points really are.
        std::vector<Vec3d> shifted;
        if (cloud.points() && cloud.points()->size() >= n && props.contains("cartesianOffset")) {
            double offset[3] = {0.0, 0.0, 0.0};
            // A zero offset needs no copy. The sum is made in double because a float cannot hold
            // it: near 500000 floats are 1/32 apart, so 1.51 + 500000 would lose its hundredths.
            if (props.get_fixed_array("cartesianOffset", offset, 3) &&
                (offset[0] != 0.0 || offset[1] != 0.0 || offset[2] != 0.0)) {
                const Vec3d o(offset[0], offset[1], offset[2]);
                shifted.resize(n);
                const auto& p = *cloud.points();
                for (size_t i = 0; i < n; ++i) shifted[i] = Vec3d(p[i]) + o;
            }
        }
        // Shifted points take precedence, then full single-precision points, then the double ones.
        // When single is false, doubles is dereferenced below, which relies on the coordinate
        // check above.
        auto* doubles = !shifted.empty() ? &shifted : cloud.points_d();
        const bool single = shifted.empty() && cloud.points() && cloud.points()->size() >= n;

        int64_t numRows = 0, numColumns = 0;
        // Both dimensions must be present and positive; the divisions by numRows and numColumns
        // and the "- 1" field limits below depend on it.
        const bool hasGrid = props.get_int("numRows", numRows) && props.get_int("numColumns", numColumns) &&
                             numRows > 0 && numColumns > 0;
        auto* rowCol = cloud.row_col_index();
        if (rowCol && rowCol->size() < n) rowCol = nullptr;
        // The index fields take their upper limits from the grid dimensions, so indices without a
        // grid cannot be declared.
        if (rowCol && !hasGrid) {
            LOG_ERROR("Row/Column indices available but no dimension specified in header");
            return false;
        }
        int64_t groupedBy = 0;
        bool grouping = props.get_int("groupedBy", groupedBy) && groupedBy == 1;
        if (grouping && !hasGrid) {
            LOG_ERROR("No grid dimension specified in header");
            return false;
        }
        // The division test comes first and keeps rows times columns from overflowing in the
        // comparison with n.
        if (grouping) {
            // The groups describe the cloud column by column; they are left out when the
            // points are not stored that way.
            bool columnMajor = numRows <= std::numeric_limits<int64_t>::max() / numColumns &&
                               uint64_t(numRows) * uint64_t(numColumns) == n;
            // With 4 rows and 3 columns, point 7 must lie in column 7 / 4 = 1. The loop stops at
            // the first mismatch; without row and column indices the matching point count alone
            // decides.
            for (size_t i = 0; columnMajor && rowCol && i < n; ++i)
                columnMajor = (*rowCol)[i][1] == i / uint64_t(numRows);
            if (!columnMajor) {
                LOG_WARNING("Grid of {} rows and {} columns does not describe the {} points column by column; "
                            "pointGroupingSchemes left out",
                            numRows, numColumns, n);
                grouping = false;
            }
        }
        std::string uri;
        auto* normals = cloud.normals();
        if (normals && normals->size() < n) normals = nullptr;
        // A file without the extension costs only the normals; the rest of the scan is still
        // written.
        if (normals && !imf.extensionsLookupPrefix("nor", uri)) {
            LOG_WARNING("Normals not written: the file was opened without the normals extension");
            normals = nullptr;
        }

        e57::StructureNode scan(imf);
        const std::string scanGuid = E57Support::make_guid();
        scan.set("guid", e57::StringNode(imf, scanGuid));
        std::string name;
        props.get_string("name", name);
        scan.set("name", e57::StringNode(imf, name));

        // The times are written only as a pair; one that cannot be read as a number is stored as
        // 0.
        if (props.contains("acquisitionStart") && props.contains("acquisitionEnd")) {
            for (const char* key : {"acquisitionStart", "acquisitionEnd"}) {
                double when = 0.0;
                if (!props.get_double(key, when)) when = 0.0;
                scan.set(key, float_struct(imf, {{"dateTimeValue", when}}));
            }
        }

        Matrix4x4 sop = Matrix4x4::identity();
        // Reset again after a failed read, so that nothing half-filled gets into the pose.
        if (!props.get_matrix4d("sop", sop)) sop = Matrix4x4::identity();
        // The quaternion is taken in the order w, x, y, z, and the translation from the fourth
        // column of the matrix. The points are written without this transform applied; readers get
        // it as the scan's pose.
        const Vec4d q = quaternion_from_matrix(sop);
        e57::StructureNode pose(imf);
        pose.set("rotation", float_struct(imf, {{"w", q[0]}, {"x", q[1]}, {"y", q[2]}, {"z", q[3]}}));
        pose.set("translation", float_struct(imf, {{"x", sop(0, 3)}, {"y", sop(1, 3)}, {"z", sop(2, 3)}}));
        scan.set("pose", pose);

        // Bounds: the box of the points widened by a margin on every side, so that a flat or
        // single-point cloud still has a box of some size.
        double lo[3], hi[3], boxMin[3], boxMax[3], centre[3];
        if (single) coordinate_bounds(*cloud.points(), n, lo, hi);
        else coordinate_bounds(*doubles, n, lo, hi);
        // The single-precision margin is the float value widened to double, slightly above 0.001.
        const double margin = single ? double(0.001f) : 0.001;
        for (int a = 0; a < 3; ++a) {
            // An axis from 2 to 6 gives half 2, middle 4 and a box from 1.999 to 6.001. The min
            // and max against the real extremes matter for huge coordinates, where rounding can
            // swallow the margin or shift the middle.
            const double half = (hi[a] - lo[a]) / 2, mid = (hi[a] + lo[a]) / 2;
            centre[a] = mid;
            boxMin[a] = std::min(mid - (half + margin), lo[a]);
            boxMax[a] = std::max(mid + (half + margin), hi[a]);
        }
        scan.set("cartesianBounds", float_struct(imf, {{"xMinimum", boxMin[0]}, {"xMaximum", boxMax[0]},
                                                       {"yMinimum", boxMin[1]}, {"yMaximum", boxMax[1]},
                                                       {"zMinimum", boxMin[2]}, {"zMaximum", boxMax[2]}}));

        e57::StructureNode proto(imf);
        // Each prototype field needs a buffer of the same name, so the two are extended together.
        // The buffers hold pointers, not copies: the cloud's arrays, shifted and invalid must not
        // be resized before the writer is closed.
        std::vector<e57::SourceDestBuffer> buffers;
        const char* axes[3] = {"cartesianX", "cartesianY", "cartesianZ"};
        const e57::FloatPrecision precision = single ? e57::PrecisionSingle : e57::PrecisionDouble;
        for (int a = 0; a < 3; ++a) {
            // The node's own value has to lie within its limits. The box centre does, while 0
            // would fall outside for a cloud far from the origin.
            proto.set(axes[a], e57::FloatNode(imf, centre[a], precision, boxMin[a], boxMax[a]));
            // The two false flags ask for neither type conversion nor scaling, so the memory type
            // must match the field. The stride of a whole point steps over the other two
            // components.
            if (single) buffers.emplace_back(imf, axes[a], element<float>(cloud.points(), a), n, false, false, sizeof(Vec3f));
            else buffers.emplace_back(imf, axes[a], element<double>(doubles, a), n, false, false, sizeof(Vec3d));
        }

        if (rowCol) {
            proto.set("rowIndex", e57::IntegerNode(imf, 0, 0, numRows - 1));
            proto.set("columnIndex", e57::IntegerNode(imf, 0, 0, numColumns - 1));
            // Component 0 is the row and component 1 the column, as in the column-by-column test
            // above.
            buffers.emplace_back(imf, "rowIndex", element<uint32_t>(rowCol, 0), n, false, false, sizeof(OpenMesh::Vec2ui));
            buffers.emplace_back(imf, "columnIndex", element<uint32_t>(rowCol, 1), n, false, false, sizeof(OpenMesh::Vec2ui));
            // No return index is written, so its bounds are the single value 0.
            scan.set("indexBounds", int_struct(imf, {{"rowMinimum", 0}, {"rowMaximum", numRows - 1},
                                                     {"columnMinimum", 0}, {"columnMaximum", numColumns - 1},
                                                     {"returnMinimum", 0}, {"returnMaximum", 0}}));
        }

        auto* rgb = cloud.rgb8();
        if (rgb && rgb->size() < n) rgb = nullptr;
        if (rgb) {
            const char* channels[3] = {"colorRed", "colorGreen", "colorBlue"};
            for (int c = 0; c < 3; ++c) {
                proto.set(channels[c], e57::IntegerNode(imf, 0, 0, 255));
                buffers.emplace_back(imf, channels[c], element<uint8_t>(rgb, c), n, false, false, sizeof(Vec3uc));
            }
            scan.set("colorLimits", int_struct(imf, {{"colorRedMinimum", 0}, {"colorRedMaximum", 255},
                                                     {"colorGreenMinimum", 0}, {"colorGreenMaximum", 255},
                                                     {"colorBlueMinimum", 0}, {"colorBlueMaximum", 255}}));
        }
        // These colours are left out with a warning, and the scan is written without them.
        if (cloud.rgb16() || cloud.rgb32()) LOG_WARNING("Unsupported color format.");

        if (normals) {
            const char* components[3] = {"nor:normalX", "nor:normalY", "nor:normalZ"};
            for (int c = 0; c < 3; ++c) {
                proto.set(components[c], e57::FloatNode(imf, 0.0, e57::PrecisionSingle, -1.0, 1.0));
                buffers.emplace_back(imf, components[c], element<float>(normals, c), n, false, false, sizeof(Vec3f));
            }
        }

        // Both kinds would use the same field name, so at most one is written; the 32-bit values
        // win.
        auto* intensities32 = cloud.intensities32();
        if (intensities32 && intensities32->size() < n) intensities32 = nullptr;
        auto* intensities8 = cloud.intensities8();
        if (intensities8 && intensities8->size() < n) intensities8 = nullptr;
        if (intensities32) {
            double smallest = kLargestFloat, largest = -kLargestFloat;
            for (size_t i = 0; i < n; ++i) {
                const double v = (*intensities32)[i];
                if (!std::isfinite(v)) continue;
                if (v < smallest) smallest = v;
                if (v > largest) largest = v;
            }
            // The field's bounds hold every value: [0, 1] unless the values reach beyond. Readers
            // divide the values by a declared maximum (our own reader does), so values beyond 1
            // get an open maximum, the largest float, which leaves them as they are; their real
            // range is in "intensityLimits".
            const double fieldMin = std::min(0.0, smallest);
            // Values from 5 to 2000 give the field [0, largest float] and the limits [5, 2000];
            // values from -0.2 to 0.8 give the field [-0.2, 1] and the limits [-0.2, 0.8].
            const double fieldMax = largest > 1.0 ? double(std::numeric_limits<float>::max()) : 1.0;
            // The inverted start values are still in place here, which made the field [0, 1]; the
            // limits then take the same range.
            if (smallest > largest) {  // no finite value
                smallest = fieldMin;
                largest = fieldMax;
            }
            proto.set("intensity", e57::FloatNode(imf, 0.0, e57::PrecisionSingle, fieldMin, fieldMax));
            buffers.emplace_back(imf, "intensity", element<float>(intensities32, 0), n, false, false, sizeof(float));
            scan.set("intensityLimits", float_struct(imf, {{"intensityMinimum", smallest}, {"intensityMaximum", largest}}));
        } else if (intensities8) {
            // Field and limits span the whole 8-bit range; the values are not measured.
            proto.set("intensity", e57::IntegerNode(imf, 0, 0, 255));
            buffers.emplace_back(imf, "intensity", element<uint8_t>(intensities8, 0), n, false, false, 1);
            scan.set("intensityLimits", int_struct(imf, {{"intensityMinimum", 0}, {"intensityMaximum", 255}}));
        }

        // Declared outside the block because its buffer is read only when the points are written
        // further down.
        std::vector<uint8_t> invalid;
        if (const auto* filter = cloud.filter_bits(); filter && filter->size() >= n) {
            invalid.resize(n);
            bool any = false;
            for (size_t i = 0; i < n; ++i) {
                // The top bit of the filter byte is ignored: 0x80 gives 0, 0x81 gives 1. Marked
                // points are still written with their coordinates.
                invalid[i] = ((*filter)[i] & 0x7F) ? 1 : 0;
                any = any || invalid[i];
            }
            // The field is added only when at least one point is marked, so an unfiltered cloud
            // does not carry a column of zeros.
            if (any) {
                proto.set("cartesianInvalidState", e57::IntegerNode(imf, 0, 0, 2));
                buffers.emplace_back(imf, "cartesianInvalidState", invalid.data(), n, false, false, 1);
            } else {
                invalid.clear();
            }
        }

        e57::CompressedVectorNode points(imf, proto, e57::VectorNode(imf, true));
        scan.set("points", points);
        // Points at the writer's creation; failures in write() and close() are traced under that
        // same line.
        reportLine = __LINE__ + 1;
        e57::CompressedVectorWriter writer = points.writer(buffers);
        writer.write(n);
        // Closed explicitly because the library allows one open writer per file, and the groups
        // below need their own.
        writer.close();

        // One record per column. A grid of 4 rows and 3 columns gives starts 0, 4, 8, ids 0, 1, 2
        // and a count of 4 each.
        if (grouping) {
            e57::StructureNode groupingByLine(imf);
            groupingByLine.set("idElementName", e57::StringNode(imf, "columnIndex"));
            e57::StructureNode groupProto(imf);
            // The product cannot overflow here: grouping stays on only when rows times columns
            // equals the point count. For the 4 by 3 grid the largest start index allowed is 11.
            groupProto.set("startPointIndex", e57::IntegerNode(imf, 0, 0, std::max<int64_t>(0, numRows * numColumns - 1)));
            groupProto.set("idElementValue", e57::IntegerNode(imf, 0, 0, numColumns - 1));
            groupProto.set("pointCount", e57::IntegerNode(imf, 0, 0, numRows));
            e57::CompressedVectorNode groups(imf, groupProto, e57::VectorNode(imf, true));
            groupingByLine.set("groups", groups);
            e57::StructureNode schemes(imf);
            schemes.set("groupingByLine", groupingByLine);
            scan.set("pointGroupingSchemes", schemes);

            const size_t columns = static_cast<size_t>(numColumns);  // at most the point count
            std::vector<int64_t> start(columns), id(columns), count(columns, numRows);
            for (size_t c = 0; c < columns; ++c) {
                start[c] = numRows * int64_t(c);
                id[c] = int64_t(c);
            }
            std::vector<e57::SourceDestBuffer> groupBuffers{{imf, "startPointIndex", start.data(), columns},
                                                            {imf, "idElementValue", id.data(), columns},
                                                            {imf, "pointCount", count.data(), columns}};
            reportLine = __LINE__ + 1;
            e57::CompressedVectorWriter groupWriter = groups.writer(groupBuffers);
            groupWriter.write(columns);
            groupWriter.close();
            LOG_INFO("Added pointGroupingSchemes");
        }

        // Only a completely written scan joins the file's scan list.
        mp_data3D->append(scan);
        // Handed out last, so a caller never receives the GUID of a scan that did not join the
        // list.
        guid = scanGuid;
        return true;
    } catch (const e57::E57Exception& e) {
        {
            std::ostringstream report;
            e.report(__FILE__, __LINE__, "Xol::E57Writer::add_scan", report);
            LOG_DEBUG_STREAM(report.str());
        }
        // The file stays open after a failure here, so closing it is still up to the caller or the
        // destructor.
        LOG_ERROR("e57 exception: {}", e57::Utilities::errorCodeToString(e.errorCode()));
        LOG_DEBUG_STREAM("  Debug info: " << std::endl);
        LOG_DEBUG_STREAM("    context: " << e.context() << std::endl);
        LOG_DEBUG_STREAM("    sourceFunctionName: " << e.sourceFunctionName() << std::endl);
        LOG_DEBUG_STREAM("    reportingFunctionName: " << "Xol::E57Writer::add_scan" << std::endl);
        LOG_DEBUG_STREAM(e.sourceFileName() << "(" << e.sourceLineNumber() << ") : error C" << int(e.errorCode())
                  << ":  <--- occurred on" << std::endl);
        // Failures before the first write have no recorded line and are traced under this one.
        LOG_DEBUG_STREAM(__FILE__ << "(" << (reportLine ? reportLine : __LINE__) << ") : error C0:  <--- reported on"
                  << std::endl);
        note_failure(e);
        return false;
    }
}

}  // namespace Xol
