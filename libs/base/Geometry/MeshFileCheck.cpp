#include "Geometry/MeshFileCheck.h"

#include "Utils/CheckedSize.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace Xol {

namespace {

// No header of these kinds is longer; a "header" that is has no end.
constexpr std::size_t kMeshHeaderLimit = 64 * 1024;

// Reads at most `limit` bytes from the start of the file.
bool mesh_file_start(const std::string& path, std::size_t limit, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.resize(limit);
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    if (in.bad())
        return false;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

// Text a reader takes line by line: no control bytes but tab, line and page ends.
bool mesh_text_byte(unsigned char c)
{
    return c >= 0x20 ? c != 0x7f : (c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v');
}

bool mesh_header_byte(unsigned char c) { return (c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n' || c == '\r'; }

std::vector<std::string> mesh_header_words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// A count written as decimal digits only, as the readers parse it.
bool mesh_header_count(const std::string& text, std::uint64_t& value)
{
    if (text.empty() || text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stoull(text);
    return true;
}

// --- PLY -------------------------------------------------------------------------------------

int ply_header_type_size(const std::string& type)
{
    static const std::map<std::string, int> sizes = {
        {"char", 1},   {"int8", 1},   {"uchar", 1}, {"uint8", 1},   {"short", 2},   {"int16", 2},
        {"ushort", 2}, {"uint16", 2}, {"int", 4},   {"int32", 4},   {"uint", 4},    {"uint32", 4},
        {"float", 4},  {"float32", 4}, {"double", 8}, {"float64", 8}};
    const auto it = sizes.find(type);
    return it == sizes.end() ? 0 : it->second;
}

bool check_ply_header(const std::string& start, std::uint64_t size, std::string& why)
{
    std::size_t end = std::string::npos;
    for (const char* marker : {"\nend_header\n", "\nend_header\r\n"}) {
        const std::size_t at = start.find(marker);
        if (at != std::string::npos && (end == std::string::npos || at < end))
            end = at + std::strlen(marker);
    }
    if (start.compare(0, 3, "ply") != 0 || end == std::string::npos) {
        why = "no PLY header (\"ply\" ... \"end_header\")";
        return false;
    }
    const std::string header = start.substr(0, end);
    if (!std::all_of(header.begin(), header.end(), [](char c) { return mesh_header_byte(static_cast<unsigned char>(c)); })) {
        why = "the PLY header holds bytes that are no text";
        return false;
    }
    struct Element
    {
        std::string name;
        std::uint64_t count = 0;
        std::uint64_t binaryBytes = 0;  // the fewest bytes of one element in a binary body
        std::uint64_t values = 0;       // its properties (each at least two characters in text)
    };
    std::vector<Element> elements;
    bool binary = false, format = false;
    std::istringstream lines(header);
    std::string line;
    std::getline(lines, line);  // "ply"
    while (std::getline(lines, line)) {
        const std::vector<std::string> w = mesh_header_words(line);
        if (w.empty() || w[0] == "comment" || w[0] == "obj_info")
            continue;
        if (w[0] == "end_header")
            break;
        if (w[0] == "format" && w.size() == 3 &&
            (w[1] == "ascii" || w[1] == "binary_little_endian" || w[1] == "binary_big_endian")) {
            format = true;
            binary = w[1] != "ascii";
        } else if (w[0] == "element" && w.size() == 3) {
            Element e;
            e.name = w[1];
            if (!mesh_header_count(w[2], e.count)) {
                why = "the count of PLY element \"" + w[1] + "\" is no number";
                return false;
            }
            elements.push_back(e);
        } else if (w[0] == "property" && !elements.empty() && w.size() == 3 && ply_header_type_size(w[1]) > 0) {
            elements.back().binaryBytes += std::uint64_t(ply_header_type_size(w[1]));
            ++elements.back().values;
        } else if (w[0] == "property" && !elements.empty() && w.size() == 5 && w[1] == "list" &&
                   ply_header_type_size(w[2]) > 0 && ply_header_type_size(w[3]) > 0) {
            elements.back().binaryBytes += std::uint64_t(ply_header_type_size(w[2]));  // an empty list
            ++elements.back().values;
        } else {
            why = "unknown PLY header line \"" + line + "\"";
            return false;
        }
    }
    if (!format) {
        why = "the PLY header names no format";
        return false;
    }
    // Every element takes at least so many bytes of the body: counts beyond it are damage.
    const std::uint64_t body = size - header.size();
    std::uint64_t needed = 0;
    for (const Element& e : elements) {
        std::uint64_t bytes = 0;
        if (!checked_multiply(e.count, binary ? e.binaryBytes : 2 * e.values, bytes) ||
            __builtin_add_overflow(needed, bytes, &needed) || needed > body) {
            why = "PLY element \"" + e.name + "\" counts " + std::to_string(e.count) +
                  " entries, more than the file holds";
            return false;
        }
    }
    return true;
}

// --- OFF -------------------------------------------------------------------------------------

bool check_off_header(const std::string& start, std::uint64_t size, std::string& why)
{
    const std::size_t lineEnd = start.find('\n');
    const std::string first = start.substr(0, lineEnd);
    if (!std::all_of(first.begin(), first.end(), [](char c) { return mesh_header_byte(static_cast<unsigned char>(c)); })) {
        why = "the OFF header holds bytes that are no text";
        return false;
    }
    std::vector<std::string> w = mesh_header_words(first);
    // [ST][C][N][4][n]OFF, then BINARY for a binary body.
    std::string kind = w.empty() ? std::string() : w[0];
    for (const char* prefix : {"ST", "C", "N", "4", "n"})
        if (kind.compare(0, std::strlen(prefix), prefix) == 0 && kind.size() > 3)
            kind.erase(0, std::strlen(prefix));
    if (kind != "OFF" || lineEnd == std::string::npos) {
        why = "no OFF header";
        return false;
    }
    const bool dimension = w[0].find("nOFF") != std::string::npos;
    const bool binary = w.size() > 1 && w[1] == "BINARY";
    std::uint64_t vertices = 0, faces = 0;
    std::size_t headerBytes = lineEnd + 1;
    if (binary) {
        // Machine-order 32-bit counts (as the mesh library reads them): [dimension,] vertices, faces, edges.
        const std::size_t n = dimension ? 4 : 3;
        if (start.size() < headerBytes + 4 * n) {
            why = "the OFF file ends inside its counts";
            return false;
        }
        std::int32_t counts[4] = {0, 0, 0, 0};
        std::memcpy(counts, start.data() + headerBytes, 4 * n);
        const std::int32_t* c = counts + (dimension ? 1 : 0);
        if (c[0] < 0 || c[1] < 0 || c[2] < 0) {
            why = "the OFF file's counts are negative";
            return false;
        }
        vertices = std::uint64_t(c[0]);
        faces = std::uint64_t(c[1]);
        headerBytes += 4 * n;
    } else {
        // The counts follow the header line (or stand on it), comment lines aside.
        std::vector<std::string> counts(w.begin() + 1, w.end());
        std::istringstream rest(start.substr(headerBytes));
        std::string line;
        while (counts.size() < (dimension ? 4u : 3u) && std::getline(rest, line)) {
            const std::vector<std::string> lw = mesh_header_words(line);
            if (lw.empty() || lw[0][0] == '#')
                continue;
            counts.insert(counts.end(), lw.begin(), lw.end());
        }
        const std::size_t at = dimension ? 1 : 0;
        if (counts.size() < at + 2 || !mesh_header_count(counts[at], vertices) || !mesh_header_count(counts[at + 1], faces)) {
            why = "the OFF file's counts are no numbers";
            return false;
        }
    }
    // The fewest bytes: three 4-byte coordinates and a 4-byte corner count, or "0 0 0\n" and "0\n" in text.
    std::uint64_t vertexBytes = 0, faceBytes = 0, needed = 0;
    if (!checked_multiply(vertices, binary ? 12 : 6, vertexBytes) || !checked_multiply(faces, binary ? 4 : 2, faceBytes) ||
        __builtin_add_overflow(vertexBytes, faceBytes, &needed) || needed > size - std::min<std::uint64_t>(size, headerBytes)) {
        why = "the OFF file counts " + std::to_string(vertices) + " vertices and " + std::to_string(faces) +
              " faces, more than it holds";
        return false;
    }
    return true;
}

// --- STL -------------------------------------------------------------------------------------

bool check_stl_header(const std::string& start, std::uint64_t size, std::string& why)
{
    // Binary: an 80-byte header, a 32-bit little-endian triangle count, 50 bytes per triangle;
    // otherwise text starting with "solid".
    if (start.size() >= 84) {
        const auto* b = reinterpret_cast<const unsigned char*>(start.data() + 80);
        const std::uint64_t triangles = std::uint64_t(b[0]) | std::uint64_t(b[1]) << 8 | std::uint64_t(b[2]) << 16 |
                                        std::uint64_t(b[3]) << 24;
        if (84 + 50 * triangles == size)
            return true;
    }
    std::size_t first = 0;
    while (first < start.size() && std::isspace(static_cast<unsigned char>(start[first])))
        ++first;
    if (start.compare(first, 5, "solid") == 0)
        return true;
    why = "neither a binary STL file of the size its triangle count gives nor a text STL file";
    return false;
}

// --- OBJ and MTL -----------------------------------------------------------------------------

bool check_mesh_text_file(const std::string& path, const std::string& what, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "the " + what + " cannot be read";
        return false;
    }
    std::vector<char> block(1 << 16);
    std::uint64_t at = 0;
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::size_t n = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < n; ++i)
            if (!mesh_text_byte(static_cast<unsigned char>(block[i]))) {
                why = "the " + what + " holds a byte that is no text at offset " + std::to_string(at + i);
                return false;
            }
        at += n;
    }
    if (in.bad()) {
        why = "the " + what + " cannot be read";
        return false;
    }
    return true;
}

std::string mesh_trimmed(const std::string& text)
{
    const std::size_t b = text.find_first_not_of(" \t\r");
    const std::size_t e = text.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

bool check_obj_text(const std::string& path, std::string& why)
{
    if (!check_mesh_text_file(path, "OBJ file", why))
        return false;
    // The material files its "mtllib" lines name, beside the OBJ file, are read with it.
    std::ifstream in(path, std::ios::binary);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (std::string line; std::getline(in, line);) {
        const std::string t = mesh_trimmed(line);
        if (t.compare(0, 7, "mtllib ") != 0 && t.compare(0, 7, "mtllib\t") != 0)
            continue;
        const std::filesystem::path material = folder / mesh_trimmed(t.substr(7));
        std::error_code error;
        if (std::filesystem::is_regular_file(material, error) &&
            !check_mesh_text_file(material.string(), "material file " + material.string(), why))
            return false;
    }
    return true;
}

std::string mesh_file_extension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

bool check_mesh_file(const std::string& path, std::string& why)
{
    std::error_code error;
    const bool plain = std::filesystem::is_regular_file(path, error);
    const std::uint64_t size = plain ? std::filesystem::file_size(path, error) : 0;
    if (!plain || error) {
        why = "cannot be read";
        return false;
    }
    const std::string extension = mesh_file_extension(path);
    if (extension == ".obj")
        return check_obj_text(path, why);
    std::string start;
    if (!mesh_file_start(path, kMeshHeaderLimit, start)) {
        why = "cannot be read";
        return false;
    }
    if (extension == ".ply")
        return check_ply_header(start, size, why);
    if (extension == ".off")
        return check_off_header(start, size, why);
    if (extension == ".stl" || extension == ".stla" || extension == ".stlb")
        return check_stl_header(start, size, why);
    why = "not a mesh file kind that can be read (obj, off, ply, stl)";
    return false;
}

}  // namespace Xol
