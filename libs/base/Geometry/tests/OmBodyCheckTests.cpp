// The OM stream check lets through only the chunk forms the mesh library's reader walks the
// way the check does: that reader stops the program on a texture coordinate chunk that is not
// two floats or a colour chunk that is not three bytes, and reads a fixed element size
// whatever the chunk declares.

#include "Geometry/MeshTypes.h"
#include "Geometry/OmBodyCheck.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace Xol {
namespace {

std::string omBodyOfTexturedQuad()
{
    TriMeshd mesh;
    mesh.request_vertex_texcoords2D();
    mesh.request_face_colors();
    const auto a = mesh.add_vertex(TriMeshd::Point(0, 0, 0));
    const auto b = mesh.add_vertex(TriMeshd::Point(1, 0, 0));
    const auto c = mesh.add_vertex(TriMeshd::Point(1, 1, 0));
    const auto d = mesh.add_vertex(TriMeshd::Point(0, 1, 0));
    mesh.add_face(a, b, c);
    mesh.add_face(a, c, d);
    for (const auto vh : mesh.vertices())
        mesh.set_texcoord2D(vh, TriMeshd::TexCoord2D(0.25 * vh.idx(), 0.5));
    for (const auto fh : mesh.faces())
        mesh.set_color(fh, TriMeshd::Color(10, 20, 30));
    std::ostringstream out(std::ios::binary);
    OpenMesh::IO::Options options = OpenMesh::IO::Options::VertexTexCoord;
    options += OpenMesh::IO::Options::FaceColor;
    EXPECT_TRUE(OpenMesh::IO::write_mesh(mesh, out, ".om", options));
    return std::move(out).str();
}

// Chunk header: bits 2-4 entity, 5-8 type, 9 signed, 10 float, 11-13 dimensions - 1, 14-15 size
// code. The writer marks floats signed.
constexpr uint16_t omChunkHeader(unsigned entity, unsigned type, bool isFloat, unsigned dims, unsigned sizeCode)
{
    return uint16_t((entity << 2) | (type << 5) | (unsigned(isFloat) * 0x600u) | ((dims - 1) << 11) | (sizeCode << 14));
}

TEST(OmBodyCheck, TextureCoordinateAndColourChunksOfOtherFormsAreRefused)
{
    const std::string body = omBodyOfTexturedQuad();
    TriMeshd target;
    target.request_vertex_texcoords2D();
    std::string why;
    ASSERT_TRUE(check_om_body(body, target, why)) << why;

    struct Case
    {
        const char* name;
        uint16_t written, changed;
        const char* why;
    };
    const uint16_t texcoords = omChunkHeader(0, 2, true, 2, 0);
    const uint16_t colours = omChunkHeader(2, 4, false, 3, 0);
    const Case cases[] = {
        {"three texture coordinates", texcoords, omChunkHeader(0, 2, true, 3, 0), "unsupported texture coordinate format"},
        {"one texture coordinate", texcoords, omChunkHeader(0, 2, true, 1, 0), "unsupported texture coordinate format"},
        {"double texture coordinates", texcoords, omChunkHeader(0, 2, true, 2, 1), "unsupported texture coordinate format"},
        {"four colour bytes", colours, omChunkHeader(2, 4, false, 4, 0), "unsupported colour format"},
        {"float colours", colours, omChunkHeader(2, 4, true, 3, 0), "unsupported colour format"},
        {"16-bit colours", colours, omChunkHeader(2, 4, false, 3, 1), "unsupported colour format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written(reinterpret_cast<const char*>(&c.written), 2);
        const size_t at = body.find(written, 16);
        ASSERT_NE(at, std::string::npos);
        std::string damaged = body;
        damaged.replace(at, 2, reinterpret_cast<const char*>(&c.changed), 2);
        EXPECT_FALSE(check_om_body(damaged, target, why));
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace Xol
