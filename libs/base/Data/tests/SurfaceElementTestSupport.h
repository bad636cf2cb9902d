#pragma once
// Fixtures of the surface-element tests: vertex lists of simple polygons, a render-object
// set that counts its notifications, and capture of log lines.

#include "Data/SurfaceElement.h"
#include "Utils/Logger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace surface_test {

using namespace Xol;

inline ConstraintVertex vtx(double x, double y, double z = 0.0)
{
    return ConstraintVertex(Vec3d(x, y, z));
}

// Axis-aligned rectangle in the plane z = `z`, counter-clockwise seen from +z.
inline std::vector<ConstraintVertex> rect(double x0, double y0, double x1, double y1, double z = 0.0)
{
    return {vtx(x0, y0, z), vtx(x1, y0, z), vtx(x1, y1, z), vtx(x0, y1, z)};
}

inline std::vector<ConstraintVertex> reversed(std::vector<ConstraintVertex> v)
{
    return std::vector<ConstraintVertex>(v.rbegin(), v.rend());
}

// Counts the notifications of one object.
struct RecordingSet : public SurfaceRenderSet
{
    int uploads = 0;
    int updates = 0;
    bool uploadGL(const VariantEntryMap*) override
    {
        ++uploads;
        return true;
    }
    bool updateGL() override
    {
        ++updates;
        return true;
    }
};

// Registers recording sets for boundaries and elements while it lives.
class RecordingFactories
{
public:
    RecordingFactories()
    {
        surface_render_factories().boundary = [this](SurfaceBoundary&) {
            auto set = std::make_shared<RecordingSet>();
            boundarySets.push_back(set);
            return set;
        };
        surface_render_factories().element = [this](SurfaceElement&) {
            auto set = std::make_shared<RecordingSet>();
            elementSets.push_back(set);
            return set;
        };
    }
    ~RecordingFactories() { surface_render_factories() = SurfaceRenderFactories{}; }
    RecordingFactories(const RecordingFactories&) = delete;
    RecordingFactories& operator=(const RecordingFactories&) = delete;

    static RecordingSet& of(const SurfaceBoundary& b) { return *static_cast<RecordingSet*>(b.render_set()); }
    static RecordingSet& of(const SurfaceElement& e) { return *static_cast<RecordingSet*>(e.render_set()); }

    std::vector<std::shared_ptr<RecordingSet>> boundarySets;
    std::vector<std::shared_ptr<RecordingSet>> elementSets;
};

// Collects the texts of the error lines logged while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        m_id = Logging::add_callback([this](const Logging::Message& m) {
            if (m.level == -2)
                errors.push_back(m.text);
        });
    }
    ~LogCapture() { Logging::remove_callback(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool has(const std::string& text) const
    {
        for (const auto& e : errors)
            if (e == text)
                return true;
        return false;
    }

    std::vector<std::string> errors;

private:
    int m_id = -1;
};

// The positions of a boundary.
inline std::vector<Vec3d> positions(const SurfaceBoundary& b)
{
    std::vector<Vec3d> out;
    for (const auto& v : b.vertices)
        out.push_back(v.position);
    return out;
}

}  // namespace surface_test
