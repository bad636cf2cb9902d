// Mesh render objects: the packed record layouts as they land in the GPU buffers, refusals,
// pick records, textures from images, the cursor sphere and the mesh utilities.
#include "BufferReadback.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/ColorConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Gives the tests that need a GL context their own suite name. The layout and mesh utility tests
// use plain TEST because they make no GL calls.
class MeshRenderObjectTest : public GLTest {};

// Two triangles (0, 1, 2), (0, 2, 3) of the unit square at z = 1 with texture coordinates
// (2 x, 3 y) and a face colour on face 1.
TriMeshd square(bool faceColors)
{
    TriMeshd mesh;
    // The texture coordinate and colour storage must be requested before values are set on it.
    mesh.request_vertex_texcoords2D();
    if (faceColors)
        mesh.request_face_colors();
    // The corners run counter-clockwise seen from +z, so both face normals point along +z.
    const Vec3d p[4] = {Vec3d(0, 0, 1), Vec3d(1, 0, 1), Vec3d(1, 1, 1), Vec3d(0, 1, 1)};
    TriMeshd::VertexHandle v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = mesh.add_vertex(p[i]);
        // Different factors for u and v reveal swapped coordinates: vertex 2 at (1, 1) gets (2,
        // 3).
        mesh.set_texcoord2D(v[i], OpenMesh::Vec2f(float(2 * p[i][0]), float(3 * p[i][1])));
    }
    mesh.add_face(v[0], v[1], v[2]);
    auto f1 = mesh.add_face(v[0], v[2], v[3]);
    if (faceColors)
        mesh.set_color(f1, TriMeshd::Color(10, 20, 30));
    // Normals are derived from the faces and points, so this has to follow the last add_face.
    mesh.update_normals();
    return mesh;
}

}  // namespace

TEST(MeshVertexLayout, SizesOffsetsAndLocations)
{
    const MeshVertexLayout& layout = MeshVertexLayout::instance();
    const int vnc = MeshAttrib::Vertex | MeshAttrib::Normal | MeshAttrib::Color;
    // Position and normal take 12 bytes each and the colour 3, which gives 27. The records are
    // packed without padding.
    EXPECT_EQ(layout.vertexSize(vnc), 27u);
    // The additions are 8 bytes for two texture floats, 1 for the corner code and 36 for a 3 by 3
    // float matrix.
    EXPECT_EQ(layout.vertexSize(vnc | MeshAttrib::TexCoord | MeshAttrib::BaryCoord | MeshAttrib::MapTex2Vert), 27u + 8 + 1 + 36);
    EXPECT_EQ(layout.vertexSize(MeshAttrib::Status | 1), 1u);   // bit 1 is no attribute
    struct Case
    {
        int bit, flags, offset;
    };
    // An offset is the summed size of the present attributes that come earlier in the record.
    // BaryCoord after a position and a texture coordinate starts at 12 + 8 = 20. MapTex2Vert2 is
    // the third matrix column, so it starts at 12 + 2 * 12 = 36. An attribute that is not set
    // still yields the place it would have.
    const Case cases[] = {
        {MeshAttrib::Vertex, vnc, 0},
        {MeshAttrib::Normal, vnc, 12},
        {MeshAttrib::Color, vnc, 24},
        {MeshAttrib::TexCoord, vnc, 27},   // not set itself
        {MeshAttrib::BaryCoord, MeshAttrib::Vertex | MeshAttrib::TexCoord | MeshAttrib::BaryCoord, 20},
        {MeshAttrib::MapTex2Vert2, MeshAttrib::Vertex | MeshAttrib::MapTex2Vert, 36},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.attributeOffset(c.bit, c.flags), c.offset) << c.bit;
    {
        // The inner scope ends the capture before the location checks below.
        LogCapture log;
        EXPECT_EQ(layout.attributeOffset(1 << 10, vnc), -1);
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{"Could not get attribPointer"});
    }
    // Locations take no flags argument: an attribute keeps its number whatever else the record
    // holds, unlike its offset.
    EXPECT_EQ(layout.attributeLocation(MeshAttrib::BaryCoord), 5);
    EXPECT_EQ(layout.attributeLocation(MeshAttrib::MapTex2Vert1), 7);
    EXPECT_EQ(layout.attributeLocation(1 << 10), -1);
}

TEST_F(MeshRenderObjectTest, FlatRecordsArePackedWithWhiteDefaultColour)
{
    const TriMeshd mesh = square(false);
    MeshRenderObject object;
    const int flags = MeshAttrib::Vertex | MeshAttrib::Normal | MeshAttrib::Color;
    ASSERT_TRUE(object.uploadMesh(mesh, AttribInterpolation::Flat, flags));
    EXPECT_EQ(object.faceCount(), 2u);
    EXPECT_EQ(object.vertexCount(), 4u);
    // Four sides plus the diagonal that both triangles share.
    EXPECT_EQ(object.edgeCount(), 5u);
    const auto bytes = bufferBytes(GL_ARRAY_BUFFER, object.vertexBuffer().id());
    // Flat mode writes three records per face and shares none, since the two faces may differ in
    // normal and colour: 2 * 3 records of 27 bytes.
    ASSERT_EQ(bytes.size(), 27u * 6);
    // Corner 1 of face 0 is vertex 1 (1, 0, 1); face normal +z; colour white.
    EXPECT_EQ(floatAt(bytes, 27 + 0), 1.0f);
    EXPECT_EQ(floatAt(bytes, 27 + 8), 1.0f);
    EXPECT_FLOAT_EQ(floatAt(bytes, 27 + 20), 1.0f);
    for (std::size_t r = 0; r < 6; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(bytes[27 * r + 24 + std::size_t(k)], 255);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    // With face colours: face 1's colour in its three records.
    const TriMeshd colored = square(true);
    // Uploads into the object that already holds the first mesh, so this also covers replacing
    // earlier content.
    ASSERT_TRUE(object.uploadMesh(colored, AttribInterpolation::Flat, flags));
    const auto colorBytes = bufferBytes(GL_ARRAY_BUFFER, object.vertexBuffer().id());
    // Face 1 owns records 3 to 5. The first check reads red of its first record, the second blue
    // of its last. Face 0 was given no colour, so its bytes are not checked.
    EXPECT_EQ(colorBytes[27 * 3 + 24], 10);
    EXPECT_EQ(colorBytes[27 * 5 + 26], 30);
}

TEST_F(MeshRenderObjectTest, BarycentricCodesAndTextureToPositionMatrix)
{
    const TriMeshd mesh = square(false);
    MeshRenderObject object;
    const int flags = MeshAttrib::Vertex | MeshAttrib::BaryCoord | MeshAttrib::MapTex2Vert;
    ASSERT_TRUE(object.uploadMesh(mesh, AttribInterpolation::Flat, flags));
    const auto bytes = bufferBytes(GL_ARRAY_BUFFER, object.vertexBuffer().id());
    // Position, corner code and matrix make 49 bytes, so floats in the buffer are generally not
    // aligned to 4 bytes and are read through floatAt.
    const std::size_t stride = 12 + 1 + 36;
    ASSERT_EQ(bytes.size(), stride * 6);
    for (std::size_t r = 0; r < 6; ++r) {
        // The three corners of a face carry the codes 1, 2 and 4, one bit each.
        EXPECT_EQ(bytes[stride * r + 12], std::uint8_t(1 << (r % 3)));
        // R (u, v, 1) gives the corner's position: u = 2x, v = 3y.
        const float x = floatAt(bytes, stride * r), y = floatAt(bytes, stride * r + 4), z = floatAt(bytes, stride * r + 8);
        const float uv1[3] = {2 * x, 3 * y, 1.0f};
        for (int row = 0; row < 3; ++row) {
            float value = 0.0f;
            // The matrix starts at byte 13 and is stored column by column: 12 bytes to the next
            // column, 4 to the next row. For this square the columns are (1/2, 0, 0), (0, 1/3, 0)
            // and (0, 0, 1), so (u, v, 1) = (2, 3, 1) gives the corner (1, 1, 1).
            for (int col = 0; col < 3; ++col)
                value += floatAt(bytes, stride * r + 13 + std::size_t(12 * col + 4 * row)) * uv1[col];
            EXPECT_NEAR(value, row == 0 ? x : row == 1 ? y : z, 1e-5f) << r << " " << row;
        }
    }
    // Only some matrix columns asked for: their bytes stay zero.
    ASSERT_TRUE(object.uploadMesh(mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::MapTex2Vert0));
    const auto partial = bufferBytes(GL_ARRAY_BUFFER, object.vertexBuffer().id());
    ASSERT_EQ(partial.size(), 24u * 6);
    // Reads the first matrix float of record 1. A filled matrix would have 1/2 here, so 0 shows
    // that a single requested column takes up its 12 bytes but is left unfilled.
    EXPECT_EQ(floatAt(partial, 24 + 12), 0.0f);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRenderObjectTest, SmoothIndexedAndEdges)
{
    const TriMeshd mesh = square(false);
    MeshRenderObject object;
    ASSERT_TRUE(object.uploadMesh(mesh, AttribInterpolation::Smooth,
                                  MeshAttrib::Vertex | MeshAttrib::Normal | MeshAttrib::TexCoord));
    // Smooth mode stores one record per vertex, 12 + 12 + 8 = 32 bytes, and the faces refer to
    // them through six 32-bit indices.
    EXPECT_EQ(bufferBytes(GL_ARRAY_BUFFER, object.vertexBuffer().id()).size(), 4u * 32);
    const auto indexBytes = bufferBytes(GL_ELEMENT_ARRAY_BUFFER, object.indexBuffer().id());
    ASSERT_EQ(indexBytes.size(), 24u);
    std::uint32_t indices[6];
    // Copies the raw bytes into integers, which avoids reading the byte buffer through a pointer
    // of another type.
    std::memcpy(indices, indexBytes.data(), 24);
    EXPECT_EQ(std::vector<std::uint32_t>(indices, indices + 6), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));

    ASSERT_TRUE(object.uploadMesh(mesh, AttribInterpolation::Edges, MeshAttrib::Vertex));
    EXPECT_EQ(object.mode(), AttribInterpolation::Edges);
    // Each of the 5 edges has two end points of 12 bytes, with no sharing between edges.
    EXPECT_EQ(bufferBytes(GL_ARRAY_BUFFER, object.vertexBuffer().id()).size(), 24u * 5);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRenderObjectTest, RefusedUploadsLeaveAResetObject)
{
    TriMeshd noTexcoords = square(false);
    // The mesh loses the property itself and not just its values, which is what an upload asking
    // for texture coordinates has to detect.
    noTexcoords.release_vertex_texcoords2D();
    TriMeshd noNormals = square(false);
    noNormals.release_face_normals();
    noNormals.release_vertex_normals();
    const TriMeshd mesh = square(false);
    const int vn = MeshAttrib::Vertex | MeshAttrib::Normal;
    struct Case
    {
        const TriMeshd* mesh;
        int mode, flags;
        const char* message;
    };
    // Each row breaks one rule. Several depend on the mode: the corner code and the matrix are
    // accepted in Flat but refused in Smooth, because a shared vertex has no single corner or
    // face. Edges takes positions but refuses them combined with normals. Missing normals are
    // refused in both Flat and Smooth.
    const Case cases[] = {
        {&mesh, AttribInterpolation::Flat, vn | MeshAttrib::Status, "Status attribute not handled"},
        {&noTexcoords, AttribInterpolation::Flat, vn | MeshAttrib::TexCoord,
         "Texcoord attrib requested, but mesh has no texture coordinates"},
        {&mesh, AttribInterpolation::Smooth, vn | MeshAttrib::MapTex2Vert,
         "MapTex2Vert does not support smooth interpolation"},
        {&mesh, AttribInterpolation::Smooth, vn | MeshAttrib::BaryCoord, "Barycoord does not support smooth interpolation"},
        {&mesh, AttribInterpolation::Edges, vn, "Unhandled vertex attrib combination"},
        {&mesh, 4, vn, "Undefined attrib interpolation : 4"},
        {&noNormals, AttribInterpolation::Smooth, vn, "Normal attrib requested, but mesh has no normals"},
        {&noNormals, AttribInterpolation::Flat, vn, "Normal attrib requested, but mesh has no normals"},
    };
    for (const Case& c : cases) {
        MeshRenderObject object;
        // A good upload comes first so that there is something to lose. Without it, the zero
        // counts below would hold even if a refusal left the old content in place. It precedes the
        // capture, so its messages are not collected.
        ASSERT_TRUE(object.uploadMesh(mesh, AttribInterpolation::Flat, vn));
        LogCapture log;
        EXPECT_FALSE(object.uploadMesh(*c.mesh, c.mode, c.flags));
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{c.message});
        EXPECT_EQ(object.mode(), 0);
        EXPECT_EQ(object.faceCount(), 0u);
        EXPECT_FALSE(object.vertexBuffer().isCreated());
        // Drawing after a refusal must be harmless to the GL state, so a caller may skip checking
        // the upload result before it draws.
        object.draw();   // nothing
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR)) << c.message;
    }
    // An empty mesh uploads and draws nothing.
    MeshRenderObject empty;
    // Having no faces is not a refusal: both uploads return true.
    EXPECT_TRUE(empty.uploadMesh(TriMeshd(), AttribInterpolation::Flat, vn));
    EXPECT_TRUE(empty.uploadPickIds(TriMeshd()));
    empty.draw();
    empty.drawPickIds();
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRenderObjectTest, PickRecordsCarryFaceIdColours)
{
    TriMeshd mesh = square(false);
    MeshRenderObject object;
    // The mesh upload has to come first, because the pick upload compares the mesh with the sizes
    // recorded here.
    ASSERT_TRUE(object.uploadMesh(mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal));
    ASSERT_TRUE(object.uploadPickIds(mesh));
    auto bytes = bufferBytes(GL_ARRAY_BUFFER, object.pickBuffer().id());
    // A pick record has a 12-byte position, a 12-byte normal and a 4-byte colour. The colour
    // starts at byte 24 and the normal's z at 20.
    ASSERT_EQ(bytes.size(), 28u * 6);
    EXPECT_FLOAT_EQ(floatAt(bytes, 28 * 3 + 20), 1.0f);   // face normal z
    for (std::size_t r = 0; r < 6; ++r) {
        // Records 0 to 2 belong to face 0 and records 3 to 5 to face 1. All corners of a face
        // share one colour, so any pixel of the face leads back to its index.
        const Vec4uc c = id_to_pick_color(int(r / 3));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(bytes[28 * r + 24 + std::size_t(k)], c[k]);
    }
    // Replaces the content of the same pick buffer. Texture coordinates take the place of the
    // normal, so the record shrinks to 12 + 8 + 4 = 24 bytes and the colour moves to byte 20.
    ASSERT_TRUE(object.uploadTexturedPickIds(mesh));
    bytes = bufferBytes(GL_ARRAY_BUFFER, object.pickBuffer().id());
    ASSERT_EQ(bytes.size(), 24u * 6);
    EXPECT_EQ(floatAt(bytes, 24 * 2 + 12), 2.0f);   // u of vertex 2
    EXPECT_EQ(bytes[24 * 5 + 23], id_to_pick_color(1)[3]);

    // The mesh changed since the upload: refused, no pick buffer.
    mesh.add_vertex(Vec3d(5, 5, 5));
    {
        LogCapture log;
        EXPECT_FALSE(object.uploadPickIds(mesh));
        EXPECT_EQ(log.lines(-2), std::vector<std::string>{"Mesh dimensions mismatch"});
    }
    EXPECT_FALSE(object.hasPickBuffer());
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRenderObjectTest, UpdateFromMeshKeepsNamesUnlessTheSizeChanged)
{
    TriMeshd mesh = square(false);
    MeshRenderObject object;
    EXPECT_FALSE(object.update_from_mesh(mesh));   // nothing uploaded yet
    ASSERT_TRUE(object.uploadMesh(mesh, AttribInterpolation::Smooth, MeshAttrib::Vertex | MeshAttrib::Normal));
    ASSERT_TRUE(object.uploadPickIds(mesh));
    // Buffer names are kept to tell rewriting a buffer from creating a new one.
    const GLuint vertexName = object.vertexBuffer().id();
    const GLuint pickName = object.pickBuffer().id();

    // Moves a point without changing any count, so the existing buffers can be refilled. Smooth
    // records are 24 bytes here, which puts the x of vertex 2 at byte 48.
    mesh.set_point(TriMeshd::VertexHandle(2), Vec3d(4, 4, 1));
    ASSERT_TRUE(object.update_from_mesh(mesh));
    EXPECT_EQ(object.vertexBuffer().id(), vertexName);
    EXPECT_EQ(object.pickBuffer().id(), pickName);
    EXPECT_EQ(floatAt(bufferBytes(GL_ARRAY_BUFFER, vertexName), 24 * 2), 4.0f);

    auto extra = mesh.add_vertex(Vec3d(2, 0, 1));
    // The vertex order makes the new face run along the shared edge from 2 to 1, opposite to face
    // 0. OpenMesh needs this to join the two faces.
    mesh.add_face(TriMeshd::VertexHandle(1), extra, TriMeshd::VertexHandle(2));
    mesh.update_normals();
    // The call takes neither mode nor flags; the sizes below show that those of the first upload
    // were used again. Five vertices need 5 * 24 bytes, and three faces need 9 pick records of 28
    // bytes. The pick buffer is rebuilt along with the vertex buffer.
    ASSERT_TRUE(object.update_from_mesh(mesh));
    EXPECT_EQ(object.faceCount(), 3u);
    EXPECT_TRUE(object.hasPickBuffer());
    EXPECT_EQ(bufferBytes(GL_ARRAY_BUFFER, object.vertexBuffer().id()).size(), 5u * 24);
    EXPECT_EQ(bufferBytes(GL_ARRAY_BUFFER, object.pickBuffer().id()).size(), 9u * 28);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(MeshRenderObjectTest, TextureFromImageIsSrgbBottomUpAndMipmapped)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));    // top left
    image.setPixel(1, 0, qRgba(0, 255, 0, 128));
    image.setPixel(0, 1, qRgba(0, 0, 255, 255));    // bottom left
    image.setPixel(1, 1, qRgba(10, 20, 30, 40));
    std::vector<std::uint8_t> bytes;
    imageToTextureBytes(image, bytes, false);
    // The bottom image row comes first, as OpenGL expects. With the flag false a pixel has three
    // bytes and no alpha, and a row of two pixels takes 6 bytes without padding.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 255, 10, 20, 30, 255, 0, 0, 0, 255, 0}));

    const auto texture = createTextureFromImage(image);
    ASSERT_NE(texture->name(), 0u);
    gl->glBindTexture(GL_TEXTURE_2D, texture->name());
    GLint format = 0, minFilter = 0, levels = 0;
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    gl->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    // Stores the width of mipmap level 1: half of 2 is 1, and a missing level would report 0.
    gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levels);
    GLfloat anisotropy = 0.0f;
    gl->glGetTexParameterfv(GL_TEXTURE_2D, 0x84FE, &anisotropy);
    std::vector<std::uint8_t> texels(16);
    gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(format, GL_SRGB8_ALPHA8);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(levels, 1);   // mipmap level 1 exists
    EXPECT_EQ(anisotropy, 8.0f);
    // The colour bytes come back unchanged, so the sRGB format did not convert them on the way in
    // or out. The alpha values 40 and 128 are kept as well.
    EXPECT_EQ(texels, (std::vector<std::uint8_t>{0, 0, 255, 255, 10, 20, 30, 40, 255, 0, 0, 255, 0, 255, 0, 128}));
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    // A zero-size image: the message, a texture name without storage, no GL error.
    LogCapture log;
    const auto empty = createTextureFromImage(QImage());
    EXPECT_EQ(log.lines(-2), std::vector<std::string>{"MeshRenderObject: no valid texture data."});
    EXPECT_NE(empty->name(), 0u);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    // The texture survives reset, and releaseBuffers drops it.
    MeshRenderObject object;
    object.setTexture(texture);
    // reset() clears the mesh data but keeps the texture, so a new mesh can be uploaded without
    // setting it again. The local pointer still holds the texture after releaseBuffers, which
    // gives up the object's share.
    object.reset();
    EXPECT_EQ(object.texture(), texture);
    object.releaseBuffers();
    EXPECT_EQ(object.texture(), nullptr);
}

TEST_F(MeshRenderObjectTest, SelectionSphere)
{
    SelectionSphere sphere;
    sphere.makeMarkerSphere();
    // Each subdivision splits a triangle into four, so three rounds turn the 20 faces of an
    // icosahedron into 20 * 64 = 1280.
    EXPECT_EQ(sphere.faceCount(), 20u * 64);
    EXPECT_EQ(sphere.mode(), AttribInterpolation::Smooth);
    EXPECT_FLOAT_EQ(sphere.m_baseColor[0], 96.0f / 255.0f);
    EXPECT_FLOAT_EQ(sphere.m_baseColor[3], 0.7f);
    EXPECT_FLOAT_EQ(sphere.scale(), 0.15f);
    sphere.setPosition(Vec3f(1, 2, 3));
    // The requested scale lies below the lower limit and is raised to 0.01; the matrix must carry
    // the limited value too.
    sphere.setScale(0.001f);
    EXPECT_FLOAT_EQ(sphere.scale(), 0.01f);
    const Matrix4x4& m = sphere.m_modelMatrix;
    EXPECT_FLOAT_EQ(float(m(0, 0)), 0.01f);
    // Translation is in column 3, so (2, 3) holds the z of the position. It was set before the
    // scale and must survive the later call.
    EXPECT_FLOAT_EQ(float(m(2, 3)), 3.0f);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
}

TEST(MeshUtilities, IcosphereBoundingBoxTransformAndAngle)
{
    const auto sphere = make_icosphere(2, 2.0);
    EXPECT_EQ(sphere->n_faces(), 20u * 16);
    // Two rounds give 320 faces with 960 corners. 162 vertices means that neighbouring faces share
    // the points created on their common edges.
    EXPECT_EQ(sphere->n_vertices(), 162u);
    for (auto fh : sphere->faces()) {
        Vec3d centre(0, 0, 0);
        // The sum is not divided by three: the sphere lies around the origin, and just the sign of
        // the dot product matters.
        for (auto vh : sphere->fv_range(fh))
            centre += sphere->point(vh);
        EXPECT_GT(OpenMesh::dot(sphere->normal(fh), centre), 0.0);   // normals point outwards
    }
    for (auto vh : sphere->vertices())
        EXPECT_NEAR(sphere->point(vh).norm(), 2.0, 1e-12);

    // Starting from 7 shows that an empty mesh makes compute write zeros instead of leaving the
    // arguments as they were.
    Vec3d lo(7, 7, 7), hi(7, 7, 7);
    compute_mesh_bbox(TriMeshd(), lo, hi);
    EXPECT_EQ(lo, Vec3d(0, 0, 0));
    EXPECT_EQ(hi, Vec3d(0, 0, 0));
    lo = Vec3d(-1, 5, 5);
    hi = Vec3d(1, 6, 6);
    // Extending by an empty mesh must leave the box alone; treating it as a point at the origin
    // would pull the lower corner to (-1, 0, 0).
    extend_mesh_bbox(TriMeshd(), lo, hi);
    EXPECT_EQ(lo, Vec3d(-1, 5, 5));
    // Computing replaces the old box. Merging with it would have left the upper y at 6 instead of
    // 2.
    compute_mesh_bbox(*sphere, lo, hi);
    EXPECT_NEAR(lo[0], -2.0, 1e-12);
    EXPECT_NEAR(hi[1], 2.0, 1e-12);

    TriMeshd mesh = *sphere;
    // The matrix is stored column by column, with the translation in elements 12 to 14. Moving by
    // 10 along x takes the lower bound from -2 to 8.
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    transform_mesh_points(mesh, m);
    compute_mesh_bbox(mesh, lo, hi);
    EXPECT_NEAR(lo[0], 8.0, 1e-12);

    // The inputs have different lengths, so the angle must not depend on them.
    EXPECT_NEAR(vector_angle(Vec3d(1, 0, 0), Vec3d(0, 3, 0)), M_PI / 2, 1e-12);
    EXPECT_NEAR(vector_angle(Vec3d(1, 0, 0), Vec3d(-2, 0, 0)), M_PI, 1e-12);
    // For equal vectors, rounding can push a normalised dot product slightly above 1, where acos
    // yields NaN. The comparison fails on NaN, so this covers that edge.
    EXPECT_NEAR(vector_angle(Vec3d(1, 1, 0), Vec3d(1, 1, 0)), 0.0, 1e-12);
}
