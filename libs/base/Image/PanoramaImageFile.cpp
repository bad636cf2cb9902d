// The ".pano" file set of a panorama: header, per-side layer files, copying and removing.

#include "Image/PanoramaImage.h"
#include "Utils/LogStream.h"

#include "File/FileTools.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <iostream>

namespace Xol {

namespace {

// Upper limit for the tile image edge that load_header accepts. An n x n layer at this limit has
// 16384 * 16384 = 2^28 pixels, so a pixel count still fits in 32 bits, and a damaged header cannot
// ask for larger tiles.
constexpr std::int32_t kMaxTileImageSize = 16384;

// Resolves a relative path against the current directory and cuts only the last suffix:
// "/d/a.b.pano" gives "/d/a.b". The suffix itself is not checked here, so "/d/a.b.png" leads to
// the same file set.
QString base_path(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
}

// The seven layer names of one side, in copy and remove order.
void append_side_files(const QString& path, int side, QStringList& names)
{
    // Names are listed whether or not the files exist, and callers test for existence. copy_files
    // pairs a source with a target by list position, so the order must not depend on the path.
    // Colour has three possible formats here, although load_color looks only for png and jpg.
    names << PanoramaImage::layer_filename(path, 'C', side, QStringLiteral("jpg"))
          << PanoramaImage::layer_filename(path, 'C', side, QStringLiteral("png"))
          << PanoramaImage::layer_filename(path, 'C', side, QStringLiteral("y16uv8"))
          << PanoramaImage::layer_filename(path, 'D', side, QStringLiteral("buf"))
          << PanoramaImage::layer_filename(path, 'N', side, QStringLiteral("png"))
          << PanoramaImage::layer_filename(path, 'M', side, QStringLiteral("mask"))
          << PanoramaImage::layer_filename(path, 'F', side, QStringLiteral("2dfeatures"));
}

// Writes through `save` into a temporary file beside `path` and renames it when complete.
template <class Save>
bool save_replacing(const QString& path, Save save)
{
    // The callback gets the temporary name and must return true only when the file is completely
    // written.
    const std::string target = path.toStdString();
    const std::string temporary = temporary_path(target);
    const QString temporary_q = QString::fromStdString(temporary);
    // The rename is reached only after a successful save. If either step fails, the temporary file
    // is deleted and whatever was stored under the target name stays as it was.
    if (!save(temporary_q) || std::rename(temporary.c_str(), target.c_str()) != 0) {
        QFile::remove(temporary_q);
        return false;
    }
    return true;
}

bool suffix_is_pano(const QString& path)
{
    // The comparison is case-sensitive, so "scan.PANO" is refused.
    return QFileInfo(path).suffix() == QLatin1String("pano");
}

}  // namespace

QString PanoramaImage::side_name(int side, bool upper_case)
{
    // The order must match SideIndex, because the side number is used directly as the index.
    static const char* const kNames[6] = {"PX", "NX", "PY", "NY", "PZ", "NZ"};
    if (side < 0 || side > 5) {
        LOG_WARNING("Unknown side type");
        return QString();
    }
    const QString name = QLatin1String(kNames[side]);
    return upper_case ? name : name.toLower();
}

QString PanoramaImage::header_filename(const QString& path)
{
    return base_path(path) + QStringLiteral(".pano");
}

QString PanoramaImage::gl_data_filename(const QString& path)
{
    return base_path(path) + QStringLiteral(".glbin");
}

// For "/d/scan.pano", 'C', side 0 and "png" the result is "/d/CscanPX.png". The extension is
// passed without its dot. A side outside 0..5 contributes an empty name, so the result is then
// "/d/Cscan.png" after the warning from side_name.
QString PanoramaImage::layer_filename(const QString& path, char prefix, int side, const QString& extension)
{
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + QLatin1Char(prefix) + info.completeBaseName() +
           side_name(side) + QLatin1Char('.') + extension;
}

bool PanoramaImage::save_header(const QString& path) const
{
    const QString filename = header_filename(path);
    QJsonArray matrix;
    // Element k is row k / 4, column k % 4, so k = 6 is element (1, 2). load_header uses the same
    // formula, and the two have to change together or stored matrices come back transposed.
    for (int k = 0; k < 16; ++k)
        matrix.append(m_view_matrix(k / 4, k % 4));
    QJsonObject object;
    object.insert(QStringLiteral("tile_size"), tile_size);
    object.insert(QStringLiteral("tile_margin"), tile_margin);
    object.insert(QStringLiteral("time_stamp"), time_stamp);
    object.insert(QStringLiteral("view_matrix"), matrix);
    // QJsonObject keeps its keys sorted, so the text lists them alphabetically.
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Returning the stream state lets a failed write, such as on a full disk, count as a failure
    // just like a failed open.
    const bool ok = write_file_replacing(filename.toStdString(), [&](std::ostream& out) {
        out.write(text.constData(), text.size());
        return bool(out);
    });
    if (!ok)
        LOG_ERROR("PanoramaImage: unable to open file: {}", filename.toStdString());
    return ok;
}

// Parses into local variables first and assigns the members only after the size check, which is
// what leaves the panorama unchanged on failure. Unlike save_header, it opens the given path
// without passing it through header_filename.
bool PanoramaImage::load_header(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR("PanoramaImage: unable to open file: {}", path.toStdString());
        return false;
    }
    // Text that is not valid JSON yields an empty object rather than an error. Both sizes then
    // read as 0, n becomes 0, and the range check below rejects the file.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    const std::int32_t size = object.value(QStringLiteral("tile_size")).toInt(0);
    const std::int32_t margin = object.value(QStringLiteral("tile_margin")).toInt(0);
    // The sum is formed in 64 bits because two large 32-bit values from the file could overflow
    // before the check. A size of 1024 with margin 2 gives n = 1028.
    const std::int64_t n = std::int64_t(size) + 2 * std::int64_t(margin);
    if (n < 1 || n > kMaxTileImageSize) {
        LOG_WARNING("PanoramaImage: bad tile size in {}: {} + 2 x {}", path.toStdString(), size, margin);
        return false;
    }
    const QJsonArray values = object.value(QStringLiteral("view_matrix")).toArray();
    Matrix4x4 matrix;
    // Missing or non-numeric entries become 0 and entries beyond the sixteenth are ignored. A
    // header without the key therefore gives an all-zero matrix, not the identity.
    for (int k = 0; k < 16; ++k)
        matrix(k / 4, k % 4) = k < values.size() ? values.at(k).toDouble(0.0) : 0.0;
    tile_size = size;
    tile_margin = margin;
    m_view_matrix = matrix;
    // Has to follow the assignments of tile_size and tile_margin, since the side projections and
    // ray matrices are derived from them.
    update_sides();
    time_stamp = object.value(QStringLiteral("time_stamp")).toDouble(0.0);
    return true;
}

bool PanoramaImage::load(const QString& path)
{
    if (!load_header(path))
        return false;
    // Drops the layers of a previously loaded panorama. Without this, a side that has no depth,
    // normal or mask file would keep its old layer, because those loaders simply skip it.
    init_tiles();
    // Evaluation stops at the first loader that returns false, and layers read up to then stay in
    // the tiles. The header must already be loaded, as load_depth builds its cameras from the tile
    // size and view matrix.
    return load_color(path) && load_depth(path) && load_normals(path) && load_mask(path);
}

bool PanoramaImage::load_color(const QString& path)
{
    for (int i = 0; i < 6; ++i) {
        if (i >= static_cast<int>(tiles.size()) || !tiles[i])
            return false;
        // When both formats exist for a side, the png is used and the jpg is not read.
        QString filename = layer_filename(path, 'C', i, QStringLiteral("png"));
        if (!QFileInfo::exists(filename)) {
            filename = layer_filename(path, 'C', i, QStringLiteral("jpg"));
            if (!QFileInfo::exists(filename))
                return false;
        }
        // A new image object is created instead of loading into the present one, so other holders
        // of the old shared pointer keep their picture.
        tiles[i]->color = std::make_shared<ColorImage>(8, 0);
        if (!tiles[i]->color->load(filename)) {
            LOG_WARNING_STREAM("Unable to load image: " << filename.toStdString() << std::endl);
            return false;
        }
        LOG_DEBUG_STREAM("Loaded image: " << filename.toStdString() << std::endl);
    }
    return true;
}

bool PanoramaImage::load_depth(const QString& path)
{
    const std::int32_t n = tile_image_size();
    for (int i = 0; i < 6; ++i) {
        if (i >= static_cast<int>(tiles.size()) || !tiles[i])
            return false;
        const QString filename = layer_filename(path, 'D', i, QStringLiteral("buf"));
        if (!QFileInfo::exists(filename))
            continue;
        auto depth = std::make_shared<DepthData>();
        PinholeIntrinsics k;
        PinholePose pose;
        // The camera comes from the current view matrix, tile size and margin, so these must be
        // set before the call. Changing them later does not update depth layers that are already
        // loaded.
        side_camera_world(i, k, pose, 1.0, 1000.0);
        depth->set_projection(k, pose, n, n);
        if (!depth->load(filename)) {
            LOG_ERROR("Could not load depth image: {}", filename.toStdString());
            return false;
        }
        // The layer is installed only after a successful load. A file that cannot be read thus
        // leaves the side's former depth in place, while sides handled earlier already have their
        // new one.
        tiles[i]->depth = std::move(depth);
    }
    return true;
}

bool PanoramaImage::load_normals(const QString& path)
{
    for (int i = 0; i < 6; ++i) {
        if (i >= static_cast<int>(tiles.size()) || !tiles[i])
            return false;
        const QString filename = layer_filename(path, 'N', i, QStringLiteral("png"));
        // A missing file is not an error and leaves the side's present normals untouched. A file
        // that exists but cannot be read ends the loop with false.
        if (!QFileInfo::exists(filename))
            continue;
        auto normals = std::make_shared<QImage>();
        if (!normals->load(filename)) {
            LOG_ERROR("Could not load normal image: {}", filename.toStdString());
            return false;
        }
        tiles[i]->normals = std::move(normals);
    }
    return true;
}

bool PanoramaImage::load_mask(const QString& path)
{
    for (int i = 0; i < 6; ++i) {
        if (i >= static_cast<int>(tiles.size()) || !tiles[i])
            return false;
        const QString filename = layer_filename(path, 'M', i, QStringLiteral("mask"));
        if (!QFileInfo::exists(filename))
            continue;
        // Loaded into a separate object first, so the tile never holds a partly read mask.
        auto mask = std::make_shared<BinaryStencil>();
        if (!mask->load(filename)) {
            LOG_ERROR("Could not load mask: {}", filename.toStdString());
            return false;
        }
        tiles[i]->mask = std::move(mask);
    }
    return true;
}

bool PanoramaImage::save(const QString& path, const QString& suffix) const
{
    if (!save_header(path))
        return false;
    // A panorama without tiles is saved as a header alone, and that counts as success.
    if (tiles.empty())
        return true;
    for (int i = 0; i < 6; ++i) {
        // Once there is at least one tile, all six are needed. The header and the layers of lower
        // sides are already on disk when this returns false.
        if (i >= static_cast<int>(tiles.size()) || !tiles[i])
            return false;
        const Tile& t = *tiles[i];
        if (t.color) {
            // The suffix goes into the file name without a dot and applies to colour only; the
            // other layers have fixed extensions.
            const QString filename = layer_filename(path, 'C', i, suffix);
            if (!t.color->save(filename)) {
                LOG_WARNING_STREAM("Unable to write image: " << filename.toStdString() << std::endl);
                return false;
            }
            LOG_DEBUG_STREAM("Wrote image: " << filename.toStdString() << std::endl);
        }
        if (t.depth) {
            const QString filename = layer_filename(path, 'D', i, QStringLiteral("buf"));
            if (!t.depth->save(filename)) {
                LOG_WARNING_STREAM("Unable to write depth image: " << filename.toStdString() << std::endl);
                return false;
            }
            LOG_DEBUG_STREAM("Wrote image: " << filename.toStdString() << std::endl);
        }
        if (t.normals) {
            const QString filename = layer_filename(path, 'N', i, QStringLiteral("png"));
            // The format is passed explicitly because Qt would otherwise derive it from the
            // temporary file's extension, which need not be png.
            const bool ok = save_replacing(filename, [&](const QString& temporary) {
                return t.normals->save(temporary, "PNG");
            });
            if (!ok) {
                LOG_WARNING_STREAM("Unable to write normal image: " << filename.toStdString() << std::endl);
                return false;
            }
            LOG_DEBUG_STREAM("Wrote image: " << filename.toStdString() << std::endl);
        }
        if (t.mask) {
            const QString filename = layer_filename(path, 'M', i, QStringLiteral("mask"));
            const bool ok =
                save_replacing(filename, [&](const QString& temporary) { return t.mask->save(temporary); });
            if (!ok) {
                LOG_WARNING_STREAM("Unable to write mask image: " << filename.toStdString() << std::endl);
                return false;
            }
            LOG_DEBUG_STREAM("Wrote mask: " << filename.toStdString() << std::endl);
        }
    }
    return true;
}

bool PanoramaImage::copy_files(const QString& source, const QString& target, bool overwrite)
{
    if (!suffix_is_pano(source) || !suffix_is_pano(target)) {
        LOG_WARNING("Expecting suffix: 'pano'. Filenames: {}, {}", source.toStdString(), target.toStdString());
        return false;
    }
    // The target folder must exist before anything is copied. The header is copied first and is
    // mandatory, so a missing source header fails before any layer file is touched.
    if (!create_path(target) || !copy_file(source, target, overwrite, true))
        return false;
    // The two lists are filled in step: the GPU file at index 0, then seven names per side. Entry
    // k of one therefore always corresponds to entry k of the other, for 43 pairs in total.
    QStringList sources{gl_data_filename(source)};
    QStringList targets{gl_data_filename(target)};
    for (int i = 0; i < 6; ++i) {
        append_side_files(source, i, sources);
        append_side_files(target, i, targets);
    }
    for (qsizetype k = 0; k < sources.size(); ++k) {
        // Layer files are optional and skipped when absent. A failed copy ends the loop, and files
        // copied before it remain at the target.
        if (QFileInfo::exists(sources[k]) && !copy_file(sources[k], targets[k], overwrite, true))
            return false;
    }
    return true;
}

bool PanoramaImage::remove_files(const QString& path)
{
    if (!suffix_is_pano(path)) {
        LOG_WARNING("Expecting suffix: 'pano'. Filename: {}", path.toStdString());
        return false;
    }
    // The header is listed under the given path itself, followed by the GPU file and the seven
    // names of each side.
    QStringList names{path, gl_data_filename(path)};
    for (int i = 0; i < 6; ++i)
        append_side_files(path, i, names);
    for (const QString& name : names) {
        // Absent files are skipped, so removing a set that does not exist succeeds. The first file
        // that cannot be deleted stops the loop and leaves the rest in place.
        if (QFileInfo::exists(name) && !remove_file(name))
            return false;
    }
    return true;
}

}  // namespace Xol
