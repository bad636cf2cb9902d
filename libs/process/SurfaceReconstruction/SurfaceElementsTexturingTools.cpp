/*
 * Turns modelled surface elements into a textured mesh: elements become planar regions, an atlas
 * packs their patches into square layers, and each layer yields one mesh part with its own image.
 * One shared routine does the meshing, packing and painting, while the two public functions supply
 * a callback that returns the colours of a patch. Layers are handled one after another but the
 * patches of a layer in parallel, so a callback can run on several threads at once and must keep
 * its scratch data local. Colours reach their pixels purely by index.
 */
#include "SurfaceReconstruction/SurfaceElementsTexturingTools.h"

#include "Data/MeshObjects.h"
#include "Data/PlanarRegionMesh.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementMeshes.h"
#include "Image/ProgressBase.h"
#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/ColorCoderHeatmap.h"
#include "SurfaceReconstruction/TextureAtlas.h"
#include "Utils/Logger.h"

#include <QImage>

#include <cstdint>
#include <functional>

namespace Xol {

namespace {

// Selects the background colour and the progress caption; the texel colours themselves come from
// the callback.
enum class TexturingKind { ErrorMesh, ColoredMesh };

// The texel colours of one patch, in raster-point order.
using TexelColorFunction = std::function<void(const TexturePatch&, std::vector<Vec3uc>&)>;

void texture_surface_elements(ProgressBase* progress, const SurfaceElementMap& elements,
                              const SurfaceReconstructionParameters& parameters, TexturedMeshDrawable& drawable,
                              TexturingKind kind, const TexelColorFunction& texel_colors)
{
    // One element whose first boundary is selected is enough to restrict the mesh to the
    // selection. With no such element, including an empty selection list, the flag stays false and
    // the mesh is built without that restriction.
    std::vector<SurfaceElementSelection> selection;
    elements.selected_elements(selection);
    bool only_selected = false;
    for (const SurfaceElementSelection& s : selection)
        only_selected = only_selected || (!s.boundaries.empty() && s.boundaries[0]);

    PlanarRegionMesh mesh;
    build_region_mesh(elements, mesh, only_selected);
    TextureAtlas atlas(&mesh, 0, progress);
    if (!atlas.build_patches(parameters)) {
        LOG_ERROR("Could not pack texture");
        return;
    }

    const auto& layers = atlas.layers();
    uint64_t N = 0;
    for (const auto& layer : layers)
        N += layer->patches.size();
    if (progress) {
        progress->set_caption("", false);
        progress->start(N, 1, kind == TexturingKind::ErrorMesh ? QT_TRANSLATE_NOOP("Progress", "Computing Mesh to Cloud Distances") : QT_TRANSLATE_NOOP("Progress", "Texturing"));
    }

    // The old parts are dropped only after packing has succeeded, so the early return above leaves
    // the drawable as it was. The resize comes before the loop because references to the parts are
    // held inside it.
    drawable.layers.clear();
    drawable.layers.resize(layers.size());
    const int W = atlas.layer_size();
    const QRgb background = kind == TexturingKind::ErrorMesh ? 0xff00ffffu : 0xff0000ffu;
    // Declared outside the layer loop so that progress runs on across layers: with layers of 3 and
    // 2 patches it reports 0 to 4, and the call after the loop reports the total of 5.
    uint64_t counter = 0;
    for (size_t i = 0; i < layers.size(); ++i) {
        TexturedMeshLayer& part = drawable.layers[i];
        atlas.export_layer_mesh(part.mesh, i);
        part.texture = QImage(W, W, QImage::Format_RGB32);
        part.texture.fill(background);
        QImage& image = part.texture;
        const std::vector<size_t>& list = layers[i]->patches;
        const int count = int(list.size());
#pragma omp parallel for schedule(dynamic, 1)
        for (int j = 0; j < count; ++j) {
#pragma omp critical
            {
                if (progress)
                    progress->set_value(counter);
                ++counter;
            }
            const TexturePatch& patch = *atlas.patches()[list[size_t(j)]];
            std::vector<Vec3uc> colors;
            texel_colors(patch, colors);
            const auto& points = patch.raster_points();
            for (size_t k = 0; k < points.size() && k < colors.size(); ++k) {
                // Raster pixels are relative to the patch, so its offset moves them into the layer
                // image. Pixels that land outside the image are skipped, since the write below has
                // no bounds check.
                const int x = patch.x_offset() + points[k].pixel[0];
                const int y = patch.y_offset() + points[k].pixel[1];
                if (x < 0 || y < 0 || x >= W || y >= W)
                    continue;
                const Vec3uc& c = colors[k];
                // Packs the colour as opaque 0xAARRGGBB: grey 200 in all three channels gives
                // 0xFFC8C8C8.
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
                    0xFF000000u + uint32_t(c[0]) * 65536u + uint32_t(c[1]) * 256u + uint32_t(c[2]);
            }
        }
    }
    if (progress)
        progress->set_value(N);
}

} // namespace

void compute_color_coded_error_mesh(ProgressBase* progress, const SurfaceElementMap& elements, const PointData& cloud,
                                    double max_distance, const SurfaceReconstructionParameters& parameters,
                                    TexturedMeshDrawable& drawable)
{
    ColorCoderHeatmap heat("Jet", float(-max_distance), float(max_distance));
    heat.signed_mode = false;
    // The neighbourhood for the local surface grows with the texel size: a texel width of 0.05
    // gives a radius of 0.1.
    const float r = float(2.0 * parameters.tex_pixel_width);
    texture_surface_elements(progress, elements, parameters, drawable, TexturingKind::ErrorMesh,
                             [&](const TexturePatch& patch, std::vector<Vec3uc>& colors) {
                                 std::vector<TexelDistance> d;
                                 patch.compute_distances(cloud, r, d);
                                 colors.resize(d.size());
                                 for (size_t k = 0; k < d.size(); ++k)
                                     colors[k] = d[k].valid ? heat.color_rgb8(float(d[k].value)) : Vec3uc(200, 200, 200);
                             });
}

void compute_colored_mesh(ProgressBase* progress, const SurfaceElementMap& elements, const PointData& cloud,
                          double radius, const SurfaceReconstructionParameters& parameters,
                          TexturedMeshDrawable& drawable)
{
    const float r = float(radius);
    texture_surface_elements(progress, elements, parameters, drawable, TexturingKind::ColoredMesh,
                             [&](const TexturePatch& patch, std::vector<Vec3uc>& colors) {
                                 patch.compute_colors(cloud, r, colors);
                             });
}

} // namespace Xol
