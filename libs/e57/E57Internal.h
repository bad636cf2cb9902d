#pragma once
// Internal representation of the element tree and the open file; not part of the public
// surface (E57Format.h).

#include "e57/E57Format.h"
#include "e57/PagedFile.h"
#include "e57/PagedWriter.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace e57 {

// Binary layout of the file header and the section headers (all little-endian).
struct FileHeaderLayout
{
    static constexpr size_t kSize = 48;
    char signature[8];             // "ASTM-E57"
    uint32_t majorVersion;         // 1
    uint32_t minorVersion;         // 0
    uint64_t filePhysicalLength;
    uint64_t xmlPhysicalOffset;
    uint64_t xmlLogicalLength;
    uint64_t pageSize;             // 1024
};
static_assert(sizeof(FileHeaderLayout) == FileHeaderLayout::kSize);

constexpr uint8_t kBlobSectionId = 0;
constexpr uint8_t kCompressedVectorSectionId = 1;
constexpr size_t kBlobSectionHeaderSize = 16;     // id, 7 reserved, u64 sectionLogicalLength
constexpr size_t kCVSectionHeaderSize = 32;       // id, 7 reserved, u64 sectionLogicalLength,
                                                  // u64 dataPhysicalOffset, u64 indexPhysicalOffset
constexpr uint8_t kIndexPacket = 0;
constexpr uint8_t kDataPacket = 1;
constexpr uint8_t kEmptyPacket = 2;
constexpr size_t kMaxPacketLength = 65536;
constexpr int kMaxTreeDepth = 256;

class NodeImpl : public std::enable_shared_from_this<NodeImpl>
{
public:
    NodeImpl(NodeType kind, std::weak_ptr<ImageFileImpl> file) : kind(kind), file(std::move(file)) {}

    NodeType kind;
    std::string name;                       // element name within the parent
    std::weak_ptr<NodeImpl> parent;
    std::weak_ptr<ImageFileImpl> file;

    // Structure and Vector
    std::vector<std::shared_ptr<NodeImpl>> children;
    bool allowHeteroChildren = false;

    // CompressedVector
    std::shared_ptr<NodeImpl> prototype;
    std::shared_ptr<NodeImpl> codecs;
    uint64_t recordCount = 0;
    bool recordCountChecked = false;

    // CompressedVector and Blob: physical offset of the binary section; Blob: byte length
    uint64_t sectionPhysicalOffset = 0;
    uint64_t blobLength = 0;
    // Write mode: a compressed vector's writer was created (it may be written once); its
    // section exists (set when the writer closes, or at once for a blob).
    bool writerCreated = false;
    bool sectionWritten = false;

    // Integer and ScaledInteger
    int64_t intValue = 0;
    int64_t intMinimum = kInt64Min;
    int64_t intMaximum = kInt64Max;
    double scale = 1.0;
    double offset = 0.0;

    // Float
    double floatValue = 0.0;
    double floatMinimum = 0.0;
    double floatMaximum = 0.0;
    FloatPrecision precision = PrecisionDouble;

    // String
    std::string stringValue;

    // Child with that element name (Structure) or index text (Vector), or null.
    std::shared_ptr<NodeImpl> child(const std::string& name) const;
    // Resolves a relative or absolute path; null when undefined.
    std::shared_ptr<NodeImpl> lookup(const std::string& path) const;
    std::string pathName() const;
    std::shared_ptr<ImageFileImpl> openFile() const;  // throws ErrorImageFileNotOpen
    std::shared_ptr<NodeImpl> rootNode() const;

    // Terminal fields of a prototype in bytestream order (depth first), with their paths
    // relative to the prototype.
    void collectLeaves(std::vector<std::pair<std::string, const NodeImpl*>>& out, const std::string& prefix) const;
};

class ImageFileImpl : public std::enable_shared_from_this<ImageFileImpl>
{
public:
    std::string fileName;
    std::unique_ptr<PagedFile> file;
    std::shared_ptr<NodeImpl> root;
    std::vector<std::pair<std::string, std::string>> namespaces;  // prefix, URI
    bool open = false;

    // Write mode
    bool writable = false;
    std::unique_ptr<PagedWriter> writer;
    int openWriters = 0;  // compressed-vector writers not yet closed

    void openForReading(const std::string& path);
    void openForWriting(const std::string& path);
    // Writes the XML section and the header and puts the file in place.
    void closeWriting();
    PagedFile& paged();       // throws ErrorImageFileNotOpen (ErrorNotImplemented in write mode)
    PagedWriter& pagedOut();  // throws ErrorImageFileNotOpen, ErrorFileReadOnly
};

class SourceDestBufferImpl
{
public:
    std::weak_ptr<ImageFileImpl> file;
    std::string pathName;
    MemoryRepresentation rep = Real64;
    char* base = nullptr;
    size_t capacity = 0;
    bool doConversion = false;
    bool doScaling = false;
    size_t stride = 0;
};

inline bool isIntegral(MemoryRepresentation r) { return r != Real32 && r != Real64; }

// Calls f with a value of the C++ type that an integral memory representation stands for;
// any other representation is handled as int64.
template <typename F>
void withIntegerType(MemoryRepresentation r, F&& f)
{
    switch (r) {
    case Int8: f(int8_t{}); break;
    case UInt8: f(uint8_t{}); break;
    case Int16: f(int16_t{}); break;
    case UInt16: f(uint16_t{}); break;
    case Int32: f(int32_t{}); break;
    case UInt32: f(uint32_t{}); break;
    default: f(int64_t{}); break;
    }
}

// The same for every representation, the two floating-point ones included.
template <typename F>
void withValueType(MemoryRepresentation r, F&& f)
{
    if (r == Real32)
        f(float{});
    else if (r == Real64)
        f(double{});
    else
        withIntegerType(r, f);
}

// Whether a whole-number double converts to int64 without overflow: [-2^63, 2^63). The upper
// bound must be compared exclusively, as INT64_MAX itself rounds up to 2^63 as a double.
inline bool fitsInt64(double r) { return r >= -9223372036854775808.0 && r < 9223372036854775808.0; }

// The fields of a compressed vector's records in bytestream order: the terminal fields of a
// Structure or Vector prototype (paths relative to it), or the prototype itself (path "")
// when it is a terminal element.
std::vector<std::pair<std::string, const NodeImpl*>> prototypeLeaves(const NodeImpl& prototype);

// The field that a buffer handed to a compressed vector's reader or writer stands for. Checks
// that the buffer belongs to `file` (ErrorDifferentDestImageFile) and holds `capacity`
// elements (ErrorBufferSizeMismatch), sets `field` to the buffer's path relative to the
// prototype (an absolute path below the prototype counts too) and returns that field's index
// in `leaves`, or leaves.size() when no field has that path.
size_t bufferField(const NodeImpl& prototype, const std::vector<std::pair<std::string, const NodeImpl*>>& leaves,
                   const SourceDestBufferImpl& buffer, const std::shared_ptr<ImageFileImpl>& file, size_t capacity,
                   std::string& field);

// The binary section of a compressed vector, as its header describes it (logical offsets).
struct CVSection
{
    uint64_t start = 0;               // the section header
    uint64_t length = 0;              // sectionLogicalLength, header included
    uint64_t dataPhysicalOffset = 0;  // the first data packet
};

// Reads the section header that the vector's fileOffset points at and checks its id and that
// the section lies inside the file (ErrorBadCVHeader).
CVSection readCVSection(const NodeImpl& cv, PagedFile& pf);

// The XML section of a tree being written (namespace declarations on the root element).
std::string writeXml(const NodeImpl& root, const std::vector<std::pair<std::string, std::string>>& namespaces);

// Parses the XML section into a tree owned by `file` (ErrorXMLParser, ErrorBadXMLFormat).
std::shared_ptr<NodeImpl> parseXml(const std::string& xml, const std::shared_ptr<ImageFileImpl>& file,
                                   std::vector<std::pair<std::string, std::string>>& namespaces);

}  // namespace e57
