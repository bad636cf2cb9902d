#pragma once
// Sample points of a triangle by longest-edge bisection: the three corners, then the
// midpoints of the edges split, longest edge first (larger edge index first among equal
// lengths), until no edge of the refined triangle is longer than the spacing.

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

#include <vector>

namespace Xol {

template <class PointT>
class TriangleSamplerT
{
public:
    using Point = PointT;
    // The working mesh: positions and connectivity only.
    struct TSMeshTraits : public OpenMesh::DefaultTraits
    {
        typedef PointT Point;
        VertexAttributes(OpenMesh::Attributes::Status);
        FaceAttributes(OpenMesh::Attributes::Status);
        EdgeAttributes(OpenMesh::Attributes::Status);
    };
    using TSMesh = OpenMesh::TriMesh_ArrayKernelT<TSMeshTraits>;

    // Corners first, then the midpoints in the order they were inserted. A spacing that is not
    // a positive finite number gives the corners only.
    static void sample(const Point& p0, const Point& p1, const Point& p2, double spacing, std::vector<Point>& samples);
};

}  // namespace Xol
