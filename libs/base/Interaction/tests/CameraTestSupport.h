#pragma once
// Shared set-up of the camera tests: a core application for timers and animations, the
// diagnostic lines and a manual clock installed for the lifetime of a test.

#include "Interaction/ToolServices.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Utils/ColorConversion.h"
#include "Utils/tests/TestApp.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Xol::cameratest {

inline void ensureApplication()
{
    Testing::core_app();
}

// Keeps the diagnostic lines instead of printing them.
class CameraTestDiag : public Diag
{
public:
    void out(const std::string& line) override { outLines.push_back(line); }
    void err(const std::string& line) override { errLines.push_back(line); }
    std::vector<std::string> outLines, errLines;
};

// A clock that moves only when told.
class CameraTestClock : public Clock
{
public:
    std::int64_t now_ms() const override { return time; }
    void advance(std::int64_t ms) { time += ms; }
    std::int64_t time = 0;
};

// Fills the rectangle [x0, x1) x [y0, y1) (pixels, y from the top) of both pick images with the ids.
inline void paintPickIds(ObjectPrimitiveColorPicking& picking, int x0, int y0, int x1, int y1, int objectId,
                         int primitiveId)
{
    const int w = int(picking.width()), h = int(picking.height());
    const Vec4uc o = id_to_pick_color(objectId), p = id_to_pick_color(primitiveId);
    for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
            const std::size_t offset = 4 * (std::size_t(x) + std::size_t(w) * std::size_t(h - 1 - y));
            for (int k = 0; k < 4; ++k) {
                picking.object_id_image()[offset + std::size_t(k)] = o[k];
                picking.primitive_id_image()[offset + std::size_t(k)] = p[k];
            }
        }
}

// Records diagnostic lines and owns the tools' clock while alive.
struct CapturedServices
{
    CapturedServices()
    {
        ensureApplication();
        previousDiag = set_diag(diag);
        previousClock = set_tool_clock(clock);
    }
    ~CapturedServices()
    {
        set_diag(previousDiag);
        set_tool_clock(previousClock);
    }
    bool saidOut(const std::string& text) const
    {
        return std::any_of(diag->outLines.begin(), diag->outLines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    bool saidErr(const std::string& text) const
    {
        return std::any_of(diag->errLines.begin(), diag->errLines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::shared_ptr<CameraTestDiag> diag = std::make_shared<CameraTestDiag>();
    std::shared_ptr<CameraTestClock> clock = std::make_shared<CameraTestClock>();
    std::shared_ptr<Diag> previousDiag;
    std::shared_ptr<Clock> previousClock;
};

}  // namespace Xol::cameratest
