#include "Geometry/OmBodyCheck.h"

#include <OpenMesh/Core/Mesh/BaseKernel.hh>
#include <OpenMesh/Core/Utils/PropertyCreator.hh>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace Xol {

namespace {

// The mesh library's binary reader trusts the counts and indices it reads: a damaged body
// makes it write out of bounds or allocate without limit. The body is checked here first,
// chunk by chunk, against its own size and the mesh's counts, the way that reader walks it:
//   header: "OM", mesh kind, version, u32 vertex, face and edge counts;
//   chunks: u16 header (bit 1 named, bits 2-4 entity, 5-8 type, 9 signed, 10 float,
//   11-13 dimensions - 1, 14-15 size code), for a named chunk a name (u8 length, bytes), for
//   a custom property (from version 2.2 on) its type name, a u32 byte count and the bytes,
//   for the others one element per entity; a sentinel chunk (entity 7) ends the body.
// Only the forms this reader knows are let through; the message says what is wrong.
class MeshBodyCheck
{
public:
    MeshBodyCheck(const std::string& body, const OpenMesh::BaseKernel& mesh, bool swap)
        : m_body(body), m_mesh(mesh), m_swap(swap)
    {
    }

    bool check(std::string& why)
    {
        if (m_body.size() < 16 || m_body[0] != 'O' || m_body[1] != 'M')
            return fail(why, "not a mesh body");
        const uint8_t version = static_cast<uint8_t>(m_body[3]);
        if ((version >> 5) < 2)
            return fail(why, "mesh body of an unsupported older version");
        m_typeNames = version >= ((2 << 5) | 2);
        m_vertices = u32(4);
        m_faces = u32(8);
        m_edges = u32(12);
        m_at = 16;
        // Every vertex, face and half-edge has at least one byte of topology in the body.
        const uint64_t size = m_body.size();
        if (m_vertices > size || m_faces > size || 2 * m_edges > size)
            return fail(why, "mesh counts larger than the file can hold");
        bool created[8] = {false, false, false, false, false, false, false, false};
        for (;;) {
            if (m_at == size)
                break;  // the reader stops at the end of the data as well
            if (size - m_at < 2)
                return fail(why, "truncated chunk header");
            const unsigned low = uint8_t(m_body[m_at + (m_swap ? 1 : 0)]);
            const unsigned high = uint8_t(m_body[m_at + (m_swap ? 0 : 1)]);
            const unsigned h = low | (high << 8);
            m_at += 2;
            const bool named = (h >> 1) & 1;
            const unsigned entity = (h >> 2) & 7;
            const unsigned type = (h >> 5) & 15;
            const bool isSigned = (h >> 9) & 1;
            const bool isFloat = (h >> 10) & 1;
            const unsigned dims = ((h >> 11) & 7) + 1;
            const unsigned sizeCode = (h >> 14) & 3;
            if (entity == 7)
                break;  // sentinel
            std::string name;
            if (named && !string8(name))
                return fail(why, "truncated property name");
            uint64_t count = 0;
            switch (entity) {
            case 0: count = m_vertices; break;
            case 1: count = 1; break;
            case 2: count = m_faces; break;
            case 4: count = m_edges; break;
            case 6: count = 2 * m_edges; break;
            default: return fail(why, "unknown chunk entity");
            }
            // The chunk that creates an entity's elements comes first and only once.
            const bool creates = (entity == 0 && type == 0) || (entity == 6 && type == 7) || (entity == 2 && type == 7);
            const unsigned owner = entity == 4 ? 6u : entity;
            if (creates) {
                if (created[entity])
                    return fail(why, "elements created twice");
                created[entity] = true;
            } else if (entity != 1 && count > 0 && !created[owner]) {
                return fail(why, "chunk before its elements exist");
            }
            if (type == 6) {
                if (!custom(entity, name, count, why))
                    return false;
                continue;
            }
            uint64_t component = 0;
            switch (type) {
            case 0:  // positions
            case 1:  // normals
                if (!isFloat || sizeCode > 1 || dims != 3)
                    return fail(why, "unsupported position or normal format");
                component = 4u << sizeCode;
                break;
            case 2:  // texture coordinates: the reader takes two 32-bit floats per element
                if (!isFloat || sizeCode != 0 || dims != 2)
                    return fail(why, "unsupported texture coordinate format");
                component = 4;
                break;
            case 3:  // status
                if (dims != 1 || sizeCode != 0)
                    return fail(why, "unsupported status format");
                component = 1;
                break;
            case 4:  // colours: the reader takes three bytes per element
                if (isFloat || sizeCode != 0 || dims != 3)
                    return fail(why, "unsupported colour format");
                component = 1;
                break;
            case 7:  // topology: signed indices of 1, 2, 4 or 8 bytes
                if (!isSigned || sizeCode > 3 || (entity == 6 ? dims != 3 : dims != 1) || entity == 4 || entity == 1)
                    return fail(why, "unsupported topology format");
                component = 1u << sizeCode;
                break;
            default:
                return fail(why, "unknown chunk type");
            }
            const uint64_t element = component * dims;
            if (count > (size - m_at) / element)
                return fail(why, "chunk larger than the file");
            if (type == 7 && !indices(entity, count, component, why))
                return false;
            m_at += count * element;
        }
        if (!created[0] && m_vertices > 0)
            return fail(why, "vertices without positions");
        return consistent(why);
    }

private:
    bool fail(std::string& why, const char* text)
    {
        why = text;
        return false;
    }
    // n bytes at at, in the body's byte order, reversed when it is not the machine's.
    void load(void* out, uint64_t at, unsigned n) const
    {
        std::memcpy(out, m_body.data() + at, n);
        if (m_swap)
            std::reverse(static_cast<char*>(out), static_cast<char*>(out) + n);
    }
    uint32_t u32(uint64_t at) const
    {
        uint32_t v = 0;
        load(&v, at, 4);
        return v;
    }
    bool string8(std::string& out)
    {
        if (m_at >= m_body.size())
            return false;
        const size_t n = uint8_t(m_body[m_at]);
        if (m_body.size() - m_at - 1 < n)
            return false;
        out.assign(m_body, m_at + 1, n);
        m_at += 1 + n;
        return true;
    }
    int64_t index(uint64_t at, uint64_t bytes) const
    {
        switch (bytes) {
        case 1: return int8_t(m_body[at]);
        case 2: { int16_t v; load(&v, at, 2); return v; }
        case 4: { int32_t v; load(&v, at, 4); return v; }
        default: { int64_t v; load(&v, at, 8); return v; }
        }
    }
    // Every index must name an element of the mesh (-1 where "none" is allowed).
    bool indices(unsigned entity, uint64_t count, uint64_t bytes, std::string& why)
    {
        const int64_t halfedges = 2 * int64_t(m_edges);
        uint64_t at = m_at;
        for (uint64_t i = 0; i < count; ++i) {
            if (entity == 0) {  // vertex: outgoing half-edge or none
                const int64_t h = index(at, bytes);
                at += bytes;
                if (h < -1 || h >= halfedges)
                    return fail(why, "vertex topology index out of range");
                m_vertexHalfedge.push_back(h);
            } else if (entity == 2) {  // face: one of its half-edges
                const int64_t h = index(at, bytes);
                at += bytes;
                if (h < 0 || h >= halfedges)
                    return fail(why, "face topology index out of range");
                m_faceHalfedge.push_back(h);
            } else {  // half-edge: next half-edge, target vertex, face or none
                const int64_t next = index(at, bytes), to = index(at + bytes, bytes), face = index(at + 2 * bytes, bytes);
                at += 3 * bytes;
                if (next < 0 || next >= halfedges || to < 0 || to >= int64_t(m_vertices) || face < -1 ||
                    face >= int64_t(m_faces))
                    return fail(why, "half-edge topology index out of range");
                m_next.push_back(next);
                m_to.push_back(to);
                m_face.push_back(face);
            }
        }
        return true;
    }

    // The connectivity must be one the mesh's walks can follow: every half-edge's successor
    // starts where it ends, the successors form closed loops of one face (or of none), a
    // face's half-edge belongs to it, and a vertex's half-edge leaves it.
    bool consistent(std::string& why)
    {
        const size_t halfedges = m_next.size();
        if (halfedges != 2 * m_edges || m_faceHalfedge.size() != m_faces ||
            (m_vertices > 0 && m_vertexHalfedge.size() != m_vertices))
            return fail(why, "topology incomplete");
        for (size_t h = 0; h < halfedges; ++h) {
            const size_t next = size_t(m_next[h]);
            if (m_to[next ^ 1] != m_to[h] || m_face[next] != m_face[h])
                return fail(why, "half-edge successor does not continue its loop");
        }
        // Successor loops are closed: every half-edge is some half-edge's successor once.
        std::vector<uint8_t> reached(halfedges, 0);
        for (size_t h = 0; h < halfedges; ++h) {
            if (reached[size_t(m_next[h])]++)
                return fail(why, "half-edge loops are not closed");
        }
        for (size_t f = 0; f < m_faceHalfedge.size(); ++f)
            if (m_face[size_t(m_faceHalfedge[f])] != int64_t(f))
                return fail(why, "face half-edge of another face");
        // A triangle mesh's faces are triangles.
        for (size_t h = 0; h < halfedges; ++h)
            if (m_face[h] >= 0 && size_t(m_next[size_t(m_next[size_t(m_next[h])])]) != h)
                return fail(why, "face of a triangle mesh is not a triangle");
        for (size_t v = 0; v < m_vertexHalfedge.size(); ++v)
            if (m_vertexHalfedge[v] >= 0 && m_to[size_t(m_vertexHalfedge[v]) ^ 1] != int64_t(v))
                return fail(why, "vertex half-edge does not leave the vertex");
        return true;
    }
    // A custom property: skipped by the reader unless the mesh has one of that name, or the
    // reader can create one for its stored type name; that property must then take exactly
    // the bytes stored.
    bool custom(unsigned entity, const std::string& name, uint64_t count, std::string& why)
    {
        std::string typeName;
        if (m_typeNames && !string8(typeName))
            return fail(why, "truncated property type");
        if (m_body.size() - m_at < 4)
            return fail(why, "truncated property size");
        const uint64_t bytes = u32(m_at);
        m_at += 4;
        if (bytes > m_body.size() - m_at)
            return fail(why, "property larger than the file");
        const OpenMesh::BaseProperty* property = nullptr;
        switch (entity) {
        case 0: property = m_mesh._get_vprop(name); break;
        case 1: property = m_mesh._get_mprop(name); break;
        case 2: property = m_mesh._get_fprop(name); break;
        case 4: property = m_mesh._get_eprop(name); break;
        case 6: property = m_mesh._get_hprop(name); break;
        default: break;
        }
        const OpenMesh::BaseProperty* meshProperty = property;
        // What the reader would create for a property the mesh lacks, made in a scratch kernel.
        OpenMesh::BaseKernel scratch;
        if (!property && !typeName.empty()) {
            switch (entity) {
            case 0: OpenMesh::create_property_from_string<OpenMesh::VertexHandle>(scratch, typeName, name); break;
            case 1: OpenMesh::create_property_from_string<OpenMesh::MeshHandle>(scratch, typeName, name); break;
            case 2: OpenMesh::create_property_from_string<OpenMesh::FaceHandle>(scratch, typeName, name); break;
            case 4: OpenMesh::create_property_from_string<OpenMesh::EdgeHandle>(scratch, typeName, name); break;
            case 6: OpenMesh::create_property_from_string<OpenMesh::HalfedgeHandle>(scratch, typeName, name); break;
            default: break;
            }
            property = only_property(scratch);
        }
        const bool created = property && property != meshProperty;
        if (property) {
            const size_t element = property->element_size();
            // A created property of a type without fixed size is left to the reader, as before.
            if (created && element == OpenMesh::BaseProperty::UnknownSize) {
                m_at += bytes;
                return true;
            }
            if (element == OpenMesh::BaseProperty::UnknownSize || bytes != count * element)
                return fail(why, "property size does not match the mesh");
        }
        m_at += bytes;
        return true;
    }

    // The one property of a kernel that holds a single one, or null.
    static const OpenMesh::BaseProperty* only_property(const OpenMesh::BaseKernel& kernel)
    {
        for (const auto& [begin, end] : {std::pair{kernel.vprops_begin(), kernel.vprops_end()},
                                         std::pair{kernel.hprops_begin(), kernel.hprops_end()},
                                         std::pair{kernel.eprops_begin(), kernel.eprops_end()},
                                         std::pair{kernel.fprops_begin(), kernel.fprops_end()},
                                         std::pair{kernel.mprops_begin(), kernel.mprops_end()}})
            for (auto it = begin; it != end; ++it)
                if (*it)
                    return *it;
        return nullptr;
    }

    const std::string& m_body;
    const OpenMesh::BaseKernel& m_mesh;
    const bool m_swap;
    std::vector<int64_t> m_next, m_to, m_face, m_faceHalfedge, m_vertexHalfedge;
    bool m_typeNames = true;
    uint64_t m_vertices = 0, m_faces = 0, m_edges = 0;
    uint64_t m_at = 0;
};

}  // namespace

bool check_om_body(const std::string& body, const OpenMesh::BaseKernel& mesh, std::string& why, bool swapped)
{
    return MeshBodyCheck(body, mesh, swapped).check(why);
}

bool read_checked_om_file(const std::string& path, const OpenMesh::BaseKernel& mesh, std::string& body,
                          std::string& why)
{
    body.clear();
    // Only a plain file: a folder opens as a stream on some systems and tells no size.
    std::error_code error;
    const bool plain = std::filesystem::is_regular_file(path, error);
    const std::uintmax_t size = plain ? std::filesystem::file_size(path, error) : 0;
    std::ifstream in;
    if (plain && !error)
        in.open(path, std::ios::binary);
    if (!plain || error || !in) {
        why = "cannot be read";
        return false;
    }
    body.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(body.data(), static_cast<std::streamsize>(size))) {
        body.clear();
        why = "cannot be read";
        return false;
    }
    if (!check_om_body(body, mesh, why)) {
        body.clear();
        return false;
    }
    return true;
}

}  // namespace Xol
