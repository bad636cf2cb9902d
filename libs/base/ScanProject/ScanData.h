#pragma once
// One scan of scan registration as its render-object set reads it: the cloud, display
// settings, position markers, key poses of a trajectory scan and registration residuals.
// ScanDataDrawable is the element that carries such a record into the viewer: its
// DrawableData part (behind the record) owns the scan's render-object set (factory entry 9).
// The scan manager fills the record; nothing here reads files.

#include "Data/DrawableData.h"
#include "Data/RenderObjectFactory.h"
#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Xol {

class PointData;

struct ScanData
{
    struct PositionMarker
    {
        static constexpr int GeoTag = 2;
        int kind = 0;
        std::optional<Vec3f> position;
        bool highlighted = false;
        int pickId = 0;
        int geoTagIndex = -1;  // kind GeoTag: the tag's index in its scan position's geo-tag list
    };
    struct Residual
    {
        std::uint64_t key = 0;
        int id = 0;
        Vec3f start{0.0f, 0.0f, 0.0f};
        Vec3f end{0.0f, 0.0f, 0.0f};
    };
    struct ResidualStatistics
    {
        std::map<int, Vec3f> colors;  // channels 0..1
        float largest = 0.0f;
    };

    virtual ~ScanData() = default;

    std::shared_ptr<PointData> cloud;
    int pickId = 0;
    Vec3f colorHSL{0.0f, 0.0f, 1.0f};
    float colorBlend = 0.0f;
    bool poseRangeFilter = false;
    bool levelOfDetail = false;
    bool trajectoryScan = false;
    bool trajectoryVisible = false;
    int poseRange[2] = {0, -1};
    int alternativePoseRange[2] = {0, -1};
    int colorSource = 0;  // 0 "RGB8", 1 "Intensities8"
    Matrix4x4 pose;
    std::vector<PositionMarker> markers;
    std::vector<std::uint64_t> keyPoses;
    std::shared_ptr<std::vector<Residual>> residuals;
    std::shared_ptr<ResidualStatistics> residualStatistics;
};

class ScanDataDrawable : public ScanData, public DrawableData
{
public:
    // Takes its set from entry 9 of the factory table (none while the entry is empty).
    ScanDataDrawable() { create_render_object(ScanDataEntry, true); }
};

}  // namespace Xol
