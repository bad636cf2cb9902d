#pragma once
// Builds small 2-D floor models from axis-aligned rectangles, for tests of the code that reads
// floor models: each rectangle becomes two faces of one element; rectangles that share corner
// points share vertices. Rooms get the four sections at 1.0, 2.0, 2.2 and 1.5 m, each with the
// room's rectangle as projected mesh.

#include "FloorPlans/FloorModel2D.h"

#include <map>
#include <memory>
#include <utility>

namespace Xol {

class FloorModel2DBuilder
{
public:
    FloorModel2DBuilder();

    // The model's base plane is the ground plane z = 0 with the world's axes.
    // Each returns the new element's index. Rooms and balconies also add an area (the area id
    // is the number of areas before the call); base area, label anchor and a label hash
    // ("room-<area id>", "balcony-<area id>") are set.
    int add_room(double x0, double y0, double x1, double y1);
    int add_balcony(double x0, double y0, double x1, double y1);
    // Kind 2 door, 1 window, 3 stairs (layer 1); area id -1.
    int add_door(double x0, double y0, double x1, double y1);
    int add_window(double x0, double y0, double x1, double y1);
    int add_stairs(double x0, double y0, double x1, double y1);

    // The model, its properties registered and both stored positions equal to the points.
    std::shared_ptr<FloorModel2D> build();

    // Completes a room section whose area mesh the caller filled at `height` (the floor at
    // z = 0): height and area set, the horizontal section plane, every boundary edge an outer
    // wall whose normal is the edge turned to the right, and the projected mesh.
    static void finish_horizontal_section(AreaSection& section, double height, double area);

private:
    int add_element(int kind, int areaId, int layer, double x0, double y0, double x1, double y1);
    OpenMesh::VertexHandle vertex(double x, double y);

    std::shared_ptr<FloorModel2D> m_model;
    std::map<std::pair<double, double>, OpenMesh::VertexHandle> m_vertices;
};

}  // namespace Xol
