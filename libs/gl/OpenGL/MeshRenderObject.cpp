#include "OpenGL/MeshRenderObject.h"

#include "Geometry/GeneratedMeshes.h"
#include "OpenGL/GLFunctions.h"
#include "Utils/ColorConversion.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QIcon>

#include <QOpenGLFunctions_4_3_Core>

#include <array>
#include <cmath>
#include <cstring>
#include <iostream>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace Xol {

// ---------------------------------------------------------------------------------------------
// Layout

MeshVertexLayout::MeshVertexLayout()
{
    m_entries[MeshAttrib::Vertex] = {0, 12};
    m_entries[MeshAttrib::Normal] = {1, 12};
    m_entries[MeshAttrib::Color] = {2, 3};
    m_entries[MeshAttrib::TexCoord] = {3, 8};
    m_entries[MeshAttrib::Status] = {4, 1};
    m_entries[MeshAttrib::BaryCoord] = {5, 1};
    m_entries[MeshAttrib::MapTex2Vert0] = {6, 12};
    m_entries[MeshAttrib::MapTex2Vert1] = {7, 12};
    m_entries[MeshAttrib::MapTex2Vert2] = {8, 12};
}

const MeshVertexLayout& MeshVertexLayout::instance()
{
    static const MeshVertexLayout layout;
    return layout;
}

int MeshVertexLayout::attributeLocation(int bit) const
{
    auto it = m_entries.find(bit);
    return it == m_entries.end() ? -1 : it->second.location;
}

int MeshVertexLayout::attributeOffset(int bit, int flags) const
{
    int offset = 0;
    for (int i = 1; i < BitCount; ++i) {
        const int b = 1 << i;
        if (b == bit)
            return offset;
        if (flags & b) {
            auto it = m_entries.find(b);
            if (it != m_entries.end())
                offset += int(it->second.size);
        }
    }
    LOG_ERROR_STREAM("Could not get attribPointer" << std::endl);
    return -1;
}

unsigned MeshVertexLayout::vertexSize(int flags) const
{
    unsigned size = 0;
    for (int i = 1; i < BitCount; ++i) {
        auto it = m_entries.find(1 << i);
        if ((flags & (1 << i)) && it != m_entries.end())
            size += it->second.size;
    }
    return size;
}

namespace {

bool allMatrixColumns(int flags) { return (flags & MeshAttrib::MapTex2Vert) == MeshAttrib::MapTex2Vert; }

// Writes values into a record buffer without alignment.
struct RecordWriter
{
    std::uint8_t* p;
    void floats(const float* v, int n)
    {
        std::memcpy(p, v, sizeof(float) * std::size_t(n));
        p += sizeof(float) * std::size_t(n);
    }
    template <class V>
    void vec3(const V& v)
    {
        const float f[3] = {float(v[0]), float(v[1]), float(v[2])};
        floats(f, 3);
    }
    template <class V>
    void vec2(const V& v)
    {
        const float f[2] = {float(v[0]), float(v[1])};
        floats(f, 2);
    }
    void bytes(const std::uint8_t* b, int n)
    {
        std::memcpy(p, b, std::size_t(n));
        p += n;
    }
    void skip(unsigned n) { p += n; }
};

// R = P T^-1 with P the corner positions and T the (u, v, 1) columns of the corners' texture
// coordinates; columns of R in order. No singularity test: a degenerate T gives non-finite
// values, which are stored as they are.
template <class Mesh>
std::array<float, 9> textureToPositionMatrix(const Mesh& mesh, typename Mesh::FaceHandle fh)
{
    double P[3][3];
    double T[3][3];
    int k = 0;
    for (auto vh : mesh.fv_range(fh)) {
        if (k == 3)
            break;
        const auto p = mesh.point(vh);
        const auto t = mesh.texcoord2D(vh);
        for (int r = 0; r < 3; ++r)
            P[r][k] = double(p[r]);
        T[0][k] = double(t[0]);
        T[1][k] = double(t[1]);
        T[2][k] = 1.0;
        ++k;
    }
    const double det = T[0][0] * (T[1][1] * T[2][2] - T[1][2] * T[2][1]) -
                       T[0][1] * (T[1][0] * T[2][2] - T[1][2] * T[2][0]) +
                       T[0][2] * (T[1][0] * T[2][1] - T[1][1] * T[2][0]);
    const double inv = 1.0 / det;
    double Ti[3][3];
    Ti[0][0] = (T[1][1] * T[2][2] - T[1][2] * T[2][1]) * inv;
    Ti[0][1] = (T[0][2] * T[2][1] - T[0][1] * T[2][2]) * inv;
    Ti[0][2] = (T[0][1] * T[1][2] - T[0][2] * T[1][1]) * inv;
    Ti[1][0] = (T[1][2] * T[2][0] - T[1][0] * T[2][2]) * inv;
    Ti[1][1] = (T[0][0] * T[2][2] - T[0][2] * T[2][0]) * inv;
    Ti[1][2] = (T[0][2] * T[1][0] - T[0][0] * T[1][2]) * inv;
    Ti[2][0] = (T[1][0] * T[2][1] - T[1][1] * T[2][0]) * inv;
    Ti[2][1] = (T[0][1] * T[2][0] - T[0][0] * T[2][1]) * inv;
    Ti[2][2] = (T[0][0] * T[1][1] - T[0][1] * T[1][0]) * inv;
    std::array<float, 9> R{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            double v = 0.0;
            for (int i = 0; i < 3; ++i)
                v += P[r][i] * Ti[i][c];
            R[std::size_t(3 * c + r)] = float(v);
        }
    return R;
}

// The pick records of one mesh: per corner position, then the second field, then the face's
// id colour.
template <class Second>
std::vector<std::uint8_t> pickRecords(const TriMeshd& mesh, unsigned secondBytes, Second second)
{
    const std::size_t stride = 12 + secondBytes + 4;
    std::vector<std::uint8_t> bytes(stride * 3 * mesh.n_faces());
    const std::int64_t faceCount = std::int64_t(mesh.n_faces());
#pragma omp parallel for schedule(static) if (faceCount > 65536)
    for (std::int64_t i = 0; i < faceCount; ++i) {
        const TriMeshd::FaceHandle fh(static_cast<int>(i));
        const Vec4uc color = id_to_pick_color(int(i));
        RecordWriter w{bytes.data() + std::size_t(i) * 3 * stride};
        TriMeshd::HalfedgeHandle heh = mesh.halfedge_handle(fh);
        for (int corner = 0; corner < 3; ++corner, heh = mesh.next_halfedge_handle(heh)) {
            const TriMeshd::VertexHandle vh = mesh.to_vertex_handle(heh);
            w.vec3(mesh.point(vh));
            second(w, fh, vh);
            w.bytes(color.data(), 4);
        }
    }
    return bytes;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// MeshRenderObject

void MeshRenderObject::reset()
{
    m_vertexBuffer.destroy();
    m_indexBuffer.destroy();
    m_vertexArray.destroy();
    deletePickBuffers();
    m_mode = 0;
    m_flags = 0;
    m_edgeCount = m_vertexCount = m_faceCount = 0;
}

void MeshRenderObject::releaseBuffers()
{
    reset();
    m_texture.reset();
}

void MeshRenderObject::deletePickBuffers()
{
    m_pickBuffer.destroy();
    m_pickArray.destroy();
    m_pickForm = 0;
}

void MeshRenderObject::setupAttributes(int flags)
{
    auto* f = glFunctions("MeshRenderObject::setupAttributes");
    if (!f)
        return;
    const MeshVertexLayout& layout = MeshVertexLayout::instance();
    const GLsizei stride = GLsizei(layout.vertexSize(flags));
    auto pointer = [&](int bit, GLint components, GLenum type, GLboolean normalized) {
        const GLuint location = GLuint(layout.attributeLocation(bit));
        f->glEnableVertexAttribArray(location);
        f->glVertexAttribPointer(location, components, type, normalized, stride,
                                 reinterpret_cast<const void*>(std::intptr_t(layout.attributeOffset(bit, flags))));
    };
    if (flags & MeshAttrib::Vertex)
        pointer(MeshAttrib::Vertex, 3, GL_FLOAT, GL_FALSE);
    if (flags & MeshAttrib::Normal)
        pointer(MeshAttrib::Normal, 3, GL_FLOAT, GL_FALSE);
    if (flags & MeshAttrib::Color)
        pointer(MeshAttrib::Color, 3, GL_UNSIGNED_BYTE, GL_TRUE);
    if (flags & MeshAttrib::TexCoord)
        pointer(MeshAttrib::TexCoord, 2, GL_FLOAT, GL_FALSE);
    if (flags & MeshAttrib::BaryCoord) {
        const GLuint location = GLuint(layout.attributeLocation(MeshAttrib::BaryCoord));
        f->glEnableVertexAttribArray(location);
        f->glVertexAttribIPointer(
            location, 1, GL_UNSIGNED_BYTE, stride,
            reinterpret_cast<const void*>(std::intptr_t(layout.attributeOffset(MeshAttrib::BaryCoord, flags))));
    }
    if (allMatrixColumns(flags)) {
        pointer(MeshAttrib::MapTex2Vert0, 3, GL_FLOAT, GL_FALSE);
        pointer(MeshAttrib::MapTex2Vert1, 3, GL_FLOAT, GL_FALSE);
        pointer(MeshAttrib::MapTex2Vert2, 3, GL_FLOAT, GL_FALSE);
    }
}

bool MeshRenderObject::uploadMesh(const TriMeshd& mesh, int mode, int flags) { return upload(mesh, mode, flags); }
bool MeshRenderObject::uploadMesh(const TriMeshf& mesh, int mode, int flags) { return upload(mesh, mode, flags); }

template <class Mesh>
bool MeshRenderObject::upload(const Mesh& mesh, int mode, int flags)
{
    if (m_keepNames) {
        m_mode = m_flags = 0;
        m_edgeCount = m_vertexCount = m_faceCount = 0;
    } else {
        reset();
    }
    auto* f = glFunctions("MeshRenderObject::uploadMesh");
    if (!f)
        return false;
    const std::uint64_t faces = mesh.n_faces();
    const std::uint64_t edges = mesh.n_edges();
    const std::uint64_t vertices = mesh.n_vertices();

    if (flags & MeshAttrib::Status) {
        LOG_ERROR_STREAM("Status attribute not handled" << std::endl);
        return false;
    }
    if ((flags & MeshAttrib::TexCoord) && !mesh.has_vertex_texcoords2D()) {
        LOG_ERROR_STREAM("Texcoord attrib requested, but mesh has no texture coordinates" << std::endl);
        return false;
    }
    // Reading a normal the mesh does not hold would read a missing property.
    if ((flags & MeshAttrib::Normal) &&
        ((mode == AttribInterpolation::Flat && !mesh.has_face_normals()) ||
         (mode == AttribInterpolation::Smooth && !mesh.has_vertex_normals()))) {
        LOG_ERROR_STREAM("Normal attrib requested, but mesh has no normals" << std::endl);
        return false;
    }

    const MeshVertexLayout& layout = MeshVertexLayout::instance();
    const unsigned stride = layout.vertexSize(flags);
    const bool matrix = allMatrixColumns(flags);
    const unsigned matrixBytes = layout.vertexSize(flags & MeshAttrib::MapTex2Vert);

    auto uploadVertices = [&](const void* data, std::size_t size) {
        m_vertexBuffer.bind();
        f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), data, GL_STATIC_DRAW);
        m_vertexBuffer.release();
    };

    if (mode == AttribInterpolation::Flat) {
        // Every face writes its own three records, so the faces are packed in parallel. The
        // bytes are zeroed only where a record keeps unwritten matrix columns.
        const std::size_t size = std::size_t(stride) * 3 * faces;
        std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
        if (!matrix && matrixBytes > 0)
            std::memset(bytes.get(), 0, size);
        const bool faceColors = mesh.has_face_colors();
        const std::int64_t faceCount = std::int64_t(faces);
#pragma omp parallel for schedule(static) if (faceCount > 65536)
        for (std::int64_t i = 0; i < faceCount; ++i) {
            const typename Mesh::FaceHandle fh(static_cast<int>(i));
            RecordWriter w{bytes.get() + std::size_t(i) * 3 * stride};
            std::array<float, 9> R{};
            if (matrix)
                R = textureToPositionMatrix(mesh, fh);
            std::uint8_t color[3] = {255, 255, 255};
            if ((flags & MeshAttrib::Color) && faceColors) {
                const auto c = mesh.color(fh);
                color[0] = std::uint8_t(c[0]);
                color[1] = std::uint8_t(c[1]);
                color[2] = std::uint8_t(c[2]);
            }
            std::uint8_t bary = 1;
            typename Mesh::HalfedgeHandle heh = mesh.halfedge_handle(fh);
            for (int corner = 0; corner < 3; ++corner, heh = mesh.next_halfedge_handle(heh)) {
                const typename Mesh::VertexHandle vh = mesh.to_vertex_handle(heh);
                if (flags & MeshAttrib::Vertex)
                    w.vec3(mesh.point(vh));
                if (flags & MeshAttrib::Normal)
                    w.vec3(mesh.normal(fh));
                if (flags & MeshAttrib::Color)
                    w.bytes(color, 3);
                if (flags & MeshAttrib::TexCoord)
                    w.vec2(mesh.texcoord2D(vh));
                if (flags & MeshAttrib::BaryCoord) {
                    w.bytes(&bary, 1);
                    bary = std::uint8_t(bary << 1);
                }
                if (matrix)
                    w.floats(R.data(), 9);
                else
                    w.skip(matrixBytes);   // some columns asked for: their bytes stay zero
            }
        }
        uploadVertices(bytes.get(), size);
        m_vertexArray.bind();
        m_vertexBuffer.bind();
        setupAttributes(flags);
        m_vertexArray.release();
    } else if (mode == AttribInterpolation::Smooth) {
        if (matrix) {
            LOG_ERROR_STREAM("MapTex2Vert does not support smooth interpolation" << std::endl);
            return false;
        }
        if (flags & MeshAttrib::BaryCoord) {
            LOG_ERROR_STREAM("Barycoord does not support smooth interpolation" << std::endl);
            return false;
        }
        std::vector<std::uint8_t> bytes(std::size_t(stride) * vertices);
        RecordWriter w{bytes.data()};
        const bool vertexColors = mesh.has_vertex_colors();
        const std::uint8_t white[3] = {255, 255, 255};
        for (std::uint64_t i = 0; i < vertices; ++i) {
            const typename Mesh::VertexHandle vh(static_cast<int>(i));
            if (flags & MeshAttrib::Vertex)
                w.vec3(mesh.point(vh));
            if (flags & MeshAttrib::Normal)
                w.vec3(mesh.normal(vh));
            if (flags & MeshAttrib::Color) {
                if (vertexColors) {
                    const auto c = mesh.color(vh);
                    const std::uint8_t b[3] = {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2])};
                    w.bytes(b, 3);
                } else {
                    w.bytes(white, 3);
                }
            }
            if (flags & MeshAttrib::TexCoord)
                w.vec2(mesh.texcoord2D(vh));
            w.skip(matrixBytes);
        }
        std::vector<std::uint32_t> indices;
        indices.reserve(std::size_t(3 * faces));
        for (std::uint64_t i = 0; i < faces; ++i) {
            typename Mesh::HalfedgeHandle heh = mesh.halfedge_handle(typename Mesh::FaceHandle(static_cast<int>(i)));
            for (int corner = 0; corner < 3; ++corner, heh = mesh.next_halfedge_handle(heh))
                indices.push_back(std::uint32_t(mesh.to_vertex_handle(heh).idx()));
        }
        uploadVertices(bytes.data(), bytes.size());
        m_indexBuffer.bind();
        f->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(4 * indices.size()), indices.data(), GL_STATIC_DRAW);
        m_indexBuffer.release();
        m_vertexArray.bind();
        m_vertexBuffer.bind();
        setupAttributes(flags);
        m_indexBuffer.bind();
        m_vertexArray.release();
    } else if (mode == AttribInterpolation::Edges) {
        if (flags != MeshAttrib::Vertex) {
            LOG_ERROR_STREAM("Unhandled vertex attrib combination" << std::endl);
            return false;
        }
        std::vector<float> positions;
        positions.reserve(std::size_t(6 * edges));
        for (std::uint64_t i = 0; i < edges; ++i)
            for (int k = 0; k < 2; ++k) {
                const auto p = mesh.point(mesh.to_vertex_handle(typename Mesh::HalfedgeHandle(int(2 * i + k))));
                positions.insert(positions.end(), {float(p[0]), float(p[1]), float(p[2])});
            }
        uploadVertices(positions.data(), 4 * positions.size());
        m_vertexArray.bind();
        m_vertexBuffer.bind();
        const GLuint location = GLuint(layout.attributeLocation(MeshAttrib::Vertex));
        f->glEnableVertexAttribArray(location);
        f->glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        m_vertexArray.release();
    } else {
        LOG_ERROR_STREAM("Undefined attrib interpolation : " << mode << std::endl);
        return false;
    }

    m_mode = mode;
    m_flags = flags;
    m_faceCount = faces;
    m_edgeCount = edges;
    m_vertexCount = vertices;
    return true;
}

bool MeshRenderObject::update_from_mesh(const TriMeshd& mesh)
{
    if (m_mode == 0)
        return false;
    const int pickForm = m_pickForm;
    m_keepNames = mesh.n_faces() == m_faceCount && mesh.n_edges() == m_edgeCount && mesh.n_vertices() == m_vertexCount;
    bool ok = upload(mesh, m_mode, m_flags);
    if (ok && pickForm == 1)
        ok = uploadPickIds(mesh);
    else if (ok && pickForm == 2)
        ok = uploadTexturedPickIds(mesh);
    m_keepNames = false;
    return ok;
}

void MeshRenderObject::uploadPickRecords(const std::vector<std::uint8_t>& bytes, int secondBit, int secondComponents)
{
    if (bytes.empty())
        return;
    auto* f = glFunctions("MeshRenderObject pick upload");
    if (!f)
        return;
    const MeshVertexLayout& layout = MeshVertexLayout::instance();
    const GLsizei stride = GLsizei(12 + 4 * secondComponents + 4);
    m_pickBuffer.bind();
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes.size()), bytes.data(), GL_STATIC_DRAW);
    m_pickBuffer.release();
    m_pickArray.bind();
    m_pickBuffer.bind();
    const GLuint vertex = GLuint(layout.attributeLocation(MeshAttrib::Vertex));
    const GLuint second = GLuint(layout.attributeLocation(secondBit));
    const GLuint color = GLuint(layout.attributeLocation(MeshAttrib::Color));
    f->glEnableVertexAttribArray(vertex);
    f->glVertexAttribPointer(vertex, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    f->glEnableVertexAttribArray(second);
    f->glVertexAttribPointer(second, secondComponents, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    f->glEnableVertexAttribArray(color);
    f->glVertexAttribPointer(color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<const void*>(std::intptr_t(12 + 4 * secondComponents)));
    m_pickArray.release();
}

bool MeshRenderObject::beginPickUpload(const TriMeshd& mesh)
{
    if (!m_keepNames)
        deletePickBuffers();
    if (mesh.n_faces() != m_faceCount || mesh.n_edges() != m_edgeCount || mesh.n_vertices() != m_vertexCount) {
        LOG_ERROR_STREAM("Mesh dimensions mismatch" << std::endl);
        return false;
    }
    return true;
}

bool MeshRenderObject::uploadPickIds(const TriMeshd& mesh)
{
    if (!beginPickUpload(mesh))
        return false;
    // A mesh without face normals gets zero normals: the pick programs do not need them.
    const bool normals = mesh.has_face_normals();
    const auto bytes = pickRecords(mesh, 12, [&](RecordWriter& w, TriMeshd::FaceHandle fh, TriMeshd::VertexHandle) {
        if (normals)
            w.vec3(mesh.normal(fh));
        else
            w.vec3(Vec3f(0.0f, 0.0f, 0.0f));
    });
    uploadPickRecords(bytes, MeshAttrib::Normal, 3);
    m_pickForm = 1;
    return true;
}

bool MeshRenderObject::uploadTexturedPickIds(const TriMeshd& mesh)
{
    if (!beginPickUpload(mesh))
        return false;
    if (!mesh.has_vertex_texcoords2D())
        return false;
    const auto bytes = pickRecords(mesh, 8, [&](RecordWriter& w, TriMeshd::FaceHandle, TriMeshd::VertexHandle vh) {
        w.vec2(mesh.texcoord2D(vh));
    });
    uploadPickRecords(bytes, MeshAttrib::TexCoord, 2);
    m_pickForm = 2;
    return true;
}

void MeshRenderObject::draw()
{
    auto* f = glFunctions("MeshRenderObject::draw");
    if (!f)
        return;
    const bool textured = (m_flags & MeshAttrib::TexCoord) && m_texture && m_texture->name() != 0;
    if (m_mode == AttribInterpolation::Flat || m_mode == AttribInterpolation::Smooth) {
        if (m_faceCount == 0)
            return;
        if (textured)
            m_texture->bind();
        m_vertexArray.bind();
        if (m_mode == AttribInterpolation::Flat)
            f->glDrawArrays(GL_TRIANGLES, 0, GLsizei(3 * m_faceCount));
        else
            f->glDrawElements(GL_TRIANGLES, GLsizei(3 * m_faceCount), GL_UNSIGNED_INT, nullptr);
        m_vertexArray.release();
        if (textured)
            m_texture->release();
    } else if (m_mode == AttribInterpolation::Edges) {
        if (m_edgeCount == 0)
            return;
        m_vertexArray.bind();
        f->glDrawArrays(GL_LINES, 0, GLsizei(2 * m_edgeCount));
        m_vertexArray.release();
    }
}

void MeshRenderObject::drawPickIds()
{
    if (m_faceCount == 0 || !m_pickArray.isCreated())
        return;
    auto* f = glFunctions("MeshRenderObject::drawPickIds");
    if (!f)
        return;
    m_pickArray.bind();
    f->glDrawArrays(GL_TRIANGLES, 0, GLsizei(3 * m_faceCount));
    m_pickArray.release();
}

void MeshRenderObject::setTextureImage(const QImage& image) { m_texture = createTextureFromImage(image); }

// ---------------------------------------------------------------------------------------------
// Textures

void imageToTextureBytes(const QImage& image, std::vector<std::uint8_t>& bytes, bool withAlpha)
{
    const int w = image.width();
    const int h = image.height();
    const int channels = withAlpha ? 4 : 3;
    bytes.assign(std::size_t(w) * std::size_t(h) * std::size_t(channels), 0);
    if (w == 0 || h == 0)
        return;
    const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                           : QImage::Format_RGB32);
    const bool alpha = image.hasAlphaChannel();
    std::uint8_t* out = bytes.data();
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            *out++ = std::uint8_t(qRed(p));
            *out++ = std::uint8_t(qGreen(p));
            *out++ = std::uint8_t(qBlue(p));
            if (withAlpha)
                *out++ = alpha ? std::uint8_t(qAlpha(p)) : 255;
        }
    }
}

std::shared_ptr<Texture2D> createTextureFromImage(const QImage& image)
{
    if (image.width() == 0 || image.height() == 0)
        LOG_ERROR_STREAM("MeshRenderObject: no valid texture data." << std::endl);
    std::vector<std::uint8_t> bytes;
    imageToTextureBytes(image, bytes, true);
    auto texture = std::make_shared<Texture2D>(GL_TEXTURE0);
    auto* f = glFunctions("createTextureFromImage");
    if (!f)
        return texture;
    f->glGenTextures(1, &texture->name());
    texture->bind();
    if (!bytes.empty())
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width(), image.height(), 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, bytes.data());
    f->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 8.0f);
    texture->setParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    texture->setParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    texture->setParameter(GL_TEXTURE_WRAP_S, GL_REPEAT);
    texture->setParameter(GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Mipmaps of a texture without storage are an invalid operation: only with an image.
    if (!bytes.empty())
        f->glGenerateMipmap(GL_TEXTURE_2D);
    texture->release();
    return texture;
}

// ---------------------------------------------------------------------------------------------
// Screen icons

TriMeshd screenIconQuads(const std::vector<Vec3d>& points)
{
    TriMeshd mesh;
    mesh.request_vertex_texcoords2D();
    using UV = TriMeshd::TexCoord2D;
    const UV corners[4] = {UV(-1, -1), UV(1, -1), UV(1, 1), UV(-1, 1)};
    for (const Vec3d& p : points) {
        TriMeshd::VertexHandle v[4];
        for (int c = 0; c < 4; ++c) {
            v[c] = mesh.add_vertex(p);
            mesh.set_texcoord2D(v[c], corners[c]);
        }
        mesh.add_face(v[0], v[1], v[2]);
        mesh.add_face(v[0], v[2], v[3]);
    }
    return mesh;
}

QImage screenIconImage(const QString& resource)
{
    const QIcon icon(resource);
    QImage image = icon.pixmap(icon.actualSize(QSize(512, 512))).toImage();
    if (image.isNull()) {
        LOG_ERROR("Icon resource missing: {}", resource.toStdString());
        image = QImage(512, 512, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------------------------------------
// Selection sphere

void SelectionSphere::makeMarkerSphere()
{
    const auto sphere = make_icosphere(3, 1.0);
    uploadMesh(*sphere, AttribInterpolation::Smooth, MeshAttrib::Vertex | MeshAttrib::Normal);
    m_baseColor = Vec4f(96.0f / 255.0f, 151.0f / 255.0f, 50.0f / 255.0f, 0.7f);
    setScale(0.15f);
}

void SelectionSphere::setPosition(const Vec3f& position)
{
    m_position = position;
    updateModelMatrix();
}

void SelectionSphere::setScale(float scale)
{
    m_scale = std::max(scale, 0.01f);
    updateModelMatrix();
}

void SelectionSphere::updateModelMatrix()
{
    Matrix4x4 m;
    m.multiply_right(Matrix4x4::translation(Vec3d(m_position[0], m_position[1], m_position[2])));
    m.multiply_right(Matrix4x4::scaling(Vec3d(m_scale, m_scale, m_scale)));
    m_modelMatrix = m;
}

// ---------------------------------------------------------------------------------------------
// Mesh utilities

void compute_mesh_bbox(const TriMeshd& mesh, Vec3d& min, Vec3d& max)
{
    min = max = Vec3d(0.0, 0.0, 0.0);
    if (mesh.n_vertices() == 0)
        return;
    min = max = mesh.point(TriMeshd::VertexHandle(0));
    extend_mesh_bbox(mesh, min, max);
}

void extend_mesh_bbox(const TriMeshd& mesh, Vec3d& min, Vec3d& max)
{
    for (std::size_t i = 0; i < mesh.n_vertices(); ++i) {
        const Vec3d& p = mesh.point(TriMeshd::VertexHandle(int(i)));
        for (int k = 0; k < 3; ++k) {
            min[k] = std::min(min[k], p[k]);
            max[k] = std::max(max[k], p[k]);
        }
    }
}

void transform_mesh_points(TriMeshd& mesh, const double* m)
{
    for (std::size_t i = 0; i < mesh.n_vertices(); ++i) {
        const TriMeshd::VertexHandle vh(static_cast<int>(i));
        const Vec3d p = mesh.point(vh);
        mesh.set_point(vh, Vec3d(m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                                 m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                                 m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]));
    }
    mesh.update_normals();
}

double vector_angle(const Vec3d& a, const Vec3d& b) { return std::atan2(OpenMesh::cross(a, b).norm(), OpenMesh::dot(a, b)); }

}  // namespace Xol
