#pragma once
// Point snapping of the corner tools: a shared list of snapping points indexed in a kd-tree
// and, for the view ray under the cursor, the points near the ray. The search centre is the
// point of the ray nearest to the snapping point closest to the ray, so the candidates come
// from the part of the ray where that point lies.

#include "Interaction/SnappingPoint.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

struct ViewState;

class SnappingPoints
{
public:
    using PointList = SnappingPointList;
    using PointListPtr = std::shared_ptr<PointList>;

    // Enabled or not, with at most maxCandidates candidates per search (negative: none).
    SnappingPoints(bool enabled, int maxCandidates);
    ~SnappingPoints();
    SnappingPoints(const SnappingPoints&) = delete;
    SnappingPoints& operator=(const SnappingPoints&) = delete;

    // Clears the candidates and indexes the new list (kept by reference, not copied); a null
    // list leaves no index, an empty list an empty one.
    void set_points(PointListPtr list);
    // Switching off also clears the candidates.
    void set_enabled(bool on);
    // Cuts the held candidates to the first n.
    void set_max_candidates(int n);
    void clear_candidates() { m_candidateIndices.clear(); }

    // The search for the ray o + t d (d of unit length) in view; true when some candidate was
    // found. Snapping feet behind the eye or before the near plane never count, and without a
    // view there is no candidate.
    bool find_candidates(double radius, const Vec3d& rayOrigin, const Vec3d& rayDirection, const ViewState* view);

    std::size_t candidate_count() const { return m_candidateIndices.size(); }
    // The list element of candidate i; null when there is no list or no such candidate.
    SnappingPoint* get_candidate(std::size_t i) const;
    // The list index of candidate i; -1 when there is no such candidate.
    int get_candidate_index(std::size_t i) const;
    // The list element at a list index; null outside the list.
    SnappingPoint* get_point(std::size_t index) const;

    bool enabled() const { return m_enabled; }
    std::uint64_t max_candidates() const { return m_maxCandidates; }
    const PointListPtr& points() const { return mp_points; }

private:
    struct Cloud;
    struct Index;

    bool m_enabled;
    std::uint64_t m_maxCandidates;
    std::vector<std::uint64_t> m_candidateIndices;
    PointListPtr mp_points;
    std::unique_ptr<Cloud> mp_cloud;
    std::unique_ptr<Index> mp_index;
};

}  // namespace Xol
