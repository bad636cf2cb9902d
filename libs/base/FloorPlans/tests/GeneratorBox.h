#pragma once
// Modelled surface elements for the floor-plan generation tests: rooms, doors, windows, stairs
// and balconies built as the user's surface elements would be (one planar element per side,
// inward normals, box sides and types on the openings) and glued by the real watertight
// conversion when a floor model is generated from them.
//
// GeneratorBox is one 4 x 3 room (height 2.5 unless chosen) with optional door and window
// niches, a missing wall, name counts, a stairs plate and a balcony. GeneratorBuilding is the
// whole road: two rooms joined by a door, wall and ground windows, a roof window under a
// 30 degree roof, an 8-step stair and a balcony, with the areas and volumes they must give.

#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "FloorPlans/FPAreas.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace Xol {

// An element map filled by role name.
struct GeneratorElements {
    SurfaceElementMap elements;
    std::map<std::string, int> ids;

    std::shared_ptr<SurfaceElement> element(const std::string& role) { return elements.get_element(ids.at(role)); }

    void add(const std::string& role, int type, int boxSide, const std::vector<Vec3d>& corners,
             const std::vector<Vec3d>& hole = {})
    {
        std::shared_ptr<SurfaceElement> element;
        ids[role] = elements.create_element(element);
        element->architectural_info.m_elementType = type;
        if (boxSide != kFPBoxNone)
            element->architectural_info.set_box_side(boxSide);
        std::vector<ConstraintVertex> outline;
        for (const auto& p : corners)
            outline.push_back(ConstraintVertex(p));
        element->boundaries.push_back(SurfaceBoundary(outline));
        if (!hole.empty()) {
            std::vector<ConstraintVertex> inner;
            for (const auto& p : hole)
                inner.push_back(ConstraintVertex(p));
            element->boundaries.push_back(SurfaceBoundary(inner));
        }
        element->triangulate();
    }

    // The box of a door or window niche of kind `type`: its room-side bottom corners left and
    // right as seen from inside looking out, `up` from the bottom to the top edge, `out` from the
    // room side to the back (the niche's depth). Without a back the box is a passage that ends
    // in the next room. Roles: prefix + " bottom", " top", " left", " right", " back".
    void add_opening(const std::string& prefix, int type, const Vec3d& left, const Vec3d& right, const Vec3d& up,
                     const Vec3d& out, bool back = true)
    {
        const Vec3d L = left, R = right, Lo = left + out, Ro = right + out;
        add(prefix + " bottom", type, kFPBoxBottom, {Ro, Lo, L, R});
        add(prefix + " top", type, kFPBoxTop, {Ro + up, R + up, L + up, Lo + up});
        add(prefix + " left", type, kFPBoxLeft, {Lo, Lo + up, L + up, L});
        add(prefix + " right", type, kFPBoxRight, {Ro, R, R + up, Ro + up});
        if (back)
            add(prefix + " back", type, kFPBoxBack, {Ro, Ro + up, Lo + up, Lo});
    }

    // A straight flight of `steps` steps climbing along +x from `start` (the bottom of the first
    // riser at its y = start.y end), `width` wide along +y: risers (box side 4, facing -x) and
    // treads (box side 3, facing up) of the stairs kind. Roles: prefix + " riser k", " tread k".
    std::vector<int> add_stairs(const std::string& prefix, const Vec3d& start, double width, double run, double rise,
                                int steps)
    {
        std::vector<int> created;
        const double y0 = start[1], y1 = start[1] + width;
        for (int k = 0; k < steps; ++k) {
            const double x = start[0] + k * run;
            const double za = start[2] + k * rise, zb = za + rise;
            add(prefix + " riser " + std::to_string(k), kFPStairs, kFPBoxFront,
                {{x, y0, za}, {x, y0, zb}, {x, y1, zb}, {x, y1, za}});
            created.push_back(ids[prefix + " riser " + std::to_string(k)]);
            add(prefix + " tread " + std::to_string(k), kFPStairs, kFPBoxTop,
                {{x, y0, zb}, {x + run, y0, zb}, {x + run, y1, zb}, {x, y1, zb}});
            created.push_back(ids[prefix + " tread " + std::to_string(k)]);
        }
        return created;
    }
};

struct GeneratorBoxOptions {
    bool door = false;           // a 1 x 2 door niche, 0.2 deep, in the wall x = 4
    bool skipWall = false;       // no wall y = 3
    int floorHashes = 1;         // label hashes of the floor
    bool ceilingHash = false;    // the ceiling gets a label hash of its own
    double windowSill = -1;      // >= 0: a 1 x 1 window niche in the wall y = 0 at this height
    double windowDepth = 0.2;
    bool extras = false;         // a stairs plate inside the room and a named balcony floor outside
    double height = 2.5;         // of the ceiling above the floor
};

// A closed 4 x 3 box room with inward normals, one element per side.
struct GeneratorBox : GeneratorElements {
    explicit GeneratorBox(const GeneratorBoxOptions& options = {})
    {
        const double H = options.height;
        add("floor", kFPPlain, kFPBoxNone, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
        add("ceiling", kFPPlain, kFPBoxNone, {{0, 0, H}, {0, 3, H}, {4, 3, H}, {4, 0, H}});
        const double zb = options.windowSill;
        const double d = options.windowDepth;
        if (zb < 0) {
            add("wall y0", kFPPlain, kFPBoxNone, {{0, 0, 0}, {0, 0, H}, {4, 0, H}, {4, 0, 0}});
        } else if (zb == 0) {
            add("wall y0", kFPPlain, kFPBoxNone,
                {{0, 0, 0}, {0, 0, H}, {4, 0, H}, {4, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 0}});
        } else {
            add("wall y0", kFPPlain, kFPBoxNone, {{0, 0, 0}, {0, 0, H}, {4, 0, H}, {4, 0, 0}},
                {{1, 0, zb}, {2, 0, zb}, {2, 0, zb + 1}, {1, 0, zb + 1}});
        }
        // Seen from the room, looking out through the window, its left side is x = 2.
        if (zb >= 0)
            add_opening("window", kFPWindow, {2, 0, zb}, {1, 0, zb}, {0, 0, 1}, {0, -d, 0});
        if (!options.skipWall)
            add("wall y3", kFPPlain, kFPBoxNone, {{0, 3, 0}, {4, 3, 0}, {4, 3, H}, {0, 3, H}});
        add("wall x0", kFPPlain, kFPBoxNone, {{0, 0, 0}, {0, 3, 0}, {0, 3, H}, {0, 0, H}});
        if (options.door) {
            add("wall x4", kFPPlain, kFPBoxNone,
                {{4, 0, 0}, {4, 0, H}, {4, 3, H}, {4, 3, 0}, {4, 2, 0}, {4, 2, 2}, {4, 1, 2}, {4, 1, 0}});
            add_opening("door", kFPDoor, {4, 2, 0}, {4, 1, 0}, {0, 0, 2}, {0.2, 0, 0});
        } else {
            add("wall x4", kFPPlain, kFPBoxNone, {{4, 0, 0}, {4, 0, H}, {4, 3, H}, {4, 3, 0}});
        }
        if (options.extras) {
            add("stairs", kFPStairs, kFPBoxNone, {{2.5, 0.5, 0.5}, {3.5, 0.5, 0.5}, {3.5, 1.5, 0.5}, {2.5, 1.5, 0.5}});
            add("balcony", kFPPlain, kFPBoxNone, {{5, 0, 0}, {7, 0, 0}, {7, 1.5, 0}, {5, 1.5, 0}});
            elements.get_element(ids["balcony"])->label_hashes.insert("balcony");
            elements.get_element(ids["stairs"])->label_hashes.insert("stairs");
        }
        auto floor = elements.get_element(ids["floor"]);
        for (int k = 0; k < options.floorHashes; ++k)
            floor->label_hashes.insert("room-" + std::to_string(k));
        if (options.ceilingHash)
            elements.get_element(ids["ceiling"])->label_hashes.insert("upper");
    }
};

inline double generator_volume(const TriMeshd& mesh)
{
    double v = 0;
    for (auto f : mesh.faces()) {
        std::vector<Vec3d> p;
        for (auto vh : mesh.fv_range(f))
            p.push_back(mesh.point(vh));
        v += OpenMesh::dot(p[0], OpenMesh::cross(p[1], p[2])) / 6.0;
    }
    return std::abs(v);
}

inline bool generator_closed(const TriMeshd& mesh)
{
    for (auto h : mesh.halfedges())
        if (mesh.is_boundary(h))
            return false;
    return mesh.n_faces() > 0;
}

}  // namespace Xol
