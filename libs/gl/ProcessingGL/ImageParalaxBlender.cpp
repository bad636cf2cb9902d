#include "ProcessingGL/ImageParalaxBlender.h"

#include "Geometry/BinaryStencil.h"
#include "Geometry/GLCamera.h"
#include "Image/ColorImage.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLMatrix.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/Renderer.h"
#include "Utils/LogStream.h"

#include <emmintrin.h>

#include <algorithm>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

// Mask bits of a resampled side pixel: 32 where no photograph colours it (no surface or not
// covered), and 128 on a surface that no photograph covers (to be inpainted).
std::uint8_t resampleMaskBits(bool valid, bool covered)
{
    std::uint8_t bits = 0;
    if (!valid || !covered)
        bits |= 32u;
    if (valid && !covered)
        bits |= 128u;
    return bits;
}

const GLenum kParalaxDrawBuffers[1] = {GL_COLOR_ATTACHMENT0};

}  // namespace

bool ImageParalaxBlender::Initialize()
{
    if (!locateShaderDirectory())
        return false;
    mp_program = loadBoundProgram("Texturizer", "image_paralax_blend", {{0, "Vertex"}, {1, "TexCoord"}},
                                  {{0, "FragColor"}, {1, "FragStencil"}});
    m_layers.clear();
    // Every source that adds colour adds a weight of at least 1e-4 to the alpha: a pixel is
    // covered exactly where the accumulated weight is above 0, so the colour layer alone
    // carries the coverage and the shader's stencil output has no target.
    m_colorLayer = m_layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA32F);
    CreateFramebuffers();
    m_initialized = mp_program != nullptr;
    return m_initialized;
}

void ImageParalaxBlender::CreateFramebuffers()
{
    m_fbo.create();
    m_fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, m_layers.textureName(m_colorLayer));
    // Completeness is judged once the layers have storage (the first blend).
    if (m_layers.width() > 0 && m_layers.height() > 0) {
        LOG_DEBUG_STREAM("Checking FBO... ");
        m_fbo.checkStatus();
    }
    m_fbo.release();
    m_quad.create(true, Vec2f(-1.0f, -1.0f), Vec2f(1.0f, 1.0f));
}

void ImageParalaxBlender::clearSourceImages()
{
    // The size of a spare pair is that of its storage, as the context reports it.
    std::vector<SpareTextures> spares;
    auto* f = m_sources.empty() ? nullptr : glFunctions("ImageParalaxBlender::clearSourceImages");
    auto storageSize = [f](Texture2D& texture) {
        GLint size[2] = {0, 0};
        texture.bind();
        f->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
        f->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
        texture.release();
        return std::array<int, 2>{int(size[0]), int(size[1])};
    };
    for (SourceImage& source : m_sources) {
        if (f && source.colorTexture && source.depthTexture && source.colorTexture->name() != 0 &&
            source.depthTexture->name() != 0) {
            const std::array<int, 2> size = storageSize(*source.colorTexture);
            const std::array<int, 2> depthSize = storageSize(*source.depthTexture);
            if (size[0] > 0 && size[1] > 0 && depthSize[0] > 0 && depthSize[1] > 0)
                spares.push_back({size[0], size[1], depthSize[0], depthSize[1], std::move(source.colorTexture),
                                  std::move(source.depthTexture)});
        }
        source.colorTexture.reset();
        source.depthTexture.reset();
        source.stencilTexture.reset();
    }
    if (f)
        f->glActiveTexture(GL_TEXTURE0);
    m_spares = std::move(spares);
    m_sources.clear();
    m_regions.clear();
    for (ProcessorSource& source : m_processorSources)
        m_spareDepths.push_back(std::move(source.depth));
    m_processorSources.clear();
}

namespace {

// The range of surface distances of every block of kParalaxBlock x kParalaxBlock pixels of a
// target depth (highest below 0: nothing but far pixels, which the blend leaves out).
constexpr int kParalaxBlock = 16;

struct ParalaxBlocks
{
    int columns = 0, rows = 0;
    std::vector<float> lowest, highest;
};

ParalaxBlocks paralaxBlocks(const std::vector<float>& depth, int width, int height, double farPlane)
{
    ParalaxBlocks blocks;
    blocks.columns = (width + kParalaxBlock - 1) / kParalaxBlock;
    blocks.rows = (height + kParalaxBlock - 1) / kParalaxBlock;
    blocks.lowest.assign(std::size_t(blocks.columns) * std::size_t(blocks.rows), std::numeric_limits<float>::max());
    blocks.highest.assign(blocks.lowest.size(), -1.0f);
    // Each row of blocks on its own thread.
#pragma omp parallel for schedule(static) if (std::int64_t(width) * height > 65536)
    for (int by = 0; by < blocks.rows; ++by) {
        const std::size_t blockRow = std::size_t(by) * std::size_t(blocks.columns);
        for (int r = by * kParalaxBlock; r < std::min((by + 1) * kParalaxBlock, height); ++r) {
            const float* row = depth.data() + std::size_t(r) * std::size_t(width);
            for (int x0 = 0; x0 < width; x0 += kParalaxBlock) {
                const std::size_t b = blockRow + std::size_t(x0 / kParalaxBlock);
                float lowest = blocks.lowest[b], highest = blocks.highest[b];
                for (int x = x0; x < std::min(x0 + kParalaxBlock, width); ++x) {
                    const float d = row[x];
                    if (!(double(d) < farPlane))
                        continue;
                    lowest = std::min(lowest, d);
                    highest = std::max(highest, d);
                }
                blocks.lowest[b] = lowest;
                blocks.highest[b] = highest;
            }
        }
    }
    return blocks;
}

// Whether the surface points of a block may take colour from a source: false when they all lie
// behind the source or all project to one side outside its image (or into its border). The
// points lie in the frustum piece spanned by the block's corners at its nearest and farthest
// distance. Generous margins: the blend works in single precision, this test only has to keep
// every block that may add colour.
class ParalaxBlockTest
{
public:
    ParalaxBlockTest(const GLCamera& camera, int width, int height)
        : m_toWorld(camera.view_matrix().inverted()), m_unproject(camera.projection_matrix().inverted()),
          m_width(width), m_height(height)
    {
    }

    // The world points of the corners of block (bx, by) at its nearest and farthest distance;
    // false for a block of far pixels only.
    bool corners(const ParalaxBlocks& blocks, int bx, int by, std::array<Vec3d, 8>& world) const
    {
        constexpr double kDepthMargin = 1e-3;
        const std::size_t b = std::size_t(by) * std::size_t(blocks.columns) + std::size_t(bx);
        if (blocks.highest[b] < 0.0f)
            return false;
        const double near = double(blocks.lowest[b]) * (1.0 - kDepthMargin);
        const double far = double(blocks.highest[b]) * (1.0 + kDepthMargin);
        const int px0 = bx * kParalaxBlock, py0 = by * kParalaxBlock;
        const int px1 = std::min(px0 + kParalaxBlock, m_width), py1 = std::min(py0 + kParalaxBlock, m_height);
        for (int corner = 0; corner < 8; ++corner)
            world[std::size_t(corner)] = m_toWorld.transform_point(
                eyePoint((corner & 1) ? px1 : px0, (corner & 2) ? py1 : py0, (corner & 4) ? far : near));
        return true;
    }

    // Whether a block with these corners (see corners()) may take colour from the source.
    static bool reaches(const std::array<Vec3d, 8>& world, const Matrix4x4& worldToImage,
                        const std::array<float, 4>& border)
    {
        constexpr double kImageMargin = 1e-3, kBehindMargin = 1e-4;
        const double lowU = border[0] + kImageMargin, highU = 1.0 - border[0] - kImageMargin;
        const double lowV = border[1] + kImageMargin, highV = 1.0 - border[1] - kImageMargin;
        int front = 0, behind = 0, left = 0, right = 0, below = 0, above = 0;
        for (const Vec3d& corner : world) {
            const Vec3d p = worldToImage.transform_affine(corner);
            if (p[2] < -kBehindMargin) {
                ++behind;
                continue;
            }
            if (!(p[2] > kBehindMargin))
                continue;
            ++front;
            const double u = p[0] / p[2], v = p[1] / p[2];
            left += u < lowU;
            right += u > highU;
            below += v < lowV;
            above += v > highV;
        }
        return !(behind == 8 || (front == 8 && (left == 8 || right == 8 || below == 8 || above == 8)));
    }

private:
    // The eye-space point of a window position at an eye distance, as the blend rebuilds it
    // (on the ray through the near plane).
    Vec3d eyePoint(double wx, double wy, double distance) const
    {
        const Vec3d ray =
            m_unproject.transform_point(Vec3d(2.0 * wx / m_width - 1.0, 2.0 * wy / m_height - 1.0, -1.0));
        return ray * (-distance / ray[2]);
    }

    Matrix4x4 m_toWorld, m_unproject;
    int m_width = 0, m_height = 0;
};

}  // namespace

void ImageParalaxBlender::limitToTargetDepth(const std::vector<float>& depth, int width, int height,
                                             const GLCamera& camera)
{
    m_regions.clear();
    if (width <= 0 || height <= 0 || depth.size() != std::size_t(width) * std::size_t(height) || m_sources.empty())
        return;
    const ParalaxBlocks blocks = paralaxBlocks(depth, width, height, camera.far_plane());
    const ParalaxBlockTest test(camera, width, height);
    m_regions.assign(m_sources.size(), {0, 0, 0, 0});
    for (std::size_t s = 0; s < m_sources.size(); ++s) {
        const SourceImage& source = m_sources[s];
        const std::array<float, 4> border = borderUniforms(source);
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        std::array<Vec3d, 8> world;
        for (int by = 0; by < blocks.rows; ++by)
            for (int bx = 0; bx < blocks.columns; ++bx) {
                if (!test.corners(blocks, bx, by, world) || !test.reaches(world, source.worldToImage, border))
                    continue;
                const int px0 = bx * kParalaxBlock, py0 = by * kParalaxBlock;
                x0 = std::min(x0, px0);
                y0 = std::min(y0, py0);
                x1 = std::max(x1, std::min(px0 + kParalaxBlock, width));
                y1 = std::max(y1, std::min(py0 + kParalaxBlock, height));
            }
        if (x1 > x0 && y1 > y0)
            m_regions[s] = {x0, y0, x1 - x0, y1 - y0};
    }
}

std::array<float, 4> ImageParalaxBlender::borderUniforms(const SourceImage& source) const
{
    const float w = float(std::max(source.width, 1));
    const float h = float(std::max(source.height, 1));
    return {float(m_border) / w, float(m_border) / h, float(m_blendMargin) / w, float(m_blendMargin) / h};
}

namespace {

Matrix4x4 paralaxExtrinsic(const PinholePose& e)
{
    Matrix4x4 extrinsic;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            extrinsic(r, c) = e[std::size_t(r * 4 + c)];
    return extrinsic;
}

}  // namespace

void paralaxSourceMatrices(const PinholeIntrinsics& k, const PinholePose& e, int width, int height,
                           GLMatrix4f& modelView, GLMatrix4f& modelViewProjection)
{
    modelView = GLMatrix4f(paralaxExtrinsic(e));
    modelViewProjection = GLMatrix4f(paralaxSourceProjection(k, e, width, height));
}

Matrix4x4 paralaxSourceProjection(const PinholeIntrinsics& k, const PinholePose& e, int width, int height)
{
    const Matrix4x4 extrinsic = paralaxExtrinsic(e);
    const double w = double(width), h = double(height);
    Matrix4x4 s;   // pixel positions (centres at integers) to texture coordinates
    s(0, 0) = 1.0 / w;
    s(0, 2) = 0.5 / w;
    s(1, 1) = 1.0 / h;
    s(1, 2) = 0.5 / h;
    Matrix4x4 intrinsic;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            intrinsic(r, c) = k[std::size_t(r * 3 + c)];
    return s * intrinsic * extrinsic;
}

bool uploadImageTexture(ImageParalaxBlender& blender, const ColorImage& image, const std::vector<float>& depth,
                        const PinholeIntrinsics& k, const PinholePose& e, int width, int height,
                        const std::shared_ptr<Texture>& stencil)
{
    return uploadImageTexture(blender, image, depth, image.width(), image.height(), k, e, width, height, stencil);
}

bool uploadImageTexture(ImageParalaxBlender& blender, const ColorImage& image, const std::vector<float>& depth,
                        int depthWidth, int depthHeight, const PinholeIntrinsics& k, const PinholePose& e, int width,
                        int height, const std::shared_ptr<Texture>& stencil)
{
    if (image.bits_per_sample() != 32) {
        LOG_ERROR_STREAM("Wrong bps." << std::endl);
        return false;
    }
    const int iw = image.width(), ih = image.height();
    const int dw = depthWidth, dh = depthHeight;
    // The depth texture is read from the array: a shorter one would be read past.
    if (iw <= 0 || ih <= 0 || dw <= 0 || dh <= 0 || depth.size() != std::size_t(dw) * std::size_t(dh)) {
        LOG_ERROR_STREAM("uploadImageTexture: depth of " << depth.size() << " values does not fit "
                  << dw << " x " << dh << " for the image of " << iw << " x " << ih << std::endl);
        return false;
    }
    auto* f = glFunctions("uploadImageTexture");
    if (!f)
        return false;
    ImageParalaxBlender::SourceImage source;
    source.width = width;
    source.height = height;

    // A spare pair of the last resampling with the image's size takes the values into its
    // storage; a new pair gets storage and its sampling state.
    std::vector<ImageParalaxBlender::SpareTextures>& spares = blender.m_spares;
    const auto spare = std::find_if(spares.begin(), spares.end(), [&](const ImageParalaxBlender::SpareTextures& t) {
        return t.width == iw && t.height == ih && t.depthWidth == dw && t.depthHeight == dh;
    });
    if (spare != spares.end()) {
        source.colorTexture = std::move(spare->color);
        source.depthTexture = std::move(spare->depth);
        spares.erase(spare);
        source.colorTexture->bind();
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, iw, ih, GL_RGB, GL_FLOAT, image.data32().data());
        source.colorTexture->release();
        source.depthTexture->bind();
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, dw, dh, GL_RED, GL_FLOAT, depth.data());
        source.depthTexture->release();
        f->glActiveTexture(GL_TEXTURE0);
    } else {
        source.colorTexture = std::make_shared<Texture2D>(GL_TEXTURE1);
        Texture2D& color = *source.colorTexture;
        if (color.name() == 0)
            f->glGenTextures(1, &color.name());
        color.bind();
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB32F, iw, ih, 0, GL_RGB, GL_FLOAT, image.data32().data());
        // No anisotropic filtering: with a single level it only adds probes along the footprint,
        // and software rasterisers spend minutes on them at the edge of a source's view.
        color.setParameter(GL_TEXTURE_MAX_LEVEL, 0);
        color.setParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        color.setParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        color.setParameter(GL_TEXTURE_WRAP_S, GL_REPEAT);
        color.setParameter(GL_TEXTURE_WRAP_T, GL_REPEAT);
        f->glGenerateMipmap(GL_TEXTURE_2D);
        color.release();

        source.depthTexture = std::make_shared<Texture2D>(GL_TEXTURE3);
        Texture2D& depthTexture = *source.depthTexture;
        f->glGenTextures(1, &depthTexture.name());
        depthTexture.bind();
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, dw, dh, 0, GL_RED, GL_FLOAT, depth.data());
        depthTexture.setParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        depthTexture.setParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        depthTexture.setParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        depthTexture.setParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        depthTexture.release();
        f->glActiveTexture(GL_TEXTURE0);
    }

    paralaxSourceMatrices(k, e, width, height, source.modelView, source.modelViewProjection);
    source.worldToImage = paralaxSourceProjection(k, e, width, height);
    source.stencilTexture = stencil;
    blender.m_sources.push_back(std::move(source));
    return true;
}

void ImageParalaxBlender::blend(GLCamera& camera)
{
    auto* f = glFunctions("ImageParalaxBlender::blend");
    if (!f)
        return;
    const Vec2i viewport = camera.viewport_size();
    setRenderCamera(m_renderCamera, camera.view_matrix(), camera.projection_matrix(), viewport[0], viewport[1],
                    camera.near_plane(), camera.far_plane(), camera.fov(), camera.vertical_fov(), 0);
    if (viewport[0] != m_layers.width() || viewport[1] != m_layers.height()) {
        const bool hadStorage = m_layers.width() > 0 && m_layers.height() > 0;
        m_layers.resize(viewport[0], viewport[1]);
        LOG_DEBUG_STREAM("ImageParalaxBlender: resize: " << viewport[0] << " x " << viewport[1] << std::endl);
        if (!hadStorage && m_layers.width() > 0)
            CreateFramebuffers();
    }
    f->glViewport(0, 0, m_layers.width(), m_layers.height());
    m_fbo.bind();
    f->glDrawBuffers(1, kParalaxDrawBuffers);
    f->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);

    f->glEnable(GL_BLEND);
    f->glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    f->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    f->glDisable(GL_DEPTH_TEST);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    if (mp_program) {
        GLSL::Program& program = *mp_program;
        program.use();
        if (m_initialized) {
            Renderer::SetFrameUniforms(mp_program, m_renderCamera);
            program.set_uniform_mat4("ModelView", m_renderCamera.m_view);
            program.set_uniform_mat4("ModelViewProjection", m_renderCamera.m_viewProjection);
            GLMatrix4f inverse = m_renderCamera.m_view;
            invert_matrix4f(inverse);
            program.set_uniform_mat4("InvModelView", inverse);
        }
        const bool limited = m_regions.size() == m_sources.size();
        for (std::size_t index = 0; index < m_sources.size(); ++index) {
            SourceImage& source = m_sources[index];
            if (limited) {
                const std::array<int, 4>& region = m_regions[index];
                if (region[2] <= 0 || region[3] <= 0)
                    continue;   // no pixel of the view can take colour from this source
                f->glEnable(GL_SCISSOR_TEST);
                f->glScissor(region[0], region[1], region[2], region[3]);
            }
            program.set_uniform_int("SrcColorTex", int(source.colorTexture->unit() - GL_TEXTURE0));
            program.set_uniform_int("SrcDepthTex", int(source.depthTexture->unit() - GL_TEXTURE0));
            program.set_uniform_mat4("SrcModelviewProjection", source.modelViewProjection);
            program.set_uniform_mat4("SrcModelview", source.modelView);
            if (mp_targetDepth)
                program.set_uniform_int("TrgDepthTex", int(mp_targetDepth->unit() - GL_TEXTURE0));
            const std::array<float, 4> border = borderUniforms(source);
            program.set_uniform_float("Bordertx", border[0]);
            program.set_uniform_float("Borderty", border[1]);
            program.set_uniform_float("BlendMarginx", border[2]);
            program.set_uniform_float("BlendMarginy", border[3]);
            program.set_uniform_float("RelativeTolerance", paralaxRelativeTolerance());
            if (source.stencilTexture) {
                source.stencilTexture->bind();
                program.set_uniform_int("SrcStencilTex", int(source.stencilTexture->unit() - GL_TEXTURE0));
            }
            program.set_uniform_int("UseSrcStencil", source.stencilTexture ? 1 : 0);
            if (mp_targetDepth)
                mp_targetDepth->bind();
            source.colorTexture->bind();
            source.depthTexture->bind();
            m_quad.draw();
            source.depthTexture->release();
            f->glActiveTexture(source.colorTexture->unit());
            source.colorTexture->release();
            if (mp_targetDepth) {
                f->glActiveTexture(mp_targetDepth->unit());
                mp_targetDepth->release();
            }
            if (source.stencilTexture) {
                f->glActiveTexture(source.stencilTexture->unit());
                source.stencilTexture->release();
            }
            f->glActiveTexture(GL_TEXTURE0);
        }
        f->glDisable(GL_SCISSOR_TEST);
        program.release();
    }
    m_regions.clear();
    f->glDepthMask(GL_TRUE);
    f->glDisable(GL_BLEND);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<float> ImageParalaxBlender::spareDepth()
{
    if (m_spareDepths.empty())
        return {};
    std::vector<float> depth = std::move(m_spareDepths.back());
    m_spareDepths.pop_back();
    return depth;
}

bool ImageParalaxBlender::addProcessorSource(const ColorImage& image, std::vector<float> depth, int depthWidth,
                                             int depthHeight, const PinholeIntrinsics& k, const PinholePose& e,
                                             int width, int height)
{
    const int iw = image.width(), ih = image.height();
    if (image.bits_per_sample() != 8 && image.bits_per_sample() != 32) {
        LOG_ERROR_STREAM("Wrong bps." << std::endl);
        return false;
    }
    if (iw <= 0 || ih <= 0 || depthWidth <= 0 || depthHeight <= 0 ||
        depth.size() != std::size_t(depthWidth) * std::size_t(depthHeight)) {
        LOG_ERROR_STREAM("addProcessorSource: depth of " << depth.size() << " values does not fit " << depthWidth
                                                         << " x " << depthHeight << " for the image of " << iw
                                                         << " x " << ih << std::endl);
        return false;
    }
    ProcessorSource source;
    source.image = &image;
    source.depth = std::move(depth);
    source.depthWidth = depthWidth;
    source.depthHeight = depthHeight;
    source.width = width;
    source.height = height;
    const Matrix4x4 toImage = paralaxSourceProjection(k, e, width, height);
    const Matrix4x4 extrinsic = paralaxExtrinsic(e);
    source.worldToImage = toImage;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            source.imageRows[std::size_t(r * 4 + c)] = float(toImage(r, c));
    for (int c = 0; c < 4; ++c)
        source.worldToDepth[std::size_t(c)] = float(extrinsic(2, c));
    m_processorSources.push_back(std::move(source));
    return true;
}

namespace {

// The parallax tolerance of the blend (and of its shader): at least this share of the
// distance, and never less than the absolute part.
constexpr float kParalaxRelativeTolerance = 0.02f;
constexpr float kParalaxAbsoluteTolerance = 0.03f;

// std::floor as ints, in four lanes, for values well inside the int range, without the
// library call that the baseline instruction set makes of std::floor.
inline __m128i floorToInt4(__m128 value)
{
    const __m128i i = _mm_cvttps_epi32(value);
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), value)));
}

// std::clamp of whole floats (exact below 2^24) into [0, last], as an int, in four lanes.
inline __m128i clampToInt4(__m128 value, __m128 last)
{
    return _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(value, last), _mm_setzero_ps()));
}

// The source's depth for the parallax test at texture coordinates (u, v) (v from the top row;
// the depth's rows run bottom up): the farthest of the four texels around the point, those a
// bilinear sample would read, here the texels (xa, ya), (xb, ya), (xa, yb), (xb, yb) of a depth
// dw wide that the blend works out from the point. The splats of a scan face the scanner, so a
// surface seen at a grazing angle turns into a saw of discs whose depth jumps at every disc's
// edge by more than the test's tolerance; one nearest texel lands on the near side of such a
// jump for points a fraction of a texel from it, which the source would then drop as hidden.
// An occluder is nearer over all four texels.
inline float paralaxSourceDistance(const float* depth, int dw, int xa, int xb, int ya, int yb)
{
    const std::size_t ra = std::size_t(ya) * std::size_t(dw), rb = std::size_t(yb) * std::size_t(dw);
    return std::max(std::max(depth[ra + std::size_t(xa)], depth[ra + std::size_t(xb)]),
                    std::max(depth[rb + std::size_t(xa)], depth[rb + std::size_t(xb)]));
}

// A bilinear sample with repeating edges, as the blend's colour texture gives it, from its
// first texel (ix, iy), not yet wrapped, and the weights (ax, ay) of the next ones, which the
// blend works out from texture coordinates (u, v) (v from the first row) as u w - 1/2 and
// v h - 1/2 split into whole and fraction: red, green and blue in the first three lanes (0 in
// the fourth), each lane with the arithmetic of a single channel.
template <typename Pixel, typename Texel>
__m128 sampleBilinear(const Pixel* pixels, int w, int h, int ix, int iy, float ax, float ay, Texel texel)
{
    // Only the samples on the image's edges wrap.
    auto wrap = [](int i, int n) {
        if (unsigned(i) < unsigned(n))
            return i;
        i %= n;
        return i < 0 ? i + n : i;
    };
    const int x0 = wrap(ix, w), x1 = wrap(ix + 1, w);
    const int y0 = wrap(iy, h), y1 = wrap(iy + 1, h);
    const Pixel* row0 = pixels + std::size_t(y0) * std::size_t(w);
    const Pixel* row1 = pixels + std::size_t(y1) * std::size_t(w);
    const __m128 wx1 = _mm_set1_ps(ax), wx0 = _mm_set1_ps(1.0f - ax);
    const __m128 top = _mm_add_ps(_mm_mul_ps(texel(row0[x0]), wx0), _mm_mul_ps(texel(row0[x1]), wx1));
    const __m128 bottom = _mm_add_ps(_mm_mul_ps(texel(row1[x0]), wx0), _mm_mul_ps(texel(row1[x1]), wx1));
    return _mm_add_ps(_mm_mul_ps(top, _mm_set1_ps(1.0f - ay)), _mm_mul_ps(bottom, _mm_set1_ps(ay)));
}

// The surface pixels of one block of the view, as the blend on the processor visits them: each
// source in turn for all of them, so that one source's depth and photograph are read for the
// block's pixels together.
struct ParalaxBlendBlock
{
    static constexpr int kPixels = kParalaxBlock * kParalaxBlock;
    int count = 0;
    std::array<int, kPixels> pixel{};   // x + y * kParalaxBlock within the block
    alignas(16) std::array<float, kPixels> wx{}, wy{}, wz{};
    // Per source, per surface pixel, worked out for all of them side by side: whether the point
    // lies in front of the source and inside its border, the four depth texels of the parallax
    // test, the distance below which the source sees something nearer, the blend weight, and
    // the bilinear sample's first texel (not yet wrapped) and weights. Points outside take the
    // texels of the source's centre, which nothing reads. Four points at a time, each lane with
    // the arithmetic of one point.
    alignas(16) std::array<int, kPixels> inside{};
    alignas(16) std::array<int, kPixels> texelXA{}, texelXB{}, texelYA{}, texelYB{}, sampleX{}, sampleY{};
    alignas(16) std::array<float, kPixels> nearer{}, weight{}, sampleAX{}, sampleAY{};
    // Per pixel of the block: the sums of colour times weight (red, green, blue, 0) and of the
    // weights.
    __m128 sums[kPixels];
    std::array<float, kPixels> weights{};
};

}  // namespace

float ImageParalaxBlender::paralaxRelativeTolerance() const
{
    return std::max(kParalaxRelativeTolerance, m_splatRadiusScaling);
}

void ImageParalaxBlender::blendOnProcessor(const GLCamera& camera, const std::vector<float>& depth, ColorImage& color,
                                           BinaryStencil& mask, const BinaryStencil& validDepth) const
{
    const Vec2i viewport = camera.viewport_size();
    const int w = viewport[0], h = viewport[1];
    if (w <= 0 || h <= 0 || depth.size() != std::size_t(w) * std::size_t(h))
        return;
    mask.resize(w, h);
    const bool floatColor = color.bits_per_sample() == 32;
    if (floatColor)
        color.resize_for_overwrite(w, h);
    else
        color.resize(w, h);
    Vec3f* const colors = floatColor ? &color.pixel_ref(0, 0) : nullptr;
    const bool depthFits = validDepth.width() == w && validDepth.height() == h;
    const float nearPlane = camera.near_plane(), farPlane = camera.far_plane();
    const float range = farPlane - nearPlane;
    const Matrix4x4 unproject = camera.projection_matrix().inverted();
    const Matrix4x4 toWorld = camera.view_matrix().inverted();
    float inverseProjection[16], eyeToWorld[12];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            inverseProjection[r * 4 + c] = float(unproject(r, c));
            if (r < 3)
                eyeToWorld[r * 4 + c] = float(toWorld(r, c));
        }
    std::vector<float> ndcXs(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        ndcXs[std::size_t(x)] = (float(x) + 0.5f) / float(w) * 2.0f - 1.0f;
    // What a source needs per pixel, in single precision.
    struct Source
    {
        std::array<float, 12> m;
        std::array<float, 4> z;
        float bx, by, highX, highY, mx, my;
        const float* depth;
        int dw, dh;
        const Vec3uc* pixels8;
        const Vec3f* pixels32;
        int iw, ih;
    };
    std::vector<Source> sources;
    for (const ProcessorSource& source : m_processorSources) {
        const float sw = float(std::max(source.width, 1)), sh = float(std::max(source.height, 1));
        const float bx = float(m_border) / sw, by = float(m_border) / sh;
        const ColorImage& image = *source.image;
        const bool eightBit = image.bits_per_sample() == 8;
        sources.push_back({source.imageRows, source.worldToDepth, bx, by, 1.0f - bx, 1.0f - by,
                           std::max(float(m_blendMargin) / sw, 1e-6f), std::max(float(m_blendMargin) / sh, 1e-6f),
                           source.depth.data(), source.depthWidth, source.depthHeight,
                           eightBit ? image.data8().data() : nullptr, eightBit ? nullptr : image.data32().data(),
                           image.width(), image.height()});
    }
    float byteValues[256];
    for (int v = 0; v < 256; ++v)
        byteValues[v] = float(v / 255.0);
    std::uint8_t* cells = mask.cells().data();
    const float relativeTolerance = paralaxRelativeTolerance();
    // Only the sources that may reach a block of the view are visited for its pixels.
    const ParalaxBlocks blocks = paralaxBlocks(depth, w, h, farPlane);
    const ParalaxBlockTest test(camera, w, h);
    const int blockCount = blocks.columns * blocks.rows;
#pragma omp parallel
    {
        ParalaxBlendBlock block;
        std::vector<std::uint32_t> blockSources(sources.size());
#pragma omp for schedule(dynamic, 4)
        for (int t = 0; t < blockCount; ++t) {
            int sourceCount = 0;
            std::array<Vec3d, 8> world;
            if (test.corners(blocks, t % blocks.columns, t / blocks.columns, world))
                for (std::size_t s = 0; s < sources.size(); ++s) {
                    const std::array<float, 4> border = {sources[s].bx, sources[s].by, 0.0f, 0.0f};
                    if (ParalaxBlockTest::reaches(world, m_processorSources[s].worldToImage, border))
                        blockSources[std::size_t(sourceCount++)] = std::uint32_t(s);
                }
            const int tx0 = (t % blocks.columns) * kParalaxBlock, ty0 = (t / blocks.columns) * kParalaxBlock;
            const int tx1 = std::min(tx0 + kParalaxBlock, w), ty1 = std::min(ty0 + kParalaxBlock, h);
            // The surface points of the block's pixels.
            block.count = 0;
            if (sourceCount > 0)
                for (int r = ty0; r < ty1; ++r) {
                    const float ndcY = (float(r) + 0.5f) / float(h) * 2.0f - 1.0f;
                    const float* depthRow = depth.data() + std::size_t(r) * std::size_t(w);
                    for (int x = tx0; x < tx1; ++x) {
                        // The target depth as the depth texture stores it: linear in [0, 1].
                        const float linear = std::clamp((depthRow[x] - nearPlane) / range, 0.0f, 1.0f);
                        if (!(linear < 1.0f - 1e-6f))
                            continue;
                        const float eyeZ = -(nearPlane + linear * range);
                        const float ndcX = ndcXs[std::size_t(x)];
                        float ray[4];
                        for (int i = 0; i < 4; ++i)
                            ray[i] = inverseProjection[i * 4] * ndcX + inverseProjection[i * 4 + 1] * ndcY -
                                     inverseProjection[i * 4 + 2] + inverseProjection[i * 4 + 3];
                        // On the ray through the near plane at the eye distance (the w of the ray cancels).
                        const float scale = eyeZ / ray[2];
                        const float eye[3] = {ray[0] * scale, ray[1] * scale, ray[2] * scale};
                        const std::size_t j = std::size_t(block.count++);
                        block.pixel[j] = (x - tx0) + (r - ty0) * kParalaxBlock;
                        block.wx[j] = eyeToWorld[0] * eye[0] + eyeToWorld[1] * eye[1] + eyeToWorld[2] * eye[2] +
                                      eyeToWorld[3];
                        block.wy[j] = eyeToWorld[4] * eye[0] + eyeToWorld[5] * eye[1] + eyeToWorld[6] * eye[2] +
                                      eyeToWorld[7];
                        block.wz[j] = eyeToWorld[8] * eye[0] + eyeToWorld[9] * eye[1] + eyeToWorld[10] * eye[2] +
                                      eyeToWorld[11];
                    }
                }
            std::fill(std::begin(block.sums), std::end(block.sums), _mm_setzero_ps());
            std::fill(block.weights.begin(), block.weights.end(), 0.0f);
            const int count = block.count;
            for (int k = 0; k < sourceCount && count > 0; ++k) {
                const Source& source = sources[blockSources[k]];
                const float* m = source.m.data();
                const float* z = source.z.data();
                // Where the surface points fall in the source; outside the image, within its
                // border or behind the source camera they take nothing from it.
                const __m128 bx = _mm_set1_ps(source.bx), by = _mm_set1_ps(source.by);
                const __m128 highX = _mm_set1_ps(source.highX), highY = _mm_set1_ps(source.highY);
                const __m128 mx = _mm_set1_ps(source.mx), my = _mm_set1_ps(source.my);
                const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
                const __m128 dw4 = _mm_set1_ps(float(source.dw)), dh4 = _mm_set1_ps(float(source.dh));
                const __m128 lastX = _mm_set1_ps(float(source.dw - 1)), lastY = _mm_set1_ps(float(source.dh - 1));
                const __m128 iw4 = _mm_set1_ps(float(source.iw)), ih4 = _mm_set1_ps(float(source.ih));
                auto row = [](const float* r, __m128 x, __m128 y, __m128 zz) {
                    // r[0] * x + r[1] * y + r[2] * zz + r[3], left to right
                    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(r[0]), x),
                                                            _mm_mul_ps(_mm_set1_ps(r[1]), y)),
                                                 _mm_mul_ps(_mm_set1_ps(r[2]), zz)),
                                      _mm_set1_ps(r[3]));
                };
                for (int j = 0; j < count; j += 4) {
                    const __m128 x = _mm_load_ps(block.wx.data() + j), y = _mm_load_ps(block.wy.data() + j);
                    const __m128 zz = _mm_load_ps(block.wz.data() + j);
                    const __m128 pz = row(m + 8, x, y, zz);
                    const __m128 u = _mm_div_ps(row(m, x, y, zz), pz);
                    const __m128 v = _mm_div_ps(row(m + 4, x, y, zz), pz);
                    // std::min(a, b) is b < a ? b : a.
                    const __m128 insideX = _mm_min_ps(_mm_sub_ps(highX, u), _mm_sub_ps(u, bx));
                    const __m128 insideY = _mm_min_ps(_mm_sub_ps(highY, v), _mm_sub_ps(v, by));
                    const __m128 pointDistance = row(z, x, y, zz);
                    const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(pz, _mm_set1_ps(1e-6f)),
                                                                _mm_cmpgt_ps(insideX, zero)),
                                                     _mm_cmpgt_ps(insideY, zero));
                    _mm_store_si128(reinterpret_cast<__m128i*>(block.inside.data() + j),
                                    _mm_srli_epi32(_mm_castps_si128(inside), 31));
                    // The tolerance, the ramps and the weight as the blend defines them; the
                    // lanes of points inside their border hold no NaN.
                    const __m128 tolerance =
                        _mm_max_ps(_mm_mul_ps(_mm_set1_ps(relativeTolerance), pointDistance),
                                   _mm_set1_ps(kParalaxAbsoluteTolerance));
                    _mm_store_ps(block.nearer.data() + j, _mm_sub_ps(pointDistance, tolerance));
                    const __m128 rampX = _mm_max_ps(_mm_min_ps(_mm_div_ps(insideX, mx), one), zero);
                    const __m128 rampY = _mm_max_ps(_mm_min_ps(_mm_div_ps(insideY, my), one), zero);
                    _mm_store_ps(block.weight.data() + j, _mm_max_ps(_mm_mul_ps(rampX, rampY), _mm_set1_ps(1e-4f)));
                    const __m128 su = _mm_or_ps(_mm_and_ps(inside, u), _mm_andnot_ps(inside, half));
                    const __m128 sv = _mm_or_ps(_mm_and_ps(inside, v), _mm_andnot_ps(inside, half));
                    // The parallax test's texels (see paralaxSourceDistance).
                    const __m128 x0 = _mm_cvtepi32_ps(floorToInt4(_mm_sub_ps(_mm_mul_ps(su, dw4), half)));
                    const __m128 y0 =
                        _mm_cvtepi32_ps(floorToInt4(_mm_sub_ps(_mm_mul_ps(_mm_sub_ps(one, sv), dh4), half)));
                    _mm_store_si128(reinterpret_cast<__m128i*>(block.texelXA.data() + j), clampToInt4(x0, lastX));
                    _mm_store_si128(reinterpret_cast<__m128i*>(block.texelXB.data() + j),
                                    clampToInt4(_mm_add_ps(x0, one), lastX));
                    _mm_store_si128(reinterpret_cast<__m128i*>(block.texelYA.data() + j), clampToInt4(y0, lastY));
                    _mm_store_si128(reinterpret_cast<__m128i*>(block.texelYB.data() + j),
                                    clampToInt4(_mm_add_ps(y0, one), lastY));
                    // The bilinear sample's first texel and weights.
                    const __m128 tx = _mm_sub_ps(_mm_mul_ps(su, iw4), half);
                    const __m128 ty = _mm_sub_ps(_mm_mul_ps(sv, ih4), half);
                    const __m128i ix = floorToInt4(tx), iy = floorToInt4(ty);
                    _mm_store_si128(reinterpret_cast<__m128i*>(block.sampleX.data() + j), ix);
                    _mm_store_si128(reinterpret_cast<__m128i*>(block.sampleY.data() + j), iy);
                    _mm_store_ps(block.sampleAX.data() + j, _mm_sub_ps(tx, _mm_cvtepi32_ps(ix)));
                    _mm_store_ps(block.sampleAY.data() + j, _mm_sub_ps(ty, _mm_cvtepi32_ps(iy)));
                }
                for (int j = 0; j < count; ++j) {
                    if (!block.inside[std::size_t(j)])
                        continue;
                    const std::size_t jj = std::size_t(j);
                    const float sourceDistance =
                        paralaxSourceDistance(source.depth, source.dw, block.texelXA[jj], block.texelXB[jj],
                                              block.texelYA[jj], block.texelYB[jj]);
                    if (sourceDistance < block.nearer[jj])
                        continue;   // the source sees something nearer
                    const float weight = block.weight[jj];
                    const int ix = block.sampleX[jj], iy = block.sampleY[jj];
                    const float ax = block.sampleAX[jj], ay = block.sampleAY[jj];
                    const __m128 c =
                        source.pixels8
                            ? sampleBilinear(source.pixels8, source.iw, source.ih, ix, iy, ax, ay,
                                             [&](const Vec3uc& t) {
                                                 return _mm_setr_ps(byteValues[t[0]], byteValues[t[1]],
                                                                    byteValues[t[2]], 0.0f);
                                             })
                            : sampleBilinear(source.pixels32, source.iw, source.ih, ix, iy, ax, ay,
                                             [](const Vec3f& t) { return _mm_setr_ps(t[0], t[1], t[2], 0.0f); });
                    const std::size_t p = std::size_t(block.pixel[std::size_t(j)]);
                    block.sums[p] = _mm_add_ps(block.sums[p], _mm_mul_ps(c, _mm_set1_ps(weight)));
                    block.weights[p] += weight;
                }
            }
            for (int r = ty0; r < ty1; ++r) {
                const int y = h - 1 - r;
                const std::size_t row = std::size_t(y) * std::size_t(w);
                const std::size_t first = std::size_t(r - ty0) * std::size_t(kParalaxBlock);
                // The colours of the row's pixels. A pixel that no source covers has sums of 0
                // and is divided by 1: black, with no branch around the division.
                float red[kParalaxBlock], green[kParalaxBlock], blue[kParalaxBlock];
                for (int i = 0; i < tx1 - tx0; ++i) {
                    const float weights = block.weights[first + std::size_t(i)];
                    alignas(16) float quotient[4];
                    _mm_store_ps(quotient, _mm_div_ps(block.sums[first + std::size_t(i)],
                                                      _mm_set1_ps(weights > 0.0f ? weights : 1.0f)));
                    red[i] = quotient[0];
                    green[i] = quotient[1];
                    blue[i] = quotient[2];
                }
                for (int x = tx0; x < tx1; ++x) {
                    const int i = x - tx0;
                    const std::size_t cell = row + std::size_t(x);
                    const bool covered = block.weights[first + std::size_t(i)] > 0.0f;
                    const bool valid = depthFits ? (validDepth.cells()[cell] & 1u) != 0 : validDepth.test(x, y, 1u);
                    cells[cell] = resampleMaskBits(valid, covered);
                    if (colors) {
                        // Channel by channel: a whole Vec3f through memory stalls on the store.
                        float* out = colors[cell].data();
                        out[0] = red[i];
                        out[1] = green[i];
                        out[2] = blue[i];
                    } else {
                        color.set_color(x, y, Vec3f(red[i], green[i], blue[i]));
                    }
                }
            }
        }
    }
}

void ImageParalaxBlender::getResult(ColorImage& color, BinaryStencil& mask, const BinaryStencil& validDepth)
{
    const int w = m_layers.width(), h = m_layers.height();
    if (w <= 0 || h <= 0 || !m_layers.get_layer_data(m_colorLayer, m_readColors))
        return;
    mask.resize(w, h);
    const bool depthFits = validDepth.width() == w && validDepth.height() == h;
    if (color.bits_per_sample() == 32)
        color.resize_for_overwrite(w, h);
    else
        color.resize(w, h);
    std::uint8_t* cells = mask.cells().data();
    const float* colors = m_readColors.data();
#pragma omp parallel for schedule(static)
    for (int r = 0; r < h; ++r) {
        const int y = h - 1 - r;
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (std::size_t(r) * std::size_t(w) + std::size_t(x)) * 4;
            const std::size_t cell = std::size_t(x) + std::size_t(y) * std::size_t(w);
            const float a = colors[i + 3];
            const Vec3f rgb = a > 0.0f ? Vec3f(colors[i] / a, colors[i + 1] / a, colors[i + 2] / a) : Vec3f(0, 0, 0);
            const bool covered = a > 0.0f;
            const bool valid = depthFits ? (validDepth.cells()[cell] & 1u) != 0 : validDepth.test(x, y, 1u);
            cells[cell] = resampleMaskBits(valid, covered);
            color.set_color(x, y, rgb);
        }
    }
}

}  // namespace Xol
