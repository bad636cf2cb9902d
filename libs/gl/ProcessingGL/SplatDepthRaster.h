#pragma once
// The linear depth of a splat cloud seen through a camera, rasterised on the processor: the
// discs of the billboard depth program (an oriented disc per point, its radius growing with the
// eye distance, tested per pixel through the projection linearised at its centre, the nearest
// disc winning), without the software rasteriser's cost per fragment. The panorama resampling
// takes the depth of its source views and of its cube sides from here.

#include "Utils/VectorTypes.h"

#include <cstdint>
#include <vector>

namespace Xol {

class Matrix4x4;
class PointData;

struct SplatDepthCloud
{
    std::vector<Vec3f> positions;
    std::vector<std::uint16_t> normals;   // the two-byte normal code: azimuth low, polar high
    float radiusBaseFactor = 1.0f;
    float radiusDistanceScaling = -1.0f;   // > 0: radius times this times the eye distance
    float depthOffset = 0.0f;              // eye-space shift, as the programs' DepthOffset
    bool backfaceCulling = false;
    // The threads' depth buffers of the last view, their storage kept for the next one (so a
    // cloud is rasterised into one view at a time).
    mutable std::vector<std::vector<float>> threadDepth;

    // Positions and normal codes of the cloud's points ("Points" and "Normals"); without
    // normals every disc faces +z.
    void assign(const PointData& cloud);
    void clear();
    bool empty() const { return positions.empty(); }
};

// Fills `depth` with width x height values, OpenGL row order (row 0 at the bottom): the eye
// distance near + (far - near) * d of the nearest disc per pixel centre with d the linear depth
// clamped into [0, 1], `farPlane` where no disc is seen. `view` and `projection` are the
// camera's matrices (world to eye, eye to clip). Unlike the program, which drops a point whose
// centre lies outside the view, a disc centred up to an eighth of the view beyond its edges is
// drawn where it reaches into it, so the edge pixels see the discs their neighbours across the
// edge would see. Called from inside a parallel region (several views side by side) the view
// takes the calling thread alone, with the same values.
void rasterizeSplatDepth(const SplatDepthCloud& cloud, const Matrix4x4& view, const Matrix4x4& projection,
                         int width, int height, float nearPlane, float farPlane, std::vector<float>& depth);

}  // namespace Xol
