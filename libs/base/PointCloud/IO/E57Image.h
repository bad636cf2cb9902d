#pragma once
// The 2-D images of an E57 file ("/images2D"): one record per photograph with its camera
// model, pose and decoded pixels, and the map from scan guids to the images of each scan.
//
// Camera convention: a point x in file (world) coordinates maps to camera coordinates by
// rotation * x + translation. A pinhole image's pixel is intrinsics * x_cam (camera x right,
// y down, looking along +z); a spherical image is described by its pixel grid (image size and
// angular pixel size in radians). All 3 x 3 matrices are stored column-major.

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Xol {

enum class E57ImageProjection : std::int32_t {
    Unknown = 0,
    Spherical = 1,  // "sphericalRepresentation"
    Pinhole = 2,    // "pinholeRepresentation"
};

struct E57Image
{
    QString name = QStringLiteral("Picture");
    QString description;
    QString sensorVendor;
    // Decoded pixels; filled only by E57Reader::get_image.
    QImage image;
    // Position of the entry in "/images2D".
    std::int32_t index = -1;
    E57ImageProjection projection = E57ImageProjection::Unknown;
    std::array<double, 9> intrinsics{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // World to camera.
    std::array<double, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<double, 3> translation{0, 0, 0};
    // "imageWidth", "imageHeight" in pixels.
    std::array<std::int32_t, 2> imageSize{-1, -1};
    // "pixelWidth", "pixelHeight" as stored in the file.
    std::array<double, 2> pixelSize{-1.0, -1.0};

    // Decodes JPEG ("JPG") or PNG ("PNG") bytes into `image`. The image reader's allocation
    // limit is raised to 1024 MB for the decode and restored afterwards.
    bool load_image_data(const std::vector<std::uint8_t>& bytes, const QString& format);
    // Spherical camera: the sizes, identity intrinsics.
    void set_spherical_camera(const std::array<std::int32_t, 2>& size, const std::array<double, 2>& pixel);
    // Pinhole camera: intrinsics [[f / pw, 0, px], [0, f / ph, py], [0, 0, 1]]; the principal
    // point is taken as given. Without a positive pixel size the intrinsics stay the identity
    // (with a message in the log).
    void set_pinhole_camera(double focalLength, const std::array<double, 2>& principalPoint,
                            const std::array<std::int32_t, 2>& size, const std::array<double, 2>& pixel);
    // Rotation (9 values, column-major) followed by the translation (3 values).
    void set_extrinsics(const double values[12]);

    // Both image sizes positive.
    bool has_valid_grid() const;
    // Both pixel sizes positive (the pinhole intrinsics could be formed).
    bool has_valid_pinhole_camera() const;

    // The world-to-camera transform as a column-major 4 x 4 matrix.
    std::array<double, 16> world_to_camera() const;
};

// Scan guid -> ascending indices of the images of that scan. Images without
// "associatedData3DGuid" are listed under the empty guid.
using ImageScanGuidMap = std::map<QString, std::vector<std::int32_t>>;

namespace E57Support {

// Sets the image's extrinsics from an E57 pose (camera to file coordinates): the inverse of
// the pose, followed for pinhole images by the flip of the camera's y and z axes. The
// quaternion (w, x, y, z) is normalised first; the record's projection must be known.
void set_camera_extrinsics(E57Image& image, const std::array<double, 4>& q, const std::array<double, 3>& t);

}  // namespace E57Support

}  // namespace Xol
