/*
 * Writes a DXF drawing of raster images by copying template texts, filling in their placeholder
 * lines and adding the image records between them. Each template is read into lines, the
 * placeholder lines are indexed once, a fill method replaces them by name, and the result goes to
 * the stream. Handles are computed from the number of images, so every image has to be added
 * before write() starts. Template problems show in the result of write(), file problems only in
 * that of finish(), which also ends the file.
 */
#include "Export/DxfTemplateWriter.h"

#include "Utils/FormatNumber.h"
#include "Utils/LogStream.h"

#include <QFile>
#include <QUuid>

#include <array>
#include <cstdio>
#include <iostream>
#include <utility>

// The template resources live in this static library; registering them here makes sure
// the linker keeps them in every program that uses the writer.
static void init_dxf_template_resources() { Q_INIT_RESOURCE(dxf_templates); }

namespace Xol {

namespace {

constexpr std::uint64_t kFirstHandle = 117;  // hexadecimal 75
constexpr std::string_view kPlaceholderPrefix = "%%CONFVAL_";

// Slots of the named references of the templates: handle 117 + 3n + slot.
constexpr std::array<std::pair<std::string_view, int>, 51> kReferenceSlots{{
    {"DICTIONARY_REF2", 0},          {"XRECORD_TSTACKALIGN", 1},     {"XRECORD_TSTACKSIZE", 2},
    {"XRECORD_HYPERLINKBASE", 3},    {"XRECORD_STYLESHEET", 4},      {"XRECORD_LAYOUTDICT", 5},
    {"XRECORD_PLOTSETDICT", 6},      {"XRECORD_LWETCUNION", 7},      {"XRECORD_INSUNITS", 8},
    {"XRECORD_CEPSNTYPE", 9},        {"XRECORD_CEPSNID", 10},        {"XRECORD_FINGERPRINTGUID", 11},
    {"XRECORD_VERSIONGUID", 12},     {"XRECORD_PSVPSCALE", 13},      {"XRECORD_PUCSORTHOREF", 14},
    {"XRECORD_PUCSORTHOVIEW", 15},   {"XRECORD_PUCSBASE", 16},       {"XRECORD_PUCSORGTOP", 17},
    {"XRECORD_PUCSORGBOTTOM", 18},   {"XRECORD_PUCSORGLEFT", 19},    {"XRECORD_PUCSORGRIGHT", 20},
    {"XRECORD_PUCSORGFRONT", 21},    {"XRECORD_PUCSORGBACK", 22},    {"XRECORD_UCSORTHOREF", 23},
    {"XRECORD_UCSORTHOVIEW", 24},    {"XRECORD_UCSBASE", 25},        {"XRECORD_UCSORGTOP", 26},
    {"XRECORD_UCSORGBOTTOM", 27},    {"XRECORD_UCSORGLEFT", 28},     {"XRECORD_UCSORGRIGHT", 29},
    {"XRECORD_UCSORGFRONT", 30},     {"XRECORD_UCSORGBACK", 31},     {"XRECORD_DIMSTYLEDATA", 32},
    {"DICTIONARY_REF3", 33},         {"DICTIONARYVAR_REF2", 34},     {"DICTIONARYVAR_REF1", 35},
    {"DICTIONARYVAR_REF3", 38},      {"DICTIONARYVAR_REF4", 39},     {"XRECORD_REF4", 40},
    {"DICTIONARY_REF0", 41},         {"XRECORD_REF0", 42},           {"DICTIONARYVAR_REF0", 43},
    {"DICTIONARYVAR_REF5", 44},      {"DICTIONARY_REF5", 45},        {"XRECORD_REF3", 46},
    {"DICTIONARY_REF4", 47},         {"XRECORD_REF1", 48},           {"DICTIONARY_REF6", 49},
    {"XRECORD_REF2", 50},            {"APPID_REF", 51},              {"HAND_SEED", 52},
}};

}  // namespace

// Q_INIT_RESOURCE must not be expanded inside a namespace, so the constructor calls a helper
// defined outside Xol. The templates are then registered before any of them is read.
DxfTemplateWriter::DxfTemplateWriter() { init_dxf_template_resources(); }

// Ends a file that was left open, but the result is lost; a caller that needs to know whether the
// file was written calls finish().
DxfTemplateWriter::~DxfTemplateWriter() {
    if (!finished_) end_file();
}

void DxfTemplateWriter::open(const QString& path, const DxfExtents& extents) {
    extents_ = extents;
    start_ = std::chrono::steady_clock::now();
    // With a file still open the path is ignored and writing continues there; only the extents and
    // the start time are new.
    if (!finished_) return;
    // A failure is not reported here. The stream then drops all writes, and because finished_
    // becomes false, finish() still closes it and returns the failure.
    stream_.open(path);
    // Applies to every real written through group(): up to 12 significant digits.
    stream_.precision(12);
    finished_ = false;
}

void DxfTemplateWriter::add_image(const DxfImage& image) { images_.push_back(image); }

// Splits the text at line feeds. A final line without a line feed counts, but a line feed at the
// very end adds no empty line: " 0\nSECTION\n" gives two lines. On an odd count lines stays filled
// although the result is false.
bool DxfTemplateWriter::read_template(const QString& resource, Lines& lines) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        LOG_ERROR("Could not open: {}", resource.toStdString());
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    lines.clear();
    qsizetype begin = 0;
    while (begin < data.size()) {
        qsizetype end = data.indexOf('\n', begin);
        const bool last = end < 0;
        if (last) end = data.size();
        qsizetype stop = end;
        if (stop > begin && data[stop - 1] == '\r') --stop;
        lines.emplace_back(data.constData() + begin, static_cast<std::size_t>(stop - begin));
        begin = end + 1;
    }
    // DXF text consists of pairs, a code line and a value line, so an odd count means that codes
    // and values are out of step.
    if (lines.size() % 2 != 0) {
        LOG_WARNING("Expecting equal number of lines: {}", lines.size());
        return false;
    }
    return true;
}

std::vector<std::size_t> DxfTemplateWriter::find_placeholders(const Lines& lines) {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Finds the prefix anywhere in a line, whereas replace_placeholder() wants the whole line
        // to match. A placeholder with other text around it is indexed but stays as it is.
        if (lines[i].find(kPlaceholderPrefix) != std::string::npos) indices.push_back(i);
    }
    return indices;
}

// Replaces lines in place without adding or removing any, so the same indices serve all later
// calls. A replaced line normally no longer matches, and a count of 0 means the template has no
// such line.
int DxfTemplateWriter::replace_placeholder(Lines& lines, const std::vector<std::size_t>& indices,
                                           std::string_view name, const std::string& value) {
    std::string wanted(kPlaceholderPrefix);
    wanted += name;
    int replaced = 0;
    for (std::size_t i : indices) {
        if (i < lines.size() && lines[i] == wanted) {
            lines[i] = value;
            ++replaced;
        }
    }
    return replaced;
}

// Three consecutive handles per image: image 1 with role 2 gives 117 + 3 + 2 = 122, written "7A".
std::string DxfTemplateWriter::image_handle(std::size_t image, int role) const {
    return dxf_handle(kFirstHandle + 3 * static_cast<std::uint64_t>(image) + static_cast<std::uint64_t>(role));
}

// References start right after the last image handle. With two images the images take 75 to 7A,
// DICTIONARY_REF2 (slot 0) gets 123 = "7B" and HAND_SEED (slot 52) gets 175 = "AF". Adding an
// image moves them all by three.
std::string DxfTemplateWriter::reference_handle(std::string_view name) const {
    for (const auto& [slotName, slot] : kReferenceSlots) {
        if (slotName == name) {
            return dxf_handle(kFirstHandle + 3 * static_cast<std::uint64_t>(images_.size()) +
                              static_cast<std::uint64_t>(slot));
        }
    }
    LOG_WARNING("Unhandled reference id: {}", name);
    return "0";
}

std::string DxfTemplateWriter::julian_date(const QDateTime& dateTime) {
    const QDateTime utc = dateTime.toUTC();
    const long long seconds = utc.time().msecsSinceStartOfDay() / 1000;
    // Integer arithmetic, rounded down: noon is 43200 s and gives 50000000. One second after
    // midnight gives 1157, which needs the zero padding to read .00001157. The last second of the
    // day gives 99998842, so the fraction never grows to nine digits.
    const long long fraction = seconds * 100000000LL / 86400LL;  // eight digits
    char text[64];
    std::snprintf(text, sizeof(text), "%lld.%08lld", static_cast<long long>(utc.date().toJulianDay()),
                  fraction);
    return text;
}

std::string DxfTemplateWriter::new_guid() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toLower().toStdString();
}

void DxfTemplateWriter::write_lines(const Lines& lines) {
    for (const std::string& line : lines) stream_.line(line);
}

// Reads, fills and writes one template; a null fill copies it unchanged. False means that the
// template could not be read, in which case nothing of it is written. Placeholders that fill does
// not replace go into the file as they stand.
bool DxfTemplateWriter::write_template(const char* name,
                                       void (DxfTemplateWriter::*fill)(Lines&, const std::vector<std::size_t>&)) {
    Lines lines;
    if (!read_template(template_path(name), lines)) return false;
    if (fill) (this->*fill)(lines, find_placeholders(lines));
    write_lines(lines);
    return true;
}

void DxfTemplateWriter::fill_references(Lines& lines, const std::vector<std::size_t>& indices,
                                        const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        replace_placeholder(lines, indices, name, reference_handle(name));
    }
}

void DxfTemplateWriter::fill_header(Lines& lines, const std::vector<std::size_t>& indices) {
    const char* axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        replace_placeholder(lines, indices, std::string("EXTMIN") + axes[a], format_number(extents_.min[a], 10));
        replace_placeholder(lines, indices, std::string("EXTMAX") + axes[a], format_number(extents_.max[a], 10));
    }
    replace_placeholder(lines, indices, "TDCREATE", julian_date(QDateTime::currentDateTimeUtc()));
    replace_placeholder(lines, indices, "TDUPDATE", julian_date(QDateTime::currentDateTimeUtc()));
    // The image count already fixes the seed here, so the header can be written first, without
    // holding the text back to patch it.
    replace_placeholder(lines, indices, "HAND_SEED", reference_handle("HAND_SEED"));
}

// Sets up a fixed view that looks at the middle of the extents. The direction is (1, -1, 1) scaled
// to length one, each component being 1/√3 in size.
void DxfTemplateWriter::fill_tables(Lines& lines, const std::vector<std::size_t>& indices) {
    static const std::pair<const char*, const char*> fixed[] = {
        {"BBMINX", "0.0"},
        {"BBMINY", "0.0"},
        {"BBMAXX", "1.0"},
        {"BBMAXY", "1.0"},
        {"VIEW_CENTERX", "-22.5"},
        {"VIEW_CENTERY", "0.0"},
        {"SNAP_BASEX", "0.0"},
        {"SNAP_BASEY", "0.0"},
        {"SNAP_SPACINGX", "0.5"},
        {"SNAP_SPACINGY", "0.5"},
        {"GRID_SPACINGX", "0.5"},
        {"GRID_SPACINGY", "0.5"},
        {"VIEW_DIRECTION_FROM_TARGETX", "0.5773502691896299"},
        {"VIEW_DIRECTION_FROM_TARGETY", "-0.5773502691896299"},
        {"VIEW_DIRECTION_FROM_TARGETZ", "0.5773502691896299"},
        {"VIEW_HEIGHT", "15.0"},
        {"VIEW_WIDTH", "3.0"},
        {"LENSE_LENGTH", "50.0"},
    };
    for (const auto& [name, value] : fixed) replace_placeholder(lines, indices, name, value);
    const char* axes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        // The centre on each axis: extents from 2 to 10 give 6.
        replace_placeholder(lines, indices, std::string("VIEW_TARGET") + axes[a],
                            format_number((extents_.min[a] + extents_.max[a]) * 0.5, 10));
    }
    fill_references(lines, indices, {"DICTIONARY_REF0", "APPID_REF"});
}

// Writes one IMAGE entity per image. Its definition (code 340) and reactor (code 360) are written
// later by write_objects(), which must use the same index and roles for the handles to meet.
void DxfTemplateWriter::write_entities() {
    DxfStream& s = stream_;
    s.group(0, "SECTION");
    s.group(2, "ENTITIES");
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const DxfImage& image = images_[i];
        s.group(0, "IMAGE");
        s.group(5, image_handle(i, 1));
        s.group(330, "1F");
        s.group(100, "AcDbEntity");
        s.group(8, "TESSARELSECTION");
        s.group(92, "8");
        s.group(310, "0800000000000000");
        s.group(100, "AcDbRasterImage");
        s.group(90, "0");
        s.group(10, image.insertion[0]);
        s.group(20, image.insertion[1]);
        s.group(30, image.insertion[2]);
        s.group(11, image.u[0]);
        s.group(21, image.u[1]);
        s.group(31, image.u[2]);
        s.group(12, image.v[0]);
        s.group(22, image.v[1]);
        s.group(32, image.v[2]);
        s.group_int(13, image.width);
        s.group_int(23, image.height);
        s.group(340, image_handle(i, 0));
        s.group(70, "15");
        s.group(280, "0");
        s.group(281, "50");
        s.group(282, "50");
        s.group(283, "0");
        s.group(360, image_handle(i, 2));
        s.group(71, "1");
        // Two clipping corners follow as pairs of codes 14 and 24. They lie half a pixel outside
        // the pixel centres: an image of 640 by 480 is clipped from (-0.5, -0.5) to (639.5,
        // 479.5).
        s.group(91, "2");
        s.group(14, "-0.5");
        s.group(24, "-0.5");
        s.group(14, static_cast<double>(image.width) - 0.5);
        s.group(24, static_cast<double>(image.height) - 0.5);
    }
    s.group(0, "ENDSEC");
}

// The result covers the templates only; a write error stays in the stream until finish(). After
// false, finish() still has to be called or left to the destructor to end the file.
bool DxfTemplateWriter::write() {
    if (!write_template("DXFTemplateHEADER", &DxfTemplateWriter::fill_header)) return false;
    if (!write_template("DXFTemplateCLASSES", nullptr)) return false;
    if (!write_template("DXFTemplateTABLES", &DxfTemplateWriter::fill_tables)) return false;
    if (!write_template("DXFTemplateBLOCKS", nullptr)) return false;
    write_entities();
    return write_objects();
}

bool DxfTemplateWriter::end_file() {
    stream_.line(" 0");
    stream_.line("EOF");
    const bool ok = stream_.close();
    // Set even when closing failed, so the destructor does not end the file a second time and
    // open() can start a new one.
    finished_ = true;
    stop_ = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(stop_ - start_).count();
    LOG_DEBUG_STREAM("Wrote dxf after " << seconds << " seconds" << std::endl);
    return ok;
}

bool DxfTemplateWriter::finish() {
    if (finished_) return true;
    return end_file();
}

}  // namespace Xol
