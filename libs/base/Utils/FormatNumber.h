#pragma once
// The base library's one way of writing a double as text: fixed notation with a given number
// of decimals ('.' as decimal point whatever the locale, no digit grouping, correctly
// rounded), then trailing zeros and a trailing decimal point removed. 2.50 with 2 decimals
// gives "2.5", 3.0 with 3 decimals gives "3", 1250 with 0 decimals gives "1250".

#include <cstdint>
#include <string>

namespace Xol {

// A value that rounds to zero is written "0", never "-0". Non-finite values are written
// "inf", "-inf", "nan" or "-nan", as the standard stream writes them. Negative decimals
// count as 0.
std::string format_number(double value, int decimals);

// The name the tools use for the same text: fixed notation with trailing zeros and a trailing
// decimal point removed; integers as plain decimal digits.
inline std::string format_fixed_trimmed(double value, int decimals) { return format_number(value, decimals); }
inline std::string format_fixed_trimmed(std::int64_t value, int) { return std::to_string(value); }

// One name for writing a count or a value as text: integer counts as plain decimal digits
// (the decimals are ignored), doubles as format_number writes them.
std::string to_string_precise(std::uint64_t value, int decimals);
std::string to_string_precise(std::int64_t value, int decimals);
std::string to_string_precise(double value, int decimals);

}  // namespace Xol
