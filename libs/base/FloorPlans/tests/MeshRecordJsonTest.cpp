/*
 * Tests how area sections and sub-models travel through JSON, with their meshes as base64 text of
 * OM streams. Most tests start from make_section, write it with to_json, and read it into a fresh
 * object whose meshes and properties must then be equal without tolerance. The helpers om_bytes
 * and base64 build the same text without the code under test, so streams can be cut, patched or
 * byte-swapped before mesh_from_base64 or from_json sees them. A failed read must give a reason
 * where one is asked for and leave the target's mesh as it was. The last tests cover boundary
 * loops and the maps from full mesh to sub-model.
 */
#include "FloorPlans/AreaSection.h"
#include "FloorPlans/FPSubModel.h"
#include "FloorPlans/LayerId.h"
#include "FloorPlans/MeshStreamText.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>

using namespace Xol;

namespace {

// A 2 x 1 m section 1.5 m above the floor with a square hole; every boundary halfedge carries
// its own normal and kind, and one vertex has a rectified position apart from its point.
AreaSection make_section()
{
    AreaSection s;
    s.height = 1.5;
    s.area = 1.75;
    s.sectionPlane.set_frame_from_normal(Vec3d(1, 2, 1.5), Vec3d(0, 0, 1), 4, 4, true);
    TriMeshd& m = s.areaMesh;
    const double outer[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    const double inner[4][2] = {{0.75, 0.25}, {1.25, 0.25}, {1.25, 0.75}, {0.75, 0.75}};
    OpenMesh::VertexHandle o[4], i[4];
    // Outer and inner corners are added in turn, so o[k] has index 2k and i[k] has index 2k + 1.
    // The tests rely on this numbering: vertex 3 is i[1], the hole's corner (1.25, 0.25).
    for (int k = 0; k < 4; ++k) {
        o[k] = m.add_vertex(Vec3d(outer[k][0], outer[k][1], 1.5));
        i[k] = m.add_vertex(Vec3d(inner[k][0], inner[k][1], 1.5));
    }
    // Each side of the ring becomes two counterclockwise triangles, 8 faces in all. The hole stays
    // open and has boundary halfedges of its own; the covered area is 2 * 1 - 0.5 * 0.5 = 1.75,
    // the value set above.
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        m.add_face(o[k], o[n], i[n]);
        m.add_face(o[k], i[n], i[k]);
    }
    // Braces evaluate from left to right, so counter is raised before the kind is taken from it:
    // the first boundary halfedge gets x = 0.1 and kind 1, the next 0.2 and 2, the third 0.3 and
    // 0. Values like -1/3 have no exact short decimal form, so they come back equal only if their
    // bytes are kept.
    int counter = 0;
    for (auto hh : m.halfedges())
        if (m.is_boundary(hh))
            m.property(s.boundaryInfo, hh) =
                SectionBoundaryInfo{Vec3d(0.1 * ++counter, -1.0 / 3.0, 1e-7), uint8_t(counter % 3)};
    // The projected mesh takes its copy of the boundary information here, so the values above must
    // be set first. The rectified position comes after, because a newly built projection has every
    // rectified position equal to its point.
    s.update_projected_mesh();
    s.projectedMesh.property(s.projectedMesh.rectified_handle(), OpenMesh::VertexHandle(3)) = Vec3d(9, 8, 0);
    return s;
}

// Compares positions exactly and faces corner by corner, starting corner included. The ASSERT
// lines leave only this helper: after a count mismatch the calling test is marked failed but goes
// on.
void expect_same_mesh(const TriMeshd& a, const TriMeshd& b)
{
    ASSERT_EQ(a.n_vertices(), b.n_vertices());
    ASSERT_EQ(a.n_faces(), b.n_faces());
    for (auto vh : a.vertices())
        EXPECT_EQ(a.point(vh), b.point(vh)) << vh.idx();
    for (auto fh : a.faces()) {
        auto ia = a.cfv_begin(fh), ib = b.cfv_begin(fh);
        for (; ia.is_valid(); ++ia, ++ib)
            EXPECT_EQ(ia->idx(), ib->idx());
    }
}

QString base64(const std::string& bytes)
{
    // The size is passed along because a mesh stream holds zero bytes, at which a plain C string
    // would end.
    return QString::fromLatin1(QByteArray(bytes.data(), qsizetype(bytes.size())).toBase64());
}

std::string om_bytes(const TriMeshd& mesh)
{
    std::ostringstream out;
    EXPECT_TRUE(OpenMesh::IO::write_mesh(mesh, out, ".om"));
    return out.str();
}

}  // namespace

TEST(AreaSectionJson, RoundTripKeepsEveryField)
{
    const AreaSection section = make_section();
    QJsonObject object;
    section.to_json(object);
    EXPECT_EQ(object.value("Version").toInt(), 2);

    AreaSection back;
    QString why;
    ASSERT_TRUE(back.from_json(object, &why)) << why.toStdString();
    EXPECT_EQ(back.area, 1.75);
    EXPECT_EQ(back.height, 1.5);
    expect_same_mesh(section.areaMesh, back.areaMesh);
    expect_same_mesh(section.projectedMesh, back.projectedMesh);
    int boundary = 0;
    for (auto hh : section.areaMesh.halfedges()) {
        // All 32 halfedges are compared, the 24 inside ones too; boundary counts the rest, 4
        // around the outline and 4 around the hole.
        EXPECT_EQ(back.areaMesh.property(back.boundaryInfo, hh), section.areaMesh.property(section.boundaryInfo, hh));
        boundary += section.areaMesh.is_boundary(hh);
    }
    EXPECT_EQ(boundary, 8);
    for (auto vh : section.projectedMesh.vertices()) {
        EXPECT_EQ(back.projectedMesh.property(back.projectedMesh.rectified_handle(), vh),
                  section.projectedMesh.property(section.projectedMesh.rectified_handle(), vh));
        EXPECT_EQ(back.projectedMesh.property(back.projectedMesh.unrectified_handle(), vh),
                  section.projectedMesh.property(section.projectedMesh.unrectified_handle(), vh));
    }
    EXPECT_TRUE(back.sectionPlane.is_valid());
    EXPECT_EQ(back.sectionPlane.origin(), section.sectionPlane.origin());
    EXPECT_EQ(back.sectionPlane.x_axis(), section.sectionPlane.x_axis());
}

TEST(AreaSectionJson, StoredMeshesKeepPropertiesTheReaderDoesNotHaveYet)
{
    // The projected mesh is a copy of the area mesh with its "BoundaryInfo"; a freshly made
    // section's projected mesh has no such property, the stored one must bring it back.
    const AreaSection section = make_section();
    OpenMesh::HPropHandleT<SectionBoundaryInfo> written;
    ASSERT_TRUE(section.projectedMesh.get_property_handle(written, "BoundaryInfo"));
    QJsonObject object;
    section.to_json(object);

    AreaSection back;
    ASSERT_TRUE(back.from_json(object));
    OpenMesh::HPropHandleT<SectionBoundaryInfo> read;
    ASSERT_TRUE(back.projectedMesh.get_property_handle(read, "BoundaryInfo"));
    // The flag decides whether the property survives the next write: write_mesh stores persistent
    // properties only, so one created by the reader without it would be lost on a second save.
    EXPECT_TRUE(back.projectedMesh.property(read).persistent());
    for (auto hh : section.projectedMesh.halfedges())
        EXPECT_EQ(back.projectedMesh.property(read, hh), section.projectedMesh.property(written, hh)) << hh.idx();

    // The same for a sub-model whose mesh had a layer per face, and a second write keeps both.
    FPSubModel model;
    model.set_mesh(section.projectedMesh);
    OpenMesh::FPropHandleT<LayerId> layer;
    model.mesh().add_property(layer, "LayerId");
    model.mesh().property(layer).set_persistent(true);
    // Faces alternate between layers 0 and 1, so a lost or constant property shows.
    for (auto fh : model.mesh().faces())
        model.mesh().property(layer, fh) = LayerId{fh.idx() % 2};
    QJsonObject modelObject;
    model.to_json(modelObject);
    // No one registers "LayerId" on modelBack or twice. The second write can therefore only
    // contain it if the first read created it, with its type, values and persistent flag.
    FPSubModel modelBack;
    ASSERT_TRUE(modelBack.from_json(modelObject));
    QJsonObject again;
    modelBack.to_json(again);
    FPSubModel twice;
    ASSERT_TRUE(twice.from_json(again));
    OpenMesh::FPropHandleT<LayerId> layerBack;
    ASSERT_TRUE(twice.mesh().get_property_handle(layerBack, "LayerId"));
    ASSERT_TRUE(twice.mesh().get_property_handle(read, "BoundaryInfo"));
    for (auto fh : twice.mesh().faces())
        EXPECT_EQ(twice.mesh().property(layerBack, fh).value, fh.idx() % 2);
    for (auto hh : twice.mesh().halfedges())
        EXPECT_EQ(twice.mesh().property(read, hh), section.projectedMesh.property(written, hh)) << hh.idx();
}

TEST(AreaSectionJson, PropertyTheReaderCreatesMustFitItsStoredSize)
{
    // The stored boundary information of one half-edge is cut out of the stream (byte count
    // and bytes): a mesh without that property would get it created and read past its chunk.
    const AreaSection section = make_section();
    std::string bytes = om_bytes(section.areaMesh);
    const std::string type = "SectionBoundaryInfo";
    // In the stream the type's name is followed by a 4-byte count of data bytes and then by the
    // values. With 32 halfedges of 25 bytes the count is 800.
    const std::size_t at = bytes.find(type);
    ASSERT_NE(at, std::string::npos);
    const std::size_t countAt = at + type.size();
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + countAt, 4);
    ASSERT_EQ(count, 25u * section.areaMesh.n_halfedges());
    // The count drops to 775 and the first record is erased, so the chunk agrees with itself. Only
    // a comparison with the number of halfedges can tell that one record is missing.
    count -= 25;
    std::memcpy(bytes.data() + countAt, &count, 4);
    bytes.erase(countAt + 4, 25);

    TriMeshd plain;
    // The single vertex marks the old content: it must still be there after the failed read.
    plain.add_vertex(Vec3d(1, 2, 3));
    QString why;
    EXPECT_FALSE(mesh_from_base64(base64(bytes), plain, &why));
    EXPECT_TRUE(why.contains("property size")) << why.toStdString();
    EXPECT_EQ(plain.n_vertices(), 1u);
    // The intact stream reads into the same plain mesh, the property created.
    ASSERT_TRUE(mesh_from_base64(base64(om_bytes(section.areaMesh)), plain, &why)) << why.toStdString();
    OpenMesh::HPropHandleT<SectionBoundaryInfo> info;
    EXPECT_TRUE(plain.get_property_handle(info, "BoundaryInfo"));
}

TEST(AreaSectionJson, MeshTextIsStandardBase64)
{
    // Streams of every length modulo 3 encode as the toolkit's base64 and read back.
    TriMeshd mesh;
    // A vertex position takes 24 bytes, a multiple of 3, so positions alone would not change the
    // remainder of the stream's length. This one-byte property shifts it, and the check after the
    // loop proves that all three remainders, and so every amount of padding, came up.
    OpenMesh::VPropHandleT<char> pad;
    mesh.add_property(pad, "Pad");
    mesh.property(pad).set_persistent(true);
    std::set<std::size_t> remainders;
    for (int k = 0; k < 3; ++k) {
        mesh.add_vertex(Vec3d(k, 0, 0));
        const std::string bytes = om_bytes(mesh);
        remainders.insert(bytes.size() % 3);
        const QString text = mesh_to_base64(mesh);
        EXPECT_EQ(text, base64(bytes));
        TriMeshd back;
        QString why;
        ASSERT_TRUE(mesh_from_base64(text, back, &why)) << why.toStdString();
        EXPECT_EQ(back.n_vertices(), mesh.n_vertices());
        // Without its padding the text still reads.
        QString bare = text;
        while (bare.endsWith('='))
            bare.chop(1);
        EXPECT_TRUE(mesh_from_base64(bare, back, &why)) << why.toStdString();
    }
    EXPECT_EQ(remainders.size(), 3u);

    const QString good = mesh_to_base64(mesh);
    // In turn: padding in the middle, a space inside the text, a character outside ASCII, one
    // character too many, and a last group with a single data character, whose 6 bits cannot make
    // a byte.
    const QString bad[] = {good.left(8) + "=" + good.mid(9), good.left(8) + " " + good.mid(8),
                           good.left(8) + QChar(0x00C4) + good.mid(9), good + "A", good.left(good.size() - 4) + "A==="};
    for (const QString& text : bad) {
        TriMeshd back;
        QString why;
        EXPECT_FALSE(mesh_from_base64(text, back, &why));
        EXPECT_TRUE(why.contains("base64") || why.contains("damaged")) << why.toStdString();
    }
}

TEST(AreaSectionJson, StreamOfTheOtherByteOrderReadsBackEqual)
{
    const AreaSection section = make_section();
    std::ostringstream out;
    OpenMesh::IO::Options options(OpenMesh::IO::Options::Binary | OpenMesh::IO::Options::Swap);
    ASSERT_TRUE(OpenMesh::IO::write_mesh(section.projectedMesh, out, ".om", options));
    const std::string swapped = out.str();
    // Without this check a Swap option that did nothing would let the test pass on an ordinary
    // stream.
    ASSERT_NE(swapped, om_bytes(section.projectedMesh));

    RectifyableMesh back;
    QString why;
    // Unlike read_mesh with its options, mesh_from_base64 is not told the byte order; it has to
    // find it from the stream.
    ASSERT_TRUE(mesh_from_base64(base64(swapped), back, &why)) << why.toStdString();
    expect_same_mesh(section.projectedMesh, back);
    OpenMesh::HPropHandleT<SectionBoundaryInfo> written, read;
    ASSERT_TRUE(section.projectedMesh.get_property_handle(written, "BoundaryInfo"));
    ASSERT_TRUE(back.get_property_handle(read, "BoundaryInfo"));
    for (auto hh : section.projectedMesh.halfedges())
        EXPECT_EQ(back.property(read, hh), section.projectedMesh.property(written, hh));
    // This must make the handles usable without resetting what was read: vertex 3 still has to
    // show (9, 8, 0) and not its own point.
    back.init_point_positions();
    for (auto vh : section.projectedMesh.vertices())
        EXPECT_EQ(back.property(back.rectified_handle(), vh),
                  section.projectedMesh.property(section.projectedMesh.rectified_handle(), vh));

    // Damaged in either order, it still fails.
    EXPECT_FALSE(mesh_from_base64(base64(swapped.substr(0, swapped.size() - 30)), back, &why));
}

TEST(AreaSectionJson, MissingOptionalKeysGiveUnsetHeightAndRebuiltProjection)
{
    const AreaSection section = make_section();
    QJsonObject object;
    section.to_json(object);
    object.remove("Height");
    object.remove("ProjectedAreaMeshData");

    AreaSection back;
    ASSERT_TRUE(back.from_json(object));
    // -1 stands for a height that is not set.
    EXPECT_EQ(back.height, -1.0);
    ASSERT_EQ(back.projectedMesh.n_vertices(), section.areaMesh.n_vertices());
    const auto rectified = back.projectedMesh.rectified_handle();
    const auto unrectified = back.projectedMesh.unrectified_handle();
    ASSERT_TRUE(rectified.is_valid() && unrectified.is_valid());
    // The projection must be recomputed from the area mesh and the plane: local coordinates with z
    // = 0. Points get a small tolerance because they are calculated, while both stored positions
    // must equal the point exactly, so the (9, 8, 0) of vertex 3 is gone.
    for (auto vh : back.projectedMesh.vertices()) {
        const Vec2d uv = section.sectionPlane.to_local(section.areaMesh.point(vh));
        const Vec3d expected(uv[0], uv[1], 0.0);
        EXPECT_NEAR((back.projectedMesh.point(vh) - expected).norm(), 0.0, 1e-12);
        EXPECT_EQ(back.projectedMesh.property(rectified, vh), back.projectedMesh.point(vh));
        EXPECT_EQ(back.projectedMesh.property(unrectified, vh), back.projectedMesh.point(vh));
    }
}

TEST(AreaSectionJson, BadRecordsFailAndKeepTheSection)
{
    QJsonObject good;
    make_section().to_json(good);
    const std::string stream = om_bytes(make_section().areaMesh);

    struct Case
    {
        const char* name;
        const char* key;  // removed when value is null, else replaced
        QJsonValue value;
    };
    // Each case spoils one key of a good record. "huge counts" overwrites bytes 4 to 7 of the
    // stream, so that it claims far more elements than its bytes can hold. In "bad projected mesh"
    // the area mesh and plane are still good, so from_json may not store any part before all parts
    // have been read.
    const Case cases[] = {
        {"no area", "Area", QJsonValue()},
        {"no area mesh", "AreaMeshData", QJsonValue()},
        {"no plane", "SectionPlane", QJsonValue()},
        {"plane with parallel axes", "SectionPlane",
         QJsonObject{{"Origin", QJsonArray{0, 0, 0}}, {"xAxis", QJsonArray{1, 0, 0}}, {"yAxis", QJsonArray{2, 0, 0}},
                     {"LocalBBMin", QJsonArray{0, 0}}, {"LocalBBMax", QJsonArray{1, 1}}}},
        {"mesh data not text", "AreaMeshData", 12},
        {"not base64", "AreaMeshData", "@@@@"},
        {"empty stream", "AreaMeshData", ""},
        {"not a mesh", "AreaMeshData", base64("this is no mesh at all, just words")},
        {"truncated mesh", "AreaMeshData", base64(stream.substr(0, stream.size() / 2))},
        {"huge counts", "AreaMeshData", base64(stream.substr(0, 4) + std::string("\xff\xff\xff\x7f", 4) + stream.substr(8))},
        {"bad projected mesh", "ProjectedAreaMeshData", base64(stream.substr(0, stream.size() - 9))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject object = good;
        if (c.value.isNull())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        AreaSection section = make_section();
        // Differs from the 1.5 in the record, so a height taken over before the failure would
        // show.
        section.height = 2.2;
        QString why;
        EXPECT_FALSE(section.from_json(object, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(section.height, 2.2);
        EXPECT_EQ(section.area, 1.75);
        EXPECT_EQ(section.areaMesh.n_faces(), 8u);
        EXPECT_EQ(section.projectedMesh.n_faces(), 8u);
        EXPECT_TRUE(section.sectionPlane.is_valid());
    }
}

TEST(AreaSectionJson, BoundaryLoopsCarryEdgeInformation)
{
    AreaSection section = make_section();
    std::vector<std::vector<int>> loops;
    std::vector<std::vector<std::shared_ptr<SectionBoundaryInfo>>> infos;
    section.boundary_loops(loops, infos);
    ASSERT_EQ(loops.size(), 2u);
    ASSERT_EQ(infos.size(), 2u);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        ASSERT_EQ(loops[i].size(), 4u);
        ASSERT_EQ(infos[i].size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            // The halfedge from this vertex to the next one along the loop holds the info.
            const auto from = OpenMesh::VertexHandle(loops[i][k]);
            const auto to = OpenMesh::VertexHandle(loops[i][(k + 1) % 4]);
            // Direction matters: of the two halfedges of a border edge only one is a boundary
            // halfedge, and only that one was given information. The modulo closes the loop from
            // the last vertex to the first.
            const auto hh = section.areaMesh.find_halfedge(from, to);
            ASSERT_TRUE(hh.is_valid() && section.areaMesh.is_boundary(hh));
            ASSERT_TRUE(infos[i][k]);
            EXPECT_EQ(*infos[i][k], section.areaMesh.property(section.boundaryInfo, hh));
        }
    }

    // Loops come from the mesh's connectivity and must survive without the property; each edge
    // then has a null pointer, so callers have to test it. The filled vectors are passed again,
    // and a loop count of 2 shows that they are replaced, not appended to.
    section.areaMesh.remove_property(section.boundaryInfo);
    section.boundary_loops(loops, infos);
    ASSERT_EQ(loops.size(), 2u);
    for (const auto& loop : infos) {
        EXPECT_EQ(loop.size(), 4u);
        for (const auto& info : loop)
            EXPECT_FALSE(info);
    }
}

TEST(SubModelJson, RoundTripRestoresMeshWithoutLinks)
{
    AreaSection section = make_section();
    FPSubModel model;
    model.set_mesh(section.projectedMesh);
    model.build_full_mesh_maps(10, 9);
    QJsonObject object;
    model.to_json(object);
    EXPECT_EQ(object.value("Version").toInt(), 1);

    FPSubModel back;
    // Leftover maps from an earlier mesh, which a read must empty because their indices no longer
    // mean anything for the new one.
    back.m_fullToSubVertex = {1, 2};
    back.m_fullToSubFace = {3};
    ASSERT_TRUE(back.from_json(object));
    expect_same_mesh(model.mesh(), back.mesh());
    EXPECT_TRUE(back.m_fullToSubVertex.empty());
    EXPECT_TRUE(back.m_fullToSubFace.empty());
    // Stored positions are persistent and come back; the links are not.
    const auto rectified = back.mesh().rectified_handle();
    ASSERT_TRUE(rectified.is_valid());
    EXPECT_EQ(back.mesh().property(rectified, OpenMesh::VertexHandle(3)), Vec3d(9, 8, 0));
    // With no links in the record, no full-mesh vertex or face finds a partner, so each entry is
    // -1 while the sizes still follow the given counts.
    back.build_full_mesh_maps(10, 9);
    EXPECT_EQ(back.m_fullToSubVertex, std::vector<int>(10, -1));
    EXPECT_EQ(back.m_fullToSubFace, std::vector<int>(9, -1));

    // Without or with unreadable mesh data the read fails, maps empty, mesh kept.
    for (const QJsonValue& data : {QJsonValue(), QJsonValue("AAAA")}) {
        QJsonObject bad;
        if (!data.isNull())
            bad.insert("MeshData", data);
        back.m_fullToSubVertex = {1};
        EXPECT_FALSE(back.from_json(bad));
        EXPECT_TRUE(back.m_fullToSubVertex.empty());
        EXPECT_EQ(back.mesh().n_faces(), 8u);
    }
}

TEST(SubModelJson, FullMeshMapsInvertVertexAndFaceLinks)
{
    AreaSection section = make_section();
    FPSubModel model;
    model.set_mesh(section.areaMesh);  // 8 vertices, 8 faces linked to themselves
    // The maps run from full index to sub-model index. With 10 full vertices the last two have no
    // partner and stay -1; with 5 full faces the links of faces 5 to 7 have no place in the map.
    model.build_full_mesh_maps(10, 5);
    const std::vector<int> vertices = {0, 1, 2, 3, 4, 5, 6, 7, -1, -1};
    EXPECT_EQ(model.m_fullToSubVertex, vertices);
    // Links past the full model's end are ignored.
    EXPECT_EQ(model.m_fullToSubFace, (std::vector<int>{0, 1, 2, 3, 4}));

    // Given the full model itself, its counts size the maps.
    TriMeshd full = section.areaMesh;
    // The extra vertex belongs to no face and has no counterpart in the sub-model, so the vertex
    // map grows to 9 entries ending in -1 while the face map keeps 8.
    full.add_vertex(Vec3d(0, 0, 0));
    model.build_full_mesh_maps(full);
    EXPECT_EQ(model.m_fullToSubVertex, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, -1}));
    EXPECT_EQ(model.m_fullToSubFace.size(), 8u);
}
