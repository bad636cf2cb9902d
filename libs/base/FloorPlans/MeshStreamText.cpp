#include "FloorPlans/MeshStreamText.h"

#include "Geometry/OmBodyCheck.h"
#include "FloorPlans/LayerId.h"
#include "FloorPlans/SectionBoundaryInfo.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Utils/PropertyCreator.hh>

#include <QByteArray>
#include <QJsonValue>

#include <array>
#include <cstdint>
#include <new>
#include <set>
#include <sstream>

// The mesh library creates a stored property that the mesh being read lacks only for types
// registered by name; the floor-plan types are registered here, beside the reader.
OM_REGISTER_PROPERTY_TYPE(Xol::SectionBoundaryInfo)

OM_REGISTER_PROPERTY_TYPE(Xol::LayerId)

namespace Xol {

namespace {

// Names of the mesh's properties, each prefixed by its element kind.
std::set<std::string> mesh_stream_property_names(const TriMeshd& mesh)
{
    std::set<std::string> names;
    const auto collect = [&names](char kind, auto begin, auto end) {
        for (auto it = begin; it != end; ++it)
            if (*it)
                names.insert(kind + (*it)->name());
    };
    collect('v', mesh.vprops_begin(), mesh.vprops_end());
    collect('h', mesh.hprops_begin(), mesh.hprops_end());
    collect('e', mesh.eprops_begin(), mesh.eprops_end());
    collect('f', mesh.fprops_begin(), mesh.fprops_end());
    collect('m', mesh.mprops_begin(), mesh.mprops_end());
    return names;
}

// A property the reader created came from the stream, which carries persistent ones only:
// it stays persistent, so the next write keeps it.
void mark_read_properties_persistent(TriMeshd& mesh, const std::set<std::string>& before)
{
    const auto mark = [&before](char kind, auto begin, auto end) {
        for (auto it = begin; it != end; ++it)
            if (*it && !before.count(kind + (*it)->name()))
                (*it)->set_persistent(true);
    };
    mark('v', mesh.vprops_begin(), mesh.vprops_end());
    mark('h', mesh.hprops_begin(), mesh.hprops_end());
    mark('e', mesh.eprops_begin(), mesh.eprops_end());
    mark('f', mesh.fprops_begin(), mesh.fprops_end());
    mark('m', mesh.mprops_begin(), mesh.mprops_end());
}

constexpr char kMeshBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace


QString mesh_base64_encode(const std::string& bytes)
{
    const std::size_t n = bytes.size();
    QString text(qsizetype((n + 2) / 3 * 4), Qt::Uninitialized);
    QChar* out = text.data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        *out++ = QLatin1Char(kMeshBase64Alphabet[v >> 18]);
        *out++ = QLatin1Char(kMeshBase64Alphabet[(v >> 12) & 63]);
        *out++ = QLatin1Char(kMeshBase64Alphabet[(v >> 6) & 63]);
        *out++ = QLatin1Char(kMeshBase64Alphabet[v & 63]);
    }
    if (n - i == 1) {
        const uint32_t v = uint32_t(in[i]) << 16;
        *out++ = QLatin1Char(kMeshBase64Alphabet[v >> 18]);
        *out++ = QLatin1Char(kMeshBase64Alphabet[(v >> 12) & 63]);
        *out++ = QLatin1Char('=');
        *out++ = QLatin1Char('=');
    } else if (n - i == 2) {
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8;
        *out++ = QLatin1Char(kMeshBase64Alphabet[v >> 18]);
        *out++ = QLatin1Char(kMeshBase64Alphabet[(v >> 12) & 63]);
        *out++ = QLatin1Char(kMeshBase64Alphabet[(v >> 6) & 63]);
        *out++ = QLatin1Char('=');
    }
    return text;
}

bool mesh_base64_decode(QStringView text, std::string& bytes)
{
    static const auto table = [] {
        std::array<int8_t, 128> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i)
            t[std::size_t(kMeshBase64Alphabet[i])] = int8_t(i);
        return t;
    }();
    qsizetype length = text.size();
    if (length % 4 == 0 && length > 0 && text[length - 1] == QLatin1Char('='))
        length -= text[length - 2] == QLatin1Char('=') ? 2 : 1;
    if (length % 4 == 1)
        return false;
    bytes.assign(std::size_t(length / 4 * 3 + (length % 4 ? length % 4 - 1 : 0)), '\0');
    const QChar* in = text.data();
    char* out = bytes.data();
    const auto sextet = [&](qsizetype i) {
        const char16_t c = in[i].unicode();
        return c < 128 ? int(table[c]) : -1;
    };
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        const int a = sextet(i), b = sextet(i + 1), c = sextet(i + 2), d = sextet(i + 3);
        if ((a | b | c | d) < 0)
            return false;
        const uint32_t v = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | uint32_t(d);
        *out++ = char(v >> 16);
        *out++ = char((v >> 8) & 0xFF);
        *out++ = char(v & 0xFF);
    }
    if (i < length) {  // two or three characters left: one or two bytes
        const int a = sextet(i), b = sextet(i + 1), c = length - i == 3 ? sextet(i + 2) : 0;
        if ((a | b | c) < 0)
            return false;
        const uint32_t v = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6;
        *out++ = char(v >> 16);
        if (length - i == 3)
            *out++ = char((v >> 8) & 0xFF);
    }
    return true;
}

bool report_failure(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

QString mesh_to_base64(const TriMeshd& mesh)
{
    std::ostringstream stream(std::ios::binary);
    if (!OpenMesh::IO::write_mesh(mesh, stream, ".om", OpenMesh::IO::Options::Default, 6))
        return {};
    return mesh_base64_encode(std::move(stream).str());
}

bool mesh_from_base64(const QJsonValue& value, TriMeshd& mesh, QString* why)
{
    if (!value.isString())
        return report_failure(why, QStringLiteral("mesh data is not text"));
    const QString text = value.toString();
    // Four characters carry three bytes.
    if (text.size() / 4 * 3 > kMaxMeshStreamBytes)
        return report_failure(why, QStringLiteral("mesh data too large"));
    try {
        std::string body;
        if (!mesh_base64_decode(text, body))
            return report_failure(why, QStringLiteral("mesh data is not base64"));
        std::string problem;
        OpenMesh::IO::Options options = OpenMesh::IO::Options::Default;
        if (!check_om_body(body, mesh, problem)) {
            // The stream does not say its byte order: one written on a machine of the other
            // order checks out only with its numbers reversed, and is read so.
            std::string swappedProblem;
            if (!check_om_body(body, mesh, swappedProblem, true))
                return report_failure(why, QStringLiteral("damaged mesh data: ") + QString::fromStdString(problem));
            options += OpenMesh::IO::Options::Swap;
        }
        std::istringstream stream(std::move(body), std::ios::binary);
        // An empty target is read into directly and emptied again on failure; any other is
        // read into a copy with its properties, so that a failure keeps it.
        const bool empty = mesh.n_vertices() == 0 && mesh.n_edges() == 0 && mesh.n_faces() == 0;
        TriMeshd copy;
        if (!empty)
            copy = mesh;
        TriMeshd& read = empty ? mesh : copy;
        const std::set<std::string> before = mesh_stream_property_names(read);
        if (!OpenMesh::IO::read_mesh(read, stream, ".om", options, true)) {
            if (empty)
                mesh.clear();
            return report_failure(why, QStringLiteral("mesh data cannot be read"));
        }
        mark_read_properties_persistent(read, before);
        if (!empty)
            mesh = copy;
        return true;
    } catch (const std::bad_alloc&) {
        return report_failure(why, QStringLiteral("out of memory reading mesh data"));
    }
}

}  // namespace Xol
