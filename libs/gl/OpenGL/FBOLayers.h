#pragma once
// The render-target textures ("layers") of one owner's framebuffers, with read-back to the CPU.
//
// Each layer is a Texture2D with a format code:
//   0  GL_RGBA16F              RGBA floats       colour images
//   1  GL_RGBA32F              RGBA floats       colour images
//   2  GL_RGBA (8 bits)        RGBA bytes        pick ids
//   3  GL_RGBA16F              RGBA floats       (not as colour image)
//   4  GL_DEPTH_COMPONENT32    depth floats
// Read-back data is in OpenGL row order (first row = bottom row of the image); conversions
// into images flip it, so image row y shows data row height - 1 - y.
//
// Every read-back, upload and reallocation first makes the calling thread's registered
// context current (GLContextMap::makeCurrent).

#include "OpenGL/GLTexture.h"
#include "Utils/VectorTypes.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class FBOLayers {
public:
    enum Format : std::int32_t { RGBA16F = 0, RGBA32F = 1, RGBA8 = 2, RGBA16FData = 3, Depth32 = 4 };

    struct Layer
    {
        std::int32_t format = 0;
        std::shared_ptr<Texture2D> texture;
    };

    // Creates the layer's texture on the unit (GL_TEXTURE0 + n) with linear filtering (and
    // clamp-to-edge wrapping for codes 0 to 3); storage comes with the next size change.
    // Returns the handle (index of the layer).
    int addLayer(GLenum unit, std::int32_t format);
    // Removes all layers; the size stays.
    void clear();
    // With `keep`, a size change keeps the textures of the size it leaves (one size back): a
    // later change back to that size takes them again instead of new storage, for owners that
    // alternate between two sizes. Such a change replaces the layers' textures: the owner
    // attaches them to its framebuffers again when textureGeneration() changed. Off by default.
    void setKeepPreviousSize(bool keep);
    std::uint64_t textureGeneration() const { return m_textureGeneration; }
    // Reallocates every layer (contents lost) when the size changes; nothing otherwise.
    void resize(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int layerCount() const { return int(m_layers.size()); }
    const Layer& layer(int handle) const { return m_layers[std::size_t(handle)]; }
    GLuint textureName(int handle) const { return m_layers[std::size_t(handle)].texture->name(); }

    // Code 2 into 4 bytes per texel.
    bool get_layer_data(int handle, std::vector<std::uint8_t>& data);
    // Codes 0, 1, 3 into 4 floats per texel; code 4 into 1 float per texel.
    bool get_layer_data(int handle, std::vector<float>& data);
    // Re-specifies level 0 from exactly width * height * 4 (codes 0, 1, 3) or width * height
    // (code 4) floats.
    bool set_layer_data(int handle, const std::vector<float>& data);

    // Depth layer values v mapped to nearPlane + v (farPlane - nearPlane).
    void getDepthData(int handle, std::vector<float>& depths, float nearPlane, float farPlane);
    // The inverse mapping, then uploaded.
    void setDepthData(int handle, const std::vector<float>& depths, float nearPlane, float farPlane);

    // Conversion modes of the colour reads: 1 sRGB to linear, 0 linear to sRGB, else unchanged.
    // Codes 0 and 1 into a width x height ARGB32 image.
    void getColorImage(int handle, QImage& image, int conversion);
    // Codes 0 (8 bits per sample) and 1 (32 bits per sample) into a colour image; alpha is
    // dropped. The image type needs set_bits_per_sample(int), resize(int, int) and
    // set_color(int, int, const Vec3f&).
    template <class ColorImageT>
    void getColorImage(int handle, ColorImageT& image, int conversion);

    // Two code-2 layers into two byte vectors (primitive ids, object ids).
    void getPickImages(int primitiveHandle, int objectHandle, std::vector<std::uint8_t>& primitiveIds,
                       std::vector<std::uint8_t>& objectIds);

    static Vec3f convertColor(const Vec3f& rgb, int conversion);

private:
    bool readTexture(int handle, GLenum format, GLenum type, void* data);
    // The texels of a colour layer (codes 0 and 1), 4 floats each; false for other layers
    // ("Unable to get color image: Handle invalid" on standard error) or a failed read.
    bool getColorTexels(int handle, std::vector<float>& texels);

    std::vector<Layer> m_layers;
    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_uploadScratch;   // normalised depths of setDepthData, kept between uploads
    struct PreviousSize
    {
        int width = 0;
        int height = 0;
        std::vector<std::shared_ptr<Texture2D>> textures;   // one per layer
    };
    bool m_keepPrevious = false;
    PreviousSize m_previous;
    std::uint64_t m_textureGeneration = 0;
};

template <class ColorImageT>
void FBOLayers::getColorImage(int handle, ColorImageT& image, int conversion)
{
    std::vector<float> texels;
    if (!getColorTexels(handle, texels))
        return;
    const std::int32_t code = m_layers[std::size_t(handle)].format;
    image.set_bits_per_sample(code == RGBA16F ? 8 : 32);
    image.resize(m_width, m_height);
    for (int y = 0; y < m_height; ++y) {
        const float* row = texels.data() + std::size_t(m_height - 1 - y) * std::size_t(m_width) * 4;
        for (int x = 0; x < m_width; ++x) {
            const float* t = row + std::size_t(x) * 4;
            image.set_color(x, y, convertColor(Vec3f(t[0], t[1], t[2]), conversion));
        }
    }
}

// True when values hold at least width x height entries for the depth-vector operations;
// otherwise writes "<where>: <count> values do not fill <width> x <height>" to standard error.
bool depthValuesFit(const std::vector<float>& values, int width, int height, const char* where);

// Grey image of the values strictly between lo and hi (others white), rows flipped; writes
// "Depth Buffer Min/Max: min, max" to standard output.
void depthToImage(const std::vector<float>& values, int width, int height, QImage& image, float lo, float hi);

// The depth from which a value counts as "at far": far - 1e-5, formed and compared in double so
// that a float just below it (such as 0.99999f for far 1) is not rounded onto it.
inline double farDepthLimit(float farValue) { return double(farValue) - 1e-5; }

// Sets `bits` of every pixel (x, height - 1 - y) whose value lies below far - 1e-5 (a NaN
// counts as below) and clears them elsewhere. The stencil type needs resize(int, int) and
// set_bits(int x, int y, bool on, std::uint8_t bits).
template <class StencilT>
void depthToMask(const std::vector<float>& values, int width, int height, StencilT& mask, float farValue,
                 std::uint8_t bits = 1)
{
    if (!depthValuesFit(values, width, height, "depthToMask"))
        return;
    mask.resize(width, height);
    const double limit = farDepthLimit(farValue);
    if constexpr (requires { mask.cells().data(); }) {
        // A stencil of byte cells in rows of its width is written straight, row by row.
        if (mask.width() == width && mask.height() == height &&
            mask.cells().size() == std::size_t(width) * std::size_t(height)) {
            std::uint8_t* cells = mask.cells().data();
            for (int y = 0; y < height; ++y) {
                const float* row = values.data() + std::size_t(y) * std::size_t(width);
                std::uint8_t* out = cells + std::size_t(height - 1 - y) * std::size_t(width);
                for (int x = 0; x < width; ++x)
                    out[x] = !(double(row[x]) >= limit) ? std::uint8_t(out[x] | bits)
                                                        : std::uint8_t(out[x] & ~bits);
            }
            return;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double v = values[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            mask.set_bits(x, height - 1 - y, !(v >= limit), bits);
        }
    }
}

// White RGB32 image with opaque black where the value is at least far - 1e-5; rows flipped.
void farMaskImage(const std::vector<float>& values, int width, int height, QImage& image, float farValue);

// Centre-weighted mean of the values below far - 1e-5; -1 when there are none.
float weightedCenterDepth(const std::vector<float>& values, int width, int height, float farValue);

}  // namespace Xol
