/*
 * Finds the planar regions around a picked point and keeps them as candidate constraints next to
 * the accepted ones. A cursor move runs from pickPointWithFirstCandidate() through the colour
 * picking to setPickedPoint(), which lets findRegionConstraints() rank the regions by their points
 * in the radius and then filters them with isCompatibleConstraint(). Candidates are judged against
 * the accepted list, so acceptConstraint() drops them when that list grows. The constraints read
 * their planes from the region graph at each call, so the graph has to outlive them.
 */
#include "Interaction/RegionPicker.h"

#include "Interaction/InteractionSettings.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/RegionGraphView.h"
#include "Interaction/ViewStateProjection.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cmath>

namespace Xol {

namespace {

constexpr const char* kRegionPickerRadiusKey = "RegionPicker.radius";

// Angle between two normals in degrees, 0..180.
double region_picker_angle(const Vec3d& a, const Vec3d& b)
{
    // Rounding can push the dot product of two unit normals slightly past 1, where acos would
    // return NaN.
    const double c = std::clamp(OpenMesh::dot(a, b), -1.0, 1.0);
    return std::acos(c) * 180.0 / M_PI;
}

// Running total for one region label during a search; sum / count gives the centroid that becomes
// the constraint's anchor.
struct RegionPickerTally
{
    std::int32_t label;
    std::uint64_t count;
    Vec3d sum;
};

}  // namespace

// A missing graph or a label outside 0..node_count() - 1 gives the zero vector, because the graph
// view itself does not check the label.
Vec3d RegionPicker::RegionConstraint::normal() const
{
    if (!graph || label < 0 || std::uint64_t(label) >= graph->node_count()) return Vec3d(0.0, 0.0, 0.0);
    return graph->plane_normal(std::uint64_t(label));
}

Vec3d RegionPicker::RegionConstraint::position() const
{
    if (!graph || label < 0 || std::uint64_t(label) >= graph->node_count()) return Vec3d(0.0, 0.0, 0.0);
    return graph->plane_point(std::uint64_t(label));
}

RegionPicker::RegionPicker(const ViewState* viewState, const PointData* data, const RegionGraphView* graph,
                           ObjectPrimitiveColorPicking* picking, double minAngleDeg,
                           unsigned long long maxConstraints, int maxSnapCandidates)
    : InteractionBase(viewState),
      mp_pointData(data),
      mp_regionGraph(graph),
      mp_colorPicking(picking),
      m_minAngle(minAngleDeg),
      m_maxConstraints(maxConstraints),
      m_snapping(true, maxSnapCandidates)
{
    double radius = 0.0;
    // Without a stored value setRadius() is not called and the radius stays as the base class set
    // it up.
    if (interactionSettings().get_double(kRegionPickerRadiusKey, radius)) setRadius(radius);
    m_constraints.clear();
    m_candidates.clear();
    m_picked = false;
    m_rayValid = false;
    m_snapping.clear_candidates();
}

RegionPicker::~RegionPicker()
{
    // When several tools are alive, the one destroyed last decides the radius that the next tool
    // starts with.
    interactionSettings().set_double(kRegionPickerRadiusKey, m_radius);
}

void RegionPicker::reset()
{
    m_constraints.clear();
    m_candidates.clear();
    m_picked = false;
    m_rayValid = false;
    m_snapping.clear_candidates();
}

// c is taken by value, so a constraint passed straight from the candidate list survives the
// clearing of that list.
void RegionPicker::acceptConstraint(ConstraintPtr c)
{
    m_candidates.clear();
    m_constraints.push_back(std::move(c));
}

// A null or incompatible c leaves no candidate at all, since the old ones are dropped before the
// test.
void RegionPicker::setCandidateConstraint(ConstraintPtr c)
{
    m_candidates.clear();
    if (c && isCompatibleConstraint(c.get(), m_constraints)) m_candidates.push_back(std::move(c));
}

bool RegionPicker::isCompatibleConstraint(const Constraint* c, const ConstraintList& list) const
{
    if (list.empty()) return true;
    const Vec3d n = c->normal();
    const auto* region = dynamic_cast<const RegionConstraint*>(c);
    for (const ConstraintPtr& k : list) {
        // The absolute value makes opposite normals count as parallel: 178 degrees apart becomes 2
        // and is refused at a minimum of 5. An angle equal to the minimum passes, so with a
        // minimum of 0 no angle is refused and only the label test below remains.
        const double a = std::clamp(std::abs(OpenMesh::dot(n, k->normal())), -1.0, 1.0);
        const double angle = std::acos(a) * 180.0 / M_PI;
        if (m_minAngle > angle) return false;
        if (region) {
            const auto* other = dynamic_cast<const RegionConstraint*>(k.get());
            if (other && other->label == region->label) return false;
        }
    }
    return true;
}

void RegionPicker::getConstraintPlanes(std::vector<Vec3d>& positions, std::vector<Vec3d>& normals) const
{
    for (const ConstraintPtr& c : m_constraints) {
        positions.push_back(c->position());
        normals.push_back(c->normal());
    }
}

void RegionPicker::getCandidatePlanes(std::vector<Vec3d>& positions, std::vector<Vec3d>& normals) const
{
    for (const ConstraintPtr& c : m_candidates) {
        positions.push_back(c->position());
        normals.push_back(c->normal());
    }
}

void RegionPicker::updateViewRay(float x, float y)
{
    // When this ends up false, the origin and direction are not to be relied on; readers check
    // rayValid() first.
    m_rayValid = mp_viewState && screen_ray(*mp_viewState, x, y, m_rayOrigin, m_rayDirection);
}

void RegionPicker::pickPointWithFirstCandidate(float x, float y)
{
    Vec3f p;
    if (mp_colorPicking && mp_colorPicking->get_picked_point(x, y, mp_viewState, p)) {
        setPickedPoint(x, y, p);
        // setPickedPoint() appends, so the candidate kept is the front of the list, which is the
        // new best region only if the list was empty before the call.
        if (m_candidates.size() > 1) m_candidates.resize(1);
    } else {
        updateViewRay(x, y);
    }
}

void RegionPicker::setPickedPoint(float x, float y, const Vec3f& p)
{
    m_pickedPoint = p;
    m_picked = true;
    updateViewRay(x, y);

    ConstraintList found;
    findRegionConstraints(p, found, 0.9);
    // The working list starts with the accepted constraints and takes in each new candidate, so
    // the candidates also fit one another. With a maximum of 3 and two accepted, one candidate at
    // most is added.
    ConstraintList working = m_constraints;
    for (ConstraintPtr& c : found) {
        if (working.size() >= m_maxConstraints) break;
        if (!isCompatibleConstraint(c.get(), working)) continue;
        working.push_back(c);
        m_candidates.push_back(std::move(c));
    }
}

void RegionPicker::findRegionConstraints(const Vec3f& p, ConstraintList& out, double share) const
{
    out.clear();
    if (!mp_pointData || !mp_regionGraph) return;
    const SplatDataKDTree* tree = mp_pointData->kdtree();
    const std::vector<int>* labels = mp_pointData->labels();
    const std::vector<Vec3f>* points = mp_pointData->points();
    if (!tree || !tree->is_built() || !labels || !points) return;

    const float r = float(m_radius);
    std::vector<SplatDataKDTree::Match> neighbours;
    // The search is given the squared radius: 0.5 is passed as 0.25.
    tree->radius_search(p, r * r, neighbours);
    // Counts every neighbour, also those without a valid label or in an accepted region. If 30 of
    // 100 are unlabelled, the regions reach at most 0.7, so a share of 0.9 does not end the loop
    // below early.
    const std::size_t total = neighbours.size();
    if (total == 0) return;

    std::vector<std::int32_t> acceptedLabels;
    for (const ConstraintPtr& c : m_constraints)
        if (const auto* region = dynamic_cast<const RegionConstraint*>(c.get())) acceptedLabels.push_back(region->label);

    const std::uint64_t nodeCount = mp_regionGraph->node_count();
    std::vector<RegionPickerTally> tallies;
    absl::flat_hash_map<std::int32_t, std::size_t> tallyIndex;
    for (const SplatDataKDTree::Match& m : neighbours) {
        if (m.first >= labels->size() || m.first >= points->size()) continue;
        const std::int32_t label = (*labels)[m.first];
        if (label < 0 || std::uint64_t(label) >= nodeCount) continue;
        if (std::find(acceptedLabels.begin(), acceptedLabels.end(), label) != acceptedLabels.end()) continue;
        const Vec3f& q = (*points)[m.first];
        const Vec3d qd(q[0], q[1], q[2]);
        // The map holds positions in tallies. A new label gets the current size, which is the slot
        // the push_back fills next; the map is not used after the sort, which would make these
        // positions wrong.
        const auto [it, inserted] = tallyIndex.try_emplace(label, tallies.size());
        if (inserted)
            tallies.push_back({label, 1, qd});
        else {
            RegionPickerTally& t = tallies[it->second];
            ++t.count;
            t.sum += qd;
        }
    }
    // Most points first; equal counts by label so that the order does not depend on hashing.
    std::sort(tallies.begin(), tallies.end(), [](const RegionPickerTally& a, const RegionPickerTally& b) {
        return a.count > b.count || (a.count == b.count && a.label < b.label);
    });

    std::vector<Vec3d> normals;
    normals.reserve(tallies.size());
    std::uint64_t taken = 0;
    for (std::size_t k = 0; k < tallies.size(); ++k) {
        const RegionPickerTally& t = tallies[k];
        const Vec3d n = mp_regionGraph->plane_normal(std::uint64_t(t.label));
        // Stored before the test, so a skipped region still counts against later ones. With
        // normals (0, 0, 1), (0, 0, -1), (0, 0, 1) in order of size, the second faces the first
        // and the third faces the second, so only the first is offered.
        normals.push_back(n);
        // Two faces of a thin wall: the planes face each other within 5 degrees.
        bool facing = false;
        for (std::size_t j = 0; j < k && !facing; ++j)
            facing = std::abs(region_picker_angle(n, normals[j]) - 180.0) < 5.0;
        if (facing) continue;
        auto c = std::make_shared<RegionConstraint>(t.label, mp_pointData, mp_regionGraph);
        const Vec3d mean = t.sum / double(t.count);
        c->anchor = Vec3f(float(mean[0]), float(mean[1]), float(mean[2]));
        c->hasAnchor = true;
        out.push_back(std::move(c));
        taken += t.count;
        // The region that crosses the share is still included. With 60, 32 and 8 of 100 points and
        // a share of 0.9, the loop stops after the second at 0.92 and the third is not offered.
        if (double(taken) / double(total) > share) break;
    }
}

}  // namespace Xol
