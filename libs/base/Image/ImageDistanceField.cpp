/*
 * Spreads outward from the source regions in order of path length and records for each pixel
 * reached the index of its source and the distance. The constructor and set_barrier only keep
 * pointers, so both masks must still exist when compute runs. compute fills two arrays in pixel
 * order (x + y * width), which the query methods read; a new barrier shows in them only after
 * another compute.
 */
#include "Image/ImageDistanceField.h"

#include "Geometry/BinaryStencil.h"
#include "Utils/Logger.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <set>
#include <tuple>

namespace Xol {

namespace {

// origin takes no part in the order: a pixel has at most one entry queued, so distance, x and y
// already tell entries apart.
struct Entry
{
    double distance;
    std::int32_t x, y;
    std::int32_t origin;

    bool operator<(const Entry& o) const { return std::tie(distance, x, y) < std::tie(o.distance, o.x, o.y); }
};

// The four straight steps come first, then the four diagonals; the step lengths in compute are
// matched to this order by index.
constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

}  // namespace

ImageDistanceField::ImageDistanceField(const BinaryStencil& sources) : m_sources(&sources) {}

// Null removes the barrier; a refused mask leaves the previous one in place.
bool ImageDistanceField::set_barrier(const BinaryStencil* barrier)
{
    if (barrier && (barrier->width() != m_sources->width() || barrier->height() != m_sources->height())) {
        LOG_ERROR("Could not set barrier pixels. dimension mismatch.");
        return false;
    }
    m_barrier = barrier;
    return true;
}

void ImageDistanceField::compute(double max_distance)
{
    const std::int32_t w = m_sources->width(), h = m_sources->height();
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    m_nearest.assign(count, -1);
    m_distance.assign(count, std::numeric_limits<float>::max());
    const float lengths[8] = {1.0f, 1.0f, 1.0f, 1.0f, std::sqrt(2.0f), std::sqrt(2.0f), std::sqrt(2.0f), std::sqrt(2.0f)};
    const auto inside = [w, h](std::int32_t x, std::int32_t y) { return x >= 0 && y >= 0 && x < w && y < h; };
    const auto is_source = [this](std::int32_t x, std::int32_t y) { return m_sources->test(x, y, 1u); };

    // Interior source pixels are their own nearest source; the border ones seed the queue.
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            if (!is_source(x, y))
                continue;
            bool interior = true;
            // Neighbours outside the image are ignored, so a source at the image edge can be
            // interior. Of a 3 x 3 block amid other pixels, only the centre is.
            for (const auto& s : kSteps)
                if (inside(x + s[0], y + s[1]) && !is_source(x + s[0], y + s[1]))
                    interior = false;
            if (interior) {
                const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * w;
                m_nearest[i] = static_cast<std::int32_t>(i);
                m_distance[i] = 0.0f;
            }
        }

    std::set<Entry> queue;
    // The queued entry of each pixel, so that a shorter path replaces it.
    std::vector<std::set<Entry>::iterator> handle(count, queue.end());
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * w;
            // Sources still at -1 here are the border ones. Interior ones have only source
            // neighbours and so nothing to spread to.
            if (is_source(x, y) && m_nearest[i] == -1)
                handle[i] = queue.insert(Entry{0.0, x, y, static_cast<std::int32_t>(i)}).first;
        }

    while (!queue.empty()) {
        const Entry e = *queue.begin();
        queue.erase(queue.begin());
        const size_t i = static_cast<size_t>(e.x) + static_cast<size_t>(e.y) * w;
        // The erase invalidated this iterator; end() marks the pixel as not queued.
        handle[i] = queue.end();
        if (m_nearest[i] != -1)
            continue;
        m_nearest[i] = e.origin;
        m_distance[i] = static_cast<float>(e.distance);
        for (int k = 0; k < 8; ++k) {
            const std::int32_t nx = e.x + kSteps[k][0], ny = e.y + kSteps[k][1];
            if (!inside(nx, ny) || is_source(nx, ny))
                continue;
            const size_t j = static_cast<size_t>(nx) + static_cast<size_t>(ny) * w;
            if (m_nearest[j] != -1 || (m_barrier && m_barrier->test(nx, ny, 1u)))
                continue;
            const double candidate = lengths[k] + e.distance;
            // With max_distance 2, a straight step (1) and a diagonal one (about 1.41) are kept,
            // while two straight steps (2) are dropped.
            if (!(candidate < max_distance))
                continue;
            if (handle[j] != queue.end()) {
                // On a tie the earlier origin stays: between sources at x = 0 and x = 4 of one
                // row, x = 2 goes to x = 0, which is expanded first.
                if (handle[j]->distance <= candidate)
                    continue;
                queue.erase(handle[j]);
            }
            handle[j] = queue.insert(Entry{candidate, nx, ny, e.origin}).first;
        }
    }
}

void ImageDistanceField::closest_pixels(std::vector<std::pair<std::int32_t, std::int32_t>>& out) const
{
    const std::int32_t w = m_sources->width(), h = m_sources->height();
    if (m_nearest.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        LOG_ERROR("ImageDistanceField: could not get closest pixel. Did you compute distance field?");
        return;
    }
    // Index 13 in a mask 5 wide becomes (3, 2).
    out.resize(m_nearest.size());
    for (size_t i = 0; i < m_nearest.size(); ++i)
        out[i] = m_nearest[i] < 0 ? std::pair{-1, -1} : std::pair{m_nearest[i] % w, m_nearest[i] / w};
}

std::int32_t ImageDistanceField::closest_index(std::int32_t x, std::int32_t y) const
{
    const std::int32_t w = m_sources->width(), h = m_sources->height();
    // Before compute the size differs, which gives -1 without a message.
    if (x < 0 || y < 0 || x >= w || y >= h || m_nearest.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
        return -1;
    return m_nearest[static_cast<size_t>(x) + static_cast<size_t>(y) * w];
}

}  // namespace Xol
