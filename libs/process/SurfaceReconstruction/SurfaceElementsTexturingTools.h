// Textured meshes of the modelled surfaces: every surface element becomes a planar region, the
// regions become texture patches packed into square atlas layers, and every texel takes either
// the signed distance to the point cloud (through the "Jet" heat map) or the cloud's colour.
#pragma once

namespace Xol {

class PointData;
class ProgressBase;
class SurfaceElementMap;
class TexturedMeshDrawable;
struct SurfaceReconstructionParameters;

// Error mesh: texels coloured by their signed distance to the cloud's local surface over the
// range -max_distance .. +max_distance; texels without a projection are grey 200, pixels outside
// every patch cyan. Only elements with a fully selected outer boundary are textured when there
// is one. The drawable gets one part per atlas layer; when the patches cannot be packed,
// "Could not pack texture" is logged and the drawable keeps its parts.
void compute_color_coded_error_mesh(ProgressBase* progress, const SurfaceElementMap& elements, const PointData& cloud,
                                    double max_distance, const SurfaceReconstructionParameters& parameters,
                                    TexturedMeshDrawable& drawable);
// Coloured mesh: texels take the weighted colour of the cloud points within radius of their
// projection ("RGB8" needed); pixels outside every patch are blue.
void compute_colored_mesh(ProgressBase* progress, const SurfaceElementMap& elements, const PointData& cloud,
                          double radius, const SurfaceReconstructionParameters& parameters,
                          TexturedMeshDrawable& drawable);

} // namespace Xol
