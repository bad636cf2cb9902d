#pragma once
// "timestamp" strings of stored records: either a count of milliseconds since 1970-01-01
// UTC or a local date and time in one of four text forms.

#include <cstdint>
#include <string>

namespace Xol {

// Milliseconds since the epoch. A whole base-10 integer is taken as is; otherwise the text is
// tried as local time against "yyyy/MM/dd-hh:mm:ss.zzz", "yyyy/MM/dd-hh:mm:ss",
// "yyyy-MM-dd hh:mm:ss" and "yyyy-MM-dd hh:mm:ss.zzz", in that order. False when nothing
// fits; value then holds the integer prefix of the text (0 when there is none).
bool parse_timestamp(const std::string& text, int64_t& value);

}  // namespace Xol
