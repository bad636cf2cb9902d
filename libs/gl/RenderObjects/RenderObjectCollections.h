#pragma once
// The render-object sets of the drawable elements and the registration of their creation
// functions in the process-wide factory table. A set turns its element's content into GPU
// render objects in uploadGL and keeps their state in step in updateGL; the 3-D viewer draws
// the members. Every operation runs on the thread that created the set (checkThread reports
// any other) and makes that thread's registered context current before it touches OpenGL.

#include "Data/DrawableData.h"
#include "ScanProject/ScanData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Xol {

class DrawableSplatData;
class LineRenderObject;
class MeshRenderObject;
class ScenePointPtrMap;
class SplatRenderObject;
class VertexRenderObject;
struct LODSettings;
struct RenderVertex;

// Stores the creation functions of the sets in their table positions.
void registerRenderObjectFactories();

// A project point cloud as one level-of-detail splat object with a region colour table.
class DrawableSplatDataROS : public RenderObjectBase
{
public:
    static constexpr std::uint64_t kLODPointThreshold = 15000000;
    static constexpr const char* kStops = "( 0, 3 ),( 1, 7 ),( 2, 14 ),( 3, 28 ),( 4, 56 )";

    explicit DrawableSplatDataROS(DrawableSplatData* element);
    ~DrawableSplatDataROS() override;

    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;
    // Re-uploads the status bits.
    bool updateGL() override;

    // Level of detail is switched on for clouds of more than 15,000,000 points.
    static bool lodEnabledFor(std::uint64_t pointCount) { return pointCount > kLODPointThreshold; }

    std::shared_ptr<SplatRenderObject> mp_splats;
};

// The points of a scene-point collection as one splat object.
class ScenePointMapROS : public RenderObjectBase
{
public:
    explicit ScenePointMapROS(ScenePointPtrMap* element);
    ~ScenePointMapROS() override;

    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;

    std::shared_ptr<SplatRenderObject> mp_splats;
};

// One scan of scan registration: splats, position icons, the trajectory and residuals.
class ScanDataROS : public RenderObjectBase
{
public:
    static constexpr const char* kStops = "( 0, 2 ),( 1, 5 ),( 2, 10 ),( 3, 20 ),( 4, 40 )";

    struct TrajectoryRenderObject
    {
        TrajectoryRenderObject();
        std::shared_ptr<MeshRenderObject> mp_mesh;
        std::shared_ptr<LineRenderObject> mp_lines;
        std::shared_ptr<VertexRenderObject> mp_vertices;
    };
    struct ResidualRenderObject
    {
        std::shared_ptr<LineRenderObject> mp_lines;
        std::shared_ptr<VertexRenderObject> mp_markers;
    };

    explicit ScanDataROS(ScanDataDrawable* element);
    ~ScanDataROS() override;

    bool uploadGL(const VariantEntryMap* parameters = nullptr) override;
    // 0 properties of all objects, 1 status bits, 2 rebuild residuals, 3 empty residuals,
    // 4 colour source.
    bool updateGLPart(int code) override;

    // The trajectory's marker vertices (one per key pose, colour graded along the path) and
    // its line list (pairs; every hundredth pose starts a tapered mark five poses long). The
    // last pose ends the last segment.
    static void trajectoryVertices(const std::vector<Vec3f>& positions, std::vector<RenderVertex>& markers,
                                   std::vector<RenderVertex>& lines);
    // The splats' index range for a pose range over n poses (0 .. 65535).
    static void poseIndexRange(int first, int last, std::size_t poseCount, int& minimum, int& maximum);

    ScanData* scan() const;

    std::shared_ptr<SplatRenderObject> mp_splats;
    std::vector<std::shared_ptr<MeshRenderObject>> m_positionIcons;
    std::shared_ptr<TrajectoryRenderObject> mp_trajectory;
    ResidualRenderObject m_residuals;

private:
    void rebuildResiduals();
    ScanDataDrawable* m_scan = nullptr;
};

}  // namespace Xol
