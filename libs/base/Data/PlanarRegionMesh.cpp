#include "Data/PlanarRegionMesh.h"
#include "Geometry/OmBodyCheck.h"

#include "File/FileTools.h"
#include "Utils/StringTools.h"
#include "Utils/LogStream.h"

#include <QFile>
#include <QFileInfo>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace Xol {

static_assert(std::endian::native == std::endian::little, "the region-mesh file is little-endian");

namespace {

std::string native_path(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

template <class T>
bool read_value(std::istream& in, T& value)
{
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof(T)));
}

template <class T>
void write_value(std::ostream& out, const T& value)
{
    out.write(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Bytes from the current read position to the end of the stream; -1 when unknown.
int64_t remaining_bytes(std::istream& in)
{
    const std::streampos here = in.tellg();
    if (here < 0)
        return -1;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    if (end < 0 || !in)
        return -1;
    return static_cast<int64_t>(end - here);
}

// Reads count normals and count points (3 doubles each) after checking that the rest of
// the stream holds them, so a damaged count cannot make us allocate.
bool read_planes(std::istream& in, uint64_t count, std::vector<double>& values)
{
    const int64_t remaining = remaining_bytes(in);
    if (remaining < 0 || count > static_cast<uint64_t>(remaining) / (6 * sizeof(double)))
        return false;
    values.resize(static_cast<std::size_t>(count) * 6);
    if (values.empty())
        return true;
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(double))));
}


}  // namespace

PlanarRegionMesh::PlanarRegionMesh()
{
    add_property(region_id_property, kRegionIdProperty);
    property(region_id_property).set_persistent(true);
    if (!property(region_id_property).persistent())
        LOG_WARNING("fprop_AssociatedRegionI not persistent.");
}

PlanarRegionMesh::~PlanarRegionMesh()
{
    if (region_id_property.is_valid())
        remove_property(region_id_property);
    region_id_property.reset();
    regions.clear();
}

bool PlanarRegionMesh::write(const QString& path) const
{
    const std::size_t n = regions.size();
    std::vector<double> planes(6 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3d& normal = regions[i].plane.normal();
        const Vec3d& point = regions[i].plane.point();
        for (int k = 0; k < 3; ++k) {
            planes[3 * i + k] = normal[k];
            planes[3 * n + 3 * i + k] = point[k];
        }
    }

    // Written beside the target and moved over it once complete, so a failed write never
    // destroys an existing file and leaves no temporary file.
    bool opened = false;
    const bool written = write_file_replacing(native_path(path), [&](std::ostream& out) {
        opened = true;
        // The mesh library's writer goes to memory: it stops the program when its stream
        // fails, and a file stream fails on a full disk.
        std::ostringstream body(std::ios::binary);
        OpenMesh::IO::Options options = OpenMesh::IO::Options::Default;
        if (has_face_colors())
            options += OpenMesh::IO::Options::FaceColor;
        if (!OpenMesh::IO::write_mesh(*this, body, ".om", options, 6))
            return false;
        const std::string mesh = std::move(body).str();
        write_value(out, kMagic);
        write_value(out, int32_t(1));
        write_value(out, static_cast<uint64_t>(n));
        if (!planes.empty())
            out.write(reinterpret_cast<const char*>(planes.data()),
                      static_cast<std::streamsize>(planes.size() * sizeof(double)));
        out.write(mesh.data(), static_cast<std::streamsize>(mesh.size()));
        return bool(out);
    });
    if (!opened)
        LOG_ERROR("Cannot open file");
    return written;
}

bool PlanarRegionMesh::read(const QString& path)
{
    std::ifstream in(native_path(path), std::ios::binary);
    if (!in)
        return false;
    uint32_t first = 0;
    if (!read_value(in, first))
        return false;

    uint64_t count = 0;
    bool legacy = false;
    if (first == kMagic) {
        int32_t version = 0;
        if (!read_value(in, version) || !read_value(in, count))
            return false;
    } else if (first == 1) {
        int32_t legacyCount = 0;
        if (!read_value(in, legacyCount) || legacyCount < 0)
            return false;
        count = static_cast<uint64_t>(legacyCount);
        legacy = true;
    } else {
        LOG_WARNING("Unknown filetype");
        return false;
    }

    std::vector<double> planes;
    if (!read_planes(in, count, planes))
        return false;

    const std::size_t n = static_cast<std::size_t>(count);
    regions.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3d normal(planes[3 * i], planes[3 * i + 1], planes[3 * i + 2]);
        const Vec3d point(planes[3 * n + 3 * i], planes[3 * n + 3 * i + 1], planes[3 * n + 3 * i + 2]);
        regions[i].plane.set(point, normal);
    }

    // Face colours are written when the mesh has them; ask for them back when it can hold
    // them, so that a read followed by a write does not drop them.
    OpenMesh::IO::Options options = OpenMesh::IO::Options::Default;
    if (has_face_colors())
        options += OpenMesh::IO::Options::FaceColor;
    if (!legacy) {
        // The body is checked whole before the mesh library builds anything from it.
        const int64_t remaining = remaining_bytes(in);
        if (remaining < 0)
            return false;
        std::string body(static_cast<size_t>(remaining), '\0');
        if (!body.empty() && !in.read(body.data(), static_cast<std::streamsize>(body.size())))
            return false;
        std::string why;
        if (!check_om_body(body, *this, why)) {
            LOG_ERROR("Damaged region mesh file: {}: {}", why, native_path(path));
            clear();
            return false;
        }
        std::istringstream mesh(std::move(body), std::ios::binary);
        return OpenMesh::IO::read_mesh(*this, mesh, ".om", options, true);
    }

    in.close();
    const QFileInfo info(path);
    const QString meshPath = info.path() + "/" + info.completeBaseName() + ".om";
    clear();
    if (!QFileInfo::exists(meshPath))
        return false;
    std::string body, why;
    if (!read_checked_om_file(native_path(meshPath), *this, body, why)) {
        LOG_ERROR("Damaged region mesh file: {}: {}", why, native_path(meshPath));
        return false;
    }
    std::istringstream mesh(std::move(body), std::ios::binary);
    return OpenMesh::IO::read_mesh(*this, mesh, ".om", options, true);
}

void PlanarRegionMesh::update_associated_faces()
{
    for (PlanarRegion& region : regions)
        region.faces.clear();
    const int64_t n = static_cast<int64_t>(regions.size());
    const bool hasStatus = has_face_status();
    const std::size_t faceCount = n_faces();
    for (std::size_t i = 0; i < faceCount; ++i) {
        const OpenMesh::FaceHandle fh(static_cast<int>(i));
        const int32_t id = property(region_id_property, fh);
        if (id >= 0 && id < n)
            regions[static_cast<std::size_t>(id)].faces.push_back(static_cast<int32_t>(i));
        else if (id == -1 && !(hasStatus && status(fh).deleted()))
            LOG_DEBUG_STREAM("update_associated_faces: regid == -1 for undeleted face." << std::endl);
    }
}

}  // namespace Xol
