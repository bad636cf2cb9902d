/*
 * Keeps the data of one floor plan together with the graphics items that show it in a single
 * scene. Drawn items are tracked in groups, so one group can be taken out of the scene without
 * touching the others. The groups hold plain pointers to items that the scene also owns, so they
 * must be emptied before the scene is cleared; clear_items keeps that order for both reset and
 * destruction.
 */
#include "FloorPlans/FloorPlan.h"

#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlanItems.h"
#include "FloorPlans/RectifierConstraints.h"

#include <algorithm>

namespace Xol {

namespace FloorPlanGraphicsScene {

TrackedGraphicsItems::~TrackedGraphicsItems()
{
    TrackedGraphicsItems::remove_from_scene();
}

// The lists are emptied after the deletes, so a repeated call finds nothing to delete.
void TrackedGraphicsItems::remove_from_scene()
{
    // Deleting an item takes it out of its scene.
    for (QGraphicsTextItem* item : m_textItems)
        delete item;
    for (QGraphicsItem* item : m_shapeItems)
        delete item;
    for (QGraphicsItem* item : m_lineItems)
        delete item;
    m_textItems.clear();
    m_shapeItems.clear();
    m_lineItems.clear();
}

QGraphicsTextItem* TrackedGraphicsItems::add_text_item(QGraphicsTextItem* item)
{
    mp_scene->addItem(item);
    m_textItems.push_back(item);
    return item;
}

// Qt deletes an item's children along with it, so a tracked shape should not be the child of
// another tracked shape: it could be deleted twice.
QGraphicsItem* TrackedGraphicsItems::add_shape_item(QGraphicsItem* item)
{
    mp_scene->addItem(item);
    m_shapeItems.push_back(item);
    return item;
}

QGraphicsItem* TrackedGraphicsItems::add_line_item(QGraphicsItem* item)
{
    mp_scene->addItem(item);
    m_lineItems.push_back(item);
    return item;
}

}  // namespace FloorPlanGraphicsScene

// The bounds start inverted, minimum above maximum, so that merging them before they are set does
// not widen a box. All item groups share the one scene.
FloorPlan::FloorPlan()
    : m_boundsMin(kEmptyBound, kEmptyBound, kEmptyBound),
      m_boundsMax(-kEmptyBound, -kEmptyBound, -kEmptyBound),
      m_contourPoints{ContourPoints(&m_scene), ContourPoints(&m_scene), ContourPoints(&m_scene)},
      m_contourLines{FloorPlanGraphicsScene::TrackedGraphicsItems(&m_scene),
                     FloorPlanGraphicsScene::TrackedGraphicsItems(&m_scene),
                     FloorPlanGraphicsScene::TrackedGraphicsItems(&m_scene)},
      m_layoutItems(&m_scene),
      m_paperItems(&m_scene)
{
    m_sceneToSvg.set_scale(kDefaultScale);
}

FloorPlan::~FloorPlan()
{
    // Pickers and measurements may be held elsewhere and outlive the scene: their items go now.
    clear_items();
}

void FloorPlan::reset()
{
    m_floorModel.reset();
    m_planSettings.m_values.clear();
    m_measurements.clear();
    m_userConstraints.clear();
    for (ContourPoints& set : m_contourPoints)
        set.m_points.clear();
    clear_items();
    m_sceneToSvg.set_scale(kDefaultScale);
}

// Removes what is drawn but leaves measurements, constraints and contour points in place. The
// scene is cleared last, because it deletes every item still in it and would leave the groups with
// dangling pointers.
void FloorPlan::clear_items()
{
    if (m_measurementPicker) {
        if (m_measurementPicker->m_preview)
            m_measurementPicker->m_preview->remove_from_scene();
        m_measurementPicker->m_drawnItems.clear();
    }
    if (m_rectifyPicker)
        m_rectifyPicker->m_drawnItems.clear();
    for (const auto& measurement : m_measurements)
        measurement->remove_from_scene();
    for (std::size_t i = 0; i < 3; ++i) {
        m_contourPoints[i].remove_from_scene();
        m_contourLines[i].remove_from_scene();
    }
    m_layoutItems.remove_from_scene();
    m_paperItems.remove_from_scene();
    m_textStamps.clear();
    m_scene.clear();
}

void FloorPlan::add_user_constraint(std::shared_ptr<ConstraintBase> c)
{
    ConstraintBase::add_replacing_equal(m_userConstraints, c);
}

// Clones each constraint, so changes to the copies do not reach the plan's own. Earlier contents
// of the output list are dropped.
void FloorPlan::copy_user_constraints(ConstraintList& out) const
{
    out.clear();
    out.reserve(m_userConstraints.size());
    for (const auto& c : m_userConstraints)
        out.push_back(c->clone());
}

void FloorPlan::clear_user_constraints()
{
    m_userConstraints.clear();
}

void FloorPlan::accept_measurement()
{
    if (!m_measurementPicker || !m_measurementPicker->m_preview)
        return;
    // The preview has to be stored before the picker that holds it is released. Without a picker
    // or preview nothing changes.
    m_measurements.push_back(m_measurementPicker->m_preview);
    m_measurementPicker.reset();
}

void FloorPlan::bounds(Vec3d& min, Vec3d& max, bool modelOnly) const
{
    min = Vec3d(0, 0, 0);
    max = Vec3d(0, 0, 0);
    if (m_floorModel && m_floorModel->mesh().n_vertices() > 0) {
        const TriMeshd& mesh = m_floorModel->mesh();
        // Starting from a real vertex keeps the origin out of the box: x values 3 and 7 give 3 to
        // 7. With no vertices the box stays at zero, and merging stored bounds of 2 to 5 then
        // gives 0 to 5.
        min = max = mesh.point(*mesh.vertices_begin());
        for (auto vh : mesh.vertices()) {
            min.minimize(mesh.point(vh));
            max.maximize(mesh.point(vh));
        }
    }
    if (!modelOnly) {
        min.minimize(m_boundsMin);
        max.maximize(m_boundsMax);
    }
}

// Sections are 0, 1 and 2; another value returns false and changes nothing. The items drawn for
// the old points are removed, and none are drawn here for the new ones.
bool FloorPlan::set_contour_points(int section, std::vector<Vec2f> points)
{
    if (section < 0 || section > 2)
        return false;
    ContourPoints& set = m_contourPoints[std::size_t(section)];
    set.remove_from_scene();
    set.m_points.swap(points);
    return true;
}

}  // namespace Xol
