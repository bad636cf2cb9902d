/*
 * Looks up the items of a scan project by position id and index, and derives names, file paths,
 * camera matrices and poses from their headers. Lookups that fail give null, an empty string,
 * zero, -1 or an identity matrix instead of throwing, and callers test for these. Paths are put
 * together from the project file's folder, a fixed subfolder per kind, the position folder and a
 * name from a header. Position folders and attachment names must pass is_plain_name, which keeps
 * them to a single path component. Nothing is cached, so a changed header shows in the next call,
 * and the project pointer must not be null.
 */
#include "ScanProject/ScanProjectAccessor.h"

#include "Image/Camera.h"
#include "Image/ColorGrading.h"
#include "Utils/LogStream.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace Xol::ScanProjectAccessor {

namespace {

// Both kinds of slash count on every platform, so "a\b" has two components on Linux as well.
bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

// The success flag is dropped, so callers can't tell a missing entry from an empty one.
std::string header_string(const VariantEntryMap& header, const char* key)
{
    std::string value;
    header.get_string(key, value);
    return value;
}

// The position without a warning (for the functions that stay silent or warn themselves).
std::shared_ptr<ScanProjectData::ScanPos> position_quiet(const Project& p, unsigned i)
{
    return i < p->scanPositions.size() ? p->scanPositions[i] : nullptr;
}

// Does not check its parts, so callers reject empty ones first where that matters. Kind 10 with
// "D:/p", "Hall_3f" and "s.rbin" gives "D:/p/Scans/Raw/Hall_3f/s.rbin".
std::string join(const std::string& folder, int kind, const std::string& position_folder, const std::string& file)
{
    return folder + "/" + folder_name(kind) + "/" + position_folder + "/" + file;
}

// Common body of the point cloud, filter and trajectory paths, which differ only in the extension.
// An empty extension means it is chosen from the scan's type.
std::string scan_file(const Project& p, unsigned i, unsigned j, int kind, const char* extension)
{
    const auto pos = scan_position(p, i);
    if (!pos)
        return {};
    const std::string folder = project_folder(p);
    const std::string pos_folder = scan_position_folder(p, i);
    if (project_file(p).empty() || pos_folder.empty() || j >= pos->scans.size())
        return {};
    std::string name;
    if (!pos->scans[j]->header.get_string("name", name)) {
        LOG_WARNING("scan_name: No base name for scan");
        return {};
    }
    // Only "RangeData" gets ".rbin"; any other type, or none, gets ".bin".
    std::string ext = extension;
    if (ext.empty())
        ext = header_string(pos->scans[j]->header, "type") == "RangeData" ? ".rbin" : ".bin";
    return join(folder, kind, pos_folder, name + ext);
}

bool matrix_of(const VariantEntryMap& header, const char* key, Matrix4x4& m)
{
    return header.get_matrix4d(key, m);
}

// Mounting k when "mountingId" resolves, else null.
std::shared_ptr<ScanProjectData::Mounting> mounting_of(const Project& p, const VariantEntryMap& header)
{
    // The range is checked while the id is still signed, before the cast to an index: with 3
    // mountings, ids 0 to 2 resolve, while -1 and 3 give null. Callers then fall back to the
    // matrix in the item's own header.
    int64_t id = -1;
    if (!header.get_int("mountingId", id) || id < 0 || id >= static_cast<int64_t>(p->mountings.size()))
        return nullptr;
    return p->mountings[static_cast<std::size_t>(id)];
}

std::size_t last_separator(const std::string& path)
{
    // The decrement inside the condition visits size - 1 down to 0 and ends without wrapping the
    // unsigned index, also for an empty path.
    for (std::size_t k = path.size(); k-- > 0;)
        if (is_separator(path[k]))
            return k;
    return std::string::npos;
}

std::string last_component(const std::string& path)
{
    const std::size_t k = last_separator(path);
    return k == std::string::npos ? path : path.substr(k + 1);
}

// Position of the extension's "." in the last component, or npos.
std::size_t extension_dot(const std::string& component)
{
    if (component == "." || component == "..")
        return std::string::npos;
    // Only the last dot counts, so "a.tar.gz" has the extension ".gz". A leading dot belongs to
    // the name: ".pano" has no extension.
    const std::size_t dot = component.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::string::npos;
    return dot;
}

// Cleaned absolute path with existing folders resolved through their canonical form.
QString resolved(const QString& path)
{
    // canonicalFilePath gives an empty string for a path that doesn't exist, so the loop walks up
    // to the nearest existing folder and collects the rest. If "/p" links to "/data" and "/p/x"
    // doesn't exist, "/p/x/n.json" leaves "/x/n.json" as the rest and becomes "/data/x/n.json".
    QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString existing = clean;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf('/');
        // No existing folder was found below the root, so the cleaned path is returned as it is.
        if (slash <= 0) {
            existing.clear();
            break;
        }
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    if (existing.isEmpty())
        return clean;
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? clean : canonical + rest;
}

// The default stream format keeps six significant digits, which is enough for the log texts it is
// used in.
std::string format_number(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Items and counts

std::shared_ptr<ScanProjectData::ScanPos> scan_position(const Project& p, unsigned i)
{
    // This also catches negative ids cast to unsigned by a caller: -1 arrives as 4294967295.
    if (i >= p->scanPositions.size()) {
        LOG_DEBUG_STREAM("WARNING: scanposid " << i << " out of range." << std::endl);
        return nullptr;
    }
    return p->scanPositions[i];
}

std::shared_ptr<ScanProjectData::Image> image(const Project& p, unsigned i, unsigned j)
{
    const auto pos = scan_position(p, i);
    if (!pos)
        return nullptr;
    if (j >= pos->images.size()) {
        LOG_DEBUG_STREAM("WARNING: imageid " << j << " of scanposid " << i << " out of range (#images=" << pos->images.size()
                  << ")" << std::endl);
        return nullptr;
    }
    return pos->images[j];
}

std::shared_ptr<ScanProjectData::PanoramicImage> panoramic_image(const Project& p, unsigned i, unsigned j)
{
    // Unlike image(), a wrong panorama index is not logged; only a wrong position is.
    const auto pos = scan_position(p, i);
    if (!pos || j >= pos->panoramicImages.size())
        return nullptr;
    return pos->panoramicImages[j];
}

std::size_t num_images(const Project& p, unsigned i)
{
    const auto pos = scan_position(p, i);
    return pos ? pos->images.size() : 0;
}

std::size_t num_panoramic_images(const Project& p, unsigned i)
{
    const auto pos = scan_position(p, i);
    return pos ? pos->panoramicImages.size() : 0;
}

std::string scan_position_name(const Project& p, unsigned i)
{
    const auto pos = scan_position(p, i);
    return pos ? header_string(pos->header, "name") : std::string();
}

std::string scan_position_hash(const Project& p, unsigned i)
{
    const auto pos = scan_position(p, i);
    return pos ? header_string(pos->header, "hash") : std::string();
}

std::string scan_position_folder(const Project& p, unsigned i)
{
    const auto pos = scan_position(p, i);
    if (!pos)
        return {};
    // The folder is the name, followed by "_" and the hash if there is one: "Hall" with hash "3f"
    // gives "Hall_3f". The combined text is checked, so a slash in either part gives an empty
    // result, which callers take as "no path".
    std::string name;
    if (!pos->header.get_string("name", name))
        return {};
    std::string hash;
    if (pos->header.get_string("hash", hash))
        name += "_" + hash;
    return is_plain_name(name) ? name : std::string();
}

// The id comes straight from the header and is not compared with the number of scans, so a caller
// has to check it before indexing.
int main_scan_id(const Project& p, unsigned i)
{
    const auto pos = scan_position(p, i);
    int64_t id = -1;
    if (!pos || !pos->header.get_int("mainScan", id))
        return -1;
    return static_cast<int>(id);
}

std::string scan_type(const Project& p, unsigned i, unsigned j)
{
    // Uses the quiet lookup, so asking for the type of an unknown position logs nothing.
    const auto pos = position_quiet(p, i);
    if (!pos || j >= pos->scans.size())
        return {};
    return header_string(pos->scans[j]->header, "type");
}

bool has_hdr_images(const Project& p, unsigned i)
{
    const auto pos = scan_position(p, i);
    if (!pos)
        return false;
    // One image is enough, recognised either by its format or by its suffix.
    for (const auto& img : pos->images)
        if (header_string(img->header, "imageFormat") == "float" || header_string(img->header, "suffix") == "y16uv8")
            return true;
    return false;
}

// Returns the project's own camera object, not a copy. Callers divide by nx and ny and rely on the
// size check here.
std::shared_ptr<Camera> image_camera_model(const Project& p, unsigned i, unsigned j)
{
    const auto img = image(p, i, j);
    int64_t id = -1;
    if (!img || !img->header.get_int("cameraId", id) || id < 0 || id >= static_cast<int64_t>(p->cameras.size()))
        return nullptr;
    auto camera = p->cameras[static_cast<std::size_t>(id)];
    // A camera without a positive size cannot be scaled to a width.
    if (!camera || camera->nx <= 0 || camera->ny <= 0)
        return nullptr;
    return camera;
}

namespace {

// W and H of the camera at width w (-1 = own size).
void scaled_size(const Camera& c, int w, int& W, int& H)
{
    if (w == -1) {
        W = c.nx;
        H = c.ny;
    } else if (w == c.nx) {
        // At the camera's own width the stored height is taken directly, without going through the
        // rounded division.
        W = w;
        H = c.ny;
    } else {
        W = w;
        // The height follows the aspect ratio, rounded to the nearest integer: 1920x1080 at width
        // 100 gives 56.25 and so 56.
        H = static_cast<int>(std::floor(w / (static_cast<double>(c.nx) / static_cast<double>(c.ny)) + 0.5));
    }
}

}  // namespace

CameraMatrix image_camera(const Project& p, unsigned i, unsigned j, int width, int* height)
{
    const auto c = image_camera_model(p, i, j);
    // Without a camera the result is a default matrix and *height is left unwritten, so the caller
    // should set it beforehand.
    if (!c)
        return CameraMatrix{};
    int W = 0, H = 0;
    scaled_size(*c, width, W, H);
    // The axes get separate factors because the height was rounded: 1920x1080 at width 100 gives
    // 100/1920 = 0.05208 for x but 56/1080 = 0.05185 for y.
    const double sx = width == -1 ? 1.0 : static_cast<double>(W) / c->nx;
    const double sy = width == -1 ? 1.0 : static_cast<double>(H) / c->ny;
    if (height)
        *height = H;
    // The values run row by row. The skew lies in the x row and therefore scales with sx.
    return CameraMatrix{c->fx * sx, c->skew * sx, c->cx * sx, 0.0, c->fy * sy, c->cy * sy, 0.0, 0.0, 1.0};
}

std::string image_size_name(const Project& p, unsigned i, unsigned j, int width)
{
    const auto c = image_camera_model(p, i, j);
    if (!c)
        return {};
    int W = 0, H = 0;
    scaled_size(*c, width, W, H);
    // Two ints of at most 11 characters, the "x" and the terminator need 24 bytes, so the buffer
    // can't truncate.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%dx%d", W, H);
    return buffer;
}

Matrix4x4 mounting_matrix(const Project& p, unsigned i, unsigned j)
{
    Matrix4x4 result;
    const auto img = image(p, i, j);
    if (!img)
        return result;
    // A shared mounting takes precedence and is combined with the inverse of the image's "cop". If
    // it resolves but either matrix is missing, the result is the identity; the image's own
    // "mounting" is used only when no shared one resolves.
    if (const auto mounting = mounting_of(p, img->header)) {
        Matrix4x4 matrix, cop;
        if (matrix_of(mounting->header, "matrix", matrix) && matrix_of(img->header, "cop", cop))
            return matrix * cop.inverted();
        return Matrix4x4();
    }
    Matrix4x4 own;
    if (matrix_of(img->header, "mounting", own))
        return own;
    return result;
}

Matrix4x4 panoramic_image_mounting(const Project& p, unsigned i, unsigned j)
{
    const auto pano = panoramic_image(p, i, j);
    if (!pano)
        return Matrix4x4();
    Matrix4x4 m;
    // Same precedence as for images, but the shared matrix is used alone, without a "cop".
    if (const auto mounting = mounting_of(p, pano->header)) {
        if (matrix_of(mounting->header, "matrix", m))
            return m;
        return Matrix4x4();
    }
    if (matrix_of(pano->header, "mounting", m))
        return m;
    return Matrix4x4();
}

std::shared_ptr<ColorGrading> color_grading(const Project& p, unsigned i, unsigned j)
{
    const auto pano = panoramic_image(p, i, j);
    std::string text;
    if (!pano || !pano->header.get_string("ColorGrading", text))
        return nullptr;
    // The header stores the grading as JSON text. Text that doesn't parse becomes an empty object
    // here, so from_json decides whether that is accepted.
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    auto grading = std::make_shared<ColorGrading>();
    if (!grading->from_json(object))
        return nullptr;
    return grading;
}

// Reads "sop" and repairs it in stages: reject unusable numbers, make the 3x3 block orthogonal,
// add the scene translation, fix the last row. A missing or invalid matrix returns the identity at
// once, without the scene translation.
Matrix4x4 scan_position_pose(const Project& p, unsigned i, bool add_scene_translation)
{
    Matrix4x4 m;
    const auto pos = scan_position(p, i);
    if (!pos || !pos->header.get_matrix4d("sop", m)) {
        LOG_ERROR("ScanPosition {} has no pose. set to identity.", i);
        return Matrix4x4();
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const double v = m(r, c);
            // All 16 values are checked before any arithmetic. A NaN would make the comparisons
            // further down false and pass through as if the block were in order.
            if (!std::isfinite(v) || std::abs(v) > 1e24) {
                LOG_ERROR("ScanPosition {}: Matrix contains invalid value M({}, {}) = {}. Reset to identity.", i, r, c,
                          format_number(v));
                return Matrix4x4();
            }
        }

    double R[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            R[r][c] = m(r, c);
    // G is the block times its transpose: squared row lengths on the diagonal, dot products of
    // different rows beside it.
    double G[3][3];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            G[a][b] = R[a][0] * R[b][0] + R[a][1] * R[b][1] + R[a][2] * R[b][2];
    double s[3];
    for (int k = 0; k < 3; ++k)
        s[k] = std::sqrt(std::max(G[k][k], 0.0));

    // Replaces only the 3x3 block; the position in the last column is kept.
    auto set_identity_block = [&]() {
        LOG_ERROR("ScanPosition {}: Rotational part broken. Set to identity.\n", i);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m(r, c) = r == c ? 1.0 : 0.0;
    };

    // A row of almost no length has no direction, and the correction below divides by these
    // lengths.
    if (s[0] < 1e-6 || s[1] < 1e-6 || s[2] < 1e-6) {
        set_identity_block();
    } else {
        // e measures only how far the rows are from being perpendicular, since the diagonal is
        // compared with its own squared lengths. A uniform scale of 2 gives e = 0 and stays as it
        // is. Rows (1,0,0), (0.001,1,0), (0,0,1) give two entries of 0.001, so e is about 0.0014
        // and the block is corrected.
        double e2 = 0.0;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                const double d = G[a][b] - (a == b ? s[a] * s[a] : 0.0);
                e2 += d * d;
            }
        const double e = std::sqrt(e2);
        if (e > 1e-7) {
            LOG_ERROR("ScanPosition {}: Rotational part not orthonormal: {} correcting rotational part by:\n", i,
                      format_number(e));
            // Row lengths are divided out first, so the orthogonalisation works on unit rows.
            double T[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    T[r][c] = R[r][c] / s[r];
            // Gram-Schmidt on the columns of T.
            double V[3][3];
            bool broken = false;
            for (int c = 0; c < 3 && !broken; ++c) {
                double col[3] = {T[0][c], T[1][c], T[2][c]};
                // Takes away the parts that lie along the columns already finished. The first
                // column keeps its direction and the later ones give way.
                for (int q = 0; q < c; ++q) {
                    const double dot = T[0][c] * V[0][q] + T[1][c] * V[1][q] + T[2][c] * V[2][q];
                    for (int r = 0; r < 3; ++r)
                        col[r] -= dot * V[r][q];
                }
                const double n = std::sqrt(col[0] * col[0] + col[1] * col[1] + col[2] * col[2]);
                // Dependent columns leave nothing to normalise: treat as a broken block.
                if (!(n >= 1e-12)) {
                    // The negated comparison also catches a length that is NaN. V is incomplete
                    // from here on, so the flag keeps it from being used.
                    broken = true;
                    break;
                }
                for (int r = 0; r < 3; ++r)
                    V[r][c] = col[r] / n;
            }
            if (broken) {
                set_identity_block();
            } else {
                double Rn[3][3];
                double D[3][3];
                std::string text[3][3];
                std::size_t width = 0;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) {
                        Rn[r][c] = V[r][c] * s[c];
                        // D holds the change per element and serves only the debug output.
                        D[r][c] = Rn[r][c] - R[r][c];
                        text[r][c] = format_number(D[r][c]);
                        width = std::max(width, text[r][c].size());
                    }
                // A debug line per row of the correction, numbers right-aligned to one width.
                LOG_DEBUG_STREAM("Correction: " << "\n");
                for (int r = 0; r < 3; ++r) {
                    std::string row;
                    for (int c = 0; c < 3; ++c) {
                        if (c > 0)
                            row += ' ';
                        // width is the longest of the nine texts, so the subtraction can't go
                        // below zero.
                        row += std::string(width - text[r][c].size(), ' ') + text[r][c];
                    }
                    LOG_DEBUG_STREAM(row << "\n");
                }
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        m(r, c) = Rn[r][c];
            }
        }
    }
    // Added after the checks and repairs, so the translation applies to a replaced or corrected
    // block just the same.
    if (add_scene_translation && p->has_scene_translation()) {
        const Vec3d t = p->scene_translation();
        m(0, 3) += t[0];
        m(1, 3) += t[1];
        m(2, 3) += t[2];
    }
    // Whatever the header held in the last row is overwritten, so the result is always an affine
    // transform.
    m(3, 0) = m(3, 1) = m(3, 2) = 0.0;
    m(3, 3) = 1.0;
    return m;
}

// ---------------------------------------------------------------------------------------
// Files and folders

std::string project_file(const Project& p)
{
    return header_string(p->header, "projectFile");
}

std::string project_folder(const Project& p)
{
    // A project without a file has no folder; callers that build paths test one or the other for
    // being empty.
    const std::string file = project_file(p);
    return file.empty() ? std::string() : path_folder(file);
}

std::string folder_name(int kind)
{
    // The kind is the index into this table, so its order has to stay in step with the constants
    // passed by callers. An entry inserted in the middle would shift all kinds behind it.
    static const char* const names[] = {"Images/0_Layers",       "Images/1_DevelopedLayers", "Images/1_MergedLayers",
                                        "Images/2_Distorted",    "Images/3_Undistorted",     "Images/4_Processed",
                                        "Images/DepthImages",    "Images/Masks",             "Images/Thumbnails",
                                        "Images/Features",       "Scans/Raw",                "PointClouds/Input",
                                        "PointClouds/Processed", "PanoramicImages/Input",    "PanoramicImages/Masks",
                                        "GeoTags/Input",         "GeoTags/Metadata"};
    if (kind < 0 || kind >= static_cast<int>(std::size(names)))
        return {};
    return names[kind];
}

// Builds the path as name, then "_tag", then "_WxH", then the suffix. "IMG1" with tag "_mask_",
// width 1000 for a 4000x3000 camera and suffix "png" ends in "IMG1_mask_1000x750.png".
std::string image_name(const Project& p, unsigned i, unsigned j, int kind, const std::string& tag, int width,
                       const std::string& suffix)
{
    const auto img = image(p, i, j);
    if (!img)
        return {};
    std::string name;
    if (!img->header.get_string("name", name)) {
        LOG_WARNING("image_name(): No base name for image");
        return {};
    }
    // Can't be null here, because image() has already found an image at this position.
    const auto pos = position_quiet(p, i);
    std::string pos_folder;
    // A position without a name is accepted and leaves the folder part empty, whereas scan_file
    // gives up in that case.
    if (pos->header.contains("name")) {
        pos_folder = scan_position_folder(p, i);
        if (pos_folder.empty())
            return {};  // a position name that is not a plain folder name
    }
    std::string result = join(project_folder(p), kind, pos_folder, name);
    // At most one underscore is dropped at each end, so "mask", "_mask" and "mask_" give the same
    // file name.
    std::string t = tag;
    if (!t.empty() && t.front() == '_')
        t.erase(0, 1);
    if (!t.empty() && t.back() == '_')
        t.pop_back();
    if (!t.empty())
        result += "_" + t;
    if (width != -1) {
        const auto camera = image_camera_model(p, i, j);
        if (!camera) {
            LOG_WARNING("Requested different image size, but no camera was assigned");
            return {};
        }
        // The camera's own width adds no size part, so the name equals that for width -1. A camera
        // must still be assigned.
        if (width != camera->nx)
            result += "_" + image_size_name(p, i, j, width);
    }
    if (!suffix.empty()) {
        // The suffix may come with or without its dot.
        result += suffix.front() == '.' ? suffix : "." + suffix;
    } else {
        std::string own;
        if (!img->header.get_string("suffix", own)) {
            LOG_WARNING("No suffix available.");
            return {};
        }
        result += "." + own;
    }
    return result;
}

std::string panoramic_image_file(const Project& p, unsigned i, unsigned j, int kind)
{
    const auto pano = panoramic_image(p, i, j);
    if (!pano || project_file(p).empty())
        return {};
    const std::string pos_folder = scan_position_folder(p, i);
    if (pos_folder.empty())
        return {};
    std::string name;
    if (!pano->header.get_string("name", name)) {
        LOG_WARNING("scan_name: No base name for panoramic image");
        return {};
    }
    return join(project_folder(p), kind, pos_folder, name + ".pano");
}

std::string point_cloud_file(const Project& p, unsigned i, unsigned j, int kind)
{
    return scan_file(p, i, j, kind, "");
}

std::string point_filter_file(const Project& p, unsigned i, unsigned j, int kind)
{
    return scan_file(p, i, j, kind, ".pcfm");
}

std::string trajectory_file(const Project& p, unsigned i, unsigned j, int kind)
{
    return scan_file(p, i, j, kind, ".traj");
}

std::string main_scan_point_cloud(const Project& p, unsigned i, const std::string& tag, int kind)
{
    const auto pos = scan_position(p, i);
    if (!pos)
        return {};
    int64_t id = -1;
    // Compared after narrowing to int. Other negative ids become very large when cast to unsigned
    // and fail scan_file's range check.
    if (!pos->header.get_int("mainScan", id) || static_cast<int>(id) == -1) {
        LOG_WARNING("Need an associated mainScan to get point cloud");
        return {};
    }
    const std::string file = point_cloud_file(p, i, static_cast<unsigned>(static_cast<int>(id)), kind);
    if (file.empty() || tag.empty())
        return file;
    // The tag goes in front of the extension, with one underscore added if it has none:
    // "Scan.rbin" and "thumb" give "Scan_thumb.rbin".
    const std::string t = tag.front() == '_' ? tag : "_" + tag;
    return path_folder(file) + "/" + path_stem(file) + t + path_extension(file);
}

std::string thumbnail_file(const Project& p, unsigned i)
{
    const std::string file = main_scan_point_cloud(p, i, "_thumb", ScanProjectFolder::PointCloudsInput);
    if (file.empty())
        return {};
    // Replaces the extension, so the thumbnail of a "RangeData" scan also ends in ".bin".
    return path_folder(file) + "/" + path_stem(file) + ".bin";
}

// ---------------------------------------------------------------------------------------
// Geo tags

std::shared_ptr<GeoTag> geo_tag(const Project& p, unsigned position, unsigned index, bool group)
{
    // For a group tag only the index counts, and the position is ignored.
    if (group) {
        if (index >= p->groupGeoTags.size())
            return nullptr;
        return p->groupGeoTags[index]->geoTag;
    }
    const auto pos = scan_position(p, position);
    if (!pos || index >= pos->geoTags.size())
        return nullptr;
    return pos->geoTags[index];
}

std::shared_ptr<ScanProjectData::GroupGeoTag> group_geo_tag(const Project& p, unsigned index)
{
    return index < p->groupGeoTags.size() ? p->groupGeoTags[index] : nullptr;
}

std::vector<unsigned> group_hierarchies(const Project& p, const std::vector<std::string>& hierarchy)
{
    std::vector<unsigned> result;
    // Hierarchies must match in full, so "A" doesn't find tags of "A" / "B". The result holds
    // ascending indices into groupGeoTags, which become stale once that list changes.
    for (std::size_t k = 0; k < p->groupGeoTags.size(); ++k)
        if (ScanProjectData::group_hierarchy(p->groupGeoTags[k]->header) == hierarchy)
            result.push_back(static_cast<unsigned>(k));
    return result;
}

std::string geo_tag_folder(const Project& p, unsigned position, bool group, int kind)
{
    // The result ends with a slash so that a file name can be appended directly. Group tags lie
    // right in the kind's folder, others in a subfolder for their position.
    std::string folder = project_folder(p) + "/" + folder_name(kind) + "/";
    if (!group) {
        const std::string pos_folder = scan_position_folder(p, position);
        if (pos_folder.empty())
            return {};
        folder += pos_folder + "/";
    }
    return folder;
}

std::string geo_tag_file(const Project& p, const std::string& uuid, int position, bool group, int kind)
{
    if (!is_plain_name(uuid))
        return {};
    std::string file = project_folder(p) + "/" + folder_name(kind) + "/";
    // Position -1 is treated like a group tag, with the file directly in the kind's folder.
    if (position != -1 && !group) {
        const auto pos = position_quiet(p, static_cast<unsigned>(position));
        const std::string pos_folder = scan_position_folder(p, static_cast<unsigned>(position));
        // Stops only when a name exists but can't serve as a folder.
        if (pos && pos->header.contains("name") && pos_folder.empty())
            return {};  // a position name that is not a plain folder name
        file += pos_folder + "/";
    }
    return file + uuid + ".json";
}

std::string geo_tag_categories_file(const Project& p, int kind)
{
    return project_folder(p) + "/" + folder_name(kind) + "/geoTagCategories.json";
}

std::string geoTagAttachmentFilename(const Project& p, unsigned position, unsigned index, unsigned attachment,
                                     bool group, int kind)
{
    const auto tag = geo_tag(p, position, index, group);
    if (!tag || project_file(p).empty())
        return {};
    if (attachment >= tag->attachments.size()) {
        LOG_DEBUG_STREAM("WARNING: _attachment_id " << attachment << " out of range." << std::endl);
        return {};
    }
    const auto& a = tag->attachments[attachment];
    const std::string name = ScanProjectData::header_name(tag->header);
    // A URL attachment has no file in the project, so it is refused before its "Uri" is read.
    if (a->type() == GeoTag::URL) {
        LOG_WARNING("GeoTag {} (id: {})  Attachment {}: Attachment is a URL, not a file, geoTagAttachmentFilename() "
                    "not possible",
                    name, index, attachment);
        return {};
    }
    std::string uri;
    if (a->header.get_string("Uri", uri)) {
        // Renamed attachments are stored relative to their folder as "./name".
        if (uri.size() > 2 && uri[0] == '.' && is_separator(uri[1]))
            uri.erase(0, 2);
        // Checked after the prefix is gone: "./photo.jpg" passes as "photo.jpg", but
        // "./sub/photo.jpg" still has a separator and gives an empty result.
        if (!is_plain_name(uri))
            return {};
        // An unusable position folder empties the whole result, so the bare file name is never
        // returned as if it were a path.
        const std::string folder = geo_tag_folder(p, position, group, kind);
        return folder.empty() ? std::string() : folder + uri;
    }
    LOG_WARNING("GeoTag {} (id: {})  Attachment {}: No filename available", name, index, attachment);
    return {};
}

// ---------------------------------------------------------------------------------------
// Path parts

std::string path_folder(const std::string& path)
{
    std::size_t k = last_separator(path);
    if (k == std::string::npos)
        return {};
    // Drop the separators in front of the last component, but keep a root.
    std::size_t end = k;
    // Repeated separators count as one: in "D:/x//p.json" end moves from 5 to 4, which gives
    // "D:/x".
    while (end > 0 && is_separator(path[end - 1]))
        --end;
    if (end == 0)
        return path.substr(0, 1);  // "/p.json" -> "/"
    if (end == 2 && path[1] == ':')
        return path.substr(0, 3);  // "C:/p.json" -> "C:/"
    return path.substr(0, end);
}

std::string path_extension(const std::string& path)
{
    const std::string component = last_component(path);
    const std::size_t dot = extension_dot(component);
    return dot == std::string::npos ? std::string() : component.substr(dot);
}

// Splits at the same dot as path_extension, so stem and extension joined give the last component
// again. main_scan_point_cloud needs this to put a tag between them.
std::string path_stem(const std::string& path)
{
    const std::string component = last_component(path);
    const std::size_t dot = extension_dot(component);
    return dot == std::string::npos ? component : component.substr(0, dot);
}

bool is_plain_name(const std::string& name)
{
    // Refuses whatever could make a joined path leave its folder or mean something else: empty
    // text, "." and "..", separators, a colon as in a drive letter, and a null character. Names
    // that merely contain dots, such as "..a", pass.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (is_separator(c) || c == ':' || c == '\0')
            return false;
    return true;
}

// Compares resolved paths, so "..", links and relative paths are followed first; the target itself
// need not exist.
bool is_inside_project_folder(const Project& p, const std::string& path)
{
    const std::string folder = project_folder(p);
    if (folder.empty() || path.empty())
        return false;
    const QString base = resolved(QString::fromStdString(folder));
    const QString target = resolved(QString::fromStdString(path));
    // The closing slash keeps sibling folders apart: without it "/p/proj2/a" would count as inside
    // "/p/proj". The project folder itself is not inside.
    const QString prefix = base.endsWith('/') ? base : base + '/';
    return target.startsWith(prefix) && target.size() > prefix.size();
}

}  // namespace Xol::ScanProjectAccessor
