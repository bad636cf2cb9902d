/*
 * Turns drawing data into the group-code text of a DXF file. begin() opens the stream and writes
 * up to the start of ENTITIES, the entity methods each append one record, and finish() closes that
 * section and the file. A version-1 drawing names two handles near its top whose values depend on
 * everything written after them, so its text is held in memory and end_file() fills the gaps. Each
 * image entity also leaves a record in images_, from which write_objects() later builds the
 * definition it points to. finished_ tells whether a drawing is in progress, and version_ decides
 * which entities are accepted.
 */
#include "Export/DxfWriter.h"

#include "Utils/LogStream.h"

#include <algorithm>
#include <iostream>

namespace Xol {

// The pixel sizes are taken once from the vectors: u = (0.03, 0.04, 0) gives u_length 0.05.
// Changing u or v afterwards does not update them.
DxfImage::DxfImage(const QString& path_, const QString& name_, const Vec3d& insertion_,
                   const Vec3d& u_, const Vec3d& v_, std::int32_t width_, std::int32_t height_)
    : path(path_), name(name_), width(width_), height(height_), insertion(insertion_), u(u_), v(v_),
      u_length(u_.norm()), v_length(v_.norm()) {}

// The comparison is exact and case-sensitive, so "MM" ends in the warning and 0. begin() skips
// this call for an empty unit, which therefore causes no warning.
int dxf_unit_code(const QString& unit) {
    if (unit == QLatin1String("m")) return 6;
    if (unit == QLatin1String("mm")) return 4;
    if (unit == QLatin1String("in")) return 1;
    if (unit == QLatin1String("ft")) return 2;
    LOG_WARNING("unknown unit: {}", unit.toStdString());
    return 0;
}

DxfWriter::DxfWriter(int version) : version_(version) {}

// The result of finish() is dropped here, so a caller that must know whether the file was written
// has to call finish() itself first.
DxfWriter::~DxfWriter() {
    if (!finished_) finish();
}

void DxfWriter::report_unsupported_version() {
    LOG_WARNING("Unsupported version for this entity");
}

// The entity methods call this before their first group, so a refused entity leaves no partial
// record in the drawing.
bool DxfWriter::check_version(int wanted) const {
    if (version_ == wanted) return true;
    report_unsupported_version();
    return false;
}

// The counter is raised before it is used, and begin() does not reset it: a second drawing from
// the same writer continues the numbering.
std::string DxfWriter::next_handle() { return dxf_handle(++handle_counter_); }

void DxfWriter::begin(const QString& path, double minX, double minY, double minZ, double maxX,
                      double maxY, double maxZ, const QString& unit) {
    start_ = std::chrono::steady_clock::now();
    if (!finished_) return;

    // The outcome of opening is not examined here; a caller learns of a failure from the result of
    // finish().
    stream_.open(path);
    // A release-13 drawing is kept in memory until finish, when its handle seed is known.
    stream_.set_hold(version_ == 1);
    stream_.precision(16);
    finished_ = false;

    DxfStream& s = stream_;
    s.group(0, "SECTION");
    s.group(2, "HEADER");
    s.group(9, "$ACADVER");
    s.group(1, version_ == 0 ? "AC1009" : "AC1012");
    // Texts, layer names and paths are written in this code page (DxfStream).
    s.group(9, "$DWGCODEPAGE");
    s.group(3, "ANSI_1252");
    s.group(9, "$INSBASE");
    s.group(10, 0.0);
    s.group(20, 0.0);
    s.group(30, 0.0);
    s.group(9, "$EXTMIN");
    s.group(10, minX);
    s.group(20, minY);
    s.group(30, minZ);
    s.group(9, "$EXTMAX");
    s.group(10, maxX);
    s.group(20, maxY);
    s.group(30, maxZ);
    if (version_ == 1) {
        s.group(9, "$HANDSEED");
        s.line(" 5");
        // Taken after the group code line and before the empty value line, so that text inserted
        // here later lands in front of that line's end and becomes the value of $HANDSEED.
        seed_position_ = s.held().size();
        s.line("");
    }
    if (!unit.isEmpty()) {
        s.group(9, "$INSUNITS");
        s.group_int(70, dxf_unit_code(unit));
    }
    s.group(0, "ENDSEC");
    // A version-1 drawing has fixed tables with layer "0" only; what set_layers() stored is used
    // for version 0 alone.
    if (version_ == 1) write_tables_and_blocks();
    if (version_ == 0 && !layers_.empty()) write_layer_tables();
    s.group(0, "SECTION");
    // ENTITIES stays open on return, so that the entity methods and outside users of stream() can
    // append records. end_file() writes the matching ENDSEC.
    s.group(2, "ENTITIES");
}

void DxfWriter::write_layer_tables() {
    DxfStream& s = stream_;
    // Layer "0" is put in first and the first entry of a name wins, so a caller's own layer "0" is
    // dropped together with its colour and line type. Names "A", "B", "A" give three records: "0",
    // "A" and "B".
    std::vector<DxfLayer> layers{DxfLayer{QStringLiteral("0"), 7, QStringLiteral("CONTINUOUS")}};
    for (const DxfLayer& layer : layers_)
        if (std::none_of(layers.begin(), layers.end(), [&](const DxfLayer& l) { return l.name == layer.name; }))
            layers.push_back(layer);
    // Distinct line types in order of first use. They are gathered before anything is written
    // because the table states its record count ahead of its records, and LTYPE precedes the LAYER
    // table that refers to it by name.
    std::vector<QString> types;
    for (const DxfLayer& layer : layers)
        if (std::find(types.begin(), types.end(), layer.line_type) == types.end()) types.push_back(layer.line_type);

    s.group(0, "SECTION");
    s.group(2, "TABLES");
    s.group(0, "TABLE");
    s.group(2, "LTYPE");
    s.group_int(70, static_cast<long long>(types.size()));
    for (const QString& type : types) {
        // Every line type is drawn solid: no dash pattern.
        s.group(0, "LTYPE");
        s.group(2, type);
        s.group_int(70, 0);
        s.group(3, type == QLatin1String("CONTINUOUS") ? "Solid line" : "");
        s.group_int(72, 65);
        s.group_int(73, 0);
        s.group(40, 0.0);
    }
    s.group(0, "ENDTAB");
    s.group(0, "TABLE");
    s.group(2, "LAYER");
    s.group_int(70, static_cast<long long>(layers.size()));
    for (const DxfLayer& layer : layers) {
        s.group(0, "LAYER");
        s.group(2, layer.name);
        s.group_int(70, 0);
        s.group_int(62, layer.colour);
        s.group(6, layer.line_type);
    }
    s.group(0, "ENDTAB");
    s.group(0, "ENDSEC");
}

// Writes the fixed frame of a version-1 drawing. It needs the stream in hold mode, because it
// notes a position in the held text.
void DxfWriter::write_tables_and_blocks() {
    DxfStream& s = stream_;
    std::string h[20];
    // Nineteen handles are taken at once and index 0 stays unused, so the numbers below match h[1]
    // to h[19]. On a new writer they are 101 to 113 in hexadecimal, and the first image entity
    // gets 114.
    for (int i = 1; i <= 19; ++i) h[i] = next_handle();

    // The count is passed by hand and has to equal the number of records written before the
    // table's ENDTAB; adding a record means raising it.
    auto table = [&](const char* name, const std::string& handle, int count) {
        s.group(0, "TABLE");
        s.group(2, name);
        s.group(5, handle);
        s.group(100, "AcDbSymbolTable");
        s.group_int(70, count);
    };
    // A null handle marks the one line type whose handle is filled in by end_file(). There is a
    // single continuous_position_, so a second call with null would overwrite the first position.
    auto linetype = [&](const std::string* handle, const char* name, const char* description) {
        s.group(0, "LTYPE");
        if (handle) {
            s.group(5, *handle);
        } else {
            // The CONTINUOUS line type gets the handle after the last one of the drawing.
            s.line(" 5");
            continuous_position_ = s.held().size();
            s.line("");
        }
        s.group(100, "AcDbSymbolTableRecord");
        s.group(100, "AcDbLinetypeTableRecord");
        s.group(2, name);
        s.group_int(70, 0);
        s.group(3, description);
        s.group_int(72, 65);
        s.group_int(73, 0);
        s.group(40, 0.0);
    };

    s.group(0, "SECTION");
    s.group(2, "TABLES");

    table("VPORT", h[1], 0);
    s.group(0, "ENDTAB");

    // The table count matches its records, and the CONTINUOUS line type that layer 0
    // names is defined.
    table("LTYPE", h[2], 3);
    linetype(&h[3], "ByBlock", "");
    linetype(&h[4], "ByLayer", "");
    linetype(nullptr, "CONTINUOUS", "Solid line");
    s.group(0, "ENDTAB");

    table("LAYER", h[5], 1);
    s.group(0, "LAYER");
    s.group(5, h[6]);
    // Group 330 points back to the owner, here the handle of the LAYER table itself.
    s.group(330, h[5]);
    s.group(100, "AcDbSymbolTableRecord");
    s.group(100, "AcDbLayerTableRecord");
    s.group(2, "0");
    s.group_int(70, 0);
    s.group_int(62, 7);
    s.group(6, "CONTINUOUS");
    s.group(0, "ENDTAB");

    table("STYLE", h[7], 0);
    s.group(0, "ENDTAB");
    table("VIEW", h[8], 0);
    s.group(0, "ENDTAB");
    table("UCS", h[9], 0);
    s.group(0, "ENDTAB");

    table("APPID", h[10], 1);
    s.group(0, "APPID");
    s.group(5, h[11]);
    s.group(100, "AcDbSymbolTableRecord");
    s.group(100, "AcDbRegAppTableRecord");
    s.group(2, "ACAD");
    s.group_int(70, 0);
    s.group(0, "ENDTAB");

    table("DIMSTYLE", h[12], 0);
    s.group(0, "ENDTAB");

    table("BLOCK_RECORD", h[13], 2);
    // One block record for model space and one for paper space, under the same names as the two
    // blocks in the BLOCKS section below.
    for (int i : {14, 15}) {
        s.group(0, "BLOCK_RECORD");
        s.group(5, h[i]);
        s.group(100, "AcDbSymbolTableRecord");
        s.group(100, "AcDbBlockTableRecord");
        s.group(2, i == 14 ? "*Model_Space" : "*Paper_Space");
    }
    s.group(0, "ENDTAB");
    s.group(0, "ENDSEC");

    s.group(0, "SECTION");
    s.group(2, "BLOCKS");
    // Each block uses two handles in a row: 16 and 18 for the BLOCK records, 17 and 19 for their
    // ENDBLK records through h[i + 1].
    for (int i : {16, 18}) {
        const char* name = i == 16 ? "*Model_Space" : "*Paper_Space";
        s.group(0, "BLOCK");
        s.group(5, h[i]);
        s.group(100, "AcDbEntity");
        s.group(8, "0");
        s.group(100, "AcDbBlockBegin");
        s.group(2, name);
        s.group_int(70, 0);
        s.group(10, 0.0);
        s.group(20, 0.0);
        s.group(30, 0.0);
        s.group(3, name);
        s.group(1, "");
        s.group(0, "ENDBLK");
        s.group(5, h[i + 1]);
        s.group(100, "AcDbEntity");
        s.group(8, "0");
        s.group(100, "AcDbBlockEnd");
    }
    s.group(0, "ENDSEC");
}

bool DxfWriter::write_line(double x1, double y1, double z1, double x2, double y2, double z2,
                           double thickness, const QString& layer) {
    if (!check_version(0)) return false;
    DxfStream& s = stream_;
    s.group(0, "LINE");
    s.group(8, layer);
    s.group(39, thickness);
    s.group(10, x1);
    s.group(20, y1);
    s.group(30, z1);
    s.group(11, x2);
    s.group(21, y2);
    s.group(31, z2);
    return true;
}

bool DxfWriter::write_point(double x, double y, double z, const QString& layer) {
    if (!check_version(0)) return false;
    DxfStream& s = stream_;
    s.group(0, "POINT");
    s.group(8, layer);
    s.group(10, x);
    s.group(20, y);
    s.group(30, z);
    return true;
}

bool DxfWriter::write_text(double x, double y, double z, const QString& text, double height,
                           double thickness, const QString& layer, double rotation,
                           std::int32_t horizontalAlignment, std::int32_t verticalAlignment) {
    if (!check_version(0)) return false;
    DxfStream& s = stream_;
    s.group(0, "TEXT");
    s.group(1, text);
    s.group(8, layer);
    s.group(10, x);
    s.group(20, y);
    s.group(30, z);
    s.group(39, thickness);
    s.group(40, height);
    s.group(50, rotation);
    // With both alignments 0 the defaults apply and these groups are left out. Otherwise readers
    // place the text by the second point, so the same position is repeated there. Alignments 1 and
    // 0 add the point and group 72, but no group 73.
    if (horizontalAlignment != 0 || verticalAlignment != 0) {
        s.group(11, x);
        s.group(21, y);
        s.group(31, z);
        if (horizontalAlignment != 0) s.group_int(72, horizontalAlignment);
        if (verticalAlignment != 0) s.group_int(73, verticalAlignment);
    }
    return true;
}

bool DxfWriter::write_arc(double cx, double cy, double cz, double radius, double startAngle,
                          double endAngle, double thickness, const QString& layer) {
    if (!check_version(0)) return false;
    DxfStream& s = stream_;
    s.group(0, "ARC");
    s.group(8, layer);
    s.group(39, thickness);
    s.group(10, cx);
    s.group(20, cy);
    s.group(30, cz);
    s.group(40, radius);
    // The angles are passed on unchanged; DXF reads them as degrees, running counter-clockwise
    // from start to end.
    s.group(50, startAngle);
    s.group(51, endAngle);
    return true;
}

bool DxfWriter::write_image(const QString& imagePath, const QString& imageName,
                            const Vec3d& insertion, const Vec3d& u, const Vec3d& v,
                            std::int32_t width, std::int32_t height, bool transparent,
                            const QString& layer) {
    if (!check_version(1)) return false;
    ImageRecord record;
    // All three handles are drawn now, although only the entity is written here: it must already
    // name its definition and reactor, which write_objects() writes with these same values.
    record.entity_handle = next_handle();
    record.definition_handle = next_handle();
    record.reactor_handle = next_handle();
    record.name = imageName;
    record.path = imagePath;
    record.width = width;
    record.height = height;
    record.u_pixel_size = u.norm();
    record.v_pixel_size = v.norm();

    DxfStream& s = stream_;
    s.group(0, "IMAGE");
    s.group(5, record.entity_handle);
    s.group(100, "AcDbEntity");
    s.group(8, layer);
    s.group(100, "AcDbRasterImage");
    s.group(10, insertion[0]);
    s.group(20, insertion[1]);
    s.group(30, insertion[2]);
    s.group(11, u[0]);
    s.group(21, u[1]);
    s.group(31, u[2]);
    s.group(12, v[0]);
    s.group(22, v[1]);
    s.group(32, v[2]);
    s.group_int(13, width);
    s.group_int(23, height);
    s.group(340, record.definition_handle);
    // The value is 1 for an opaque image; transparency adds 8, giving 9.
    s.group_int(70, transparent ? 9 : 1);
    s.group_int(280, 0);
    s.group(360, record.reactor_handle);
    // The record is moved away last, because the groups above still read its handles.
    images_.push_back(std::move(record));
    return true;
}

// Writes the non-graphical half of the images, linked by handle: the root dictionary names the
// image dictionary, that one names each definition, a definition names its reactor, and the
// reactor names the entity. Without images no section is written and no handles are used.
void DxfWriter::write_objects() {
    if (images_.empty()) return;
    const std::string root = next_handle();
    const std::string groups = next_handle();
    const std::string imageDict = next_handle();
    DxfStream& s = stream_;
    s.group(0, "SECTION");
    s.group(2, "OBJECTS");

    s.group(0, "DICTIONARY");
    s.group(5, root);
    s.group(100, "AcDbDictionary");
    s.group_int(281, 1);
    s.group(3, "ACAD_GROUP");
    s.group(350, groups);
    s.group(3, "ACAD_IMAGE_DICT");
    s.group(350, imageDict);

    s.group(0, "DICTIONARY");
    s.group(5, groups);
    s.group(330, root);
    s.group(100, "AcDbDictionary");
    s.group_int(281, 1);

    for (const ImageRecord& image : images_) {
        s.group(0, "IMAGEDEF_REACTOR");
        s.group(5, image.reactor_handle);
        s.group(330, image.entity_handle);
        s.group(100, "AcDbRasterImageDefReactor");
        s.group_int(90, 2);
        s.group(330, image.entity_handle);
    }

    s.group(0, "DICTIONARY");
    s.group(5, imageDict);
    s.group(330, root);
    s.group(100, "AcDbDictionary");
    s.group_int(281, 1);
    for (const ImageRecord& image : images_) {
        s.group(3, image.name);
        s.group(350, image.definition_handle);
    }

    for (const ImageRecord& image : images_) {
        s.group(0, "IMAGEDEF");
        s.group(5, image.definition_handle);
        s.group(102, "{ACAD_REACTORS");
        s.group(330, image.reactor_handle);
        s.group(102, "}");
        // The image dictionary owns the definition; readers repair a definition without
        // an owner.
        s.group(330, imageDict);
        s.group(100, "AcDbRasterImageDef");
        s.group_int(90, 0);
        s.group(1, image.path);
        s.group_int(10, image.width);
        s.group_int(20, image.height);
        s.group(11, image.u_pixel_size);
        s.group(21, image.v_pixel_size);
        s.group_int(280, 1);
        s.group_int(281, 0);
    }
    s.group(0, "ENDSEC");
}

bool DxfWriter::end_file() {
    DxfStream& s = stream_;
    s.group(0, "ENDSEC");
    // Has to run before the last handle is drawn below, since it takes three handles of its own
    // when there are images.
    write_objects();
    if (version_ == 1 && s.is_open()) {
        // The CONTINUOUS line type takes the last handle; the seed is the next free one.
        const std::string continuous = next_handle();
        // Widened to 64 bits so that adding 1 to the largest 32-bit counter does not wrap to 0.
        const std::string seed = dxf_handle(std::uint64_t(handle_counter_) + 1);
        std::string& held = s.held();
        // Inserting past the end of a std::string throws, so both positions are checked against
        // the held text first.
        if (continuous_position_ <= held.size() && seed_position_ <= continuous_position_) {
            // The later position is filled first. Inserting the seed first would shift the text
            // behind it, and continuous_position_ would no longer point at its empty line.
            held.insert(continuous_position_, continuous);
            held.insert(seed_position_, seed);
        }
    }
    s.line(" 0");
    s.write("EOF", 3);
    const bool ok = s.close();
    // Set even when closing failed, so the failure is returned once; a further finish() returns
    // true.
    finished_ = true;
    stop_ = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(stop_ - start_).count();
    LOG_DEBUG_STREAM("Wrote dxf after " << seconds << " seconds" << std::endl);
    // Emptied so that a following drawing does not define these images again. layers_ is kept and
    // applies to the next begin() too.
    images_.clear();
    return ok;
}

bool DxfWriter::finish() {
    if (finished_) return true;
    return end_file();
}

}  // namespace Xol
