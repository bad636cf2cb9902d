#include "Utils/FormatNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace Xol {

std::string format_number(double value, int decimals)
{
    decimals = std::max(decimals, 0);
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");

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

}  // namespace Xol
