#pragma once
// Cube-map panoramas from the images of an E57 scan (E57Reader::get_panorama_images): the
// mapping of directions onto a spherical (equirectangular) image, the cube-side resolution
// of a spherical image, the filling of the six cube sides from it, and the grouping of
// pinhole images taken from one place.

#include "Geometry/Matrix4x4.h"
#include "PointCloud/IO/E57Image.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <vector>

namespace Xol {

class ColorImage;
class PanoramaImage;

enum class SphericalImageVendor : int { Other = 0, Faro = 1, NavVis = 2, ReCap = 3 };

// Maps a direction (scan coordinates) to a pixel of one spherical image. Pixel columns run
// towards decreasing azimuth from `azimuth_max`, rows towards decreasing elevation from
// `elevation_max`.
struct SphericalImageMapping
{
    double azimuth_offset = 0.0;  // added to every azimuth, radians
    SphericalImageVendor vendor = SphericalImageVendor::Other;
    double azimuth_max = 0.0;     // azimuth of column 0
    double pixel_width = 0.0;     // azimuth step per column
    double elevation_max = 0.0;   // elevation of row 0
    double pixel_height = 0.0;    // elevation step per row

    // The full sphere on a width x height grid (both must be positive): azimuth from pi,
    // elevation from pi / 2. The offset and vendor are left as they are.
    void set_defaults(std::int32_t width, std::int32_t height);
    // False (u, v unchanged) for a direction shorter than 1e-4.
    bool project(const Vec3d& direction, double& u, double& v) const;
};

// Largest cube side made from a spherical image.
constexpr std::int32_t kMaxPanoramaResolution = 8192;

// The power of two nearest to width / 4 (rounding up from 1.5 times a power of two), at
// least 2 and at most kMaxPanoramaResolution.
std::int32_t spherical_cube_resolution(std::int32_t width);

// Fills the six sides of the panorama (its tile size must be set, margin 0) from the
// spherical image, sides in parallel.
void fill_cube_from_spherical(PanoramaImage& panorama, const ColorImage& source, const SphericalImageMapping& mapping);

// Pinhole images taken from one place.
struct PinholeCluster
{
    struct Member
    {
        E57Image image;           // without pixels
        Matrix4x4 camera_to_world;
    };
    std::vector<Member> members;
    Vec3d centre{0.0, 0.0, 0.0};  // mean of the members' camera centres (file coordinates)
};

// Camera centres closer than this join one cluster.
constexpr double kPinholeClusterDistance = 0.1;

// Groups the images in order: each joins the first cluster whose centre is closer than
// kPinholeClusterDistance (the centre becomes the running mean), else starts a new one.
std::vector<PinholeCluster> cluster_pinhole_images(const std::vector<E57Image>& images);

}  // namespace Xol
