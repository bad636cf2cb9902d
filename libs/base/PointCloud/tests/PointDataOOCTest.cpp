/*
 * Exercises an out-of-core point store and the sparse cell grid beneath it, from scan points
 * through quantised cells to files and back. In collecting mode add_point_cloud sorts points into
 * grid cells and appends them to one chunk file per cell, which read_chunk reads back. In
 * container mode the order is serialize_begin, write_chunk for the cells, then serialize_end;
 * after load_index, load_cell fetches cells through a cache. Both modes keep their cell records in
 * the store's grid, which clear_storage sets up. The byte helpers read and patch files directly,
 * so layouts are asserted without the store's own reader.
 */
#include "PointCloud/PointDataOOC.h"
#include "Geometry/Matrix4x4.h"
#include "Utils/Logger.h"

#include "ToolsTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

using namespace Xol;
using Xol::ToolsTest::cloud_of;
using Xol::ToolsTest::LogLines;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test under the test temp folder.
class TempFolder
{
public:
    // The folder name is built from the suite and test names, so different tests do not collide.
    // Two objects alive at once in one test would share a folder, and the second would empty it; a
    // loop must therefore let each one go out of scope first.
    TempFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::path(testing::TempDir()) / (std::string("ooc_") + info->test_suite_name() + "_" + info->name());
        // Clears what an aborted earlier run may have left, since the tests assert exact file
        // sizes and empty folders.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // A failing ASSERT returns from the test function, so the folder is removed on that path too.
    ~TempFolder() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened gives an empty vector, not an error, so a size assertion before
// decoding makes a failure readable.
std::vector<std::uint8_t> read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so a shortened byte vector really shortens the file; the damage cases rely on
// that.
void write_all(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Copies through memcpy because the fields are not aligned: the 8-byte index position starts at
// offset 4. The bytes are taken in host order, and pos + sizeof(T) must lie within the vector.
template <typename T>
T get_at(const std::vector<std::uint8_t>& bytes, size_t pos)
{
    T v;
    std::memcpy(&v, bytes.data() + pos, sizeof(T));
    return v;
}

// Overwrites bytes in place and does not grow the vector, so the room must exist before the call.
template <typename T>
void put_at(std::vector<std::uint8_t>& bytes, size_t pos, T v)
{
    std::memcpy(bytes.data() + pos, &v, sizeof(T));
}

// The decoded index of a container.
QJsonObject read_index(const std::string& path)
{
    const auto bytes = read_all(path);
    // Container layout: a 4-byte type at 0, an 8-byte index position at 4, records from 12. At the
    // index position come an 8-byte length and then that many bytes of CBOR, hence the + 8 below.
    const auto pos = get_at<std::uint64_t>(bytes, 4);
    const auto len = get_at<std::uint64_t>(bytes, pos);
    const QByteArray cbor(reinterpret_cast<const char*>(bytes.data() + pos + 8), qsizetype(len));
    return QCborValue::fromCbor(cbor).toJsonValue().toObject();
}

// A container of header, raw record bytes and the given index object.
void write_container(const std::string& path, const std::vector<std::uint8_t>& records, const QJsonObject& index)
{
    // Reserves the header as zeros, which also sets the type to 0. The index position can be
    // filled in once the records are appended: 24 bytes of records put the index at 36.
    std::vector<std::uint8_t> bytes(12, 0);
    bytes.insert(bytes.end(), records.begin(), records.end());
    put_at<std::uint64_t>(bytes, 4, bytes.size());
    const QByteArray cbor = QCborValue::fromJsonValue(index).toCbor();
    const std::uint64_t len = cbor.size();
    // The length field takes the 8 bytes at the index position, so the CBOR itself starts 8 bytes
    // later, at 44 in the example above.
    bytes.resize(bytes.size() + 8);
    put_at(bytes, bytes.size() - 8, len);
    bytes.insert(bytes.end(), cbor.begin(), cbor.end());
    write_all(path, bytes);
}

// np and seek are strings because JSON numbers are doubles and cannot hold every 64-bit integer
// exactly. It also lets a test write values such as "-8" or "9223372036854775807" unchanged.
QJsonObject cell_entry(int x, int y, int z, const char* np, const char* seek)
{
    QJsonObject e;
    e.insert("coord", QJsonArray{x, y, z});
    e.insert("np", np);
    e.insert("seek", seek);
    return e;
}

}  // namespace

// --- grid -----------------------------------------------------------------------------------

TEST(PointDataOOCGridTest, CellsOfPoints)
{
    InfSparseGridT<int> g;
    EXPECT_TRUE(g.init(1.0f, 0.0f));
    // Cells are centred on multiples of the size and include their lower face but not their upper
    // one. With size 1, 0.49 and -0.5 fall in cell 0, while 0.5 goes to 1 and 1.5 to 2.
    EXPECT_EQ(g.cell_of_point(Vec3f(0.49f, -0.5f, 1.5f)), Vec3i(0, 0, 2));
    EXPECT_EQ(g.cell_of_point(Vec3f(0.5f, 0, 0)), Vec3i(1, 0, 0));
    // cell_of_point has no way to report failure: NaN maps to 0 and values outside the int range
    // are clamped to its ends. cell_key, tested below, refuses such points instead.
    EXPECT_EQ(g.cell_of_point(Vec3f(std::nanf(""), 1e30f, -1e30f)),
              Vec3i(0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));

    EXPECT_TRUE(g.init(3.0f, 0.5f));
    std::vector<Vec3i> cells;
    // Cell 0 spans -1.5 to 1.5, and with the margin of 0.5 cell 1 begins at 1.0 and cell -1 ends
    // at -1.0. So 1.2 also reaches the x neighbour and -1.2 the z neighbour. The point's own cell
    // comes first, and the diagonal cell (1, 0, -1) is not listed.
    g.cells_of_point(Vec3f(1.2f, 0, -1.2f), cells);
    EXPECT_EQ(cells, (std::vector<Vec3i>{{0, 0, 0}, {1, 0, 0}, {0, 0, -1}}));
    // The vector still holds three cells from the call before, so this also shows that the output
    // is replaced, not appended to.
    g.cells_of_point(Vec3f(0, 0, 0), cells);
    EXPECT_EQ(cells, (std::vector<Vec3i>{{0, 0, 0}}));

    // The origin is the lower corner: 3 * 1 - 1.5 = 1.5 in x and 3 * -1 - 1.5 = -4.5 in z. With
    // the last argument 1 the margin of 0.5 is taken off as well, giving 1.0 and -5.0.
    EXPECT_EQ(g.cell_origin(Vec3i(1, 0, -1), 0), Vec3f(1.5f, -1.5f, -4.5f));
    EXPECT_EQ(g.cell_origin(Vec3i(1, 0, -1), 1), Vec3f(1.0f, -2.0f, -5.0f));

    // Gives the grid an entry, so that the empty() below proves that init drops the contents even
    // when it returns false.
    g.insert(Vec3i(1, 2, 3), 5);
    EXPECT_FALSE(g.init(2.0f, 1.5f));  // margin above half the size: reported, still set
    EXPECT_EQ(g.voxel_margin, 1.5f);
    EXPECT_TRUE(g.empty());
}

TEST(PointDataOOCGridTest, HashSpreadsNeighbouringCoordinates)
{
    // Reference value computed by hand from the formula for (0, 0, 0).
    std::uint64_t h = 0x800000ull * 0x165667B19E3779F9ull ^ 0x800000ull * 0x9E3779B185EBCA87ull ^
                      0x800000ull * 0xC2B2AE3D27D4EB4Full ^ 0xCBF29CE484222325ull;
    // Repeats the final mixing steps of the hash outside the tested code. Their order matters:
    // each shift folds the high bits down before the next multiplication spreads them.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    EXPECT_EQ(CellKeyHash::hash(Vec3i(0, 0, 0)), h);
    // The 2-D form mixes the first two multipliers only.
    std::uint64_t h2 = 0x800003ull * 0x9E3779B185EBCA87ull ^ 0x7FFFFEull * 0xC2B2AE3D27D4EB4Full ^ 0xCBF29CE484222325ull;
    // The coordinates 3 and -2 are offset by 0x800000 to 0x800003 and 0x7FFFFE. As the two differ,
    // this reference also fixes which multiplier belongs to which axis, which equal coordinates
    // cannot do.
    h2 ^= h2 >> 33;
    h2 *= 0xFF51AFD7ED558CCDull;
    h2 ^= h2 >> 33;
    h2 *= 0xC4CEB9FE1A85EC53ull;
    h2 ^= h2 >> 33;
    EXPECT_EQ(CellKeyHash::hash(Vec2i(3, -2)), h2);
    EXPECT_EQ(CellKeyHash()(Vec2i(3, -2)), static_cast<size_t>(h2));
    std::set<std::uint64_t> seen;
    for (int x = -4; x < 4; ++x)
        for (int y = -4; y < 4; ++y)
            for (int z = -4; z < 4; ++z)
                seen.insert(CellKeyHash::hash(Vec3i(x, y, z)));
    // 8 * 8 * 8 coordinates around zero, negative ones included, must give 512 different hashes.
    EXPECT_EQ(seen.size(), 512u);
    // Extreme coordinates wrap instead of overflowing.
    EXPECT_NE(CellKeyHash::hash(Vec3i(std::numeric_limits<int>::max(), 0, 0)),
              CellKeyHash::hash(Vec3i(std::numeric_limits<int>::min(), 0, 0)));
}

TEST(PointDataOOCGridTest, CellKeysAndNearestPoints)
{
    Vec3i key;
    // The same rounding as in the grid: -0.5 still belongs to cell 0, while -0.51 falls to cell
    // -1.
    EXPECT_TRUE(cell_key(Vec3f(0.5f, -0.5f, -0.51f), 1.0f, key));
    EXPECT_EQ(key, Vec3i(1, 0, -1));
    // Refused inputs: a NaN, a coordinate whose cell exceeds the int range (3e9 at size 1), and a
    // cell size of 0.
    EXPECT_FALSE(cell_key(Vec3f(std::nanf(""), 0, 0), 1.0f, key));
    EXPECT_FALSE(cell_key(Vec3f(0, 3e9f, 0), 1.0f, key));
    EXPECT_FALSE(cell_key(Vec3f(0, 0, 1.0f), 0.0f, key));

    // Cell 0 holds points 0 to 2 (1 and 2 tie, 1 is nearer than 0); cell 3 holds point 3.
    const std::vector<Vec3f> pts = {{0.4f, 0, 0}, {0.25f, 0, 0}, {-0.25f, 0, 0}, {3, 0, 0}, {std::nanf(""), 0, 0}};
    // Points 1 and 2 both lie 0.25 from the centre and the lower index wins. The NaN point belongs
    // to no cell, so five points give two representatives.
    const auto best = nearest_to_cell_centres(pts.size(), 1.0f, [&](size_t i) { return pts[i]; });
    ASSERT_EQ(best.size(), 2u);  // in the order of the cells' first points
    EXPECT_EQ(best[0].index, 1);
    EXPECT_EQ(best[1].index, 3);
    // Starts with one stale value to show that the mask is resized to the five points and
    // overwritten.
    std::vector<unsigned char> mask = {9};
    EXPECT_EQ(mark_cell_representatives(best, pts.size(), mask), 2u);
    EXPECT_EQ(mask, (std::vector<unsigned char>{0, 1, 0, 1, 0}));
}

// --- collecting mode ------------------------------------------------------------------------

TEST(PointDataOOCTest, ChunkNamesAndFolder)
{
    // Each coordinate is written as eight hex digits after adding 0x3fffffff, which keeps negative
    // ones free of a sign: -1 gives 3ffffffe, 1 gives 40000000 and 12 gives 4000000b.
    EXPECT_EQ(PointDataOOC::chunk_base_name(Vec3i(0, 0, 0)), "3fffffff3fffffff3fffffff.chunk");
    EXPECT_EQ(PointDataOOC::chunk_base_name(Vec3i(-1, 0, 1)), "3ffffffe3fffffff40000000.chunk");
    EXPECT_EQ(PointDataOOC::chunk_base_name(Vec3i(5, -3, 12)), "400000043ffffffc4000000b.chunk");
    // Just the last extension is dropped for the folder, so the dot inside "abc.def" survives.
    PointDataOOC store("/data/project/abc.def.oocbin", 0);
    EXPECT_EQ(store.chunk_folder, "/data/project/abc.def");
    EXPECT_EQ(store.chunk_file_name(Vec3i(0, 0, 0)), "/data/project/abc.def/3fffffff3fffffff3fffffff.chunk");
}

TEST(PointDataOOCTest, NoPropertiesWritesNothing)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    const PointData cloud = cloud_of({{0, 0, 0}});
    // clear_storage has not run yet, so no properties have been requested. The call fails, yet it
    // has already created the chunk folder, which stays empty.
    EXPECT_FALSE(store.add_point_cloud(cloud, 0, Matrix4x4(), nullptr, false));
    EXPECT_TRUE(fs::is_directory(dir.path() / "c"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "c"));
    EXPECT_TRUE(store.grid.empty());

    // A margin above half the cell size is kept as given.
    testing::internal::CaptureStdout();
    // The margin 1.5 exceeds half of 2.0. InfSparseGridT::init returns false for such a margin,
    // but clear_storage still returns true.
    EXPECT_TRUE(store.clear_storage(2.0, 1.5, 47));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(store.grid.voxel_margin, 1.5f);
    EXPECT_EQ(store.requested_properties, 47);
    EXPECT_FALSE(fs::exists(dir.path() / "c"));
}

TEST(PointDataOOCTest, TwoScansGiveTwoBlocksInOneChunk)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    testing::internal::CaptureStdout();
    // The property bits 1, 16 and 32 select the position (6 bytes), the cloud index (2) and the
    // pose index (4). That is where the 12 bytes per point further down come from.
    ASSERT_TRUE(store.clear_storage(1.0, 0.0, 1 | 16 | 32));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Deleted directory: " + store.chunk_folder), std::string::npos);

    // Two of these points fall in cell (0, 0, 0) and the third in (5, 5, 5), so the first scan
    // adds a block of 2 to the chunk under test.
    PointData a = cloud_of({{0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}, {5, 5, 5}});
    a.ensure_pose_indices();
    (*a.pose_indices()) = {4, 5, 6};
    PointData b = cloud_of({{0.3f, 0.3f, 0.3f}});
    // Moves the x of the second scan from 0.3 to 0.1, so the coordinate read back shows whether
    // the transform was applied.
    Matrix4x4 shift = Matrix4x4::translation(Vec3d(-0.2, 0, 0));
    ASSERT_TRUE(store.add_point_cloud(a, 3, Matrix4x4(), nullptr, false));
    ASSERT_TRUE(store.add_point_cloud(b, -1, shift, nullptr, false));

    const PointDataOOC::Cell* cell = store.grid.find(Vec3i(0, 0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->data.np, 3u);
    // In collecting mode the points lie in a chunk file of their own, so the record carries -1 and
    // no container offset.
    EXPECT_EQ(cell->data.seek, -1);
    const auto bytes = read_all(store.chunk_file_name(Vec3i(0, 0, 0)));
    // type, then blocks of 2 and 1 points at 12 bytes each.
    ASSERT_EQ(bytes.size(), 4u + 8 + 24 + 8 + 12);
    EXPECT_EQ(get_at<std::uint32_t>(bytes, 0), 0u);
    EXPECT_EQ(get_at<std::uint64_t>(bytes, 4), 2u);
    // The second count follows the type (4), the first count (8) and two points of 12 bytes: 4 + 8
    // + 24 = 36.
    EXPECT_EQ(get_at<std::uint64_t>(bytes, 36), 1u);

    std::vector<size_t> starts;
    auto points = store.read_chunk(*cell, starts);
    ASSERT_TRUE(points);
    // starts holds the first point of each block plus the total as an end mark, so block b runs
    // from starts[b] to starts[b + 1].
    EXPECT_EQ(starts, (std::vector<size_t>{0, 2, 3}));
    // The cloud number -1 is stored as 0xFFFF, and a scan without pose indices gets 0.
    EXPECT_EQ(*points->cloud_indices(), (std::vector<unsigned short>{3, 3, 0xFFFF}));
    EXPECT_EQ(*points->pose_indices(), (std::vector<unsigned int>{4, 5, 0}));
    // The tolerance allows for quantisation: 16 bits over a box of size 1 make steps of about
    // 1.5e-5.
    EXPECT_NEAR(points->point(2)[0], 0.1f, 1e-4f);

    // Counts that disagree with the file: null, no message, no block starts.
    PointDataOOC::Cell wrong = *cell;
    // The file holds 3 points, so the loop tries one count below and one above it.
    for (std::uint64_t np : {2ull, 4ull}) {
        wrong.data.np = np;
        LogLines log;
        EXPECT_FALSE(store.read_chunk(wrong, starts));
        EXPECT_TRUE(starts.empty());
        EXPECT_EQ(log.all(), "");
    }

    ASSERT_TRUE(store.remove_chunk_file(*cell));
    EXPECT_FALSE(fs::exists(store.chunk_file_name(Vec3i(0, 0, 0))));
    // A chunk file that is already gone counts as removed, so a repeated call succeeds.
    EXPECT_TRUE(store.remove_chunk_file(*cell));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(store.remove_directory());
    EXPECT_TRUE(store.remove_directory());  // no folder: still true and still printed
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Deleted directory: "), std::string::npos);
    EXPECT_FALSE(fs::exists(store.chunk_folder));
}

TEST(PointDataOOCTest, MarginPointsReachFaceNeighboursOnly)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    // Bits 1, 2, 4 and 8 select position, normal, colour and intensity.
    store.clear_storage(3.0, 0.5, 1 | 2 | 4 | 8);
    PointData cloud = cloud_of({{1.2f, 0, -1.2f}});
    cloud.request_normals();
    cloud.request_colors();
    cloud.add_intensities8();
    (*cloud.normals())[0] = Vec3f(0, 0, 2);
    (*cloud.rgb8())[0] = Vec3uc(1, 2, 3);
    (*cloud.intensities8())[0] = 77;
    // Rotate the normal from +z to -z: 180 degrees about x.
    Matrix4x4 flip;
    // Only the y and z diagonal entries change; the rest of the default matrix is the identity.
    flip(1, 1) = -1;
    flip(2, 2) = -1;
    // The flip turns z = 1.2 into -1.2, so this point lands where the first one lies and reaches
    // the same three cells.
    PointData flipped = cloud_of({{1.2f, 0, 1.2f}});
    flipped.request_normals();
    (*flipped.normals())[0] = Vec3f(0, 0, 1);
    ASSERT_TRUE(store.add_point_cloud(cloud, -1, Matrix4x4(), nullptr, false));
    ASSERT_TRUE(store.add_point_cloud(flipped, -1, flip, nullptr, false));
    EXPECT_EQ(store.grid.size(), 3u);
    // The diagonal cell touches the point's own cell along an edge, not a face, so it receives no
    // copy although the point lies within both margins.
    EXPECT_EQ(store.grid.find(Vec3i(1, 0, -1)), nullptr);
    std::vector<size_t> starts;
    auto cell = store.read_chunk(*store.grid.find(Vec3i(1, 0, 0)), starts);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->size(), 2u);
    // Lower corner 3 - 1.5 - 0.5 = 1 in x and -1.5 - 0.5 = -2 in y and z. The extent of 4 is the
    // cell size 3 plus the margin on both sides.
    EXPECT_EQ(cell->origin, Vec3f(1.0f, -2.0f, -2.0f));
    EXPECT_FLOAT_EQ(cell->extent, 4.0f);
    EXPECT_EQ((*cell->normals())[0], OpenMesh::Vec2uc(0, 0));
    // The stored code of -z: the scan's normal was +z, so this holds only if the transform rotates
    // normals as well as points.
    EXPECT_EQ((*cell->normals())[1], OpenMesh::Vec2uc(0, 255));
    EXPECT_EQ((*cell->colors())[0], Vec3uc(1, 2, 3));
    // The second scan has no colours, and white is the default.
    EXPECT_EQ((*cell->colors())[1], Vec3uc(255, 255, 255));
    EXPECT_EQ((*cell->intensities())[0], 77);
    EXPECT_NEAR(cell->point(1)[2], -1.2f, 1e-4f);

    // The region mask keeps the cell's own box only.
    PointData expanded;
    cell->to_point_data(expanded);
    std::vector<unsigned char> mask;
    // Both points have x = 1.2, while the region of cell (1, 0, 0) starts at 1.5 without its
    // margin, so neither is kept. The same points against cell (0, 0, 0) below are both kept.
    store.cell_region_mask(Vec3i(1, 0, 0), expanded, mask, 1);
    EXPECT_EQ(mask, (std::vector<unsigned char>{0, 0}));
    store.cell_region_mask(Vec3i(0, 0, 0), expanded, mask, 0);
    EXPECT_EQ(mask, (std::vector<unsigned char>{1, 1}));
}

// Points within a few code steps of the faces, edges and corner that collecting cells share:
// after every cell is cropped by the margin (or masked to its own region), each point is kept
// by exactly one cell, although each copy was quantised in a different box.
TEST(PointDataOOCTest, CroppedMarginsKeepEveryPointOnce)
{
    struct Case
    {
        double voxel, margin;
        Vec3f corner;  // a corner shared by eight cells
        float step;    // spacing of the points around it
    };
    // Each corner is half a cell size away from a cell centre on every axis. In the first row a
    // code step is 3.12 / 65535, about 4.8e-5, so points 1.1e-5 apart share codes. In the last row
    // floats near 300.6 are themselves about 3e-5 apart, which adds rounding of the input.
    const Case cases[] = {
        {3.0, 0.06, Vec3f(1.5f, -1.5f, 1.5f), 1.1e-5f},
        {3.0, 0.06, Vec3f(1.5f, -1.5f, 1.5f), 3.7e-6f},
        {1.2, 0.5, Vec3f(-0.6f, 0.6f, 300.6f), 2.9e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voxel);
        // Declared inside the loop, so that each case starts with an empty folder once the
        // previous object has removed its own.
        TempFolder dir;
        PointDataOOC store(dir.file("c.oocbin"), 0);
        store.clear_storage(c.voxel, c.margin, 1 | 32);
        std::vector<Vec3f> pts;
        for (int i = -8; i <= 8; ++i)
            for (int j = -8; j <= 8; ++j)
                for (int k = -8; k <= 8; ++k)
                    pts.push_back(c.corner + Vec3f(float(i), float(j), float(k)) * c.step);
        PointData cloud = cloud_of(pts);
        // The pose index carries the number of the source point, so that every copy read back can
        // be traced to its original whatever its cell or code.
        cloud.ensure_pose_indices();
        for (size_t i = 0; i < pts.size(); ++i)
            (*cloud.pose_indices())[i] = static_cast<unsigned int>(i);
        ASSERT_TRUE(store.add_point_cloud(cloud, -1, Matrix4x4(), nullptr, false));
        // The points stay within 8 steps of the corner, far less than the margin. Each therefore
        // goes to its own cell and three face neighbours, and together they touch all eight cells.
        // Of those four copies exactly one must survive.
        ASSERT_EQ(store.grid.size(), 8u);

        std::vector<int> cropped(pts.size(), 0), masked(pts.size(), 0);
        for (const auto& [coord, record] : store.grid) {
            std::vector<size_t> starts;
            auto cell = store.read_chunk(record, starts);
            ASSERT_TRUE(cell);
            PointData expanded;
            // Expanded before the crop further down, because crop_margin changes the cell in place
            // and the mask has to judge the margin copies too.
            cell->to_point_data(expanded);
            std::vector<unsigned char> mask;
            store.cell_region_mask(coord, expanded, mask, 1);
            for (size_t i = 0; i < mask.size(); ++i)
                masked[(*expanded.pose_indices())[i]] += mask[i];
            cell->crop_margin(static_cast<float>(c.margin));
            for (size_t i = 0; i < cell->size(); ++i) {
                const unsigned int id = (*cell->pose_indices())[i];
                ++cropped[id];
                // Allows two code steps of error, where one step is the box with both margins
                // divided by 65535.
                EXPECT_LT((cell->point(i) - pts[id]).max_abs(), 2.0f * float(c.voxel + 2 * c.margin) / 65535.0f);
            }
        }
        for (size_t i = 0; i < pts.size(); ++i) {
            ASSERT_EQ(cropped[i], 1) << "point " << i << " " << pts[i];
            ASSERT_EQ(masked[i], 1) << "point " << i << " " << pts[i];
        }
    }
}

// A scan whose points jump between many cells (more than a point's own cells and those of the
// points just before): every cell holds exactly the points whose cells include it, in the
// order of the scan, each with its own values and the defaults of what the scan lacks.
TEST(PointDataOOCTest, InterleavedCellsGetTheirPointsInScanOrder)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    const float voxel = 1.0f, margin = 0.1f;
    store.clear_storage(voxel, margin, 1 | 4 | 8 | 32);
    // Cells (x, y, 0) for x, y in 0 .. 3, taken in a scrambled order; every third point near
    // a face, so that it goes to a neighbour too, others with the same x or the same y.
    std::vector<Vec3f> pts;
    for (int i = 0; i < 600; ++i) {
        // 7 has no common factor with 16, so each group of 16 points visits all 16 cells once, and
        // i / 16 shifts the sequence for the next group.
        const int cell = (i * 7 + i / 16) % 16;
        const float x = float(cell % 4), y = float(cell / 4);
        // Half a cell is 0.5 and the margin 0.1, so an offset beyond 0.4 reaches the neighbour:
        // 0.47 also enters the cell at x + 1, and -0.46 in y the one at y - 1. Point 0 does both
        // and lands in three cells; the remaining offsets stay inside.
        const float dx = (i % 3 == 0) ? 0.47f : -0.2f + 0.001f * float(i % 50);
        const float dy = (i % 5 == 0) ? -0.46f : 0.1f;
        pts.push_back(Vec3f(x + dx, y + dy, 0.0f));
    }
    PointData cloud = cloud_of(pts);
    cloud.add_intensities8();
    cloud.ensure_pose_indices();
    for (size_t i = 0; i < pts.size(); ++i) {
        (*cloud.intensities8())[i] = static_cast<unsigned char>(i % 251);
        (*cloud.pose_indices())[i] = static_cast<unsigned int>(i);
    }
    ASSERT_TRUE(store.add_point_cloud(cloud, -1, Matrix4x4(), nullptr, false));

    // A separate grid with the same size and margin gives the expected cells. This tests how the
    // store distributes points, while the cell rule itself is tested in the grid tests above.
    InfSparseGridT<int, 3> grid;
    grid.init(voxel, margin);
    std::map<std::array<int, 3>, std::vector<unsigned int>> expected;
    std::vector<Vec3i> targets;
    for (size_t i = 0; i < pts.size(); ++i) {
        grid.cells_of_point(pts[i], targets);
        // Indices are appended in rising order, so each list is in scan order and can be compared
        // whole with the stored pose indices.
        for (const Vec3i& c : targets) expected[{c[0], c[1], c[2]}].push_back(static_cast<unsigned int>(i));
    }
    ASSERT_EQ(store.grid.size(), expected.size());
    for (const auto& [key, ids] : expected) {
        const Vec3i c(key[0], key[1], key[2]);
        SCOPED_TRACE(testing::Message() << c);
        const PointDataOOC::Cell* record = store.grid.find(c);
        ASSERT_NE(record, nullptr);
        std::vector<size_t> starts;
        auto cell = store.read_chunk(*record, starts);
        ASSERT_TRUE(cell);
        EXPECT_EQ(*cell->pose_indices(), ids);
        for (size_t k = 0; k < cell->size(); ++k) {
            const unsigned int id = (*cell->pose_indices())[k];
            // An index out of range would make the look-ups below read past pts, so the test stops
            // here.
            ASSERT_LT(id, pts.size());
            EXPECT_EQ((*cell->intensities())[k], id % 251);
            EXPECT_EQ((*cell->colors())[k], Vec3uc(255, 255, 255)) << "the scan has no colours";
            EXPECT_LT((cell->point(k) - pts[id]).max_abs(), 2.0f * (voxel + 2 * margin) / 65535.0f);
        }
    }
}

TEST(PointDataOOCTest, NonFinitePointsAreSkipped)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    store.clear_storage(1.0, 0.0, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The third point is finite, but its cell number does not fit in an int, so it is skipped like
    // the NaN and the infinity.
    const PointData cloud = cloud_of({{nan, 0, 0}, {0, inf, 0}, {1e38f, 0, 0}, {0.1f, 0.1f, 0.1f}});
    LogLines log;
    // Skipped points do not make the call fail; the remaining one is stored and the count is
    // logged.
    ASSERT_TRUE(store.add_point_cloud(cloud, -1, Matrix4x4(), nullptr, false));
    ASSERT_EQ(store.grid.size(), 1u);
    EXPECT_EQ(store.grid.find(Vec3i(0, 0, 0))->data.np, 1u);
    EXPECT_TRUE(log.contains_part("skipped 3 points"));
}

TEST(PointDataOOCTest, BrokenChunkFiles)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    store.clear_storage(1.0, 0.0, 1);
    ASSERT_TRUE(store.add_point_cloud(cloud_of({{0, 0, 0}, {0.1f, 0, 0}}), -1, Matrix4x4(), nullptr, false));
    // A copy of the record, so the np of 2 stays the reference while the file is damaged and
    // restored from good.
    const PointDataOOC::Cell cell = *store.grid.find(Vec3i(0, 0, 0));
    const std::string path = store.chunk_file_name(cell.coord);
    const auto good = read_all(path);

    struct Case
    {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    // The undamaged file has 24 bytes: type, count 2 and two points of 6 bytes. An empty message
    // means that the read fails silently, as when the points in the file do not add up to np.
    const Case cases[] = {
        {"type 1", [](auto& b) { put_at<std::uint32_t>(b, 0, 1); }, "Unknown chunk type: 1"},
        {"truncated block", [](auto& b) { b.resize(b.size() - 1); }, "Unable to read chunk data"},
        {"truncated count", [](auto& b) { b.resize(4 + 3); }, "Unable to read chunk data"},
        {"huge count", [](auto& b) { put_at<std::uint64_t>(b, 4, ~0ull); }, ""},
        {"extra block", [](auto& b) {
             // A well-formed extra block of one 6-byte point: the file can be parsed, but holds 3
             // points where the record says 2.
             std::vector<std::uint8_t> more(8 + 6, 0);
             put_at<std::uint64_t>(more, 0, 1);
             b.insert(b.end(), more.begin(), more.end());
         }, ""},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.damage(bytes);
        write_all(path, bytes);
        LogLines log;
        // Starts with a stale entry, since a failed read must leave no block starts behind.
        std::vector<size_t> starts{99};
        EXPECT_FALSE(store.read_chunk(cell, starts)) << c.what;
        EXPECT_TRUE(starts.empty()) << c.what;
        if (*c.message)
            EXPECT_TRUE(log.contains_part(c.message)) << c.what << ": " << log.all();
        else
            EXPECT_EQ(log.all(), "") << c.what;
    }
    // A file of only its type field is a cell of 0 points.
    write_all(path, std::vector<std::uint8_t>(4, 0));
    PointDataOOC::Cell empty = cell;
    empty.data.np = 0;
    std::vector<size_t> starts;
    auto points = store.read_chunk(empty, starts);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->size(), 0u);
    // Without any block the list still has its end mark, here 0.
    EXPECT_EQ(starts, (std::vector<size_t>{0}));

    fs::remove(path);
    LogLines log;
    EXPECT_FALSE(store.read_chunk(cell, starts));
    EXPECT_TRUE(log.contains_part("Unable to open chunk file: " + path + " (base name: " + store.file_path + ")"));
}

TEST(PointDataOOCTest, ChunkFilesThatCannotBeWritten)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    store.clear_storage(1.0, 0.0, 1);
    const PointData cloud = cloud_of({{0, 0, 0}});

    // Something that is not a file sits at the chunk path.
    fs::create_directories(store.chunk_file_name(Vec3i(0, 0, 0)));
    {
        // The directory at the chunk path makes opening for append fail. The cell must not enter
        // the grid then, or its record would promise points that no file holds.
        LogLines log;
        EXPECT_FALSE(store.add_point_cloud(cloud, -1, Matrix4x4(), nullptr, false));
        EXPECT_TRUE(log.contains_part("Could not append file: " + store.chunk_file_name(Vec3i(0, 0, 0))));
        EXPECT_TRUE(store.grid.empty());
    }
    fs::remove(store.chunk_file_name(Vec3i(0, 0, 0)));

    // A chunk "file" whose writes fail when flushed (a full device): reported, not counted.
    if (fs::exists("/dev/full")) {
        // Opening this device works and writing to it fails, and with a buffered stream the error
        // shows up on flushing. It covers a failure after a successful open.
        fs::create_symlink("/dev/full", store.chunk_file_name(Vec3i(0, 0, 0)));
        LogLines log;
        EXPECT_FALSE(store.add_point_cloud(cloud, -1, Matrix4x4(), nullptr, false));
        EXPECT_TRUE(log.contains_part("Unable to write data of voxel: 0 0 0")) << log.all();
        EXPECT_TRUE(store.grid.empty());
        // Removes the link and not the device it points to.
        fs::remove(store.chunk_file_name(Vec3i(0, 0, 0)));
    }

    // Afterwards the store works as before.
    EXPECT_TRUE(store.add_point_cloud(cloud, -1, Matrix4x4(), nullptr, false));
    EXPECT_EQ(store.grid.find(Vec3i(0, 0, 0))->data.np, 1u);
}

TEST(PointDataOOCTest, RemoveEmptyCells)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    store.clear_storage(1.0, 0.0, 1);
    ASSERT_TRUE(store.add_point_cloud(cloud_of({{0, 0, 0}, {5, 0, 0}, {0, 5, 7}}), -1, Matrix4x4(), nullptr, false));
    // An empty selection function means no restriction, so every cell stays.
    EXPECT_TRUE(store.remove_empty_cells({}));
    EXPECT_EQ(store.grid.size(), 3u);
    // Selection: the x-y square [-1, 1]^2.
    auto selection = [](const Vec2f& lo, const Vec2f& hi) { return lo[0] <= 1 && hi[0] >= -1 && lo[1] <= 1 && hi[1] >= -1; };
    LogLines log;
    // The selection is given the x-y bounds of a cell. Cells (5, 0, 0) and (0, 5, 7) start at 4.5
    // in x or y, beyond 1, and are removed; z plays no part.
    EXPECT_TRUE(store.remove_empty_cells(selection));
    EXPECT_TRUE(log.contains_part("Removing 2 empty cells"));
    EXPECT_EQ(store.grid.size(), 1u);
    EXPECT_TRUE(fs::exists(store.chunk_file_name(Vec3i(0, 0, 0))));
    EXPECT_FALSE(fs::exists(store.chunk_file_name(Vec3i(5, 0, 0))));

    // A chunk file that is not there: refused, no cell erased.
    store.grid.insert(Vec3i(9, 9, 9), PointDataOOC::IndexData{1, -1});
    // Here a missing chunk file is an error, while remove_chunk_file above accepts one. The cell
    // (9, 9, 9) lies outside the selection, so its removal is attempted and its record stays.
    EXPECT_FALSE(store.remove_empty_cells(selection));
    EXPECT_TRUE(log.contains_part("Unable to remove path: \"" + store.chunk_file_name(Vec3i(9, 9, 9)) + "\""));
    EXPECT_EQ(store.grid.size(), 2u);
}

TEST(PointDataOOCTest, ChunkFolderNeverTheDataFolderItself)
{
    TempFolder dir;
    fs::create_directories(dir.path() / "keep");
    // Dropping the extension leaves an empty name, so the chunk folder would be the folder that
    // holds the container. Deleting it would take unrelated data along, hence the refusal.
    PointDataOOC store(dir.file(".oocbin"), 0);
    EXPECT_FALSE(store.remove_directory());
    EXPECT_TRUE(fs::exists(dir.path() / "keep"));
}

// Four threads add scans concurrently; every point arrives exactly once in its own cell
// (margin 0) with its cloud and pose index.
TEST(PointDataOOCTest, ConcurrentAddThenReadBackEveryPointOnce)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    store.clear_storage(0.5, 0.0, 1 | 16 | 32);
    constexpr int kThreads = 4, kScans = 12, kPoints = 5000;
    // Passed to every add_point_cloud call, because the threads share one grid and append to the
    // same chunk files. The single-threaded tests pass nullptr instead.
    std::mutex io;
    std::atomic<int> next{0}, failures{0};
    // Computes a point from its scan and index alone, so the reading side can rebuild the exact
    // input. Positions repeat within a scan every 17 * 19 * 7 = 2261 indices, so points are told
    // apart by pose index and not by position.
    auto point_of = [](int scan, int i) {
        return Vec3f(0.37f * float(i % 17) - 3.0f + 0.001f * float(scan), 0.29f * float(i / 17 % 19) - 2.0f,
                     0.41f * float(i % 7) - 1.0f);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // The atomic counter hands each scan to one thread; a thread stops when it draws a
            // number of 12 or more.
            for (int s = next++; s < kScans; s = next++) {
                std::vector<Vec3f> pts(kPoints);
                for (int i = 0; i < kPoints; ++i)
                    pts[i] = point_of(s, i);
                PointData cloud = cloud_of(pts);
                cloud.ensure_pose_indices();
                for (int i = 0; i < kPoints; ++i)
                    (*cloud.pose_indices())[i] = static_cast<unsigned int>(i);
                if (!store.add_point_cloud(cloud, s, Matrix4x4(), &io, false))
                    ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    // The grid is read without a lock from here on, which is possible because all threads have
    // been joined.
    ASSERT_EQ(failures.load(), 0);

    std::vector<std::vector<int>> seen(kScans, std::vector<int>(kPoints, 0));
    std::uint64_t total = 0;
    for (const auto& [coord, cell] : store.grid) {
        std::vector<size_t> starts;
        auto points = store.read_chunk(cell, starts);
        ASSERT_TRUE(points);
        total += points->size();
        // Every block holds one scan's points.
        for (size_t b = 0; b + 1 < starts.size(); ++b)
            for (size_t i = starts[b]; i < starts[b + 1]; ++i)
                EXPECT_EQ((*points->cloud_indices())[i], (*points->cloud_indices())[starts[b]]);
        for (size_t i = 0; i < points->size(); ++i) {
            const int s = (*points->cloud_indices())[i];
            const int k = static_cast<int>((*points->pose_indices())[i]);
            // Guards the two indices before they are used to address seen.
            ASSERT_TRUE(s >= 0 && s < kScans && k >= 0 && k < kPoints);
            ++seen[s][k];
            // Uses the unquantised input, so rounding in storage cannot hide a point filed under
            // the wrong cell.
            EXPECT_EQ(store.grid.cell_of_point(point_of(s, k)), coord);
            EXPECT_LT((points->point(i) - point_of(s, k)).norm(), 1e-4f);
        }
    }
    // With margin 0 there are no copies in neighbour cells, so the total is exactly 12 * 5000
    // points.
    EXPECT_EQ(total, std::uint64_t(kScans) * kPoints);
    for (int s = 0; s < kScans; ++s)
        for (int k = 0; k < kPoints; ++k)
            ASSERT_EQ(seen[s][k], 1) << s << " " << k;
}

// --- container mode -------------------------------------------------------------------------

TEST(PointDataOOCContainerTest, EmptyContainer)
{
    TempFolder dir;
    const std::string path = dir.file("c.oocbin");
    PointDataOOC store(path, 500);
    store.clear_storage(1.0, 0.0, 47);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(store.serialize_begin());
    EXPECT_EQ(read_all(path).size(), 12u);
    // Until serialize_end runs, the index position is 4. That lies inside the header and marks the
    // container as unfinished; load_index refuses it.
    EXPECT_EQ(get_at<std::uint64_t>(read_all(path), 4), 4u);
    ASSERT_TRUE(store.serialize_end());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("serialize_begin: " + path), std::string::npos);
    EXPECT_NE(out.find("serialize_end. index_seek: 12"), std::string::npos);
    const auto bytes = read_all(path);
    // With no records the index begins directly after the 12-byte header.
    EXPECT_EQ(get_at<std::uint64_t>(bytes, 4), 12u);
    EXPECT_EQ(bytes.size(), 12 + 8 + get_at<std::uint64_t>(bytes, 12));
    const QJsonObject index = read_index(path);
    EXPECT_EQ(index.value("indices").toArray().size(), 0);
    EXPECT_EQ(index.value("requested_properties").toInt(), 47);
    EXPECT_EQ(index.value("version").toInt(), 0);

    PointDataOOC loaded(path, 500);
    EXPECT_TRUE(loaded.load_index());
    EXPECT_TRUE(loaded.grid.empty());
}

TEST(PointDataOOCContainerTest, IndexEncoding)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    store.clear_storage(2.0, 0.0, 47);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(store.serialize_begin());
    // 5000000000 exceeds 32 bits, so a count narrowed on the way would show up in the string
    // below.
    store.grid.insert(Vec3i(1, -2, 3), PointDataOOC::IndexData{5000000000ull, 12});
    std::ostringstream out;
    const std::uint64_t length = store.write_index(out);
    testing::internal::GetCapturedStdout();
    const std::string bytes = out.str();
    // The returned length includes the 8-byte length field in front of the CBOR data.
    ASSERT_EQ(length, bytes.size());
    const QByteArray cbor(bytes.data() + 8, qsizetype(bytes.size() - 8));
    const QCborValue value = QCborValue::fromCbor(cbor);
    // Whole floating-point values stay CBOR doubles; integers stay integers.
    EXPECT_TRUE(value["voxel_size"].isDouble());
    EXPECT_EQ(value["voxel_size"].toDouble(), 2.0);
    EXPECT_TRUE(value["voxel_margin"].isDouble());
    EXPECT_TRUE(value["requested_properties"].isInteger());
    const QCborValue entry = value["indices"][0];
    EXPECT_EQ(entry["np"].toString(), "5000000000");
    EXPECT_EQ(entry["seek"].toString(), "12");
    EXPECT_TRUE(entry["coord"][1].isInteger());
    EXPECT_EQ(entry["coord"][1].toInteger(), -2);
    // Keys in ascending order.
    QStringList keys;
    const QCborMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        keys << it.key().toString();
    EXPECT_EQ(keys, (QStringList{"indices", "requested_properties", "version", "voxel_margin", "voxel_size"}));
}

// Where the voxel numbers are not whole, the index is byte for byte Qt's conversion of the
// JSON object to CBOR.
TEST(PointDataOOCContainerTest, IndexBytesMatchJsonToCbor)
{
    TempFolder dir;
    PointDataOOC store(dir.file("c.oocbin"), 0);
    store.clear_storage(0.3, 0.25, 47);
    store.grid.insert(Vec3i(1, -2, 3), PointDataOOC::IndexData{5000000000ull, 12});
    // The coordinate -70000 does not fit in 16 bits and the seek 80000000012 does not fit in 32,
    // so wider integer encodings are compared too.
    store.grid.insert(Vec3i(-70000, 0, 40), PointDataOOC::IndexData{7, 80000000012ll});
    std::ostringstream out;
    store.write_index(out);
    const std::string bytes = out.str();

    QJsonArray indices;
    // Walks the store's own grid, so the entries come in the same order as in write_index; the
    // byte comparison depends on it.
    for (const auto& [coord, cell] : store.grid) {
        QJsonObject e;
        e.insert("coord", QJsonArray{coord[0], coord[1], coord[2]});
        e.insert("np", QString::number(cell.data.np));
        e.insert("seek", QString::number(cell.data.seek));
        indices.append(e);
    }
    QJsonObject root;
    root.insert("version", 0);
    root.insert("indices", indices);
    // The grid holds floats. Widening 0.3f gives a slightly different double than the literal 0.3,
    // and the bytes would then differ.
    root.insert("voxel_size", double(0.3f));
    root.insert("voxel_margin", double(0.25f));
    root.insert("requested_properties", 47);
    const QByteArray expected = QCborValue::fromJsonValue(root).toCbor();
    ASSERT_EQ(get_at<std::uint64_t>(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8), 0),
              std::uint64_t(expected.size()));
    // Compared as hex so that a mismatch prints readable text.
    EXPECT_EQ(QByteArray(bytes.data() + 8, qsizetype(bytes.size() - 8)).toHex(), expected.toHex());
}

TEST(PointDataOOCContainerTest, WriteChunkRules)
{
    TempFolder dir;
    const std::string path = dir.file("c.oocbin");
    PointDataOOC store(path, 0);
    store.clear_storage(1.0, 0.0, 47);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(store.serialize_begin());
    std::ofstream out(path, std::ios::binary | std::ios::app);

    CompactPointData empty(store.grid.cell_origin(Vec3i(0, 0, 0), 0), 1.0f, 47);
    // A cell without points is accepted but leaves no trace: no grid entry, and the offset stays
    // behind the header.
    EXPECT_TRUE(store.write_chunk(empty, out));
    EXPECT_TRUE(store.grid.empty());
    EXPECT_EQ(store.write_offset, 12u);

    // 63 adds the cloud index to the properties in 47, making 18 bytes per point instead of 16.
    // The write is refused before the offset or the grid changes.
    CompactPointData wide(store.grid.cell_origin(Vec3i(0, 0, 0), 0), 1.0f, 63);
    wide.resize(2);
    LogLines log;
    EXPECT_FALSE(store.write_chunk(wide, out));
    EXPECT_TRUE(log.contains_part("Bytes per point mismatch"));
    EXPECT_EQ(store.write_offset, 12u);
    EXPECT_TRUE(store.grid.empty());

    CompactPointData three(store.grid.cell_origin(Vec3i(-3, 4, 0), 0), 1.0f, 47);
    three.resize(3);
    // write_chunk is given no coordinate. It finds the cell (-3, 4, 0) from the origin (-3.5, 3.5,
    // -0.5) that the cell carries.
    EXPECT_TRUE(store.write_chunk(three, out));
    // Three points of 16 bytes follow the header, so the next record would start at 60. The cell's
    // seek keeps the offset from before the write, 12.
    EXPECT_EQ(store.write_offset, 12u + 48u);
    const PointDataOOC::Cell* cell = store.grid.find(Vec3i(-3, 4, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->data.seek, 12);
    EXPECT_EQ(cell->data.np, 3u);
    // Closing flushes the stream; before that the size on disk could fall short of 60.
    out.close();
    EXPECT_EQ(read_all(path).size(), 60u);

    // A container whose length disagrees with the written length is not finished.
    {
        // Makes the file 61 bytes long while write_offset says 60.
        std::ofstream more(path, std::ios::binary | std::ios::app);
        more.put('x');
    }
    EXPECT_FALSE(store.serialize_end());
    testing::internal::GetCapturedStdout();
}

// The road of a project cloud: cells written under a shared I/O mutex by several threads,
// then loaded back through the cache by other threads.
TEST(PointDataOOCContainerTest, WriteLoadAndCache)
{
    TempFolder dir;
    const std::string path = dir.file("cloud.oocbin");
    constexpr int kCells = 20;
    {
        PointDataOOC store(path, 0);
        store.clear_storage(1.0, 0.0, 47);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(store.serialize_begin());
        std::mutex io;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                // Thread t takes every fourth cell from t on, so no cell is written twice. Cell c
                // has c + 1 points, which lets a reader recognise a mixed-up cell by its size.
                for (int c = t; c < kCells; c += 4) {
                    CompactPointData cell(store.grid.cell_origin(Vec3i(c, -c, 1), 0), 1.0f, 47);
                    cell.resize(c + 1);
                    for (int i = 0; i <= c; ++i) {
                        cell.set_point(i, store.grid.cell_origin(Vec3i(c, -c, 1), 0) + Vec3f(0.5f, 0.25f, 0.75f));
                        (*cell.pose_indices())[i] = static_cast<unsigned int>(c * 100 + i);
                    }
                    // Covers the append as well as the store's offset and grid, which must change
                    // together. The stream is declared after the lock and so is destroyed first:
                    // its data is flushed before another thread can append.
                    std::lock_guard<std::mutex> lock(io);
                    std::ofstream out(path, std::ios::binary | std::ios::app);
                    ASSERT_TRUE(store.write_chunk(cell, out));
                }
            });
        for (auto& t : threads)
            t.join();
        ASSERT_TRUE(store.serialize_end());
        testing::internal::GetCapturedStdout();
    }

    PointDataOOC store(path, 500);
    LogLines log;
    ASSERT_TRUE(store.load_index());
    EXPECT_TRUE(log.contains_part("Loaded index with 20 voxels. Time: "));
    EXPECT_EQ(store.requested_properties, 47);
    EXPECT_EQ(store.grid.voxel_size, 1.0f);
    ASSERT_EQ(store.grid.size(), size_t(kCells));

    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                // 3 and 20 have no common factor, so each reader visits every cell within 20
                // rounds and meets it again in the following ones, from the cache.
                const int c = (t * 7 + round * 3) % kCells;
                auto cell = store.load_cell(store.grid.find(Vec3i(c, -c, 1)));
                // The last point c must carry c * 100 + c. The expected position is the origin (c
                // - 0.5, -c - 0.5, 0.5) plus the offset (0.5, 0.25, 0.75) set by the writer.
                if (!cell || cell->size() != size_t(c + 1) || (*cell->pose_indices())[c] != unsigned(c * 100 + c) ||
                    (cell->point(0) - Vec3f(float(c), float(-c) - 0.25f, 1.25f)).norm() > 1e-3f)
                    ++bad;
            }
        });
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);

    // A cached cell is served without reading the file; an uncached one needs the file.
    PointDataOOC other(path, 1);
    // This store knows the index but has loaded no cell, so it must open the file, which is
    // renamed below.
    ASSERT_TRUE(other.load_index());
    auto first = store.load_cell(store.grid.find(Vec3i(0, 0, 1)));
    fs::rename(path, path + ".moved");
    // Compares the pointers: the cache hands out the same object and not an equal copy.
    EXPECT_EQ(store.load_cell(store.grid.find(Vec3i(0, 0, 1))), first);
    EXPECT_FALSE(other.load_cell(other.grid.find(Vec3i(0, 0, 1))));
    EXPECT_TRUE(log.contains_part("Cannot open file" + path));
    fs::rename(path + ".moved", path);

    EXPECT_FALSE(store.load_cell(nullptr));
    EXPECT_TRUE(log.contains_part("Voxel not present"));
}

TEST(PointDataOOCContainerTest, CacheOfTwoEvictsByUse)
{
    TempFolder dir;
    const std::string path = dir.file("c.oocbin");
    {
        PointDataOOC store(path, 0);
        store.clear_storage(1.0, 0.0, 1);
        testing::internal::CaptureStdout();
        store.serialize_begin();
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (int c = 0; c < 3; ++c) {
            CompactPointData cell(store.grid.cell_origin(Vec3i(c, 0, 0), 0), 1.0f, 1);
            cell.resize(1);
            store.write_chunk(cell, out);
        }
        out.close();
        store.serialize_end();
        testing::internal::GetCapturedStdout();
    }
    // loads is the sequence of cells requested, and evicted the one that must be gone when the
    // third distinct cell enters a cache of two.
    struct Case
    {
        std::vector<int> loads;
        int evicted;
    };
    // Among cells used once the newest goes; among cells used twice the one that got there first.
    const Case cases[] = {{{0, 1, 2}, 1}, {{0, 0, 1, 2}, 1}, {{0, 1, 1, 2}, 0}, {{0, 0, 1, 1, 2}, 0}, {{1, 1, 0, 0, 2}, 1}};
    for (const Case& c : cases) {
        PointDataOOC store(path, 2);
        ASSERT_TRUE(store.load_index());
        for (int k : c.loads)
            ASSERT_TRUE(store.load_cell(store.grid.find(Vec3i(k, 0, 0))));
        // Asserted before the per-cell loop, so that the cache is known to be full and the
        // eviction really took place.
        EXPECT_EQ(store.cache.size(), 2u);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(store.cache.cached(Vec3i(k, 0, 0)), k != c.evicted) << "cell " << k << " of case " << c.loads.size();
    }
}

// Rewriting or reloading the container drops the cells cached from its earlier contents.
TEST(PointDataOOCContainerTest, CachedCellsDoNotOutliveARewrite)
{
    TempFolder dir;
    const std::string path = dir.file("c.oocbin");
    // A container holding the one cell (0, 0, 0) of the given number of points.
    auto write = [&](PointDataOOC& store, size_t points) {
        testing::internal::CaptureStdout();
        bool ok = store.serialize_begin();
        {
            // The inner scope closes the stream before serialize_end, which compares the file
            // length with the bytes written.
            std::ofstream out(path, std::ios::binary | std::ios::app);
            CompactPointData cell(store.grid.cell_origin(Vec3i(0, 0, 0), 0), 1.0f, 1);
            cell.resize(points);
            ok = ok && store.write_chunk(cell, out);
        }
        // A failed step skips the later ones but does not return early, so the stdout capture is
        // ended on every path.
        ok = ok && store.serialize_end();
        testing::internal::GetCapturedStdout();
        return ok;
    };
    PointDataOOC store(path, 5);
    store.clear_storage(1.0, 0.0, 1);
    ASSERT_TRUE(write(store, 1));
    auto first = store.load_cell(store.grid.find(Vec3i(0, 0, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 1u);
    // The cell coordinate is the same as before, so a cache entry kept from the first write would
    // return 1 point here.
    ASSERT_TRUE(write(store, 2));
    auto second = store.load_cell(store.grid.find(Vec3i(0, 0, 0)));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), 2u);
    EXPECT_EQ(first->size(), 1u);  // a cell still held stays as it was

    // The same for an index loaded again after another store rewrote the file.
    PointDataOOC writer(path, 0);
    writer.clear_storage(1.0, 0.0, 1);
    ASSERT_TRUE(write(writer, 3));
    ASSERT_TRUE(store.load_index());
    auto third = store.load_cell(store.grid.find(Vec3i(0, 0, 0)));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->size(), 3u);
}

TEST(PointDataOOCContainerTest, IndexDefaults)
{
    TempFolder dir;
    const std::string path = dir.file("c.oocbin");
    QJsonObject index;
    index.insert("indices", QJsonArray{cell_entry(0, 0, 0, "2", "12")});
    index.insert("voxel_size", 2.0);
    // 22 bytes are two points of 11: position 6, normal 2 and colour 3, which is the default
    // property set 7.
    write_container(path, std::vector<std::uint8_t>(22, 0), index);
    PointDataOOC store(path, 5);
    ASSERT_TRUE(store.load_index());
    EXPECT_EQ(store.requested_properties, 7);
    EXPECT_EQ(store.grid.voxel_margin, 0.0f);
    auto cell = store.load_cell(store.grid.find(Vec3i(0, 0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->size(), 2u);
    EXPECT_EQ(cell->property_mask(), 7);
    // The cell centre is 0 and the size 2 with no margin, so the box runs from -1 to 1.
    EXPECT_EQ(cell->origin, Vec3f(-1, -1, -1));
    EXPECT_FLOAT_EQ(cell->extent, 2.0f);
}

// Damaged containers: refused with their message, nothing huge allocated, and where the
// index itself is sound the other cells stay readable.
TEST(PointDataOOCContainerTest, CorruptedContainers)
{
    TempFolder dir;
    const std::string path = dir.file("c.oocbin");
    // Two good cells of 2 points at 1 byte per point (properties 8 give 1 byte: use 1 = 6 bytes).
    auto good_index = [](QJsonArray extra) {
        QJsonObject index;
        // Each cell takes 2 * 6 = 12 bytes, so the records fill 12 to 36. The index position is
        // then 36, its length field lies there, and its CBOR data starts at 44; the cases below
        // patch these offsets.
        QJsonArray cells{cell_entry(0, 0, 0, "2", "12"), cell_entry(1, 0, 0, "2", "24")};
        for (const auto& e : extra)
            cells.append(e);
        index.insert("indices", cells);
        index.insert("voxel_size", 1.0);
        index.insert("requested_properties", 1);
        return index;
    };
    const std::vector<std::uint8_t> records(24, 0);

    struct Case
    {
        const char* what;
        std::function<void()> make;
        // False means that load_index itself must fail. True means that the index loads and the
        // fault shows when the added cell (5, 0, 0) is requested.
        bool index_loads;
        const char* message;
    };
    // The record cases are built around the end of the records at 36: np 3 at 24 would need 18
    // bytes and end at 42. The huge np times 6 does not fit in 64 bits, so a wrapped product must
    // not pass as a small size. The type is judged before the rest of the header, so a short file
    // of type 1 reports its type.
    const Case cases[] = {
        {"type 1", [&] { write_container(path, records, good_index({}));
                         auto b = read_all(path); put_at<std::uint32_t>(b, 0, 1); write_all(path, b); },
         false, "Unknown file type: 1"},
        {"unfinished (index position 4)", [&] { write_container(path, records, good_index({}));
                         // 4 is the value that serialize_begin leaves in place while a container
                         // is being written.
                         auto b = read_all(path); put_at<std::uint64_t>(b, 4, 4); write_all(path, b); },
         false, "Invalid index position 4"},
        {"index position beyond the file", [&] { write_container(path, records, good_index({}));
                         auto b = read_all(path); put_at<std::uint64_t>(b, 4, 1ull << 62); write_all(path, b); },
         false, "Invalid index position"},
        {"huge index length", [&] { write_container(path, records, good_index({}));
                         auto b = read_all(path); put_at<std::uint64_t>(b, 36, ~0ull); write_all(path, b); },
         false, "Unable to read the index"},
        {"index not CBOR", [&] { write_container(path, records, good_index({}));
                         // 0xFF is the CBOR break code, which cannot begin a value, so decoding
                         // fails at the first byte.
                         auto b = read_all(path); b[44] = 0xFF; b[45] = 0xFF; write_all(path, b); },
         false, "Unable to decode the index"},
        {"short header", [&] { write_all(path, {0, 0, 0, 0, 1}); }, false, "Unable to read the container header"},
        {"type 1 in a short header", [&] { write_all(path, {1, 0, 0, 0, 12}); }, false, "Unknown file type: 1"},
        {"no indices", [&] { QJsonObject i = good_index({}); i.remove("indices"); write_container(path, records, i); },
         false, "Missing entry"},
        {"no voxel size", [&] { QJsonObject i = good_index({}); i.remove("voxel_size"); write_container(path, records, i); },
         false, "Missing entry"},
        {"entry without seek", [&] { QJsonObject e; e.insert("coord", QJsonArray{2, 0, 0}); e.insert("np", "1");
                                     write_container(path, records, good_index({e})); },
         false, "Missing voxel entry"},
        {"coordinate of two numbers", [&] { write_container(path, records, good_index({QJsonObject{
                                         {"coord", QJsonArray{2, 0}}, {"np", "1"}, {"seek", "12"}}})); },
         false, "Missing voxel entry"},
        {"repeated coordinate", [&] { write_container(path, records, good_index({cell_entry(1, 0, 0, "1", "12")})); },
         false, ""},
        {"negative seek", [&] { write_container(path, records, good_index({cell_entry(5, 0, 0, "1", "-8")})); },
         true, "Unable to read from pos: -8"},
        {"seek into the header", [&] { write_container(path, records, good_index({cell_entry(5, 0, 0, "1", "4")})); },
         true, "Unable to read from pos: 4"},
        {"seek beyond the records", [&] { write_container(path, records, good_index({cell_entry(5, 0, 0, "1", "9999")})); },
         true, "Unable to read from pos: 9999"},
        {"np beyond the records", [&] { write_container(path, records, good_index({cell_entry(5, 0, 0, "3", "24")})); },
         true, "Unable to read from pos: 24"},
        {"negative np", [&] { write_container(path, records, good_index({cell_entry(5, 0, 0, "-1", "24")})); },
         true, "Unable to read from pos: 24"},
        {"huge np", [&] { write_container(path, records,
                                          good_index({cell_entry(5, 0, 0, "9223372036854775807", "12")})); },
         true, "Unable to read from pos: 12"},
    };
    for (const Case& c : cases) {
        c.make();
        PointDataOOC store(path, 10);
        LogLines log;
        // The repeated coordinate is reported on stderr and not through the log lines, so that
        // stream is captured and searched separately.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const bool loaded = store.load_index();
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(loaded, c.index_loads) << c.what;
        if (std::string(c.what) == "repeated coordinate") {
            EXPECT_NE(err.find("Adding exiting voxel. This should not happen"), std::string::npos);
            EXPECT_EQ(store.grid.size(), 2u);  // the cells before the failure stay
        }
        if (!c.index_loads) {
            if (*c.message)
                EXPECT_TRUE(log.contains_part(c.message)) << c.what << ": " << log.all();
            // Without a loaded index there are no cells to request.
            continue;
        }
        // The damaged cell is refused, the good ones still load.
        EXPECT_FALSE(store.load_cell(store.grid.find(Vec3i(5, 0, 0)))) << c.what;
        EXPECT_TRUE(log.contains_part(c.message)) << c.what << ": " << log.all();
        // The two sound cells share the file with the damaged one, so one bad record must not
        // block the others.
        EXPECT_TRUE(store.load_cell(store.grid.find(Vec3i(0, 0, 0)))) << c.what;
        EXPECT_TRUE(store.load_cell(store.grid.find(Vec3i(1, 0, 0)))) << c.what;
    }

    // An index that names no known property gives records of no bytes: a cell count can no
    // longer be checked against the file, so a non-empty cell is refused before allocating.
    {
        QJsonObject index;
        // With properties 0 every count takes 0 bytes, so both entries would fit the file by size
        // alone. The count decides instead: 0 points load, the huge count is refused.
        index.insert("indices", QJsonArray{cell_entry(0, 0, 0, "0", "12"),
                                           cell_entry(1, 0, 0, "9223372036854775807", "12")});
        index.insert("voxel_size", 1.0);
        index.insert("requested_properties", 0);
        write_container(path, records, index);
        PointDataOOC store(path, 10);
        LogLines log;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(store.load_index());
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(store.load_cell(store.grid.find(Vec3i(0, 0, 0))));
        EXPECT_FALSE(store.load_cell(store.grid.find(Vec3i(1, 0, 0))));
        EXPECT_TRUE(log.contains_part("Unable to read from pos: 12")) << log.all();
    }

    fs::remove(path);
    PointDataOOC missing(path, 1);
    LogLines log;
    EXPECT_FALSE(missing.load_index());
    EXPECT_TRUE(log.contains_part("Cannot open file: " + path));
}
