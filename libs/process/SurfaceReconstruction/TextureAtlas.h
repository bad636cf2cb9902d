// The working object of one texturing call: the texture patches made from the planar regions of
// a region mesh (regions too large for one atlas layer are cut first) and the atlas layers into
// which the patches are packed.
#pragma once

#include "Geometry/MeshTypes.h"
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "SurfaceReconstruction/TexturePacking.h"
#include "SurfaceReconstruction/TexturePatch.h"

#include <cstddef>
#include <vector>

namespace Xol {

class PlanarRegionMesh;
class ProgressBase;

class TextureAtlas
{
public:
    // Upper bound on region cuts of one build_patches call; a region that still does not fit
    // then fails the call instead of being cut forever.
    static constexpr int kMaxCuts = 1 << 16;

    // The mesh (a working copy: region cutting changes it) and the progress sink are not owned;
    // the count is not used. Parameters start at the record's defaults.
    TextureAtlas(PlanarRegionMesh* mesh, size_t count = 0, ProgressBase* progress = nullptr);

    // Cuts regions until each fits a layer, rasterises every region into a patch, packs the
    // patches and builds their raster points. False when a region could not be made to fit
    // (nothing packed then), when the layer size leaves no room for a patch, or when packing
    // failed (raster points are still built then).
    bool build_patches(const SurfaceReconstructionParameters& parameters);
    // Cuts region a across the middle of the longer axis of its measured patch: edges crossing
    // the line are split, faces go to a side by their centroid, the far side becomes a new
    // region (appended, same plane). Always true.
    bool cut_region_at_plane(int a, const TexturePatch& patch);
    // Packs all patches into square layers of S x S pixels, largest first; sets each patch's
    // placement. False when a pass placed nothing.
    bool pack(int S);

    // The triangles of one layer's patches in a float mesh with per-vertex texture coordinates
    // (u = x / W, v = 1 - y / H of the vertex's atlas pixel); vertices shared by two patches are
    // duplicated, so every patch is an island in texture space. The mesh is cleared first.
    void build_layer_mesh(TriMeshf& mesh, size_t layer) const;
    // The layer mesh copied into a double mesh with texture coordinates and normals.
    void export_layer_mesh(TriMeshd& part_mesh, size_t layer) const;

    // Derived sizes of the current parameters: one raster pixel, the largest patch extent,
    // the margin and the layer edge, in pixels.
    double pixel_size() const;
    long long max_extent() const;
    int margin() const;
    int layer_size() const;

    const std::vector<TexturePatchPtr>& patches() const { return patches_; }
    const std::vector<TextureLayerPtr>& layers() const { return layers_; }
    const SurfaceReconstructionParameters& parameters() const { return parameters_; }
    PlanarRegionMesh* mesh() const { return mesh_; }
    int cut_count() const { return cuts_; }

private:
    PlanarRegionMesh* mesh_ = nullptr;
    SurfaceReconstructionParameters parameters_;
    std::vector<TexturePatchPtr> patches_;
    std::vector<TextureLayerPtr> layers_;
    ProgressBase* progress_ = nullptr;
    int cuts_ = 0;

    TexturePatchPtr make_patch(int region) const;
};

} // namespace Xol
