/*
 * Turns a polygon outline in space into triangle corner indices, all within the constructor. The
 * points are projected onto the plane across the polygon's normal and the reflex corners are
 * counted. With at most one, a fan is enough; otherwise ears are clipped from a linked ring whose
 * reflex nodes also form a second list, scanned by the ear test. The status ends as -1 for fewer
 * than three points, 1 when a cut was forced, and 0 otherwise.
 */
#include "Geometry/Triangulator.h"

#include <cmath>
#include <random>

namespace Xol {

namespace {

inline float cross2(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

// cross(next - cur, prev - cur) < 0: the vertex is reflex (zero counts as convex).
inline bool reflex_at(float px, float py, float cx, float cy, float nx, float ny) {
    return cross2(nx - cx, ny - cy, px - cx, py - cy) < 0.0f;
}

}  // namespace

Triangulator::Triangulator(const std::vector<Vec3f>& points) {
    m_n = static_cast<int>(points.size());
    if (m_n < 3) {
        m_status = -1;
        return;
    }
    if (m_n == 3) {
        m_indices = {0, 1, 2};
        m_triangleCount = 1;
        m_status = 0;
        m_convex = true;
        return;
    }
    const int n = m_n;

    // Polygon normal by Newell's method.
    Vec3f N(0.0f, 0.0f, 0.0f);
    // Summing over every edge keeps collinear corners harmless. The unit square (0,0), (1,0),
    // (1,1), (0,1) gives N[2] = 2, twice its area, and -2 when traversed the other way.
    for (int i = 0; i < n; ++i) {
        const Vec3f& a = points[i];
        const Vec3f& b = points[(i + 1) % n];
        N[0] += (a[1] - b[1]) * (a[2] + b[2]);
        N[1] += (a[2] - b[2]) * (a[0] + b[0]);
        N[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    const float len = N.norm();
    if (len > 0.0f) N /= len;

    // An auxiliary axis not too close to the normal; random directions when x is.
    Vec3f u(1.0f, 0.0f, 0.0f);
    std::mt19937 rng(12345u);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    // With |N . u| at most 0.95, the part of u across a unit N is at least about 0.31 long, so X
    // is well defined.
    while (std::fabs(N | u) > 0.95f || u.sqrnorm() < 0.001f) {
        u = Vec3f(uniform(rng), uniform(rng), uniform(rng));
        const float l = u.norm();
        if (l > 0.0f) u /= l;
    }
    Vec3f X = u - N * (N | u);
    const float lx = X.norm();
    if (lx > 0.0f) X /= lx;
    // N, X and Y are right-handed, so the projected outline runs counter-clockwise whichever way
    // the input winds. The sign test in reflex_at depends on this.
    const Vec3f Y = N % X;

    m_projected.resize(n);
    for (int i = 0; i < n; ++i) m_projected[i] = Vec2f(points[i] | X, points[i] | Y);

    // Reflex vertices, visited 1, 2, ..., n - 1 and last 0.
    int last = 0;
    m_reflexCount = 0;
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        const Vec2f& p = m_projected[(i + n - 1) % n];
        const Vec2f& c = m_projected[i];
        const Vec2f& q = m_projected[(i + 1) % n];
        if (reflex_at(p[0], p[1], c[0], c[1], q[0], q[1])) {
            ++m_reflexCount;
            last = i;
        }
    }
    m_convex = (m_reflexCount == 0);

    m_indices.reserve(3 * static_cast<size_t>(n - 2));
    if (m_reflexCount <= 1) {
        // A fan around the only reflex vertex (or vertex 0) covers the polygon.
        const int B = last;
        // For n = 5 and B = 3 this gives (3,4,0), (3,0,1), (3,1,2): n - 2 triangles in outline
        // order.
        for (int c = B + 2; c <= B + n - 1; ++c) {
            m_indices.push_back(B);
            m_indices.push_back((c - 1) % n);
            m_indices.push_back(c % n);
        }
        m_triangleCount = n - 2;
        m_remaining = 0;
        m_status = 0;
        return;
    }
    clip_ears();
}

void Triangulator::init_vertices() {
    const int n = m_n;
    // Nodes point at one another inside m_ring, so it must not be resized during clipping.
    m_ring.assign(n, Node());
    m_reflexHead = nullptr;
    Node* tail = nullptr;
    for (int i = 0; i < n; ++i) {
        Node& node = m_ring[i];
        node.index = i;
        node.x = m_projected[i][0];
        node.y = m_projected[i][1];
        node.prev = &m_ring[(i + n - 1) % n];
        node.next = &m_ring[(i + 1) % n];
    }
    // This needs a second pass because the test reads the coordinates of both neighbours.
    for (int i = 0; i < n; ++i) {
        Node& node = m_ring[i];
        node.reflex = reflex_at(node.prev->x, node.prev->y, node.x, node.y, node.next->x, node.next->y);
        if (node.reflex) {
            node.prevReflex = tail;
            if (tail)
                tail->nextReflex = &node;
            else
                m_reflexHead = &node;
            tail = &node;
        }
    }
}

void Triangulator::remove_reflex(Node* node) {
    if (node->prevReflex)
        node->prevReflex->nextReflex = node->nextReflex;
    else if (m_reflexHead == node)
        m_reflexHead = node->nextReflex;
    if (node->nextReflex) node->nextReflex->prevReflex = node->prevReflex;
    node->prevReflex = node->nextReflex = nullptr;
}

// Scanning reflex nodes is enough: if any corner lies inside the candidate triangle, a reflex one
// does. Border points count as inside. With cur (0,0), next (4,0) and prev (0,4), the point (1,1)
// yields 4, 4, 8 and blocks the ear; (3,3) yields 12, 12, -8 and does not.
bool Triangulator::is_ear(const Node* cur) const {
    if (cur->reflex) return false;
    const Node* prev = cur->prev;
    const Node* next = cur->next;
    for (const Node* r = m_reflexHead; r; r = r->nextReflex) {
        if (r == prev || r == next) continue;
        if (cross2(r->x - cur->x, r->y - cur->y, prev->x - cur->x, prev->y - cur->y) >= 0.0f &&
            cross2(r->x - next->x, r->y - next->y, cur->x - next->x, cur->y - next->y) >= 0.0f &&
            cross2(r->x - prev->x, r->y - prev->y, next->x - prev->x, next->y - prev->y) >= 0.0f)
            return false;
    }
    return true;
}

void Triangulator::clip_ears() {
    m_triangleCount = 0;
    m_status = 0;
    init_vertices();
    m_remaining = m_n;

    Node* cur = &m_ring[0];
    int miss = 0;
    while (m_remaining > 3) {
        if (is_ear(cur)) {
            Node* next = cur->next;
            clip_ear(cur);
            miss = 0;
            cur = next;
            continue;
        }
        ++miss;
        // With 5 nodes left, the sixth miss in a row is back at the first vertex tried. Forcing a
        // cut there guarantees that the loop ends, still with n - 2 triangles in total.
        if (miss > m_remaining) {
            // No ear found in a whole round: cut this vertex all the same.
            Node* next = cur->next;
            clip_ear(cur);
            miss = 0;
            m_status = 1;
            cur = next;
            continue;
        }
        cur = cur->next;
    }
    m_indices.push_back(cur->prev->index);
    m_indices.push_back(cur->index);
    m_indices.push_back(cur->next->index);
    ++m_triangleCount;
}

void Triangulator::clip_ear(Node* node) {
    m_indices.push_back(node->prev->index);
    m_indices.push_back(node->index);
    m_indices.push_back(node->next->index);
    // A reflex vertex cut by force leaves the reflex list with the ring.
    if (node->reflex) {
        node->reflex = false;
        remove_reflex(node);
    }
    Node* prev = node->prev;
    Node* next = node->next;
    prev->next = next;
    next->prev = prev;
    // These calls must follow the relinking, since they test each neighbour against its new
    // neighbours.
    update_ear(prev);
    update_ear(next);
    --m_remaining;
    ++m_triangleCount;
}

void Triangulator::update_ear(Node* node) {
    // Cutting an ear only narrows the angles beside it, so a convex neighbour needs no new test.
    if (!node->reflex) return;
    if (!reflex_at(node->prev->x, node->prev->y, node->x, node->y, node->next->x, node->next->y)) {
        node->reflex = false;
        remove_reflex(node);
    }
}

}  // namespace Xol
