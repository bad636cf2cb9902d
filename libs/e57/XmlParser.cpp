// The XML section of an E57 file, parsed with Xerces-C's SAX2 reader into the element tree.
// No document type declarations are accepted, so neither internal entity definitions (entity
// expansion) nor external entities or DTDs can be used; the parser also runs with Xerces'
// security manager and never loads anything from outside the file.

#include "e57/E57Internal.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string_view>

#include <sys/mman.h>

namespace e57 {
namespace {

namespace xc = XERCES_CPP_NAMESPACE;

// Turns the XML text into a tree of nodes in one pass and reports failures as E57 errors. parseXml
// initialises the library, builds a reader over a per-parse memory pool and lets it drive one
// handler. For an element the handler reads the attributes into a new node, links it to the parent
// on top of a stack, gathers its text and converts that text when the element closes. The stack
// mirrors the open elements, so start and end callbacks must come in balanced pairs. Callbacks
// stop the parse by throwing ParseAbort, which parseXml translates.
void initXerces()
{
    static std::once_flag once;
    static std::string failure;
    // The lambda keeps a text instead of letting the exception out. An exception leaving it would
    // keep the flag unset, and the next caller would run Initialize again. This way the first
    // result stands for the whole process, and later calls throw the same failure below.
    std::call_once(once, [] {
        try {
            xc::XMLPlatformUtils::Initialize();
        } catch (const xc::XMLException& e) {
            failure = "Xerces-C initialisation failed";
        }
    });
    if (!failure.empty()) E57_THROW(ErrorXMLParserInit, failure);
}

// UTF-16 to UTF-8, done here: a transcoder made per call costs more than the text. A lone
// surrogate becomes U+FFFD.
void appendUtf8(std::string& out, const XMLCh* s, size_t length)
{
    // One byte per unit is exact for ASCII; other text may need up to three per unit and grows the
    // string further.
    out.reserve(out.size() + length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = s[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // A high surrogate counts as half of a pair when a low one follows within length. D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra ++i steps over the
        // second unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // The branches write the lead byte and any middle bytes; the last continuation byte has
        // the same form for all of them and follows below. U+20AC takes the second branch and
        // becomes E2 82, then AC.
        if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        }
        if (c >= 0x80) out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string toUtf8(const XMLCh* s)
{
    std::string out;
    // A null pointer gives an empty string, the same as an empty text.
    if (s) appendUtf8(out, s, xc::XMLString::stringLen(s));
    return out;
}

std::string trim(const std::string& s)
{
    const char* ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    // Blank text has no character to keep, and substr would throw if it were given npos as its
    // start.
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// The memory of one parse. Xerces makes and frees many small blocks; they are cut from large
// chunks (the larger ones advised as huge pages, so a big document touches few pages) and
// reused by size class. Everything goes back at once when the parse ends.
class ParseMemory final : public xc::MemoryManager
{
public:
    ParseMemory() = default;
    ParseMemory(const ParseMemory&) = delete;
    ParseMemory& operator=(const ParseMemory&) = delete;
    ~ParseMemory() override
    {
        // Frees the chunks alone. Blocks over kLargest are not in m_chunks and go back one by one
        // through deallocate, so their users must release them while this object still exists.
        for (void* c : m_chunks) std::free(c);
    }

    // Exceptions use the library's global manager, so their contents do not sit in memory that
    // goes away with this object.
    xc::MemoryManager* getExceptionMemoryManager() override { return xc::XMLPlatformUtils::fgMemoryManager; }

    void* allocate(XMLSize_t size) override
    {
        // Too big for a size class: the block comes from malloc, and kLarge in its header lets
        // deallocate tell it from a pooled one.
        if (size > kLargest) {
            void* p = std::malloc(size + kHeader);
            if (!p) throw xc::OutOfMemoryException();
            *static_cast<uint32_t*>(p) = kLarge;
            return static_cast<char*>(p) + kHeader;
        }
        const uint32_t c = sizeClass(size);
        char* block = m_free[c];
        if (block) {
            // A free block stores the link to the next one in its payload, behind the header. The
            // header still holds the class from when the block was cut, so it is not written
            // again.
            m_free[c] = *reinterpret_cast<char**>(block + kHeader);
        } else {
            // Size 100 falls in class 6, so its block takes 16 + 112 = 128 bytes of the chunk. If
            // the chunk has less left, its tail stays unused until the destructor.
            const size_t need = kHeader + classBytes(c);
            if (m_left < need) newChunk(need);
            block = m_next;
            m_next += need;
            m_left -= need;
            *reinterpret_cast<uint32_t*>(block) = c;
        }
        return block + kHeader;
    }

    void deallocate(void* p) override
    {
        if (!p) return;
        char* block = static_cast<char*>(p) - kHeader;
        // The class is read from just before the pointer, so p must have come from allocate of
        // this same object.
        const uint32_t c = *reinterpret_cast<const uint32_t*>(block);
        if (c == kLarge) {
            std::free(block);
            return;
        }
        *reinterpret_cast<char**>(p) = m_free[c];
        // The block goes to the front of its class's list, so the one freed last is reused first.
        // Neighbours are not merged, and a block does not change class.
        m_free[c] = block;
    }

private:
    // Blocks carry a header of 16 bytes (their size class) and keep 16-byte alignment.
    static constexpr size_t kHeader = 16;
    // Classes every 16 bytes up to 1 KiB, then powers of two up to 64 KiB; larger blocks
    // come from malloc.
    static constexpr size_t kFine = 1024;
    static constexpr size_t kLargest = 65536;
    // 64 fine classes, 0 to 63, and six more for 2, 4, 8, 16, 32 and 64 KiB. A change to kFine or
    // kLargest needs a new count here, or sizeClass could index past m_free.
    static constexpr uint32_t kClasses = kFine / 16 + 6;
    static constexpr uint32_t kLarge = ~uint32_t(0);
    static constexpr size_t kHugePage = size_t(2) << 20;

    static uint32_t sizeClass(size_t size)
    {
        // 1024 gives 63, 1025 gives 64 and 5000 gives 66, as b runs through 2048, 4096 and 8192.
        // Size 0 shares class 0 and so still gets a block of its own.
        if (size <= kFine) return size == 0 ? 0 : static_cast<uint32_t>((size - 1) / 16);
        uint32_t c = kFine / 16;
        for (size_t b = 2 * kFine; b < size; b *= 2) ++c;
        return c;
    }
    static size_t classBytes(uint32_t c)
    {
        // The inverse of sizeClass: the largest size in the class, 16 for class 0, 1024 for 63,
        // 2048 for 64 and 65536 for 69.
        return c < kFine / 16 ? (size_t(c) + 1) * 16 : kFine << (c - kFine / 16 + 1);
    }

    // Chunks of 256 KiB, doubling up to 64 MiB; from 2 MiB on they are huge-page aligned.
    void newChunk(size_t need)
    {
        size_t bytes = m_chunks.empty() ? size_t(256) << 10 : std::min(m_lastChunk * 2, size_t(64) << 20);
        bytes = std::max(bytes, need);
        void* chunk = nullptr;
        if (bytes >= kHugePage) {
            // aligned_alloc wants a size that is a multiple of the alignment.
            bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
            chunk = std::aligned_alloc(kHugePage, bytes);
#ifdef MADV_HUGEPAGE
            // This is advice only: the result is ignored, and the chunk serves just as well with
            // ordinary pages.
            if (chunk) ::madvise(chunk, bytes, MADV_HUGEPAGE);
#endif
        } else {
            chunk = std::malloc(bytes);
        }
        if (!chunk) throw xc::OutOfMemoryException();
        m_chunks.push_back(chunk);
        m_lastChunk = bytes;
        m_next = static_cast<char*>(chunk);
        m_left = bytes;
    }

    std::vector<void*> m_chunks;
    size_t m_lastChunk = 0;
    char* m_next = nullptr;
    size_t m_left = 0;
    char* m_free[kClasses] = {};
};

// A set of distinct strings kept elsewhere, as ids: key(id) is the string of an id. Open
// addressing on the strings' hashes; nothing is allocated per entry.
class KeySet
{
public:
    // Adds `id` unless a string equal to key(id) is in the set already; false then.
    template <typename Key>
    bool insert(uint32_t id, const Key& key)
    {
        // Keeps the table at most half full, so the endless loop below always meets an empty slot.
        // With 8 slots, four keys fit and the next call grows the table first.
        if ((m_used + 1) * 2 > m_slots.size()) grow();
        const std::string_view s = key(id);
        const uint32_t h = static_cast<uint32_t>(std::hash<std::string_view>()(s));
        const size_t mask = m_slots.size() - 1;
        // Linear probing from the hash's slot. The mask wraps the index correctly because the slot
        // count is a power of two. Entries are not removed, so an empty slot proves that the key
        // is absent.
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.id == kEmpty) {
                slot = {id, h};
                ++m_used;
                return true;
            }
            // The stored hash is compared first, so the other string is looked up only when the
            // hashes agree.
            if (slot.hash == h && key(slot.id) == s) return false;
        }
    }

private:
    struct Slot
    {
        uint32_t id;
        uint32_t hash;
    };
    // Marks a free slot, so it cannot be used as an id.
    static constexpr uint32_t kEmpty = ~uint32_t(0);

    void grow()
    {
        std::vector<Slot> old(m_slots.empty() ? 8 : m_slots.size() * 2, Slot{kEmpty, 0});
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        // Entries move by their stored hash. They are known to be distinct, so no string is read
        // and no key function is needed.
        for (const Slot& slot : old) {
            if (slot.id == kEmpty) continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].id != kEmpty) i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

// Thrown out of the SAX callbacks; carries an E57 error.
struct ParseAbort
{
    ErrorCode code;
    std::string text;
};

int64_t parseInt(const std::string& text, const char* what, const std::string& element)
{
    const std::string t = trim(text);
    // Blank text counts as 0, so an Integer element without content has the value 0. A caller that
    // wants another default must test for blank itself.
    if (t.empty()) return 0;
    int64_t v = 0;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars accepts a minus sign but not a plus sign.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // ec reports text without digits and values outside 64 bits; p != e catches leftovers, such as
    // the ".5" of "1.5".
    if (ec != std::errc() || p != e)
        throw ParseAbort{ErrorBadXMLFormat, std::string(what) + "=\"" + t + "\" of element " + element + " is not an integer"};
    return v;
}

double parseDouble(const std::string& text, const char* what, const std::string& element)
{
    const std::string t = trim(text);
    if (t.empty()) return 0.0;
    double v = 0;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    if (*b == '+') ++b;
    // from_chars ignores the locale, so the decimal separator is a point whatever the program has
    // set. It also reads inf and nan in either case, which covers what appendDouble writes.
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec == std::errc::result_out_of_range) {
        // Denormal or overflowing texts: let strtod decide (gives 0 or +-inf).
        v = std::strtod(t.c_str(), nullptr);
    } else if (ec != std::errc() || p != e) {
        throw ParseAbort{ErrorBadXMLFormat, std::string(what) + "=\"" + t + "\" of element " + element + " is not a number"};
    }
    return v;
}

class Handler : public xc::DefaultHandler
{
public:
    Handler(std::weak_ptr<ImageFileImpl> file, std::vector<std::pair<std::string, std::string>>& namespaces)
        : m_file(std::move(file)), m_namespaces(namespaces)
    {
    }

    std::shared_ptr<NodeImpl> root;

    void startPrefixMapping(const XMLCh* prefix, const XMLCh* uri) override
    {
        m_namespaces.emplace_back(toUtf8(prefix), toUtf8(uri));
        // The first declaration of a prefix wins.
        const auto id = static_cast<uint32_t>(m_namespaces.size() - 1);
        // The pair must be in the vector before insert runs, because the key is read from there by
        // index. Indices stay valid when the vector reallocates, which views of its strings might
        // not.
        if (!m_prefixes.insert(id, [this](uint32_t i) { return std::string_view(m_namespaces[i].first); }))
            m_namespaces.pop_back();
    }

    void startElement(const XMLCh*, const XMLCh*, const XMLCh* qname, const xc::Attributes& attrs) override
    {
        const std::string name = toUtf8(qname);
        // The stack has one frame per open element, so its size is the depth of the new one. The
        // limit also bounds recursion over the tree, such as writeNode's.
        if (m_stack.size() >= static_cast<size_t>(kMaxTreeDepth))
            throw ParseAbort{ErrorBadXMLFormat, "elements nested deeper than " + std::to_string(kMaxTreeDepth)};

        // Compared exactly, without trimming. A missing attribute arrives as an empty string and
        // ends in the unknown type error.
        const std::string type = attr(attrs, "type");
        NodeType kind;
        if (type == "Structure") kind = TypeStructure;
        else if (type == "Vector") kind = TypeVector;
        else if (type == "CompressedVector") kind = TypeCompressedVector;
        else if (type == "Integer") kind = TypeInteger;
        else if (type == "ScaledInteger") kind = TypeScaledInteger;
        else if (type == "Float") kind = TypeFloat;
        else if (type == "String") kind = TypeString;
        else if (type == "Blob") kind = TypeBlob;
        else throw ParseAbort{ErrorBadXMLFormat, "element " + name + " has unknown type=\"" + type + "\""};

        auto node = std::make_shared<NodeImpl>(kind, m_file);
        node->name = name;
        switch (kind) {
        case TypeVector: node->allowHeteroChildren = parseInt(attr(attrs, "allowHeterogeneousChildren"), "allowHeterogeneousChildren", name) != 0; break;
        case TypeCompressedVector: {
            // Parsed as signed: values above the int64 maximum fail in parseInt and negative ones
            // in the check below, so the casts to unsigned keep the value. A missing attribute
            // gives 0.
            const int64_t off = parseInt(attr(attrs, "fileOffset"), "fileOffset", name);
            const int64_t cnt = parseInt(attr(attrs, "recordCount"), "recordCount", name);
            if (off < 0 || cnt < 0) throw ParseAbort{ErrorBadXMLFormat, "negative fileOffset or recordCount in " + name};
            node->sectionPhysicalOffset = static_cast<uint64_t>(off);
            node->recordCount = static_cast<uint64_t>(cnt);
            break;
        }
        case TypeBlob: {
            const int64_t off = parseInt(attr(attrs, "fileOffset"), "fileOffset", name);
            const int64_t len = parseInt(attr(attrs, "length"), "length", name);
            if (off < 0 || len < 0) throw ParseAbort{ErrorBadXMLFormat, "negative fileOffset or length in " + name};
            node->sectionPhysicalOffset = static_cast<uint64_t>(off);
            node->blobLength = static_cast<uint64_t>(len);
            break;
        }
        case TypeInteger:
        case TypeScaledInteger: {
            const std::string mn = attr(attrs, "minimum"), mx = attr(attrs, "maximum");
            // Blank is tested first because parseInt would turn it into 0: with minimum="5" and no
            // maximum, the range would become 5 to 0 and be refused. The node keeps its initial
            // bound instead.
            if (!trim(mn).empty()) node->intMinimum = parseInt(mn, "minimum", name);
            if (!trim(mx).empty()) node->intMaximum = parseInt(mx, "maximum", name);
            if (node->intMinimum > node->intMaximum)
                throw ParseAbort{ErrorBadXMLFormat, "minimum > maximum in " + name};
            if (kind == TypeScaledInteger) {
                const std::string sc = attr(attrs, "scale"), of = attr(attrs, "offset");
                // As with the bounds, a blank scale must not become 0, which would wipe out the
                // stored value when multiplied.
                if (!trim(sc).empty()) node->scale = parseDouble(sc, "scale", name);
                if (!trim(of).empty()) node->offset = parseDouble(of, "offset", name);
            }
            break;
        }
        case TypeFloat: {
            const std::string pr = attr(attrs, "precision");
            if (pr == "single") node->precision = PrecisionSingle;
            else if (pr.empty() || pr == "double") node->precision = PrecisionDouble;
            else throw ParseAbort{ErrorBadXMLFormat, "precision=\"" + pr + "\" in " + name};
            // The default bounds depend on the precision, so it is settled first. writeNode leaves
            // out bounds equal to these limits, and they are restored here.
            const double lim = node->precision == PrecisionSingle ? double(FLT_MAX) : DBL_MAX;
            node->floatMinimum = -lim;
            node->floatMaximum = lim;
            const std::string mn = attr(attrs, "minimum"), mx = attr(attrs, "maximum");
            if (!trim(mn).empty()) node->floatMinimum = parseDouble(mn, "minimum", name);
            if (!trim(mx).empty()) node->floatMaximum = parseDouble(mx, "maximum", name);
            if (node->floatMinimum > node->floatMaximum)
                throw ParseAbort{ErrorBadXMLFormat, "minimum > maximum in " + name};
            break;
        }
        default: break;
        }

        if (m_stack.empty()) {
            if (kind != TypeStructure) throw ParseAbort{ErrorBadXMLFormat, "the root element is not a Structure"};
            // The root's tag is not kept; writeXml supplies its own.
            node->name.clear();
            root = node;
        } else {
            // Runs before the push, while the top of the stack is still the parent. It may also
            // rename the node, so errors raised above use the tag, but later ones for a vector's
            // child use its index.
            attach(m_stack.back(), node);
        }
        m_stack.push_back({node, {}, {}});
    }

    void characters(const XMLCh* chars, const XMLSize_t length) override
    {
        if (m_stack.empty() || length == 0) return;
        const NodeType k = m_stack.back().node->kind;
        // Text directly inside these kinds, such as the line breaks and indentation between child
        // elements, carries no value and is dropped.
        if (k == TypeStructure || k == TypeVector || k == TypeCompressedVector || k == TypeBlob) return;
        // SAX may deliver one text in several calls, and a string split over two CDATA sections
        // comes in pieces too, so the text is appended and not converted until the element ends.
        appendUtf8(m_stack.back().text, chars, length);
    }

    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override
    {
        // The frame is moved out before the pop, which would otherwise destroy the text and could
        // release the node.
        Frame f = std::move(m_stack.back());
        m_stack.pop_back();
        NodeImpl& n = *f.node;
        switch (n.kind) {
        case TypeInteger:
        case TypeScaledInteger: n.intValue = parseInt(f.text, "value", n.name); break;
        case TypeFloat: n.floatValue = parseDouble(f.text, "value", n.name); break;
        // Strings are kept as they came, surrounding blanks included, unlike numbers, which are
        // trimmed.
        case TypeString: n.stringValue = std::move(f.text); break;
        case TypeCompressedVector:
            // The prototype is a child element, so its absence can be known only once the vector
            // closes.
            if (!n.prototype) throw ParseAbort{ErrorBadXMLFormat, "compressed vector " + n.name + " has no prototype"};
            break;
        default: break;
        }
    }

    void fatalError(const xc::SAXParseException& e) override { throw ParseAbort{ErrorXMLParser, describe(e)}; }
    // Errors that the parser could recover from end the parse as well.
    void error(const xc::SAXParseException& e) override { throw ParseAbort{ErrorXMLParser, describe(e)}; }

    // Lexical events: any document type declaration is refused.
    void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override
    {
        throw ParseAbort{ErrorXMLParser, "document type declarations are not allowed in an E57 file"};
    }

    // External entities are never fetched.
    xc::InputSource* resolveEntity(const XMLCh*, const XMLCh*) override
    {
        throw ParseAbort{ErrorXMLParser, "external entities are not allowed in an E57 file"};
    }

private:
    struct Frame
    {
        std::shared_ptr<NodeImpl> node;
        std::string text;
        // The child names of a structure (as indices of its children), for the duplicate
        // check in constant time.
        KeySet names;
    };

    // `name` is an ASCII attribute name: its XMLCh form is built on the stack, not transcoded.
    static std::string attr(const xc::Attributes& attrs, const char* name)
    {
        XMLCh x[64];
        size_t i = 0;
        // At most 63 characters are copied, which leaves room for the terminating 0; the longest
        // name used here has 26.
        for (; name[i] && i + 1 < std::size(x); ++i) x[i] = static_cast<XMLCh>(static_cast<unsigned char>(name[i]));
        x[i] = 0;
        const XMLCh* v = attrs.getValue(x);
        // Missing and empty attributes both give an empty string, so callers cannot tell them
        // apart.
        return v ? toUtf8(v) : std::string();
    }

    static std::string describe(const xc::SAXParseException& e)
    {
        return toUtf8(e.getMessage()) + " (line " + std::to_string(e.getLineNumber()) + ", column " +
               std::to_string(e.getColumnNumber()) + ")";
    }

    void attach(Frame& frame, const std::shared_ptr<NodeImpl>& node)
    {
        NodeImpl& parent = *frame.node;
        // The link to the parent is weak because the parent owns its children; two owning links
        // would form a cycle that is never freed.
        node->parent = parent.weak_from_this();
        switch (parent.kind) {
        case TypeStructure: {
            parent.children.push_back(node);
            const auto id = static_cast<uint32_t>(parent.children.size() - 1);
            const auto& children = parent.children;
            // The child is pushed first because the set reads its name through children[id]. On a
            // duplicate the push is undone, so ids and indices stay in step.
            if (!frame.names.insert(id, [&children](uint32_t i) { return std::string_view(children[i]->name); })) {
                parent.children.pop_back();
                throw ParseAbort{ErrorBadXMLFormat, "element " + node->name + " appears twice in one structure"};
            }
            break;
        }
        case TypeVector:
            // Children of a vector are named by position, "0", "1" and so on, whatever their tag
            // was. The size is read before the push, so counting starts at 0.
            node->name = std::to_string(parent.children.size());
            parent.children.push_back(node);
            break;
        case TypeCompressedVector:
            // A second prototype or codecs finds its place taken and falls through to the error,
            // as does a codecs element that is not a Vector.
            if (node->name == "prototype" && !parent.prototype) parent.prototype = node;
            else if (node->name == "codecs" && !parent.codecs && node->kind == TypeVector) parent.codecs = node;
            else throw ParseAbort{ErrorBadXMLFormat, "unexpected element " + node->name + " in compressed vector " + parent.name};
            break;
        default:
            throw ParseAbort{ErrorBadXMLFormat, "element " + node->name + " inside terminal element " + parent.name};
        }
    }

    std::weak_ptr<ImageFileImpl> m_file;
    std::vector<std::pair<std::string, std::string>>& m_namespaces;
    KeySet m_prefixes;  // the prefixes of m_namespaces, as its indices
    std::vector<Frame> m_stack;
};

}  // namespace

std::shared_ptr<NodeImpl> parseXml(const std::string& xml, const std::shared_ptr<ImageFileImpl>& file,
                                   std::vector<std::pair<std::string, std::string>>& namespaces)
{
    initXerces();
    // Declared before the parser, which gives all its memory back to it when deleted.
    ParseMemory memory;
    std::unique_ptr<xc::SAX2XMLReader> parser(xc::XMLReaderFactory::createXMLReader(&memory));
    // Namespace processing is what makes the reader call startPrefixMapping, the source of the
    // namespace list.
    parser->setFeature(xc::XMLUni::fgSAX2CoreNameSpaces, true);
    parser->setFeature(xc::XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    parser->setFeature(xc::XMLUni::fgSAX2CoreValidation, false);
    parser->setFeature(xc::XMLUni::fgXercesSchema, false);
    parser->setFeature(xc::XMLUni::fgXercesLoadExternalDTD, false);
    parser->setFeature(xc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    xc::SecurityManager security;
    security.setEntityExpansionLimit(16);
    // The reader is given a pointer, so the manager has to stay alive throughout the parse.
    parser->setProperty(xc::XMLUni::fgXercesSecurityManager, &security);

    Handler handler(file, namespaces);
    parser->setContentHandler(&handler);
    parser->setErrorHandler(&handler);
    // startDTD is a lexical event: without this registration the refusal in the handler would not
    // be called.
    parser->setLexicalHandler(&handler);
    parser->setEntityResolver(&handler);

    // The false means that the source does not take ownership of the bytes. They stay in xml,
    // which must not change during the parse.
    xc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "e57-xml-section", false,
                                 &memory);
    // The parser reads the text where it is, without a copy of its own.
    source.setCopyBufToStream(false);
    try {
        parser->parse(source);
    } catch (const ParseAbort& a) {
        E57_THROW(a.code, a.text);
    } catch (const xc::XMLException& e) {
        E57_THROW(ErrorXMLParser, toUtf8(e.getMessage()));
    } catch (const xc::SAXException& e) {
        E57_THROW(ErrorXMLParser, toUtf8(e.getMessage()));
    }
    if (!handler.root) E57_THROW(ErrorBadXMLFormat, "the XML section has no root element");
    // Nodes and their strings come from the ordinary heap, not from the pool, so the tree outlives
    // the parser and memory destroyed on return.
    return handler.root;
}

}  // namespace e57
