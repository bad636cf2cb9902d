#pragma once
// The common base of the raster images: the size and the resize operation.

#include <cstdint>

namespace Xol {

class ImageBase
{
public:
    virtual ~ImageBase() = default;
    virtual void resize(std::int32_t width, std::int32_t height) = 0;

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }

protected:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

}  // namespace Xol
