// Mesh and textured-mesh entries: side files, lazy loading, failures and exports.
#include "DataTestSupport.h"
#include "Data/MeshObjects.h"
#include "Data/PlanarRegionMesh.h"
#include "DxfAudit.h"
#include "Utils/tests/StreamCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

using DataTest::quiet;

// Builds a unit square in plan, split along a-c, with its y = 1 edge raised to z = 0.5. The export
// tests rely on that rise: 0.5 becomes 500 in millimetres. Mesh::Point lets the same code fill
// float and double meshes, and 0.5 is exact in both, so tests may compare it with ==.
template <class Mesh>
void two_triangle_mesh(Mesh& mesh)
{
    const auto a = mesh.add_vertex(typename Mesh::Point(0, 0, 0));
    const auto b = mesh.add_vertex(typename Mesh::Point(1, 0, 0));
    const auto c = mesh.add_vertex(typename Mesh::Point(1, 1, 0.5f));
    const auto d = mesh.add_vertex(typename Mesh::Point(0, 1, 0.5f));
    // Both faces run counter-clockwise seen from above, so the shared edge a-c is used once in
    // each direction. OpenMesh needs this: a face that used the edge in the same direction as its
    // neighbour would not be added.
    mesh.add_face(a, b, c);
    mesh.add_face(a, c, d);
}

// Every test gets its own temporary folder, deleted with the fixture. Fixed ids such as
// "MESH00001" can therefore be used again in another test without meeting its files.
class MeshObjects : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to an invalid
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(MeshObjects, RealMeshRoundTripsThroughItsSideFile)
{
    TriMeshf source;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(source, XOL_TESTDATA_DIR "/ply/o3d_frag_115.ply"));
    ASSERT_GT(source.n_faces(), 0u);
    MeshObject entry("MESH00001");
    EXPECT_EQ(entry.type(), MeshObjectType);
    EXPECT_TRUE(entry.on_demand);
    entry.create_mesh_drawable()->mesh = source;
    QJsonObject json;
    // to_json does two jobs: it fills the JSON object and writes the mesh to a side file named
    // after the entry's id. After a successful save the entry counts as unmodified.
    ASSERT_TRUE(entry.to_json(json, dir.path()));
    EXPECT_FALSE(entry.modified);
    ASSERT_TRUE(QFileInfo::exists(path("MESH00001.om")));

    // The second entry needs the same id, since the id plus ".om" is how it finds the side file.
    MeshObject back("MESH00001");
    ASSERT_TRUE(back.from_json(json, dir.path()));
    EXPECT_EQ(back.drawable(), nullptr) << "loaded on demand";
    // drawable() just reports what is in memory, while get_drawable() loads the side file when
    // nothing is there yet.
    MeshDrawable* d = quiet([&] { return back.get_drawable(); });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mesh.n_faces(), source.n_faces());
    EXPECT_EQ(d->mesh.n_vertices(), source.n_vertices());
    // The box belongs to the entry, not to the drawable. A strict less-than shows that it spans
    // real geometry after the load.
    EXPECT_LT(back.bbox_min[0], back.bbox_max[0]);
    // The row text: the label, and the name unless it only repeats the label.
    for (const auto& [name, text] : std::vector<std::pair<QString, std::string>>{
             {"", "Mesh"}, {"Scan", "Mesh - Scan"}, {"mesh", "Mesh"}, {"MESH", "Mesh"}, {"mesh 2", "Mesh - mesh 2"}}) {
        // The name is compared as a whole and without regard to case: "MESH" repeats the label and
        // is dropped, "mesh 2" differs and is kept.
        back.name = name;
        EXPECT_EQ(back.type_name().toStdString(), text) << name.toStdString();
    }
    back.name = "Scan";

    EXPECT_TRUE(back.delete_data(dir.path()));
    EXPECT_FALSE(QFileInfo::exists(path("MESH00001.om")));
}

TEST_F(MeshObjects, AMeshThatFailsToLoadIsNeitherModifiedNorOverwritten)
{
    QFile broken(path("MESH00002.om"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a mesh");
    broken.close();
    MeshObject entry("MESH00002");
    // Reading the entry succeeds although its side file is unreadable, because the mesh is not
    // touched before get_drawable(). That is where the failure shows.
    ASSERT_TRUE(entry.from_json(QJsonObject(), dir.path()));
    EXPECT_EQ(quiet([&] { return entry.get_drawable(); }), nullptr);
    EXPECT_FALSE(entry.modified);
    QJsonObject json;
    // Saving after a failed load reports success but must leave the side file as it is. Writing
    // the mesh that is not in memory would destroy the bytes on disk, hence the comparison below.
    ASSERT_TRUE(entry.to_json(json, dir.path()));
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), QByteArray("not a mesh"));
    MeshObject missing("MESH00003");
    missing.from_json(QJsonObject(), dir.path());
    EXPECT_FALSE(quiet([&] { return missing.load_data(); }));
    EXPECT_FALSE(missing.modified);
}

// The mesh bodies of the damaged region-mesh files (found by fuzzing the mesh library's
// reader) as the side files of a mesh entry, of a textured-mesh layer and of an older region-
// mesh file: each is refused with a message before the mesh library reads it.
TEST_F(MeshObjects, DamagedMeshSideFilesAreRefusedWithAMessage)
{
    // Sorting by name gives each damaged file the same ENTRY number on every run, so a failure can
    // be traced to its file.
    const QDir damaged(QStringLiteral(XOL_TESTDATA_DIR "/damaged/prmesh"));
    const QStringList files = damaged.entryList({QStringLiteral("*.prmesh")}, QDir::Files, QDir::Name);
    // With a wrong or empty folder the loop below would pass without testing anything; the fixed
    // count prevents that.
    ASSERT_EQ(files.size(), 5);
    // The ASSERT macros need a function returning void. A failure here leaves the lambda and marks
    // the test as failed, but the caller goes on.
    auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    };
    // Runs f with both streams captured, drops stdout and returns the log messages found in
    // stderr.
    auto stderrOf = [](const auto& f) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        f();
        testing::internal::GetCapturedStdout();
        return ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    };
    int index = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile in(damaged.filePath(name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        ASSERT_GE(bytes.size(), 16);
        // Magic, version, region count, the regions' normals and points, then the mesh body.
        uint64_t regions = 0;
        // The count is copied out of bytes 8 to 15, which is why at least 16 bytes are required
        // first. Each region then takes 48 bytes: with 2 regions the mesh body starts at 16 + 96 =
        // 112.
        std::memcpy(&regions, bytes.constData() + 8, 8);
        ASSERT_LE(16 + 48 * regions, uint64_t(bytes.size()));
        const QByteArray body = bytes.mid(16 + 48 * qsizetype(regions));
        const QString id = QStringLiteral("ENTRY%1").arg(++index);

        write(path(id + ".om"), body);
        MeshObject mesh(id);
        ASSERT_TRUE(mesh.from_json(QJsonObject(), dir.path()));
        MeshDrawable* drawable = nullptr;
        std::string err = stderrOf([&] { drawable = mesh.get_drawable(); });
        EXPECT_EQ(drawable, nullptr);
        EXPECT_NE(err.find("Damaged mesh file: "), std::string::npos) << err;

        // A layer's files are named by the id and a four-digit index, so layer 0 of ENTRY1 is
        // "ENTRY10000.om" with "ENTRY10000.jpg". The image is valid, which leaves the mesh as the
        // reason for the refusal.
        write(path(id + "0000.om"), body);
        QImage(2, 2, QImage::Format_RGB32).save(path(id + "0000.jpg"));
        TexturedMeshObject textured(id);
        ASSERT_TRUE(textured.from_json(QJsonObject{{"render_as", 0}}, dir.path()));
        TexturedMeshDrawable* layers = nullptr;
        err = stderrOf([&] { layers = textured.get_drawable(); });
        // With its first layer refused, the entry gives no drawable at all instead of one without
        // layers.
        EXPECT_EQ(layers, nullptr);
        EXPECT_NE(err.find("Damaged mesh file: "), std::string::npos) << err;

        // The older region-mesh file: version 1, an int32 region count, the planes; its mesh
        // in the OM file of the same name beside it.
        QByteArray legacy;
        const int32_t version = 1, count = 0;
        // A count of 0 means that no planes follow, so these 8 bytes are a complete file and the
        // reader goes on to the mesh beside it.
        legacy.append(reinterpret_cast<const char*>(&version), 4).append(reinterpret_cast<const char*>(&count), 4);
        write(path(id + "old.prmesh"), legacy);
        write(path(id + "old.om"), body);
        PlanarRegionMesh regionMesh;
        // Starts as true, so that the check below passes just when read() really returned false.
        bool read = true;
        err = stderrOf([&] { read = regionMesh.read(path(id + "old.prmesh")); });
        EXPECT_FALSE(read);
        EXPECT_NE(err.find("Damaged region mesh file: "), std::string::npos) << err;
        EXPECT_EQ(regionMesh.n_faces(), 0u);
    }
}

TEST_F(MeshObjects, MeshExportsInMillimetresAsPolyfaceAndRefuseBadTargets)
{
    MeshObject entry("MESH00001");
    two_triangle_mesh(entry.create_mesh_drawable()->mesh);
    ExportTransform o;
    // The suffix picks the format: OBJ here, DXF further down, and an unknown suffix is refused.
    o.file_name = path("out.obj");
    o.export_in_mm = true;
    ASSERT_TRUE(quiet([&] { return entry.export_to_file(o); }));
    TriMeshd back;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(back, o.file_name.toStdString()));
    ASSERT_EQ(back.n_faces(), 2u);
    double zmax = 0;
    for (const auto vh : back.vertices()) zmax = std::max(zmax, back.point(vh)[2]);
    // The highest vertex is at 0.5, and 0.5 * 1000 = 500.
    EXPECT_NEAR(zmax, 500.0, 1e-6);
    EXPECT_EQ(entry.exported_to, o.file_name);
    EXPECT_EQ(entry.name, "out");

    // An unnamed mesh exported as "mesh" takes the name and keeps its row text.
    entry.name.clear();
    // The same options object is used again, so the scaling must be switched off to get the
    // unscaled extents 1 1 0.5 below.
    o.export_in_mm = false;
    o.file_name = path("mesh.dxf");
    ASSERT_TRUE(quiet([&] { return entry.export_to_file(o); }));
    EXPECT_EQ(entry.name, "mesh");
    EXPECT_EQ(entry.type_name(), "Mesh");
    // An empty listing skips the comparison. Otherwise the file must hold a single POLYFACE on
    // layer 0, with extents that match the two triangles.
    const std::string listing = dxf_audit::ezdxf_listing(o.file_name);
    if (!listing.empty())
        EXPECT_EQ(listing, "errors 0\nextmin 0 0 0\nextmax 1 1 0.5\nPOLYFACE 0\n");

    // One case for each way to fail: a missing folder for a mesh format, an unknown suffix, and a
    // missing folder for DXF.
    for (const QString& bad : {path("no/such/folder/m.obj"), path("m.unknownsuffix"), path("no/such/m.dxf")}) {
        o.file_name = bad;
        EXPECT_FALSE(quiet([&] { return entry.export_to_file(o); })) << bad.toStdString();
    }
}

TEST_F(MeshObjects, TexturedLayersStopAtTheFirstMissingFile)
{
    TexturedMeshObject entry("TEXTURED1");
    EXPECT_FALSE(entry.from_json(QJsonObject(), dir.path())) << "no render_as";
    TexturedMeshDrawable* d = entry.create_textured_mesh_drawable();
    for (int i = 0; i < 3; ++i) {
        TexturedMeshLayer layer;
        // OpenMesh keeps texture coordinates as an optional property, which has to be requested
        // before set_texcoord2D is called.
        layer.mesh.request_vertex_texcoords2D();
        two_triangle_mesh(layer.mesh);
        for (const auto vh : layer.mesh.vertices())
            layer.mesh.set_texcoord2D(vh, TriMeshd::TexCoord2D(0.5, 0.25 * i));
        layer.texture = QImage(8, 8, QImage::Format_RGB32);
        layer.texture.fill(Qt::red);
        d->layers.push_back(layer);
    }
    // An empty region mesh is enough to have the ".prmesh" file written and, after loading, a
    // region mesh present again.
    d->region_mesh = std::make_unique<PlanarRegionMesh>();
    entry.render_as = 0;
    QJsonObject json;
    ASSERT_TRUE(quiet([&] { return entry.to_json(json, dir.path()); }));
    EXPECT_EQ(json.value("render_as").toInt(), 0);
    for (const char* f : {"TEXTURED10000.om", "TEXTURED10000.jpg", "TEXTURED10002.om", "TEXTURED1.prmesh"})
        EXPECT_TRUE(QFileInfo::exists(path(f))) << f;

    // Leaves a gap at index 2. The loader counts up from 0000 and stops there, so layers 0 and 1
    // remain; layer 1 is recognised by its second texture coordinate, 0.25 * 1.
    ASSERT_TRUE(QFile::remove(path("TEXTURED10002.om")));
    TexturedMeshObject back("TEXTURED1");
    ASSERT_TRUE(back.from_json(json, dir.path()));
    EXPECT_EQ(back.type_name().toStdString(), "Distance Mesh");
    back.name = "Wall";
    EXPECT_EQ(back.type_name().toStdString(), "Distance Mesh - Wall");
    TexturedMeshDrawable* loaded = quiet([&] { return back.get_drawable(); });
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->layers.size(), 2u);
    ASSERT_TRUE(loaded->layers[1].mesh.has_vertex_texcoords2D());
    EXPECT_NEAR(loaded->layers[1].mesh.texcoord2D(*loaded->layers[1].mesh.vertices_begin())[1], 0.25, 1e-6);
    EXPECT_EQ(loaded->layers[0].texture.size(), QSize(8, 8));
    EXPECT_NE(loaded->region_mesh, nullptr);

    // Deletion counts up in the same way. Layer 2 has lost its mesh, so its image stays behind,
    // while the region mesh is removed all the same.
    EXPECT_TRUE(back.delete_data(dir.path()));
    for (const char* f : {"TEXTURED10000.om", "TEXTURED10001.jpg", "TEXTURED1.prmesh"})
        EXPECT_FALSE(QFileInfo::exists(path(f))) << f;
    EXPECT_TRUE(QFileInfo::exists(path("TEXTURED10002.jpg"))) << "deletion stops at the first missing layer";
}

TEST_F(MeshObjects, TexturedExportGoesThroughTheInstalledWriter)
{
    // Takes the place of the real writer and keeps what it was handed: the number of layers, one
    // height and the target path. No file is written.
    struct Recorder : TexturedMeshExporter
    {
        bool write_obj(const std::vector<TexturedMeshLayer>& layers, const QString& folder,
                       const QString& base) override
        {
            count = layers.size();
            // Handle 2 is the third vertex added by two_triangle_mesh, at z = 0.5, so it shows
            // whether the scaling was applied before the writer was called.
            z = layers.empty() ? 0.0 : layers[0].mesh.point(TriMeshd::VertexHandle(2))[2];
            where = folder + "/" + base;
            return true;
        }
        size_t count = 0;
        double z = 0;
        QString where;
    };
    TexturedMeshObject entry("TEXTURED1");
    TexturedMeshLayer layer;
    two_triangle_mesh(layer.mesh);
    entry.create_textured_mesh_drawable()->layers.push_back(layer);
    ExportTransform o;
    o.file_name = path("textured.obj");
    o.export_in_mm = true;
    // The installed writer is shared by the whole process. Clearing it first gives a known start,
    // and clearing it again after the export keeps the recorder out of other tests.
    set_textured_mesh_exporter(nullptr);
    EXPECT_FALSE(quiet([&] { return entry.export_to_file(o); })) << "no writer installed";
    auto recorder = std::make_shared<Recorder>();
    set_textured_mesh_exporter(recorder);
    EXPECT_TRUE(quiet([&] { return entry.export_to_file(o); }));
    set_textured_mesh_exporter(nullptr);
    EXPECT_EQ(recorder->count, 1u);
    EXPECT_NEAR(recorder->z, 500.0, 1e-9);
    EXPECT_EQ(recorder->where, QFileInfo(path("textured")).absoluteFilePath());
    // The scaling must work on a copy. Done in place, it would leave 500 in the entry, and a
    // second export would give 500000.
    EXPECT_EQ(entry.drawable()->layers[0].mesh.point(TriMeshd::VertexHandle(2))[2], 0.5) << "the entry is unchanged";
}

}  // namespace
