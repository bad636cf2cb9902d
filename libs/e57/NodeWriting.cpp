// Building the element tree of a file open for writing: node constructors, joining nodes
// into the tree, namespace declarations, blobs, and closing the file (XML section, header).

#include "e57/E57Internal.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace e57 {
namespace {

// Builds the tree in memory while binary sections go straight to disk. Node constructors check
// that the file is open for writing, validate their arguments and produce detached nodes;
// StructureNode::set and VectorNode::append then give each node its name and its one parent. Blobs
// reserve their section on construction and are filled in later through BlobNode::write.
// closeWriting runs last, because the XML text needs the final section offsets and the header
// needs the final file length. The open, writable and writer members of ImageFileImpl decide which
// calls are accepted along the way.
std::shared_ptr<ImageFileImpl> writableFile(const ImageFile& imf, const char* what)
{
    const auto& f = imf.impl();
    // Open is tested before writable, so a written file that has been closed is reported as not
    // open rather than as read-only.
    if (!f->open) E57_THROW(ErrorImageFileNotOpen, std::string(what) + " fileName=" + f->fileName);
    if (!f->writable) E57_THROW(ErrorFileReadOnly, std::string(what) + " fileName=" + f->fileName);
    return f;
}

// The new node has no parent and no name yet. It refers to the file only weakly, so nodes do not
// keep the file alive. Constructors call this in their base initializer, hence a closed or
// read-only file is reported before a bad argument is.
std::shared_ptr<NodeImpl> makeNode(const ImageFile& imf, NodeType kind, const char* what)
{
    return std::make_shared<NodeImpl>(kind, writableFile(imf, what));
}

// Bytes from 0x80 up are accepted without decoding, which lets every byte of a multi-byte UTF-8
// letter through. The parameter must be unsigned: as a signed char such a byte would be negative
// and fail the comparison.
bool isNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool isNcName(const std::string& s)
{
    // An empty string is refused here, before s[0] is looked at. A colon is not a name character
    // either, so a prefixed name has to be split before it is passed in.
    if (s.empty() || !isNameStart(static_cast<unsigned char>(s[0]))) return false;
    for (unsigned char c : s)
        if (!isNameChar(c)) return false;
    return true;
}

// An element name of a structure child: an XML name, optionally "prefix:name" with a
// declared prefix.
void checkElementName(const ImageFileImpl& file, const std::string& name)
{
    // The split is at the first colon, so "a:b:c" leaves the local part "b:c", which isNcName
    // rejects. A slash is rejected too, which keeps every accepted name usable as one step of a
    // path.
    const auto colon = name.find(':');
    const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    if (!isNcName(local)) E57_THROW(ErrorBadPathName, "elementName=\"" + name + "\" is not a valid element name");
    if (colon != std::string::npos) {
        const std::string prefix = name.substr(0, colon);
        bool declared = false;
        // The default namespace is stored with an empty prefix and must not count as a declaration
        // for names such as ":points".
        for (const auto& [p, u] : file.namespaces)
            if (!p.empty() && p == prefix) declared = true;
        if (!isNcName(prefix) || !declared)
            E57_THROW(ErrorBadPathName, "elementName=\"" + name + "\" uses the undeclared prefix \"" + prefix + "\"");
    }
}

// Checks that `child` may become a child of `parent`.
void checkAttachable(const NodeImpl& parent, const NodeImpl& child)
{
    // The parent's file is a weak reference, so a null result means that the file object itself is
    // gone, not just closed.
    auto file = parent.file.lock();
    if (!file || !file->open) E57_THROW(ErrorImageFileNotOpen, "element " + parent.pathName());
    if (!file->writable) E57_THROW(ErrorFileReadOnly, "element " + parent.pathName());
    if (child.file.lock() != file)
        E57_THROW(ErrorDifferentDestImageFile, "element " + parent.pathName() + " and the new child belong to different files");
    // The root never has a parent, so the parent test alone would let it be inserted below another
    // node. Together the two tests keep the structure a tree: a node sits in one place at most.
    if (!child.parent.expired() || file->root.get() == &child)
        E57_THROW(ErrorAlreadyHasParent, "the element " + child.pathName() + " is part of the tree already");
    // A node cannot become its own descendant.
    for (const NodeImpl* p = &parent; p;) {
        // The child has no parent at this point, so it can only be the parent itself or the top of
        // the parent's detached tree. Example: after a.set("b", b), the call b.set("a", a) passes
        // the parent test, and this walk from b up to a finds the clash. Accepting it would create
        // a cycle of owning pointers and make pathName recurse without end.
        if (p == &child) E57_THROW(ErrorBadAPIArgument, "element " + parent.pathName() + " would contain itself");
        auto up = p->parent.lock();
        p = up.get();
    }
}

// Containers are descended into and their terminal fields judged one by one. Strings, blobs and
// nested compressed vectors end up in the default branch and are refused. A prototype that is
// itself a number passes, as a record may consist of a single unnamed value.
void checkPrototypeFields(const NodeImpl& n, const std::string& cvPath)
{
    switch (n.kind) {
    case TypeStructure:
    case TypeVector:
        for (const auto& c : n.children) checkPrototypeFields(*c, cvPath);
        return;
    case TypeInteger:
    case TypeScaledInteger:
    case TypeFloat: return;
    default:
        E57_THROW(ErrorBadPrototype, "prototype field " + n.name + " of " + cvPath +
                                         " is not an Integer, ScaledInteger or Float");
    }
}

// Text that an XML 1.0 document can carry: well-formed UTF-8 without the control characters
// XML forbids (tab, line feed and carriage return are allowed).
bool isXmlText(const std::string& s)
{
    // The bytes are read as unsigned so that the range and mask tests work the same whether or not
    // plain char is signed.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // The lead byte gives the sequence length and the top bits of the code point. A stray
        // continuation byte (0x80 to 0xBF) matches none of the patterns and is refused.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        // A sequence cut off by the end of the text must be caught before the loop reads its
        // continuation bytes.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. For E2 82 AC the value goes 0x2, 0x82, 0x20AC,
            // which is the euro sign.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Each length has a smallest code point it may encode, which rules out overlong forms: C0
        // 80 decodes to 0, below the 0x80 required of two bytes. The next test also drops UTF-16
        // surrogates, values past the end of Unicode, and U+FFFE and U+FFFF, which XML excludes.
        const uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return false;
        i += len;
    }
    return true;
}

}  // namespace

// ---- constructors ------------------------------------------------------------------------

StructureNode::StructureNode(const ImageFile& destImageFile) : Node(makeNode(destImageFile, TypeStructure, "StructureNode")) {}

VectorNode::VectorNode(const ImageFile& destImageFile, bool allowHeteroChildren)
    : Node(makeNode(destImageFile, TypeVector, "VectorNode"))
{
    m_impl->allowHeteroChildren = allowHeteroChildren;
}

IntegerNode::IntegerNode(const ImageFile& destImageFile, int64_t value, int64_t minimum, int64_t maximum)
    : Node(makeNode(destImageFile, TypeInteger, "IntegerNode"))
{
    // The order of the checks decides the error: reversed bounds are a bad argument, whereas a
    // value outside proper bounds is out of bounds. Both limits are inclusive, so minimum ==
    // maximum is valid and describes a constant.
    if (minimum > maximum)
        E57_THROW(ErrorBadAPIArgument, "minimum=" + std::to_string(minimum) + " > maximum=" + std::to_string(maximum));
    if (value < minimum || value > maximum)
        E57_THROW(ErrorValueOutOfBounds, "value=" + std::to_string(value) + " minimum=" + std::to_string(minimum) +
                                             " maximum=" + std::to_string(maximum));
    m_impl->intValue = value;
    m_impl->intMinimum = minimum;
    m_impl->intMaximum = maximum;
}

ScaledIntegerNode::ScaledIntegerNode(const ImageFile& destImageFile, int64_t rawValue, int64_t minimum,
                                     int64_t maximum, double scale, double offset)
    : Node(makeNode(destImageFile, TypeScaledInteger, "ScaledIntegerNode"))
{
    if (minimum > maximum)
        E57_THROW(ErrorBadAPIArgument, "minimum=" + std::to_string(minimum) + " > maximum=" + std::to_string(maximum));
    // A zero scale would map every raw value to the offset and could not be inverted. NaN passes
    // the != 0.0 test, since it compares unequal to everything, and is caught by isfinite.
    if (!(scale != 0.0) || !std::isfinite(scale) || !std::isfinite(offset))
        E57_THROW(ErrorBadAPIArgument, "scale=" + std::to_string(scale) + " offset=" + std::to_string(offset));
    // The bounds apply to the raw integer, not to the scaled value. With scale 0.001 and bounds 0
    // to 1000, the raw value 500 is accepted and stands for 0.5 plus the offset.
    if (rawValue < minimum || rawValue > maximum)
        E57_THROW(ErrorValueOutOfBounds, "value=" + std::to_string(rawValue) + " minimum=" + std::to_string(minimum) +
                                             " maximum=" + std::to_string(maximum));
    m_impl->intValue = rawValue;
    m_impl->intMinimum = minimum;
    m_impl->intMaximum = maximum;
    m_impl->scale = scale;
    m_impl->offset = offset;
}

FloatNode::FloatNode(const ImageFile& destImageFile, double value, FloatPrecision precision, double minimum,
                     double maximum)
    : Node(makeNode(destImageFile, TypeFloat, "FloatNode"))
{
    if (precision != PrecisionSingle && precision != PrecisionDouble)
        E57_THROW(ErrorBadAPIArgument, "precision=" + std::to_string(int(precision)));
    // NaN needs its own test, because minimum > maximum is false when either side is NaN.
    if (std::isnan(minimum) || std::isnan(maximum) || minimum > maximum)
        E57_THROW(ErrorBadAPIArgument, "minimum=" + std::to_string(minimum) + " maximum=" + std::to_string(maximum));
    if (precision == PrecisionSingle) {
        // Bounds wider than a float can hold are narrowed instead of refused, so infinite or
        // double-range limits work for single precision. If nothing remains the call fails:
        // minimum 1e39 stays as it is while maximum drops to about 3.4e38.
        minimum = std::max(minimum, -double(FLT_MAX));
        maximum = std::min(maximum, double(FLT_MAX));
        if (minimum > maximum)
            E57_THROW(ErrorBadAPIArgument, "bounds outside the single-precision range");
    }
    // Written as a negated range test so that a NaN value is refused as well.
    if (!(value >= minimum && value <= maximum))
        E57_THROW(ErrorValueOutOfBounds, "value=" + std::to_string(value) + " minimum=" + std::to_string(minimum) +
                                             " maximum=" + std::to_string(maximum));
    m_impl->floatValue = value;
    m_impl->precision = precision;
    m_impl->floatMinimum = minimum;
    m_impl->floatMaximum = maximum;
}

StringNode::StringNode(const ImageFile& destImageFile, const std::string& value)
    : Node(makeNode(destImageFile, TypeString, "StringNode"))
{
    // Checked here so that the error surfaces where the text is supplied, not when the XML is
    // produced at closing time.
    if (!isXmlText(value))
        E57_THROW(ErrorBadAPIArgument, "the text is not valid UTF-8 or holds control characters that XML cannot carry");
    m_impl->stringValue = value;
}

CompressedVectorNode::CompressedVectorNode(const ImageFile& destImageFile, const Node& prototype,
                                           const VectorNode& codecs)
    : Node(makeNode(destImageFile, TypeCompressedVector, "CompressedVectorNode"))
{
    const auto& proto = prototype.impl();
    const auto& cod = codecs.impl();
    auto file = m_impl->file.lock();
    // Both nodes are about to get this vector as their parent, so they must be detached and belong
    // to the same file. All checks come before the first assignment to either node, so a refused
    // call leaves them unattached and reusable.
    for (const auto* n : {proto.get(), cod.get()}) {
        if (n->file.lock() != file)
            E57_THROW(ErrorDifferentDestImageFile, "the prototype or codecs belong to another file");
        if (!n->parent.expired() || file->root.get() == n)
            E57_THROW(ErrorAlreadyHasParent, "the prototype or codecs are part of a tree already");
    }
    // A VectorNode can be passed for both arguments; the single node would then be named and owned
    // twice.
    if (proto == cod) E57_THROW(ErrorBadAPIArgument, "prototype and codecs are the same element");
    checkPrototypeFields(*proto, "a new compressed vector");
    std::vector<std::pair<std::string, const NodeImpl*>> leaves;
    proto->collectLeaves(leaves, "");
    // collectLeaves looks at children only and finds none for a terminal prototype, which is
    // valid. The empty list therefore counts as an error just for containers.
    if ((proto->kind == TypeStructure || proto->kind == TypeVector) && leaves.empty())
        E57_THROW(ErrorBadPrototype, "the prototype has no fields");
    if (!cod->children.empty()) E57_THROW(ErrorBadCodecs, "only the default bit-pack codec is supported");
    // The fixed names and the parent link give these nodes real paths, such as
    // "/data3D/0/points/prototype", although neither is listed in children. bufferField depends on
    // that path to resolve absolute buffer names.
    proto->name = "prototype";
    proto->parent = m_impl;
    cod->name = "codecs";
    cod->parent = m_impl;
    m_impl->prototype = proto;
    m_impl->codecs = cod;
}

BlobNode::BlobNode(const ImageFile& destImageFile, int64_t byteCount) : Node(makeNode(destImageFile, TypeBlob, "BlobNode"))
{
    if (byteCount < 0) E57_THROW(ErrorBadAPIArgument, "byteCount=" + std::to_string(byteCount));
    auto file = m_impl->file.lock();
    // Sections are appended to the one output of the file, so a blob reserved now would land among
    // the data of the vector still being written.
    if (file->openWriters > 0)
        E57_THROW(ErrorTooManyWriters, "a blob cannot be set aside while a compressed vector is being written");
    PagedWriter& out = file->pagedOut();
    // Alignment has to come first, because the section start is taken from the length that
    // results.
    out.align(4);
    const uint64_t start = out.logicalLength();
    uint8_t header[kBlobSectionHeaderSize] = {kBlobSectionId};
    // The stored length covers the 16 header bytes as well: a 100-byte blob records 116.
    const uint64_t sectionLength = kBlobSectionHeaderSize + static_cast<uint64_t>(byteCount);
    std::memcpy(header + 8, &sectionLength, 8);
    out.append(header, sizeof header);
    // The whole payload is reserved as zeros at once. write can then fill it in any order, and
    // ranges never written read back as zeros.
    out.appendZeros(static_cast<size_t>(byteCount));
    m_impl->sectionPhysicalOffset = PagedWriter::logicalToPhysical(start);
    m_impl->blobLength = static_cast<uint64_t>(byteCount);
    m_impl->sectionWritten = true;
}

void BlobNode::write(const uint8_t* buf, int64_t start, size_t count)
{
    auto file = m_impl->openFile();
    if (!file->writable) E57_THROW(ErrorFileReadOnly, "element " + pathName());
    const uint64_t length = m_impl->blobLength;
    // The count is compared with the space left after start, as start + count could wrap around.
    // For a length of 100 and start 90, a count of 10 passes and 11 fails. start == length is
    // allowed with a count of 0.
    if (start < 0 || uint64_t(start) > length || count > length - uint64_t(start))
        E57_THROW(ErrorBadAPIArgument, "element " + pathName() + " start=" + std::to_string(start) +
                                           " count=" + std::to_string(count) + " length=" + std::to_string(length));
    if (count == 0) return;
    if (!buf) E57_THROW(ErrorBadBuffer, "element " + pathName() + " buffer is null");
    PagedWriter& out = file->pagedOut();
    // Turns the stored physical offset back into a logical one, the form writeAt takes here.
    // Physical offset 2058 is byte 10 of page 2 and becomes 2 * kPayloadSize + 10.
    const uint64_t section = (m_impl->sectionPhysicalOffset / PagedWriter::kPageSize) * PagedWriter::kPayloadSize +
                             m_impl->sectionPhysicalOffset % PagedWriter::kPageSize;
    out.writeAt(section + kBlobSectionHeaderSize + uint64_t(start), buf, count);
}

// ---- joining nodes into the tree -----------------------------------------------------------

void StructureNode::set(const std::string& elementName, const Node& node)
{
    const auto& child = node.impl();
    checkAttachable(*m_impl, *child);
    auto file = m_impl->file.lock();
    checkElementName(*file, elementName);
    // Names are unique within a structure, since a path can lead to one child only. An existing
    // child is never replaced.
    for (const auto& c : m_impl->children)
        if (c->name == elementName) E57_THROW(ErrorSetTwice, "element " + pathName() + " has a child " + elementName);
    child->name = elementName;
    child->parent = m_impl;
    m_impl->children.push_back(child);
}

void VectorNode::append(const Node& node)
{
    const auto& child = node.impl();
    checkAttachable(*m_impl, *child);
    // Comparing with the first child is enough, because every later one passed the same test. Only
    // the kind is compared: two structures with different fields still count as alike.
    if (!m_impl->allowHeteroChildren && !m_impl->children.empty() && m_impl->children.front()->kind != child->kind)
        E57_THROW(ErrorHomogeneousViolation, "element " + pathName() + " accepts children of one kind only");
    // The name is the position in decimal, the form in which NodeImpl::child looks up vector
    // elements. Children are only ever added at the end here, so names and positions stay in step.
    child->name = std::to_string(m_impl->children.size());
    child->parent = m_impl;
    m_impl->children.push_back(child);
}

// ---- the file ------------------------------------------------------------------------------

PagedWriter& ImageFileImpl::pagedOut()
{
    if (!open) E57_THROW(ErrorImageFileNotOpen, "fileName=" + fileName);
    if (!writable || !writer) E57_THROW(ErrorFileReadOnly, "fileName=" + fileName);
    return *writer;
}

void ImageFileImpl::openForWriting(const std::string& path)
{
    fileName = path;
    // open is set last, so if creating the writer throws, the file does not pass for an open one.
    writable = true;
    writer = std::make_unique<PagedWriter>(path);
    // The header is written for real when the file is closed.
    writer->appendZeros(FileHeaderLayout::kSize);
    // weak_from_this yields a usable reference only when a shared_ptr already owns this object, as
    // it does in the ImageFile constructor.
    root = std::make_shared<NodeImpl>(TypeStructure, weak_from_this());
    // Registering the standard URI under the empty prefix also makes extensionsAdd refuse a
    // different default namespace, or the same URI under a second prefix.
    namespaces.emplace_back("", kE57StandardUri);
    open = true;
}

namespace {
// Gives every compressed vector of the tree that was never written an empty section, so that
// the file never refers to a section that does not exist.
void writeEmptySections(NodeImpl& n, PagedWriter& out)
{
    if (n.kind == TypeCompressedVector && !n.sectionWritten) {
        out.align(4);
        const uint64_t start = out.logicalLength();
        uint8_t h[kCVSectionHeaderSize] = {kCompressedVectorSectionId};
        // Converted separately from the section start, because a page boundary may fall between
        // the header and the packet; adding 32 to the physical start would then be wrong.
        const uint64_t data = PagedWriter::logicalToPhysical(start + kCVSectionHeaderSize);
        std::memcpy(h + 16, &data, 8);
        // One empty data packet (no bytes in any bytestream) where the header points.
        const auto leaves = prototypeLeaves(*n.prototype);
        // Six bytes of packet header plus a 16-bit length per field, rounded up to a multiple of
        // 4. Two fields need 10 bytes and get 12; three need exactly 12. The zero fill makes every
        // bytestream length 0.
        std::vector<uint8_t> packet((6 + 2 * leaves.size() + 3) & ~size_t(3), 0);
        packet[0] = kDataPacket;
        // The packet length is stored minus one, which lets 65536 fit in 16 bits. A 12-byte packet
        // stores 11, and its section length is 32 + 12 = 44.
        const uint16_t lengthMinus1 = static_cast<uint16_t>(packet.size() - 1), count = static_cast<uint16_t>(leaves.size());
        std::memcpy(packet.data() + 2, &lengthMinus1, 2);
        std::memcpy(packet.data() + 4, &count, 2);
        const uint64_t length = kCVSectionHeaderSize + packet.size();
        std::memcpy(h + 8, &length, 8);
        out.append(h, sizeof h);
        out.append(packet.data(), packet.size());
        n.sectionPhysicalOffset = PagedWriter::logicalToPhysical(start);
        n.recordCount = 0;
        n.sectionWritten = true;
    }
    for (const auto& c : n.children) writeEmptySections(*c, out);
}
}  // namespace

void ImageFileImpl::closeWriting()
{
    // Tested outside the try block, so this error leaves the file open: the caller can close the
    // vector writer and try again.
    if (openWriters > 0)
        E57_THROW(ErrorBadAPIArgument, "fileName=" + fileName + " a compressed vector writer is still open");
    try {
        PagedWriter& out = pagedOut();
        // Must run before writeXml, as it changes the offsets and record counts held in the tree.
        writeEmptySections(*root, out);
        const std::string xml = writeXml(*root, namespaces);
        out.align(8);
        const uint64_t xmlStart = out.logicalLength();
        out.append(xml.data(), xml.size());

        FileHeaderLayout h{};
        std::memcpy(h.signature, "ASTM-E57", 8);
        h.majorVersion = 1;
        h.minorVersion = 0;
        // Taken after the XML has been appended, so it covers everything. openForReading refuses a
        // file whose real length differs from this value.
        h.filePhysicalLength = out.physicalLength();
        h.xmlPhysicalOffset = PagedWriter::logicalToPhysical(xmlStart);
        h.xmlLogicalLength = xml.size();
        h.pageSize = PagedWriter::kPageSize;
        // Overwrites the zero bytes that openForWriting reserved at the front, so the file does
        // not grow. commit follows once the header is complete.
        out.writeAt(0, &h, sizeof h);
        out.commit();
    } catch (...) {
        open = false;
        writer.reset();  // removes the unfinished file
        throw;
    }
    open = false;
    writer.reset();
}

void ImageFile::extensionsAdd(const std::string& prefix, const std::string& uri)
{
    auto file = writableFile(*this, "extensionsAdd");
    if (!prefix.empty() && !isNcName(prefix))
        E57_THROW(ErrorBadPathName, "prefix=\"" + prefix + "\" is not a valid namespace prefix");
    if (uri.empty()) E57_THROW(ErrorBadAPIArgument, "prefix=\"" + prefix + "\" has an empty URI");
    // Prefixes and URIs both stay unique, so each one identifies the other. Repeating an identical
    // declaration is harmless and adds no second entry.
    for (const auto& [p, u] : file->namespaces) {
        if (p == prefix) {
            if (u == uri) return;  // the same declaration again
            E57_THROW(ErrorDuplicateNamespacePrefix, "prefix=\"" + prefix + "\" is declared already as " + u);
        }
        if (u == uri) E57_THROW(ErrorDuplicateNamespaceURI, "uri=" + uri + " is declared already as prefix \"" + p + "\"");
    }
    file->namespaces.emplace_back(prefix, uri);
}

}  // namespace e57
