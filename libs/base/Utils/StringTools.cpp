#include "Utils/StringTools.h"
#include "Utils/LogStream.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>

#include <locale.h>
#include <stdlib.h>

namespace Xol {
namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr std::string_view k_alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

enum class IntParse { Ok, Invalid, OutOfRange };

// Parses like std::stoll: leading white space, an optional sign, base-10 digits.
IntParse parse_int64(std::string_view text, std::int64_t& value, std::size_t& consumed)
{
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    bool plus = false;
    if (i < text.size() && text[i] == '+')
    {
        plus = true;
        ++i;
    }
    // from_chars takes a '-' but not a '+'; "+-5" must stay invalid.
    if (plus && i < text.size() && text[i] == '-')
        return IntParse::Invalid;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value, 10);
    if (ec == std::errc::invalid_argument)
        return IntParse::Invalid;
    consumed = static_cast<std::size_t>(ptr - text.data());
    if (ec == std::errc::result_out_of_range)
        return IntParse::OutOfRange;
    return IntParse::Ok;
}

void print_input_line(const char* head, std::string_view text)
{
    LOG_DEBUG_STREAM(head << " input: " << text << std::endl);
}

}  // namespace

void trim_left(std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    text.erase(0, i);
}

void trim_right(std::string& text)
{
    std::size_t n = text.size();
    while (n > 0 && is_space(text[n - 1]))
        --n;
    text.resize(n);
}

void trim(std::string& text)
{
    trim_left(text);
    trim_right(text);
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::vector<std::string> split(const std::string& text, char delimiter, bool skip_empty)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        if (!skip_empty || !piece.empty())
            pieces.push_back(std::move(piece));
        start = end + 1;
    }
    if (!skip_empty && !text.empty() && text.back() == ';')
        pieces.emplace_back();
    return pieces;
}

std::string random_string(std::size_t length)
{
    std::random_device device;
    std::mt19937 generator(device());
    std::uniform_int_distribution<int> pick(0, static_cast<int>(k_alphabet.size()) - 1);
    std::string result(length, '0');
    for (auto& c : result)
        c = k_alphabet[static_cast<std::size_t>(pick(generator))];
    return result;
}

bool is_file_name_id(std::string_view id)
{
    return !id.empty() && id.find_first_not_of(k_alphabet) == std::string_view::npos;
}

double to_double(std::string_view text, bool* whole)
{
    // The C library's own conversion, with the "C" numeric conventions passed to this one
    // call: "." is the separator in every locale, and the process-wide locale (which other
    // threads format numbers with) is never switched.
    static const locale_t c_numeric = ::newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const std::string copy(text);   // the conversion needs a terminated text
    char* end = nullptr;
    errno = 0;
    const double value = c_numeric ? ::strtod_l(copy.c_str(), &end, c_numeric)
                                   : std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || errno == ERANGE)
    {
        if (whole)
            *whole = false;
        return 0.0;
    }
    if (whole)
        *whole = end == copy.c_str() + copy.size();
    return value;
}

std::int64_t to_int64(std::string_view text, bool* whole)
{
    if (whole)
        *whole = false;
    std::int64_t value = 0;
    std::size_t consumed = 0;
    switch (parse_int64(text, value, consumed))
    {
        case IntParse::Invalid:
            print_input_line("invalid_argument: invalid stoll argument", text);
            return 0;
        case IntParse::OutOfRange:
            print_input_line("exception: stoll argument out of range", text);
            return 0;
        case IntParse::Ok:
            break;
    }
    if (whole)
    {
        *whole = consumed == text.size();
        if (!*whole)
            print_input_line("Not fully processed", text);
    }
    return value;
}

int to_int(std::string_view text, bool* whole)
{
    bool all = false;
    const std::int64_t value = to_int64(text, whole ? &all : nullptr);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    {
        // Narrowing would silently give another number; report it like any out-of-range text.
        print_input_line("exception: stoll argument out of range", text);
        if (whole)
            *whole = false;
        return 0;
    }
    if (whole)
        *whole = all;
    return static_cast<int>(value);
}

}  // namespace Xol
