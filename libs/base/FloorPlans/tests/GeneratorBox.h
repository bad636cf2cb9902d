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

#include <omp.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace Xol {

// One OpenMP thread while it lives: the ceiling search of stage two remeshes the floor with
// per-vertex passes that gain nothing from a thread team and wait long for one on a busy
// machine; the results do not depend on the thread count.
struct GeneratorSingleThread {
    int before = omp_get_max_threads();
    GeneratorSingleThread() { omp_set_num_threads(1); }
    ~GeneratorSingleThread() { omp_set_num_threads(before); }
};

// An element map filled by role name.
struct GeneratorElements {
    SurfaceElementMap elements;
    std::map<std::string, int> ids;
    double turnDegrees = 0;  // every added point turned by this about the z axis through the origin

    Vec3d turned(const Vec3d& p) const
    {
        if (turnDegrees == 0)
            return p;
        const double a = turnDegrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        return {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
    }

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
            outline.push_back(ConstraintVertex(turned(p)));
        element->boundaries.push_back(SurfaceBoundary(outline));
        if (!hole.empty()) {
            std::vector<ConstraintVertex> inner;
            for (const auto& p : hole)
                inner.push_back(ConstraintVertex(turned(p)));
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

// A small building: room "room-a" (0..4 x 0..3, 2.5 high) with a window niche in its wall
// y = 0 (x 1..2, sill 1.1, 1 high, 0.2 deep) and two ground windows in its wall y = 3 (x 0.5..1.5
// 0.10 deep and x 2.5..3.5 0.20 deep, 0.8 high); a door passage (y 1..2, 2.05 high) through the
// 0.2 thick wall into room "room-b" (4.2..8.2 x 0..3) under a roof that rises at 30 degrees
// from 2.5 m along +x, with a 1 x 1 roof window 0.2 deep from 1 to 2 m up the slope (y 1..2);
// an 8-step flight in room b (x 5.5..7.5, y 1.8..2.8, 0.2 rise); and the balcony "balcony"
// (9..11 x 0..1.5). The expected values are those of the geometry.
struct GeneratorBuilding : GeneratorElements {
    static constexpr double kHeight = 2.5;
    static constexpr double kRoofDegrees = 30.0;
    static constexpr double kRun = 0.25;
    static constexpr int kSteps = 8;
    std::vector<int> stairs;

    static double slope_cos() { return std::cos(kRoofDegrees * M_PI / 180.0); }
    static double slope_sin() { return std::sin(kRoofDegrees * M_PI / 180.0); }
    // A point of room b's roof, s metres up the slope from its low edge.
    static Vec3d roof_point(double s, double y) { return {4.2 + s * slope_cos(), y, kHeight + s * slope_sin()}; }
    static double roof_top() { return roof_point(4.0 / slope_cos(), 0)[2]; }

    // `turn`: the whole building turned by this many degrees about the z axis.
    explicit GeneratorBuilding(double turn = 0)
    {
        turnDegrees = turn;
        const double H = kHeight;
        // Room a.
        add("floor a", kFPPlain, kFPBoxNone, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
        add("ceiling a", kFPPlain, kFPBoxNone, {{0, 0, H}, {0, 3, H}, {4, 3, H}, {4, 0, H}});
        add("wall a y0", kFPPlain, kFPBoxNone, {{0, 0, 0}, {0, 0, H}, {4, 0, H}, {4, 0, 0}},
            {{1, 0, 1.1}, {2, 0, 1.1}, {2, 0, 2.1}, {1, 0, 2.1}});
        add("wall a y3", kFPPlain, kFPBoxNone,
            {{0, 3, 0}, {0.5, 3, 0}, {0.5, 3, 0.8}, {1.5, 3, 0.8}, {1.5, 3, 0}, {2.5, 3, 0}, {2.5, 3, 0.8},
             {3.5, 3, 0.8}, {3.5, 3, 0}, {4, 3, 0}, {4, 3, H}, {0, 3, H}});
        add("wall a x0", kFPPlain, kFPBoxNone, {{0, 0, 0}, {0, 3, 0}, {0, 3, H}, {0, 0, H}});
        add("wall a x4", kFPPlain, kFPBoxNone,
            {{4, 0, 0}, {4, 0, H}, {4, 3, H}, {4, 3, 0}, {4, 2, 0}, {4, 2, 2.05}, {4, 1, 2.05}, {4, 1, 0}});
        add_opening("door", kFPDoor, {4, 2, 0}, {4, 1, 0}, {0, 0, 2.05}, {0.2, 0, 0}, false);

        // Room b under the sloped roof, the roof window cut into it.
        const double top = roof_top();
        add("floor b", kFPPlain, kFPBoxNone, {{4.2, 0, 0}, {8.2, 0, 0}, {8.2, 3, 0}, {4.2, 3, 0}});
        add("roof b", kFPPlain, kFPBoxNone, {{4.2, 0, H}, {4.2, 3, H}, {8.2, 3, top}, {8.2, 0, top}},
            {roof_point(1, 1), roof_point(2, 1), roof_point(2, 2), roof_point(1, 2)});
        add("wall b y0", kFPPlain, kFPBoxNone, {{4.2, 0, 0}, {4.2, 0, H}, {8.2, 0, top}, {8.2, 0, 0}});
        add("wall b y3", kFPPlain, kFPBoxNone, {{4.2, 3, 0}, {8.2, 3, 0}, {8.2, 3, top}, {4.2, 3, H}});
        add("wall b x8", kFPPlain, kFPBoxNone, {{8.2, 0, 0}, {8.2, 0, top}, {8.2, 3, top}, {8.2, 3, 0}});
        add("wall b x4", kFPPlain, kFPBoxNone,
            {{4.2, 0, 0}, {4.2, 1, 0}, {4.2, 1, 2.05}, {4.2, 2, 2.05}, {4.2, 2, 0}, {4.2, 3, 0}, {4.2, 3, H},
             {4.2, 0, H}});

        // The windows, in this order of ids.
        add_opening("wall window", kFPWindow, {2, 0, 1.1}, {1, 0, 1.1}, {0, 0, 1}, {0, -0.2, 0});
        add_opening("ground window 10", kFPWindow, {0.5, 3, 0}, {1.5, 3, 0}, {0, 0, 0.8}, {0, 0.10, 0});
        add_opening("ground window 20", kFPWindow, {2.5, 3, 0}, {3.5, 3, 0}, {0, 0, 0.8}, {0, 0.20, 0});
        add_opening("roof window", kFPWindow, roof_point(1, 1), roof_point(1, 2), roof_point(2, 1) - roof_point(1, 1),
                    0.2 * Vec3d(-slope_sin(), 0, slope_cos()));

        stairs = add_stairs("flight", {5.5, 1.8, 0}, 1.0, kRun, 0.2, kSteps);
        add("balcony", kFPPlain, kFPBoxNone, {{9, 0, 0}, {11, 0, 0}, {11, 1.5, 0}, {9, 1.5, 0}});

        element("floor a")->label_hashes.insert("room-a");
        element("floor b")->label_hashes.insert("room-b");
        element("balcony")->label_hashes.insert("balcony");
    }

    std::vector<int> rooms() { return {ids.at("floor a"), ids.at("floor b")}; }
    std::vector<int> balconies() { return {ids.at("balcony")}; }

    // Analytic values.
    static double volume_a() { return 4 * 3 * kHeight + 0.2 + 0.8 * 0.10 + 0.8 * 0.20; }
    static double volume_b() { return 3 * 4 * (kHeight + roof_top()) / 2 + 0.2; }
    static double window_area_a() { return 1.0 + 0.8 + 0.8; }
    static double roof_window_footprint() { return slope_cos(); }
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
