#pragma once
// Small helpers on byte strings: trimming, substring test, splitting, random identifiers and
// text-to-number conversion that tells whether the whole text was a number. Numbers are
// always read with "." as the decimal separator, whatever the user's locale.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Xol {

// White space is the C library's class: blank, tab, line feed, vertical tab, form feed, CR.
void trim_left(std::string& text);
void trim_right(std::string& text);
void trim(std::string& text);

// True when part occurs in text (always for an empty part).
bool contains(std::string_view text, std::string_view part);

// The pieces between delimiter characters, in order. A delimiter at the very end gives no
// piece of its own; with empty pieces kept, a text that ends with ';' gets one more, empty
// piece. An empty text gives an empty list.
std::vector<std::string> split(const std::string& text, char delimiter, bool skip_empty);

// length characters drawn uniformly from 0-9, A-Z, a-z.
std::string random_string(std::size_t length);

// True for an id read from a file that the program may use in a file name: not empty and
// only the characters random_string draws (so no folder separator and no ".."). Every
// reader of such ids checks them here and gives a failing one a fresh id or refuses its entry.
bool is_file_name_id(std::string_view id);

// The number at the start of text, read as the C library reads it in the "C" locale
// (leading white space allowed; decimal or hexadecimal, inf, nan); 0 when there is none or it
// is out of range (subnormal results included). whole, when given, tells whether all of text
// was consumed.
double to_double(std::string_view text, bool* whole = nullptr);

// The base-10 integer at the start of text (leading white space and a sign allowed). Prints a
// line in the log when there is no number, when it is out of range, and (when whole
// is asked for) when text holds more than the number.
std::int64_t to_int64(std::string_view text, bool* whole = nullptr);

// As to_int64, limited to the 32-bit range: a value outside it counts as out of range.
int to_int(std::string_view text, bool* whole = nullptr);

}  // namespace Xol
