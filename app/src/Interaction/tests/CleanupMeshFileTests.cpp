// Cleanup selections from a mesh file: widened face polygons, the occlusion search against the
// per-face operations, and both slots with scripted dialogs.
#include "Interaction/tests/CleanupTestData.h"

#include "Interaction/CleanupMeshFile.h"
#include "Interaction/InteractionSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>

namespace Xol::CleanupTest {
namespace {

constexpr unsigned char kMeshSelected = 4;

class MeshScriptedDialogs : public CleanupDialogs
{
public:
    QString getOpenFileName(QWidget*, const QString& caption, const QString& directory, const QString& filter) override
    {
        asked.push_back(caption);
        startPaths.push_back(directory);
        filters.push_back(filter);
        return file;
    }
    bool getExtrusionOffsets(QWidget*, double& lower, double& upper) override
    {
        asked.push_back("Extrude Triangles");
        if (cancel)
            return false;
        EXPECT_DOUBLE_EQ(lower, 0.0);
        EXPECT_DOUBLE_EQ(upper, 1.0);
        lower = lowerValue;
        upper = upperValue;
        return true;
    }
    bool getOcclusionOffset(QWidget*, double& offset) override
    {
        asked.push_back("Polygon offset");
        if (cancel)
            return false;
        offset = offsetValue;
        return true;
    }
    void progress(QWidget*, const QString&, int percent, bool done) override
    {
        if (done)
            ++progressDone;
        else
            lastPercent = percent;
    }

    QString file;
    bool cancel = false;
    double lowerValue = 0.0, upperValue = 1.0, offsetValue = 0.0;
    std::vector<QString> asked, startPaths, filters;
    int lastPercent = -1;
    int progressDone = 0;
};

struct MeshDialogsScope
{
    MeshDialogsScope() : dialogs(std::make_shared<MeshScriptedDialogs>()) { previous = set_cleanup_dialogs(dialogs); }
    ~MeshDialogsScope() { set_cleanup_dialogs(previous); }
    std::shared_ptr<MeshScriptedDialogs> dialogs;
    std::shared_ptr<CleanupDialogs> previous;
};

// An OFF file of the triangles (corner triples).
QString mesh_write_off(const QTemporaryDir& dir, const std::vector<std::array<Vec3d, 3>>& triangles)
{
    const QString path = dir.filePath("mesh.off");
    std::ofstream out(path.toStdString());
    out << "OFF\n" << triangles.size() * 3 << " " << triangles.size() << " 0\n";
    for (const auto& t : triangles)
        for (const Vec3d& p : t)
            out << p[0] << " " << p[1] << " " << p[2] << "\n";
    for (size_t f = 0; f < triangles.size(); ++f)
        out << "3 " << 3 * f << " " << 3 * f + 1 << " " << 3 * f + 2 << "\n";
    return path;
}

// Lets the address space grow by `extra` bytes at most from here on (under a sanitizer, which
// reserves far more address space than it uses, nothing is capped).
void cap_address_space(std::uint64_t extra)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)extra;
#else
    std::uint64_t pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages * 4096 + extra);
    const rlimit cap{limit, limit};
    setrlimit(RLIMIT_AS, &cap);
#endif
}

// Runs the check in a child process whose memory is capped at 1 GiB more than it has: the
// damaged files it reads once took gigabytes. The child's standard error shows what failed.
void expect_within_memory_cap(const std::function<bool()>& check, const std::string& what)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cap_address_space(std::uint64_t(1) << 30);
            std::_Exit(check() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "")
        << what;
}

TEST(CleanupMeshFile, WidenedPolygonHasThreePointsAloneAndNineInsideAClosedMesh)
{
    TriMeshd single;
    const auto a = single.add_vertex(Vec3d(0, 0, 0)), b = single.add_vertex(Vec3d(1, 0, 0)),
               c = single.add_vertex(Vec3d(0, 1, 0));
    const auto f = single.add_face(a, b, c);
    const std::vector<Vec3d> alone = widened_face_polygon(single, f);
    ASSERT_EQ(alone.size(), 3u);
    Vec3d point, normal;
    ASSERT_TRUE(cleanup_face_plane(single, f, point, normal));
    EXPECT_NEAR(normal[2], 1.0, 1e-12);
    const std::vector<Vec3d> reversed = reversed_face_triangle(single, f);
    ASSERT_EQ(reversed.size(), 3u);
    const Vec3d rn = OpenMesh::cross(reversed[1] - reversed[0], reversed[2] - reversed[0]);
    EXPECT_LT(rn[2], 0.0);

    TriMeshd tetra;
    const auto v0 = tetra.add_vertex(Vec3d(0, 0, 0)), v1 = tetra.add_vertex(Vec3d(1, 0, 0)),
               v2 = tetra.add_vertex(Vec3d(0, 1, 0)), v3 = tetra.add_vertex(Vec3d(0, 0, 1));
    const auto f0 = tetra.add_face(v0, v2, v1);
    tetra.add_face(v0, v1, v3);
    tetra.add_face(v1, v2, v3);
    tetra.add_face(v2, v0, v3);
    const std::vector<Vec3d> inner = widened_face_polygon(tetra, f0);
    ASSERT_EQ(inner.size(), 9u);
    // Each flap reaches 80 % of the way to the far corner (0, 0, 1) or the like.
    EXPECT_NEAR(inner[0][2], 0.8, 1e-12);

    TriMeshd flat;
    const auto d0 = flat.add_vertex(Vec3d(0, 0, 0)), d1 = flat.add_vertex(Vec3d(1, 0, 0)),
               d2 = flat.add_vertex(Vec3d(2, 0, 0));
    EXPECT_FALSE(cleanup_face_plane(flat, flat.add_face(d0, d1, d2), point, normal));
}

TEST(CleanupMeshFile, OcclusionSearchAgreesWithThePerFaceOperations)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (const bool twoSided : {true, false}) {
        for (const double offset : {0.0, 0.3, -0.2}) {
            std::vector<std::shared_ptr<OcclusionPolygonSelection>> ops;
            for (int t = 0; t < 60; ++t) {
                const Vec3f c(u(rng), u(rng), 0.5f * u(rng));
                Polygon3D tri;
                tri.add_point(c);
                tri.add_point(c + Vec3f(0.3f * u(rng), 0.3f * u(rng), 0.1f * u(rng)));
                tri.add_point(c + Vec3f(0.3f * u(rng), 0.3f * u(rng), 0.1f * u(rng)));
                ops.push_back(std::make_shared<OcclusionPolygonSelection>(tri, twoSided, true, SelectionBase::Union, offset));
            }
            const OcclusionTriangleSearch search(ops);
            EXPECT_GT(search.triangle_count(), 50u);
            int hidden = 0;
            for (int k = 0; k < 3000; ++k) {
                const Vec3f p(1.5f * u(rng), 1.5f * u(rng), -1.0f + 0.2f * u(rng));
                const Vec3f origin(0.5f * u(rng), 0.5f * u(rng), 2.0f + u(rng));
                SelectionDataInterfaceSimple point(&p, -1, &origin);
                bool expected = false;
                for (const auto& op : ops)
                    expected = expected || op->isInside(point);
                ASSERT_EQ(search.hides(p, origin - p), expected) << k;
                hidden += expected ? 1 : 0;
            }
            EXPECT_GT(hidden, 50) << twoSided << " " << offset;
        }
    }
}

TEST(CleanupMeshFile, CancelOrAnUnreadableFileChangesNothing)
{
    QTemporaryDir dir;
    Rig rig;
    MeshDialogsScope scope;
    interactionSettings().remove("Cleanup.occlusion_filename");
    Cleanup& tool = rig.make();
    QSignalSpy status(&tool, &Cleanup::signalStatusChanged);

    tool.slotOcclusionFromMesh();  // no file chosen
    scope.dialogs->file = dir.filePath("missing.off");
    tool.slotExtrudedPolygonsFromMesh();  // unreadable
    scope.dialogs->file = mesh_write_off(dir, {{Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(0, 1, 1)}});
    scope.dialogs->cancel = true;
    tool.slotOcclusionFromMesh();  // offset cancelled
    tool.slotExtrudedPolygonsFromMesh();
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(rig.data->current_ops(0).operations.size(), 1u);
    std::string remembered;
    EXPECT_FALSE(interactionSettings().get_string("Cleanup.occlusion_filename", remembered));
    ASSERT_FALSE(scope.dialogs->filters.empty());
    EXPECT_TRUE(scope.dialogs->filters[0].contains("*.obj"));
    EXPECT_TRUE(scope.dialogs->filters[0].contains("*.stl"));
    EXPECT_EQ(scope.dialogs->asked[0], "Load occluder");
}

// Damaged mesh files (found by fuzzing the readers) are refused with a line naming the file,
// before the mesh library sees them: it crashed on the first, ran out of memory on the second,
// looped for ever on the third and read the material file of the fourth for seconds.
TEST(CleanupMeshFile, DamagedMeshFilesAreRefusedNamingTheFile)
{
    QTemporaryDir dir;
    const QString damaged = QStringLiteral(XOL_TESTDATA_DIR "/damaged/cleanup-mesh/");
    // The OBJ file beside the damaged material file: a triangle that uses it.
    ASSERT_TRUE(QFile::copy(damaged + "slow.mtl", dir.filePath("slow.mtl")));
    {
        std::ofstream obj(dir.filePath("slow.obj").toStdString());
        obj << "mtllib slow.mtl\nv 0 0 1\nv 1 0 1\nv 0 1 1\nusemtl tex_tex0000\nf 1 2 3\n";
    }
    const std::vector<std::pair<QString, std::string>> cases = {
        {damaged + "segv_bad_element_line.ply", "the PLY header holds bytes that are no text"},
        {damaged + "huge_vertex_count.off", "more than it holds"},
        {damaged + "unknown_element_hangs.ply", "the PLY header holds bytes that are no text"},
        {dir.filePath("slow.obj"), "holds a byte that is no text"},
    };
    for (const auto& [file, why] : cases) {
        Rig rig;
        MeshDialogsScope scope;
        interactionSettings().remove("Cleanup.occlusion_filename");
        Cleanup& tool = rig.make();
        QSignalSpy status(&tool, &Cleanup::signalStatusChanged);
        scope.dialogs->file = file;
        tool.slotExtrudedPolygonsFromMesh();
        tool.slotOcclusionFromMesh();
        EXPECT_EQ(status.count(), 0) << file.toStdString();
        EXPECT_EQ(rig.data->current_ops(0).operations.size(), 1u) << file.toStdString();
        // Refused before any offset is asked for, each time with the file's name and the reason.
        EXPECT_EQ(scope.dialogs->asked, (std::vector<QString>{"Load occluder", "Load occluder"})) << file.toStdString();
        ASSERT_EQ(rig.lines->errLines.size(), 2u) << file.toStdString();
        for (const std::string& line : rig.lines->errLines) {
            EXPECT_NE(line.find("Cannot read the mesh file " + file.toStdString() + ": "), std::string::npos) << line;
            EXPECT_NE(line.find(why), std::string::npos) << line;
        }
    }
}

// Sound files of every kind the tool offers still pass the checks and are read whole: text and
// binary PLY (with an element the mesh library skips), OFF, STL and an OBJ with its materials.
TEST(CleanupMeshFile, SoundMeshFilesOfEveryKindAreRead)
{
    QTemporaryDir dir;
    auto write = [&dir](const char* name, const std::string& bytes) {
        std::ofstream out(dir.filePath(name).toStdString(), std::ios::binary);
        out << bytes;
        return dir.filePath(name);
    };
    auto raw = [](const auto& value) { return std::string(reinterpret_cast<const char*>(&value), sizeof(value)); };
    std::string vertices, plyFace, offFaces, stlBody;
    for (const float v : {0.f, 0.f, 1.f, 1.f, 0.f, 1.f, 0.f, 1.f, 1.f})
        vertices += raw(v);
    plyFace = std::string(1, '\3') + raw(std::int32_t(0)) + raw(std::int32_t(1)) + raw(std::int32_t(2));
    for (const std::int32_t v : {3, 0, 1, 2, 0})
        offFaces += raw(v);
    stlBody = std::string(80, ' ') + raw(std::uint32_t(1)) + raw(Vec3f(0.f, 0.f, 1.f)) + vertices + std::string(2, '\0');
    const std::string plyHeader = "ply\nformat binary_little_endian 1.0\ncomment made here\nelement vertex 3\n"
                                  "property float x\nproperty float y\nproperty float z\nelement edge 1\n"
                                  "property int vertex1\nproperty int vertex2\nelement face 1\n"
                                  "property list uchar int vertex_indices\nend_header\n";
    write("mesh.mtl", "newmtl stone\nKd 0.5 0.5 0.5\n");
    const std::vector<QString> files = {
        write("text.ply", "ply\r\nformat ascii 1.0\r\nelement vertex 3\r\nproperty float x\r\nproperty float y\r\n"
                          "property float z\r\nelement face 1\r\nproperty list uchar int vertex_indices\r\n"
                          "end_header\r\n0 0 1\r\n1 0 1\r\n0 1 1\r\n3 0 1 2\r\n"),
        write("binary.ply", plyHeader + vertices + raw(std::int32_t(0)) + raw(std::int32_t(1)) + plyFace),
        write("text.off", "OFF\n3 1 0\n0 0 1\n1 0 1\n0 1 1\n3 0 1 2\n"),
        write("binary.off", "OFF BINARY\n" + raw(std::int32_t(3)) + raw(std::int32_t(1)) + raw(std::int32_t(0)) +
                                vertices + offFaces),
        write("binary.STL", stlBody),
        write("text.stl", "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 1\nvertex 1 0 1\nvertex 0 1 1\n"
                          "endloop\nendfacet\nendsolid t\n"),
        write("mesh.obj", "mtllib mesh.mtl\nv 0 0 1\nv 1 0 1\nv 0 1 1\nusemtl stone\nf 1 2 3\n"),
    };
    Rig rig;
    for (const QString& file : files) {
        TriMeshd mesh;
        EXPECT_TRUE(read_cleanup_mesh(file, mesh)) << file.toStdString();
        EXPECT_EQ(mesh.n_vertices(), 3u) << file.toStdString();
        EXPECT_EQ(mesh.n_faces(), 1u) << file.toStdString();
    }
    EXPECT_TRUE(rig.lines->errLines.empty()) << rig.lines->errLines.front();
    // Counts one beyond what the body holds, in either kind of header.
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, std::string>>{
             {"short.ply", plyHeader + vertices + raw(std::int32_t(0)) + raw(std::int32_t(1))},
             {"short.off", "OFF\n4 1 0\n0 0 1\n1 0 1\n0 1 1\n"},
             {"short.stl", stlBody.substr(0, stlBody.size() - 1)}}) {
        TriMeshd mesh;
        EXPECT_FALSE(read_cleanup_mesh(write(name, bytes), mesh)) << name;
    }
}

// Damaged files whose header is sound but whose body made the mesh library take gigabytes (a
// face's corner count wrong or negative) or hold a list that runs past the file's end (the
// seven faces it made of that PLY file then blew up the occlusion search's tree): refused,
// naming the file and the count at fault, within a memory cap.
TEST(CleanupMeshFile, DamagedCountsInTheBodyAreRefusedWithinAMemoryCap)
{
    const QString damaged = QStringLiteral(XOL_TESTDATA_DIR "/damaged/cleanup-mesh/");
    const std::vector<std::pair<QString, std::string>> cases = {
        {damaged + "off_face_corner_count.off", "face 2 of the OFF file counts 1065353216 corners, more than the file holds"},
        {damaged + "off_negative_corner_count.off", "face 8 of the OFF file has a negative corner count"},
        {damaged + "ply_occlusion_tree_blowup.ply", "the file ends inside PLY element \"face\" (entry 7 of 8)"},
    };
    for (const auto& [file, why] : cases) {
        expect_within_memory_cap(
            [&file = file, &why = why] {
                Rig rig;
                MeshDialogsScope scope;
                interactionSettings().remove("Cleanup.occlusion_filename");
                Cleanup& tool = rig.make();
                QSignalSpy status(&tool, &Cleanup::signalStatusChanged);
                scope.dialogs->file = file;
                tool.slotExtrudedPolygonsFromMesh();
                tool.slotOcclusionFromMesh();
                bool ok = status.count() == 0 && rig.data->current_ops(0).operations.size() == 1u &&
                          scope.dialogs->asked == std::vector<QString>{"Load occluder", "Load occluder"} &&
                          rig.lines->errLines.size() == 2u;
                for (const std::string& line : rig.lines->errLines) {
                    ok = ok && line == "Cannot read the mesh file " + file.toStdString() + ": " + why;
                    std::fprintf(stderr, "%s\n", line.c_str());
                }
                return ok;
            },
            file.toStdString());
    }
}

// The faces the mesh library makes of that PLY file without the check (triangles that overlap
// and share corners) built the occlusion search's tree into millions of nodes; it stays within
// a few nodes per triangle and decides exactly as the faces one by one.
TEST(CleanupMeshFile, OcclusionTreeOfOverlappingTrianglesStaysSmall)
{
    expect_within_memory_cap(
        [] {
            TriMeshd mesh;
            if (!OpenMesh::IO::read_mesh(mesh, XOL_TESTDATA_DIR "/damaged/cleanup-mesh/ply_occlusion_tree_blowup.ply") ||
                mesh.n_faces() != 7u) {
                std::fprintf(stderr, "the mesh library read %zu faces\n", mesh.n_faces());
                return false;
            }
            std::vector<std::shared_ptr<OcclusionPolygonSelection>> ops;
            for (const auto face : mesh.faces()) {
                Polygon3D triangle;
                for (const Vec3d& p : reversed_face_triangle(mesh, face))
                    triangle.add_point(Vec3f(float(p[0]), float(p[1]), float(p[2])));
                ops.push_back(std::make_shared<OcclusionPolygonSelection>(triangle, true, true, SelectionBase::Union, 0.0));
            }
            const OcclusionTriangleSearch search(ops);
            std::fprintf(stderr, "%zu triangles, %d nodes\n", search.triangle_count(), search.tree_node_count());
            if (search.triangle_count() == 0 || search.tree_node_count() >= 4 * int(search.triangle_count()))
                return false;
            std::mt19937 rng(5);
            std::uniform_real_distribution<float> u(-0.5f, 2.5f);
            int hidden = 0;
            for (int k = 0; k < 2000; ++k) {
                const Vec3f p(u(rng), u(rng), -1.0f);
                const Vec3f origin(u(rng), u(rng), 3.0f);
                SelectionDataInterfaceSimple point(&p, -1, &origin);
                bool expected = false;
                for (const auto& op : ops)
                    expected = expected || op->isInside(point);
                if (search.hides(p, origin - p) != expected)
                    return false;
                hidden += expected ? 1 : 0;
            }
            std::fprintf(stderr, "%d of 2000 hidden\n", hidden);
            return hidden > 20;
        },
        "occlusion search over the damaged PLY file's faces");
}

// Files one byte or one record off what their header announces, beside the same files whole:
// a text PLY body needs two bytes per value at least and every value, a list its entries; a
// binary STL file is exactly 84 + 50 n bytes (also when its header starts with "solid"); an
// OFF file holds every face and each face its corners. Counts whose byte size wraps past 2^64
// are refused too.
TEST(CleanupMeshFile, FilesOneByteOrOneRecordOffAreRefused)
{
    QTemporaryDir dir;
    auto raw = [](const auto& value) { return std::string(reinterpret_cast<const char*>(&value), sizeof(value)); };
    std::string vertices;
    for (const float v : {0.f, 0.f, 1.f, 1.f, 0.f, 1.f, 0.f, 1.f, 1.f})
        vertices += raw(v);
    auto ints = [&raw](std::initializer_list<std::int32_t> values) {
        std::string out;
        for (const std::int32_t v : values)
            out += raw(v);
        return out;
    };
    const std::string record = raw(Vec3f(0.f, 0.f, 1.f)) + vertices + std::string(2, '\0');
    auto stl = [&](const std::string& header, std::uint32_t count, int records) {
        std::string out = header + std::string(80 - header.size(), ' ') + raw(count);
        for (int k = 0; k < records; ++k)
            out += record;
        return out;
    };
    const std::string plyVertices = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                                    "property float z\n";
    const std::string plyText = plyVertices + "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
    const std::string plyBinary = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                                  "property float y\nproperty float z\nelement face 1\n"
                                  "property list int int vertex_indices\nend_header\n";
    const std::string offBinary = "OFF BINARY\n" + ints({3, 1, 0}) + vertices;
    const struct
    {
        const char* name;
        std::string bytes;
        std::size_t faces;  // when read; otherwise refused for the reason
        std::string why;
    } cases[] = {
        // Two bytes per value: 18 bytes for the 9 coordinates.
        {"whole.ply", plyVertices + "end_header\n0 0 1\n1 0 1\n0 1 1\n", 0, ""},
        {"byte_short.ply", plyVertices + "end_header\n0 0 1\n1 0 1\n0 1 1", 0,
         "PLY element \"vertex\" counts 3 entries, more than the file holds"},
        {"value_short.ply", plyVertices + "end_header\n0 0 1\n1 0 1\n0 1    ", 0,
         "the file ends inside PLY element \"vertex\" (entry 3 of 3)"},
        {"list.ply", plyText + "0 0 1\n1 0 1\n0 1 1\n3 0 1 2\n", 1, ""},
        {"list_short.ply", plyText + "0 0 1\n1 0 1\n0 1 1\n4 0 1 2\n", 0,
         "PLY element \"face\" (entry 1 of 1) has a list of 4 entries, more than the file holds"},
        {"list_short_padded.ply", plyText + "0 0 1\n1 0 1\n0 1 1\n4 0 1 2    \n", 0,
         "the file ends inside PLY element \"face\" (entry 1 of 1)"},
        {"list_huge.ply", plyText + "0 0 1\n1 0 1\n0 1 1\n4000000000 0 1 2\n", 0,
         "PLY element \"face\" (entry 1 of 1) has a list of 4000000000 entries, more than the file holds"},
        {"list_negative.ply", plyText + "0 0 1\n1 0 1\n0 1 1\n-3 0 1 2\n", 0,
         "PLY element \"face\" (entry 1 of 1) has a list length that is no count (\"-3\")"},
        {"list.bin.ply", plyBinary + vertices + ints({3, 0, 1, 2}), 1, ""},
        {"list_short.bin.ply", plyBinary + vertices + ints({4, 0, 1, 2}), 0,
         "PLY element \"face\" (entry 1 of 1) has a list of 4 entries, more than the file holds"},
        {"list_negative.bin.ply", plyBinary + vertices + ints({-1, 0, 1, 2}), 0,
         "PLY element \"face\" (entry 1 of 1) has a list of negative length"},
        // 1537228672809129302 vertices of 12 bytes are 2^64 + 8 bytes.
        {"wrapping.ply",
         "ply\nformat binary_little_endian 1.0\nelement vertex 1537228672809129302\nproperty float x\n"
         "property float y\nproperty float z\nend_header\n" + vertices,
         0, "PLY element \"vertex\" counts 1537228672809129302 entries, more than the file holds"},
        {"one.stl", stl("", 1, 1), 1, ""},
        {"trailing_byte.stl", stl("", 1, 1) + " ", 0,
         "neither a binary STL file (the binary STL header counts 1 triangles (134 bytes), the file has 135 bytes) "
         "nor a text STL file (no \"solid\" at its start)"},
        {"count_too_small.stl", stl("", 1, 2), 0,
         "neither a binary STL file (the binary STL header counts 1 triangles (134 bytes), the file has 184 bytes) "
         "nor a text STL file (no \"solid\" at its start)"},
        {"solid_header.stl", stl("solid made here", 1, 1), 1, ""},
        {"solid_header_trailing_byte.stl", stl("solid made here", 1, 1) + " ", 0,
         "neither a binary STL file (the binary STL header counts 1 triangles (134 bytes), the file has 135 bytes) "
         "nor a text STL file (the STL file holds a byte that is no text at offset 80)"},
        {"faces.off", offBinary + ints({3, 0, 1, 2}), 1, ""},
        {"face_missing.off", "OFF BINARY\n" + ints({3, 2, 0}) + vertices + ints({3, 0, 1, 2}), 0,
         "the OFF file ends before face 2 of 2"},
        {"corner_missing.off", offBinary + ints({4, 0, 1, 2}), 0,
         "face 1 of the OFF file counts 4 corners, more than the file holds"},
        {"text.off", "OFF\n3 1 0\n0 0 1\n1 0 1\n0 1 1\n3 0 1 2\n", 1, ""},
        {"corner_missing_text.off", "OFF\n3 1 0\n0 0 1\n1 0 1\n0 1 1\n4 0 1 2\n", 0,
         "face 1 of the OFF file counts 4 corners, more than the file holds"},
        {"corner_missing_padded_text.off", "OFF\n3 1 0\n0 0 1\n1 0 1\n0 1 1\n4 0 1 2    \n", 0,
         "the OFF file ends inside face 1 of 1"},
        {"corners_huge_text.off", "OFF\n3 1 0\n0 0 1\n1 0 1\n0 1 1\n4000000000 0 1 2\n", 0,
         "face 1 of the OFF file counts 4000000000 corners, more than the file holds"},
        {"corners_negative_text.off", "OFF\n3 1 0\n0 0 1\n1 0 1\n0 1 1\n-3 0 1 2\n", 0,
         "face 1 of the OFF file has a corner count that is no count (\"-3\")"},
        {"face_missing_text.off", "OFF\n3 2 0\n0 0 1\n1 0 1\n0 1 1\n3 0 1 2\n", 0,
         "the OFF file ends before face 2 of 2"},
        // 3074457345618258603 vertices of 6 bytes are 2^64 + 2 bytes.
        {"wrapping.off", "OFF\n3074457345618258603 1 0\n0 0 1\n1 0 1\n0 1 1\n3 0 1 2\n", 0,
         "the OFF file counts 3074457345618258603 vertices and 1 faces, more than it holds"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        std::ofstream out(path.toStdString(), std::ios::binary);
        out << c.bytes;
    }
    // Read under the cap: a count let through would have the mesh library allocate from it.
    expect_within_memory_cap(
        [&] {
            Rig rig;
            bool ok = true;
            for (const auto& c : cases) {
                const std::string path = dir.filePath(c.name).toStdString();
                rig.lines->errLines.clear();
                TriMeshd mesh;
                const bool read = read_cleanup_mesh(QString::fromStdString(path), mesh);
                const std::string expected = c.why.empty() ? std::string() : "Cannot read the mesh file " + path + ": " + c.why;
                const std::string got = rig.lines->errLines.empty() ? std::string() : rig.lines->errLines[0];
                const bool good = read == c.why.empty() && rig.lines->errLines.size() == (c.why.empty() ? 0u : 1u) &&
                                  got == expected &&
                                  (!read || (mesh.n_vertices() == 3u && mesh.n_faces() == c.faces));
                if (!good)
                    std::fprintf(stderr, "%s: read %d, %zu vertices, %zu faces\n  got      \"%s\"\n  expected \"%s\"\n",
                                 c.name, int(read), mesh.n_vertices(), mesh.n_faces(), got.c_str(), expected.c_str());
                ok = ok && good;
            }
            return ok;
        },
        "files one byte or one record off");
}

// Real PLY files written by other programs (text and binary, with and without faces) pass the
// checks whenever the mesh library reads them, and give what it gives.
TEST(CleanupMeshFile, RealPlyFilesReadAsTheMeshLibraryReadsThem)
{
    const QDir folder(QStringLiteral(XOL_TESTDATA_DIR "/ply"));
    const QStringList files = folder.entryList({QStringLiteral("*.ply")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 5);
    Rig rig;
    int withFaces = 0;
    for (const QString& name : files) {
        const QString path = folder.filePath(name);
        TriMeshd direct, checked;
        if (!OpenMesh::IO::read_mesh(direct, path.toStdString()))
            continue;
        EXPECT_TRUE(read_cleanup_mesh(path, checked)) << name.toStdString();
        EXPECT_EQ(checked.n_vertices(), direct.n_vertices()) << name.toStdString();
        EXPECT_EQ(checked.n_faces(), direct.n_faces()) << name.toStdString();
        withFaces += direct.n_faces() > 0 ? 1 : 0;
    }
    EXPECT_GE(withFaces, 1);
    EXPECT_TRUE(rig.lines->errLines.empty()) << rig.lines->errLines.front();
}

TEST(CleanupMeshFile, ExtrudedTrianglesSelectNearTheSurfaceOnOneSideOnly)
{
    QTemporaryDir dir;
    Rig rig;
    MeshDialogsScope scope;
    interactionSettings().remove("Cleanup.occlusion_filename");
    // The mesh file is in untranslated coordinates: 10 m further along x than the clouds.
    const Vec3d shift(10.0, 0.0, 0.0);
    scope.dialogs->file = mesh_write_off(dir, {{Vec3d(0.0, 0.0, 0.0) + shift, Vec3d(0.6, 0.0, 0.0) + shift,
                                                Vec3d(0.0, 0.6, 0.0) + shift}});
    Cleanup& tool = rig.make(nullptr, shift);
    scope.dialogs->lowerValue = -0.05;
    scope.dialogs->upperValue = 0.05;
    tool.slotExtrudedPolygonsFromMesh();
    EXPECT_TRUE(rig.logged("Mesh: 3 vertices 1 faces"));
    EXPECT_TRUE(rig.logged("Offset values: -0.05, 0.05"));
    // The collecting list's leading empty operation joins as well.
    ASSERT_EQ(rig.data->current_ops(0).operations.size(), 3u);
    const auto* prism = dynamic_cast<const ExtrudedPolygonSelection*>(rig.data->current_ops(0).operations.back().get());
    ASSERT_NE(prism, nullptr);
    EXPECT_EQ(prism->polygon().size(), 3u);
    for (size_t k = 0; k < rig.data->clouds[0]->size(); ++k) {
        const Vec3f p = rig.data->world(0, k);
        const bool inside = p[0] > 0.01f && p[1] > 0.01f && p[0] + p[1] < 0.59f;
        const bool outside = p[0] + p[1] > 0.61f;
        if (inside || outside)
            EXPECT_EQ(rig.data->has(0, k, kMeshSelected), inside) << k;
    }
    EXPECT_EQ(rig.data->count(1, kMeshSelected), 0u);
    std::string remembered;
    EXPECT_FALSE(interactionSettings().get_string("Cleanup.occlusion_filename", remembered));

    // Lower 0, upper 1: the prism starts at the surface and goes up only; the floor lies on its
    // base and is selected, a prism pointing down from 0.01 above is not.
    tool.slotSelectionClear();
    scope.dialogs->lowerValue = 0.01;
    scope.dialogs->upperValue = 1.0;
    tool.slotExtrudedPolygonsFromMesh();
    EXPECT_EQ(rig.data->count(0, kMeshSelected), 0u);
    // Upper below lower: prisms of negative height hold no point.
    scope.dialogs->lowerValue = 0.05;
    scope.dialogs->upperValue = -0.05;
    tool.slotExtrudedPolygonsFromMesh();
    EXPECT_EQ(rig.data->count(0, kMeshSelected), 0u);
}

TEST(CleanupMeshFile, OcclusionFromAMeshHidesWhatTheFacesCoverAndRemembersTheFile)
{
    QTemporaryDir dir;
    Rig rig;
    MeshDialogsScope scope;
    interactionSettings().remove("Cleanup.occlusion_filename");
    for (auto& cloud : rig.data->clouds) {
        cloud->trajectory()[0].position = Vec3d(0.5, 0.5, 2.0);
    }
    // Two faces at z = 1 over the middle of cloud 0.
    scope.dialogs->file = mesh_write_off(dir, {{Vec3d(0.4, 0.4, 1.0), Vec3d(0.6, 0.4, 1.0), Vec3d(0.6, 0.6, 1.0)},
                                               {Vec3d(0.4, 0.4, 1.0), Vec3d(0.6, 0.6, 1.0), Vec3d(0.4, 0.6, 1.0)}});
    Cleanup& tool = rig.make();
    QSignalSpy status(&tool, &Cleanup::signalStatusChanged);
    tool.slotOcclusionFromMesh();
    EXPECT_EQ(status.count(), 1);
    std::string remembered;
    ASSERT_TRUE(interactionSettings().get_string("Cleanup.occlusion_filename", remembered));
    EXPECT_EQ(QString::fromStdString(remembered), scope.dialogs->file);
    // One operation per face joins the current selection (the stored form), after the
    // collecting list's leading empty one.
    ASSERT_EQ(rig.data->current_ops(0).operations.size(), 4u);
    const size_t hidden = rig.data->count(0, kMeshSelected);
    EXPECT_GT(hidden, 0u);
    EXPECT_LT(hidden, rig.data->clouds[0]->size());
    // The search tree decided exactly as the stored per-face operations do.
    const std::vector<unsigned char> bits = *rig.data->clouds[0]->status_bits();
    SplatDataSelection replay(rig.data->clouds[0].get());
    replay.apply_selection_ops_list(rig.data->current_ops(0), 64);
    for (size_t k = 0; k < rig.data->clouds[0]->size(); ++k)
        EXPECT_EQ(rig.data->has(0, k, 64), (bits[k] & kMeshSelected) != 0) << k;

    // The next call starts in the remembered file.
    tool.slotOcclusionFromMesh();
    EXPECT_EQ(scope.dialogs->startPaths.back(), scope.dialogs->file);
    interactionSettings().remove("Cleanup.occlusion_filename");
}

}  // namespace
}  // namespace Xol::CleanupTest
