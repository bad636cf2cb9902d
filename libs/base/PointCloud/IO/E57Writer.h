#pragma once
// Writing point clouds into E57 files (ASTM E2807) through the project's own E57 library.
// One writer makes one file: open() starts it, every add_scan() appends one cloud as an
// entry of "/data3D", and close() finishes the file and tells whether it was written; only
// then has the file been made. Until then the data lives in a hidden file beside the target,
// so a file that was not finished never replaces an existing one or looks complete.
//
// Progress lines and failures go to the log; every operation tells success
// by its result. The first failure of a file also keeps its reason for last_write_failure()
// (File/FileTools.h): the disk is full, the folder may not be written, ...

#include <memory>
#include <string>

namespace e57 {
class E57Exception;
class ImageFile;
class VectorNode;
}  // namespace e57

namespace Xol {

class PointData;

namespace E57Support {
// A fresh random GUID of 36 characters without braces:
// "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" (RFC 4122 version 4, upper-case hexadecimal).
std::string make_guid();
}  // namespace E57Support

class E57Writer
{
public:
    E57Writer();
    // Finishes a file that was not closed (a failure is only logged: callers that need to
    // know call close()), then releases "images2D", "data3D" and the file.
    ~E57Writer();
    E57Writer(const E57Writer&) = delete;
    E57Writer& operator=(const E57Writer&) = delete;

    // Starts the file at the UTF-8 path and writes the root entries. With `with_normals` the
    // surface-normals extension ("nor") is declared. False when the E57 library fails (for
    // example when the folder does not exist). A file held before is abandoned unfinished.
    bool open(const std::string& path, bool with_normals);

    // Appends the cloud as one scan and writes all its points; `guid` receives the scan's
    // GUID. The cloud gets "Points" computed from its spherical coordinates when it has no
    // Cartesian ones. False (with nothing added to the file's scan list) when no file is open,
    // when the cloud cannot be written, or on an E57 library error.
    bool add_scan(PointData& cloud, std::string& guid);
    // add_scan with a GUID that is not kept.
    bool add_cloud(PointData& cloud);

    // Finishes the file and moves it into place. False when no file is open or when it could
    // not be finished (logged; the target then stays as it was). The writer holds no file
    // afterwards.
    bool close();

private:
    // Keeps the reason of the file's first failure (note_write_failure).
    void note_failure(const e57::E57Exception& e);

    std::string m_path;
    bool m_failure_noted = false;
    std::unique_ptr<e57::ImageFile> mp_imageFile;
    std::unique_ptr<e57::VectorNode> mp_data3D;
    std::unique_ptr<e57::VectorNode> mp_images2D;
};

}  // namespace Xol
