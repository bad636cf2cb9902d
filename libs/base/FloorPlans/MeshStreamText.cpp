#include "FloorPlans/MeshStreamText.h"

#include "Data/OmBodyCheck.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <QByteArray>
#include <QJsonValue>

#include <new>
#include <sstream>

namespace Xol {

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
        if (!OpenMesh::IO::read_mesh(read, stream, ".om", options, true))
            return report_failure(why, QStringLiteral("mesh data cannot be read"));
        mesh = std::move(read);
        return true;
    } catch (const std::bad_alloc&) {
        return report_failure(why, QStringLiteral("out of memory reading mesh data"));
    }
}

}  // namespace Xol
