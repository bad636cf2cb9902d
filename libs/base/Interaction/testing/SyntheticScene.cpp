#include "Interaction/testing/SyntheticScene.h"

#include "Data/Measurements.h"
#include "Data/ScenePoint.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Interaction/testing/NoDrawableSets.h"
#include "Interaction/testing/PickImageFixture.h"

#include <stdexcept>

namespace Xol::InteractionTest {

SyntheticScene::SyntheticScene() : m_cloud(std::make_shared<PointData>())
{
    m_planes = {SyntheticPlane{0, Vec3f(0, 0, 1), 0.0f}, SyntheticPlane{1, Vec3f(1, 0, 0), 0.0f},
                SyntheticPlane{2, Vec3f(0, 1, 0), 0.0f}};
    PointData& c = *m_cloud;
    c.request_points();
    c.request_normals();
    c.request_labels();
    c.resize(std::size_t(3 * kSide * kSide));
    c.ensure_pose_indices();
    std::size_t n = 0;
    for (int label = 0; label < 3; ++label)
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j, ++n) {
                // In-plane coordinates at the cell centres, so that no two planes share a point.
                const float u = (float(i) + 0.5f) * kSpacing, v = (float(j) + 0.5f) * kSpacing;
                Vec3f p = label == 0 ? Vec3f(u, v, 0.0f) : label == 1 ? Vec3f(0.0f, u, v) : Vec3f(u, 0.0f, v);
                (*c.points())[n] = p;
                (*c.normals())[n] = m_planes[std::size_t(label)].normal;
                (*c.labels())[n] = label;
                (*c.pose_indices())[n] = 0u;
            }
    add_room_corner_regions(*this, m_graph);
    addAnnotations();
}

SyntheticScene::~SyntheticScene() = default;

void SyntheticScene::addAnnotations()
{
    // Harness data, never drawn: empty render-object sets whatever the viewer registered.
    const NoDrawableSets noSets;
    m_elements = std::make_unique<SurfaceElementMap>();
    m_scenePoints = std::make_unique<ScenePointPtrMap>();
    m_measurements = std::make_unique<MeasurementMap>();

    // The two in-plane axes of each plane, ordered so that their cross product is the normal.
    const std::array<std::array<Vec3d, 2>, 3> axes = {{{Vec3d(1, 0, 0), Vec3d(0, 1, 0)},
                                                       {Vec3d(0, 1, 0), Vec3d(0, 0, 1)},
                                                       {Vec3d(0, 0, 1), Vec3d(1, 0, 0)}}};
    const double lo = kElementLow, hi = kElementHigh;
    for (const std::array<Vec3d, 2>& a : axes) {
        std::vector<ConstraintVertex> square;
        for (const auto& [u, v] : {std::pair{lo, lo}, std::pair{hi, lo}, std::pair{hi, hi}, std::pair{lo, hi}})
            square.emplace_back(u * a[0] + v * a[1]);
        std::shared_ptr<SurfaceElement> element;
        m_elements->create_element(element);
        element->boundaries.resize(1);
        if (!element->set_boundaries({square}))
            throw std::runtime_error("synthetic scene: a surface element could not be triangulated");
    }

    for (const Vec3d& p : {Vec3d(0, 0, 0), Vec3d(0.35, 0.35, 0), Vec3d(0, 0.35, 0.35)}) {
        ScenePointPtr point;
        m_scenePoints->create_point(point);
        point->vertex.position = p;
    }

    std::shared_ptr<MeasurementAngle> angle;
    m_measurements->create_angle(angle);
    angle->point_1 = Vec3d(1, 0, 0);
    angle->point_2 = Vec3d(0, 1, 0);
    std::shared_ptr<MeasurementPointPlane> pointPlane;
    m_measurements->create_point_plane(pointPlane);
    pointPlane->point = Vec3d(0.5, 0.5, 0.5);
    std::shared_ptr<MeasurementPointLine> pointLine;
    m_measurements->create_point_line(pointLine);
    pointLine->point = Vec3d(0.5, 0.5, 0);
    pointLine->line_direction = Vec3d(0, 0, 1);
    std::shared_ptr<MeasurementPointPoint> pointPoint;
    m_measurements->create_point_point(pointPoint);
    pointPoint->point_1 = Vec3d(0.5, 0, 0.5);
    pointPoint->point_2 = Vec3d(0, 0.5, 0.5);
}

float SyntheticScene::distance(int label, const Vec3f& p) const
{
    const SyntheticPlane& plane = m_planes[std::size_t(label)];
    return (plane.normal | p) + plane.offset;
}

ViewState SyntheticScene::view(int width, int height) const
{
    return camera_view_state(eye(), target(), Vec3d(0, 0, 1), 50.0, width, height, 0.05, 20.0);
}

}  // namespace Xol::InteractionTest
