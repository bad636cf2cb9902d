#pragma once
// Maps a value in [minimum, maximum] to a colour by piecewise-linear interpolation in a named
// heat map. "white to black" is always registered and is the fallback for unknown names and
// invalid maps; the built-in maps include "Jet", the map of every distance colouring.

#include "Utils/VectorTypes.h"

#include <map>
#include <string>
#include <vector>

namespace Xol {

class ColorCoderHeatmap
{
public:
    struct Heatmap
    {
        Heatmap() = default;
        Heatmap(std::vector<float> boundaries, std::vector<Vec3f> colors)
            : boundaries(std::move(boundaries)), colors(std::move(colors))
        {
        }
        // Evenly spaced boundaries 0, 1 / (n - 1), ..., 1 for n colours (0 and 1 for fewer than two).
        explicit Heatmap(std::vector<Vec3f> colors);

        std::vector<float> boundaries;  // ascending, first 0 and last 1
        std::vector<Vec3f> colors;      // one per boundary, channels 0..255
    };

    // Only "white to black" is registered; every colour is black until a map is set.
    ColorCoderHeatmap(float minimum, float maximum);
    // Registers the built-in maps and makes `name` current.
    ColorCoderHeatmap(const std::string& name, float minimum, float maximum);

    // Registers "Jet", "Heat", "YlGnBu", "RdYlBu" and "Multi", replacing entries of those names.
    void add_builtin_heatmaps();
    // Registers a map under a new name and makes it current; an existing name is left as it is.
    void add_heatmap(const Heatmap& heatmap, const std::string& name);
    // Makes a registered map current (the default for an empty name); unknown names and
    // invalid maps fall back to "white to black" with a message on standard error.
    void set_heatmap(const std::string& name);

    // Channels 0..1; values below the minimum give the first colour, above the maximum the last.
    Vec3f color(float value) const;
    // color() times 255, truncated.
    Vec3uc color_rgb8(float value) const;
    // Weights for a signed colouring: negative values blend towards the first weight, positive
    // ones towards the third.
    Vec3f signed_color(float value) const;

    float minimum() const { return m_min; }
    float maximum() const { return m_max; }
    const std::map<std::string, Heatmap>& heatmaps() const { return m_heatmaps; }
    const std::string& default_name() const { return m_default_name; }
    const Heatmap& current() const { return m_current; }

    // When set, users colour with signed_color instead of color_rgb8.
    bool signed_mode = false;

private:
    // The failure text of an invalid map, or null for a valid one.
    static const char* validate(const Heatmap& heatmap);

    float m_min = 0.0f;
    float m_max = 1.0f;
    std::map<std::string, Heatmap> m_heatmaps;
    std::string m_default_name = "white to black";
    Heatmap m_current;
};

}  // namespace Xol
