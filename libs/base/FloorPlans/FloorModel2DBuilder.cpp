/*
 * Assembles a floor model from axis-aligned rectangles: an add call records one element and puts
 * two triangles into the model's layout mesh, while rooms and balconies first append an area
 * record with a base mesh of its own. Rectangles are joined through a map from corner coordinates
 * to vertices, so neighbours given equal corner values share vertices and, along a common side,
 * the edge. The constructor registers the mesh properties that add_element later looks up by name,
 * and build() is meant to come last because it stores the point positions as they are at that
 * moment.
 */
#include "FloorPlans/FloorModel2DBuilder.h"

namespace Xol {

namespace {

// With x0 < x1 and y0 < y1 the corners run counter-clockwise seen from above, so both faces point
// towards +z; swapping the bounds of one axis turns them over. The faces share the diagonal a-c.
void fill_rectangle(TriMeshd& mesh, double x0, double y0, double x1, double y1, double z = 0.0)
{
    const auto a = mesh.add_vertex(Vec3d(x0, y0, z));
    const auto b = mesh.add_vertex(Vec3d(x1, y0, z));
    const auto c = mesh.add_vertex(Vec3d(x1, y1, z));
    const auto d = mesh.add_vertex(Vec3d(x0, y1, z));
    mesh.add_face(a, b, c);
    mesh.add_face(a, c, d);
}

// The ground plane z = 0 with the world's x and y axes, over 100 x 100 m.
PlaneFrame ground_plane()
{
    PlaneFrame plane;
    plane.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 100, 100, false);
    return plane;
}

}  // namespace

FloorModel2DBuilder::FloorModel2DBuilder() : m_model(std::make_shared<FloorModel2D>(ground_plane()))
{
    // Has to precede the first add call: add_element fetches its property handles by name and uses
    // them without testing the result.
    m_model->init_properties();
}

OpenMesh::VertexHandle FloorModel2DBuilder::vertex(double x, double y)
{
    // The key compares exactly, with no tolerance: a corner computed as 0.1 + 0.2 and one written
    // as 0.3 become two vertices, and the rectangles stay unconnected there. A fresh entry holds
    // an invalid handle until the next statement fills it.
    auto [it, inserted] = m_vertices.try_emplace({x, y});
    if (inserted)
        it->second = m_model->mesh().add_vertex(Vec3d(x, y, 0));
    return it->second;
}

int FloorModel2DBuilder::add_element(int kind, int areaId, int layer, double x0, double y0, double x1, double y1)
{
    RectifyableMesh& mesh = m_model->mesh();
    const int element = int(m_model->m_architecturalInfos.size());
    ArchitecturalElementProperties info;
    info.m_elementType = kind;
    info.m_properties.set_int("AreaId", areaId);
    info.m_properties.set_int("LayerId", layer);
    m_model->m_architecturalInfos.push_back(info);

    // OpenMesh appends new halfedges, so those from this count onwards belong to this rectangle. A
    // first rectangle adds 5 edges, hence 10 halfedges; a neighbour sharing one full side adds 4
    // edges, and the shared edge keeps the corner values it already has.
    const std::size_t oldHalfedges = mesh.n_halfedges();
    const auto a = vertex(x0, y0), b = vertex(x1, y0), c = vertex(x1, y1), d = vertex(x0, y1);
    const OpenMesh::FPropHandleT<int> hInfo = [&] {
        OpenMesh::FPropHandleT<int> h;
        mesh.get_property_handle(h, "ArchitecturalInfoId");
        return h;
    }();
    OpenMesh::FPropHandleT<LayerId> hLayer;
    mesh.get_property_handle(hLayer, "LayerId");
    for (auto f : {mesh.add_face(a, b, c), mesh.add_face(a, c, d)}) {
        mesh.property(hInfo, f) = element;
        mesh.property(hLayer, f) = LayerId{layer};
    }
    // New storage holds 0; a halfedge marks no corner until set_element_vertex_ids runs.
    OpenMesh::HPropHandleT<int> hCorner;
    mesh.get_property_handle(hCorner, "ToElementVertexId");
    for (std::size_t i = oldHalfedges; i < mesh.n_halfedges(); ++i)
        mesh.property(hCorner, OpenMesh::HalfedgeHandle(int(i))) = -1;
    return element;
}

int FloorModel2DBuilder::add_room(double x0, double y0, double x1, double y1)
{
    auto room = std::make_shared<FloorRoomProperties>();
    const double area = (x1 - x0) * (y1 - y0);
    room->m_properties.set_double("BaseArea", area);
    const double anchor[2] = {0.5 * (x0 + x1), 0.5 * (y0 + y1)};
    room->m_properties.set_double_vector("LabelAnchor", anchor, 2);
    room->m_properties.set_string("LabelHash", "room-" + std::to_string(m_model->m_areaProperties.size()));
    fill_rectangle(room->m_baseMesh, x0, y0, x1, y1);
    // The list order fixes the section index, which does not follow the height: 2.2 m is section 2
    // and 1.5 m is section 3.
    for (double height : {1.0, 2.0, 2.2, 1.5}) {
        AreaSection section;
        fill_rectangle(section.areaMesh, x0, y0, x1, y1, height);
        finish_horizontal_section(section, height, area);
        room->m_sections.push_back(std::move(section));
    }
    room->update_report_items();
    const int areaId = int(m_model->m_areaProperties.size());
    m_model->m_areaProperties.push_back(room);
    return add_element(0, areaId, 0, x0, y0, x1, y1);
}

void FloorModel2DBuilder::finish_horizontal_section(AreaSection& section, double height, double area)
{
    section.height = height;
    section.area = area;
    // The cut lies in the horizontal plane at the section's height (the floor at z = 0).
    section.sectionPlane.set_frame(Vec3d(0, 0, height), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 100, 100, false);
    for (auto hh : section.areaMesh.halfedges()) {
        if (!section.areaMesh.is_boundary(hh))
            continue;
        // A boundary halfedge runs against the one inside the face. Along the bottom side of a
        // counter-clockwise rectangle d is (-1, 0, 0), which gives the normal (0, 1, 0), pointing
        // into the rectangle.
        const Vec3d d = section.areaMesh.calc_edge_vector(hh).normalized();
        section.areaMesh.property(section.boundaryInfo, hh) =
            SectionBoundaryInfo{Vec3d(d[1], -d[0], 0), SectionBoundaryInfo::Outer};
    }
    section.update_projected_mesh();
}

int FloorModel2DBuilder::add_balcony(double x0, double y0, double x1, double y1)
{
    auto balcony = std::make_shared<FloorBalconyProperties>();
    balcony->m_properties.set_double("BaseArea", (x1 - x0) * (y1 - y0));
    const double anchor[2] = {0.5 * (x0 + x1), 0.5 * (y0 + y1)};
    balcony->m_properties.set_double_vector("LabelAnchor", anchor, 2);
    balcony->m_properties.set_string("LabelHash", "balcony-" + std::to_string(m_model->m_areaProperties.size()));
    fill_rectangle(balcony->m_baseMesh, x0, y0, x1, y1);
    const int areaId = int(m_model->m_areaProperties.size());
    m_model->m_areaProperties.push_back(balcony);
    return add_element(0, areaId, 0, x0, y0, x1, y1);
}

int FloorModel2DBuilder::add_door(double x0, double y0, double x1, double y1)
{
    return add_element(2, -1, 0, x0, y0, x1, y1);
}

int FloorModel2DBuilder::add_window(double x0, double y0, double x1, double y1)
{
    return add_element(1, -1, 0, x0, y0, x1, y1);
}

int FloorModel2DBuilder::add_stairs(double x0, double y0, double x1, double y1)
{
    return add_element(3, -1, 1, x0, y0, x1, y1);
}

std::shared_ptr<FloorModel2D> FloorModel2DBuilder::build()
{
    m_model->mesh().store_point_positions();
    m_model->set_use_rectified_positions(true);
    // This is the builder's own model, not a copy: a further add call would change what the caller
    // holds, without its positions being stored again.
    return m_model;
}

}  // namespace Xol
