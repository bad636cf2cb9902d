#include "Utils/FormatNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace Xol {

std::string format_number(double value, int decimals)
{
    decimals = std::max(decimals, 0);
    // Non-finite values as the standard stream writes them, sign included (0.0 / 0.0 is a
    // negative not-a-number on common hardware and writes "-nan").
    if (!std::isfinite(value))
    {
        const char* text = std::isnan(value) ? "nan" : "inf";
        return std::signbit(value) ? std::string("-") + text : std::string(text);
    }

    // Fixed notation of the largest double needs 309 digits before the point.
    std::vector<char> buffer(static_cast<size_t>(decimals) + 320);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    std::string text(buffer.data(), result.ptr);

    if (text.find('.') != std::string::npos)
    {
        const size_t last = text.find_last_not_of('0');
        text.erase(last + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // A negative value that rounds to zero keeps no sign.
    if (text == "-0")
        text = "0";
    return text;
}

std::string to_string_precise(std::uint64_t value, int)
{
    return std::to_string(value);
}

std::string to_string_precise(std::int64_t value, int)
{
    return std::to_string(value);
}

std::string to_string_precise(double value, int decimals)
{
    return format_number(value, decimals);
}

}  // namespace Xol
