#include "ProcessingGL/PanoramaStitcherGL.h"

#include "Geometry/BinaryStencil.h"
#include "Geometry/GLCamera.h"
#include "Image/ColorImage.h"
#include "Image/ImageCompletion.h"
#include "Image/ImageDistanceField.h"
#include "Image/MembraneSolver.h"
#include "Image/PanoramaImage.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/SplatRenderObject.h"
#include "OpenGL/SplatRenderer.h"
#include "PointCloud/PointData.h"
#include "ProcessingGL/ImageParalaxBlender.h"
#include "ProcessingGL/OcclusionRenderer.h"
#include "Utils/StopWatch.h"
#include "Utils/LogStream.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <memory>
#include <utility>

namespace Xol {

namespace {

constexpr double kStitcherFarEpsilon = 1e-5;

}  // namespace

PanoramaStitcherGL::PanoramaStitcherGL() { m_visibility.set_defaults(0.01); }

PanoramaStitcherGL::~PanoramaStitcherGL() = default;

bool PanoramaStitcherGL::initialize()
{
    mp_camera = std::make_shared<GLCamera>();
    mp_camera->set_near(0.01f);
    mp_splatObjects = std::make_shared<ObjectManagerT<SplatRenderObject>>();
    mp_splatRenderer = std::make_shared<SplatRenderer>();
    mp_occlusionRenderer = std::make_shared<OcclusionRenderer>(mp_camera, mp_splatRenderer, mp_splatObjects);
    // The programs are compiled by the first pass that draws with them (loadPrograms): the
    // resampling rasterises and blends on the processor and never does, and a software
    // renderer takes a fifth of a second to compile them.
    m_programsLoaded = false;
    if (!locateShaderDirectory())
        return false;
    // Every scan renders its source views at the photographs' size and its sides at the side
    // size: both keep their storage from one scan to the next.
    mp_occlusionRenderer->layers().setKeepPreviousSize(true);
    mp_splatRenderer->layers().setKeepPreviousSize(true);
    mp_blender = std::make_shared<ImageParalaxBlender>();
    m_visibility.set_defaults(0.01);
    m_visibility.splat_size = 1.0f;
    m_visibility.print();
    return true;
}

bool PanoramaStitcherGL::loadPrograms()
{
    if (m_programsLoaded)
        return true;
    if (!mp_occlusionRenderer || !mp_blender || !mp_occlusionRenderer->LoadShaders())
        return false;
    mp_blender->Initialize();
    m_programsLoaded = true;
    return true;
}

bool PanoramaStitcherGL::uploadCloud(const PointData& cloud)
{
    if (!mp_camera || !mp_splatObjects)
        return false;
    StopWatch watch;
    Vec3d lo, hi;
    cloud.compute_bbox(lo, hi);
    mp_camera->set_far(float(5.0 * (hi - lo).norm()));
    auto object = std::make_shared<SplatRenderObject>();
    object->createArrayData(SplatArrayData::Settings{});
    object->m_arrayData->upload(cloud);
    mp_cloud = object;
    mp_splatObjects->add("splat_cloud", object);
    m_depthCloud.assign(cloud);
    LOG_DEBUG_STREAM("Uploaded point cloud: " << watch.elapsedMs() << std::endl);
    return true;
}

void PanoramaStitcherGL::clear()
{
    if (mp_splatObjects)
        mp_splatObjects->clear();
    mp_cloud.reset();
    m_depthCloud.clear();
}

Matrix4x4 PanoramaStitcherGL::depthCloudModel()
{
    // The uniforms the depth-only program would draw the cloud with.
    m_depthCloud.radiusBaseFactor = mp_splatRenderer ? mp_splatRenderer->RadiusBaseFactor() : 1.0f;
    m_depthCloud.radiusDistanceScaling = mp_cloud ? mp_cloud->m_radiusDistanceScaling : -1.0f;
    m_depthCloud.depthOffset = mp_cloud ? mp_cloud->m_depthOffset : 0.0f;
    return mp_cloud ? mp_cloud->m_modelMatrix : Matrix4x4();
}

void PanoramaStitcherGL::rasterizeDepth(std::vector<float>& depth, int width, int height)
{
    const Matrix4x4 model = depthCloudModel();
    rasterizeSplatDepth(m_depthCloud, mp_camera->view_matrix() * model, mp_camera->projection_matrix(), width, height,
                        mp_camera->near_plane(), mp_camera->far_plane(), depth);
}

void PanoramaStitcherGL::rasterizeDepths(const std::vector<DepthView>& views)
{
    const Matrix4x4 model = depthCloudModel();
    struct Camera
    {
        Matrix4x4 view, projection;
    };
    std::vector<Camera> cameras;
    for (const DepthView& v : views) {
        setCamera(v.k, v.e, v.cameraWidth, v.cameraHeight);
        cameras.push_back({mp_camera->view_matrix() * model, mp_camera->projection_matrix()});
    }
    const float nearPlane = mp_camera->near_plane(), farPlane = mp_camera->far_plane();
    // The largest views first.
    std::vector<std::size_t> order(views.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::int64_t(views[a].width) * views[a].height > std::int64_t(views[b].width) * views[b].height;
    });
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t j = 0; j < std::int64_t(order.size()); ++j) {
        const std::size_t i = order[std::size_t(j)];
        rasterizeSplatDepth(m_depthCloud, cameras[i].view, cameras[i].projection, views[i].width, views[i].height,
                            nearPlane, farPlane, *views[i].depth);
    }
}

Matrix4x4 glProjectionFromIntrinsics(const PinholeIntrinsics& k, int width, int height, double n, double f)
{
    const double fx = k[0], fy = k[4], cx = k[2], cy = k[5];
    const double left = -(cx + 0.5) * n / fx;
    const double right = (double(width) - cx - 0.5) * n / fx;
    const double bottom = -(double(height) - cy - 0.5) * n / fy;
    const double top = (cy + 0.5) * n / fy;
    Matrix4x4 p;
    p.set_identity();
    p(0, 0) = 2.0 * n / (right - left);
    p(0, 2) = (right + left) / (right - left);
    p(1, 1) = 2.0 * n / (top - bottom);
    p(1, 2) = (top + bottom) / (top - bottom);
    p(2, 2) = -(f + n) / (f - n);
    p(2, 3) = -2.0 * f * n / (f - n);
    p(3, 2) = -1.0;
    p(3, 3) = 0.0;
    return p;
}

Matrix4x4 glViewFromPose(const PinholePose& e)
{
    Matrix4x4 v;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            v(r, c) = (r == 0 ? 1.0 : -1.0) * e[std::size_t(r * 4 + c)];
    return v;
}

void PanoramaStitcherGL::setCamera(const PinholeIntrinsics& k, const PinholePose& e, int width, int height)
{
    mp_camera->set_projection_matrix(
        glProjectionFromIntrinsics(k, width, height, mp_camera->near_plane(), mp_camera->far_plane()));
    mp_camera->set_pose(glViewFromPose(e));
}

bool PanoramaStitcherGL::renderSourceDepth(const PanoramaStitcher::SingleImage& image, std::vector<float>& depth,
                                           double radiusScaling, int width, int height, BinaryStencil* stencil)
{
    if (!mp_splatRenderer || !mp_camera || !mp_occlusionRenderer || !loadPrograms())
        return false;
    if (!mp_cloud) {
        LOG_ERROR_STREAM("No splatcloud uploaded" << std::endl);
        return false;
    }
    mp_cloud->m_radiusDistanceScaling = float(radiusScaling);
    mp_splatRenderer->SetRadiusBaseFactor(m_visibility.splat_size);
    const Vec2i viewport = mp_camera->viewport_size();
    if (viewport[0] != width || viewport[1] != height) {
        mp_occlusionRenderer->Resize(width, height);
        mp_camera->set_viewport(width, height);
    }
    // The frustum of the whole image, whatever the number of pixels it is rendered at.
    setCamera(image.intrinsics, image.pose, image.width, image.height);
    // Rasterised on the processor; the depth texture handed to the blender holds it too.
    rasterizeDepth(depth, width, height);
    if (mp_occlusionRenderer->layers().width() == width && mp_occlusionRenderer->layers().height() == height)
        mp_occlusionRenderer->setDepth(depth);
    if (mp_blender)
        mp_blender->mp_targetDepth = mp_occlusionRenderer->depthTexture();
    if (stencil)
        depthToMask(depth, width, height, *stencil, mp_camera->far_plane(), 1);
    return true;
}

bool PanoramaStitcherGL::renderSourceView(const PanoramaStitcher::SingleImage& image, std::vector<float>& depth,
                                          double radiusScaling, const QString& dumpPath, BinaryStencil* stencil)
{
    if (dumpPath.isEmpty() || !mp_splatRenderer || !mp_camera || !mp_occlusionRenderer || !mp_cloud ||
        !loadPrograms())
        return renderSourceDepth(image, depth, radiusScaling, image.width, image.height, stencil);
    // The splats' blended colours for the picture; the depth pass leaves them in place.
    mp_cloud->m_radiusDistanceScaling = float(radiusScaling);
    mp_splatRenderer->SetRadiusBaseFactor(m_visibility.splat_size);
    const Vec2i viewport = mp_camera->viewport_size();
    if (viewport[0] != image.width || viewport[1] != image.height) {
        mp_occlusionRenderer->Resize(image.width, image.height);
        mp_camera->set_viewport(image.width, image.height);
    }
    setCamera(image.intrinsics, image.pose, image.width, image.height);
    mp_occlusionRenderer->RenderSplats(true);
    renderSourceDepth(image, depth, radiusScaling, image.width, image.height, stencil);
    QImage depthImage;
    const float nearPlane = mp_camera->near_plane(), farPlane = mp_camera->far_plane();
    depthToImage(depth, mp_occlusionRenderer->layers().width(), mp_occlusionRenderer->layers().height(), depthImage,
                 nearPlane, farPlane);
    depthImage.save(dumpPath);
    const QFileInfo info(dumpPath);
    const QString base = info.absolutePath() + "/" + info.completeBaseName();
    ColorImage color(8, 0);
    mp_occlusionRenderer->getColorImage(color);
    color.save(base + "_color.png");
    if (stencil) {
        QImage stencilImage;
        stencil->to_image(stencilImage, 1u, false);
        stencilImage.save(base + "_stencil.png");
    }
    return true;
}

bool upload_range_data(const PointData& scan, const std::shared_ptr<PanoramaStitcherGL>& stitcher,
                       unsigned char filterMask)
{
    if (!stitcher)
        return false;
    StopWatch watch;
    const bool spherical = scan.has_sphericals();
    const std::int64_t n = std::int64_t(scan.size());
    PointData cloud;
    cloud.resize(std::size_t(n));
    cloud.request_points();
    cloud.request_normals();
    std::vector<unsigned char> keep(std::size_t(n), 1);
    std::vector<Vec3f>& positions = *cloud.points();
    std::vector<Vec3f>& normals = *cloud.normals();
    const bool hasFilterBits = scan.filter_bits() != nullptr;
    const std::vector<Vec3f>* scanPoints = scan.points();
    if (!spherical && !scanPoints)
        std::fill(keep.begin(), keep.end(), 0);
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < n; ++i) {
        const std::size_t k = std::size_t(i);
        const bool filtered = hasFilterBits && scan.test_filter(k, filterMask);
        Vec3f p;
        if (spherical) {
            const Vec3f s = scan.spherical(k);
            float r = s[0];
            if (filtered || r < 0.1f)
                r = 200.0f;
            const float a = s[1] * float(M_PI / 180.0);
            const float e = s[2] * float(M_PI / 180.0);
            p = Vec3f(r * std::sin(e) * std::cos(a), r * std::sin(e) * std::sin(a), r * std::cos(e));
        } else {
            if (filtered || !scanPoints) {
                keep[k] = 0;
                continue;
            }
            p = (*scanPoints)[k];
        }
        const float squared = p.sqrnorm();
        if (!(squared >= 0.01f)) {
            keep[k] = 0;
            continue;
        }
        positions[k] = p;
        normals[k] = p / std::sqrt(squared);
    }
    cloud.keep_points(keep);
    LOG_DEBUG_STREAM("upload_range_data: prepare: " << watch.elapsedMs() << std::endl);
    stitcher->uploadCloud(cloud);
    return true;
}

void morphologicalFill(std::vector<float>& depth, float farValue, int width, int height, float threshold,
                       int iterations)
{
    StopWatch watch;
    if (width <= 0 || height <= 0 || depth.size() < std::size_t(width) * std::size_t(height))
        return;
    const double limit = double(farValue) - kStitcherFarEpsilon;
    auto isFar = [&](std::size_t i) { return double(depth[i]) > limit; };
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    std::size_t firstFar = 0;
    while (firstFar < pixels && !isFar(firstFar))
        ++firstFar;
    if (firstFar == pixels) {
        // Without far pixels there is nothing to fill.
        LOG_DEBUG_STREAM("Morphological fill: " << watch.elapsedMs() << " far pixel: 0" << std::endl);
        return;
    }
    BinaryStencil surface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!isFar(std::size_t(y) * std::size_t(width) + std::size_t(x)))
                surface.set_bits(x, y, true, 1u);
    ImageDistanceField field(surface);
    field.compute(1.5 * iterations);
    std::vector<std::int32_t> candidates;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            if (isFar(i) && field.closest_index(x, y) != -1)
                candidates.push_back(std::int32_t(i));
        }

    // The in-image neighbours of a pixel (itself excluded) through a visitor.
    auto forNeighbours = [&](std::int32_t i, auto&& visit) {
        const int x = i % width, y = i / width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0)
                    continue;
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height)
                    visit(std::size_t(ny) * std::size_t(width) + std::size_t(nx), dx, dy);
            }
    };
    std::vector<std::pair<std::int32_t, float>> notes;
    notes.reserve(candidates.size());
    for (int pass = 0; pass < iterations; ++pass) {
        notes.clear();
        for (std::int32_t i : candidates) {
            float lowest = std::numeric_limits<float>::max();
            forNeighbours(i, [&](std::size_t j, int, int) { lowest = std::min(lowest, depth[j]); });
            if (depth[std::size_t(i)] - lowest > threshold)
                notes.emplace_back(i, lowest);
        }
        for (const auto& [i, value] : notes)
            depth[std::size_t(i)] = value;
    }
    for (int pass = 0; pass < iterations; ++pass) {
        notes.clear();
        for (std::int32_t i : candidates) {
            float highest = depth[std::size_t(i)];
            forNeighbours(i, [&](std::size_t j, int, int) { highest = std::max(highest, depth[j]); });
            if (double(highest) > limit)
                notes.emplace_back(i, farValue);
        }
        for (const auto& [i, value] : notes)
            depth[std::size_t(i)] = value;
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (std::int32_t i : candidates) {
            if (isFar(std::size_t(i)))
                continue;
            double sum = 4.0 * depth[std::size_t(i)];
            double weights = 4.0;
            forNeighbours(i, [&](std::size_t j, int dx, int dy) {
                if (isFar(j))
                    return;
                const double w = (dx == 0 || dy == 0) ? 2.0 : 1.0;
                sum += w * depth[j];
                weights += w;
            });
            depth[std::size_t(i)] = float(sum / weights);
        }
    }
    LOG_DEBUG_STREAM("Morphological fill: " << watch.elapsedMs() << " far pixel: " << candidates.size() << std::endl);
}

namespace {

// One connected part (4-neighbours) of the pixels to inpaint of a side, with the box around
// it one pixel wider on every side: every pixel of the part keeps all its neighbours there,
// and the part reaches a known pixel in the box exactly when it does in the side. The parts
// do not touch, so the side's system falls apart into one independent system per part,
// each solved on its box alone.
struct PanoramaInpaintPart
{
    ColorImage* color = nullptr;
    int x0 = 0, y0 = 0, width = 0, height = 0;
    int seedX = 0, seedY = 0;    // its first pixel
    std::int64_t pixels = 0;     // a part of one pixel takes singleColor instead of a box
    Vec3f singleColor{0.0f, 0.0f, 0.0f};
    ColorImage box;
    std::vector<std::int32_t> labels;
    ImageCompletion::EdgeWeights weights;
    ColorImage result;
    std::vector<std::int32_t> solved;   // pixels of the box that got a colour
};

// Tells the pixels to inpaint (mask bit 128) of a side n pixels wide; a mask of the side's
// size is read straight from its cells.
class PanoramaToInpaint
{
public:
    PanoramaToInpaint(const BinaryStencil& mask, int n)
        : m_mask(mask), m_cells(mask.width() == n && mask.height() == n ? mask.cells().data() : nullptr), m_n(n)
    {
    }
    bool operator()(int x, int y) const
    {
        return m_cells ? (m_cells[std::size_t(x) + std::size_t(y) * std::size_t(m_n)] & 128u) != 0
                       : m_mask.test(x, y, 128u);
    }

private:
    const BinaryStencil& m_mask;
    const std::uint8_t* m_cells;
    int m_n;
};

// The side's depth at pixel (x, y) of a side n pixels wide (the depth's rows run bottom up).
float panoramaInpaintDepth(const std::vector<float>& depth, int n, int x, int y)
{
    return depth[std::size_t(n - 1 - y) * std::size_t(n) + std::size_t(x)];
}

// The coupling of two neighbouring pixels of depths a and b: 1 / (|depth step| + 1).
float panoramaInpaintCoupling(float a, float b)
{
    return 1.0f / (std::abs(b - a) + 1.0f);
}

// Marks the pixels to inpaint green and cuts them into parts; `part` tells the part of every
// pixel to inpaint (the other pixels' entries are left unset).
void panoramaInpaintParts(ColorImage& color, const BinaryStencil& mask, std::vector<PanoramaInpaintPart>& parts,
                          std::unique_ptr<std::int32_t[]>& part)
{
    const int n = color.width();
    // Only the pixels to inpaint hold a part (-1 until the flood reaches them); the others
    // are never read, so the array is not filled and its pages stay untouched there.
    part = std::make_unique_for_overwrite<std::int32_t[]>(std::size_t(n) * std::size_t(n));
    const PanoramaToInpaint toInpaint(mask, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (toInpaint(x, y))
                part[std::size_t(x) + std::size_t(y) * std::size_t(n)] = -1;
    std::vector<std::array<int, 2>> stack;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const std::size_t start = std::size_t(x) + std::size_t(y) * std::size_t(n);
            if (!toInpaint(x, y) || part[start] >= 0)
                continue;
            const std::int32_t id = std::int32_t(parts.size());
            int x0 = x, y0 = y, x1 = x, y1 = y;
            std::int64_t pixels = 0;
            part[start] = id;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++pixels;
                color.set_color(px, py, Vec3f(0.0f, 1.0f, 0.0f));
                x0 = std::min(x0, px);
                x1 = std::max(x1, px);
                y0 = std::min(y0, py);
                y1 = std::max(y1, py);
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& q : next) {
                    if (q[0] < 0 || q[1] < 0 || q[0] >= n || q[1] >= n)
                        continue;
                    const std::size_t k = std::size_t(q[0]) + std::size_t(q[1]) * std::size_t(n);
                    if (toInpaint(q[0], q[1]) && part[k] < 0) {
                        part[k] = id;
                        stack.push_back({q[0], q[1]});
                    }
                }
            }
            PanoramaInpaintPart entry;
            entry.color = &color;
            entry.seedX = x;
            entry.seedY = y;
            entry.pixels = pixels;
            entry.x0 = std::max(x0 - 1, 0);
            entry.y0 = std::max(y0 - 1, 0);
            entry.width = std::min(x1 + 1, n - 1) - entry.x0 + 1;
            entry.height = std::min(y1 + 1, n - 1) - entry.y0 + 1;
            parts.push_back(std::move(entry));
        }
}

// The box of a part: its colours, labels (the part unknown, all else known) and the
// couplings 1 / (|depth step| + 1) of its neighbouring pixels. Reads the side only.
void panoramaInpaintBox(PanoramaInpaintPart& part, const std::vector<float>& depth,
                        const BinaryStencil& mask, const std::int32_t* partOf, std::int32_t id)
{
    const ColorImage& color = *part.color;
    const int n = color.width();
    const int w = part.width, h = part.height;
    part.box = ColorImage(color.bits_per_sample(), color.color_space());
    part.box.resize_for_overwrite(w, h);
    part.labels.assign(std::size_t(w) * std::size_t(h), ImageCompletion::Known);
    part.weights.width = w;
    part.weights.height = h;
    part.weights.horizontal.resize(std::size_t(std::max(w - 1, 0)) * std::size_t(h));
    part.weights.vertical.resize(std::size_t(w) * std::size_t(std::max(h - 1, 0)));
    auto depthAt = [&](int x, int y) { return panoramaInpaintDepth(depth, n, x, y); };
    const PanoramaToInpaint toInpaint(mask, n);
    for (int by = 0; by < h; ++by) {
        const int y = part.y0 + by;
        for (int bx = 0; bx < w; ++bx) {
            const int x = part.x0 + bx;
            const float d = depthAt(x, y);
            if (bx + 1 < w)
                part.weights.horizontal[std::size_t(bx) + std::size_t(by) * std::size_t(w - 1)] =
                    panoramaInpaintCoupling(d, depthAt(x + 1, y));
            if (by + 1 < h)
                part.weights.vertical[std::size_t(bx) + std::size_t(by) * std::size_t(w)] =
                    panoramaInpaintCoupling(d, depthAt(x, y + 1));
            if (toInpaint(x, y) && partOf[std::size_t(x) + std::size_t(y) * std::size_t(n)] == id)
                part.labels[std::size_t(bx) + std::size_t(by) * std::size_t(w)] = ImageCompletion::Unknown;
            part.box.set_color(bx, by, color.color_at(x, y));
        }
    }
}

// A part of one pixel: its membrane is the mean of its neighbours weighted by their couplings,
// the solution of its one equation, without the box and the solver's setup. Reads the side only.
void panoramaInpaintPixel(PanoramaInpaintPart& part, const std::vector<float>& depth)
{
    const ColorImage& color = *part.color;
    const int n = color.width();
    const int x = part.seedX, y = part.seedY;
    const float d = panoramaInpaintDepth(depth, n, x, y);
    std::array<double, 3> sum{0.0, 0.0, 0.0};
    double weights = 0.0;
    const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& q : next) {
        if (q[0] < 0 || q[1] < 0 || q[0] >= n || q[1] >= n)
            continue;
        const float w = panoramaInpaintCoupling(d, panoramaInpaintDepth(depth, n, q[0], q[1]));
        const Vec3f c = color.color_at(q[0], q[1]);
        for (int k = 0; k < 3; ++k)
            sum[std::size_t(k)] += double(w) * double(c[k]);
        weights += double(w);
    }
    part.singleColor = Vec3f(float(sum[0] / weights), float(sum[1] / weights), float(sum[2] / weights));
}

// Parts of more pixels than this are solved by multigrid, whose work grows linearly with the
// part, smaller ones by the direct factorisation (also when the iteration fails).
constexpr std::ptrdiff_t kInpaintMultigridPixels = 4096;

bool panoramaInpaintSolve(PanoramaInpaintPart& part, MembraneWorkspace& workspace)
{
    part.result = ColorImage(part.box.bits_per_sample(), part.box.color_space());
    const std::ptrdiff_t unknowns = std::count(part.labels.begin(), part.labels.end(), ImageCompletion::Unknown);
    bool solved = unknowns > kInpaintMultigridPixels &&
                  solveMembrane(part.box, part.labels, &part.weights, part.result, part.solved,
                                MembraneSolverSettings(), &workspace);
    if (!solved) {
        ImageCompletion completion;
        solved = completion.complete(part.box, part.labels, part.result, -1, &part.weights);
        if (solved)
            part.solved = completion.variables();
    }
    part.box = ColorImage();
    part.labels = {};
    part.weights = ImageCompletion::EdgeWeights();
    return solved;
}

void panoramaInpaintWrite(PanoramaInpaintPart& part)
{
    if (part.pixels == 1) {
        part.color->set_color(part.seedX, part.seedY, part.singleColor);
        return;
    }
    for (const std::int32_t p : part.solved)
        part.color->set_color(part.x0 + p % part.width, part.y0 + p / part.width,
                              part.result.color_at(p % part.width, p / part.width));
    part.result = ColorImage();
}

// The parts of the given sides, largest first, solved in parallel.
bool inpaintPanoramaSides(const std::vector<ColorImage*>& colors, const std::vector<const BinaryStencil*>& masks,
                          const std::vector<const std::vector<float>*>& depths)
{
    struct SideParts
    {
        std::vector<PanoramaInpaintPart> parts;
        std::unique_ptr<std::int32_t[]> partOf;
    };
    const int sides = int(colors.size());
    std::vector<SideParts> all(static_cast<std::size_t>(sides));
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < sides; ++i) {
        ColorImage& color = *colors[std::size_t(i)];
        const int n = color.width();
        if (n <= 1 || color.height() != n || depths[std::size_t(i)]->size() < std::size_t(n) * std::size_t(n))
            continue;
        SideParts& side = all[std::size_t(i)];
        panoramaInpaintParts(color, *masks[std::size_t(i)], side.parts, side.partOf);
    }
    std::vector<std::pair<int, std::size_t>> jobs;
    for (int i = 0; i < sides; ++i)
        for (std::size_t k = 0; k < all[std::size_t(i)].parts.size(); ++k)
            jobs.emplace_back(i, k);
    auto area = [&](const std::pair<int, std::size_t>& job) {
        const PanoramaInpaintPart& part = all[std::size_t(job.first)].parts[job.second];
        return std::int64_t(part.width) * std::int64_t(part.height);
    };
    std::stable_sort(jobs.begin(), jobs.end(), [&](const auto& a, const auto& b) { return area(a) > area(b); });
    std::vector<unsigned char> solved(jobs.size(), 0);
    // Each thread's solves share the storage of its workspace.
    std::vector<MembraneWorkspace> workspaces(std::size_t(std::max(omp_get_max_threads(), 1)));
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t j = 0; j < std::int64_t(jobs.size()); ++j) {
        const auto& [i, k] = jobs[std::size_t(j)];
        SideParts& side = all[std::size_t(i)];
        PanoramaInpaintPart& part = side.parts[k];
        if (part.pixels == 1) {
            panoramaInpaintPixel(part, *depths[std::size_t(i)]);
            solved[std::size_t(j)] = 1;
            continue;
        }
        panoramaInpaintBox(part, *depths[std::size_t(i)], *masks[std::size_t(i)], side.partOf.get(), std::int32_t(k));
        solved[std::size_t(j)] =
            panoramaInpaintSolve(part, workspaces[std::size_t(omp_get_thread_num())]) ? 1 : 0;
    }
    // Written back once every box has been read: the boxes of neighbouring parts overlap.
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t j = 0; j < std::int64_t(jobs.size()); ++j) {
        const auto& [i, k] = jobs[std::size_t(j)];
        panoramaInpaintWrite(all[std::size_t(i)].parts[k]);
    }
    return std::find(solved.begin(), solved.end(), 1) != solved.end();
}

}  // namespace

bool inpaintPanoramaSide(ColorImage& color, const BinaryStencil& mask, const std::vector<float>& depth)
{
    return inpaintPanoramaSides({&color}, {&mask}, {&depth});
}

namespace {

// The size of a source's depth for the parallax test of a resampling into sides of `side`
// pixels: its pixels are about as wide as the side pixels the test is made for (the side's
// focal length is side / 2 pixels), and never more than the photograph has. A depth of more
// pixels only tells the same occlusion edges more finely than the sides can show them.
std::array<int, 2> sourceDepthSize(const PanoramaStitcher::SingleImage& image, int side)
{
    const double focal = std::max(std::abs(image.intrinsics[0]), std::abs(image.intrinsics[4]));
    const double scale = focal > 0.0 ? std::min(1.0, 0.5 * double(side) / focal) : 1.0;
    return {std::max(1, int(std::ceil(image.width * scale))), std::max(1, int(std::ceil(image.height * scale)))};
}

}  // namespace

bool resample_to_panorama(PanoramaStitcherGL& stitcher, const PanoramaStitcher::ImageList& images,
                          double radiusScaling, PanoramaImage& panorama)
{
    StopWatch watch;
    if (images.empty() || panorama.tile_size == 0) {
        LOG_ERROR_STREAM("No input images or pano image not initialized" << std::endl);
        return false;
    }
    if (!stitcher.mp_cloud) {
        LOG_ERROR_STREAM("No splatcloud uploaded" << std::endl);
        return false;
    }
    if (!stitcher.mp_occlusionRenderer || !stitcher.mp_blender || !stitcher.mp_camera) {
        LOG_ERROR_STREAM("Stitcher not initialized" << std::endl);
        return false;
    }
    if (panorama.tiles.size() != 6)
        panorama.init_tiles();
    if (panorama.sides.size() != 6)
        panorama.update_sides();
    watch.print("resample_to_panorama: after upload");
    stitcher.mp_cloud->m_radiusDistanceScaling = float(radiusScaling);
    ImageParalaxBlender& blender = *stitcher.mp_blender;
    GLCamera& camera = *stitcher.mp_camera;
    blender.clearSourceImages();
    stitcher.mp_splatRenderer->SetRadiusBaseFactor(stitcher.m_visibility.splat_size);
    // The discs' radius per unit of distance, as rasterizeDepth draws them.
    blender.setSplatRadiusScaling(float(radiusScaling) * stitcher.mp_splatRenderer->RadiusBaseFactor());
    const int s = panorama.tile_image_size();
    // The depths of the sources and of the sides, rasterised on the processor side by side.
    // The frustum of a source is that of its whole image, whatever the number of pixels its
    // depth has; its depth is drawn into storage the blender keeps and moves into its source.
    // The sides' arrays keep their storage from the last scan; their values are drawn anew.
    std::vector<PanoramaStitcherGL::DepthView> views;
    std::vector<std::vector<float>> sourceDepths(images.size());
    std::vector<std::array<int, 2>> depthSizes(images.size());
    for (std::size_t j = 0; j < images.size(); ++j) {
        if (!images[j])
            continue;
        const PanoramaStitcher::SingleImage& image = *images[j];
        depthSizes[j] = sourceDepthSize(image, s);
        sourceDepths[j] = blender.spareDepth();
        views.push_back({image.intrinsics, image.pose, image.width, image.height, depthSizes[j][0], depthSizes[j][1],
                         &sourceDepths[j]});
    }
    std::array<std::vector<float>, 6>& depths = stitcher.m_sideDepths;
    auto sideView = [&](int side) {
        PanoramaStitcherGL::DepthView view;
        panorama.side_camera(side, view.k, view.e, 1.0, 1000.0);
        view.cameraWidth = view.cameraHeight = view.width = view.height = s;
        return view;
    };
    for (int i = 0; i < 6; ++i) {
        views.push_back(sideView(i));
        views.back().depth = &depths[std::size_t(i)];
    }
    stitcher.rasterizeDepths(views);
    watch.print("resample_to_panorama: render src and pano depth");
    for (std::size_t j = 0; j < images.size(); ++j)
        if (images[j])
            blender.addProcessorSource(images[j]->image, std::move(sourceDepths[j]), depthSizes[j][0],
                                       depthSizes[j][1], images[j]->intrinsics, images[j]->pose, images[j]->width,
                                       images[j]->height);
    watch.print("resample_to_panorama: add src images");

    // The blend reads the camera's viewport.
    camera.set_viewport(s, s);
    auto sideCamera = [&](int side) {
        const PanoramaStitcherGL::DepthView view = sideView(side);
        stitcher.setCamera(view.k, view.e, s, s);
    };
    for (int i = 0; i < 6; ++i) {
        PanoramaImage::Tile& tile = *panorama.tiles[std::size_t(i)];
        // Sized by the blend result, which writes every pixel. The valid-depth stencil is
        // built from the filled depth below, over all of it.
        tile.color = std::make_shared<ColorImage>(32, 1);
        tile.stencil = std::make_shared<BinaryStencil>(s, s);
        tile.mask = std::make_shared<BinaryStencil>(s, s);
    }

    const float farPlane = camera.far_plane();
#pragma omp parallel for schedule(static)
    for (int i = 0; i < 6; ++i) {
        std::vector<float>& depth = depths[std::size_t(i)];
        morphologicalFill(depth, farPlane, s, s, 0.25f, 60);
        depthToMask(depth, s, s, *panorama.tiles[std::size_t(i)]->stencil, farPlane, 1);
    }
    watch.print("resample_to_panorama: morphological fill");

    // The sources' colours are blended on the processor, where only the side pixels with a
    // surface cost anything; the photographs stay in their own bits per sample.
    for (int j = 0; j < 6; ++j) {
        PanoramaImage::Tile& tile = *panorama.tiles[std::size_t(j)];
        sideCamera(j);
        blender.blendOnProcessor(camera, depths[std::size_t(j)], *tile.color, *tile.mask, *tile.stencil);
        if (tile.color->width() != s || tile.color->height() != s)
            tile.color->resize(s, s);   // no blend result: black
        watch.print("resample_to_panorama: get colors");
    }

    // The parts to inpaint of all sides share the threads, the largest first.
    std::vector<ColorImage*> colors;
    std::vector<const BinaryStencil*> masks;
    std::vector<const std::vector<float>*> sideDepths;
    for (int i = 0; i < 6; ++i) {
        PanoramaImage::Tile& tile = *panorama.tiles[std::size_t(i)];
        colors.push_back(tile.color.get());
        masks.push_back(tile.mask.get());
        sideDepths.push_back(&depths[std::size_t(i)]);
    }
    inpaintPanoramaSides(colors, masks, sideDepths);
    watch.print("resample_to_panorama: inpainting");
    // The blend's sources point into the caller's images.
    blender.clearSourceImages();
    return true;
}

}  // namespace Xol
