#pragma once
// A small E57 (ASTM E2807) library: the element tree of an E57 file, its compressed vectors
// (point records) and blobs (images), read through handle classes that share the file.
//
// Handles are cheap to copy: every node handle refers to a node of the tree owned by its
// ImageFile; a handle to a closed file still answers questions about the tree but any
// access to the binary sections fails with ErrorImageFileNotOpen.

#include "e57/E57Exception.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace e57 {

class ImageFileImpl;
class NodeImpl;
class CompressedVectorReaderImpl;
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

    int64_t childCount() const;
    // Relative ("pose/rotation") or absolute ("/data3D") paths; prefixed names allowed.
    bool isDefined(const std::string& pathName) const;
    Node get(int64_t index) const;                  // ErrorChildIndexOutOfBounds
    Node get(const std::string& pathName) const;    // ErrorPathUndefined
};

class VectorNode : public Node
{
public:
    explicit VectorNode(const Node& node);

    bool allowHeteroChildren() const;
    int64_t childCount() const;
    bool isDefined(const std::string& pathName) const;
    Node get(int64_t index) const;
    Node get(const std::string& pathName) const;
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

class CompressedVectorNode : public Node
{
public:
    explicit CompressedVectorNode(const Node& node);

    // Number of records. Throws ErrorBadCVHeader when the count cannot fit the file.
    int64_t childCount() const;
    Node prototype() const;
    VectorNode codecs() const;
    CompressedVectorReader reader(const std::vector<SourceDestBuffer>& dbufs) const;
};

class IntegerNode : public Node
{
public:
    explicit IntegerNode(const Node& node);
    int64_t value() const;
    int64_t minimum() const;
    int64_t maximum() const;
};

class ScaledIntegerNode : public Node
{
public:
    explicit ScaledIntegerNode(const Node& node);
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
    double value() const;
    FloatPrecision precision() const;
    double minimum() const;
    double maximum() const;
};

class StringNode : public Node
{
public:
    explicit StringNode(const Node& node);
    std::string value() const;  // UTF-8
};

class BlobNode : public Node
{
public:
    explicit BlobNode(const Node& node);
    int64_t byteCount() const;
    // Copies count bytes from position start of the blob into buf.
    void read(uint8_t* buf, int64_t start, size_t count) const;
};

class ImageFile
{
public:
    // mode "r": opens an existing file, checks its header, the checksum of every page it reads
    // and parses the XML section. Throws E57Exception on any failure.
    ImageFile(const std::string& fileName, const std::string& mode,
              ReadChecksumPolicy checksumPolicy = ChecksumAll);

    StructureNode root() const;
    void close();
    bool isOpen() const;
    bool isWritable() const;
    std::string fileName() const;

    // Namespace declarations of the file (prefix "" is the default namespace).
    size_t extensionsCount() const;
    std::string extensionsPrefix(size_t index) const;
    std::string extensionsUri(size_t index) const;
    bool extensionsLookupPrefix(const std::string& prefix, std::string& uri) const;

    bool operator==(const ImageFile& other) const { return m_impl == other.m_impl; }

    explicit ImageFile(std::shared_ptr<ImageFileImpl> impl);
    const std::shared_ptr<ImageFileImpl>& impl() const { return m_impl; }

private:
    std::shared_ptr<ImageFileImpl> m_impl;
};

}  // namespace e57
