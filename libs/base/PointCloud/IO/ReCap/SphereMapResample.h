#pragma once
// Fills the cube tiles of a panorama from an equirectangular colour image (a sphere map).
// Row 0 of the sphere map looks along +Y of the rotated frame, the bottom row along -Y;
// column 0 looks along +X and the azimuth turns from +X towards +Z over the image width.

namespace Xol {

class ColorImage;
class Matrix4x4;
class PanoramaImage;

// Recreates the six tiles; each gets a colour layer of the image's depth and colour space,
// tile_image_size() pixels square. A tile pixel's viewing direction r (panorama frame) is
// turned by the upper 3 x 3 block of `orientation`; the colour is the bilinear sample of the
// image at (width x azimuth / 2 pi, height x polar / pi), neighbours clamped to the image.
// An empty image leaves the tiles without colour layers.
void resample_panorama_from_sphere_map(PanoramaImage& panorama, const ColorImage& image, const Matrix4x4& orientation);

// (azimuth in [0, 2 pi) from +X towards +Z, polar angle in [0, pi] from +Y) of a direction.
void direction_to_sphere_angles(double x, double y, double z, double& azimuth, double& polar);

}  // namespace Xol
