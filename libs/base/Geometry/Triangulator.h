#pragma once
// Ear-clipping triangulation of one simple planar polygon given as 3-D points in ring
// order. All work happens in the constructor; the caller reads status, triangle count and
// the index list. Triangles keep the orientation of the input ring.

#include "Utils/VectorTypes.h"

#include <vector>

namespace Xol {

class Triangulator {
public:
    // status(): -1 for fewer than 3 points, 0 for a regular result, 1 when a vertex that is
    // no ear had to be cut (self-intersecting or wrongly ordered outline).
    explicit Triangulator(const std::vector<Vec3f>& points);
    virtual ~Triangulator() = default;

    int status() const { return m_status; }
    int triangle_count() const { return m_triangleCount; }
    bool is_convex() const { return m_convex; }
    int reflex_count() const { return m_reflexCount; }
    // Three point indices per triangle: (previous, vertex, next) in ring order.
    const std::vector<int>& indices() const { return m_indices; }

private:
    struct Node {
        int index = 0;
        bool reflex = false;
        float x = 0.0f;
        float y = 0.0f;
        Node* prev = nullptr;
        Node* next = nullptr;
        // Position in the reflex list, so removal does not search.
        Node* prevReflex = nullptr;
        Node* nextReflex = nullptr;
    };

    void init_vertices();
    void clip_ears();
    void clip_ear(Node* node);
    void update_ear(Node* node);
    bool is_ear(const Node* node) const;
    void remove_reflex(Node* node);

    int m_n = 0;
    int m_remaining = 0;
    int m_triangleCount = 0;
    int m_reflexCount = 0;
    int m_status = -1;
    bool m_convex = false;
    std::vector<Vec2f> m_projected;
    std::vector<Node> m_ring;
    Node* m_reflexHead = nullptr;
    std::vector<int> m_indices;
};

}  // namespace Xol
