#include "TextTools.h"

#include "Platform.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>

namespace Kyx {

std::string formatUuid(const std::string& text)
{
    if (text.size() == 32) {
        std::string out;
        out.reserve(36);
        for (size_t i = 0; i < text.size(); ++i) {
            if (i == 8 || i == 12 || i == 16 || i == 20)
                out.push_back('-');
            out.push_back(text[i]);
        }
        return out;
    }
    if (text.size() != 36)
        std::cerr << "Warning: UUID length is unexpected: " << consoleText(text) << "\n";
    return text;
}

int64_t parseTimeText(const std::string& text, TimeBase base)
{
    std::tm tm{};
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
    if (in.fail())
        return -1;
    if (base == TimeBase::Utc)
        return platform::utcSeconds(tm);
    // Let the C library decide whether daylight-saving time applies on that date.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

std::string jsonEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(ch);
            }
        }
    }
    return out;
}

std::string jsonFixed(double value)
{
    if (!std::isfinite(value))
        return "null";
    char buf[400];
    std::snprintf(buf, sizeof buf, "%f", value);
    return buf;
}

std::string consoleText(std::string_view text)
{
    std::string out(text);
    for (char& ch : out) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f)
            ch = '?';
    }
    return out;
}

std::string forwardSlashes(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

std::string cleanOutputLocation(std::string text)
{
    std::string noQuotes;
    noQuotes.reserve(text.size());
    for (char c : text)
        if (c != '"')
            noQuotes.push_back(c);
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t begin = 0;
    while (begin < noQuotes.size() && isSpace(noQuotes[begin]))
        ++begin;
    size_t end = noQuotes.size();
    while (end > begin && isSpace(noQuotes[end - 1]))
        --end;
    return noQuotes.substr(begin, end - begin);
}

bool scanIdValue(const std::string& text, uint64_t& value)
{
    if (!isDecimalDigits(text))
        return false;
    uint64_t v = 0;
    for (char c : text) {
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (v > (UINT64_MAX - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    value = v;
    return true;
}

bool acceptPose(const std::vector<double>& m)
{
    if (m.size() != 16)
        return false;
    bool allTiny = true;
    for (double v : m) {
        if (!std::isfinite(v))
            return false;
        if (std::fabs(v) >= 1e-10)
            allTiny = false;
    }
    if (allTiny)
        return false;
    if (std::fabs(m[12]) > 1e-6 || std::fabs(m[13]) > 1e-6 || std::fabs(m[14]) > 1e-6)
        return false;
    if (std::fabs(m[15] - 1.0) > 1e-6)
        return false;
    const double det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8])
                       + m[2] * (m[4] * m[9] - m[5] * m[8]);
    return std::fabs(std::fabs(det) - 1.0) <= 0.1;
}

bool isConfinedRelativePath(const std::string& name)
{
    if (name.empty())
        return false;
    const std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return false;
    bool hasFile = false;
    for (const auto& part : p) {
        const std::string s = part.string();
        if (s == "..")
            return false;
        hasFile = !(s.empty() || s == ".");
    }
    // Windows drive letters ("C:x") are not roots on this platform; refuse them too.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    return hasFile;
}

bool isDecimalDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::vector<std::string> pathComponents(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        std::string part = name.substr(start, slash - start);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = slash + 1;
    }
    return parts;
}

std::string shortConsoleText(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return consoleText(text);
    return consoleText(text.substr(0, maxBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string numberedName(const std::string& name, int number)
{
    const size_t slash = name.rfind('/');
    const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= fileStart)
        dot = name.size();
    return name.substr(0, dot) + "_" + std::to_string(number) + name.substr(dot);
}

} // namespace Kyx
