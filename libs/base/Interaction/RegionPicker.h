#pragma once
// The base of the tools that build geometry from the planes under the cursor. While the
// cursor moves over the cloud it finds the planar regions with points within the tool radius
// around the picked point and offers them as candidate plane constraints; the subclasses
// decide when candidates become accepted constraints and what the planes are used for. It
// also owns the tool's point snapping.
//
// The radius is shared by every region-picking tool while the program runs: it is read from
// the interaction settings ("RegionPicker.radius") at construction and written back at
// destruction.

#include "Interaction/InteractionBase.h"
#include "Interaction/SnappingPoints.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Xol {

class ObjectPrimitiveColorPicking;
class PointData;
class RegionGraphView;

// The limits a region-picking tool passes to its RegionPicker.
struct RegionPickerLimits
{
    double minAngleDeg;
    unsigned long long maxConstraints;
    int maxSnapCandidates;
};

class RegionPicker : public InteractionBase
{
    Q_OBJECT
public:
    static constexpr unsigned long long kUnbounded = std::numeric_limits<unsigned long long>::max();

    // One plane constraint.
    class Constraint
    {
    public:
        virtual ~Constraint() = default;
        virtual Vec3d normal() const = 0;
        virtual Vec3d position() const = 0;

        // Centroid of the region's points that the last region search found in the radius.
        bool hasAnchor = false;
        Vec3f anchor{0.0f, 0.0f, 0.0f};
    };
    using ConstraintPtr = std::shared_ptr<Constraint>;
    using ConstraintList = std::vector<ConstraintPtr>;

    // The plane of one region of the graph.
    class RegionConstraint : public Constraint
    {
    public:
        RegionConstraint(std::int32_t label, const PointData* data, const RegionGraphView* graph)
            : label(label), data(data), graph(graph)
        {
        }
        Vec3d normal() const override;
        Vec3d position() const override;

        std::int32_t label;
        const PointData* data;         // not owned
        const RegionGraphView* graph;  // not owned
    };

    // A plane given by point and normal (the main window's construction planes).
    class ConstructionConstraint : public Constraint
    {
    public:
        ConstructionConstraint(const Vec3d& position, const Vec3d& normal) : m_position(position), m_normal(normal) {}
        Vec3d normal() const override { return m_normal; }
        Vec3d position() const override { return m_position; }

        Vec3d m_position;
        Vec3d m_normal;
    };

    // minAngleDeg: constraints whose normals are closer than this are not combined;
    // maxConstraints: accepted plus candidates after a search (kUnbounded: no limit).
    RegionPicker(const ViewState* viewState, const PointData* data, const RegionGraphView* graph,
                 ObjectPrimitiveColorPicking* picking, double minAngleDeg, unsigned long long maxConstraints,
                 int maxSnapCandidates);
    ~RegionPicker() override;

    // Clears both constraint lists, the picked point, the ray and the snapping candidates.
    void reset() override;

    // Clears the candidates and appends c to the accepted constraints (no test, no limit).
    void acceptConstraint(ConstraintPtr c);
    // c becomes the only candidate when it is compatible with the accepted constraints.
    void setCandidateConstraint(ConstraintPtr c);
    // False when c's normal lies strictly within the minimum angle of a member's normal (either
    // orientation), or c and a member are regions with the same label.
    bool isCompatibleConstraint(const Constraint* c, const ConstraintList& list) const;
    // Append position() and normal() of every accepted constraint (candidate), in order.
    void getConstraintPlanes(std::vector<Vec3d>& positions, std::vector<Vec3d>& normals) const;
    void getCandidatePlanes(std::vector<Vec3d>& positions, std::vector<Vec3d>& normals) const;
    // The view ray through the cursor (viewport fractions, y downwards).
    void updateViewRay(float x, float y);
    // Stores the picked point and the ray, then offers the regions around p (after the
    // accepted constraints, within the maximum, compatible ones only). Does not clear the
    // candidates first.
    void setPickedPoint(float x, float y, const Vec3f& p);
    // The point under the cursor (colour picking) offers only its first region as candidate;
    // without a point only the view ray is kept.
    void pickPointWithFirstCandidate(float x, float y);
    // The regions with points within the radius around p, the most points first, until they
    // explain more than `share` of the points in the radius. Without a kd-tree, labels or a
    // graph: none.
    void findRegionConstraints(const Vec3f& p, ConstraintList& out, double share) const;

    const ConstraintList& constraints() const { return m_constraints; }
    const ConstraintList& candidates() const { return m_candidates; }
    bool picked() const { return m_picked; }
    bool rayValid() const { return m_rayValid; }
    const Vec3f& pickedPoint() const { return m_pickedPoint; }
    const Vec3f& rayOrigin() const { return m_rayOrigin; }
    const Vec3f& rayDirection() const { return m_rayDirection; }
    double minAngle() const { return m_minAngle; }
    unsigned long long maxConstraints() const { return m_maxConstraints; }
    SnappingPoints& snapping() { return m_snapping; }
    const SnappingPoints& snapping() const { return m_snapping; }

protected:
    const PointData* mp_pointData;
    const RegionGraphView* mp_regionGraph;
    ObjectPrimitiveColorPicking* mp_colorPicking;
    double m_minAngle;
    unsigned long long m_maxConstraints;
    bool m_picked = false;
    bool m_rayValid = false;
    Vec3f m_pickedPoint{0.0f, 0.0f, 0.0f};
    Vec3f m_rayOrigin{0.0f, 0.0f, 0.0f};
    Vec3f m_rayDirection{0.0f, 0.0f, -1.0f};
    ConstraintList m_constraints;
    ConstraintList m_candidates;
    SnappingPoints m_snapping;
};

// The values of the tools: corner tools (construction plane, reference frame, modelling point
// tools), the measurement ruler, the cut-plane tools, element placement and extrusion, stairs.
inline constexpr RegionPickerLimits kCornerToolLimits{5.0, 3, 1};
inline constexpr RegionPickerLimits kMeasurementRulerLimits{0.001, 3, 1};
inline constexpr RegionPickerLimits kCutPlaneToolLimits{0.0, 1, 1};
inline constexpr RegionPickerLimits kElementPlacementLimits{0.0, RegionPicker::kUnbounded, 1};
inline constexpr RegionPickerLimits kStairsToolLimits{0.0, 1, 0};

}  // namespace Xol
