#pragma once
// Floor models for the drawing tests and benchmarks: rectangular rooms and balconies (optionally
// with a rectangular hole) whose outlines pass through the corners of the doors and windows
// that touch them, so rooms and openings share vertices as in an integrated floor model.
// Area elements come first (area element i has area id i), then the openings in the order
// they were declared. Rooms get the four sections at 1.0, 2.0, 2.2 and 1.5 m.

#include "FloorPlans/FloorModel2DBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Xol {

class FloorDrawingSketch
{
public:
    using Quad = std::array<Vec2d, 4>;

    // Returns the area index.
    int room(double x0, double y0, double x1, double y1) { return add_area(FloorAreaProperties::Room, x0, y0, x1, y1); }
    int balcony(double x0, double y0, double x1, double y1)
    {
        return add_area(FloorAreaProperties::Balcony, x0, y0, x1, y1);
    }
    // A hole (x0, y0)-(x1, y1) inside the last area; the area's outline must have no opening
    // corners.
    void hole(double x0, double y0, double x1, double y1) { m_areas.back().hole = {x0, y0, x1, y1}; }

    // An element of kind 1 (window), 2 (door) or 3 (stairs) with corners Q0..Q3; layer-1
    // elements get vertices of their own. The returned record may be edited until build().
    ArchitecturalElementProperties& opening(int kind, const Quad& q, int layer = 0)
    {
        m_openings.push_back({q, layer, ArchitecturalElementProperties()});
        ArchitecturalElementProperties& info = m_openings.back().info;
        info.m_elementType = kind;
        info.set_layer_id(layer);
        return info;
    }
    // The element index opening n will have.
    int opening_element(int n) const { return int(m_areas.size()) + n; }

    std::shared_ptr<FloorModel2D> build()
    {
        PlaneFrame plane;
        plane.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 100, 100, false);
        m_model = std::make_shared<FloorModel2D>(plane);
        m_model->init_properties();
        RectifyableMesh& mesh = m_model->mesh();
        mesh.get_property_handle(m_hInfo, "ArchitecturalInfoId");
        mesh.get_property_handle(m_hLayer, "LayerId");
        mesh.get_property_handle(m_hCorner, "ToElementVertexId");

        for (std::size_t a = 0; a < m_areas.size(); ++a)
            build_area(int(a));
        for (const Opening& o : m_openings)
            build_opening(o);
        mesh.store_point_positions();
        m_model->set_use_rectified_positions(true);
        return m_model;
    }

private:
    struct AreaDecl {
        int type;
        double x0, y0, x1, y1;
        std::array<double, 4> hole{0, 0, 0, 0};
    };
    struct Opening {
        Quad q;
        int layer;
        ArchitecturalElementProperties info;
    };

    int add_area(int type, double x0, double y0, double x1, double y1)
    {
        m_areas.push_back({type, x0, y0, x1, y1});
        return int(m_areas.size()) - 1;
    }

    static bool has_hole(const AreaDecl& a) { return a.hole[2] > a.hole[0]; }

    OpenMesh::VertexHandle vertex(const Vec2d& p)
    {
        const std::pair<long long, long long> key{std::llround(p[0] * 1e6), std::llround(p[1] * 1e6)};
        auto [it, inserted] = m_vertices.try_emplace(key);
        if (inserted)
            it->second = m_model->mesh().add_vertex(Vec3d(p[0], p[1], 0));
        return it->second;
    }

    void tag_new(std::size_t oldHalfedges, const std::vector<OpenMesh::FaceHandle>& faces, int element, int layer)
    {
        RectifyableMesh& mesh = m_model->mesh();
        for (const auto f : faces) {
            mesh.property(m_hInfo, f) = element;
            mesh.property(m_hLayer, f) = LayerId{layer};
        }
        for (std::size_t i = oldHalfedges; i < mesh.n_halfedges(); ++i)
            mesh.property(m_hCorner, OpenMesh::HalfedgeHandle(int(i))) = -1;
    }

    // The rectangle's outline counter-clockwise from (x0, y0), through every layer-0 opening
    // corner on it.
    std::vector<Vec2d> outline(const AreaDecl& a) const
    {
        const double w = a.x1 - a.x0, h = a.y1 - a.y0;
        std::vector<std::pair<double, Vec2d>> points;
        const auto perimeter = [&](const Vec2d& p, double& t) {
            const double e = 1e-9;
            if (std::abs(p[1] - a.y0) < e && p[0] >= a.x0 - e && p[0] <= a.x1 + e)
                t = p[0] - a.x0;
            else if (std::abs(p[0] - a.x1) < e && p[1] >= a.y0 - e && p[1] <= a.y1 + e)
                t = w + (p[1] - a.y0);
            else if (std::abs(p[1] - a.y1) < e && p[0] >= a.x0 - e && p[0] <= a.x1 + e)
                t = w + h + (a.x1 - p[0]);
            else if (std::abs(p[0] - a.x0) < e && p[1] >= a.y0 - e && p[1] <= a.y1 + e)
                t = 2 * w + h + (a.y1 - p[1]);
            else
                return false;
            if (t >= 2 * (w + h) - e)
                t = 0;
            return true;
        };
        for (const Vec2d& p : {Vec2d(a.x0, a.y0), Vec2d(a.x1, a.y0), Vec2d(a.x1, a.y1), Vec2d(a.x0, a.y1)}) {
            double t = 0;
            perimeter(p, t);
            points.emplace_back(t, p);
        }
        for (const Opening& o : m_openings) {
            if (o.layer != 0)
                continue;
            for (const Vec2d& p : o.q) {
                double t = 0;
                if (perimeter(p, t))
                    points.emplace_back(t, p);
            }
        }
        std::sort(points.begin(), points.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
        std::vector<Vec2d> out;
        for (const auto& [t, p] : points)
            if (out.empty() || (out.back() - p).norm() > 1e-9)
                out.push_back(p);
        if (out.size() > 1 && (out.back() - out.front()).norm() < 1e-9)
            out.pop_back();
        return out;
    }

    // Triangles of the area: a fan around the centre, or for a ring the quads between the
    // outer and the hole rectangle.
    static std::vector<std::array<Vec2d, 3>> triangles(const AreaDecl& a, const std::vector<Vec2d>& ring)
    {
        std::vector<std::array<Vec2d, 3>> out;
        if (has_hole(a)) {
            const Vec2d o[4] = {{a.x0, a.y0}, {a.x1, a.y0}, {a.x1, a.y1}, {a.x0, a.y1}};
            const Vec2d in[4] = {{a.hole[0], a.hole[1]}, {a.hole[2], a.hole[1]}, {a.hole[2], a.hole[3]}, {a.hole[0], a.hole[3]}};
            for (int i = 0; i < 4; ++i) {
                const int j = (i + 1) % 4;
                out.push_back({o[i], o[j], in[j]});
                out.push_back({o[i], in[j], in[i]});
            }
            return out;
        }
        const Vec2d c(0.5 * (a.x0 + a.x1), 0.5 * (a.y0 + a.y1));
        for (std::size_t i = 0; i < ring.size(); ++i)
            out.push_back({c, ring[i], ring[(i + 1) % ring.size()]});
        return out;
    }

    void build_area(int index)
    {
        const AreaDecl& a = m_areas[std::size_t(index)];
        const std::vector<Vec2d> ring = outline(a);
        const auto tris = triangles(a, ring);
        double area = (a.x1 - a.x0) * (a.y1 - a.y0);
        if (has_hole(a))
            area -= (a.hole[2] - a.hole[0]) * (a.hole[3] - a.hole[1]);

        std::shared_ptr<FloorAreaProperties> props;
        if (a.type == FloorAreaProperties::Room) {
            auto room = std::make_shared<FloorRoomProperties>();
            for (double height : {1.0, 2.0, 2.2, 1.5}) {
                AreaSection section;
                fill(section.areaMesh, tris, height);
                FloorModel2DBuilder::finish_horizontal_section(section, height, area);
                room->m_sections.push_back(std::move(section));
            }
            props = room;
        } else {
            props = std::make_shared<FloorBalconyProperties>();
        }
        props->m_properties.set_double("BaseArea", area);
        const double anchor[2] = {0.5 * (a.x0 + a.x1), 0.5 * (a.y0 + a.y1)};
        props->m_properties.set_double_vector("LabelAnchor", anchor, 2);
        props->m_properties.set_string("LabelHash", "area-" + std::to_string(index));
        fill(props->m_baseMesh, tris, 0.0);
        props->update_report_items();
        m_model->m_areaProperties.push_back(props);

        ArchitecturalElementProperties info;
        info.m_elementType = 0;
        info.set_area_id(index);
        const int element = int(m_model->m_architecturalInfos.size());
        m_model->m_architecturalInfos.push_back(info);

        RectifyableMesh& mesh = m_model->mesh();
        const std::size_t oldHalfedges = mesh.n_halfedges();
        std::vector<OpenMesh::FaceHandle> faces;
        // The centre of a fan is a vertex of this area alone.
        std::map<std::pair<long long, long long>, OpenMesh::VertexHandle> own;
        const Vec2d centre(0.5 * (a.x0 + a.x1), 0.5 * (a.y0 + a.y1));
        for (const auto& t : tris) {
            OpenMesh::VertexHandle v[3];
            for (int k = 0; k < 3; ++k) {
                if (!has_hole(a) && (t[std::size_t(k)] - centre).norm() < 1e-12) {
                    auto [it, inserted] = own.try_emplace({0, 0});
                    if (inserted)
                        it->second = mesh.add_vertex(Vec3d(centre[0], centre[1], 0));
                    v[k] = it->second;
                } else {
                    v[k] = vertex(t[std::size_t(k)]);
                }
            }
            faces.push_back(mesh.add_face(v[0], v[1], v[2]));
        }
        tag_new(oldHalfedges, faces, element, 0);
    }

    void build_opening(const Opening& o)
    {
        RectifyableMesh& mesh = m_model->mesh();
        const int element = int(m_model->m_architecturalInfos.size());
        m_model->m_architecturalInfos.push_back(o.info);
        const std::size_t oldHalfedges = mesh.n_halfedges();
        OpenMesh::VertexHandle v[4];
        for (std::size_t i = 0; i < 4; ++i)
            v[i] = o.layer == 0 ? vertex(o.q[i]) : mesh.add_vertex(Vec3d(o.q[i][0], o.q[i][1], 0));
        double twiceArea = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2d& p = o.q[i];
            const Vec2d& q = o.q[(i + 1) % 4];
            twiceArea += p[0] * q[1] - p[1] * q[0];
        }
        std::vector<OpenMesh::FaceHandle> faces;
        if (twiceArea > 0) {
            faces.push_back(mesh.add_face(v[0], v[1], v[2]));
            faces.push_back(mesh.add_face(v[0], v[2], v[3]));
        } else {
            faces.push_back(mesh.add_face(v[0], v[2], v[1]));
            faces.push_back(mesh.add_face(v[0], v[3], v[2]));
        }
        tag_new(oldHalfedges, faces, element, o.layer);
        m_model->set_element_vertex_ids(element, {v[0].idx(), v[1].idx(), v[2].idx(), v[3].idx()});
    }

    static void fill(TriMeshd& mesh, const std::vector<std::array<Vec2d, 3>>& tris, double z)
    {
        std::map<std::pair<long long, long long>, OpenMesh::VertexHandle> pool;
        for (const auto& t : tris) {
            OpenMesh::VertexHandle v[3];
            for (int k = 0; k < 3; ++k) {
                const Vec2d& p = t[std::size_t(k)];
                auto [it, inserted] = pool.try_emplace({std::llround(p[0] * 1e6), std::llround(p[1] * 1e6)});
                if (inserted)
                    it->second = mesh.add_vertex(Vec3d(p[0], p[1], z));
                v[k] = it->second;
            }
            mesh.add_face(v[0], v[1], v[2]);
        }
    }

    std::vector<AreaDecl> m_areas;
    std::deque<Opening> m_openings;
    std::shared_ptr<FloorModel2D> m_model;
    std::map<std::pair<long long, long long>, OpenMesh::VertexHandle> m_vertices;
    OpenMesh::FPropHandleT<int> m_hInfo;
    OpenMesh::FPropHandleT<LayerId> m_hLayer;
    OpenMesh::HPropHandleT<int> m_hCorner;
};

// The two-room plan of the drawing tests:
//   room 0 "living" 0..4 x 0..3 with a window (element 2) in its bottom outer wall at x 1..2.5;
//   room 1 4.2..7.2 x 0..3, reached from room 0 through a swing door (element 3) in the 0.2 m
//   wall at y 1..2, with a front door (element 4) in its top outer wall at x 5..6 and stairs
//   (element 5, layer 1, arrow) at 5..6.5 x 0.5..1.2.
inline FloorDrawingSketch floor_drawing_two_rooms_sketch()
{
    FloorDrawingSketch sketch;
    sketch.room(0, 0, 4, 3);
    sketch.room(4.2, 0, 7.2, 3);
    // Window: room side Q0-Q1 (its left normal points out of the room).
    sketch.opening(1, {Vec2d(2.5, 0), Vec2d(1, 0), Vec2d(1, -0.1), Vec2d(2.5, -0.1)});
    // Inner door: Q0-Q1 on room 0's side, Q3-Q2 on room 1's.
    ArchitecturalElementProperties& door =
        sketch.opening(2, {Vec2d(4, 1), Vec2d(4, 2), Vec2d(4.2, 2), Vec2d(4.2, 1)});
    door.set_attached_flags(ArchitecturalElementProperties::kOpensLeftFront);
    // Front door: room side Q3-Q2, whose left normal (Q2 -> Q3) points out.
    ArchitecturalElementProperties& front =
        sketch.opening(2, {Vec2d(6, 3.1), Vec2d(5, 3.1), Vec2d(5, 3), Vec2d(6, 3)});
    front.set_attached_flags(ArchitecturalElementProperties::kOpensRightFront);
    ArchitecturalElementProperties& stairs =
        sketch.opening(3, {Vec2d(5, 0.5), Vec2d(6.5, 0.5), Vec2d(6.5, 1.2), Vec2d(5, 1.2)}, 1);
    stairs.set_sub_id(0);
    return sketch;
}

inline std::shared_ptr<FloorModel2D> floor_drawing_two_rooms()
{
    return floor_drawing_two_rooms_sketch().build();
}

// A grid of rows x cols rooms 4 x 3 m with 0.2 m walls, doors between neighbours, windows in
// the outer walls of the first and last row, and stairs (layer 1) in the first `stairs` rooms;
// at most `openings` doors and windows.
inline std::shared_ptr<FloorModel2D> floor_drawing_grid(int rows, int cols, int openings, int stairs)
{
    FloorDrawingSketch sketch;
    const auto X = [](int c) { return 4.2 * c; };
    const auto Y = [](int r) { return 3.2 * r; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            sketch.room(X(c), Y(r), X(c) + 4, Y(r) + 3);
    int count = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < cols && count < openings; ++c, ++count)
            sketch.opening(2, {Vec2d(X(c) + 4, Y(r) + 1), Vec2d(X(c) + 4, Y(r) + 2), Vec2d(X(c + 1), Y(r) + 2),
                               Vec2d(X(c + 1), Y(r) + 1)})
                .set_attached_flags(ArchitecturalElementProperties::kOpensLeftFront);
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c < cols && count < openings; ++c, ++count)
            sketch.opening(2, {Vec2d(X(c) + 2.5, Y(r) + 3), Vec2d(X(c) + 1.5, Y(r) + 3), Vec2d(X(c) + 1.5, Y(r + 1)),
                               Vec2d(X(c) + 2.5, Y(r + 1))})
                .set_attached_flags(ArchitecturalElementProperties::kOpensRightFront);
    for (int c = 0; c < cols && count < openings; ++c, ++count)
        sketch.opening(1, {Vec2d(X(c) + 3, 0), Vec2d(X(c) + 1, 0), Vec2d(X(c) + 1, -0.1), Vec2d(X(c) + 3, -0.1)});
    for (int c = 0; c < cols && count < openings; ++c, ++count)
        sketch.opening(1, {Vec2d(X(c) + 1, Y(rows - 1) + 3), Vec2d(X(c) + 3, Y(rows - 1) + 3),
                           Vec2d(X(c) + 3, Y(rows - 1) + 3.1), Vec2d(X(c) + 1, Y(rows - 1) + 3.1)});
    for (int s = 0; s < stairs && s < rows * cols; ++s) {
        const double x = X(s % cols) + 1, y = Y(s / cols) + 0.5;
        sketch.opening(3, {Vec2d(x, y), Vec2d(x + 1.5, y), Vec2d(x + 1.5, y + 0.7), Vec2d(x, y + 0.7)}, 1).set_sub_id(0);
    }
    return sketch.build();
}

}  // namespace Xol
