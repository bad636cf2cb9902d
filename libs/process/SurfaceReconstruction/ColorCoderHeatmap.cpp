/*
 * Turns scalar values into colours, either by interpolating in a selected heatmap or by a fixed
 * red, green and blue scheme for signed values. Heatmaps are stored by name, and selecting one
 * validates it and makes it the current map, with the default map as fallback. Colour lookups then
 * read that current map together with the value range fixed at construction, so a lookup reflects
 * whichever map was selected last.
 */
#include "SurfaceReconstruction/ColorCoderHeatmap.h"

#include "Utils/LogStream.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace Xol {

// Spreads the colours evenly over 0 to 1: four colours get the boundaries 0, 1/3, 2/3 and 1.
ColorCoderHeatmap::Heatmap::Heatmap(std::vector<Vec3f> colors_in) : colors(std::move(colors_in))
{
    const size_t n = colors.size();
    boundaries.push_back(0.0f);
    for (size_t i = 1; i + 1 < n; ++i)
        boundaries.push_back(static_cast<float>(i) / static_cast<float>(n - 1));
    boundaries.push_back(1.0f);  // fewer than two colours make an invalid map
}

ColorCoderHeatmap::ColorCoderHeatmap(float minimum, float maximum) : m_min(minimum), m_max(maximum)
{
    // Ordered bounds are needed later, since std::clamp in signed_color requires its lower limit
    // not to exceed the upper one.
    if (m_min > m_max)
        std::swap(m_min, m_max);
    m_heatmaps[m_default_name] =
        Heatmap({0.0f, 0.5f, 1.0f}, {Vec3f(255, 255, 255), Vec3f(127, 127, 127), Vec3f(0, 0, 0)});
}

ColorCoderHeatmap::ColorCoderHeatmap(const std::string& name, float minimum, float maximum)
    : ColorCoderHeatmap(minimum, maximum)
{
    // The built-in maps must be registered before the lookup, or their names would fall back to
    // the default.
    add_builtin_heatmaps();
    set_heatmap(name);
}

void ColorCoderHeatmap::add_builtin_heatmaps()
{
    m_heatmaps["Jet"] = Heatmap({0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, {Vec3f(0, 0, 255), Vec3f(0, 255, 255),
                                                                   Vec3f(0, 255, 0), Vec3f(255, 255, 0),
                                                                   Vec3f(255, 0, 0)});
    m_heatmaps["Heat"] =
        Heatmap({0.0f, 0.5f, 1.0f}, {Vec3f(255, 255, 204), Vec3f(253, 141, 60), Vec3f(128, 0, 38)});
    m_heatmaps["YlGnBu"] =
        Heatmap({0.0f, 0.5f, 1.0f}, {Vec3f(255, 255, 217), Vec3f(65, 182, 196), Vec3f(8, 29, 88)});
    m_heatmaps["RdYlBu"] =
        Heatmap({0.0f, 0.5f, 1.0f}, {Vec3f(215, 48, 39), Vec3f(255, 255, 191), Vec3f(69, 117, 180)});
    std::vector<float> multi;
    for (int i = 0; i <= 11; ++i)
        multi.push_back(i == 11 ? 1.0f : static_cast<float>(i) / 11.0f);
    m_heatmaps["Multi"] = Heatmap(std::move(multi),
                                  {Vec3f(166, 206, 227), Vec3f(31, 120, 180), Vec3f(178, 223, 138), Vec3f(51, 160, 44),
                                   Vec3f(251, 154, 153), Vec3f(227, 26, 28), Vec3f(253, 191, 111), Vec3f(255, 127, 0),
                                   Vec3f(202, 178, 214), Vec3f(106, 61, 154), Vec3f(255, 255, 153),
                                   Vec3f(177, 89, 40)});
}

// A taken name leaves both the stored map and the current selection as they were. A new map is
// selected at once, and only that selection validates it.
void ColorCoderHeatmap::add_heatmap(const Heatmap& heatmap, const std::string& name)
{
    if (m_heatmaps.count(name) != 0) {
        LOG_WARNING_STREAM("ColorCoderHeatmap: do not add existing heatmap: " << name << std::endl);
        return;
    }
    m_heatmaps[name] = heatmap;
    set_heatmap(name);
}

// Returns null for a usable map, otherwise the tail of the warning that set_heatmap prints after
// the name. Equal neighbouring boundaries are accepted.
const char* ColorCoderHeatmap::validate(const Heatmap& h)
{
    if (h.colors.size() != h.boundaries.size())
        return " is wrong, number of defined colors must be equal to number of interval boundaries. Using default "
               "heatmap";
    for (size_t i = 0; i + 1 < h.boundaries.size(); ++i)
        if (h.boundaries[i] > h.boundaries[i + 1])
            return " is wrong, interval boundaries must be sorted correctly. Using default heatmap";
    // An empty map has no first and last boundary and fails this test as well.
    if (h.boundaries.empty() || h.boundaries.front() != 0.0f || h.boundaries.back() != 1.0f)
        return " is wrong, first and last interval boundaries must be 0 and 1. Using default heatmap";
    return nullptr;
}

void ColorCoderHeatmap::set_heatmap(const std::string& requested)
{
    std::string name = requested.empty() ? m_default_name : requested;
    auto it = m_heatmaps.find(name);
    if (it == m_heatmaps.end()) {
        LOG_WARNING_STREAM("Unable to set heatmap: " << name << std::endl);
        name = m_default_name;
        it = m_heatmaps.find(name);
    }
    // Works on a copy, so replacing a rejected map by the default leaves the stored entry
    // untouched.
    m_current = it->second;
    if (const char* failure = validate(m_current)) {
        LOG_WARNING_STREAM("Heatmap definition of " << name << failure << std::endl);
        m_current = m_heatmaps[m_default_name];
    }
}

Vec3f ColorCoderHeatmap::color(float x) const
{
    float t = (x - m_min) / (m_max - m_min);
    // Written as a negated test so that NaN also becomes 0, as for 0 / 0 when the range is empty
    // and x equals it.
    if (!(t > 0.0f))
        t = 0.0f;
    const float c = std::min(t, 1.0f);
    const std::vector<float>& b = m_current.boundaries;
    const std::vector<Vec3f>& colors = m_current.colors;
    for (size_t i = 1; i < b.size() && i < colors.size(); ++i) {
        if (c <= b[i]) {
            // With the range 0 to 10 and the default map, x = 2.5 gives c = 0.25, halfway through
            // the first interval, so s = 0.5 and each channel is 191 / 255.
            float s = (c - b[i - 1]) / (b[i] - b[i - 1]);
            s = std::clamp(s, 0.0f, 1.0f);
            // NaN passes through the clamp. It arises when the first two boundaries are both 0 and
            // c is 0.
            if (s != s)
                s = 0.0f;  // two equal boundaries
            return (colors[i - 1] + s * (colors[i] - colors[i - 1])) / 255.0f;
        }
    }
    // A validated map ends at boundary 1 and has returned by now; this black is for a map with
    // fewer than two entries.
    return Vec3f(0.0f, 0.0f, 0.0f);
}

Vec3uc ColorCoderHeatmap::color_rgb8(float value) const
{
    const Vec3f c = color(value);
    Vec3uc out;
    // The cast truncates, so a channel of 0.5 becomes 127.
    for (int a = 0; a < 3; ++a)
        out[a] = static_cast<unsigned char>(static_cast<int>(c[a] * 255.0f));
    return out;
}

// Ignores the heatmap: green at zero blends to red at the minimum and to blue at the maximum, each
// side scaled by its own bound. For the range -2 to 4, x = -1 gives (0.5, 0.5, 0) and x = 1 gives
// (0, 0.75, 0.25).
Vec3f ColorCoderHeatmap::signed_color(float x) const
{
    const float v = std::clamp(x, m_min, m_max);
    if (v < 0.0f) {
        const float w = m_min != 0.0f ? v / m_min : 0.0f;
        const double middle = 1.0 - (m_min != 0.0f ? static_cast<double>(v) / static_cast<double>(m_min) : 0.0);
        return Vec3f(w, static_cast<float>(middle), 0.0f);
    }
    // A maximum of 0 leaves v at 0 here, and the test avoids 0 / 0 and yields pure green.
    const float w = m_max != 0.0f ? v / m_max : 0.0f;
    const double middle = 1.0 - (m_max != 0.0f ? static_cast<double>(v) / static_cast<double>(m_max) : 0.0);
    return Vec3f(0.0f, static_cast<float>(middle), w);
}

}  // namespace Xol
