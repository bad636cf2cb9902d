/*
 * Allocates a set of equally sized OpenGL textures, moves their texels between GPU and CPU, and
 * turns depth and colour data into images and averages. A handle indexes m_layers, and the format
 * code stored there decides both the GL storage and which reads and writes are accepted. Reads
 * pass from readTexture through get_layer_data, which sizes the vector, to the depth, colour and
 * pick readers; uploads end in set_layer_data. Layers have to exist before the resize that gives
 * them storage. The free functions at the end work on plain depth vectors and make no GL calls.
 */
#include "OpenGL/FBOLayers.h"

#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFunctions.h"
#include "Utils/ColorConversion.h"
#include "Utils/LogStream.h"
#include "Utils/MemoryInfo.h"

#include <cmath>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

// The three arguments glTexImage2D needs for a layer: how the GPU stores texels, and the layout
// and component type of CPU data.
struct FormatInfo
{
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

FormatInfo formatInfo(std::int32_t code)
{
    switch (code) {
    case FBOLayers::RGBA32F:
        return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    case FBOLayers::RGBA8:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
    case FBOLayers::Depth32:
        return {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT};
    // Unknown codes also get half-float storage here, but isFloatColor does not accept them, so
    // get_layer_data and set_layer_data refuse such layers.
    case FBOLayers::RGBA16F:
    case FBOLayers::RGBA16FData:
    default:
        return {GL_RGBA16F, GL_RGBA, GL_FLOAT};
    }
}

// Selects the layers that are read and written as four floats per texel, whether the GPU holds
// half or full floats.
bool isFloatColor(std::int32_t code)
{
    return code == FBOLayers::RGBA16F || code == FBOLayers::RGBA32F || code == FBOLayers::RGBA16FData;
}

const char* kIncompatible = "get_layer_data: incompatible input type";

}  // namespace

namespace {

// A layer texture without storage: linear filtering, clamp-to-edge wrapping for codes 0 to 3.
std::shared_ptr<Texture2D> newLayerTexture(GLenum unit, std::int32_t format)
{
    auto texture = std::make_shared<Texture2D>(unit);
    // Without a function table the texture object is still returned, but no GL name has been
    // generated for it.
    if (auto* f = glFunctions("FBOLayers::addLayer")) {
        f->glGenTextures(1, &texture->name());
        texture->bind();
        texture->setParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        texture->setParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (format >= 0 && format <= 3) {
            texture->setParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            texture->setParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        texture->release();
    }
    return texture;
}

}  // namespace

int FBOLayers::addLayer(GLenum unit, std::int32_t format)
{
    Layer layer;
    layer.format = format;
    layer.texture = newLayerTexture(unit, format);
    m_layers.push_back(std::move(layer));
    // The kept textures pair with the layers by index, so a new layer makes the kept set one
    // short. Dropping it here means the next size change allocates afresh.
    m_previous = PreviousSize();
    return int(m_layers.size()) - 1;
}

void FBOLayers::clear()
{
    m_layers.clear();
    m_previous = PreviousSize();
}

void FBOLayers::setKeepPreviousSize(bool keep)
{
    m_keepPrevious = keep;
    // Switching the option off releases the kept textures at once instead of holding their GPU
    // memory until the next size change.
    if (!keep)
        m_previous = PreviousSize();
}

// Has three outcomes: nothing for the same size, a swap with the kept textures, or new storage.
// For example, with keeping on, going from 800 x 600 to 400 x 300 sets the first set aside and
// allocates a second; going back to 800 x 600 only swaps the two sets, and so does every further
// alternation between these sizes.
void FBOLayers::resize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    GLContextMap::instance().makeCurrent();
    auto* f = glFunctions("FBOLayers::resize");
    // Returning before m_width and m_height change lets a later call with the same size try the
    // allocation again.
    if (!f)
        return;
    if (m_keepPrevious) {
        if (m_previous.width == width && m_previous.height == height &&
            m_previous.textures.size() == m_layers.size()) {
            // Back to the previous size: its textures still hold storage of it.
            for (std::size_t i = 0; i < m_layers.size(); ++i)
                std::swap(m_layers[i].texture, m_previous.textures[i]);
            // The size being left becomes the kept one, matching the textures that were just
            // swapped into m_previous.
            std::swap(m_previous.width, m_width);
            std::swap(m_previous.height, m_height);
            ++m_textureGeneration;
            return;
        }
        // On the first allocation the size is still 0 x 0 and no layer has storage, so there is
        // nothing worth keeping.
        if (m_width > 0 && m_height > 0) {
            // The current storage is kept as the previous size; the layers get new textures.
            m_previous.textures.clear();
            for (Layer& layer : m_layers) {
                m_previous.textures.push_back(layer.texture);
                // The kept entry shares the old Texture2D, so the layer needs an object of its
                // own; otherwise the allocation below would replace the storage just set aside.
                // The unit and format carry over.
                layer.texture = newLayerTexture(layer.texture->unit(), layer.format);
            }
            m_previous.width = m_width;
            m_previous.height = m_height;
            ++m_textureGeneration;
        }
    }
    for (Layer& layer : m_layers) {
        const FormatInfo info = formatInfo(layer.format);
        layer.texture->bind();
        // The null pointer reserves storage without uploading, so the texels are undefined until
        // something is rendered or written into them.
        f->glTexImage2D(GL_TEXTURE_2D, 0, info.internalFormat, width, height, 0, info.format, info.type, nullptr);
        layer.texture->release();
    }
    m_width = width;
    m_height = height;
}

// Copies the whole of level 0 into data, which the caller must already have sized for it. The
// layouts requested in this class take 4 or 16 bytes per texel, so OpenGL's default pack alignment
// of 4 adds no padding between rows.
bool FBOLayers::readTexture(int handle, GLenum format, GLenum type, void* data)
{
    GLContextMap::instance().makeCurrent();
    auto* f = glFunctions("FBOLayers read-back");
    if (!f)
        return false;
    // The handle is used as an index without a range check, so it must come from addLayer and not
    // predate the last clear().
    Texture2D& texture = *m_layers[std::size_t(handle)].texture;
    texture.bind();
    f->glGetTexImage(GL_TEXTURE_2D, 0, format, type, data);
    texture.release();
    return true;
}

bool FBOLayers::get_layer_data(int handle, std::vector<std::uint8_t>& data)
{
    if (m_layers[std::size_t(handle)].format != RGBA8) {
        LOG_ERROR_STREAM(kIncompatible << std::endl);
        return false;
    }
    // The product is formed in size_t because it can exceed int: 30000 x 30000 texels at 4 bytes
    // are 3.6 billion.
    resize_with_huge_pages(data, std::size_t(m_width) * std::size_t(m_height) * 4);
    return readTexture(handle, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
}

bool FBOLayers::get_layer_data(int handle, std::vector<float>& data)
{
    const std::int32_t code = m_layers[std::size_t(handle)].format;
    const std::size_t texels = std::size_t(m_width) * std::size_t(m_height);
    if (isFloatColor(code)) {
        resize_with_huge_pages(data, texels * 4);
        return readTexture(handle, GL_RGBA, GL_FLOAT, data.data());
    }
    // Depth has one component, so a 2 x 2 layer yields 4 floats here against 16 for a colour
    // layer.
    if (code == Depth32) {
        resize_with_huge_pages(data, texels);
        return readTexture(handle, GL_DEPTH_COMPONENT, GL_FLOAT, data.data());
    }
    LOG_ERROR_STREAM(kIncompatible << std::endl);
    return false;
}

bool FBOLayers::set_layer_data(int handle, const std::vector<float>& data)
{
    const std::int32_t code = m_layers[std::size_t(handle)].format;
    const std::size_t texels = std::size_t(m_width) * std::size_t(m_height);
    // The length must match exactly, since glTexSubImage2D takes only a pointer and reads as many
    // texels as the layer has.
    const bool fitsLayer = (isFloatColor(code) && data.size() == texels * 4) || (code == Depth32 && data.size() == texels);
    if (!fitsLayer) {
        LOG_ERROR_STREAM(kIncompatible << std::endl);
        return false;
    }
    GLContextMap::instance().makeCurrent();
    auto* f = glFunctions("FBOLayers::set_layer_data");
    if (!f)
        return false;
    // Codes 0 and 3 store half floats, code 1 full floats, code 4 32-bit depth. The layer keeps
    // its storage of the current size: the values are written into it, not into a new one.
    const FormatInfo info = formatInfo(code);
    Texture2D& texture = *m_layers[std::size_t(handle)].texture;
    texture.bind();
    // The CPU side is described as GL_FLOAT for every accepted code; OpenGL converts to half
    // floats or depth while copying.
    f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, info.format, GL_FLOAT, data.data());
    texture.release();
    return true;
}

// Reads the stored 0 to 1 values and stretches them linearly in place. With nearPlane 1 and
// farPlane 11, a stored 0.25 becomes 1 + 0.25 * 10 = 3.5.
void FBOLayers::getDepthData(int handle, std::vector<float>& depths, float nearPlane, float farPlane)
{
    if (m_layers[std::size_t(handle)].format != Depth32) {
        LOG_ERROR_STREAM("Unable to get depth data: Handle invalid" << std::endl);
        return;
    }
    if (!get_layer_data(handle, depths))
        return;
    const float range = farPlane - nearPlane;
    for (float& v : depths)
        v = nearPlane + v * range;
}

void FBOLayers::setDepthData(int handle, const std::vector<float>& depths, float nearPlane, float farPlane)
{
    if (m_layers[std::size_t(handle)].format != Depth32) {
        LOG_ERROR_STREAM("Unable to get depth data: Handle invalid" << std::endl);
        return;
    }
    if (depths.size() != std::size_t(m_width) * std::size_t(m_height)) {
        set_layer_data(handle, depths);  // refuses with its message
        return;
    }
    std::vector<float>& values = m_uploadScratch;
    resize_with_huge_pages(values, depths.size());
    // Undoes the stretch of getDepthData: with planes 1 and 11, a depth of 3.5 becomes 2.5 / 10 =
    // 0.25. The two planes must differ, because their distance is the divisor.
    const float range = farPlane - nearPlane;
    for (std::size_t i = 0; i < depths.size(); ++i)
        values[i] = (depths[i] - nearPlane) / range;
    set_layer_data(handle, values);
}

Vec3f FBOLayers::convertColor(const Vec3f& rgb, int conversion)
{
    if (conversion == 1)
        return srgb_to_linear(rgb);
    if (conversion == 0)
        return linear_to_srgb(rgb);
    return rgb;
}

bool FBOLayers::getColorTexels(int handle, std::vector<float>& texels)
{
    const std::int32_t code = m_layers[std::size_t(handle)].format;
    if (code != RGBA16F && code != RGBA32F) {
        LOG_ERROR_STREAM("Unable to get color image: Handle invalid" << std::endl);
        return false;
    }
    return get_layer_data(handle, texels);
}

void FBOLayers::getColorImage(int handle, QImage& image, int conversion)
{
    std::vector<float> texels;
    if (!getColorTexels(handle, texels))
        return;
    // The image is assigned only after the read succeeded, so a refused layer leaves the caller's
    // image unchanged.
    image = QImage(m_width, m_height, QImage::Format_ARGB32);
    for (int y = 0; y < m_height; ++y) {
        // Data rows run bottom to top and image rows top to bottom: with height 3, image row 0
        // takes data row 2.
        const float* row = texels.data() + std::size_t(m_height - 1 - y) * std::size_t(m_width) * 4;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x) {
            const float* t = row + std::size_t(x) * 4;
            const Vec3uc c = float_to_rgb8(convertColor(Vec3f(t[0], t[1], t[2]), conversion));
            // Alpha skips the colour conversion and is rounded by adding one half: 0.5 gives 127.5
            // + 0.5 = 128.
            const double a = double(t[3]) * 255.0 + 0.5;
            // The negated comparison also catches NaN, which becomes 0; clamping before the cast
            // matters because converting an out-of-range double to int is undefined.
            const int alpha = !(a >= 0.0) ? 0 : (a >= 255.0 ? 255 : int(a));
            line[x] = qRgba(c[0], c[1], c[2], alpha);
        }
    }
}

void FBOLayers::getPickImages(int primitiveHandle, int objectHandle, std::vector<std::uint8_t>& primitiveIds,
                              std::vector<std::uint8_t>& objectIds)
{
    // Both formats are checked before either read, so a wrong handle type leaves both vectors
    // untouched.
    if (m_layers[std::size_t(primitiveHandle)].format != RGBA8 || m_layers[std::size_t(objectHandle)].format != RGBA8) {
        LOG_ERROR_STREAM("Unable to get pick image: Handle invalid" << std::endl);
        return;
    }
    get_layer_data(primitiveHandle, primitiveIds);
    get_layer_data(objectHandle, objectIds);
}

bool depthValuesFit(const std::vector<float>& values, int width, int height, const char* where)
{
    // The signs are tested first because a negative int cast to size_t would turn into a huge
    // count. Surplus values are accepted and ignored by the callers.
    if (width >= 0 && height >= 0 && values.size() >= std::size_t(width) * std::size_t(height))
        return true;
    LOG_ERROR_STREAM(where << ": " << values.size() << " values do not fill " << width << " x " << height << std::endl);
    return false;
}

// Works in two passes: the first finds the smallest and largest depth strictly between lo and hi,
// the second spreads that span over grey 0 to 255. Depths 2, 4 and 10 become 0, 64 and 255, so
// nearer is darker.
void depthToImage(const std::vector<float>& values, int width, int height, QImage& image, float lo, float hi)
{
    if (!depthValuesFit(values, width, height, "depthToImage"))
        return;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // The limits start reversed so that the first accepted value replaces both. If none is
    // accepted they stay reversed, but the second pass then skips every pixel and the image
    // remains white.
    float minimum = std::numeric_limits<float>::max();
    float maximum = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < count; ++i) {
        const float v = values[i];
        if (lo < v && v < hi) {
            if (v < minimum) minimum = v;
            if (v > maximum) maximum = v;
        }
    }
    LOG_DEBUG_STREAM("Depth Buffer Min/Max: " << minimum << ", " << maximum << std::endl);

    image = QImage(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    const float range = maximum - minimum;
    for (int y = 0; y < height; ++y) {
        const float* row = values.data() + std::size_t(height - 1 - y) * std::size_t(width);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float v = row[x];
            // Must be the same test as in the first pass, which keeps the grey value within 0 to
            // 255. NaN fails it and stays white.
            if (!(lo < v && v < hi))
                continue;
            // A single distinct depth has no range to spread: it is drawn black (nearest).
            const int g = range > 0.0f ? int(std::floor((v - minimum) / range * 255.0f + 0.5f)) : 0;
            line[x] = qRgb(g, g, g);
        }
    }
}

// Paints only the far pixels black. A NaN fails the comparison and stays white, in line with
// depthToMask, which counts it as below the limit.
void farMaskImage(const std::vector<float>& values, int width, int height, QImage& image, float farValue)
{
    if (!depthValuesFit(values, width, height, "farMaskImage"))
        return;
    image = QImage(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    const double limit = farDepthLimit(farValue);
    for (int y = 0; y < height; ++y) {
        const float* row = values.data() + std::size_t(height - 1 - y) * std::size_t(width);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (double(row[x]) >= limit)
                line[x] = qRgb(0, 0, 0);
    }
}

// Averages depths with a Gaussian weight around the image centre, leaving out far values so that
// the background does not pull the result away.
float weightedCenterDepth(const std::vector<float>& values, int width, int height, float farValue)
{
    // Empty sizes are rejected before the shorter side is used as a divisor below.
    if (height <= 0 || width <= 0 || !depthValuesFit(values, width, height, "weightedCenterDepth"))
        return -1.0f;
    const double limit = farDepthLimit(farValue);
    // Dividing both axes by the shorter side keeps the weighting circular in images that are not
    // square.
    const double scale = double(std::min(width, height));
    double weightedSum = 0.0;
    double weights = 0.0;
    for (int i = 0; i < height; ++i) {
        const double t = double(i - height / 2) / scale;
        for (int j = 0; j < width; ++j) {
            const float v = values[std::size_t(i) * std::size_t(width) + std::size_t(j)];
            // Written as a negation so that NaN is skipped too; a single one would otherwise make
            // the whole sum NaN.
            if (!(double(v) < limit))
                continue;
            const double u = double(j - width / 2) / scale;
            // In a 200 x 100 image the pixel at column 100, row 50 has weight 1, while column 150
            // in that row has u = 0.5 and weight exp(-5), about 0.007.
            const float g = static_cast<float>(std::exp(-(u * u + t * t) / 0.05));
            weightedSum += double(g) * double(v);
            weights += double(g);
        }
    }
    return weights > 0.0 ? static_cast<float>(weightedSum / weights) : -1.0f;
}

}  // namespace Xol
