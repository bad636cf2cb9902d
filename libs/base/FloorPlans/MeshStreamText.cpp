#include "FloorPlans/MeshStreamText.h"

#include "Data/OmBodyCheck.h"
#include "FloorPlans/LayerId.h"
#include "FloorPlans/SectionBoundaryInfo.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Utils/PropertyCreator.hh>

#include <QByteArray>
#include <QJsonValue>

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

}  // namespace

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
    const std::string bytes = std::move(stream).str();
    return QString::fromLatin1(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).toBase64());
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
        const auto decoded =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return report_failure(why, QStringLiteral("mesh data is not base64"));
        std::string body(decoded.decoded.constData(), std::size_t(decoded.decoded.size()));
        std::string problem;
        if (!check_om_body(body, mesh, problem))
            return report_failure(why, QStringLiteral("damaged mesh data: ") + QString::fromStdString(problem));
        // Read into a copy that has the target's properties, so a failure keeps the target.
        TriMeshd read = mesh;
        std::istringstream stream(std::move(body), std::ios::binary);
        OpenMesh::IO::Options options = OpenMesh::IO::Options::Default;
        const std::set<std::string> before = mesh_stream_property_names(read);
        if (!OpenMesh::IO::read_mesh(read, stream, ".om", options, true))
            return report_failure(why, QStringLiteral("mesh data cannot be read"));
        mark_read_properties_persistent(read, before);
        mesh = std::move(read);
        return true;
    } catch (const std::bad_alloc&) {
        return report_failure(why, QStringLiteral("out of memory reading mesh data"));
    }
}

}  // namespace Xol
