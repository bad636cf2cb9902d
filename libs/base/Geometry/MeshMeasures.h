#pragma once
// Small measures of triangle meshes: the area and in-circle radius of one triangle, and the
// volume integrals of a closed triangle mesh after B. Mirtich, "Fast and Accurate Computation of
// Polyhedral Mass Properties" (Journal of Graphics Tools, 1996): projection integrals per face,
// face integrals, then the volume (T0), first moments (T1), second moments (T2) and products
// (TP). The selection measure and the room volumes take |T0|.

#include "Geometry/MeshTypes.h"

namespace Xol {

class WatertightElementSource;

double triangle_area(const Vec3d& p0, const Vec3d& p1, const Vec3d& p2);
// DBL_MAX when the three corners coincide; 0 for distinct corners on a line.
double triangle_inradius(const Vec3d& p0, const Vec3d& p1, const Vec3d& p2);

struct MeshVolumeIntegrals
{
    // Not owned; the caller updates the face normals before compute().
    const TriMeshd* mesh = nullptr;

    double T0 = 0.0;
    double T1[3] = {0.0, 0.0, 0.0};
    double T2[3] = {0.0, 0.0, 0.0};
    double TP[3] = {0.0, 0.0, 0.0};

    int A = 0, B = 1, C = 2;
    double P1 = 0, Pa = 0, Pb = 0, Paa = 0, Pab = 0, Pbb = 0, Paaa = 0, Paab = 0, Pabb = 0, Pbbb = 0;
    double Fa = 0, Fb = 0, Fc = 0, Faa = 0, Fbb = 0, Fcc = 0, Faaa = 0, Fbbb = 0, Fccc = 0, Faab = 0, Fbbc = 0,
           Fcca = 0;

    // Starts from zero; faces with the deleted or hidden status bit are skipped.
    void compute();
    void faceIntegrals(OpenMesh::FaceHandle face);
    void projectionIntegrals(OpenMesh::FaceHandle face);
};

// The selection measure's name for the same integration.
using PolyhedralMassProperties = MeshVolumeIntegrals;

struct EnclosedVolume
{
    double volume = 0.0;   // |T0|; 0 when nothing could be converted
    bool closed = true;    // false when a hole of the converted mesh could not be filled
};

// The volume enclosed by the elements whose primary boundary is fully selected: one watertight
// mesh of those elements (tolerance in metres), its holes filled by the minimal triangulation
// only, then |T0|.
EnclosedVolume selected_enclosed_volume(const WatertightElementSource& elements, double tolerance = 0.005);

}  // namespace Xol
