#pragma once
// Member definitions of HoleFillerT. Included by HoleFiller.cpp (which instantiates the
// double-precision mesh) and by code that needs another mesh type.

#include "Geometry/HoleFiller.h"
#include "Utils/LogStream.h"

#include <OpenMesh/Tools/Smoother/JacobiLaplaceSmootherT.hh>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <new>
#ifdef _OPENMP
#include <omp.h>
#endif
#include <unordered_map>

namespace Xol {

template <class Mesh>
template <class Handle>
void HoleFillerT<Mesh>::add_own(Handle& handle, const char* name) {
    // Always a property of our own, even when the caller has one of the same name: the
    // working values of stage 2 must not overwrite the caller's data.
    m_mesh.add_property(handle, name);
}

template <class Mesh>
template <class Handle>
void HoleFillerT<Mesh>::remove_own(Handle& handle) {
    if (handle.is_valid()) m_mesh.remove_property(handle);
}

template <class Mesh>
HoleFillerT<Mesh>::HoleFillerT(Mesh& mesh, bool verbose) : m_mesh(mesh), m_verbose(verbose) {
    m_mesh.request_vertex_status();
    m_mesh.request_edge_status();
    add_own(m_scale, "scale");
    add_own(m_edgeProp, "edgeProp");
    add_own(m_vertexProp, "vertexProp");
    add_own(m_faceProp, "faceProp");
    add_own(m_orderProp, "orderProp");
}

template <class Mesh>
HoleFillerT<Mesh>::~HoleFillerT() {
    m_mesh.release_vertex_status();
    m_mesh.release_edge_status();
    // Only what this filler added goes: a property of the same name that the caller had
    // before belongs to the caller.
    remove_own(m_scale);
    remove_own(m_edgeProp);
    remove_own(m_vertexProp);
    remove_own(m_faceProp);
    remove_own(m_orderProp);
}

template <class Mesh>
double HoleFillerT<Mesh>::normal_angle(const typename Mesh::Point& pu, const typename Mesh::Point& pv,
                                       const typename Mesh::Point& pa, const typename Mesh::Point& pb) {
    auto na = OpenMesh::cross(pv - pu, pa - pv);
    auto nb = OpenMesh::cross(pu - pv, pb - pu);
    const double la = na.norm();
    const double lb = nb.norm();
    // A sliver has no normal: score it as the worst fold, so it never looks flat.
    if (!(la > 0.0) || !(lb > 0.0)) return 180.0;
    double c = OpenMesh::dot(na, nb) / (la * lb);
    c = std::clamp(c, -1.0, 1.0);
    return std::acos(c) * 180.0 / 3.141592653589793;
}

template <class Mesh>
bool HoleFillerT<Mesh>::lies_in_circumsphere(const typename Mesh::Point& x, const typename Mesh::Point& a,
                                             const typename Mesh::Point& b, const typename Mesh::Point& c) {
    // Centre = alpha a + beta b + gamma c with alpha + beta + gamma = 1, equidistant to a, b, c.
    const auto ab = b - a;
    const auto ac = c - a;
    const double a00 = -2.0 * OpenMesh::dot(ab, a);
    const double a01 = -2.0 * OpenMesh::dot(ab, b);
    const double a02 = -2.0 * OpenMesh::dot(ab, c);
    const double b0 = a.sqrnorm() - b.sqrnorm();
    const double a10 = -2.0 * OpenMesh::dot(ac, a);
    const double a11 = -2.0 * OpenMesh::dot(ac, b);
    const double a12 = -2.0 * OpenMesh::dot(ac, c);
    const double b1 = a.sqrnorm() - c.sqrnorm();
    // Third row: 1 1 1 | 1. Cramer's rule.
    const double det = a00 * (a11 - a12) - a01 * (a10 - a12) + a02 * (a10 - a11);
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double alpha = (b0 * (a11 - a12) - a01 * (b1 - a12) + a02 * (b1 - a11)) / det;
    const double beta = (a00 * (b1 - a12) - b0 * (a10 - a12) + a02 * (a10 - b1)) / det;
    const double gamma = (a00 * (a11 - b1) - a01 * (a10 - b1) + b0 * (a10 - a11)) / det;
    const auto centre = a * alpha + b * beta + c * gamma;
    return (x - centre).sqrnorm() < (a - centre).sqrnorm();
}

template <class Mesh>
typename Mesh::Normal HoleFillerT<Mesh>::beyond_normal(int a, int b, VertexHandle x) const {
    // The second normal of normal_angle(a, b, ., x): that of triangle (b, a, x).
    const auto& pa = m_points[a];
    const auto n = OpenMesh::cross(pa - m_points[b], m_mesh.point(x) - pa);
    const double len = n.norm();
    return len > 0.0 ? typename Mesh::Normal(n / len) : typename Mesh::Normal(0, 0, 0);
}

template <class Mesh>
void HoleFillerT<Mesh>::mark_inner_edges() {
    // A pair of loop positions whose vertices are joined by an edge with faces on both sides
    // can never be a side of a filling triangle. One vertex may sit at several positions.
    std::unordered_map<int, std::vector<int>> positions;
    for (size_t a = 0; a < m_n; ++a) positions[m_boundaryVertices[a].idx()].push_back(static_cast<int>(a));
    for (size_t a = 0; a < m_n; ++a) {
        for (auto h : m_mesh.voh_range(m_boundaryVertices[a])) {
            if (m_mesh.is_boundary(m_mesh.edge_handle(h))) continue;
            const auto it = positions.find(m_mesh.to_vertex_handle(h).idx());
            if (it == positions.end()) continue;
            for (int b : it->second) {
                m_inner[table_index(static_cast<int>(a), b)] = 1;
                m_inner[table_index(b, static_cast<int>(a))] = 1;
            }
        }
    }
}

template <class Mesh>
bool HoleFillerT<Mesh>::compute_weights() {
    const int n = static_cast<int>(m_n);
    try {
        m_points.resize(m_n);
        m_weight.assign(m_n * m_n, HoleWeight());
        m_apex.assign(m_n * m_n, 0);
        m_inner.assign(m_n * m_n, 0);
        m_beyond.assign(m_n * m_n, typename Mesh::Normal(0, 0, 0));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int a = 0; a < n; ++a) m_points[a] = m_mesh.point(m_boundaryVertices[a]);
    mark_inner_edges();
    for (int i = 0; i + 1 < n; ++i) {
        m_weight[table_index(i, i + 1)] = m_weight[table_index(i + 1, i)] = HoleWeight(0.0, 0.0);
        m_beyond[table_index(i, i + 1)] = m_beyond[table_index(i + 1, i)] =
            beyond_normal(i, i + 1, m_oppositeVertices[i]);
    }
    // The face beyond the closing boundary edge n-1 -> 0.
    const auto closingBeyond = beyond_normal(n - 1, 0, m_oppositeVertices[n - 1]);

    // Weight of candidate triangle (i, m, k): its largest dihedral angle against the triangles
    // beyond (i, m), (m, k) and, for the triangle on the closing edge, beyond (k, i); and its
    // area. The angles only meet in a maximum, so the smallest cosine is taken and turned into
    // degrees once; a degenerate triangle on either side scores 180.
#ifdef _OPENMP
    const long long maxThreads = omp_get_max_threads();
#else
    const long long maxThreads = 1;
#endif
    for (int j = 2; j < n; ++j) {
        // Every row of one span only reads shorter spans, which are complete. A span gets one
        // thread per 100,000 candidates at most: each span ends in a barrier, and threads
        // without enough work to do spend longer waiting there (much longer on a busy
        // machine) than they save.
        const long long work = static_cast<long long>(n - j) * (j - 1);
        const int threads = static_cast<int>(std::clamp<long long>(work / 100000, 1, maxThreads));
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1)
        for (int i = 0; i < n - j; ++i) {
            const int k = i + j;
            const bool closing = i == 0 && k == n - 1;
            const auto& pi = m_points[i];
            const auto& pk = m_points[k];
            const HoleWeight* rowI = &m_weight[table_index(i, 0)];
            const HoleWeight* rowK = &m_weight[table_index(k, 0)];
            const unsigned char* innerI = &m_inner[table_index(i, 0)];
            const unsigned char* innerK = &m_inner[table_index(k, 0)];
            const auto* beyondI = &m_beyond[table_index(i, 0)];
            const auto* beyondK = &m_beyond[table_index(k, 0)];
            HoleWeight best;
            // Cosine of best.angle less a margin: a triangle whose cosine lies below it has a
            // larger angle than the best for certain, and is skipped without the arc cosine.
            double bestCosine = -2.0;
            int bestM = -1;
            auto consider = [&](int m) {
                // An inner edge as a side, or a part without triangulation: the default
                // weight, which can never beat the start value.
                if (innerI[m] || innerK[m]) return;
                if (rowI[m].area >= HoleWeight::kMaxArea || rowK[m].area >= HoleWeight::kMaxArea) return;
                const double partsAngle = std::max(rowI[m].angle, rowK[m].angle);
                if (partsAngle > best.angle) return;
                // (pm - pi) x (pk - pm), written out: this is the innermost loop.
                const auto& pm = m_points[m];
                const double ax = pm[0] - pi[0], ay = pm[1] - pi[1], az = pm[2] - pi[2];
                const double bx = pk[0] - pm[0], by = pk[1] - pm[1], bz = pk[2] - pm[2];
                const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
                const double len = std::sqrt(cx * cx + cy * cy + cz * cz);
                double cosine = -1.0;
                if (len > 0.0) {
                    const double inv = 1.0 / len;
                    auto cosineTo = [&](const typename Mesh::Normal& b) {
                        if (b[0] == 0.0 && b[1] == 0.0 && b[2] == 0.0) return -1.0;  // degenerate neighbour
                        return (cx * b[0] + cy * b[1] + cz * b[2]) * inv;
                    };
                    cosine = std::min(cosineTo(beyondI[m]), cosineTo(beyondK[m]));
                    if (closing) cosine = std::min(cosine, cosineTo(closingBeyond));
                }
                cosine = std::clamp(cosine, -1.0, 1.0);
                if (cosine < bestCosine) return;
                const double angle = std::acos(cosine) * 180.0 / 3.141592653589793;
                const HoleWeight w = rowI[m] + rowK[m] + HoleWeight(angle, 0.5 * len);
                // Candidates come in increasing m, so ties keep the smallest m.
                if (w < best) {
                    best = w;
                    bestM = m;
                    bestCosine = std::cos(best.angle * 3.141592653589793 / 180.0) - 1e-9;
                }
            };
            if (!innerI[k]) {
                for (int m = i + 1; m < k; ++m) consider(m);
            }
            m_weight[table_index(i, k)] = m_weight[table_index(k, i)] = best;
            m_apex[table_index(i, k)] = bestM;
            if (bestM >= 0)
                m_beyond[table_index(i, k)] = m_beyond[table_index(k, i)] =
                    beyond_normal(i, k, m_boundaryVertices[bestM]);
        }
    }
    return true;
}

template <class Mesh>
bool HoleFillerT<Mesh>::add_hole_triangles(int i, int k) {
    if (k == i + 1) return true;
    const int m = m_apex[table_index(i, k)];
    if (m == -1) return false;
    const FaceHandle f = m_mesh.add_face(m_boundaryVertices[i], m_boundaryVertices[m], m_boundaryVertices[k]);
    m_holeTriangles.push_back(f);
    if (!f.is_valid()) return false;
    m_holeEdges.push_back(m_mesh.edge_handle(m_mesh.find_halfedge(m_boundaryVertices[i], m_boundaryVertices[m])));
    m_holeEdges.push_back(m_mesh.edge_handle(m_mesh.find_halfedge(m_boundaryVertices[m], m_boundaryVertices[k])));
    return add_hole_triangles(i, m) && add_hole_triangles(m, k);
}

template <class Mesh>
void HoleFillerT<Mesh>::roll_back_filling() {
    // Stage 1 adds faces only (no vertex), so deleting them with their new inner edges puts
    // the hole back as it was.
    m_mesh.request_face_status();
    for (FaceHandle f : m_holeTriangles) {
        if (f.is_valid() && !m_mesh.status(f).deleted()) m_mesh.delete_face(f, false);
    }
    m_mesh.release_face_status();
    m_holeTriangles.clear();
    m_holeEdges.clear();
}

template <class Mesh>
bool HoleFillerT<Mesh>::fill_hole(EdgeHandle edge, int stages) {
    if (m_verbose) LOG_DEBUG_STREAM("  Stage 1 : Computing a minimal triangulation ..." << std::endl);
    const int nv = static_cast<int>(m_mesh.n_vertices()) - 1;

    if (!edge.is_valid() || static_cast<size_t>(edge.idx()) >= m_mesh.n_edges()) return false;
    if (m_mesh.status(edge).deleted()) return false;
    const HalfedgeHandle h0 = m_mesh.halfedge_handle(edge, 0);
    const HalfedgeHandle h1 = m_mesh.halfedge_handle(edge, 1);
    if (!m_mesh.is_boundary(h0) && !m_mesh.is_boundary(h1)) return false;
    const HalfedgeHandle start = m_mesh.is_boundary(h0) ? h0 : h1;

    m_boundaryVertices.clear();
    m_oppositeVertices.clear();
    m_holeEdges.clear();
    m_holeTriangles.clear();
    // Walk the loop along the next links; the halfedge count bounds a walk on a corrupt mesh.
    HalfedgeHandle c = start;
    const size_t maxSteps = m_mesh.n_halfedges();
    size_t steps = 0;
    do {
        const HalfedgeHandle inner = m_mesh.opposite_halfedge_handle(c);
        if (m_mesh.is_boundary(inner)) return false;  // a dangling edge: no face beyond it
        m_boundaryVertices.push_back(m_mesh.from_vertex_handle(c));
        m_oppositeVertices.push_back(m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(inner)));
        c = m_mesh.next_halfedge_handle(c);
        if (++steps > maxSteps || m_boundaryVertices.size() > m_maxHoleVertices) {
            m_boundaryVertices.clear();
            m_oppositeVertices.clear();
            return false;
        }
    } while (c != start);

    m_n = m_boundaryVertices.size();
    if (m_n < 3) return false;
    const int n = static_cast<int>(m_n);

    bool ok = false;
    try {
        ok = compute_weights() && add_hole_triangles(0, n - 1);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    m_points = {};
    m_weight = {};
    m_apex = {};
    m_inner = {};
    m_beyond = {};
    if (!ok) {
        roll_back_filling();
        if (m_verbose) LOG_ERROR("Could not create triangulation");
        return false;
    }
    if (m_verbose) LOG_DEBUG_STREAM("  Stage 1 : ok\n");

    if (stages > 1) {
        if (m_verbose) LOG_DEBUG_STREAM("  Stage 2 : Fairing the filling ..." << std::endl);
        const std::vector<FaceHandle> triangles = m_holeTriangles;
        fair_filling(triangles);
        for (auto v : m_mesh.all_vertices()) {
            if (v.idx() > nv && !m_mesh.status(v).deleted()) m_mesh.status(v).set_selected(true);
        }
        if (m_verbose) LOG_DEBUG_STREAM("  Stage 2 : ok\n");
    }
    return true;
}

template <class Mesh>
void HoleFillerT<Mesh>::fair_filling(const std::vector<FaceHandle>& triangles) {
    m_holeEdges.clear();
    m_holeTriangles = triangles;

    for (auto f : m_mesh.all_faces()) {
        m_mesh.property(m_faceProp, f) = false;
        m_mesh.property(m_orderProp, f) = false;
    }
    for (auto e : m_mesh.all_edges()) m_mesh.property(m_edgeProp, e) = false;
    for (auto v : m_mesh.all_vertices()) m_mesh.property(m_vertexProp, v) = false;
    for (FaceHandle f : m_holeTriangles) m_mesh.property(m_faceProp, f) = true;

    auto insideFilling = [&](EdgeHandle e) {
        const FaceHandle f0 = m_mesh.face_handle(m_mesh.halfedge_handle(e, 0));
        const FaceHandle f1 = m_mesh.face_handle(m_mesh.halfedge_handle(e, 1));
        return f0.is_valid() && f1.is_valid() && m_mesh.property(m_faceProp, f0) && m_mesh.property(m_faceProp, f1);
    };

    for (FaceHandle f : m_holeTriangles) {
        for (auto h : m_mesh.fh_range(f)) {
            const EdgeHandle e = m_mesh.edge_handle(h);
            m_mesh.status(e).set_locked(true);
            if (insideFilling(e)) {
                m_mesh.property(m_edgeProp, e) = true;
                m_holeEdges.push_back(e);
                m_mesh.status(e).set_locked(false);
            }
        }
        for (auto v : m_mesh.fv_range(f)) m_mesh.property(m_vertexProp, v) = true;
    }

    for (auto v : m_mesh.vertices()) {
        if (!m_mesh.property(m_vertexProp, v)) continue;
        double sum = 0.0;
        int count = 0;
        for (auto h : m_mesh.voh_range(v)) {
            if (insideFilling(m_mesh.edge_handle(h))) continue;
            sum += m_mesh.calc_edge_length(h);
            ++count;
        }
        m_mesh.property(m_scale, v) = count > 0 ? sum / count : 0.0;
    }

    for (int pass = 0; pass < 40; ++pass) {
        bool split = false;
        const size_t nTriangles = m_holeTriangles.size();
        for (size_t t = 0; t < nTriangles; ++t) split = split_face_at_centroid(m_holeTriangles[t]) || split;
        for (int sweep = 0; sweep < 10; ++sweep) {
            for (size_t e = 0; e < m_holeEdges.size(); ++e) swap_edge_if_needed(m_holeEdges[e]);
        }
        if (!split) break;
    }

    for (auto e : m_mesh.all_edges()) m_mesh.status(e).set_locked(false);
}

template <class Mesh>
bool HoleFillerT<Mesh>::split_face_at_centroid(FaceHandle face) {
    const HalfedgeHandle h0 = m_mesh.halfedge_handle(face);
    const HalfedgeHandle h1 = m_mesh.next_halfedge_handle(h0);
    const HalfedgeHandle h2 = m_mesh.next_halfedge_handle(h1);
    const EdgeHandle e0 = m_mesh.edge_handle(h0);
    const EdgeHandle e1 = m_mesh.edge_handle(h1);
    const EdgeHandle e2 = m_mesh.edge_handle(h2);
    const VertexHandle v0 = m_mesh.to_vertex_handle(h0);
    const VertexHandle v1 = m_mesh.to_vertex_handle(h1);
    const VertexHandle v2 = m_mesh.to_vertex_handle(h2);
    const auto p0 = m_mesh.point(v0);
    const auto p1 = m_mesh.point(v1);
    const auto p2 = m_mesh.point(v2);
    const double s0 = m_mesh.property(m_scale, v0);
    const double s1 = m_mesh.property(m_scale, v1);
    const double s2 = m_mesh.property(m_scale, v2);

    const auto centre = (p0 + p1 + p2) * (1.0 / 3.0);
    const double s = (s0 + s1 + s2) / 3.0;
    const double d0 = (p0 - centre).norm();
    const double d1 = (p1 - centre).norm();
    const double d2 = (p2 - centre).norm();
    if (s > (d0 + d1 + d2) / 3.0) return false;
    if ((d0 <= s || d0 <= s0) && (d1 <= s || d1 <= s1) && (d2 <= s || d2 <= s2)) return false;

    const VertexHandle c = m_mesh.add_vertex(centre);
    m_mesh.split(face, c);
    for (auto f : m_mesh.vf_range(c)) {
        if (f == face) continue;
        m_mesh.property(m_faceProp, f) = true;
        m_holeTriangles.push_back(f);
    }
    for (auto h : m_mesh.voh_range(c)) {
        const EdgeHandle e = m_mesh.edge_handle(h);
        m_mesh.property(m_edgeProp, e) = true;
        m_holeEdges.push_back(e);
    }
    m_mesh.property(m_vertexProp, c) = true;
    m_mesh.property(m_scale, c) = s;
    swap_edge_if_needed(e0);
    swap_edge_if_needed(e1);
    swap_edge_if_needed(e2);
    return true;
}

template <class Mesh>
bool HoleFillerT<Mesh>::swap_edge_if_needed(EdgeHandle edge) {
    if (m_mesh.status(edge).locked()) return false;
    const HalfedgeHandle h0 = m_mesh.halfedge_handle(edge, 0);
    const HalfedgeHandle h1 = m_mesh.halfedge_handle(edge, 1);
    // Only edges with a face on each side can be flipped.
    if (m_mesh.is_boundary(h0) || m_mesh.is_boundary(h1)) return false;
    const auto& u = m_mesh.point(m_mesh.to_vertex_handle(h0));
    const auto& v = m_mesh.point(m_mesh.to_vertex_handle(h1));
    const auto& a = m_mesh.point(m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h0)));
    const auto& b = m_mesh.point(m_mesh.to_vertex_handle(m_mesh.next_halfedge_handle(h1)));
    if (!lies_in_circumsphere(a, u, v, b) && !lies_in_circumsphere(b, u, v, a)) return false;
    if (m_mesh.is_flip_ok(edge)) {
        m_mesh.flip(edge);
        return true;
    }
    m_mesh.status(edge).set_selected(true);
    return false;
}

template <class Mesh>
bool HoleFillerT<Mesh>::fill_all_holes(int stages) {
    std::vector<EdgeHandle> boundaryEdges;
    for (auto e : m_mesh.edges()) {
        if (m_mesh.is_boundary(e)) boundaryEdges.push_back(e);
    }
    bool result = true;
    int count = 0;
    for (EdgeHandle e : boundaryEdges) {
        if (m_mesh.status(e).deleted() || !m_mesh.is_boundary(e)) continue;
        ++count;
        if (m_verbose) LOG_DEBUG_STREAM("Filling hole " << count << "\n");
        if (!fill_hole(e, stages)) result = false;
    }
    if (stages > 2) {
        if (m_verbose) LOG_DEBUG_STREAM("Stage 3 : Smoothing the hole fillings ..." << std::endl);
        m_mesh.request_vertex_normals();
        m_mesh.request_face_normals();
        m_mesh.update_normals();
        OpenMesh::Smoother::JacobiLaplaceSmootherT<Mesh> smoother(m_mesh);
        smoother.initialize(OpenMesh::Smoother::JacobiLaplaceSmootherT<Mesh>::Tangential_and_Normal,
                            OpenMesh::Smoother::JacobiLaplaceSmootherT<Mesh>::C1);
        smoother.smooth(500);
        m_mesh.release_face_normals();
        m_mesh.release_vertex_normals();
        if (m_verbose) LOG_DEBUG_STREAM("Stage 3 : ok\n");
    }
    return result;
}

}  // namespace Xol
