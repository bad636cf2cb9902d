#pragma once
// Small text helpers shared by the device operations and the response writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kyx {

// Brings a UUID to the hyphenated 8-4-4-4-12 form. 32 characters get the hyphens,
// 36 characters are kept; any other length is reported on standard error and kept.
std::string formatUuid(const std::string& text);

enum class TimeBase { Local, Utc };

// Reads "%Y-%m-%d %H:%M:%S" in the classic locale; seconds since 1970-01-01 UTC,
// or -1 when the text cannot be read. Local times follow the zone's daylight-saving rules.
int64_t parseTimeText(const std::string& text, TimeBase base);

// A JSON string body: '"', '\\' and control characters escaped, all else unchanged.
std::string jsonEscape(std::string_view text);

// printf "%f" for finite values; "null" for infinities and NaN (JSON has no such numbers).
std::string jsonFixed(double value);

// Device text for the console: control characters become '?'.
std::string consoleText(std::string_view text);

// Every backslash replaced by a forward slash.
std::string forwardSlashes(std::string text);

// The -w argument: all double quotes removed, then leading and trailing white space.
std::string cleanOutputLocation(std::string text);

// The value of a scan id (decimal digits, leading zeros allowed); false when text is not
// decimal digits or its value does not fit in 64 bits.
bool scanIdValue(const std::string& text, uint64_t& value);

// True when 16 values form an acceptable world-to-scan pose (finite, last row 0 0 0 1,
// rotation block with |det| close to 1, not all zero).
bool acceptPose(const std::vector<double>& m);

// True when name (already with forward slashes) is a relative path that stays inside
// its folder: no root, no "..", and a file name at the end.
bool isConfinedRelativePath(const std::string& name);

// True when text is one or more ASCII decimal digits and nothing else.
bool isDecimalDigits(const std::string& text);

// The components of a confined relative path (forward slashes), without empty and "." parts.
std::vector<std::string> pathComponents(const std::string& name);

// Bounds of the attachment files a device may make the program write: folder levels below the
// output folder, and bytes of the whole path as the response names it.
inline constexpr size_t kMaxAttachmentFolders = 16;
inline constexpr size_t kMaxPathBytes = 4095;

// Console text of at most about maxBytes: a longer text is cut and told by its length.
std::string shortConsoleText(std::string_view text, size_t maxBytes = 200);

// name itself when taken holds no such name, otherwise the first of name_2, name_3, ...
// (the number goes before the extension of the last component) that taken does not hold.
template <class Set>
std::string firstFreeName(const std::string& name, const Set& taken);
std::string numberedName(const std::string& name, int number);

template <class Set>
std::string firstFreeName(const std::string& name, const Set& taken)
{
    if (taken.count(name) == 0)
        return name;
    for (int n = 2;; ++n) {
        std::string candidate = numberedName(name, n);
        if (taken.count(candidate) == 0)
            return candidate;
    }
}

} // namespace Kyx
