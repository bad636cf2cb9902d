// Element tree handles and the opening of an E57 file.

#include "e57/BitUnpack.h"
#include "e57/E57Internal.h"

#include <cstring>

namespace e57 {

// ---- NodeImpl ----------------------------------------------------------------------------

std::shared_ptr<NodeImpl> NodeImpl::child(const std::string& childName) const
{
    if (kind == TypeVector) {
        // Nineteen digits is the longest text that cannot overflow: 9999999999999999999 is still
        // below 2^64, about 1.8e19.
        if (childName.empty() || childName.size() > 19) return nullptr;
        uint64_t idx = 0;
        for (char c : childName) {
            if (c < '0' || c > '9') return nullptr;
            idx = idx * 10 + uint64_t(c - '0');
        }
        return idx < children.size() ? children[idx] : nullptr;
    }
    if (kind == TypeStructure) {
        // Other kinds fall through to null. For a compressed vector this means that lookup cannot
        // step into its prototype or codecs.
        for (const auto& c : children)
            if (c->name == childName) return c;
    }
    return nullptr;
}

std::shared_ptr<NodeImpl> NodeImpl::rootNode() const
{
    // For a node not yet joined to the file's tree, the walk ends at the top of its detached
    // subtree, and absolute paths are resolved from there. shared_from_this requires that a
    // shared_ptr owns the node.
    auto n = std::const_pointer_cast<NodeImpl>(shared_from_this());
    while (auto p = n->parent.lock()) n = p;
    return n;
}

std::shared_ptr<NodeImpl> NodeImpl::lookup(const std::string& path) const
{
    if (path.empty()) return nullptr;
    std::shared_ptr<NodeImpl> n = std::const_pointer_cast<NodeImpl>(shared_from_this());
    size_t pos = 0;
    if (path[0] == '/') {
        n = rootNode();
        pos = 1;
        // The path "/" alone names the root; without this return the loop would see an empty part
        // and answer null.
        if (path.size() == 1) return n;
    }
    // For "/data3D/0" the parts are "data3D" and "0", each looked up in the node found before. A
    // failed step leaves n null and ends the loop. pos may equal the size after a trailing slash:
    // "data3D/" then yields an empty part and is undefined, as is "a//b".
    while (n && pos <= path.size()) {
        const size_t slash = path.find('/', pos);
        const std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (part.empty()) return nullptr;
        n = n->child(part);
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return n;
}

std::string NodeImpl::pathName() const
{
    // A detached node has no parent either and also reports "/", so this text does not prove that
    // a node is the file's root.
    auto p = parent.lock();
    if (!p) return "/";
    std::string parentPath = p->pathName();
    // The root's path ends in a slash already; adding another would turn "/data3D" into
    // "//data3D".
    if (parentPath != "/") parentPath += "/";
    return parentPath + name;
}

std::shared_ptr<ImageFileImpl> NodeImpl::openFile() const
{
    auto f = file.lock();
    // Covers both a file object that no longer exists and one that still exists but was closed.
    // The returned shared_ptr keeps the file object alive while the caller works with it.
    if (!f || !f->open) E57_THROW(ErrorImageFileNotOpen, "element " + pathName());
    return f;
}

void NodeImpl::collectLeaves(std::vector<std::pair<std::string, const NodeImpl*>>& out, const std::string& prefix) const
{
    // Child order defines bytestream order, so the tree must not be reordered. A structure with x
    // and a nested colour holding r and g yields "x", "colour/r", "colour/g". Empty containers add
    // nothing. The raw pointers remain valid only while the tree owns the nodes.
    for (const auto& c : children) {
        const std::string path = prefix.empty() ? c->name : prefix + "/" + c->name;
        if (c->kind == TypeStructure || c->kind == TypeVector) c->collectLeaves(out, path);
        else out.emplace_back(path, c.get());
    }
}

std::vector<std::pair<std::string, const NodeImpl*>> prototypeLeaves(const NodeImpl& prototype)
{
    std::vector<std::pair<std::string, const NodeImpl*>> leaves;
    if (prototype.kind == TypeStructure || prototype.kind == TypeVector) prototype.collectLeaves(leaves, "");
    else leaves.emplace_back(std::string(), &prototype);
    return leaves;
}

size_t bufferField(const NodeImpl& prototype, const std::vector<std::pair<std::string, const NodeImpl*>>& leaves,
                   const SourceDestBufferImpl& buffer, const std::shared_ptr<ImageFileImpl>& file, size_t capacity,
                   std::string& field)
{
    if (buffer.file.lock() != file)
        E57_THROW(ErrorDifferentDestImageFile, "buffer " + buffer.pathName + " belongs to another file");
    if (buffer.capacity != capacity)
        E57_THROW(ErrorBufferSizeMismatch, "buffer " + buffer.pathName + " capacity=" + std::to_string(buffer.capacity) +
                                               " first capacity=" + std::to_string(capacity));
    field = buffer.pathName;
    // The trailing slash stops a longer sibling name that merely begins alike from matching. With
    // the prototype at "/data3D/0/points/prototype", the buffer path
    // "/data3D/0/points/prototype/cartesianX" becomes "cartesianX", while a relative path stays
    // unchanged.
    const std::string protoPath = prototype.pathName() + "/";
    if (field.compare(0, protoPath.size(), protoPath) == 0) field = field.substr(protoPath.size());
    // Starting from the list size makes "not found" the default answer. A terminal prototype has
    // the single leaf path "", which a buffer with an empty path matches.
    size_t idx = leaves.size();
    for (size_t i = 0; i < leaves.size(); ++i)
        if (leaves[i].first == field) idx = i;
    return idx;
}

CVSection readCVSection(const NodeImpl& cv, PagedFile& pf)
{
    CVSection section;
    // The offset in the tree is physical and counts whole pages, while the reads and length checks
    // below work on logical offsets.
    section.start = pf.physicalToLogical(cv.sectionPhysicalOffset, "fileOffset");
    uint8_t h[kCVSectionHeaderSize];
    pf.readLogical(section.start, h, sizeof h);
    std::memcpy(&section.length, h + 8, 8);
    std::memcpy(&section.dataPhysicalOffset, h + 16, 8);
    // The length is compared with the bytes remaining after the start, as start + length could
    // wrap for a huge stored value. A length below 32 could not even hold the header, and callers
    // subtract that header size from it.
    if (h[0] != kCompressedVectorSectionId || section.length < kCVSectionHeaderSize ||
        section.length > pf.logicalLength() - section.start)
        E57_THROW(ErrorBadCVHeader, "element " + cv.pathName() + " does not point at a valid compressed vector section");
    return section;
}

// ---- Node handles ------------------------------------------------------------------------

namespace {
const char* kindName(NodeType t)
{
    // Without a default label, compilers can warn when a new NodeType is missing here. The final
    // return serves values that match no enumerator.
    switch (t) {
    case TypeStructure: return "Structure";
    case TypeVector: return "Vector";
    case TypeCompressedVector: return "CompressedVector";
    case TypeInteger: return "Integer";
    case TypeScaledInteger: return "ScaledInteger";
    case TypeFloat: return "Float";
    case TypeString: return "String";
    case TypeBlob: return "Blob";
    }
    return "?";
}
}  // namespace

Node::Node(std::shared_ptr<NodeImpl> impl) : m_impl(std::move(impl))
{
    // Every handle method dereferences m_impl without a test, so a null element has to be stopped
    // here.
    if (!m_impl) E57_THROW(ErrorInternal, "null element");
}

// The typed handle shares the element with the handle it came from, so a change made through one
// is seen through the other. The kind check is what lets the typed classes read the fields of
// their kind without testing again.
Node::Node(const Node& node, NodeType expected, const char*) : m_impl(node.m_impl)
{
    if (!m_impl || m_impl->kind != expected)
        E57_THROW(ErrorBadNodeDowncast, "element " + (m_impl ? m_impl->pathName() : std::string("?")) + " is a " +
                                            (m_impl ? kindName(m_impl->kind) : "?") + ", not a " + kindName(expected));
}

NodeType Node::type() const { return m_impl->kind; }
// True for any element without a living parent, including a freshly constructed one that has not
// been joined to a tree.
bool Node::isRoot() const { return m_impl->parent.expired(); }
Node Node::parent() const
{
    auto p = m_impl->parent.lock();
    // A node without a parent is returned as its own parent, so a loop that climbs the tree must
    // stop on isRoot and not wait for an error.
    return Node(p ? p : m_impl);
}
std::string Node::pathName() const { return m_impl->pathName(); }
std::string Node::elementName() const { return m_impl->name; }
ImageFile Node::destImageFile() const
{
    // Needs only the file object to exist, not to be open, so a handle can still be obtained after
    // close.
    auto f = m_impl->file.lock();
    if (!f) E57_THROW(ErrorImageFileNotOpen, "element " + m_impl->pathName());
    return ImageFile(f);
}

StructureNode::StructureNode(const Node& node) : Node(node, TypeStructure, "Structure") {}
int64_t StructureNode::childCount() const { return static_cast<int64_t>(m_impl->children.size()); }
// Takes a path, not just a child name: "a/b" and absolute paths work as well.
bool StructureNode::isDefined(const std::string& pathName) const { return m_impl->lookup(pathName) != nullptr; }
Node StructureNode::get(int64_t index) const
{
    if (index < 0 || index >= childCount())
        E57_THROW(ErrorChildIndexOutOfBounds, "element " + pathName() + " index=" + std::to_string(index));
    return Node(m_impl->children[static_cast<size_t>(index)]);
}
Node StructureNode::get(const std::string& path) const
{
    // Uses the same lookup as isDefined, so a path that is defined there does not throw here.
    auto n = m_impl->lookup(path);
    if (!n) E57_THROW(ErrorPathUndefined, "element " + pathName() + " has no " + path);
    return Node(n);
}

VectorNode::VectorNode(const Node& node) : Node(node, TypeVector, "Vector") {}
bool VectorNode::allowHeteroChildren() const { return m_impl->allowHeteroChildren; }
int64_t VectorNode::childCount() const { return static_cast<int64_t>(m_impl->children.size()); }
bool VectorNode::isDefined(const std::string& pathName) const { return m_impl->lookup(pathName) != nullptr; }
Node VectorNode::get(int64_t index) const
{
    if (index < 0 || index >= childCount())
        E57_THROW(ErrorChildIndexOutOfBounds, "element " + pathName() + " index=" + std::to_string(index));
    return Node(m_impl->children[static_cast<size_t>(index)]);
}
Node VectorNode::get(const std::string& path) const
{
    auto n = m_impl->lookup(path);
    if (!n) E57_THROW(ErrorPathUndefined, "element " + pathName() + " has no " + path);
    return Node(n);
}

CompressedVectorNode::CompressedVectorNode(const Node& node) : Node(node, TypeCompressedVector, "CompressedVector") {}

int64_t CompressedVectorNode::childCount() const
{
    NodeImpl& n = *m_impl;
    // The check runs until it succeeds once, and a count of zero needs no backing data. Later
    // calls return the stored count without touching the file.
    if (!n.recordCountChecked && n.recordCount > 0) {
        // The record count decides how much memory callers set aside, so it must be backed by
        // data in the section: every record takes at least one bit (a zero-width record
        // counts as one) of the section's packet bytes.
        auto f = n.openFile();
        PagedFile& pf = f->paged();
        const uint64_t start = pf.physicalToLogical(n.sectionPhysicalOffset, "fileOffset");
        // The header must fit in what is left of the file before readCVSection reads it, so this
        // test has to come first.
        if (pf.logicalLength() - start < kCVSectionHeaderSize)
            E57_THROW(ErrorBadCVHeader, "element " + n.pathName() + " section header lies past the end of the file");
        const uint64_t available = readCVSection(n, pf).length - kCVSectionHeaderSize;
        const auto leaves = prototypeLeaves(*n.prototype);
        uint64_t bits = 0;
        for (const auto& [path, leaf] : leaves) {
            switch (leaf->kind) {
            case TypeInteger:
            // Integer fields are packed into just the bits their range needs, so their bounds
            // determine the smallest record size.
            case TypeScaledInteger: bits += bitWidthForRange(leaf->intMinimum, leaf->intMaximum); break;
            case TypeFloat: bits += leaf->precision == PrecisionSingle ? 32 : 64; break;
            // The length of a string varies per record, so only a minimum of one byte is counted.
            case TypeString: bits += 8; break;
            default: break;
            }
        }
        // Keeps the division below valid when every field is constant and takes no bits.
        if (bits == 0) bits = 1;
        // Dividing the space avoids the overflow that recordCount * bits could cause. Three double
        // fields take 192 bits; a section of 80 bytes leaves 48 after the header, that is 384
        // bits, so a count of 2 passes and 3 is refused.
        if (n.recordCount > available * 8 / bits)
            E57_THROW(ErrorBadCVHeader, "element " + n.pathName() + " recordCount=" + std::to_string(n.recordCount) +
                                            " cannot fit the " + std::to_string(available) + " bytes of its section");
        n.recordCountChecked = true;
    }
    return static_cast<int64_t>(n.recordCount);
}

Node CompressedVectorNode::prototype() const { return Node(m_impl->prototype); }

VectorNode CompressedVectorNode::codecs() const
{
    // The substitute is stored in the element, so later calls return the same node, and its parent
    // link gives it a proper path.
    if (!m_impl->codecs) {
        // A missing codecs element means the default (bit-packing) for every field.
        auto v = std::make_shared<NodeImpl>(TypeVector, m_impl->file);
        v->name = "codecs";
        v->allowHeteroChildren = true;
        v->parent = m_impl;
        m_impl->codecs = v;
    }
    return VectorNode(Node(m_impl->codecs));
}

IntegerNode::IntegerNode(const Node& node) : Node(node, TypeInteger, "Integer") {}
int64_t IntegerNode::value() const { return m_impl->intValue; }
int64_t IntegerNode::minimum() const { return m_impl->intMinimum; }
int64_t IntegerNode::maximum() const { return m_impl->intMaximum; }

ScaledIntegerNode::ScaledIntegerNode(const Node& node) : Node(node, TypeScaledInteger, "ScaledInteger") {}
int64_t ScaledIntegerNode::rawValue() const { return m_impl->intValue; }
// The raw value 1234 with scale 0.001 and offset 10 gives 11.234. The conversion to double is
// exact up to 2^53 in magnitude; larger raw values may be rounded.
double ScaledIntegerNode::scaledValue() const { return double(m_impl->intValue) * m_impl->scale + m_impl->offset; }
int64_t ScaledIntegerNode::minimum() const { return m_impl->intMinimum; }
int64_t ScaledIntegerNode::maximum() const { return m_impl->intMaximum; }
double ScaledIntegerNode::scaledMinimum() const { return double(m_impl->intMinimum) * m_impl->scale + m_impl->offset; }
double ScaledIntegerNode::scaledMaximum() const { return double(m_impl->intMaximum) * m_impl->scale + m_impl->offset; }
double ScaledIntegerNode::scale() const { return m_impl->scale; }
double ScaledIntegerNode::offset() const { return m_impl->offset; }

FloatNode::FloatNode(const Node& node) : Node(node, TypeFloat, "Float") {}
double FloatNode::value() const { return m_impl->floatValue; }
FloatPrecision FloatNode::precision() const { return m_impl->precision; }
double FloatNode::minimum() const { return m_impl->floatMinimum; }
double FloatNode::maximum() const { return m_impl->floatMaximum; }

StringNode::StringNode(const Node& node) : Node(node, TypeString, "String") {}
std::string StringNode::value() const { return m_impl->stringValue; }

BlobNode::BlobNode(const Node& node) : Node(node, TypeBlob, "Blob") {}

int64_t BlobNode::byteCount() const
{
    // Callers size their buffers by this count: it must fit the file.
    auto f = m_impl->openFile();
    // In write mode paged throws, so the size of a blob can be queried through this method only on
    // a file opened for reading.
    PagedFile& pf = f->paged();
    const uint64_t start = pf.physicalToLogical(m_impl->sectionPhysicalOffset, "fileOffset");
    // The first comparison guarantees that the subtraction in the second cannot wrap. With 100
    // bytes left in the file, a blob of 84 just fits beside its 16-byte header; 85 leaves 15 and
    // is refused.
    if (m_impl->blobLength > pf.logicalLength() - start ||
        pf.logicalLength() - start - m_impl->blobLength < kBlobSectionHeaderSize)
        E57_THROW(ErrorBadBlob, "element " + pathName() + " length=" + std::to_string(m_impl->blobLength) +
                                    " reaches past the end of the file");
    return static_cast<int64_t>(m_impl->blobLength);
}

void BlobNode::read(uint8_t* buf, int64_t start, size_t count) const
{
    // byteCount also verifies that the file is open and that the blob lies within it, so the
    // arithmetic below works with a bounded length.
    const int64_t length = byteCount();
    // start is known to lie between 0 and length when the subtraction is made, so its result is
    // not negative and the cast keeps its value.
    if (start < 0 || start > length || count > static_cast<uint64_t>(length - start))
        E57_THROW(ErrorBadAPIArgument, "element " + pathName() + " start=" + std::to_string(start) +
                                           " count=" + std::to_string(count) + " length=" + std::to_string(length));
    // An empty read succeeds before the section header is examined, and the buffer is not touched.
    if (count == 0) return;
    auto f = m_impl->openFile();
    PagedFile& pf = f->paged();
    const uint64_t section = pf.physicalToLogical(m_impl->sectionPhysicalOffset, "fileOffset");
    uint8_t header[kBlobSectionHeaderSize];
    pf.readLogical(section, header, sizeof header);
    uint64_t sectionLength;
    std::memcpy(&sectionLength, header + 8, 8);
    // The section may be longer than header plus blob, for example through padding, so only a
    // shorter one is an error.
    if (header[0] != kBlobSectionId || sectionLength < kBlobSectionHeaderSize + m_impl->blobLength)
        E57_THROW(ErrorBadBlob, "element " + pathName() + " does not point at a blob section of its length");
    pf.readLogical(section + kBlobSectionHeaderSize + static_cast<uint64_t>(start), buf, count);
}

// ---- ImageFile ---------------------------------------------------------------------------

PagedFile& ImageFileImpl::paged()
{
    // An open file in write mode gets its own error, because it has no PagedFile to read from.
    // After closing, the same file falls to the next test and is reported as not open.
    if (open && writable) E57_THROW(ErrorNotImplemented, "fileName=" + fileName + " is open for writing, not reading");
    if (!open || !file) E57_THROW(ErrorImageFileNotOpen, "fileName=" + fileName);
    return *file;
}

void ImageFileImpl::openForReading(const std::string& path)
{
    fileName = path;
    file = std::make_unique<PagedFile>(path);
    // Set before the header has been validated; the ImageFile constructor resets it if any step
    // below throws.
    open = true;

    FileHeaderLayout h{};
    // The length is tested first so that a tiny file gets a length error before any attempt to
    // read 48 bytes.
    if (file->physicalLength() < FileHeaderLayout::kSize) E57_THROW(ErrorBadFileLength, "fileName=" + path);
    file->readLogical(0, &h, sizeof h);
    if (std::memcmp(h.signature, "ASTM-E57", 8) != 0)
        E57_THROW(ErrorBadFileSignature, "fileName=" + path);
    // Only the major version decides; the minor version appears in the message but does not stop
    // the file from opening.
    if (h.majorVersion != 1)
        E57_THROW(ErrorUnknownFileVersion, "fileName=" + path + " version=" + std::to_string(h.majorVersion) + "." +
                                               std::to_string(h.minorVersion));
    // The page arithmetic uses a constant page size, so offsets in a file with other pages would
    // be converted wrongly.
    if (h.pageSize != PagedFile::kPageSize)
        E57_THROW(ErrorBadFileLength, "fileName=" + path + " pageSize=" + std::to_string(h.pageSize));
    // An exact match is required, which catches files that were truncated or had data added at the
    // end.
    if (h.filePhysicalLength != file->physicalLength())
        E57_THROW(ErrorBadFileLength, "fileName=" + path + " header length=" + std::to_string(h.filePhysicalLength) +
                                          " file length=" + std::to_string(file->physicalLength()));
    const uint64_t xmlStart = file->physicalToLogical(h.xmlPhysicalOffset, "xmlPhysicalOffset");
    // The bound matters before the allocation below: it keeps a wrong length in the header from
    // requesting more memory than the file has data.
    if (h.xmlLogicalLength == 0 || h.xmlLogicalLength > file->logicalLength() - xmlStart)
        E57_THROW(ErrorBadFileLength, "fileName=" + path + " xmlLogicalLength=" + std::to_string(h.xmlLogicalLength) +
                                          " does not fit the file");
    std::string xml(static_cast<size_t>(h.xmlLogicalLength), '\0');
    file->readLogical(xmlStart, xml.data(), xml.size());
    // Assigned last, so root stays null when parsing throws.
    root = parseXml(xml, shared_from_this(), namespaces);
}

ImageFile::ImageFile(std::shared_ptr<ImageFileImpl> impl) : m_impl(std::move(impl))
{
    if (!m_impl) E57_THROW(ErrorInternal, "null file");
}

ImageFile::ImageFile(const std::string& fileName, const std::string& mode, ReadChecksumPolicy)
    : m_impl(std::make_shared<ImageFileImpl>())
{
    // The implementation is already owned by a shared_ptr here, which both open functions need for
    // the reference to the file that they hand to nodes.
    if (mode == "w") {
        m_impl->openForWriting(fileName);
        return;
    }
    if (mode != "r") E57_THROW(ErrorBadAPIArgument, "fileName=" + fileName + " mode=" + mode);
    // openForReading may fail after it has opened the file, so the half-open state is undone
    // before the error is passed on.
    try {
        m_impl->openForReading(fileName);
    } catch (...) {
        m_impl->open = false;
        m_impl->file.reset();
        throw;
    }
}

StructureNode ImageFile::root() const
{
    // Closing does not clear root, so element values can still be read afterwards; it is access to
    // binary sections that then fails.
    if (!m_impl->root) E57_THROW(ErrorImageFileNotOpen, "fileName=" + m_impl->fileName);
    return StructureNode(Node(m_impl->root));
}

void ImageFile::close()
{
    // Closing a written file completes it, and closeWriting may throw. A second call finds open
    // false and does nothing, so close can be repeated in either mode.
    if (m_impl->writable) {
        if (m_impl->open) m_impl->closeWriting();
        return;
    }
    m_impl->open = false;
    if (m_impl->file) m_impl->file->close();
    m_impl->file.reset();
}

void ImageFile::cancel()
{
    // With nothing to discard in read mode, cancelling is the same as closing.
    if (!m_impl->writable) {
        close();
        return;
    }
    m_impl->open = false;
    // discard must come before the writer is released. After a completed close the writer is
    // already null, so a late cancel does not touch the finished file.
    if (m_impl->writer) m_impl->writer->discard();
    m_impl->writer.reset();
}

bool ImageFile::isOpen() const { return m_impl->open; }
bool ImageFile::isWritable() const { return m_impl->writable; }
std::string ImageFile::fileName() const { return m_impl->fileName; }
void ImageFile::setReadLock(std::mutex* lock)
{
    // Has an effect only in read mode before close, as there is no PagedFile otherwise.
    if (m_impl->file) m_impl->file->setReadLock(lock);
}
// In write mode the count starts at 1, as the standard namespace is registered on opening.
size_t ImageFile::extensionsCount() const { return m_impl->namespaces.size(); }
std::string ImageFile::extensionsPrefix(size_t index) const
{
    if (index >= m_impl->namespaces.size()) E57_THROW(ErrorBadAPIArgument, "index=" + std::to_string(index));
    return m_impl->namespaces[index].first;
}
std::string ImageFile::extensionsUri(size_t index) const
{
    if (index >= m_impl->namespaces.size()) E57_THROW(ErrorBadAPIArgument, "index=" + std::to_string(index));
    return m_impl->namespaces[index].second;
}
bool ImageFile::extensionsLookupPrefix(const std::string& prefix, std::string& uri) const
{
    // uri is assigned only on a match and otherwise keeps the caller's value. An empty prefix asks
    // for the default namespace.
    for (const auto& [p, u] : m_impl->namespaces)
        if (p == prefix) {
            uri = u;
            return true;
        }
    return false;
}

}  // namespace e57
