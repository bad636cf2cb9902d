// Real third-party scan files carried across the point-cloud modules where they meet: the
// readers into PointData, the program's own point file, the E57 writer back into the E57
// reader, the out-of-core store on the road of an import, and scan poses applied to the
// points. The facts of the files come from expected.json.

#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/E57Writer.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/IO/PTXIO.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/IO/XYZIO.h"
#include "PointCloud/PointDataOOC.h"
#include "PointCloud/PointDataTools.h"
#include "PointCloud/SplatDataKDTree.h"
#include "Geometry/Matrix4x4.h"

#include "ASCIITestUtils.h"
#include "IOTestSupport.h"
#include "PointFileTestUtils.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace Xol;
using pftest::TempFolder;

// --- reading the real files --------------------------------------------------------------------

bool ends_with(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every cloud of a file ("e57/...", "ptx/...", "pts/...", "ply/..."), by the reader of its
// kind: one cloud per E57 scan, one cloud for the other kinds.
bool read_clouds(const std::string& file, std::vector<PointData>& clouds)
{
    clouds.clear();
    const std::string path = iotest::data_file(file);
    if (ends_with(file, ".e57")) {
        E57Reader reader;
        if (!reader.open(path))
            return false;
        const int n = static_cast<int>(reader.n_scans());
        clouds.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            if (!reader.get_range_data(i, &clouds[static_cast<size_t>(i)]))
                return false;
        return n > 0;
    }
    clouds.resize(1);
    if (ends_with(file, ".ptx"))
        return PTXReader::read_scan(path.c_str(), &clouds[0], nullptr);
    if (ends_with(file, ".ply"))
        return PLYReader::read(path.c_str(), &clouds[0]);
    return XYZReader::read(path.c_str(), &clouds[0], nullptr);
}

std::uint64_t total_points(const std::vector<PointData>& clouds)
{
    std::uint64_t n = 0;
    for (const auto& c : clouds)
        n += c.size();
    return n;
}

// The point count a correct reader reports, from the file's facts.
std::int64_t expected_count(const std::string& file)
{
    const QJsonObject f = iotest::facts(file);
    if (f.contains("totalRecords"))
        return f.value("totalRecords").toInteger();
    if (f.contains("gridPointsTotal"))
        return f.value("gridPointsTotal").toInteger();
    if (f.contains("points"))
        return f.value("points").toInteger();
    return f.value("elements").toObject().value("vertex").toInteger(-1);
}

using asciitest::vec3;

// Box of the points that are not flagged invalid.
bool valid_bounds(const PointData& c, Vec3d& lo, Vec3d& hi, std::size_t* count = nullptr)
{
    asciitest::Bounds b;
    const auto* filter = c.filter_bits();
    for (std::size_t i = 0; i < c.size(); ++i)
        if (!filter || !((*filter)[i] & PointFilterInvalid))
            b.add(Vec3d((*c.points())[i][0], (*c.points())[i][1], (*c.points())[i][2]));
    lo = b.lo;
    hi = b.hi;
    if (count)
        *count = b.count;
    return b.count > 0;
}

// Float data: within about 1e-5 relative, plus an absolute allowance.
void expect_bounds(const Vec3d& lo, const Vec3d& hi, const Vec3d& want_lo, const Vec3d& want_hi, double abs_tol,
                   const std::string& what)
{
    asciitest::expect_near(lo, want_lo, abs_tol + 1e-5 * want_lo.max_abs(), what + " minimum");
    asciitest::expect_near(hi, want_hi, abs_tol + 1e-5 * want_hi.max_abs(), what + " maximum");
}

QJsonObject road_properties_json(const PointData& c)
{
    QJsonObject o;
    c.cloud_properties().to_json(o);
    return o;
}

// --- 1. every readable file through the program's point file -----------------------------------

const char* const kReadableFiles[] = {
    "e57/bunnyDouble.e57",
    "e57/bunnyInt32.e57",
    "e57/bunnyInt19.e57",
    "e57/pumpAVisualReferenceImage.e57",
    "e57/pipeSpherical.e57",
    "e57/tinyCartesianFloatRgb.e57",
    "e57/tiny_spherical.e57",
    "e57/tiny_pc_and_images.e57",
    "e57/cartesian_invalid_state_single.e57",
    "e57/integer_intensity.e57",
    "e57/scaled_integer_intensity.e57",
    "e57/tiny_pc_with_extension.e57",
    "e57/testWithNormals.e57",
    "e57/translationWithoutRotation.e57",
    "e57/ColouredCubeFloat.e57",
    "e57/pdal_A4.e57",
    "e57/pdal_A_B.e57",
    "e57/pdal_A_B_different_dims.e57",
    "ptx/pdal_1.2-with-color.ptx",
    "ptx/pdal_complex-transform.ptx",
    "ptx/pdal_multiple-and-transform.ptx",
    "ptx/pdal_no-color.ptx",
    "pts/pdal_test.pts",
    "pts/pdal_autzen.pts",
    "pts/pdal_site_56_8.pts",
    "pts/pdal_bunny_8.pts",
    "pts/pdal_gdal_data.xyz",
    "pts/pdal_crlf_test.txt",
    "pts/pdal_with_edgeofflightline.txt",
    "ply/o3d_frag_115.ply",
    "ply/o3d_livingroom_fragment_000_slac.ply",
    "ply/o3d_livingroom_test_fragment_002.ply",
    "ply/o3d_color.ply",
    "ply/pdal_mesh.ply",
    "ply/pdal_simple_binary.ply",
    "ply/pdal_simple_text.ply",
    "ply/pdal_text_extradim.ply",
};

// The acceleration structures a cloud carries into the file.
struct Accel
{
    const char* name;
    bool trajectory;
    bool partition;
    bool kdtree;
};

const Accel kAccels[] = {
    {"as read", false, false, false},
    {"trajectory and space partition", true, true, false},
    {"kd-tree", false, false, true},
    {"space partition and kd-tree", true, true, true},
};

// A partition of four or so cells per axis over the cloud's box (levels need normals).
bool partition_cloud(PointData& c)
{
    Vec3d lo, hi;
    if (!c.compute_bbox(lo, hi))
        return false;
    double extent = 0.0;
    for (int k = 0; k < 3; ++k)
        extent = std::max(extent, hi[k] - lo[k]);
    SpacePartitionParams params;
    params.cell_size = extent > 0.0 ? static_cast<float>(extent / 4.0) : 1.0f;
    params.base_voxel_size = params.cell_size / 16.0f;
    params.levels = c.normals() ? 3 : 1;
    return c.build_space_partition(params);
}

void add_trajectory(PointData& c)
{
    Trajectory t;
    for (int i = 0; i < 3; ++i) {
        Pose p;
        p.position = Vec3d(0.5 * i, -1.25 * i, 2.0);
        p.rotation = Vec4d(std::cos(0.1 * i), 0.0, 0.0, std::sin(0.1 * i));
        p.timestamp = 100.0 + i;
        p.weight = 0.75f;
        t.add_pose(p);
    }
    c.trajectory() = t;
}

class ImportRoadPointFile : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ImportRoadPointFile, EveryCloudRoundTripsWithAndWithoutAccelerationStructures)
{
    const std::string file = GetParam();
    std::vector<PointData> clouds;
    ASSERT_TRUE(read_clouds(file, clouds)) << file;
    EXPECT_EQ(static_cast<std::int64_t>(total_points(clouds)), expected_count(file)) << file;

    TempFolder dir;
    for (std::size_t s = 0; s < clouds.size(); ++s) {
        for (const Accel& accel : kAccels) {
            SCOPED_TRACE(file + " scan " + std::to_string(s) + ", " + accel.name);
            PointData cloud = clouds[s];
            const bool has_points = cloud.points() && cloud.size() > 0;
            if (accel.trajectory)
                add_trajectory(cloud);
            if (accel.partition && has_points)
                ASSERT_TRUE(partition_cloud(cloud));
            if (accel.kdtree && has_points)
                cloud.build_kdtree();
            const std::string path = dir.file("scan.rbin");
            ASSERT_TRUE(PointDataIO::save_point_data(cloud, path, PointFileOptions::store_kdtree));
            ASSERT_TRUE(PointDataIO::is_block_table_file(path));

            PointData back;
            ASSERT_TRUE(PointDataIO::load_point_data(back, path));
            ASSERT_EQ(back.size(), cloud.size());
            pftest::expect_same_properties(cloud, back);
            pftest::expect_same_trajectory(cloud.trajectory(), back.trajectory());
            EXPECT_EQ(road_properties_json(cloud), road_properties_json(back));

            ASSERT_EQ(back.has_space_partition(), cloud.has_space_partition());
            if (cloud.has_space_partition())
                pftest::expect_same_partition(*cloud.space_partition(), *back.space_partition());
            ASSERT_EQ(back.has_kdtree(), cloud.has_kdtree());
            if (cloud.has_kdtree()) {
                ByteVector a, b;
                ASSERT_TRUE(cloud.serialize_kdtree(a));
                ASSERT_TRUE(back.serialize_kdtree(b));
                EXPECT_TRUE(a == b);
                // The restored tree answers on the restored points.
                std::vector<size_t> idx;
                std::vector<float> d2;
                const Vec3f q = (*back.points())[back.size() / 2];
                ASSERT_GE(back.kdtree()->knn_search(q, 1, idx, d2), 1u);
                EXPECT_EQ(d2[0], 0.0f);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, ImportRoadPointFile, ::testing::ValuesIn(kReadableFiles),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// --- 2. real E57 scans through our writer and back ---------------------------------------------

const char* const kE57Scans[] = {
    "e57/bunnyDouble.e57",
    "e57/bunnyInt19.e57",
    "e57/pumpAVisualReferenceImage.e57",
    "e57/pipeSpherical.e57",
    "e57/tinyCartesianFloatRgb.e57",
    "e57/tiny_spherical.e57",
    "e57/cartesian_invalid_state_single.e57",
    "e57/integer_intensity.e57",
    "e57/scaled_integer_intensity.e57",
    "e57/tiny_pc_with_extension.e57",
    "e57/testWithNormals.e57",
    "e57/translationWithoutRotation.e57",
    "e57/ColouredCubeFloat.e57",
    "e57/pdal_A_B.e57",
    "e57/pdal_A_B_different_dims.e57",
};

template <typename T>
const std::vector<T>* array_of(const PointData& c, const char* name)
{
    int h = -1;
    return c.find_property<T>(h, name) ? &c.property<T>(h) : nullptr;
}

// Both clouds hold the array or neither does; where they do, the values are equal.
template <typename T, typename Eq>
void expect_same_array(const PointData& a, const PointData& b, const char* name, Eq eq)
{
    const auto* va = array_of<T>(a, name);
    const auto* vb = array_of<T>(b, name);
    ASSERT_EQ(va != nullptr, vb != nullptr) << name;
    if (!va)
        return;
    ASSERT_EQ(va->size(), vb->size()) << name;
    std::size_t bad = 0, first = 0;
    for (std::size_t i = 0; i < va->size(); ++i)
        if (!eq((*va)[i], (*vb)[i]) && bad++ == 0)
            first = i;
    EXPECT_EQ(bad, 0u) << name << ": first difference at point " << first;
}

TEST(ImportRoadE57, RealScansWrittenByOurWriterReadBackTheSame)
{
    TempFolder dir;
    for (const char* file : kE57Scans) {
        SCOPED_TRACE(file);
        std::vector<PointData> originals;
        ASSERT_TRUE(read_clouds(file, originals));
        const std::string path = dir.file("written.e57");
        bool normals = false;
        for (const auto& c : originals)
            normals = normals || c.normals();
        std::vector<PointData> written = originals;
        {
            E57Writer writer;
            ASSERT_TRUE(writer.open(path, normals));
            for (auto& c : written)
                ASSERT_TRUE(writer.add_cloud(c));
            ASSERT_TRUE(writer.close());
        }
        std::vector<PointData> back;
        E57Reader reader;
        ASSERT_TRUE(reader.open(path));
        ASSERT_EQ(reader.n_scans(), originals.size());
        back.resize(originals.size());
        for (std::size_t s = 0; s < originals.size(); ++s) {
            SCOPED_TRACE("scan " + std::to_string(s));
            PointData& a = written[s];  // the original, with the coordinates the writer computed
            PointData& b = back[s];
            ASSERT_TRUE(reader.get_range_data(static_cast<int>(s), &b));
            ASSERT_EQ(b.size(), a.size());

            // Coordinates are stored in the precision they were read with.
            ASSERT_TRUE(b.points());
            expect_same_array<Vec3f>(a, b, "Points", [](const Vec3f& x, const Vec3f& y) { return x == y; });
            expect_same_array<Vec3f>(a, b, "Normals", [](const Vec3f& x, const Vec3f& y) { return x == y; });
            expect_same_array<Vec3uc>(a, b, "RGB8", [](const Vec3uc& x, const Vec3uc& y) { return x == y; });
            expect_same_array<float>(a, b, "Intensities32", [](float x, float y) { return x == y; });
            expect_same_array<OpenMesh::Vec2ui>(a, b, "RowColIndex",
                                                [](const OpenMesh::Vec2ui& x, const OpenMesh::Vec2ui& y) { return x == y; });
            // Invalid points stay invalid (the writer stores the flag, not the reader's state).
            const auto* fa = a.filter_bits();
            std::size_t invalid_a = 0, invalid_b = 0;
            for (std::size_t i = 0; fa && i < a.size(); ++i) {
                const bool ia = (*fa)[i] & PointFilterInvalid;
                const bool ib = b.filter_bits() && ((*b.filter_bits())[i] & PointFilterInvalid);
                invalid_a += ia;
                invalid_b += ib;
                EXPECT_EQ(ia, ib) << "point " << i;
            }
            EXPECT_EQ(invalid_a, invalid_b);

            // Bounds, grid, name and pose of the scan.
            Vec3d lo_a, hi_a, lo_b, hi_b;
            ASSERT_TRUE(a.compute_bbox(lo_a, hi_a));
            ASSERT_TRUE(b.compute_bbox(lo_b, hi_b));
            EXPECT_EQ(lo_a, lo_b);
            EXPECT_EQ(hi_a, hi_b);
            for (const char* key : {"name", "numRows", "numColumns"}) {
                const QJsonObject ja = road_properties_json(originals[s]), jb = road_properties_json(b);
                EXPECT_EQ(ja.value(key), jb.value(key)) << key;
            }
            Matrix4x4 sop_a, sop_b;
            const bool has_a = originals[s].cloud_properties().get_matrix4d("sop", sop_a);
            const bool has_b = b.cloud_properties().get_matrix4d("sop", sop_b);
            if (!has_a)
                sop_a = Matrix4x4::identity();
            if (!has_b)
                sop_b = Matrix4x4::identity();
            for (int k = 0; k < 16; ++k)
                EXPECT_NEAR(sop_a[k], sop_b[k], 1e-12) << "sop " << k;
        }
        // The one-scan files: the written scan still has the original's facts.
        const QJsonArray scans = iotest::facts(file).value("scans").toArray();
        for (std::size_t s = 0; s < back.size() && s < std::size_t(scans.size()); ++s) {
            const QJsonObject f = scans.at(int(s)).toObject();
            if (!f.contains("localBoundsMin"))
                continue;
            Vec3d lo, hi;
            ASSERT_TRUE(valid_bounds(back[s], lo, hi));
            expect_bounds(lo, hi, vec3(f.value("localBoundsMin")), vec3(f.value("localBoundsMax")), 1e-6,
                          file);
        }
    }
}

// --- 3. the road of an import through the out-of-core store ------------------------------------

// The scans of the import and where the import puts them.
struct ImportScan
{
    const char* file;
    int scan;
    Matrix4x4 pose;
};

Matrix4x4 pose_of(double degrees_about_z, const Vec3d& t)
{
    Matrix4x4 m = Matrix4x4::translation(t);
    m.rotate(degrees_about_z, Vec3d(0.0, 0.0, 1.0));
    return m;
}

std::vector<ImportScan> import_scans()
{
    return {
        {"e57/pumpAVisualReferenceImage.e57", 0, Matrix4x4::identity()},
        // A segment of the same scan: the same cells get blocks of two scans.
        {"e57/pipeSpherical.e57", 0, Matrix4x4::identity()},
        // Normals and colours, turned and moved into the pump's cells.
        {"ply/o3d_livingroom_fragment_000_slac.ply", 0, pose_of(30.0, Vec3d(-0.4, -3.1, -0.7))},
        // Straddles the faces, edges and corner of collecting cells.
        {"e57/bunnyInt19.e57", 0, Matrix4x4::translation(Vec3d(1.5, -1.6, 1.45))},
        // Far from the others.
        {"e57/pdal_A_B.e57", 0, Matrix4x4::identity()},
        {"e57/pdal_A_B.e57", 1, pose_of(-90.0, Vec3d(2.0, 0.0, 0.0))},
        {"e57/tinyCartesianFloatRgb.e57", 0, Matrix4x4::identity()},
    };
}

// The clouds of import_scans(), read once. Every point's pose index is its identity: the scan
// in the top byte, the point's index below.
const std::vector<PointData>& import_clouds()
{
    static const std::vector<PointData> clouds = [] {
        std::vector<PointData> out;
        for (const ImportScan& s : import_scans()) {
            std::vector<PointData> read;
            if (!read_clouds(s.file, read) || s.scan >= int(read.size()))
                return std::vector<PointData>{};
            PointData c = read[static_cast<size_t>(s.scan)];
            c.ensure_intensities8();
            c.ensure_pose_indices();
            const auto id = static_cast<unsigned int>(out.size());
            for (std::size_t i = 0; i < c.size(); ++i)
                (*c.pose_indices())[i] = (id << 24) | static_cast<unsigned int>(i);
            out.push_back(std::move(c));
        }
        return out;
    }();
    return clouds;
}

struct RoadCase
{
    const char* name;
    double cell_size;  // of the project cells; collecting cells are three times as large
    double margin;     // of the collecting cells
    int collect_properties;
    int reader_threads;
    int processor_threads;
    int cache_capacity;
    float normal_radius;  // > 0: normals estimated per collecting cell with this radius
    unsigned scans;       // bit s: scan s of import_scans() takes part
};

constexpr unsigned kAllScans = ~0u;
constexpr unsigned kNoBunny = ~(1u << 3);  // its density makes every neighbourhood huge

const RoadCase kRoads[] = {
    {"normals from the scans, margin, 3 readers", 1.0, 0.06, 63, 3, 3, 500, 0.0f, kAllScans},
    {"no normals, no margin, 2 readers, small cache", 0.5, 0.0, 61, 2, 2, 4, 0.0f, kAllScans},
    {"normals from the scans, wide margin, 4 readers", 0.4, 0.2, 63, 4, 3, 16, 0.0f, kAllScans},
    // The import's own set-up: the margin is 1.01 times the normal estimation's radius.
    {"normals estimated per cell, 4 readers", 0.5, 1.01 * 0.03, 61, 4, 3, 500, 0.03f, kNoBunny},
};

// The normals of all scans estimated together in their world positions: what a cell's own
// estimate must give where its margin holds every neighbour.
PointData world_normals(const std::vector<PointData>& clouds, const std::vector<ImportScan>& scans, float radius,
                        unsigned taking_part, std::vector<size_t>& first_of_scan)
{
    PointData all;
    all.request_points();
    first_of_scan.assign(clouds.size(), 0);
    for (size_t s = 0; s < clouds.size(); ++s) {
        if (!(taking_part >> s & 1u))
            continue;
        const size_t first = all.size();
        first_of_scan[s] = first;
        all.resize(first + clouds[s].size());
        for (size_t i = 0; i < clouds[s].size(); ++i) {
            const Vec3f& p = (*clouds[s].points())[i];
            const Vec3d t = scans[s].pose.transform_point(Vec3d(p[0], p[1], p[2]));
            (*all.points())[first + i] = Vec3f(float(t[0]), float(t[1]), float(t[2]));
        }
    }
    estimate_normals(all, radius, -1);
    return all;
}

// One point as the store hands it out.
struct StoredPoint
{
    Vec3f position;
    Vec3f normal;
    Vec3uc color;
    unsigned char intensity;
};

TEST(ImportRoadOutOfCore, ScansThroughChunkFilesAndContainerComeBackOnce)
{
    const std::vector<PointData>& clouds = import_clouds();
    const std::vector<ImportScan> scans = import_scans();
    ASSERT_EQ(clouds.size(), scans.size());
    constexpr int kProjectProperties = 47;  // Points, Normals, Colors, Intensities, PoseIndices

    for (const RoadCase& road : kRoads) {
        SCOPED_TRACE(road.name);
        TempFolder dir;
        const float S = static_cast<float>(road.cell_size);

        // Reader threads add the scans to the collecting store under one I/O mutex.
        PointDataOOC collecting(dir.file("import.oocbin"), 0);
        ASSERT_TRUE(collecting.clear_storage(3.0 * road.cell_size, road.margin, road.collect_properties));
        std::mutex io;
        std::atomic<int> next{0}, failures{0};
        {
            std::vector<std::thread> readers;
            for (int t = 0; t < road.reader_threads; ++t)
                readers.emplace_back([&] {
                    for (int s = next++; s < int(clouds.size()); s = next++)
                        if ((road.scans >> s & 1u) &&
                            !collecting.add_point_cloud(clouds[size_t(s)], s, scans[size_t(s)].pose, &io, false))
                            ++failures;
                });
            for (auto& t : readers)
                t.join();
        }
        ASSERT_EQ(failures.load(), 0);
        ASSERT_GT(collecting.grid.size(), 1u);

        // The project's store receives the processed cells.
        PointDataOOC project(dir.file("cloud.oocbin"), 0);
        ASSERT_TRUE(project.clear_storage(road.cell_size, 0.0, kProjectProperties));
        ASSERT_TRUE(project.serialize_begin());

        std::vector<const PointDataOOC::Cell*> cells;
        for (const auto& [coord, cell] : collecting.grid)
            cells.push_back(&cell);
        std::vector<std::uint64_t> kept_per_scan(clouds.size(), 0);
        std::atomic<size_t> next_cell{0};
        std::atomic<int> bad_blocks{0}, process_failures{0};
        std::mutex count_mutex;
        auto process = [&] {
            std::vector<std::uint64_t> kept(clouds.size(), 0);
            for (size_t k = next_cell++; k < cells.size(); k = next_cell++) {
                const PointDataOOC::Cell& record = *cells[k];
                std::vector<size_t> starts;
                PointDataOOC::CompactPointDataPtr cell;
                {
                    std::lock_guard<std::mutex> lock(io);
                    cell = collecting.read_chunk(record, starts);
                }
                if (!cell || starts.size() < 2) {
                    ++process_failures;
                    continue;
                }
                // Every block is one scan's contribution; no scan comes twice into a cell.
                std::vector<int> seen(clouds.size(), 0);
                for (size_t b = 0; b + 1 < starts.size(); ++b) {
                    const unsigned short id = (*cell->cloud_indices())[starts[b]];
                    if (id >= clouds.size() || seen[id]++) {
                        ++bad_blocks;
                        continue;
                    }
                    for (size_t i = starts[b]; i < starts[b + 1]; ++i) {
                        const unsigned int pose = (*cell->pose_indices())[i];
                        if ((*cell->cloud_indices())[i] != id || (pose >> 24) != id)
                            ++bad_blocks;
                    }
                }
                // Processing: normals from the cell's own points (margin included), the
                // margin goes, then the cloud indices; the cell is cut into 27 project cells.
                if (road.normal_radius > 0.0f) {
                    PointData source;
                    cell->to_point_data(source);
                    estimate_normals(source, road.normal_radius, -1);
                    cell->set_normals(source);
                }
                cell->crop_margin(static_cast<float>(road.margin));
                for (size_t i = 0; i < cell->size(); ++i)
                    ++kept[(*cell->cloud_indices())[i]];
                cell->add_requested_properties(kProjectProperties);
                std::vector<PointDataOOC::CompactPointDataPtr> parts;
                cell->append_cells(parts);
                if (parts.size() != 27) {
                    ++process_failures;
                    continue;
                }
                std::lock_guard<std::mutex> lock(io);
                std::ofstream out(project.file_path, std::ios::binary | std::ios::app);
                for (const auto& part : parts)
                    if (!project.write_chunk(*part, out))
                        ++process_failures;
                out.close();
                if (!collecting.remove_chunk_file(record))
                    ++process_failures;
            }
            std::lock_guard<std::mutex> lock(count_mutex);
            for (size_t s = 0; s < kept.size(); ++s)
                kept_per_scan[s] += kept[s];
        };
        {
            std::vector<std::thread> processors;
            for (int t = 0; t < road.processor_threads; ++t)
                processors.emplace_back(process);
            for (auto& t : processors)
                t.join();
        }
        ASSERT_EQ(process_failures.load(), 0);
        EXPECT_EQ(bad_blocks.load(), 0);
        ASSERT_TRUE(project.serialize_end());
        ASSERT_TRUE(collecting.remove_directory());
        EXPECT_FALSE(std::filesystem::exists(collecting.chunk_directory()));

        // After the margins are cropped every scan has each of its points once.
        for (size_t s = 0; s < clouds.size(); ++s)
            EXPECT_EQ(kept_per_scan[s], (road.scans >> s & 1u) ? clouds[s].size() : 0u) << "scan " << s << " (" << scans[s].file << ")";

        // The cloud object opens the container; readers fetch cells from several threads
        // through the cache.
        PointDataOOC store(project.file_path, road.cache_capacity);
        ASSERT_TRUE(store.load_index());
        EXPECT_EQ(store.requested_properties, kProjectProperties);
        EXPECT_EQ(store.grid.voxel_size, S);
        std::vector<const PointDataOOC::Cell*> stored;
        std::uint64_t indexed = 0;
        for (const auto& [coord, cell] : store.grid) {
            stored.push_back(&cell);
            indexed += cell.data.np;
        }
        std::vector<std::uint64_t> signature(stored.size(), 0);
        std::atomic<int> load_failures{0};
        {
            std::vector<std::thread> viewers;
            for (int t = 0; t < 3; ++t)
                viewers.emplace_back([&, t] {
                    for (size_t k = 0; k < stored.size(); ++k) {
                        const size_t at = t == 1 ? stored.size() - 1 - k : (k * (t + 1)) % stored.size();
                        auto cell = store.load_cell(stored[at]);
                        if (!cell || cell->size() != stored[at]->data.np) {
                            ++load_failures;
                            continue;
                        }
                        std::uint64_t sum = 0;
                        for (size_t i = 0; i < cell->size(); ++i)
                            sum += (*cell->points())[i][0] + 3u * (*cell->points())[i][1] + (*cell->pose_indices())[i];
                        std::uint64_t expected = 0;
                        if (!std::atomic_ref<std::uint64_t>(signature[at]).compare_exchange_strong(expected, sum) &&
                            expected != sum)
                            ++load_failures;
                    }
                });
            for (auto& t : viewers)
                t.join();
        }
        ASSERT_EQ(load_failures.load(), 0);
        if (road.cache_capacity > 0)
            EXPECT_LE(store.cache.size(), static_cast<size_t>(road.cache_capacity));

        // Every input point comes back exactly once, in a cell of its own position, within
        // the quantisation of the three encodings it went through (collecting cell, cropped
        // cell, project cell), with its colour, intensity and normal.
        const float collect_extent = static_cast<float>(3.0 * road.cell_size + 2.0 * road.margin);
        // A whole code step in the collecting cell: a copy near a face may be stepped to the
        // side of the face its own cell is on.
        const float quantisation = collect_extent / 65535.0f + 0.5f * (3.0f * S) / 65535.0f + 0.5f * S / 65535.0f;
        // Cell origins and offsets are float sums: a few units in the last place of the coordinate.
        auto tolerance = [&](const Vec3f& p) { return quantisation + 8.0f * 1.2e-7f * std::max(p.max_abs(), 1.0f); };
        PointData reference;
        std::vector<size_t> first_of_scan;
        if (road.normal_radius > 0.0f) {
            reference = world_normals(clouds, scans, road.normal_radius, road.scans, first_of_scan);
        }
        const float collect_size = static_cast<float>(3.0 * road.cell_size);
        std::uint64_t compared_normals = 0;
        std::vector<SplatDataKDTree::Match> matches;
        std::vector<std::vector<int>> found(clouds.size());
        for (size_t s = 0; s < clouds.size(); ++s)
            found[s].assign(clouds[s].size(), 0);
        std::uint64_t total = 0, far = 0, wrong_cell = 0, wrong_attributes = 0, bad_normals = 0, unknown = 0;
        for (const PointDataOOC::Cell* record : stored) {
            auto cell = store.load_cell(record);
            ASSERT_TRUE(cell);
            PointData points;
            cell->to_point_data(points);
            ASSERT_EQ(points.size(), record->data.np);
            total += points.size();
            for (size_t i = 0; i < points.size(); ++i) {
                const unsigned int tag = (*points.pose_indices())[i];
                const size_t s = tag >> 24, k = tag & 0xFFFFFFu;
                if (s >= clouds.size() || k >= clouds[s].size()) {
                    ++unknown;
                    continue;
                }
                ++found[s][k];
                const PointData& in = clouds[s];
                const Vec3f& src = (*in.points())[k];
                const Vec3d t = scans[s].pose.transform_point(Vec3d(src[0], src[1], src[2]));
                const Vec3f want{float(t[0]), float(t[1]), float(t[2])};
                const Vec3f got = (*points.points())[i];
                if ((got - want).max_abs() > tolerance(want))
                    ++far;
                // Inside the closed box of its cell (a point on a face may belong to either side).
                const Vec3f o = store.grid.cell_origin(record->coord, 0);
                for (int a = 0; a < 3; ++a)
                    if (got[a] < o[a] - tolerance(got) || got[a] > o[a] + S + tolerance(got)) {
                        ++wrong_cell;
                        break;
                    }
                const Vec3uc color = in.rgb8() ? (*in.rgb8())[k] : Vec3uc(255, 255, 255);
                const unsigned char intensity = in.intensities8() ? (*in.intensities8())[k] : 255;
                if ((*points.rgb8())[i] != color || (*points.intensities8())[i] != intensity)
                    ++wrong_attributes;
                if (road.normal_radius > 0.0f) {
                    // Only where the margin holds the whole neighbourhood: margins reach across
                    // the faces of a collecting cell, not across its edges and corners.
                    int near_faces = 0;
                    for (int a = 0; a < 3; ++a) {
                        const float centre = std::floor(want[a] / collect_size + 0.5f) * collect_size;
                        near_faces += std::fabs(want[a] - centre) > 0.5f * collect_size - 1.5f * road.normal_radius;
                    }
                    // A plane needs a neighbourhood of some size: of two points (a line) any
                    // normal across it is as good as another.
                    const size_t neighbours =
                        near_faces <= 1
                            ? reference.kdtree()->radius_search(want, road.normal_radius * road.normal_radius, matches)
                            : 0;
                    if (neighbours >= 6) {
                        ++compared_normals;
                        const Vec3f want_n = (*reference.normals())[first_of_scan[s] + k];
                        if (std::fabs((*points.normals())[i] | want_n) < 0.99f)
                            ++bad_normals;
                    }
                } else if (road.collect_properties & PointDataOOC::CompactNormals) {
                    const Vec3f got_n = (*points.normals())[i];
                    Vec3f want_n(0.0f, 0.0f, 1.0f);  // the code (0, 0) of a scan without normals
                    if (in.normals()) {
                        const Vec3f& nv = (*in.normals())[k];
                        const Vec3d tn = scans[s].pose.transform_vector(Vec3d(nv[0], nv[1], nv[2]));
                        want_n = Vec3f(float(tn[0]), float(tn[1]), float(tn[2])).normalize();
                    }
                    if ((got_n | want_n) < 0.999f)
                        ++bad_normals;
                }
            }
        }
        EXPECT_EQ(unknown, 0u);
        EXPECT_EQ(far, 0u) << "quantisation " << quantisation;
        EXPECT_EQ(wrong_cell, 0u);
        EXPECT_EQ(wrong_attributes, 0u);
        std::uint64_t expected_total = 0;
        for (size_t s = 0; s < clouds.size(); ++s) {
            if (!(road.scans >> s & 1u)) {
                EXPECT_EQ(std::count(found[s].begin(), found[s].end(), 0), std::ptrdiff_t(found[s].size()));
                continue;
            }
            expected_total += clouds[s].size();
            std::uint64_t lost = 0, doubled = 0;
            for (int n : found[s]) {
                lost += n == 0;
                doubled += n > 1;
            }
            EXPECT_EQ(lost, 0u) << "scan " << s << " (" << scans[s].file << ")";
            EXPECT_EQ(doubled, 0u) << "scan " << s << " (" << scans[s].file << ")";
        }
        EXPECT_EQ(total, expected_total);
        EXPECT_EQ(indexed, expected_total);
        if (road.normal_radius > 0.0f) {
            EXPECT_GT(compared_normals, expected_total / 2);
            // Near-degenerate neighbourhoods may turn with the quantisation; nothing else.
            EXPECT_LE(bad_normals, compared_normals / 1000) << bad_normals << " of " << compared_normals;
        } else {
            EXPECT_EQ(bad_normals, 0u);
        }
    }
}

// --- 4. scan poses applied to the points --------------------------------------------------------

// The real PTX file of two scans with its first scan's frame mirrored (z axis and the points'
// z negated): every world position stays where it was.
std::string mirrored_first_scan(const std::string& text)
{
    std::istringstream in(text);
    std::ostringstream out;
    out << std::setprecision(12);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::istringstream fields(line);
        std::vector<double> v;
        double x;
        while (fields >> x)
            v.push_back(x);
        if (n == 6 || (n >= 11 && n <= 14)) {  // the z axis, the first scan's points
            v[2] = -v[2];
            out << v[0] << ' ' << v[1] << ' ' << v[2];
            for (size_t k = 3; k < v.size(); ++k)
                out << ' ' << v[k];
            out << '\n';
            continue;
        }
        out << line << '\n';
    }
    return out.str();
}

struct PoseCase
{
    const char* file;
    bool mirror;
    const char* bounds_key;  // world bounds in the file's facts
};

const PoseCase kPoses[] = {
    {"ptx/pdal_multiple-and-transform.ptx", false, "bounds_transformed_nonzero"},
    {"ptx/pdal_multiple-and-transform.ptx", true, "bounds_transformed_nonzero"},
    {"ptx/pdal_complex-transform.ptx", false, "bounds_transformed_nonzero"},
    {"ptx/pdal_1.2-with-color.ptx", false, "bounds_transformed_nonzero"},
    {"ptx/pdal_no-color.ptx", false, "bounds_transformed_nonzero"},
    {"e57/translationWithoutRotation.e57", false, nullptr},
};

TEST(ImportRoadScanPose, PosesBringThePointsToTheirWorldBounds)
{
    TempFolder dir;
    for (const PoseCase& c : kPoses) {
        SCOPED_TRACE(std::string(c.file) + (c.mirror ? " (first frame mirrored)" : ""));
        std::vector<PointData> clouds;
        if (c.mirror) {
            std::ifstream in(iotest::data_file(c.file), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string path = dir.file("mirrored.ptx");
            std::ofstream(path, std::ios::binary) << mirrored_first_scan(text);
            clouds.resize(1);
            ASSERT_TRUE(PTXReader::read_scan(path.c_str(), &clouds[0], nullptr));
        } else {
            ASSERT_TRUE(read_clouds(c.file, clouds));
        }
        ASSERT_EQ(clouds.size(), 1u);
        PointData& cloud = clouds[0];
        const QJsonObject facts = iotest::facts(c.file);
        Vec3d want_lo, want_hi;
        std::int64_t want_valid = 0;
        if (c.bounds_key) {
            const QJsonArray b = facts.value(c.bounds_key).toArray();
            want_lo = vec3(b.at(0));
            want_hi = vec3(b.at(1));
            want_valid = facts.value("nonZeroTotal").toInteger();
        } else {
            const QJsonObject scan = facts.value("scans").toArray().at(0).toObject();
            const Vec3d t = vec3(scan.value("pose").toObject().value("translation"));
            want_lo = vec3(scan.value("localBoundsMin")) + t;
            want_hi = vec3(scan.value("localBoundsMax")) + t;
            want_valid = scan.value("records").toInteger();
        }

        Matrix4x4 sop = Matrix4x4::identity();
        cloud.cloud_properties().get_matrix4d("sop", sop);
        // The scan's frame is right-handed after reading.
        EXPECT_GT(PTXReader::handedness(sop), 0.0);

        // Through the program's point file first: the pose travels with the cloud.
        const std::string path = dir.file("posed.rbin");
        ASSERT_TRUE(PointDataIO::save_point_data(cloud, path));
        PointData back;
        ASSERT_TRUE(PointDataIO::load_point_data(back, path));
        Matrix4x4 stored_sop = Matrix4x4::identity();
        back.cloud_properties().get_matrix4d("sop", stored_sop);
        EXPECT_EQ(stored_sop, sop);

        back.transform(stored_sop);
        Vec3d lo, hi;
        std::size_t valid = 0;
        ASSERT_TRUE(valid_bounds(back, lo, hi, &valid));
        EXPECT_EQ(static_cast<std::int64_t>(valid), want_valid);
        // Single-precision points: one unit in the last place of the largest coordinate.
        const double ulp = std::ldexp(1.0, std::ilogb(std::max(want_hi.max_abs(), want_lo.max_abs())) - 23);
        expect_bounds(lo, hi, want_lo, want_hi, 2.0 * ulp, c.file);
    }
}

}  // namespace
