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

// Reads a mesh file's body from an offset on, in blocks: bytes for a binary body, words (as
// the mesh library's text readers take them, split by white space) for a text one.
class MeshBodyReader
{
public:
    MeshBodyReader(const std::string& path, std::uint64_t size, std::uint64_t start)
        : m_in(path, std::ios::binary), m_size(size), m_at(std::min(start, size))
    {
        m_in.seekg(static_cast<std::streamoff>(m_at));
    }

    // The bytes from the read position to the file's end.
    std::uint64_t left() const { return m_size - m_at; }
    bool failed() const { return m_failed; }

    bool skip(std::uint64_t n)
    {
        if (n > left())
            return false;
        const std::uint64_t buffered = m_end - m_next;
        if (n <= buffered) {
            m_next += static_cast<std::size_t>(n);
        } else {
            m_next = m_end = 0;
            m_in.clear();
            m_in.seekg(static_cast<std::streamoff>(m_at + n));
        }
        m_at += n;
        return true;
    }

    bool bytes(unsigned char* out, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (!next(out[i]))
                return false;
        return true;
    }

    // The next word, or false at the file's end.
    bool word(std::string& out)
    {
        out.clear();
        unsigned char c = 0;
        do {
            if (!next(c))
                return false;
        } while (std::isspace(c));
        do {
            out.push_back(static_cast<char>(c));
        } while (peek(c) && !std::isspace(c) && next(c));
        return true;
    }

    // Past the end of the current line (as getline), or false at the file's end.
    bool end_of_line()
    {
        for (unsigned char c = 0; next(c);)
            if (c == '\n')
                return true;
        return false;
    }

private:
    bool fill()
    {
        if (m_next < m_end)
            return true;
        if (left() == 0)
            return false;
        m_in.read(m_block, sizeof(m_block));
        m_next = 0;
        m_end = static_cast<std::size_t>(std::max<std::streamsize>(0, m_in.gcount()));
        if (m_end == 0)
            m_failed = true;
        return m_end > 0;
    }
    bool peek(unsigned char& c)
    {
        if (!fill())
            return false;
        c = static_cast<unsigned char>(m_block[m_next]);
        return true;
    }
    bool next(unsigned char& c)
    {
        if (!peek(c))
            return false;
        ++m_next;
        ++m_at;
        return true;
    }

    std::ifstream m_in;
    std::uint64_t m_size = 0;
    std::uint64_t m_at = 0;
    char m_block[1 << 16];
    std::size_t m_next = 0, m_end = 0;
    bool m_failed = false;
};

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

bool ply_signed_type(const std::string& type)
{
    return type == "char" || type == "int8" || type == "short" || type == "int16" || type == "int" || type == "int32";
}

bool ply_integer_type(const std::string& type)
{
    return ply_header_type_size(type) > 0 && type.compare(0, 5, "float") != 0 && type != "double";
}

struct PlyProperty
{
    int bytes = 0;           // a value's (a list's entries') bytes in a binary body
    int countBytes = 0;      // a list's count's bytes; 0 for a single value
    bool countSigned = false;
};

struct PlyElement
{
    std::string name;
    std::uint64_t count = 0;
    std::uint64_t binaryBytes = 0;  // the fewest bytes of one element in a binary body
    std::uint64_t values = 0;       // its properties (each at least two characters in text)
    bool lists = false;
    std::vector<PlyProperty> properties;
};

std::string ply_entry(const PlyElement& e, std::uint64_t row)
{
    return "PLY element \"" + e.name + "\" (entry " + std::to_string(row + 1) + " of " + std::to_string(e.count) + ")";
}

// Walks a binary body as the mesh library reads it: every list's count must leave room for its
// entries, and the file must hold every element its header announces.
bool check_ply_binary_body(MeshBodyReader& body, const std::vector<PlyElement>& elements, bool bigEndian,
                           std::string& why)
{
    for (const PlyElement& e : elements) {
        if (!e.lists) {
            std::uint64_t bytes = 0;
            if (!checked_multiply(e.count, e.binaryBytes, bytes) || !body.skip(bytes)) {
                why = "the file ends inside PLY element \"" + e.name + "\"";
                return false;
            }
            continue;
        }
        for (std::uint64_t row = 0; row < e.count; ++row) {
            for (const PlyProperty& p : e.properties) {
                if (p.countBytes == 0) {
                    if (!body.skip(std::uint64_t(p.bytes))) {
                        why = "the file ends inside " + ply_entry(e, row);
                        return false;
                    }
                    continue;
                }
                unsigned char b[4] = {0, 0, 0, 0};
                if (!body.bytes(b, std::size_t(p.countBytes))) {
                    why = "the file ends inside " + ply_entry(e, row);
                    return false;
                }
                std::uint64_t n = 0;
                for (int k = 0; k < p.countBytes; ++k)
                    n |= std::uint64_t(b[bigEndian ? p.countBytes - 1 - k : k]) << (8 * k);
                if (p.countSigned && (n >> (8 * p.countBytes - 1)) != 0) {
                    why = ply_entry(e, row) + " has a list of negative length";
                    return false;
                }
                if (n * std::uint64_t(p.bytes) > body.left()) {
                    why = ply_entry(e, row) + " has a list of " + std::to_string(n) +
                          " entries, more than the file holds";
                    return false;
                }
                body.skip(n * std::uint64_t(p.bytes));
            }
        }
    }
    return true;
}

// The same for a text body, word by word: a list's entries take two characters each at least.
bool check_ply_text_body(MeshBodyReader& body, const std::vector<PlyElement>& elements, std::string& why)
{
    std::string word;
    for (const PlyElement& e : elements) {
        for (std::uint64_t row = 0; row < e.count; ++row) {
            for (const PlyProperty& p : e.properties) {
                if (!body.word(word)) {
                    why = "the file ends inside " + ply_entry(e, row);
                    return false;
                }
                if (p.countBytes == 0)
                    continue;
                std::uint64_t n = 0;
                if (!mesh_header_count(word, n)) {
                    why = ply_entry(e, row) + " has a list length that is no count (\"" + word.substr(0, 20) + "\")";
                    return false;
                }
                if (n > body.left() / 2) {
                    why = ply_entry(e, row) + " has a list of " + std::to_string(n) +
                          " entries, more than the file holds";
                    return false;
                }
                for (std::uint64_t k = 0; k < n; ++k)
                    if (!body.word(word)) {
                        why = "the file ends inside " + ply_entry(e, row);
                        return false;
                    }
            }
        }
    }
    return true;
}

bool check_ply_file(const std::string& path, const std::string& start, std::uint64_t size, std::string& why)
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
    std::vector<PlyElement> elements;
    bool binary = false, bigEndian = false, format = false;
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
            bigEndian = w[1] == "binary_big_endian";
        } else if (w[0] == "element" && w.size() == 3) {
            PlyElement e;
            e.name = w[1];
            if (!mesh_header_count(w[2], e.count)) {
                why = "the count of PLY element \"" + w[1] + "\" is no number";
                return false;
            }
            elements.push_back(e);
        } else if (w[0] == "property" && !elements.empty() && w.size() == 3 && ply_header_type_size(w[1]) > 0) {
            PlyElement& e = elements.back();
            e.binaryBytes += std::uint64_t(ply_header_type_size(w[1]));
            ++e.values;
            e.properties.push_back(PlyProperty{ply_header_type_size(w[1]), 0, false});
        } else if (w[0] == "property" && !elements.empty() && w.size() == 5 && w[1] == "list" &&
                   ply_integer_type(w[2]) && ply_header_type_size(w[3]) > 0) {
            PlyElement& e = elements.back();
            e.binaryBytes += std::uint64_t(ply_header_type_size(w[2]));  // an empty list
            ++e.values;
            e.lists = true;
            e.properties.push_back(PlyProperty{ply_header_type_size(w[3]), ply_header_type_size(w[2]), ply_signed_type(w[2])});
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
    for (const PlyElement& e : elements) {
        std::uint64_t bytes = 0;
        if (!checked_multiply(e.count, binary ? e.binaryBytes : 2 * e.values, bytes) ||
            __builtin_add_overflow(needed, bytes, &needed) || needed > body) {
            why = "PLY element \"" + e.name + "\" counts " + std::to_string(e.count) +
                  " entries, more than the file holds";
            return false;
        }
    }
    // The mesh library sizes each list from its count and reads every announced element, past
    // the file's end too: the body is walked once to see that it holds them.
    MeshBodyReader reader(path, size, header.size());
    const bool whole = binary ? check_ply_binary_body(reader, elements, bigEndian, why)
                              : check_ply_text_body(reader, elements, why);
    if (!whole && reader.failed())
        why = "cannot be read";
    return whole;
}

// --- OFF -------------------------------------------------------------------------------------

// Walks a binary body as the mesh library reads it: the vertices, then each face's corner
// count and corners (in machine order, as the library takes them).
bool check_off_binary_body(MeshBodyReader& body, std::uint64_t vertices, std::uint64_t vertexBytes,
                           std::uint64_t faces, std::string& why)
{
    body.skip(vertices * vertexBytes);  // within the file: checked with the counts
    for (std::uint64_t f = 0; f < faces; ++f) {
        unsigned char b[4];
        if (!body.bytes(b, 4)) {
            why = "the OFF file ends before face " + std::to_string(f + 1) + " of " + std::to_string(faces);
            return false;
        }
        std::int32_t corners = 0;
        std::memcpy(&corners, b, 4);
        if (corners < 0) {
            why = "face " + std::to_string(f + 1) + " of the OFF file has a negative corner count";
            return false;
        }
        if (std::uint64_t(corners) * 4 > body.left()) {
            why = "face " + std::to_string(f + 1) + " of the OFF file counts " + std::to_string(corners) +
                  " corners, more than the file holds";
            return false;
        }
        body.skip(std::uint64_t(corners) * 4);
    }
    return true;
}

// The same for a text body, word by word, as the library reads it: the three counts after the
// first line, each vertex's coordinates (and normal) and the rest of its line, then each face's
// corner count and corners (and with colours the rest of its line).
bool check_off_text_body(MeshBodyReader& body, bool normals, bool colours, std::string& why)
{
    std::string word;
    std::uint64_t counts[3] = {0, 0, 0};
    for (std::uint64_t& count : counts)
        if (!body.word(word) || !mesh_header_count(word, count)) {
            why = "the OFF file's counts are no numbers";
            return false;
        }
    const std::uint64_t vertices = counts[0], faces = counts[1];
    for (std::uint64_t v = 0; v < vertices; ++v) {
        bool whole = true;
        for (int k = 0; k < (normals ? 6 : 3) && whole; ++k)
            whole = body.word(word);
        if (!whole || (!body.end_of_line() && (v + 1 < vertices || faces > 0))) {
            why = "the OFF file ends before vertex " + std::to_string(v + 1) + " of " + std::to_string(vertices) +
                  " is whole";
            return false;
        }
    }
    for (std::uint64_t f = 0; f < faces; ++f) {
        std::uint64_t corners = 0;
        if (!body.word(word)) {
            why = "the OFF file ends before face " + std::to_string(f + 1) + " of " + std::to_string(faces);
            return false;
        }
        if (!mesh_header_count(word, corners)) {
            why = "face " + std::to_string(f + 1) + " of the OFF file has a corner count that is no count (\"" +
                  word.substr(0, 20) + "\")";
            return false;
        }
        // Each corner takes a separator and a digit at least.
        if (corners > body.left() / 2) {
            why = "face " + std::to_string(f + 1) + " of the OFF file counts " + std::to_string(corners) +
                  " corners, more than the file holds";
            return false;
        }
        for (std::uint64_t k = 0; k < corners; ++k)
            if (!body.word(word)) {
                why = "the OFF file ends inside face " + std::to_string(f + 1) + " of " + std::to_string(faces);
                return false;
            }
        if (colours)
            body.end_of_line();
    }
    return true;
}

bool check_off_file(const std::string& path, const std::string& start, std::uint64_t size, std::string& why)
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
    bool prefixed[5] = {false, false, false, false, false};
    const char* const prefixes[5] = {"ST", "C", "N", "4", "n"};
    for (int i = 0; i < 5; ++i)
        if (kind.compare(0, std::strlen(prefixes[i]), prefixes[i]) == 0 && kind.size() > 3) {
            kind.erase(0, std::strlen(prefixes[i]));
            prefixed[i] = true;
        }
    if (kind != "OFF" || lineEnd == std::string::npos) {
        why = "no OFF header";
        return false;
    }
    const bool texture = prefixed[0], colours = prefixed[1], normals = prefixed[2];
    const bool dimension = prefixed[4];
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
    // The fewest bytes: a vertex's coordinates (in binary also its normal, colour and texture
    // coordinates) and a 4-byte corner count, or "0 0 0\n" and "0\n" in text.
    const std::uint64_t binaryVertex = 12 + (normals ? 12 : 0) + (colours ? 12 : 0) + (texture ? 8 : 0);
    std::uint64_t vertexBytes = 0, faceBytes = 0, needed = 0;
    if (!checked_multiply(vertices, binary ? binaryVertex : 6, vertexBytes) ||
        !checked_multiply(faces, binary ? 4 : 2, faceBytes) || __builtin_add_overflow(vertexBytes, faceBytes, &needed) ||
        needed > size - std::min<std::uint64_t>(size, headerBytes)) {
        why = "the OFF file counts " + std::to_string(vertices) + " vertices and " + std::to_string(faces) +
              " faces, more than it holds";
        return false;
    }
    // The library reads no file with other than three coordinates.
    if (prefixed[3] || dimension)
        return true;
    // It sizes each face from its corner count and reads every announced face, past the file's
    // end too: the body is walked once to see that it holds them.
    MeshBodyReader body(path, size, binary ? headerBytes : lineEnd + 1);
    const bool whole = binary ? check_off_binary_body(body, vertices, binaryVertex, faces, why)
                              : check_off_text_body(body, normals, colours, why);
    if (!whole && body.failed())
        why = "cannot be read";
    return whole;
}

// --- STL -------------------------------------------------------------------------------------

bool check_mesh_text_file(const std::string& path, const std::string& what, std::string& why);

bool check_stl_file(const std::string& path, const std::string& start, std::uint64_t size, std::string& why)
{
    // Binary: an 80-byte header, a 32-bit little-endian triangle count, 50 bytes per triangle,
    // and nothing more; otherwise text starting with "solid" (as the mesh library tells them
    // apart; a binary file's header may start with "solid" as well).
    std::string binaryWhy = "too short for a binary STL file";
    if (start.size() >= 84) {
        const auto* b = reinterpret_cast<const unsigned char*>(start.data() + 80);
        const std::uint64_t triangles = std::uint64_t(b[0]) | std::uint64_t(b[1]) << 8 | std::uint64_t(b[2]) << 16 |
                                        std::uint64_t(b[3]) << 24;
        const std::uint64_t expected = 84 + 50 * triangles;
        if (expected == size)
            return true;
        binaryWhy = "the binary STL header counts " + std::to_string(triangles) + " triangles (" +
                    std::to_string(expected) + " bytes), the file has " + std::to_string(size) + " bytes";
    }
    std::size_t first = 0;
    while (first < start.size() && std::isspace(static_cast<unsigned char>(start[first])))
        ++first;
    std::string textWhy;
    if (start.compare(first, 5, "solid") == 0 && check_mesh_text_file(path, "STL file", textWhy))
        return true;
    why = "neither a binary STL file (" + binaryWhy + ") nor a text STL file" +
          (textWhy.empty() ? std::string(" (no \"solid\" at its start)") : " (" + textWhy + ")");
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
        return check_ply_file(path, start, size, why);
    if (extension == ".off")
        return check_off_file(path, start, size, why);
    if (extension == ".stl" || extension == ".stla" || extension == ".stlb")
        return check_stl_file(path, start, size, why);
    why = "not a mesh file kind that can be read (obj, off, ply, stl)";
    return false;
}

}  // namespace Xol
