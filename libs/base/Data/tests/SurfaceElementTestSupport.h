#pragma once
// Fixtures of the surface-element tests: vertex lists of simple polygons, a render-object
// set that counts its notifications, and capture of log lines.

#include "Data/RenderObjectFactory.h"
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
struct RecordingSet : public RenderObjectBase
{
    explicit RecordingSet(DrawableData* element) : RenderObjectBase(element) {}
    int uploads = 0;
    int updates = 0;
    bool uploadGL(const VariantEntryMap*) override
    {
        checkThread();
        ++uploads;
        return true;
    }
    bool updateGL() override
    {
        checkThread();
        ++updates;
        return true;
    }
};

// Fills the table entries of boundaries and elements with recording sets while it lives.
class SurfaceRecordingFactories
{
public:
    SurfaceRecordingFactories()
    {
        auto& table = RenderObjectFactoryTable::instance();
        table.set(SurfaceBoundaryEntry, [](void* item) -> std::shared_ptr<RenderObjectBase> {
            return std::make_shared<RecordingSet>(static_cast<DrawableData*>(item));
        });
        table.set(SurfaceElementEntry, [](void* item) -> std::shared_ptr<RenderObjectBase> {
            return std::make_shared<RecordingSet>(static_cast<DrawableData*>(item));
        });
    }
    ~SurfaceRecordingFactories()
    {
        auto& table = RenderObjectFactoryTable::instance();
        table.set(SurfaceBoundaryEntry, {});
        table.set(SurfaceElementEntry, {});
    }
    SurfaceRecordingFactories(const SurfaceRecordingFactories&) = delete;
    SurfaceRecordingFactories& operator=(const SurfaceRecordingFactories&) = delete;

    static RecordingSet& of(const DrawableData& d) { return *static_cast<RecordingSet*>(d.render_object()); }
};

// Collects the texts of the error lines logged while it lives.
class ErrorLogCapture
{
public:
    ErrorLogCapture()
    {
        m_id = Logging::add_callback([this](const Logging::Message& m) {
            if (m.level == -2)
                errors.push_back(m.text);
        });
    }
    ~ErrorLogCapture() { Logging::remove_callback(m_id); }
    ErrorLogCapture(const ErrorLogCapture&) = delete;
    ErrorLogCapture& operator=(const ErrorLogCapture&) = delete;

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
