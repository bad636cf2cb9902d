/*
 * Builds a complete test model in one constructor call. The constructor adds one rectangle after
 * another; each becomes a surface element and a patch of triangles, and the patches join because
 * corners at the same position resolve to one shared vertex. Tilting the ceiling, computing
 * normals and making the room come last, in that order, because the room takes its two meshes from
 * the model as it stands then. Elements, faces and vertices are found afterwards by role name or
 * position.
 */
#pragma once
// Small 3-D floor models for the tests: a closed 4 x 3 box room (height 2.5, inward normals,
// a 0.5 grid on every side) built element by element into one watertight mesh with the
// element ids, boundary positions, area ids and face flags a generation run gives it.
// Options add a pillar, a window niche in the wall y = 0, a door niche in the wall x = 4 down
// to the floor, and a ceiling tilted about the y axis.

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "FloorPlans/FloorModel3D.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Xol::FloorModel3DTest {

// Tests fill this by position, as in Options{false, true, false, 0.0} for a window alone, so a
// changed field order would silently select other features.
struct Options {
    bool pillar = false;
    bool window = false;
    bool door = false;
    double roofDegrees = 0.0;
};

class Builder
{
public:
    // The model is given this member's address. Being declared first, the map is destroyed after
    // the builder's own reference to the model.
    SurfaceElementMap elements;
    std::shared_ptr<FloorModel3D> model;
    std::shared_ptr<FPAreaRoom> room;
    std::shared_ptr<SurfaceElement> floor;
    // Element ids by role.
    std::map<std::string, int> ids;

    explicit Builder(const Options& options = {})
    {
        model = std::make_shared<FloorModel3D>(&elements);
        // add_rect writes area ids, flags and boundary ids through property handles that are
        // invalid in a fresh model, so this has to run before the first rectangle.
        model->init_properties();
        const double H = 2.5;
        auto noSkip = [](int, int) { return false; };
        // Floor (flags 2) and ceiling, with the pillar's cells left out.
        auto floorSkip = [&](int i, int j) { return options.pillar && (i == 3 || i == 4) && (j == 2 || j == 3); };
        // The floor's cells with the indices swapped, because i runs along y here: i = 2, 3 covers
        // y from 1 to 2, and j = 3, 4 covers x from 1.5 to 2.5.
        auto ceilingSkip = [&](int i, int j) { return options.pillar && (i == 2 || i == 3) && (j == 3 || j == 4); };
        floor = add_rect("floor", 0, 6, {0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}, 8, 6, floorSkip, kFPRoomFloorFace);
        add_rect("ceiling", 0, 6, {0, 0, H}, {0, 0.5, 0}, {0.5, 0, 0}, 6, 8, ceilingSkip, 0);
        auto windowSkip = [&](int i, int j) { return options.window && i == 2 && j == 2; };
        add_rect("wall y0", 0, 6, {0, 0, 0}, {0, 0, 0.5}, {0.5, 0, 0}, 5, 8, windowSkip, 0);
        add_rect("wall y3", 0, 6, {0, 3, 0}, {0.5, 0, 0}, {0, 0, 0.5}, 8, 5, noSkip, 0);
        add_rect("wall x0", 0, 6, {0, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}, 6, 5, noSkip, 0);
        // i counts upward from the floor and j along y, so the opening spans z from 0 to 2 and y
        // from 1 to 2; the top row, i = 4, stays closed.
        auto doorSkip = [&](int i, int j) { return options.door && i <= 3 && (j == 2 || j == 3); };
        add_rect("wall x4", 0, 6, {4, 0, 0}, {0, 0, 0.5}, {0, 0.5, 0}, 5, 6, doorSkip, 0);
        if (options.pillar) {
            add_rect("pillar x1.5", 0, 6, {1.5, 1, 0}, {0, 0, 0.5}, {0, 0.5, 0}, 5, 2, noSkip, 0);
            add_rect("pillar x2.5", 0, 6, {2.5, 1, 0}, {0, 0.5, 0}, {0, 0, 0.5}, 2, 5, noSkip, 0);
            add_rect("pillar y1", 0, 6, {1.5, 1, 0}, {0.5, 0, 0}, {0, 0, 0.5}, 2, 5, noSkip, 0);
            add_rect("pillar y2", 0, 6, {1.5, 2, 0}, {0, 0, 0.5}, {0.5, 0, 0}, 5, 2, noSkip, 0);
        }
        if (options.window) {
            add_rect("window back", kFPWindow, kFPBoxBack, {1, -0.2, 1}, {0, 0, 0.5}, {0.5, 0, 0}, 1, 1, noSkip, 1);
            add_rect("window bottom", kFPWindow, kFPBoxBottom, {1, -0.2, 1}, {0.5, 0, 0}, {0, 0.2, 0}, 1, 1, noSkip, 1);
            add_rect("window top", kFPWindow, kFPBoxTop, {1, -0.2, 1.5}, {0, 0.2, 0}, {0.5, 0, 0}, 1, 1, noSkip, 1);
            add_rect("window left", kFPWindow, kFPBoxLeft, {1, -0.2, 1}, {0, 0.2, 0}, {0, 0, 0.5}, 1, 1, noSkip, 1);
            add_rect("window right", kFPWindow, kFPBoxRight, {1.5, -0.2, 1}, {0, 0, 0.5}, {0, 0.2, 0}, 1, 1, noSkip,
                     1);
        }
        if (options.door) {
            add_rect("door back", kFPDoor, kFPBoxBack, {4.2, 1, 0}, {0, 0, 0.5}, {0, 0.5, 0}, 4, 2, noSkip, 1);
            add_rect("door bottom", kFPDoor, kFPBoxBottom, {4, 1, 0}, {0.2, 0, 0}, {0, 0.5, 0}, 1, 2, noSkip, 1);
            add_rect("door top", kFPDoor, kFPBoxTop, {4, 1, 2}, {0, 0.5, 0}, {0.2, 0, 0}, 2, 1, noSkip, 1);
            add_rect("door left", kFPDoor, kFPBoxLeft, {4, 1, 0}, {0, 0, 0.5}, {0.2, 0, 0}, 4, 1, noSkip, 1);
            add_rect("door right", kFPDoor, kFPBoxRight, {4, 2, 0}, {0.2, 0, 0}, {0, 0, 0.5}, 1, 4, noSkip, 1);
        }
        if (options.roofDegrees != 0.0) {
            const double slope = std::tan(options.roofDegrees * M_PI / 180.0);
            for (auto v : model->vertices()) {
                auto& p = model->point(v);
                // The exact comparison holds because 2.5 is reached without rounding, as 5 * 0.5.
                // Walls and pillar share these vertices and rise with the ceiling, so no gap
                // opens. At 10 degrees the slope is about 0.176, which lifts a vertex at x = 4
                // from 2.5 to about 3.205.
                if (p[2] == H)
                    p[2] += slope * p[0];
            }
        }
        for (auto h : model->halfedges())
            if (!model->face_handle(h).is_valid())
                model->property(model->boundary_ids_property, h) = Vec3i(-1, -1, -1);
        model->update_normals();
        if (options.pillar) {
            // The floor element with the pillar's outline as a hole.
            std::vector<ConstraintVertex> hole{ConstraintVertex(Vec3d(1.5, 1, 0)), ConstraintVertex(Vec3d(1.5, 2, 0)),
                                               ConstraintVertex(Vec3d(2.5, 2, 0)), ConstraintVertex(Vec3d(2.5, 1, 0))};
            // The hole runs clockwise seen from above, against the counterclockwise outer outline.
            // add_rect triangulated the full 4 x 3 rectangle, hence the second triangulation.
            floor->boundaries.push_back(SurfaceBoundary(hole));
            floor->triangulate();
        }
        room = std::make_shared<FPAreaRoom>();
        room->element = floor;
        room->name = "room";
        // Takes the whole model, so that a vertex index of the model also serves in the room's
        // sub-model.
        room->sub_model.set_mesh(*model);
        // The room's volume: the same surfaces with outward normals.
        for (auto f : model->faces()) {
            // Inserting at the front reverses the corners and with them the normal. All vertices
            // go in once, in index order, before the first face, so the model's indices stay
            // usable here.
            std::vector<OpenMesh::VertexHandle> corners;
            for (auto v : model->fv_range(f))
                corners.insert(corners.begin(), OpenMesh::VertexHandle(v.idx()));
            if (room->room_mesh.n_vertices() == 0)
                for (auto v : model->vertices())
                    room->room_mesh.add_vertex(model->point(v));
            room->room_mesh.add_face(corners);
        }
        room->room_mesh.update_normals();
        model->areas.push_back(room);
    }

    // An unknown position gives an invalid handle, whose index is -1. Positions are those at
    // insertion: under a tilted ceiling, (4, 0, 2.5) still finds the corner that has since moved.
    OpenMesh::VertexHandle vertex_at(const Vec3d& p) const
    {
        const auto it = m_vertices.find(key(p));
        return it == m_vertices.end() ? OpenMesh::VertexHandle() : it->second;
    }

    // A face of the element (the first one added).
    int first_face(const std::string& role) const { return m_firstFace.at(role); }

private:
    // Rounds to a millionth, so that corners computed from different rectangles still meet: 4 +
    // 0.2 and 4.2 both give 4200000.
    static std::array<long long, 3> key(const Vec3d& p)
    {
        return {std::llround(p[0] * 1e6), std::llround(p[1] * 1e6), std::llround(p[2] * 1e6)};
    }

    OpenMesh::VertexHandle vertex(const Vec3d& p)
    {
        const auto k = key(p);
        const auto it = m_vertices.find(k);
        if (it != m_vertices.end())
            return it->second;
        const auto v = model->add_vertex(p);
        m_vertices[k] = v;
        return v;
    }

    // A rectangle of nu x nv cells o + i u + j v (normal u x v), one element of that kind and
    // box side; its border halfedges carry (id, 0, position along the outline from o).
    std::shared_ptr<SurfaceElement> add_rect(const std::string& role, int type, int boxSide, Vec3d o, Vec3d u, Vec3d v,
                                             int nu, int nv, const std::function<bool(int, int)>& skip,
                                             unsigned char flags)
    {
        std::shared_ptr<SurfaceElement> element;
        const int id = elements.create_element(element);
        ids[role] = id;
        element->architectural_info.m_elementType = type;
        if (boxSide != kFPBoxNone)
            element->architectural_info.set_box_side(boxSide);
        element->boundaries.push_back(SurfaceBoundary(std::vector<ConstraintVertex>{
            ConstraintVertex(o), ConstraintVertex(o + nu * u), ConstraintVertex(o + nu * u + nv * v),
            ConstraintVertex(o + nv * v)}));
        element->triangulate();
        auto p = [&](int i, int j) { return vertex(o + double(i) * u + double(j) * v); };
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                if (skip(i, j))
                    continue;
                for (const auto& tri : {std::array<OpenMesh::VertexHandle, 3>{p(i, j), p(i + 1, j), p(i + 1, j + 1)},
                                        std::array<OpenMesh::VertexHandle, 3>{p(i, j), p(i + 1, j + 1), p(i, j + 1)}}) {
                    const auto f = model->add_face(tri[0], tri[1], tri[2]);
                    // OpenMesh returns an invalid handle when a directed edge already has a face,
                    // so a rectangle wound against its neighbours stops here instead of leaving a
                    // broken mesh.
                    if (!f.is_valid())
                        throw std::runtime_error("fixture face refused in " + role);
                    if (!m_firstFace.count(role))
                        m_firstFace[role] = f.idx();
                    model->property(model->area_id_property, f) = 0;
                    model->property(model->face_flags_property, f) = flags;
                    // Inner edges keep the two -1 entries; those on the outline are overwritten
                    // below.
                    for (auto h : model->fh_range(f))
                        model->property(model->boundary_ids_property, h) = Vec3i(id, -1, -1);
                }
            }
        // Outline positions: along u, along v, back along u, back along v.
        std::vector<OpenMesh::VertexHandle> outline;
        for (int i = 0; i < nu; ++i) outline.push_back(p(i, 0));
        for (int j = 0; j < nv; ++j) outline.push_back(p(nu, j));
        for (int i = nu; i > 0; --i) outline.push_back(p(i, nv));
        for (int j = nv; j > 0; --j) outline.push_back(p(0, j));
        for (size_t k = 0; k < outline.size(); ++k) {
            const auto h = model->find_halfedge(outline[k], outline[(k + 1) % outline.size()]);
            // Where the door cuts into the wall's lower edge, this halfedge has no face yet. It is
            // left alone, and the door's bottom rectangle claims it later with its own id.
            if (h.is_valid() && model->face_handle(h).is_valid())
                model->property(model->boundary_ids_property, h) = Vec3i(id, 0, int(k));
        }
        return element;
    }

    std::map<std::array<long long, 3>, OpenMesh::VertexHandle> m_vertices;
    std::map<std::string, int> m_firstFace;
};

}  // namespace Xol::FloorModel3DTest
