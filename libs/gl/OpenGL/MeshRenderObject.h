#pragma once
// One triangle mesh on the GPU: an interleaved vertex buffer whose record layout follows the
// process-wide MeshVertexLayout, an optional index buffer, a second buffer with per-face pick
// colours for the pick pass, and an optional texture shared with other objects.
//
// Every operation calls OpenGL through the calling thread's function table; the caller has
// made its context current. Refusals are reported on standard error and return false.

#include "Geometry/GeneratedMeshes.h"
#include "Geometry/MeshTypes.h"
#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLMatrix.h"
#include "OpenGL/GLTexture.h"

#include <QImage>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Xol {

// How mesh values are spread over the vertex records.
namespace AttribInterpolation {
enum : int {
    Flat = 1,    // three records per face, not indexed, per-face values
    Smooth = 2,  // one record per mesh vertex, indexed triangles, per-vertex values
    Edges = 3,   // two positions per mesh edge, drawn as lines
};
}

// The vertex attributes a record may hold (bit 1 is none).
namespace MeshAttrib {
enum : int {
    Vertex = 2,
    Normal = 4,
    Color = 8,
    TexCoord = 16,
    Status = 32,          // never uploaded
    BaryCoord = 64,       // corner code 1, 2, 4 (integer attribute)
    MapTex2Vert0 = 128,   // columns of the texture-to-position matrix of the face
    MapTex2Vert1 = 256,
    MapTex2Vert2 = 512,
    MapTex2Vert = 128 | 256 | 512,
};
}

// Shader location and byte size of every attribute bit; a record holds the fields of the set
// bits in ascending bit order, tightly packed.
class MeshVertexLayout {
public:
    struct Entry
    {
        int location = -1;
        unsigned size = 0;
    };
    // Bits 1 << 1 .. 1 << (BitCount - 1) are scanned.
    static constexpr int BitCount = 10;

    static const MeshVertexLayout& instance();

    // -1 when the bit is not in the layout.
    int attributeLocation(int bit) const;
    // Byte offset of the bit's field in a record of the flags (the bit itself need not be set);
    // -1 with "Could not get attribPointer" on standard error for a bit the layout lacks.
    int attributeOffset(int bit, int flags) const;
    unsigned vertexSize(int flags) const;
    const std::map<int, Entry>& entries() const { return m_entries; }

private:
    MeshVertexLayout();
    std::map<int, Entry> m_entries;
};

class MeshRenderObject : public RenderObjectProperties {
public:
    MeshRenderObject() = default;
    MeshRenderObject(const MeshRenderObject&) = delete;
    MeshRenderObject& operator=(const MeshRenderObject&) = delete;

    // Rebuilds the drawing buffers with the attributes of the flags; false (object reset) when
    // refused.
    bool uploadMesh(const TriMeshd& mesh, int mode, int flags);
    bool uploadMesh(const TriMeshf& mesh, int mode, int flags);
    // Re-uploads the mesh with the mode and flags of the last upload, and the pick buffer of
    // the form built last. The buffer names stay when the face, edge and vertex counts are
    // those of the last upload; otherwise new buffers are made. False when nothing was
    // uploaded before or the upload is refused.
    bool update_from_mesh(const TriMeshd& mesh);
    // The pick buffer: per corner position, face normal and the face's id colour (28 bytes),
    // or position, texture coordinate and id colour (24 bytes). Follow an uploadMesh of the
    // same mesh.
    bool uploadPickIds(const TriMeshd& mesh);
    bool uploadTexturedPickIds(const TriMeshd& mesh);

    // With the currently bound program.
    void draw();
    void drawPickIds();

    void setTextureImage(const QImage& image);
    void setTexture(const std::shared_ptr<Texture2D>& texture) { m_texture = texture; }
    const std::shared_ptr<Texture2D>& texture() const { return m_texture; }

    // Deletes every buffer and vertex array, mode, flags and counts to 0; keeps the texture.
    void reset();
    // reset() and drops the texture.
    void releaseBuffers();
    // With the vertex array and the vertex buffer bound: enables and points every attribute
    // of the flags (Status never; the matrix columns only when all three are set).
    void setupAttributes(int flags);

    int mode() const { return m_mode; }
    int flags() const { return m_flags; }
    std::uint64_t edgeCount() const { return m_edgeCount; }
    std::uint64_t vertexCount() const { return m_vertexCount; }
    std::uint64_t faceCount() const { return m_faceCount; }
    const ArrayBuffer& vertexBuffer() const { return m_vertexBuffer; }
    const IndexBuffer& indexBuffer() const { return m_indexBuffer; }
    const ArrayBuffer& pickBuffer() const { return m_pickBuffer; }
    bool hasPickBuffer() const { return m_pickArray.isCreated(); }

    float m_iconSize = 0.25f;              // uniform "IconSize"
    Vec2f m_iconOrigin{0.0f, 0.0f};        // uniform "IconOrigin"

private:
    template <class Mesh>
    bool upload(const Mesh& mesh, int mode, int flags);
    void uploadPickRecords(const std::vector<std::uint8_t>& bytes, int secondBit, int secondComponents);
    void deletePickBuffers();
    // Drops the old pick buffer (unless refilled in place) and checks the mesh against the
    // counts of the last upload ("Mesh dimensions mismatch").
    bool beginPickUpload(const TriMeshd& mesh);

    int m_mode = 0;
    int m_flags = 0;
    std::uint64_t m_edgeCount = 0;
    std::uint64_t m_vertexCount = 0;
    std::uint64_t m_faceCount = 0;
    ArrayBuffer m_vertexBuffer;
    IndexBuffer m_indexBuffer;
    VertexArrayObject m_vertexArray;
    ArrayBuffer m_pickBuffer;
    VertexArrayObject m_pickArray;
    std::shared_ptr<Texture2D> m_texture;
    // Which pick form the last pick upload built: 0 none, 1 normal, 2 textured.
    int m_pickForm = 0;
    // Set while update_from_mesh refills buffers of unchanged size: uploads keep the names.
    bool m_keepNames = false;
};

// The cursor sphere: a mesh object with a position and a scale (at least 0.01).
class SelectionSphere : public MeshRenderObject {
public:
    // An icosphere (3 subdivisions, radius 1), smooth, green at alpha 0.7, scale 0.15.
    void makeMarkerSphere();
    void setPosition(const Vec3f& position);
    void setScale(float scale);
    float scale() const { return m_scale; }
    const Vec3f& position() const { return m_position; }

private:
    void updateModelMatrix();
    float m_scale = 1.0f;
    Vec3f m_position{0.0f, 0.0f, 0.0f};
};

// A new mipmapped sRGB texture (unit 0) with the image, rows bottom-up. An empty image gives
// a texture name without storage after "MeshRenderObject: no valid texture data.".
std::shared_ptr<Texture2D> createTextureFromImage(const QImage& image);
// width x height x (3 or 4) bytes, bottom row first, R G B (A: the image's alpha, else 255).
void imageToTextureBytes(const QImage& image, std::vector<std::uint8_t>& bytes, bool withAlpha);

// Screen icons of marker points: per point one quad of four vertices, all at the point, with
// the texture coordinates (-1, -1), (1, -1), (1, 1), (-1, 1) and the faces (0, 1, 2) and
// (0, 2, 3). The icon shader expands each quad on screen from the corner code.
TriMeshd screenIconQuads(const std::vector<Vec3d>& points);
// An icon resource (":IconScanner", ":IconGeotag") drawn at its actual size within 512 x 512
// pixels, as ARGB32. A resource that is missing logs an error and gives a transparent image.
QImage screenIconImage(const QString& resource);

// Mesh utilities.
void compute_mesh_bbox(const TriMeshd& mesh, Vec3d& min, Vec3d& max);
void extend_mesh_bbox(const TriMeshd& mesh, Vec3d& min, Vec3d& max);
// p -> M (p, 1) without division (column-major doubles), then the normals are recomputed.
void transform_mesh_points(TriMeshd& mesh, const double* matrix);
// atan2(|a x b|, a . b) in [0, pi].
double vector_angle(const Vec3d& a, const Vec3d& b);

}  // namespace Xol
