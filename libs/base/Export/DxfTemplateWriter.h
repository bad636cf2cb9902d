#pragma once
// DxfTemplateWriter: release-14 ("AC1014") DXF drawings whose only entities are raster
// images placed in 3-D space.
//
// The fixed content of such a drawing (header variables, classes, symbol tables, blocks,
// standard dictionaries and objects) lies in six template texts compiled in as Qt
// resources (":DXFTemplateHEADER" ... ":DXFTemplateOBJECTS_END"). The writer copies them,
// fills their "%%CONFVAL_<name>" lines with computed values and adds the image entities,
// the image dictionary, reactors and image definitions itself.
//
// Handles: the templates use fixed handles below hexadecimal 75; image i (from 0) gets
// 117 + 3i + k for its definition (k 0), entity (k 1) and reactor (k 2); the named
// references of the templates follow at 117 + 3n + slot, n being the number of images.
//
// Usage: open(path, extents); add_image(...) per image; write(); finish().

#include "Export/DxfStream.h"
#include "Export/DxfWriter.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace Xol {

class DxfTemplateWriter {
public:
    DxfTemplateWriter();
    ~DxfTemplateWriter();
    DxfTemplateWriter(const DxfTemplateWriter&) = delete;
    DxfTemplateWriter& operator=(const DxfTemplateWriter&) = delete;

    // Copies the extents; creates or truncates the file unless one is open already.
    void open(const QString& path, const DxfExtents& extents);
    void add_image(const DxfImage& image);
    // Writes HEADER, CLASSES, TABLES, BLOCKS, ENTITIES and OBJECTS; false at the first
    // section whose template cannot be used (the sections before it stay in the file).
    bool write();
    // Ends the file with " 0" / "EOF" and closes it. False when the file could not be
    // created or a write failed; true on a writer that has no open file.
    bool finish();

    // Where the templates are read from: ":" (the resources) unless a test points the
    // writer at a folder of its own.
    void set_template_root(const QString& root) { template_root_ = root; }

    // --- Template mechanics, also used by the OBJECTS section.
    using Lines = std::vector<std::string>;
    // Reads a template into lines (without line ends); false and an error line when it
    // cannot be opened or has an odd number of lines.
    static bool read_template(const QString& resource, Lines& lines);
    // Indices of all lines that contain "%%CONFVAL_".
    static std::vector<std::size_t> find_placeholders(const Lines& lines);
    // Replaces every indexed line equal to "%%CONFVAL_<name>" by value; the count replaced.
    static int replace_placeholder(Lines& lines, const std::vector<std::size_t>& indices,
                                   std::string_view name, const std::string& value);
    std::string image_handle(std::size_t image, int role) const;
    std::string reference_handle(std::string_view name) const;
    // Julian day number, a point and the elapsed fraction of the UTC day (8 digits).
    static std::string julian_date(const QDateTime& dateTime);
    // A random GUID in braces, lower-case hexadecimal.
    static std::string new_guid();

    const std::vector<DxfImage>& images() const { return images_; }

private:
    QString template_path(const char* name) const { return template_root_ + QLatin1String(name); }
    bool write_template(const char* name, void (DxfTemplateWriter::*fill)(Lines&, const std::vector<std::size_t>&));
    void fill_header(Lines& lines, const std::vector<std::size_t>& indices);
    void fill_tables(Lines& lines, const std::vector<std::size_t>& indices);
    void fill_objects_mid(Lines& lines, const std::vector<std::size_t>& indices);
    void fill_objects_end(Lines& lines, const std::vector<std::size_t>& indices);
    void fill_references(Lines& lines, const std::vector<std::size_t>& indices,
                         const std::vector<std::string>& names);
    void write_lines(const Lines& lines);
    void write_entities();
    bool write_objects();
    bool end_file();

    DxfExtents extents_;
    DxfStream stream_;
    bool finished_ = true;
    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point stop_{};
    std::vector<DxfImage> images_;
    QString template_root_ = QStringLiteral(":");
};

}  // namespace Xol
