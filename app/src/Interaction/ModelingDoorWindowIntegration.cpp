/*
 * Cuts a placed box element out of its walls and turns the box faces that lie on no wall into new
 * surface elements. integrate_element_sides drives it: it takes a snapshot of the map, calls
 * integrate_element_boundary once per interface, and moves the corners of a world-space copy of
 * the box to the hole positions it gets back. The new sides are built from that copy afterwards,
 * so the walls have to be cut first for sides and holes to share corners. Once the snapshot
 * exists, a failure on the way restores it, and the door_cut helpers word the reason for the user.
 */
#include "Interaction/ModelingDoorWindowIntegration.h"

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Geometry/VectorGeometry.h"
#include "Geometry/WatertightConvert.h"
#include "Interaction/ModelingElementBase.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <iostream>

namespace Xol {

namespace {

// The largest finite float, held as a double. It is the starting best value of the nearest-point
// search and of the rotation search below, both of which accept only something strictly smaller.
constexpr double kDoorCutFloatMax = 3.4028234663852886e38;

std::vector<ConstraintVertex> door_cut_polygon(const std::vector<Vec3d>& points)
{
    std::vector<ConstraintVertex> polygon;
    polygon.reserve(points.size());
    for (const Vec3d& p : points) polygon.emplace_back(p);
    return polygon;
}

// The closest point to q on the triangles of the mesh; false for a mesh without faces.
bool door_cut_closest_on_mesh(const TriMeshd& mesh, const Vec3d& q, Vec3d& closest)
{
    // Distances are compared squared, which gives the same order without a square root. On a tie
    // the first face met wins, because the comparison is strict.
    double best = kDoorCutFloatMax;
    bool found = false;
    for (auto fh : mesh.faces()) {
        Vec3d corners[3];
        int i = 0;
        for (auto vh : mesh.fv_range(fh)) {
            if (i < 3) corners[i] = mesh.point(vh);
            ++i;
        }
        // The corner array has room for three points, so a face with another vertex count is
        // passed over rather than measured from a partly filled array.
        if (i != 3) continue;
        Vec3d nearest;
        const double d = distPointTriangleSquared(q, corners[0], corners[1], corners[2], nearest);
        // The test d >= 0 also drops a NaN distance, since comparisons with NaN are false; closest
        // is then left as it was.
        if (d >= 0.0 && d < best) {
            best = d;
            closest = nearest;
            found = true;
        }
    }
    return found;
}

// The context must be the same string that the QT_TRANSLATE_NOOP markers carry, because Qt looks a
// text up by context and source together. A text without a translation comes back unchanged.
QString door_cut_tr(const char* text) { return QCoreApplication::translate("ModelingElements", text); }

// Whether the point (x, y) lies inside the closed polygon of (x, y) points.
bool door_cut_inside(const std::vector<Vec2d>& polygon, double x, double y)
{
    // Even-odd rule: a ray runs from the point towards larger x and each polygon edge it crosses
    // flips the result. The first half of the test holds only if the edge ends lie on different
    // sides of y, so a horizontal edge never reaches the division by b[1] - a[1]. For an empty
    // polygon the loop does not run and the result is false.
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2d& a = polygon[i];
        const Vec2d& b = polygon[j];
        if ((a[1] > y) != (b[1] > y) && x < a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) inside = !inside;
    }
    return inside;
}

// Whether the segments ab and cd cross.
bool door_cut_crossing(const Vec2d& a, const Vec2d& b, const Vec2d& c, const Vec2d& d)
{
    // Twice the signed area of the triangle p, q, r: positive when r lies to the left of the line
    // from p to q. The segments cross when each one has its ends on different sides of the other;
    // an end exactly on the line gives zero and counts with the negative side.
    const auto side = [](const Vec2d& p, const Vec2d& q, const Vec2d& r) {
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
    };
    const double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
    return ((d1 > 0.0) != (d2 > 0.0)) && ((d3 > 0.0) != (d4 > 0.0));
}

// Why the wall refused the opening's region, and what to do: the sides of the box whose edge
// on the wall lies wholly outside the wall's outline (both corners outside, no crossing) reach
// past its edge (two such sides cut the wall apart); without those, the merge's own reason.
QString door_cut_refusal(const ModelingElementBase& element, const SurfaceElement& wall, int region,
                         const QString& mergeError)
{
    // Indexed like box regions 0 to 3 and like kSideCorners below, so the three orders have to
    // change together. The names are stored untranslated and go through door_cut_tr only when
    // used.
    static const char* const kSideNames[4] = {QT_TRANSLATE_NOOP("ModelingElements", "Left"),
                                              QT_TRANSLATE_NOOP("ModelingElements", "Bottom"),
                                              QT_TRANSLATE_NOOP("ModelingElements", "Right"),
                                              QT_TRANSLATE_NOOP("ModelingElements", "Top")};
    std::vector<Vec2d> outline;
    if (!wall.boundaries.empty())
        for (const ConstraintVertex& v : wall.boundaries.front().vertices) {
            // In element coordinates the wall of the first interface is the plane z = 0, so
            // dropping z leaves a flat outline that can be compared directly with the box corners.
            // Only the wall's first boundary is used as the outline.
            const Vec3d e = element.worldToElement().transform_point(Vec3d(v.position));
            outline.emplace_back(e[0], e[1]);
        }
    // The box's corners 0..3 lie on the front, 4..7 on the back (in the same order): 0 and 1
    // on the left, 1 and 2 at the top, 2 and 3 on the right, 3 and 0 at the bottom.
    const int offset = region == ModelingElementBase::kFront ? 0 : 4;
    static const int kSideCorners[4][2] = {{0, 1}, {3, 0}, {2, 3}, {1, 2}};
    QStringList outside;
    if (outline.size() >= 3 && element.mesh().n_vertices() == 8)
        for (int k = 0; k < 4; ++k) {
            const Vec3d p = element.mesh().point(OpenMesh::VertexHandle(offset + kSideCorners[k][0]));
            const Vec3d q = element.mesh().point(OpenMesh::VertexHandle(offset + kSideCorners[k][1]));
            const Vec2d a(p[0], p[1]), b(q[0], q[1]);
            // Take an outline with x from -2 to 2 and y from -1 to 1.5, and a box from (-2.3,
            // -0.8) to (0, 1). Both left corners lie outside and the left edge crosses nothing, so
            // Left is reported. The top edge has its right corner (0, 1) inside, so Top is not.
            bool beyond = !door_cut_inside(outline, a[0], a[1]) && !door_cut_inside(outline, b[0], b[1]);
            for (size_t i = 0; beyond && i < outline.size(); ++i)
                if (door_cut_crossing(a, b, outline[i], outline[(i + 1) % outline.size()])) beyond = false;
            if (beyond) outside << door_cut_tr(kSideNames[k]);
        }
    if (!outside.isEmpty())
        return door_cut_tr(QT_TRANSLATE_NOOP("ModelingElements", "The opening reaches past the wall's edge (%1) and would cut the wall apart.")).arg(outside.join(QStringLiteral(", "))) +
               QStringLiteral(" ") +
               door_cut_tr(QT_TRANSLATE_NOOP("ModelingElements", "Drag that side onto the opening's frame in the scan (with Control along its normal), then accept again."));
    QString text = door_cut_tr(QT_TRANSLATE_NOOP("ModelingElements", "The wall does not take the opening."));
    if (!mergeError.isEmpty()) text += QStringLiteral(" (") + mergeError + QStringLiteral(")");
    return text + QStringLiteral(" ") +
           door_cut_tr(QT_TRANSLATE_NOOP("ModelingElements", "Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again."));
}

// Returns false whatever happens, so a caller can fill in the message and leave in one statement.
// The message is worked out only when the caller passed a place for it.
bool door_cut_refused(const ModelingElementBase& element, const SurfaceElement& wall, int region,
                      const QString& mergeError, QString* problem)
{
    if (problem) *problem = door_cut_refusal(element, wall, region, mergeError);
    return false;
}

}  // namespace

// Merges twice: a trial on a work element shows where each corner lands, those positions are
// pulled onto the wall's mesh, and the adjusted polygon is then merged into the real wall. The ids
// from the second merge lead to the hole in the watertight model. A true result with empty points
// means the wall was cut but no hole could be matched.
bool integrate_element_boundary(const ModelingElementBase& element, SurfaceElementMap& map, int32_t wallId,
                                int region, std::vector<Vec3d>& points, QString* problem)
{
    points.clear();
    const std::shared_ptr<SurfaceElement> wall = map.get_element(wallId);
    if (!wall) {
        if (problem)
            *problem = door_cut_tr(QT_TRANSLATE_NOOP("ModelingElements", "A chosen wall is no longer in the model. Choose the walls again."));
        return false;
    }
    SurfaceElement work(-1, *wall);
    // Taken before either merge, so the corners are projected onto the wall surface as it was
    // without the opening.
    const TriMeshd wallMesh = wall->mesh;

    std::vector<OpenMesh::VertexHandle> corners;
    if (!element.get_region_boundary(region, corners)) return false;
    std::vector<Vec3d> f;
    // The box is kept in element coordinates while the walls are in world coordinates, so the
    // corners are converted before they are merged.
    for (auto vh : corners) f.push_back(element.elementToWorld().transform_point(element.mesh().point(vh)));

    QString error;
    std::vector<uint64_t> ids;
    if (!merge_boundaries(work, door_cut_polygon(f), &error, &ids)) {
        LOG_DEBUG_STREAM("Unable to add boundary: " << region << ". rolling back" << std::endl);
        return door_cut_refused(element, *wall, region, error, problem);
    }
    // Put the polygon onto the wall surface, starting from the vertex the merge made of it.
    for (size_t i = 0; i < f.size(); ++i) {
        Vec3d q = f[i];
        if (i < ids.size() && ids[i] != kUnmappedVertex) {
            // An id packs two indices: the boundary in the low 32 bits and the vertex within it in
            // the high 32 bits. Boundary 1, vertex 2 is therefore (2 << 32) | 1.
            const size_t boundary = ids[i] & 0xffffffffu;
            const size_t vertex = ids[i] >> 32;
            if (boundary < work.boundaries.size() && vertex < work.boundaries[boundary].vertices.size())
                q = work.boundaries[boundary].vertices[vertex].position;
        }
        Vec3d closest;
        // Without a nearest point the corner keeps its own position from the box, not the one the
        // trial merge gave it.
        if (door_cut_closest_on_mesh(wallMesh, q, closest)) f[i] = closest;
    }
    // This call refills ids, and the search below needs these newer values because they name
    // vertices of the real wall rather than of the trial element.
    if (!merge_boundaries(*wall, door_cut_polygon(f), &error, &ids)) {
        LOG_DEBUG_STREAM("Unable to add boundary: " << region << ". rolling back" << std::endl);
        return door_cut_refused(element, *wall, region, error, problem);
    }

    // Find the wall's new hole in the watertight model of all elements.
    TriMeshd model;
    // The conversion has to follow the merge into the real wall, as the loops searched below are
    // those of the model built from the map's current elements.
    WatertightConvert convert(map.elements(), model);
    convert.watertight_convert(false, 0.005);
    OpenMesh::HPropHandleT<Vec3i> boundaryIds;
    const bool hasIds = model.get_property_handle(boundaryIds, "HPropObjectBoundaryVertexIds");
    if (!hasIds) LOG_ERROR_STREAM("Could not get halfedge map" << std::endl);
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(model, loops);
    const size_t count = f.size();

    const std::vector<OpenMesh::HalfedgeHandle>* candidate = nullptr;
    int candidates = 0;
    bool found = false;
    for (const auto& loop : loops) {
        // Corners and loop vertices are paired one to one, so only a loop with as many halfedges
        // as the polygon has corners can match. Without the id property every loop is skipped and
        // points stays empty.
        if (loop.size() != count || !hasIds) continue;
        bool counted = false;
        for (size_t i = 0; i < loop.size() && !found; ++i) {
            // The id is read from the opposite halfedge, the one that ends at the start vertex of
            // loop[i]. Its parts are used as element id, boundary index and vertex index.
            const Vec3i& id = model.property(boundaryIds, model.opposite_halfedge_handle(loop[i]));
            if (id[0] != wallId) continue;
            if (!counted) {
                candidate = &loop;
                ++candidates;
                counted = true;
            }
            // Rebuilds the packed form used in ids. The casts through uint32_t keep a negative
            // index from spreading its sign bits into the other half.
            const uint64_t key = (uint64_t(uint32_t(id[2])) << 32) | uint32_t(id[1]);
            for (size_t j = 0; j < count && !found; ++j) {
                if (j >= ids.size() || ids[j] == kUnmappedVertex || ids[j] != key) continue;
                points.assign(count, Vec3d(0.0, 0.0, 0.0));
                // Loop and polygon run in opposite directions, so one index rises while the other
                // falls. With count 4, i = 1 and j = 2, loop vertices 1, 2, 3, 0 go to points 2,
                // 1, 0, 3.
                for (size_t k = 0; k < count; ++k)
                    points[(j + count - k) % count] = model.point(model.from_vertex_handle(loop[(i + k) % count]));
                LOG_DEBUG_STREAM("Found corresponding boundary loop: " << id[1] << " " << id[2] << std::endl);
                found = true;
            }
        }
        if (found) break;
    }
    // No id matched, but exactly one loop of the right length touches this wall, so it is taken as
    // the hole. With two or more such loops the choice would be a guess, and points stays empty.
    if (!found && candidates == 1) {
        LOG_DEBUG_STREAM("Try matching boundaries" << std::endl);
        const auto& loop = *candidate;
        double best = kDoorCutFloatMax;
        size_t bestOffset = 0;
        // Tries each rotation of the loop against the reversed polygon and keeps the one with the
        // smallest sum of corner distances.
        for (size_t o = 0; o < count; ++o) {
            double sum = 0.0;
            for (size_t j = 0; j < count; ++j)
                sum += (f[count - 1 - j] - model.point(model.from_vertex_handle(loop[(o + j) % count]))).norm();
            if (sum < best) {
                best = sum;
                bestOffset = o;
                LOG_DEBUG_STREAM("Fount better offset: " << sum << std::endl);
            }
        }
        points.assign(count, Vec3d(0.0, 0.0, 0.0));
        for (size_t j = 0; j < count; ++j)
            points[count - 1 - j] = model.point(model.from_vertex_handle(loop[(bestOffset + j) % count]));
    }
    return true;
}

bool integrate_element_sides(const ModelingElementBase& element, SurfaceElementMap& map,
                             std::vector<std::shared_ptr<SurfaceElement>>& created, QString* problem)
{
    created.clear();
    if (problem) problem->clear();
    const auto& interfaces = element.interfaces();
    if (static_cast<int>(interfaces.size()) != element.requiredInterfaces()) {
        LOG_ERROR_STREAM("Unable to integrate. Interfaces defined: " << interfaces.size() << std::endl);
        if (problem)
            *problem = door_cut_tr(QT_TRANSLATE_NOOP("ModelingElements", "Not every wall of the opening is chosen. Choose the missing wall, then accept again."));
        return false;
    }

    // Taken after the interface check, which changes nothing in the map, and before the first cut,
    // so restoring it undoes all walls cut and all sides created so far.
    SurfaceElementObject::DataSnapshot snapshot;
    SurfaceElementObject::copy_elements_to_snapshot(map, snapshot);
    auto rollBack = [&]() {
        SurfaceElementObject::restore_elements_from_snapshot(snapshot, map);
        created.clear();
        return false;
    };

    // A separate copy in world coordinates: the corner moves below change only this mesh and leave
    // the element itself as it was. Its topology is the same, so vertex handles found on the
    // element are valid here too.
    TemplateMesh world = element.mesh();
    transform_mesh_points(world, element.elementToWorld().data());

    const int interfaceRegions = static_cast<int>(interfaces.size());
    for (int k = 0; k < interfaceRegions; ++k) {
        // Interface k belongs to region kFront + k, so the order in which the walls were chosen
        // decides which face is cut into which wall.
        const int region = ModelingElementBase::kFront + k;
        std::vector<Vec3d> points;
        if (!integrate_element_boundary(element, map, interfaces[k].surfaceId, region, points, problem)) return rollBack();
        // An unmatched hole is no failure: the corners of this face just keep the positions they
        // have in the box.
        if (points.empty()) continue;
        std::vector<OpenMesh::VertexHandle> corners;
        if (!element.get_region_boundary(region, corners) || corners.size() != points.size()) continue;
        LOG_DEBUG_STREAM("Adapt boundary at interface" << std::endl);
        for (size_t c = 0; c < corners.size(); ++c) {
            const Vec3d before = world.point(corners[c]);
            world.set_point(corners[c], points[c]);
            LOG_DEBUG_STREAM("\t" << before[0] << " " << before[1] << " " << before[2] << " --> " << points[c][0] << " "
                      << points[c][1] << " " << points[c][2] << std::endl);
        }
    }

    for (int region = 0; region < ModelingElementBase::kRegionCount; ++region) {
        if (region >= ModelingElementBase::kFront && region < ModelingElementBase::kFront + interfaceRegions) continue;
        std::vector<OpenMesh::VertexHandle> corners;
        if (!element.get_region_boundary(region, corners)) return rollBack();
        std::vector<Vec3d> polygon;
        // Read from the world copy after the corner moves, so a side that meets a wall ends on the
        // corners of that wall's hole.
        for (auto vh : corners) polygon.push_back(world.point(vh));

        std::shared_ptr<SurfaceElement> side;
        map.create_element(side);
        side->architectural_info.set_box_side(region);
        QString error;
        if (!merge_boundaries(*side, door_cut_polygon(polygon), &error, nullptr)) {
            LOG_DEBUG_STREAM("Unable to add side " << region << ". rolling back." << std::endl);
            if (problem)
                *problem = door_cut_tr(QT_TRANSLATE_NOOP("ModelingElements", "A side of the opening has no area (%1).")).arg(error) + QStringLiteral(" ") +
                           door_cut_tr(QT_TRANSLATE_NOOP("ModelingElements", "Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again."));
            return rollBack();
        }
        created.push_back(side);
    }
    return true;
}

}  // namespace Xol
