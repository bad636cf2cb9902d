#include "Export/TexturedMeshFiles.h"
#include "Geometry/Matrix4x4.h"
#include "Utils/tests/StreamCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Xol {
namespace {

using ::testing::HasSubstr;

class TexturedMeshFilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

std::string texmesh_read_text(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// A fan of n vertices (n >= 3) with texture coordinates u = i / 8, v = 1 - i / 8, and a
// small texture of the given colour.
TexturedMesh texmesh_fan(int n, const Vec3d& shift, QColor colour = Qt::red)
{
    TexturedMesh t;
    t.mesh.request_vertex_texcoords2D();
    std::vector<TriMeshd::VertexHandle> v;
    for (int i = 0; i < n; ++i) {
        const double a = 0.5 * i;
        v.push_back(t.mesh.add_vertex(TriMeshd::Point(shift[0] + std::cos(a), shift[1] + std::sin(a), shift[2])));
        t.mesh.set_texcoord2D(v.back(), TriMeshd::TexCoord2D(float(i) / 8.f, 1.f - float(i) / 8.f));
    }
    for (int i = 1; i + 1 < n; ++i)
        t.mesh.add_face(v[0], v[i], v[i + 1]);
    t.mesh.update_normals();
    t.texture = QImage(8, 4, QImage::Format_RGB32);
    t.texture.fill(colour);
    return t;
}

TEST_F(TexturedMeshFilesTest, ObjLayoutWritesExactLinesWithRunningOffsets)
{
    std::vector<TexturedMesh> list;
    list.push_back(texmesh_fan(3, Vec3d(0, 0, 0)));
    list.push_back(texmesh_fan(4, Vec3d(0, 0, 0)));
    // Positions and coordinates that show the number forms.
    list[0].mesh.set_point(TriMeshd::VertexHandle(0), TriMeshd::Point(1.25, -3, 0));
    list[0].mesh.set_texcoord2D(TriMeshd::VertexHandle(0), TriMeshd::TexCoord2D(1e-5f, 1.f));
    list[0].mesh.set_texcoord2D(TriMeshd::VertexHandle(1), TriMeshd::TexCoord2D(0.5f, 0.25f));
    list[0].mesh.set_texcoord2D(TriMeshd::VertexHandle(2), TriMeshd::TexCoord2D(0.1f, 123456789.f));

    ASSERT_TRUE(export_textured_meshes(list, dir.path(), QStringLiteral("my model (1)"), {1, true, true}));
    const std::string obj = texmesh_read_text(path("my model (1).obj"));
    const std::string mtl = texmesh_read_text(path("my_model_1.mtl"));
    EXPECT_EQ(obj.substr(0, obj.find('\n')), "mtllib my_model_1.mtl");
    EXPECT_THAT(obj, HasSubstr("o my_model_1_tex0000\nv 1.250000 -3.000000 0.000000\n"));
    EXPECT_THAT(obj, HasSubstr("\nvt 1e-05 1\nvt 0.5 0.25\nvt 0.1 1.23457e+08\nusemtl my_model_1_tex0000\nf 1/1 2/2 3/3\n"));
    // The second mesh's vertex 0 is vertex 4 of the file.
    EXPECT_THAT(obj, HasSubstr("usemtl my_model_1_tex0001\nf 4/4 5/5 6/6\nf 4/4 6/6 7/7\n"));
    EXPECT_EQ(std::count(obj.begin(), obj.end(), '\n'), 22);

    const std::string block0 =
        "newmtl my_model_1_tex0000\nNs 0.000000\nKa 1.000000 1.000000 1.000000\nKd 1.000000 1.000000 1.000000\n"
        "Ks 0.000000 0.000000 0.000000\nKe 0.000000 0.000000 0.000000\nNi 1.000000\nd 1.000000\nillum 2\n"
        "map_Kd my_model_1_tex0000.png\n\n";
    ASSERT_EQ(mtl.size(), 2 * block0.size());
    EXPECT_EQ(mtl.substr(0, block0.size()), block0);
    EXPECT_THAT(mtl, HasSubstr("map_Kd my_model_1_tex0001.png\n\n"));

    QImage back(path("my_model_1_tex0001.png"));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(8, 4));
    EXPECT_EQ(back.pixelColor(3, 2), QColor(Qt::red));

    // The texture names the writer reports are the ones the MTL file names.
    std::vector<const TexturedMesh*> pointers{&list[0], &list[1]};
    QStringList written, predicted{QStringLiteral("stale")};
    ASSERT_TRUE(write_obj_with_mtl(pointers, path("my model (1).obj"), written, QStringLiteral("png")));
    texture_file_name(pointers, path("my model (1).obj"), predicted, QStringLiteral("png"));
    EXPECT_EQ(predicted, written);
    EXPECT_EQ(written.value(1), path("my_model_1_tex0001.png"));
}

TEST_F(TexturedMeshFilesTest, NamesAndSanitising)
{
    const std::pair<const char*, const char*> table[] = {
        {"my model (1)", "my_model_1"},  {"()+!", "default_material"}, {"", "default_material"},
        {"Mörtel-Wand_2", "Mrtel-Wand_2"}, {"a.b", "ab"},               {"  x", "__x"},
    };
    for (const auto& [raw, sanitised] : table)
        EXPECT_EQ(sanitized_material_base(QString::fromUtf8(raw)).toStdString(), sanitised) << raw;

    EXPECT_EQ(numbered_name(QStringLiteral("M"), 7).toStdString(), "M0007");
    EXPECT_EQ(numbered_name(QStringLiteral("M"), 10000).toStdString(), "M10000");
    EXPECT_EQ(numbered_file_name(QStringLiteral("/d"), QStringLiteral("M"), 10000).toStdString(), "/d/M10000.om");

    // Only characters outside the allowed set: the default material; the OBJ keeps its name.
    std::vector<TexturedMesh> list{texmesh_fan(3, Vec3d(0, 0, 0))};
    ASSERT_TRUE(export_textured_meshes(list, dir.path(), QStringLiteral("äöü"), {1, true, true}));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("äöü.obj"))));
    EXPECT_TRUE(QFileInfo::exists(path("default_material.mtl")));
    EXPECT_TRUE(QFileInfo::exists(path("default_material_tex0000.png")));

    // A dotted prefix: the OBJ is named by the complete base name.
    QStringList paths;
    texture_file_name({&list[0]}, path("scan.v2.obj"), paths, QStringLiteral("png"));
    EXPECT_EQ(paths, QStringList{path("scanv2_tex0000.png")});
}

TEST_F(TexturedMeshFilesTest, EmptyListsUnknownFormatsAndFlags)
{
    const std::vector<TexturedMesh> none;
    ASSERT_TRUE(export_textured_meshes(none, dir.path(), QStringLiteral("empty"), {1, true, true}));
    EXPECT_EQ(texmesh_read_text(path("empty.obj")), "mtllib empty.mtl\n");
    EXPECT_EQ(texmesh_read_text(path("empty.mtl")), "");
    ASSERT_TRUE(export_textured_meshes(none, dir.path(), QStringLiteral("native"), {0, true, true}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    std::vector<TexturedMesh> list{texmesh_fan(3, Vec3d(0, 0, 0))};
    for (int format : {-1, 2, 7})
        EXPECT_TRUE(export_textured_meshes(list, dir.path(), QStringLiteral("odd"), {format, true, true}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "an unknown format writes nothing";

    // Textures only, then geometry only.
    ASSERT_TRUE(export_textured_meshes(list, dir.path(), QStringLiteral("tex"), {1, false, true}));
    EXPECT_FALSE(QFileInfo::exists(path("tex.obj")));
    EXPECT_TRUE(QFileInfo::exists(path("tex_tex0000.png")));
    ASSERT_TRUE(export_textured_meshes(list, dir.path(), QStringLiteral("geo"), {0, true, false}));
    EXPECT_TRUE(QFileInfo::exists(path("geo0000.om")));
    EXPECT_FALSE(QFileInfo::exists(path("geo0000.jpg")));
}

TEST_F(TexturedMeshFilesTest, UnopenableFilesAreReported)
{
    std::vector<TexturedMesh> list{texmesh_fan(3, Vec3d(0, 0, 0))};
    const QString missing = path("no/such/folder");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(export_textured_meshes(list, missing, QStringLiteral("m"), {1, true, true}));
    std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(err, "Could not open file: " + (missing + "/m.obj").toStdString() + "\n");

    // The MTL path is taken by a folder: no OBJ is left behind either (a cut one would name a
    // material file that is not there).
    ASSERT_TRUE(QDir(dir.path()).mkdir("blocked.mtl"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(export_textured_meshes(list, dir.path(), QStringLiteral("blocked"), {1, true, true}));
    err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_EQ(err, "Could not open file: " + path("blocked.mtl").toStdString() + "\n");
    EXPECT_FALSE(QFileInfo::exists(path("blocked.obj")));

    // Native layout into a missing folder, and a texture that cannot be saved.
    EXPECT_FALSE(export_textured_meshes(list, missing, QStringLiteral("m"), {0, true, true}));
    ASSERT_TRUE(QDir(dir.path()).mkdir("n0000.jpg"));
    EXPECT_FALSE(export_textured_meshes(list, dir.path(), QStringLiteral("n"), {0, true, true}));
    EXPECT_TRUE(QFileInfo::exists(path("n0000.om"))) << "files before the failure stay";
}

TEST_F(TexturedMeshFilesTest, NativeLayoutLoadLoop)
{
    std::vector<TexturedMesh> list{texmesh_fan(5, Vec3d(0, 0, 0), Qt::white), texmesh_fan(4, Vec3d(1, 2, 3), Qt::black)};
    ASSERT_TRUE(export_textured_meshes(list, dir.path(), QStringLiteral("L"), {0, true, true}));
    for (const char* f : {"L0000.om", "L0000.jpg", "L0001.om", "L0001.jpg"})
        EXPECT_TRUE(QFileInfo::exists(path(f))) << f;

    std::vector<TexturedMesh> back(1);  // the list is appended to
    ASSERT_TRUE(load_textured_meshes(back, dir.path(), QStringLiteral("L")));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].mesh.n_vertices(), 5u);
    EXPECT_EQ(back[2].mesh.n_faces(), 2u);
    ASSERT_TRUE(back[2].mesh.has_vertex_texcoords2D());
    EXPECT_FLOAT_EQ(back[2].mesh.texcoord2D(TriMeshd::VertexHandle(3))[1], 1.f - 3.f / 8.f);
    EXPECT_NEAR(back[2].mesh.point(TriMeshd::VertexHandle(0))[1], 2.0, 1e-12);
    EXPECT_NEAR(back[2].mesh.normal(TriMeshd::FaceHandle(0))[2], 1.0, 1e-9) << "normals recomputed";
    EXPECT_EQ(back[2].texture.size(), QSize(8, 4));
    EXPECT_LT(back[2].texture.pixelColor(1, 1).lightness(), 40);

    // A missing texture beside mesh 0001: false, mesh 0000 kept.
    ASSERT_TRUE(QFile::remove(path("L0001.jpg")));
    std::vector<TexturedMesh> partial;
    EXPECT_FALSE(load_textured_meshes(partial, dir.path(), QStringLiteral("L")));
    EXPECT_EQ(partial.size(), 1u);
    // Only 0000: one mesh. No 0000 at all: a failed read.
    ASSERT_TRUE(QFile::remove(path("L0001.om")));
    partial.clear();
    EXPECT_TRUE(load_textured_meshes(partial, dir.path(), QStringLiteral("L")));
    EXPECT_EQ(partial.size(), 1u);
    partial.clear();
    EXPECT_FALSE(load_textured_meshes(partial, dir.path(), QStringLiteral("absent")));
    EXPECT_TRUE(partial.empty());
}

TEST_F(TexturedMeshFilesTest, TransformUsesThreeRowsOnly)
{
    std::vector<TexturedMesh> list{texmesh_fan(3, Vec3d(0, 0, 0))};
    list[0].mesh.set_point(TriMeshd::VertexHandle(0), TriMeshd::Point(1, 2, 3));
    Matrix4x4 m;
    m(0, 3) = 10;   // shift in x
    m(1, 0) = 1;    // y += x
    m(2, 2) = 2;    // z scaled
    m(3, 0) = 5;    // a fourth row that would divide
    m(3, 3) = 7;
    const auto before = list[0].mesh.texcoord2D(TriMeshd::VertexHandle(0));
    transform_textured_meshes(list, m);
    const auto p = list[0].mesh.point(TriMeshd::VertexHandle(0));
    EXPECT_DOUBLE_EQ(p[0], 11);
    EXPECT_DOUBLE_EQ(p[1], 3);
    EXPECT_DOUBLE_EQ(p[2], 6);
    EXPECT_EQ(list[0].mesh.texcoord2D(TriMeshd::VertexHandle(0)), before);
    const auto n = list[0].mesh.normal(TriMeshd::FaceHandle(0));
    EXPECT_NEAR(n.norm(), 1.0, 1e-12);
}

// The real fragment: planar texture coordinates over its x/y extent and a generated texture,
// exported as OBJ + MTL + PNG and read back with the mesh library's OBJ reader; the native
// layout round-trips it.
TEST_F(TexturedMeshFilesTest, RealFragmentRoundTrips)
{
    std::vector<TexturedMesh> list(1);
    TriMeshd& mesh = list[0].mesh;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(mesh, XOL_TESTDATA_DIR "/ply/o3d_frag_115.ply"));
    ASSERT_EQ(mesh.n_vertices(), 64365u);
    ASSERT_EQ(mesh.n_faces(), 127229u);
    mesh.request_vertex_texcoords2D();
    Vec3d lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
    for (const auto vh : mesh.vertices())
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], mesh.point(vh)[k]);
            hi[k] = std::max(hi[k], mesh.point(vh)[k]);
        }
    for (const auto vh : mesh.vertices()) {
        const auto& p = mesh.point(vh);
        mesh.set_texcoord2D(vh, TriMeshd::TexCoord2D(float((p[0] - lo[0]) / (hi[0] - lo[0])),
                                                     float((p[1] - lo[1]) / (hi[1] - lo[1]))));
    }
    list[0].texture = QImage(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            list[0].texture.setPixelColor(x, y, QColor(4 * x, 8 * y, 128));

    ASSERT_TRUE(export_textured_meshes(list, dir.path(), QStringLiteral("fragment 115"), {1, true, true}));
    TriMeshd obj;
    obj.request_vertex_texcoords2D();
    OpenMesh::IO::Options options = OpenMesh::IO::Options::VertexTexCoord;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(obj, path("fragment 115.obj").toStdString(), options));
    ASSERT_EQ(obj.n_vertices(), mesh.n_vertices());
    ASSERT_EQ(obj.n_faces(), mesh.n_faces());
    EXPECT_TRUE(options.vertex_has_texcoord());
    double worstPosition = 0, worstTexcoord = 0;
    for (const auto vh : mesh.vertices()) {
        worstPosition = std::max(worstPosition, (obj.point(vh) - mesh.point(vh)).max_abs());
        const auto d = obj.texcoord2D(vh) - mesh.texcoord2D(vh);
        worstTexcoord = std::max(worstTexcoord, double(std::max(std::abs(d[0]), std::abs(d[1]))));
    }
    EXPECT_LE(worstPosition, 1e-6);
    EXPECT_LE(worstTexcoord, 1e-5);
    QImage png(path("fragment_115_tex0000.png"));
    ASSERT_EQ(png.size(), QSize(64, 32));
    EXPECT_EQ(png.pixelColor(10, 20), QColor(40, 160, 128));

    ASSERT_TRUE(export_textured_meshes(list, dir.path(), QStringLiteral("F"), {0, true, true}));
    std::vector<TexturedMesh> back;
    ASSERT_TRUE(load_textured_meshes(back, dir.path(), QStringLiteral("F")));
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].mesh.n_vertices(), mesh.n_vertices());
    ASSERT_EQ(back[0].mesh.n_faces(), mesh.n_faces());
    for (int i : {0, 1000, 64364}) {
        const TriMeshd::VertexHandle vh(i);
        EXPECT_EQ(back[0].mesh.point(vh), mesh.point(vh));
        EXPECT_EQ(back[0].mesh.texcoord2D(vh), mesh.texcoord2D(vh));
    }
    EXPECT_EQ(back[0].texture.size(), QSize(64, 32));
}

}  // namespace
}  // namespace Xol
