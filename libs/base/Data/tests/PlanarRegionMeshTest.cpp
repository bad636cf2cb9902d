#include "Data/PlanarRegionMesh.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace Xol;

namespace {

std::string read_bytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

void write_all(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

template <class T>
void put(std::string& bytes, const T& value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Two regions: a floor square (two faces, region 0) and a wall triangle (region 1), plus one
// face without region.
void build(PlanarRegionMesh& mesh)
{
    const auto a = mesh.add_vertex(Vec3f(0, 0, 0));
    const auto b = mesh.add_vertex(Vec3f(1, 0, 0));
    const auto c = mesh.add_vertex(Vec3f(1, 1, 0));
    const auto d = mesh.add_vertex(Vec3f(0, 1, 0));
    const auto e = mesh.add_vertex(Vec3f(0, 0, 1));
    const auto f = mesh.add_vertex(Vec3f(5, 5, 5));
    const auto g = mesh.add_vertex(Vec3f(6, 5, 5));
    const auto h = mesh.add_vertex(Vec3f(6, 6, 5));
    mesh.set_region_id(mesh.add_face(a, b, c), 0);
    mesh.set_region_id(mesh.add_face(a, c, d), 0);
    mesh.set_region_id(mesh.add_face(a, e, b), 1);
    mesh.set_region_id(mesh.add_face(f, g, h), 1);
    mesh.regions.resize(2);
    mesh.regions[0].plane.set(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    mesh.regions[1].plane.set(Vec3d(0.5, 0, 0.5), Vec3d(0, -2, 0));
}

std::vector<int32_t> ids(const PlanarRegionMesh& mesh)
{
    std::vector<int32_t> out;
    for (const auto fh : mesh.faces())
        out.push_back(mesh.region_id(fh));
    return out;
}

class PlanarRegionMeshTest : public testing::Test
{
protected:
    QString path(const char* name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(PlanarRegionMeshTest, PropertyIsPersistent)
{
    PlanarRegionMesh mesh;
    ASSERT_TRUE(mesh.region_id_property.is_valid());
    EXPECT_TRUE(mesh.property(mesh.region_id_property).persistent());
    EXPECT_EQ(mesh.property(mesh.region_id_property).name(), "fprop_AssociatedRegionID");
}

TEST_F(PlanarRegionMeshTest, WriteReadRoundTrip)
{
    PlanarRegionMesh mesh;
    build(mesh);
    const QString file = path("model.prmesh");
    ASSERT_TRUE(mesh.write(file));

    // Header: magic, version 1, N, the normals, then the points.
    const std::string bytes = read_bytes(file);
    ASSERT_GT(bytes.size(), 16u + 96u);
    uint32_t magic = 0;
    int32_t version = 0;
    uint64_t count = 0;
    double values[12];
    std::memcpy(&magic, bytes.data(), 4);
    std::memcpy(&version, bytes.data() + 4, 4);
    std::memcpy(&count, bytes.data() + 8, 8);
    std::memcpy(values, bytes.data() + 16, sizeof values);
    EXPECT_EQ(magic, 0xC233067Eu);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(count, 2u);
    const double expected[12] = {0, 0, 1, 0, -1, 0, 0, 0, 0, 0.5, 0, 0.5};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(bytes.substr(16 + 96, 2), "OM");

    PlanarRegionMesh back;
    ASSERT_TRUE(back.read(file));
    ASSERT_EQ(back.regions.size(), 2u);
    EXPECT_EQ(back.regions[1].plane.normal(), Vec3d(0, -1, 0));
    EXPECT_EQ(back.regions[1].plane.point(), Vec3d(0.5, 0, 0.5));
    EXPECT_EQ(back.regions[1].plane.equation()[3], 0.0);
    EXPECT_EQ(back.n_vertices(), mesh.n_vertices());
    EXPECT_EQ(back.n_faces(), mesh.n_faces());
    EXPECT_EQ(ids(back), ids(mesh));
    for (const auto vh : mesh.vertices())
        EXPECT_EQ(back.point(vh), mesh.point(vh));
    EXPECT_TRUE(back.regions[0].faces.empty());

    back.update_associated_faces();
    EXPECT_EQ(back.regions[0].faces, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(back.regions[1].faces, (std::vector<int32_t>{2, 3}));

    // Reading into a mesh with content replaces it.
    PlanarRegionMesh again;
    build(again);
    again.regions.resize(5);
    ASSERT_TRUE(again.read(file));
    EXPECT_EQ(again.regions.size(), 2u);
    EXPECT_EQ(again.n_faces(), 4u);
}

TEST_F(PlanarRegionMeshTest, FaceColoursTravelWithTheMesh)
{
    PlanarRegionMesh mesh;
    build(mesh);
    mesh.request_face_colors();
    mesh.set_color(OpenMesh::FaceHandle(2), TriMeshf::Color(10, 20, 30));
    const QString file = path("coloured.prmesh");
    ASSERT_TRUE(mesh.write(file));
    PlanarRegionMesh back;
    back.request_face_colors();
    ASSERT_TRUE(back.read(file));
    EXPECT_EQ(back.color(OpenMesh::FaceHandle(2)), TriMeshf::Color(10, 20, 30));
    EXPECT_EQ(ids(back), ids(mesh));
}

TEST_F(PlanarRegionMeshTest, ZeroRegionsWriteHeaderAndMesh)
{
    PlanarRegionMesh mesh;
    const QString file = path("empty.prmesh");
    ASSERT_TRUE(mesh.write(file));
    const std::string bytes = read_bytes(file);
    EXPECT_EQ(bytes.substr(16, 2), "OM");
    PlanarRegionMesh back;
    back.regions.resize(3);
    ASSERT_TRUE(back.read(file));
    EXPECT_TRUE(back.regions.empty());
    EXPECT_EQ(back.n_faces(), 0u);
}

TEST_F(PlanarRegionMeshTest, UpdateAssociatedFacesReportsUnassignedFaces)
{
    PlanarRegionMesh mesh;
    build(mesh);
    mesh.set_region_id(OpenMesh::FaceHandle(0), -1);
    mesh.set_region_id(OpenMesh::FaceHandle(1), 2);   // past the last region
    mesh.set_region_id(OpenMesh::FaceHandle(2), -7);  // ignored without a message
    mesh.regions[1].faces = {99};

    testing::internal::CaptureStdout();
    mesh.update_associated_faces();
    mesh.update_associated_faces();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "update_associated_faces: regid == -1 for undeleted face.\n"
              "update_associated_faces: regid == -1 for undeleted face.\n");
    EXPECT_TRUE(mesh.regions[0].faces.empty());
    EXPECT_EQ(mesh.regions[1].faces, (std::vector<int32_t>{3}));

    // A deleted face with -1 stays silent but one with an id is still listed.
    mesh.delete_face(OpenMesh::FaceHandle(0), false);
    mesh.delete_face(OpenMesh::FaceHandle(3), false);
    testing::internal::CaptureStdout();
    mesh.update_associated_faces();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(mesh.regions[1].faces, (std::vector<int32_t>{3}));
}

TEST_F(PlanarRegionMeshTest, LegacyLayoutReadsMeshBeside)
{
    PlanarRegionMesh source;
    build(source);
    ASSERT_TRUE(OpenMesh::IO::write_mesh(source, QDir(dir.path()).filePath("old.om").toStdString()));

    std::string bytes;
    put(bytes, int32_t(1));
    put(bytes, int32_t(2));
    for (const double v : {0.0, 0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.0, 0.5})
        put(bytes, v);
    write_all(path("old.prmesh"), bytes);

    PlanarRegionMesh back;
    ASSERT_TRUE(back.read(path("old.prmesh")));
    ASSERT_EQ(back.regions.size(), 2u);
    EXPECT_EQ(back.regions[1].plane.point(), Vec3d(0.5, 0, 0.5));
    EXPECT_EQ(ids(back), ids(source));

    // Without the mesh beside it the read fails.
    write_all(path("lonely.prmesh"), bytes);
    PlanarRegionMesh none;
    EXPECT_FALSE(none.read(path("lonely.prmesh")));
}

TEST_F(PlanarRegionMeshTest, BadFilesAreRejected)
{
    PlanarRegionMesh good;
    build(good);
    ASSERT_TRUE(good.write(path("good.prmesh")));
    const std::string valid = read_bytes(path("good.prmesh"));

    std::string unknown = valid;
    unknown[0] = 7;
    unknown[1] = unknown[2] = unknown[3] = 0;

    // Region count far beyond what the file holds.
    std::string huge = valid;
    const uint64_t many = uint64_t(1) << 60;
    std::memcpy(&huge[8], &many, 8);
    std::string legacyHuge;
    put(legacyHuge, int32_t(1));
    put(legacyHuge, int32_t(1000000));
    std::string legacyNegative;
    put(legacyNegative, int32_t(1));
    put(legacyNegative, int32_t(-1));

    struct Case {
        const char* name;
        std::string bytes;
        const char* stderrText;
    };
    const Case cases[] = {
        {"unknown", unknown, "Unknown filetype\n"},
        {"empty", std::string(), ""},
        {"short-magic", valid.substr(0, 3), ""},
        {"short-header", valid.substr(0, 12), ""},
        {"short-planes", valid.substr(0, 16 + 90), ""},
        {"huge-count", huge, ""},
        {"legacy-huge", legacyHuge, ""},
        {"legacy-negative", legacyNegative, ""},
    };
    for (const Case& c : cases) {
        const QString file = path(c.name) + ".prmesh";
        write_all(file, c.bytes);
        PlanarRegionMesh mesh;
        build(mesh);
        mesh.regions[0].faces = {5};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mesh.read(file)) << c.name;
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.stderrText) << c.name;
        // Nothing changed.
        EXPECT_EQ(mesh.regions.size(), 2u) << c.name;
        EXPECT_EQ(mesh.regions[0].faces, (std::vector<int32_t>{5})) << c.name;
        EXPECT_EQ(mesh.regions[1].plane.normal(), Vec3d(0, -1, 0)) << c.name;
        EXPECT_EQ(mesh.n_faces(), 4u) << c.name;
    }

    PlanarRegionMesh missing;
    EXPECT_FALSE(missing.read(path("does-not-exist.prmesh")));
}

TEST_F(PlanarRegionMeshTest, FailedWriteKeepsExistingFile)
{
    PlanarRegionMesh mesh;
    build(mesh);
    const QString file = path("kept.prmesh");
    write_all(file, "previous content");

    // A folder that does not exist cannot take the file.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mesh.write(path("no/such/folder/x.prmesh")));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Cannot open file\n");

    ASSERT_TRUE(mesh.write(file));
    EXPECT_NE(read_bytes(file), "previous content");
    // No temporary files are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.prmesh"});
}

namespace {

// Damaged bodies found by fuzzing the mesh library's reader (an out-of-bounds write, a write
// after free, a null reference, an assertion, unbounded allocation): each is refused with a
// message and leaves an empty mesh.
TEST(PlanarRegionMeshDamaged, FuzzedFilesAreRefused)
{
    const QDir dir(QStringLiteral(XOL_TESTDATA_DIR "/damaged/prmesh"));
    const QStringList files = dir.entryList({QStringLiteral("*.prmesh")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 5);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        PlanarRegionMesh mesh;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mesh.read(dir.filePath(name)));
        const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_NE(err.find("Damaged region mesh file: "), std::string::npos) << err;
        EXPECT_EQ(mesh.n_faces(), 0u);
    }
}

// Every single-byte change and every cut of a valid file is read or refused, never more.
// (Run under the sanitizers to see that nothing is touched out of bounds.)
TEST(PlanarRegionMeshDamaged, MutatedBodiesNeverBreakTheReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PlanarRegionMesh good;
    build(good);
    const QString file = dir.filePath(QStringLiteral("good.prmesh"));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(good.write(file));
    std::string valid;
    {
        std::ifstream in(file.toStdString(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        valid = ss.str();
    }
    const QString damaged = dir.filePath(QStringLiteral("damaged.prmesh"));
    auto tryRead = [&](const std::string& bytes) {
        {
            std::ofstream out(damaged.toStdString(), std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        PlanarRegionMesh mesh;
        if (mesh.read(damaged)) {
            // Whatever was accepted is a mesh that can be walked.
            for (const auto fh : mesh.faces())
                for (const auto vh : mesh.fv_range(fh)) ASSERT_LT(size_t(vh.idx()), mesh.n_vertices());
        }
    };
    testing::internal::CaptureStderr();
    uint32_t state = 7;
    const size_t start = valid.find("OM");
    ASSERT_NE(start, std::string::npos);
    for (size_t at = start; at < valid.size(); ++at) {
        for (const uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F), uint8_t(0x80)}) {
            std::string bytes = valid;
            bytes[at] = char(value);
            tryRead(bytes);
        }
        state = state * 1664525u + 1013904223u;
        std::string flipped = valid;
        flipped[at] = char(uint8_t(flipped[at]) ^ uint8_t(1u << (state >> 29)));
        tryRead(flipped);
        tryRead(valid.substr(0, at));
    }
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    testing::internal::GetCapturedStdout();
}

}  // namespace
