#pragma once
// DxfWriter: writes a DXF drawing entity by entity, straight into a file.
//
//   version 0: release 12 ("AC1009") vector drawings: lines, points, texts and arcs, plus
//              the records that other modules (polylines, polyface meshes) write into
//              stream() between begin() and finish();
//   version 1: release 13 ("AC1012") image drawings: symbol tables, blocks, handles and
//              IMAGE entities with their definitions in an OBJECTS section.
//
// Every line ends with CR LF (see DxfStream); reals have 16 significant digits.

#include "Export/DxfStream.h"
#include "Utils/VectorTypes.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Xol {

// The extents and unit that an export hands to the template writer. The defaults
// describe an empty box.
struct DxfExtents {
    Vec3d min{1e20, 1e20, 1e20};
    Vec3d max{-1e20, -1e20, -1e20};
    QString unit = QStringLiteral("m");
};

// One raster image of a template-written drawing. u and v are the world vectors of a
// single pixel along the image's bottom and left edges.
struct DxfImage {
    DxfImage(const QString& path, const QString& name, const Vec3d& insertion, const Vec3d& u,
             const Vec3d& v, std::int32_t width, std::int32_t height);

    QString path;
    QString name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Vec3d insertion;
    Vec3d u;
    Vec3d v;
    double u_length = 0.0;
    double v_length = 0.0;
};

// A layer that a release-12 drawing declares in its LAYER table: name, ACI colour number and
// line type (every layer's line type is declared in the LTYPE table).
struct DxfLayer {
    QString name;
    int colour = 7;
    QString line_type = QStringLiteral("CONTINUOUS");
};

class DxfWriter {
public:
    explicit DxfWriter(int version);
    ~DxfWriter();
    DxfWriter(const DxfWriter&) = delete;
    DxfWriter& operator=(const DxfWriter&) = delete;

    // Opens the file and writes the head of the drawing up to the opening of ENTITIES.
    // On a writer that already has an open file only the timer restarts. The unit is "m",
    // "mm", "in" or "ft"; an empty unit writes no $INSUNITS.
    void begin(const QString& path, double minX, double minY, double minZ, double maxX,
               double maxY, double maxZ, const QString& unit);

    // Version 0: the layers that begin() declares in a TABLES section (LTYPE and LAYER, with
    // layer "0" first), so that readers show each with its colour and line type. Without
    // layers the drawing has no TABLES section. Layer names are written as the entities'.
    void set_layers(std::vector<DxfLayer> layers) { layers_ = std::move(layers); }

    // Entities of version 0; false (and nothing written) on a version-1 writer.
    bool write_line(double x1, double y1, double z1, double x2, double y2, double z2,
                    double thickness, const QString& layer);
    bool write_point(double x, double y, double z, const QString& layer);
    bool write_text(double x, double y, double z, const QString& text, double height,
                    double thickness, const QString& layer, double rotation,
                    std::int32_t horizontalAlignment, std::int32_t verticalAlignment);
    bool write_arc(double cx, double cy, double cz, double radius, double startAngle,
                   double endAngle, double thickness, const QString& layer);

    // IMAGE entity of version 1; false (and nothing written) on a version-0 writer.
    bool write_image(const QString& imagePath, const QString& imageName, const Vec3d& insertion,
                     const Vec3d& u, const Vec3d& v, std::int32_t width, std::int32_t height,
                     bool transparent, const QString& layer);

    // The next handle as upper-case hexadecimal text; the first one is "101".
    std::string next_handle();

    // Ends the file and closes it. False when the file could not be created or a write
    // failed; true on a writer that has no open file.
    bool finish();

    // What writers of further entity kinds use: they refuse any version but 0 (see
    // report_unsupported_version) and write their groups into stream() inside ENTITIES.
    int version() const { return version_; }
    DxfStream& stream() { return stream_; }
    bool is_finished() const { return finished_; }

    // Prints "Unsupported version for this entity" to the error stream.
    static void report_unsupported_version();

private:
    struct ImageRecord {
        std::string entity_handle;
        std::string definition_handle;
        std::string reactor_handle;
        QString name;
        QString path;
        std::int32_t width = 0;
        std::int32_t height = 0;
        double u_pixel_size = 0.0;
        double v_pixel_size = 0.0;
    };

    bool check_version(int wanted) const;
    void write_layer_tables();
    void write_tables_and_blocks();
    void write_objects();
    bool end_file();

    int version_;
    DxfStream stream_;
    bool finished_ = true;
    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point stop_{};
    std::uint32_t handle_counter_ = 0x100;
    std::vector<ImageRecord> images_;
    std::vector<DxfLayer> layers_;
    // Release 13: positions in the held text where the handle seed and the handle of the
    // CONTINUOUS line type go once the number of handles is known.
    std::size_t seed_position_ = 0;
    std::size_t continuous_position_ = 0;
};

// The unit code of $INSUNITS: 6 "m", 4 "mm", 1 "in", 2 "ft"; any other text prints
// "unknown unit: <unit>" to the error stream and gives 0.
int dxf_unit_code(const QString& unit);

}  // namespace Xol
