/*
 * Turns the 2D image entries of an open E57 file into E57Image objects: camera model, pose and, on
 * request, decoded pixels. Property and pixel reads share read_image, which looks up the entry
 * with image_node, sets the camera, loads the pixels and handles the pose last. That order
 * matters, because the extrinsics depend on the projection already stored in the image. The
 * E57Reader methods that read entries catch the library's exceptions and return false or 0, while
 * image_node lets them pass to its caller. Matrices are held column by column.
 */
#include "PointCloud/IO/E57Image.h"
#include "Image/ImageReaderLimit.h"
#include "PointCloud/IO/E57Reader.h"
#include "Utils/Logger.h"
#include "Geometry/Trajectory.h"
#include "Utils/LogStream.h"

#include <QFileInfo>

#include <exiv2/exiv2.hpp>

#include <climits>
#include <cmath>
#include <iostream>
#include <mutex>

namespace Xol {

namespace {

// A missing path and a node of another type both raise E57Exception, so these three helpers belong
// inside a try block. A number stored as an integer node is not converted to a float.
double float_value(const e57::StructureNode& s, const char* path) { return e57::FloatNode(s.get(path)).value(); }
std::int64_t int_value(const e57::StructureNode& s, const char* path) { return e57::IntegerNode(s.get(path)).value(); }
QString string_value(const e57::StructureNode& s, const char* path)
{
    return QString::fromStdString(e57::StringNode(s.get(path)).value());
}

// An image size as stored; a value beyond 32 bits counts as missing (-1).
std::int32_t size_value(std::int64_t v)
{
    // The range test comes before the cast because a wrapped value could look plausible:
    // 4294967297 would become 1. Zero passes through, and has_valid_grid refuses it along with -1.
    return v >= 0 && v <= INT32_MAX ? static_cast<std::int32_t>(v) : -1;
}

// Whether the JPEG carries EXIF (1) and XMP (2) data.
int exif_fields(const std::vector<std::uint8_t>& bytes)
{
    static std::once_flag once;
    // The log level and the XMP parser are global to the process, so they are set up once even
    // when several threads arrive together. The muting therefore affects every later use of Exiv2
    // in the process.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()),
                                               static_cast<long>(bytes.size()));
        if (!image.get()) return 0;
        image->readMetadata();
        // The two bits add up, so 3 means both kinds are present. Data that Exiv2 cannot read also
        // ends as 0, like an image without metadata.
        return (image->exifData().empty() ? 0 : 1) | (image->xmpData().empty() ? 0 : 2);
    } catch (const std::exception&) {
        return 0;
    }
}

// Column-major 3 x 3 product.
std::array<double, 9> mul3(const std::array<double, 9>& a, const std::array<double, 9>& b)
{
    // Element (row, c) sits at 3 * c + row, and the result applies b first, then a. With a =
    // diag(1, -1, -1), rows 1 and 2 of b change sign, which are the elements 1, 4, 7 and 2, 5, 8.
    std::array<double, 9> r{};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[3 * c + row] = a[row] * b[3 * c] + a[3 + row] * b[3 * c + 1] + a[6 + row] * b[3 * c + 2];
    return r;
}

}  // namespace

// ------------------------------------------------------------------------------------------
// E57Image

bool E57Image::load_image_data(const std::vector<std::uint8_t>& bytes, const QString& format)
{
    if (format != QLatin1String("JPG") && format != QLatin1String("PNG")) {
        LOG_WARNING("Unknown image format: {}", format.toStdString());
        return false;
    }
    // QImage takes the length as an int.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        LOG_WARNING("Image data too large: {} bytes", bytes.size());
        return false;
    }
    // A named local lives until loadFromData has returned; an unnamed temporary would be destroyed
    // before the decoding starts.
    const AllocationLimitRaise raise;
    return image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), format.toLatin1().constData());
}

void E57Image::set_spherical_camera(const std::array<std::int32_t, 2>& size, const std::array<double, 2>& pixel)
{
    projection = E57ImageProjection::Spherical;
    imageSize = size;
    pixelSize = pixel;
    // This model has no focal length or principal point. The identity also replaces the values
    // left by an earlier pinhole image when the object is reused.
    intrinsics = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

void E57Image::set_pinhole_camera(double focalLength, const std::array<double, 2>& principalPoint,
                                  const std::array<std::int32_t, 2>& size, const std::array<double, 2>& pixel)
{
    projection = E57ImageProjection::Pinhole;
    imageSize = size;
    pixelSize = pixel;
    // The check reads the pixelSize member, not the argument, so the assignment above has to come
    // first. On failure the projection stays Pinhole, and has_valid_pinhole_camera tells callers
    // that the intrinsics are only a placeholder.
    if (!has_valid_pinhole_camera()) {
        // Without a pixel size the focal length cannot be given in pixels.
        LOG_WARNING("Pinhole camera without a valid pixel size: {} x {}", pixel[0], pixel[1]);
        intrinsics = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        return;
    }
    // Column by column: the focal lengths land at 0 and 4, the principal point at 6 and 7. A focal
    // length of 0.02 with a pixel width of 0.00001 gives 2000 pixels; the principal point is
    // stored undivided.
    intrinsics = {focalLength / pixel[0], 0, 0, 0, focalLength / pixel[1], 0, principalPoint[0], principalPoint[1], 1};
}

bool E57Image::has_valid_grid() const
{
    return imageSize[0] > 0 && imageSize[1] > 0;
}

bool E57Image::has_valid_pinhole_camera() const
{
    // Infinity would pass the comparison with zero and make the focal length 0 pixels, so it is
    // excluded separately.
    return std::isfinite(pixelSize[0]) && std::isfinite(pixelSize[1]) && pixelSize[0] > 0.0 && pixelSize[1] > 0.0;
}

void E57Image::set_extrinsics(const double values[12])
{
    // The caller supplies twelve values: nine for the rotation, column by column, then the three
    // of the translation.
    for (int i = 0; i < 9; ++i) rotation[i] = values[i];
    for (int i = 0; i < 3; ++i) translation[i] = values[9 + i];
}

std::array<double, 16> E57Image::world_to_camera() const
{
    std::array<double, 16> m{};
    // The index step grows from 3 to 4 per column, so rotation element 5 (column 1, row 2) moves
    // to 6. Elements 3, 7 and 11 keep the zero from the initialisation and form the bottom row
    // with the 1 at 15.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[4 * c + r] = rotation[3 * c + r];
    for (int r = 0; r < 3; ++r) m[12 + r] = translation[r];
    m[15] = 1.0;
    return m;
}

void E57Support::set_camera_extrinsics(E57Image& image, const std::array<double, 4>& quaternion,
                                       const std::array<double, 3>& t)
{
    // E57 poses carry unit quaternions; a non-unit one must not scale the camera.
    double w = quaternion[0], x = quaternion[1], y = quaternion[2], z = quaternion[3];
    const double norm = std::sqrt(w * w + x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length is caught as well as zero. Only the
    // rotation falls back to the identity; the translation is still used.
    if (!(norm > 0.0) || !std::isfinite(norm)) {
        LOG_WARNING("E57Reader: image pose rotation is not a valid quaternion; using the identity");
        w = 1.0;
        x = y = z = 0.0;
    } else {
        if (std::fabs(norm - 1.0) > 1e-6) LOG_WARNING("E57Reader: image pose quaternion has length {}; normalised",
                                                      norm);
        w /= norm;
        x /= norm;
        y /= norm;
        z /= norm;
    }
    // R, camera to file coordinates, and its transpose rt (column-major).
    Pose camera;
    camera.rotation = Vec4d(w, x, y, z);
    const Matrix4x4 r = camera.to_matrix();
    // Swapping the indices transposes r. For a rotation the transpose is the inverse, which holds
    // only because the quaternion was brought to unit length above.
    std::array<double, 9> rt{};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) rt[3 * c + row] = r(c, row);
    if (image.projection == E57ImageProjection::Pinhole) {
        // A half turn about the camera's x axis, for pinhole images only: a point at (0, 0, -5) in
        // the stored camera frame comes out at (0, 0, 5).
        const std::array<double, 9> flip{1, 0, 0, 0, -1, 0, 0, 0, -1};
        rt = mul3(flip, rt);
    } else if (image.projection != E57ImageProjection::Spherical) {
        LOG_ERROR("ERROR: Unknown camera model to set the extrinsic parameter");
    }
    double values[12];
    for (int i = 0; i < 9; ++i) values[i] = rt[i];
    // The inverse pose maps p to rt * (p - t), so the translation is -rt * t. It must use rt after
    // the flip: for a pinhole image with the identity rotation and t = (1, 2, 3) it is (-1, 2, 3).
    for (int row = 0; row < 3; ++row)
        values[9 + row] = -(rt[row] * t[0] + rt[3 + row] * t[1] + rt[6 + row] * t[2]);
    image.set_extrinsics(values);
}

// ------------------------------------------------------------------------------------------
// E57Reader: images

std::optional<e57::StructureNode> E57Reader::image_node(int index)
{
    if (!mp_imageFile) {
        LOG_ERROR("E57Reader: No file open");
        return std::nullopt;
    }
    // A file without "/images2D" fails here through the library's exception.
    const e57::Node node = mp_imageFile->root().get("/images2D");
    if (node.type() != e57::TypeVector) {
        LOG_ERROR("File Corrupted. Error during opening: {}", m_fileName);
        return std::nullopt;
    }
    const e57::VectorNode images(node);
    const std::int64_t count = images.childCount();
    // The index counts from 0, and this test rejects a negative one before it reaches the library.
    if (count == 0 || index < 0 || index >= count) {
        LOG_ERROR("File doesn't contain valid informations: {}", m_fileName);
        return std::nullopt;
    }
    return e57::StructureNode(images.get(index));
}

uint64_t E57Reader::n_images()
{
    if (!mp_imageFile) {
        LOG_ERROR("E57Reader: No file open");
        return 0;
    }
    try {
        const e57::Node node = mp_imageFile->root().get("/images2D");
        if (node.type() != e57::TypeVector) {
            LOG_ERROR("File Corrupted. Error during opening: {}", m_fileName);
            return 0;
        }
        // A result of 0 can mean an empty list, no open file or a read failure; only the log tells
        // them apart.
        return static_cast<uint64_t>(e57::VectorNode(node).childCount());
    } catch (const e57::E57Exception& e) {
        report_exception(e, "Xol::E57Reader::n_images", __LINE__, false);
        return 0;
    }
}

bool E57Reader::get_image_associatedData3DGuid(int index, QString& guid)
{
    if (!mp_imageFile) {
        LOG_ERROR("E57Reader: No file open");
        return false;
    }
    try {
        if (!mp_imageFile->root().isDefined("/images2D")) {
            LOG_ERROR("File doesn't contain 2D images: {}", m_fileName);
            return false;
        }
        const auto entry = image_node(index);
        if (!entry) return false;
        // The GUID is optional: without it guid keeps the caller's value and the call still
        // succeeds.
        if (entry->isDefined("associatedData3DGuid")) guid = string_value(*entry, "associatedData3DGuid");
        return true;
    } catch (const e57::E57Exception& e) {
        report_exception(e, "Xol::E57Reader::get_image_associatedData3DGuid", __LINE__, true);
        return false;
    }
}

void E57Reader::get_image_scan_guids(ImageScanGuidMap& map)
{
    map.clear();
    const uint64_t n = n_images();
    // Image indices are passed on as int, so the loop stops at INT_MAX before the casts could
    // overflow.
    for (uint64_t i = 0; i < n && i <= static_cast<uint64_t>(INT_MAX); ++i) {
        // Declared inside the loop so that an image without a GUID is filed under the empty key
        // and not under the GUID of the image before it. Entries that cannot be read are left out.
        QString guid;
        if (get_image_associatedData3DGuid(static_cast<int>(i), guid)) map[guid].push_back(static_cast<std::int32_t>(i));
    }
}

bool E57Reader::get_image_properties(int index, E57Image& image)
{
    // Without pixels the image member is not touched, so a reused object keeps its earlier
    // picture.
    return read_image(index, image, false, "Xol::E57Reader::get_image_properties");
}

bool E57Reader::get_image(int index, E57Image& image)
{
    return read_image(index, image, true, "Xol::E57Reader::get_image");
}

bool E57Reader::read_image(int index, E57Image& image, bool withPixels, const char* function)
{
    try {
        const auto entry = image_node(index);
        if (!entry) return false;
        const e57::StructureNode& e = *entry;
        // Fields are filled in as they are read, so after a false result the object may be partly
        // updated. Only the name has a default; an absent vendor or description leaves the
        // object's current text.
        image.index = index;
        image.name = QStringLiteral("Picture");
        if (e.isDefined("name")) image.name = string_value(e, "name");
        if (e.isDefined("sensorVendor")) image.sensorVendor = string_value(e, "sensorVendor");
        if (e.isDefined("description")) image.description = string_value(e, "description");

        // Kept outside the branches because the pixel blob is stored in the same node as the
        // camera. When an entry has both representations, the pinhole one is used.
        std::optional<e57::StructureNode> rep;
        if (e.isDefined("pinholeRepresentation")) {
            rep = e57::StructureNode(e.get("pinholeRepresentation"));
            const double f = float_value(*rep, "focalLength");
            const double py = float_value(*rep, "principalPointY");
            const double px = float_value(*rep, "principalPointX");
            const std::int64_t h = int_value(*rep, "imageHeight");
            const std::int64_t w = int_value(*rep, "imageWidth");
            const double ph = float_value(*rep, "pixelHeight");
            const double pw = float_value(*rep, "pixelWidth");
            image.set_pinhole_camera(f, {px, py}, {size_value(w), size_value(h)}, {pw, ph});
        } else if (e.isDefined("sphericalRepresentation")) {
            rep = e57::StructureNode(e.get("sphericalRepresentation"));
            const std::int64_t h = int_value(*rep, "imageHeight");
            const std::int64_t w = int_value(*rep, "imageWidth");
            const double ph = float_value(*rep, "pixelHeight");
            const double pw = float_value(*rep, "pixelWidth");
            image.set_spherical_camera({size_value(w), size_value(h)}, {pw, ph});
        } else {
            LOG_ERROR("No image representation found: {}", m_fileName);
            return false;
        }

        if (withPixels) {
            const char* blob_name = nullptr;
            QString format;
            if (rep->isDefined("jpegImage")) {
                blob_name = "jpegImage";
                format = QStringLiteral("JPG");
            } else if (rep->isDefined("pngImage")) {
                blob_name = "pngImage";
                format = QStringLiteral("PNG");
            } else {
                LOG_ERROR("No image found (jpg|png): {}", m_fileName);
                return false;
            }
            const e57::BlobNode blob(rep->get(blob_name));
            const std::int64_t n = blob.byteCount();
            // The decoder takes an int length, and no blob is larger than its file.
            if (n < 0 || n > INT_MAX || n > QFileInfo(QString::fromStdString(m_fileName)).size()) {
                LOG_ERROR("Image data too large ({} bytes): {}", n, m_fileName);
                return false;
            }
            std::vector<std::uint8_t> bytes(static_cast<size_t>(n));
            if (n > 0) blob.read(bytes.data(), 0, static_cast<size_t>(n));
            if (!image.load_image_data(bytes, format)) {
                LOG_ERROR("Error converting image data: {}", m_fileName);
                return false;
            }
            if (image.projection == E57ImageProjection::Spherical && format == QLatin1String("JPG"))
                LOG_DEBUG_STREAM("Has exif fields: " << exif_fields(bytes) << std::endl);
        }

        // An entry without a pose ends with the identity and a zero translation, not with the
        // extrinsics of an image read earlier into the same object.
        image.rotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        image.translation = {0, 0, 0};
        if (e.isDefined("pose")) {
            const e57::StructureNode pose(e.get("pose"));
            const e57::StructureNode r(pose.get("rotation"));
            const e57::StructureNode t(pose.get("translation"));
            // The scalar part w goes first, as set_camera_extrinsics expects.
            const std::array<double, 4> q{float_value(r, "w"), float_value(r, "x"), float_value(r, "y"), float_value(r, "z")};
            const std::array<double, 3> tr{float_value(t, "x"), float_value(t, "y"), float_value(t, "z")};
            E57Support::set_camera_extrinsics(image, q, tr);
        }
        return true;
    } catch (const e57::E57Exception& e) {
        // Only the E57 library's exceptions become false here; others, such as a failed
        // allocation, reach the caller.
        report_exception(e, function, __LINE__, true);
        return false;
    }
}

}  // namespace Xol
