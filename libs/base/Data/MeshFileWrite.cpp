#include "Data/MeshFileWrite.h"

#include "Utils/Logger.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace Xol {

namespace {

template <class Mesh>
bool write_beside(const Mesh& mesh, const QString& path, int precision, unsigned options)
{
    const QFileInfo target(path);
    const QString suffix = target.suffix();
    // The temporary name keeps the suffix: the writer chooses the format by it.
    const QString temporary = target.absolutePath() + QStringLiteral("/.") + target.completeBaseName() +
                              QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                              (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
    const bool written = OpenMesh::IO::write_mesh(mesh, temporary.toStdString(), OpenMesh::IO::Options(OpenMesh::IO::Options::value_type(options)),
                                                  std::streamsize(precision)) &&
                         QFileInfo::exists(temporary);
    if (!written) {
        QFile::remove(temporary);
        LOG_ERROR("Could not write mesh file: {}", path.toStdString());
        return false;
    }
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(temporary);
        LOG_ERROR("Could not replace mesh file: {}", path.toStdString());
        return false;
    }
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        LOG_ERROR("Could not write mesh file: {}", path.toStdString());
        return false;
    }
    return true;
}

}  // namespace

bool write_mesh_file(const TriMeshd& mesh, const QString& path, int precision, unsigned options)
{
    return write_beside(mesh, path, precision, options);
}

bool write_mesh_file(const TriMeshf& mesh, const QString& path, int precision, unsigned options)
{
    return write_beside(mesh, path, precision, options);
}

}  // namespace Xol
