#pragma once
// A small E57 (ASTM E2807) library: the element tree of an E57 file, its compressed vectors
// (point records) and blobs (images), read through handle classes that share the file.
//
// Handles are cheap to copy: every node handle refers to a node of the tree owned by its
// ImageFile; a handle to a closed file still answers questions about the tree but any
// access to the binary sections fails with ErrorImageFileNotOpen.
//
// Writing (mode "w"): nodes are made with the constructors that take an ImageFile, joined
// into the tree with StructureNode::set and VectorNode::append, and the records of a
// compressed vector go to the file through a CompressedVectorWriter. ImageFile::close writes
// the XML section and the header and only then puts the file in place: until then the data
// lives in a hidden file beside the target, which is removed again when the file is
// cancelled, fails, or is released without close().

#include "e57/E57Exception.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace e57 {

class ImageFileImpl;
class NodeImpl;
class CompressedVectorReaderImpl;
class CompressedVectorWriterImpl;
class SourceDestBufferImpl;
class ImageFile;
class StructureNode;

enum NodeType : int
{
    TypeStructure = 1,
    TypeVector,
    TypeCompressedVector,
    TypeInteger,
    TypeScaledInteger,
    TypeFloat,
    TypeString,
    TypeBlob,
};

enum FloatPrecision : int
{
    PrecisionSingle = 1,
    PrecisionDouble = 2,
};

// Element type of a SourceDestBuffer.
enum MemoryRepresentation : int
{
    Int8 = 1,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    Real32,
    Real64,
};

// How many pages are checked when read. This library checks every page it reads whatever the
// policy asks, because a damaged page must never turn into silently wrong points.
enum ReadChecksumPolicy : int
{
    ChecksumNone = 0,
    ChecksumSparse = 25,
    ChecksumHalf = 50,
    ChecksumAll = 100,
};

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// The namespace of the E57 standard's own element names.
inline constexpr const char* kE57StandardUri = "http://www.astm.org/COMMIT/E57/2010-e57-v1.0";

class Node
{
public:
    NodeType type() const;
    bool isRoot() const;
    Node parent() const;
    // Absolute path from the root, e.g. "/data3D/0/points".
    std::string pathName() const;
    // Name within the parent, including a namespace prefix ("nor:normalX"); the index for
    // children of a vector; "" for the root.
    std::string elementName() const;
    ImageFile destImageFile() const;
    bool operator==(const Node& other) const { return m_impl == other.m_impl; }
    bool operator!=(const Node& other) const { return m_impl != other.m_impl; }

    explicit Node(std::shared_ptr<NodeImpl> impl);
    const std::shared_ptr<NodeImpl>& impl() const { return m_impl; }

protected:
    // Checks the node kind for the downcast constructors.
    Node(const Node& node, NodeType expected, const char* kindName);

    std::shared_ptr<NodeImpl> m_impl;
};

class StructureNode : public Node
{
public:
    explicit StructureNode(const Node& node);  // throws ErrorBadNodeDowncast on another kind
    // A new, empty structure of a file open for writing, not yet part of the tree.
    explicit StructureNode(const ImageFile& destImageFile);

    int64_t childCount() const;
    // Relative ("pose/rotation") or absolute ("/data3D") paths; prefixed names allowed.
    bool isDefined(const std::string& pathName) const;
    Node get(int64_t index) const;                  // ErrorChildIndexOutOfBounds
    Node get(const std::string& pathName) const;    // ErrorPathUndefined

    // Adds `node` as the child `elementName` (no '/'; "prefix:name" needs a declared
    // prefix). The node must belong to the same file and have no parent yet. Children are
    // written to the file in the order they were set. Errors: ErrorSetTwice,
    // ErrorAlreadyHasParent, ErrorBadPathName, ErrorDifferentDestImageFile, ErrorFileReadOnly.
    void set(const std::string& elementName, const Node& node);
};

class VectorNode : public Node
{
public:
    explicit VectorNode(const Node& node);
    // A new, empty vector of a file open for writing. A homogeneous vector (the default)
    // accepts children of one kind only.
    explicit VectorNode(const ImageFile& destImageFile, bool allowHeteroChildren = false);

    bool allowHeteroChildren() const;
    int64_t childCount() const;
    bool isDefined(const std::string& pathName) const;
    Node get(int64_t index) const;
    Node get(const std::string& pathName) const;

    // Appends `node` as the next child (same rules as StructureNode::set;
    // ErrorHomogeneousViolation for a child of another kind in a homogeneous vector).
    void append(const Node& node);
};

class SourceDestBuffer
{
public:
    // A typed view on the caller's memory for one prototype field: element i lives at
    // base + i * stride bytes. doConversion allows integer <-> floating conversions,
    // doScaling applies a ScaledInteger field's scale and offset.
    SourceDestBuffer(const ImageFile& imf, const std::string& pathName, int8_t* base, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(int8_t));
    SourceDestBuffer(const ImageFile& imf, const std::string& pathName, uint8_t* base, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(uint8_t));
    SourceDestBuffer(const ImageFile& imf, const std::string& pathName, int16_t* base, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(int16_t));
    SourceDestBuffer(const ImageFile& imf, const std::string& pathName, uint16_t* base, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(uint16_t));
    SourceDestBuffer(const ImageFile& imf, const std::string& pathName, int32_t* base, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(int32_t));
    SourceDestBuffer(const ImageFile& imf, const std::string& pathName, uint32_t* base, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(uint32_t));
    SourceDestBuffer(const ImageFile& imf, const std::string& pathName, int64_t* base, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(int64_t));
    SourceDestBuffer(const ImageFile& imf, const std::string& pathName, float* base, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(float));
    SourceDestBuffer(const ImageFile& imf, const std::string& pathName, double* base, size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(double));

    std::string pathName() const;
    MemoryRepresentation memoryRepresentation() const;
    size_t capacity() const;
    bool doConversion() const;
    bool doScaling() const;
    size_t stride() const;

    const std::shared_ptr<SourceDestBufferImpl>& impl() const { return m_impl; }

private:
    std::shared_ptr<SourceDestBufferImpl> m_impl;
};

class CompressedVectorReader
{
public:
    // Decodes the next records into the buffers given at creation: min(capacity, records left)
    // records per call; 0 once every record was delivered.
    unsigned read();
    void close();
    bool isOpen() const;

    explicit CompressedVectorReader(std::shared_ptr<CompressedVectorReaderImpl> impl);

private:
    std::shared_ptr<CompressedVectorReaderImpl> m_impl;
};

// Writes the records of one compressed vector. All records go to one binary section of the
// file, split into data packets of at most 64 KiB with one bytestream per prototype field.
// Only one writer of a file may be open at a time.
class CompressedVectorWriter
{
public:
    // Encodes the first `recordCount` elements of every buffer as the next records
    // (recordCount <= the buffers' capacity). Integer and ScaledInteger values outside the
    // field's bounds throw ErrorValueOutOfBounds; after any error the writer is closed and
    // the vector holds no records.
    void write(size_t recordCount);
    // Writes the last packet and records the section and the record count in the node.
    void close();
    bool isOpen() const;

    explicit CompressedVectorWriter(std::shared_ptr<CompressedVectorWriterImpl> impl);

private:
    std::shared_ptr<CompressedVectorWriterImpl> m_impl;
};

class CompressedVectorNode : public Node
{
public:
    explicit CompressedVectorNode(const Node& node);
    // A new compressed vector of a file open for writing. `prototype` (a Structure or Vector
    // of Integer, ScaledInteger and Float fields, or one such field) and `codecs` (an empty
    // Vector: every field bit-packed) must have no parent; they become part of this node.
    CompressedVectorNode(const ImageFile& destImageFile, const Node& prototype, const VectorNode& codecs);

    // Number of records. Throws ErrorBadCVHeader when the count cannot fit the file.
    int64_t childCount() const;
    Node prototype() const;
    VectorNode codecs() const;
    CompressedVectorReader reader(const std::vector<SourceDestBuffer>& dbufs) const;
    // One buffer per prototype field, all of the same capacity. A vector is written once.
    CompressedVectorWriter writer(std::vector<SourceDestBuffer>& sbufs);
};

class IntegerNode : public Node
{
public:
    explicit IntegerNode(const Node& node);
    // ErrorBadAPIArgument when minimum > maximum, ErrorValueOutOfBounds when the value lies
    // outside them.
    IntegerNode(const ImageFile& destImageFile, int64_t value = 0, int64_t minimum = kInt64Min,
                int64_t maximum = kInt64Max);
    int64_t value() const;
    int64_t minimum() const;
    int64_t maximum() const;
};

class ScaledIntegerNode : public Node
{
public:
    explicit ScaledIntegerNode(const Node& node);
    // Raw value and bounds; the represented value is raw * scale + offset (scale != 0).
    ScaledIntegerNode(const ImageFile& destImageFile, int64_t rawValue, int64_t minimum, int64_t maximum,
                      double scale = 1.0, double offset = 0.0);
    int64_t rawValue() const;
    double scaledValue() const;
    int64_t minimum() const;
    int64_t maximum() const;
    double scaledMinimum() const;
    double scaledMaximum() const;
    double scale() const;
    double offset() const;
};

class FloatNode : public Node
{
public:
    explicit FloatNode(const Node& node);
    // Bounds default to the whole range of the precision (those of a single-precision node
    // are limited to the float range). ErrorBadAPIArgument when minimum > maximum or a bound
    // is NaN, ErrorValueOutOfBounds when the value lies outside them.
    FloatNode(const ImageFile& destImageFile, double value = 0.0, FloatPrecision precision = PrecisionDouble,
              double minimum = -std::numeric_limits<double>::max(),
              double maximum = std::numeric_limits<double>::max());
    double value() const;
    FloatPrecision precision() const;
    double minimum() const;
    double maximum() const;
};

class StringNode : public Node
{
public:
    explicit StringNode(const Node& node);
    StringNode(const ImageFile& destImageFile, const std::string& value = std::string());  // UTF-8
    std::string value() const;  // UTF-8
};

class BlobNode : public Node
{
public:
    explicit BlobNode(const Node& node);
    // A new blob of `byteCount` bytes of a file open for writing; its section is set aside
    // (zero-filled) at once and filled with write().
    BlobNode(const ImageFile& destImageFile, int64_t byteCount);
    int64_t byteCount() const;
    // Copies count bytes from position start of the blob into buf.
    void read(uint8_t* buf, int64_t start, size_t count) const;
    // Copies count bytes of buf to position start of a blob being written.
    void write(const uint8_t* buf, int64_t start, size_t count);
};

class ImageFile
{
public:
    // mode "r": opens an existing file, checks its header, the checksum of every page it reads
    // and parses the XML section. Throws E57Exception on any failure.
    // mode "w": starts a new file (ErrorOpenFailed when its folder is missing or not
    // writable); an existing file of that name is replaced only by a successful close().
    ImageFile(const std::string& fileName, const std::string& mode,
              ReadChecksumPolicy checksumPolicy = ChecksumAll);

    StructureNode root() const;
    // Read mode: releases the file. Write mode: writes the XML section, the header and the
    // last page, then moves the finished file into place; on failure the partial data is
    // removed, the file is closed and the error is thrown.
    void close();
    // Write mode: abandons the file (nothing is put in place). Read mode: same as close().
    void cancel();
    bool isOpen() const;
    bool isWritable() const;
    std::string fileName() const;
    // Read mode: every later read of the file's pages holds lock (nullptr: none).
    void setReadLock(std::mutex* lock);

    // Namespace declarations of the file (prefix "" is the default namespace).
    size_t extensionsCount() const;
    std::string extensionsPrefix(size_t index) const;
    std::string extensionsUri(size_t index) const;
    bool extensionsLookupPrefix(const std::string& prefix, std::string& uri) const;
    // Declares a namespace for element names "prefix:name" (write mode). The empty prefix
    // names the default namespace, which is always the E57 one: declaring it with that URI
    // again does nothing. ErrorDuplicateNamespacePrefix / ErrorDuplicateNamespaceURI for a
    // prefix or URI that is declared already with something else.
    void extensionsAdd(const std::string& prefix, const std::string& uri);

    bool operator==(const ImageFile& other) const { return m_impl == other.m_impl; }

    explicit ImageFile(std::shared_ptr<ImageFileImpl> impl);
    const std::shared_ptr<ImageFileImpl>& impl() const { return m_impl; }

private:
    std::shared_ptr<ImageFileImpl> m_impl;
};

}  // namespace e57
