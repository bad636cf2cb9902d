// The XML section of a file being written: one element per node, the node kind in "type",
// numbers in their shortest exact text, strings in CDATA sections.

#include "e57/E57Internal.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace e57 {
namespace {

// Builds the XML text by appending to one string, walking the node tree depth first. writeXml
// writes the root element with its namespace declarations and hands each child to writeNode, which
// calls itself for nested nodes. Bounds and scaling at their default values are left out. File
// offsets and lengths are copied from the nodes, so they must be final before the text is built.
void appendInt(std::string& out, int64_t v)
{
    char buf[32];
    // The longest int64 text has 20 characters, so the conversion cannot run out of room. to_chars
    // writes no terminating 0; r.ptr marks the end.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendUInt(std::string& out, uint64_t v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Shortest text that reads back as exactly the same double. Infinities and NaN (which an
// E57 value should not hold) are spelled the way XML Schema spells them.
void appendDouble(std::string& out, double v)
{
    // to_chars would write "nan" and "inf" in lower case, so these values are handled before it.
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "INF" : "-INF";
        return;
    }
    // The longest shortest-form double has 24 characters, as in -1.7976931348623157e+308.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Text content in CDATA sections; "]]>" inside the text is split over two sections.
void appendCData(std::string& out, const std::string& s)
{
    out += "<![CDATA[";
    size_t from = 0;
    for (;;) {
        const size_t at = s.find("]]>", from);
        if (at == std::string::npos) {
            out.append(s, from, std::string::npos);
            break;
        }
        // For "a]]>b", at is 1: "a]]" closes the first section, from becomes 3 and ">b" fills the
        // second. The parser appends both pieces to one text, which restores the original.
        out.append(s, from, at + 2 - from);  // up to and including "]]"
        out += "]]><![CDATA[";
        from = at + 2;                        // the ">" starts the next section
    }
    out += "]]>";
}

void appendAttrText(std::string& out, const std::string& s)
{
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        // Values are written between double quotes, so this character would end the attribute
        // early; a single quote needs no escape.
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

void indent(std::string& out, int depth) { out.append(size_t(2 * depth), ' '); }

// The tag is passed separately because it can differ from the node's name: a vector's children are
// named by index, and "0" is not a valid element name. Container kinds break out to the shared
// closing tag at the end, while the others close themselves and return.
void writeNode(std::string& out, const NodeImpl& n, const std::string& tag, int depth)
{
    indent(out, depth);
    out += '<';
    out += tag;
    switch (n.kind) {
    case TypeStructure:
        out += " type=\"Structure\">\n";
        for (const auto& c : n.children) writeNode(out, *c, c->name, depth + 1);
        break;
    case TypeVector:
        out += " type=\"Vector\" allowHeterogeneousChildren=\"";
        out += n.allowHeteroChildren ? '1' : '0';
        out += "\">\n";
        for (const auto& c : n.children) writeNode(out, *c, "vectorChild", depth + 1);
        break;
    case TypeCompressedVector:
        out += " type=\"CompressedVector\" fileOffset=\"";
        appendUInt(out, n.sectionPhysicalOffset);
        out += "\" recordCount=\"";
        appendUInt(out, n.recordCount);
        out += "\">\n";
        writeNode(out, *n.prototype, "prototype", depth + 1);
        writeNode(out, *n.codecs, "codecs", depth + 1);
        break;
    case TypeInteger:
    case TypeScaledInteger:
        out += n.kind == TypeInteger ? " type=\"Integer\"" : " type=\"ScaledInteger\"";
        // The extreme bound means no limit and is left out; the parser then leaves the node's
        // initial bound untouched.
        if (n.intMinimum != kInt64Min) {
            out += " minimum=\"";
            appendInt(out, n.intMinimum);
            out += '"';
        }
        if (n.intMaximum != kInt64Max) {
            out += " maximum=\"";
            appendInt(out, n.intMaximum);
            out += '"';
        }
        if (n.kind == TypeScaledInteger) {
            if (n.scale != 1.0) {
                out += " scale=\"";
                appendDouble(out, n.scale);
                out += '"';
            }
            if (n.offset != 0.0) {
                out += " offset=\"";
                appendDouble(out, n.offset);
                out += '"';
            }
        }
        out += '>';
        appendInt(out, n.intValue);
        out += "</" + tag + ">\n";
        return;
    case TypeFloat: {
        const bool single = n.precision == PrecisionSingle;
        // These are the limits the parser assumes for each precision, so a bound left out here
        // reads back unchanged.
        const double lim = single ? double(FLT_MAX) : DBL_MAX;
        if (single) out += " type=\"Float\" precision=\"single\"";
        else out += " type=\"Float\"";
        if (n.floatMinimum != -lim) {
            out += " minimum=\"";
            appendDouble(out, n.floatMinimum);
            out += '"';
        }
        if (n.floatMaximum != lim) {
            out += " maximum=\"";
            appendDouble(out, n.floatMaximum);
            out += '"';
        }
        out += '>';
        appendDouble(out, n.floatValue);
        out += "</" + tag + ">\n";
        return;
    }
    case TypeString:
        out += " type=\"String\">";
        // No indentation or line break may come between the tags and the text, since the parser
        // would take it as part of the string.
        appendCData(out, n.stringValue);
        out += "</" + tag + ">\n";
        return;
    case TypeBlob:
        out += " type=\"Blob\" fileOffset=\"";
        appendUInt(out, n.sectionPhysicalOffset);
        out += "\" length=\"";
        appendUInt(out, n.blobLength);
        out += "\"/>\n";
        return;
    }
    indent(out, depth);
    out += "</" + tag + ">\n";
}

}  // namespace

std::string writeXml(const NodeImpl& root, const std::vector<std::pair<std::string, std::string>>& namespaces)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e57Root type=\"Structure\"";
    for (const auto& [prefix, uri] : namespaces) {
        // An empty prefix stands for the default namespace, which is declared without a colon.
        out += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
        appendAttrText(out, uri);
        out += '"';
    }
    out += ">\n";
    // Only the root's children are used; its own name and kind are not looked at, as the element
    // above is fixed.
    for (const auto& c : root.children) writeNode(out, *c, c->name, 1);
    out += "</e57Root>\n";
    return out;
}

}  // namespace e57
