#pragma once
// The one way into a loaded scan project: items by position and index, counts, header
// values, cameras and mountings, the colour grading of a panoramic image, validated position
// poses, geo tags and the name of every file of the project. None of these functions changes
// the project. Positions are addressed by their place in ScanProjectData::scanPositions.
//
// Names from the project (position "name" and "hash", geo-tag "uuid", attachment "Uri") that
// hold a path separator, a drive letter, "." or ".." or an absolute path are refused: the
// file names built from them are "". Paths use "/" as separator.

#include "Geometry/Matrix4x4.h"
#include "ScanProject/ScanProjectData.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Xol {

class Camera;
class ColorGrading;

namespace ScanProjectFolder {
enum : int {
    ImagesLayers = 0,
    ImagesDevelopedLayers = 1,
    ImagesMergedLayers = 2,
    ImagesDistorted = 3,
    ImagesUndistorted = 4,
    ImagesProcessed = 5,
    ImagesDepthImages = 6,
    ImagesMasks = 7,
    ImagesThumbnails = 8,
    ImagesFeatures = 9,
    ScansRaw = 10,
    PointCloudsInput = 11,
    PointCloudsProcessed = 12,
    PanoramicImagesInput = 13,
    PanoramicImagesMasks = 14,
    GeoTagsInput = 15,
    GeoTagsMetadata = 16,
};
}

namespace ScanProjectAccessor {

using Project = std::shared_ptr<ScanProjectData>;
// 3 x 3 camera matrix, row by row.
using CameraMatrix = std::array<double, 9>;

// Items and counts. A bad position index prints "WARNING: scanposid i out of range." once.
std::shared_ptr<ScanProjectData::ScanPos> scan_position(const Project& p, unsigned i);
std::shared_ptr<ScanProjectData::Image> image(const Project& p, unsigned i, unsigned j);
std::shared_ptr<ScanProjectData::PanoramicImage> panoramic_image(const Project& p, unsigned i, unsigned j);
std::size_t num_images(const Project& p, unsigned i);
std::size_t num_panoramic_images(const Project& p, unsigned i);
std::string scan_position_name(const Project& p, unsigned i);
std::string scan_position_hash(const Project& p, unsigned i);
// "name" or "name_hash"; "" without a name, for a bad i or for a name or hash that is not a
// plain folder name.
std::string scan_position_folder(const Project& p, unsigned i);
int main_scan_id(const Project& p, unsigned i);
// Silent: "" for a bad i or j.
std::string scan_type(const Project& p, unsigned i, unsigned j);
bool has_hdr_images(const Project& p, unsigned i);
// The camera of the image's "cameraId"; null without one and for a camera without a
// positive size.
std::shared_ptr<Camera> image_camera_model(const Project& p, unsigned i, unsigned j);
// The camera matrix at the requested width (-1 = the camera's own) and the height that goes
// with it; the zero matrix (height untouched) without a camera.
CameraMatrix image_camera(const Project& p, unsigned i, unsigned j, int width = -1, int* height = nullptr);
std::string image_size_name(const Project& p, unsigned i, unsigned j, int width);
Matrix4x4 mounting_matrix(const Project& p, unsigned i, unsigned j);
Matrix4x4 panoramic_image_mounting(const Project& p, unsigned i, unsigned j);
std::shared_ptr<ColorGrading> color_grading(const Project& p, unsigned i, unsigned j);
// "sop" validated (finite, |v| <= 1e24) and its rotational block repaired; the scene
// translation added on request; bottom row (0, 0, 0, 1).
Matrix4x4 scan_position_pose(const Project& p, unsigned i, bool add_scene_translation);

// Files and folders.
std::string project_file(const Project& p);
std::string project_folder(const Project& p);
std::string folder_name(int kind);
std::string image_name(const Project& p, unsigned i, unsigned j, int kind, const std::string& tag = std::string(),
                       int width = -1, const std::string& suffix = std::string());
std::string panoramic_image_file(const Project& p, unsigned i, unsigned j, int kind);
std::string point_cloud_file(const Project& p, unsigned i, unsigned j, int kind);
std::string point_filter_file(const Project& p, unsigned i, unsigned j, int kind);
std::string trajectory_file(const Project& p, unsigned i, unsigned j, int kind);
std::string main_scan_point_cloud(const Project& p, unsigned i, const std::string& tag, int kind);
std::string thumbnail_file(const Project& p, unsigned i);

// Geo tags.
std::shared_ptr<GeoTag> geo_tag(const Project& p, unsigned position, unsigned index, bool group);
std::shared_ptr<ScanProjectData::GroupGeoTag> group_geo_tag(const Project& p, unsigned index);
// Ascending indices of the group geo tags whose "groupHierarchy" equals `hierarchy`.
std::vector<unsigned> group_hierarchies(const Project& p, const std::vector<std::string>& hierarchy);
std::string geo_tag_folder(const Project& p, unsigned position, bool group, int kind);
// `position` -1 (or group) gives the file directly in the kind's folder. "" for a uuid that
// is not a plain file name.
std::string geo_tag_file(const Project& p, const std::string& uuid, int position, bool group, int kind);
std::string geo_tag_categories_file(const Project& p, int kind);
std::string geoTagAttachmentFilename(const Project& p, unsigned position, unsigned index, unsigned attachment,
                                     bool group, int kind);

// Path parts; "/" and "\" both separate. The folder part keeps a root ("C:/p.json" -> "C:/").
std::string path_folder(const std::string& path);
std::string path_extension(const std::string& path);
std::string path_stem(const std::string& path);
// True for a name that is usable as one component below a project folder: not empty, no
// separator, no ":", not "." or "..".
bool is_plain_name(const std::string& name);
// True when `path` lies inside the project folder (after resolving "." and ".." and, where
// the folders exist, symbolic links).
bool is_inside_project_folder(const Project& p, const std::string& path);

}  // namespace ScanProjectAccessor

}  // namespace Xol
