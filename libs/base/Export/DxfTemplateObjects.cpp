// The OBJECTS section of the template writer: the root, group and image dictionaries, one
// reactor and one definition per image, joined with the standard dictionaries and objects
// of the ":DXFTemplateOBJECTS_MID" and ":DXFTemplateOBJECTS_END" templates. The writer's
// records point into the templates through their fixed handles (C, D, 74, ...), the
// templates point to the writer's records through reference placeholders.

#include "Export/DxfTemplateWriter.h"

namespace Xol {

namespace {

// The records of the header round-trip dictionary, one placeholder each.
const std::vector<std::string>& header_records() {
    // The order is free, because handles are looked up by name. Each name needs an entry in
    // kReferenceSlots; otherwise its placeholder is filled with "0" and a warning is logged.
    static const std::vector<std::string> names = {
        "XRECORD_CEPSNID",       "XRECORD_CEPSNTYPE",     "XRECORD_DIMSTYLEDATA",
        "XRECORD_FINGERPRINTGUID", "XRECORD_HYPERLINKBASE", "XRECORD_INSUNITS",
        "XRECORD_LAYOUTDICT",    "XRECORD_LWETCUNION",    "XRECORD_PLOTSETDICT",
        "XRECORD_PSVPSCALE",     "XRECORD_PUCSBASE",      "XRECORD_PUCSORGBACK",
        "XRECORD_PUCSORGBOTTOM", "XRECORD_PUCSORGFRONT",  "XRECORD_PUCSORGLEFT",
        "XRECORD_PUCSORGRIGHT",  "XRECORD_PUCSORGTOP",    "XRECORD_PUCSORTHOREF",
        "XRECORD_PUCSORTHOVIEW", "XRECORD_STYLESHEET",    "XRECORD_TSTACKALIGN",
        "XRECORD_TSTACKSIZE",    "XRECORD_UCSBASE",       "XRECORD_UCSORGBACK",
        "XRECORD_UCSORGBOTTOM",  "XRECORD_UCSORGFRONT",   "XRECORD_UCSORGLEFT",
        "XRECORD_UCSORGRIGHT",   "XRECORD_UCSORGTOP",     "XRECORD_UCSORTHOREF",
        "XRECORD_UCSORTHOVIEW",  "XRECORD_VERSIONGUID",
    };
    return names;
}

// Both ends are included: ("XRECORD_REF", 1, 3) gives XRECORD_REF1, XRECORD_REF2 and XRECORD_REF3.
// The list is empty when last is below first.
std::vector<std::string> numbered(const char* prefix, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// Fills in the handles the middle template shares with the records written by write_objects().
// Both sides call reference_handle(), which depends only on the name and the number of images, so
// the same name yields the same handle everywhere as long as no image is added in between.
void DxfTemplateWriter::fill_objects_mid(Lines& lines, const std::vector<std::size_t>& indices) {
    // A copy, so that the appended names do not end up in the shared static list.
    std::vector<std::string> names = header_records();
    append(names, {"XRECORD_REF4", "XRECORD_REF0", "DICTIONARY_REF0", "DICTIONARY_REF2", "DICTIONARY_REF3"});
    append(names, numbered("DICTIONARYVAR_REF", 0, 5));
    fill_references(lines, indices, names);
}

void DxfTemplateWriter::fill_objects_end(Lines& lines, const std::vector<std::size_t>& indices) {
    // One GUID is created per call, so if several lines carry this placeholder they all receive
    // the same value.
    replace_placeholder(lines, indices, "UUID_NUMBERS_AND_SMALL0", new_guid());
    std::vector<std::string> names = header_records();
    append(names, numbered("DICTIONARY_REF", 2, 6));
    append(names, numbered("DICTIONARYVAR_REF", 0, 5));
    append(names, numbered("XRECORD_REF", 1, 3));
    fill_references(lines, indices, names);
}

// Writes the section in a fixed order: root dictionary, extension dictionary, reactors, group and
// image dictionaries, middle template, image definitions, end template. Records refer to others
// that come later, which works because handles are computed and not collected while writing.
// Returns false as soon as a template cannot be read, leaving out what would follow.
bool DxfTemplateWriter::write_objects() {
    DxfStream& s = stream_;
    s.group(0, "SECTION");
    s.group(2, "OBJECTS");

    // Root dictionary.
    s.group(0, "DICTIONARY");
    s.group(5, "C");
    s.group(330, "0");
    s.group(100, "AcDbDictionary");
    static const std::pair<const char*, const char*> rootEntries[] = {
        {"ACAD_GROUP", "D"},          {"ACAD_IMAGE_DICT", "74"},  {"ACAD_IMAGE_VARS", "6E"},
        {"ACAD_LAYOUT", "1A"},        {"ACAD_MATERIAL", "43"},    {"ACAD_MLEADERSTYLE", "6B"},
        {"ACAD_MLINESTYLE", "17"},    {"ACAD_PLOTSETTINGS", "19"}, {"ACAD_SCALELIST", "47"},
        {"ACAD_VISUALSTYLE", "2A"},
    };
    // Each entry is a pair: the name under code 3, then the handle of the object under code 350. D
    // and 74 are the two dictionaries begun further down.
    for (const auto& [key, handle] : rootEntries) {
        s.group(3, key);
        s.group(350, handle);
    }
    s.group(3, "ACDBHEADERROUNDTRIPXREC");
    s.group(350, reference_handle("DICTIONARY_REF2"));
    s.group(3, "ACDBVARIABLEDICTIONARY");
    s.group(350, reference_handle("DICTIONARY_REF3"));
    s.group(3, "DWGPROPS");
    s.group(350, reference_handle("XRECORD_REF4"));

    // Extension dictionary of the VPORT table.
    s.group(0, "DICTIONARY");
    s.group(5, reference_handle("DICTIONARY_REF0"));
    s.group(330, "8");
    s.group(100, "AcDbDictionary");
    s.group(280, "1");
    s.group(3, "ACAD_XREC_ROUNDTRIP");
    s.group(360, reference_handle("XRECORD_REF0"));

    // The reactor names its image entity as owner and again as the object it watches; the entity
    // points back to it under code 360. For image 0 the reactor is 77 and the entity 76.
    for (std::size_t i = 0; i < images_.size(); ++i) {
        s.group(0, "IMAGEDEF_REACTOR");
        s.group(5, image_handle(i, 2));
        s.group(330, image_handle(i, 1));
        s.group(100, "AcDbRasterImageDefReactor");
        s.group(90, "2");
        s.group(330, image_handle(i, 1));
    }

    // A dictionary owned by the root dictionary C; its entries follow.
    auto dictionary = [&](const char* handle) {
        s.group(0, "DICTIONARY");
        s.group(5, handle);
        s.group(102, "{ACAD_REACTORS");
        s.group(330, "C");
        s.group(102, "}");
        s.group(330, "C");
        s.group(100, "AcDbDictionary");
    };
    dictionary("D");   // groups
    dictionary("74");  // images
    // Names each image and points to its definition (role 0), which is written only after the
    // middle template.
    for (std::size_t i = 0; i < images_.size(); ++i) {
        s.group(3, images_[i].name);
        s.group(350, image_handle(i, 0));
    }

    if (!write_template("DXFTemplateOBJECTS_MID", &DxfTemplateWriter::fill_objects_mid)) return false;

    // Closes the circle of references: the definition lists the image dictionary 74 and its own
    // reactor as reactors, and has 74 as its owner. Image 1 gets definition 78 with reactor 7A.
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const DxfImage& image = images_[i];
        s.group(0, "IMAGEDEF");
        s.group(5, image_handle(i, 0));
        s.group(102, "{ACAD_REACTORS");
        s.group(330, "74");
        s.group(330, image_handle(i, 2));
        s.group(102, "}");
        s.group(330, "74");
        s.group(100, "AcDbRasterImageDef");
        s.group(90, "0");
        s.group(1, image.path);
        // The size in pixels goes out as plain integers, while the lengths under 11 and 21 are
        // reals in the stream's precision.
        s.group_int(10, image.width);
        s.group_int(20, image.height);
        s.group(11, image.u_length);
        s.group(21, image.v_length);
        s.group_int(280, 1);
        s.group_int(281, 0);
    }

    // OBJECTS_END ends with the ENDSEC of the section.
    return write_template("DXFTemplateOBJECTS_END", &DxfTemplateWriter::fill_objects_end);
}

}  // namespace Xol
