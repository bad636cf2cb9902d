/*
 * Measures single triangles and integrates volume, moments and products over a closed triangle
 * mesh by reducing volume integrals to face integrals and those to sums over edges. compute()
 * picks a projection axis per face and calls faceIntegrals(), which calls projectionIntegrals();
 * they pass results on through the A, B, C, P and F members, so that order is fixed.
 * selected_enclosed_volume() runs the whole chain: convert, close the holes, refresh the normals,
 * integrate.
 */
#include "Geometry/MeshMeasures.h"

#include "Geometry/HoleFiller.h"
#include "Geometry/WatertightConvert.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <cfloat>
#include <cmath>

namespace Xol {

double triangle_area(const Vec3d& p0, const Vec3d& p1, const Vec3d& p2)
{
    return 0.5 * OpenMesh::cross(p1 - p0, p2 - p0).norm();
}

// Area over half the perimeter, the area by Heron's formula: sides 3, 4 and 5 give s = 6, q = 6 *
// 3 * 2 * 1 = 36 and a radius of 6 / 6 = 1.
double triangle_inradius(const Vec3d& p0, const Vec3d& p1, const Vec3d& p2)
{
    const double a = (p1 - p0).norm();
    const double b = (p2 - p0).norm();
    const double c = (p2 - p1).norm();
    const double s = 0.5 * (a + b + c);
    if (-DBL_MIN < s && s < DBL_MIN) return DBL_MAX;
    // Rounding can push the product just below zero for corners nearly on a line, and the root
    // would then be NaN.
    const double q = std::max(0.0, s * (s - a) * (s - b) * (s - c));
    return std::sqrt(q) / s;
}

void MeshVolumeIntegrals::compute()
{
    T0 = 0.0;
    for (int i = 0; i < 3; ++i) T1[i] = T2[i] = TP[i] = 0.0;
    if (!mesh) return;
    const int faces = int(mesh->n_faces());
    const bool status = mesh->has_face_status();

    // Faces are integrated in fixed static blocks, one working copy per thread; the partial
    // sums are added in block order, so repeated runs give the same values.
    struct Sums
    {
        double t0 = 0.0, t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0}, tp[3] = {0, 0, 0};
    };
    const int blocks = faces < 65536 ? 1 : std::max(1, omp_get_max_threads());
    std::vector<Sums> partial(static_cast<std::size_t>(blocks));
#pragma omp parallel for schedule(static, 1) num_threads(blocks) if (blocks > 1)
    for (int block = 0; block < blocks; ++block) {
        MeshVolumeIntegrals work;
        work.mesh = mesh;
        Sums& sum = partial[std::size_t(block)];
        // The product is formed in 64 bits because faces * block can exceed an int. Neighbouring
        // blocks share a bound, so no face is missed or counted twice.
        const int begin = int(std::int64_t(faces) * block / blocks);
        const int end = int(std::int64_t(faces) * (block + 1) / blocks);
        for (int index = begin; index < end; ++index) {
            const OpenMesh::FaceHandle f(index);
            if (status) {
                const auto& s = mesh->status(f);
                if (s.deleted() || s.hidden()) continue;
            }
            const Vec3d& n = mesh->normal(f);
            const double nx = std::abs(n[0]), ny = std::abs(n[1]), nz = std::abs(n[2]);
            int& A = work.A;
            int& B = work.B;
            int& C = work.C;
            // C is the axis of the largest normal component, at least 0.577 for a unit normal, so
            // dividing by it is well behaved. A and B follow in cyclic order (C = 1 gives A = 2, B
            // = 0), which keeps the signs of the edge sums right.
            if (nx > ny && nx > nz) C = 0;
            else if (ny > nz) C = 1;
            else C = 2;
            A = (C + 1) % 3;
            B = (A + 1) % 3;

            work.faceIntegrals(f);

            sum.t0 += n[0] * (A == 0 ? work.Fa : (B == 0 ? work.Fb : work.Fc));
            sum.t1[A] += n[A] * work.Faa;
            sum.t1[B] += n[B] * work.Fbb;
            sum.t1[C] += n[C] * work.Fcc;
            sum.t2[A] += n[A] * work.Faaa;
            sum.t2[B] += n[B] * work.Fbbb;
            sum.t2[C] += n[C] * work.Fccc;
            sum.tp[A] += n[A] * work.Faab;
            sum.tp[B] += n[B] * work.Fbbc;
            sum.tp[C] += n[C] * work.Fcca;
        }
    }
    for (const Sums& sum : partial) {
        T0 += sum.t0;
        for (int i = 0; i < 3; ++i) {
            T1[i] += sum.t1[i];
            T2[i] += sum.t2[i];
            TP[i] += sum.tp[i];
        }
    }
    // Factors left by the divergence theorem: the volume integral of x is half the surface
    // integral of n[0] * x * x, that of x * x a third of the one with x cubed. TP holds the
    // integrals of xy, yz and zx.
    for (int i = 0; i < 3; ++i) {
        T1[i] /= 2.0;
        T2[i] /= 3.0;
        TP[i] /= 2.0;
    }
}

// Lifts the projected integrals back onto the face's plane by writing coordinate C as -(na * a +
// nb * b + w) / n[C]. A, B and C must be set beforehand.
void MeshVolumeIntegrals::faceIntegrals(OpenMesh::FaceHandle face)
{
    projectionIntegrals(face);
    const Vec3d n = mesh->normal(face);
    const Vec3d p = mesh->point(mesh->to_vertex_handle(mesh->halfedge_handle(face)));
    const double w = -(n | p);
    // A zero normal would divide by zero; with 1.0 the integrals stay finite, and compute()
    // multiplies them by that normal, so the face adds nothing.
    const double k1 = std::abs(n[C]) < 1e-12 ? 1.0 : 1.0 / n[C];
    const double k2 = k1 * k1, k3 = k2 * k1, k4 = k3 * k1;
    const double na = n[A], nb = n[B];

    Fa = k1 * Pa;
    Fb = k1 * Pb;
    Fc = -k2 * (na * Pa + nb * Pb + w * P1);

    Faa = k1 * Paa;
    Fbb = k1 * Pbb;
    Fcc = k3 * (na * na * Paa + 2 * na * nb * Pab + nb * nb * Pbb + w * (2 * (na * Pa + nb * Pb) + w * P1));

    Faaa = k1 * Paaa;
    Fbbb = k1 * Pbbb;
    Fccc = -k4 * (na * na * na * Paaa + 3 * na * na * nb * Paab + 3 * na * nb * nb * Pabb + nb * nb * nb * Pbbb +
                  3 * w * (na * na * Paa + 2 * na * nb * Pab + nb * nb * Pbb) +
                  w * w * (3 * (na * Pa + nb * Pb) + w * P1));

    Faab = k1 * Paab;
    Fbbc = -k2 * (na * Pabb + nb * Pbbb + w * Pbb);
    Fcca = k3 * (na * na * Paaa + 2 * na * nb * Paab + nb * nb * Pabb + w * (2 * (na * Paa + nb * Pab) + w * Pa));
}

// Integrates the monomials in a and b over the projected face by Green's theorem, as sums along
// its edges. For the corners (0,0), (1,0), (0,1) the second edge alone adds to P1: db * C1 = 1 *
// 1, halved to the area 0.5. The sign follows the winding and cancels against that of n[C] in
// faceIntegrals().
void MeshVolumeIntegrals::projectionIntegrals(OpenMesh::FaceHandle face)
{
    P1 = Pa = Pb = Paa = Pab = Pbb = Paaa = Paab = Pabb = Pbbb = 0.0;
    // The face's edges in circulation order from its first halfedge; each edge starts where
    // the previous one ended.
    const auto first = mesh->halfedge_handle(face);
    const Vec3d* start = &mesh->point(mesh->to_vertex_handle(mesh->prev_halfedge_handle(first)));
    auto he = first;
    do {
        const Vec3d& p0 = *start;
        const Vec3d& p1 = mesh->point(mesh->to_vertex_handle(he));
        start = &p1;
        he = mesh->next_halfedge_handle(he);
        const double a0 = p0[A], b0 = p0[B], a1 = p1[A], b1 = p1[B];
        const double da = a1 - a0, db = b1 - b0;
        const double a0_2 = a0 * a0, a0_3 = a0_2 * a0, a0_4 = a0_3 * a0;
        const double b0_2 = b0 * b0, b0_3 = b0_2 * b0, b0_4 = b0_3 * b0;
        const double a1_2 = a1 * a1, a1_3 = a1_2 * a1;
        const double b1_2 = b1 * b1, b1_3 = b1_2 * b1;

        const double C1 = a1 + a0;
        const double Ca = a1 * C1 + a0_2;
        const double Caa = a1 * Ca + a0_3;
        const double Caaa = a1 * Caa + a0_4;
        const double Cb = b1 * (b1 + b0) + b0_2;
        const double Cbb = b1 * Cb + b0_3;
        const double Cbbb = b1 * Cbb + b0_4;
        const double Cab = 3 * a1_2 + 2 * a1 * a0 + a0_2;
        const double Kab = a1_2 + 2 * a1 * a0 + 3 * a0_2;
        const double Caab = a0 * Cab + 4 * a1_3;
        const double Kaab = a1 * Kab + 4 * a0_3;
        const double Cabb = 4 * b1_3 + 3 * b1_2 * b0 + 2 * b1 * b0_2 + b0_3;
        const double Kabb = b1_3 + 2 * b1_2 * b0 + 3 * b1 * b0_2 + 4 * b0_3;

        P1 += db * C1;
        Pa += db * Ca;
        Paa += db * Caa;
        Paaa += db * Caaa;
        Pb += da * Cb;
        Pbb += da * Cbb;
        Pbbb += da * Cbbb;
        Pab += db * (b1 * Cab + b0 * Kab);
        Paab += db * (b1 * Caab + b0 * Kaab);
        Pabb += da * (a1 * Cabb + a0 * Kabb);
    } while (he != first);
    P1 /= 2.0;
    Pa /= 6.0;
    Paa /= 12.0;
    Paaa /= 20.0;
    Pb /= -6.0;
    Pbb /= -12.0;
    Pbbb /= -20.0;
    Pab /= 24.0;
    Paab /= 60.0;
    Pabb /= -60.0;
}

EnclosedVolume selected_enclosed_volume(const WatertightElementSource& elements, double tolerance)
{
    EnclosedVolume result;
    TriMeshd mesh;
    WatertightConvert convert(elements, mesh);
    // A failed or empty conversion gives volume 0 with closed still true.
    if (!convert.watertight_convert(true, tolerance) || mesh.n_faces() == 0) return result;
    {
        MeshHoleFiller filler(mesh);
        if (!filler.fill_all_holes(1)) {
            result.closed = false;
            return result;
        }
    }
    // Must follow the filling, so that the added faces have normals too.
    mesh.update_face_normals();
    MeshVolumeIntegrals integrals;
    integrals.mesh = &mesh;
    integrals.compute();
    result.volume = std::abs(integrals.T0);
    return result;
}

}  // namespace Xol
