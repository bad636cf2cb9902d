/*
 * Turns the content of splat clouds, scene-point maps and registration scans into GPU render
 * objects. The factory table creates a set for an element, uploadGL then builds the splats, icons
 * and lines from the element's data, and updateGL or updateGLPart later copies changed state into
 * the objects that exist. An update therefore has an effect on splats, icons or trajectory once an
 * upload has made them. For a scan, uploadGL finishes by running part 0, which gives the new
 * objects their pose, colours and visibility. Residual lines follow a separate path: updateGLPart
 * builds them with code 2 and empties them with code 3.
 */
#include "RenderObjects/RenderObjectCollections.h"

#include "CloudObject/DrawableSplatData.h"
#include "Data/RenderObjectFactory.h"
#include "Data/ScenePoint.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/SplatRenderObject.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/VSARegionGraph.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/ModelRenderObjects.h"
#include "RenderObjects/SketchRenderObjects.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "RenderObjects/RegistrationRenderObjects.h"
#include "SurfaceReconstruction/ColorCoderHeatmap.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"
#include "Utils/LogStream.h"

#include <QImage>

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// Scales the palette's byte channels to 0..1, so 255 becomes 1.0. The index goes straight into the
// table and must be one of its entries.
Vec3f palette_rgb(int index)
{
    const Vec3uc& c = ColorPalette::instance().m_fixedColors[std::size_t(index)];
    return Vec3f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
}

Vec4f with_alpha(const Vec3f& c, float alpha)
{
    return Vec4f(c[0], c[1], c[2], alpha);
}

void make_collection_context_current()
{
    GLContextMap::instance().makeCurrent();
}

}  // namespace

// Has to run before the table is asked for one of these sets. The two set_drawable calls cover
// elements whose set takes the element pointer directly; scans need the hand-written creator
// below.
void registerRenderObjectFactories()
{
    RenderObjectFactoryTable& table = RenderObjectFactoryTable::instance();
    table.set_drawable<ScenePointPtrMap, ScenePointMapROS>(ScenePointMapEntry);
    table.set_drawable<DrawableSplatData, DrawableSplatDataROS>(DrawableSplatDataEntry);
    registerModelRenderObjectFactories();
    registerRegistrationRenderObjectFactories();
    registerSketchRenderObjectFactory();
    // The scan element carries its DrawableData part behind the scan record: the cast from
    // the drawable adjusts the pointer back to the element.
    table.set(ScanDataEntry, [](void* item) -> std::shared_ptr<RenderObjectBase> {
        // The void pointer must have been made from a DrawableData pointer. A void pointer carries
        // no type, so a cast straight to ScanDataDrawable would skip the base-to-derived
        // adjustment and point to the wrong address.
        auto* drawable = static_cast<DrawableData*>(item);
        return std::make_shared<ScanDataROS>(static_cast<ScanDataDrawable*>(drawable));
    });
}

// --- DrawableSplatDataROS ---------------------------------------------------------------

DrawableSplatDataROS::DrawableSplatDataROS(DrawableSplatData* element) : RenderObjectBase(element) {}

DrawableSplatDataROS::~DrawableSplatDataROS() = default;

// Builds the splat object anew on each call and replaces the former one. It returns false, leaving
// mp_splats as it was, when the element has the wrong type, is null or its points have no space
// partition.
bool DrawableSplatDataROS::uploadGL(const VariantEntryMap*)
{
    checkThread();
    auto* splat = dynamic_cast<DrawableSplatData*>(m_element);
    // A null element passes this test and is caught by the next one, so this message means a
    // non-null element of another type.
    if (m_element && !splat) {
        LOG_ERROR("DrawableSplatDataROS::uploadGL: mp_drawable is not of type DrawableSplatData");
        return false;
    }
    if (!splat || !splat->points.has_space_partition()) {
        LOG_ERROR("DrawableSplatDataROS::uploadGL: cloud is null or has no space partition");
        return false;
    }
    make_collection_context_current();
    PointData& cloud = splat->points;
    const SpacePartition* partition = cloud.space_partition();

    LODSettings settings;
    settings.reset(2);
    settings.m_lodEnabled = false;
    // The spacing follows the partition's cells: a cell size of 0.01 gives 0.0225. The partition
    // was checked above, so it can be dereferenced here.
    settings.m_basePointSpacing = 2.25 * partition->cell_size;
    settings.m_occlusionCulling = false;
    settings.m_frustumCulling = true;
    settings.m_indexMode = 2;

    mp_splats = std::make_shared<SplatRenderObject>();
    mp_splats->m_pickId = 0;
    mp_splats->createLODData(settings);
    mp_splats->m_textures = std::make_shared<SplatTextures>();
    mp_splats->m_lodData->settings().m_vertexLayout = 2;
    mp_splats->m_lodData->uploadPointData(cloud, true, -1);

    // This is a reference to the live settings of the LOD data, so the changes below take effect
    // there and not in the local copy used for creation.
    LODSettings& lod = mp_splats->m_lodData->settings();
    lod.m_stops.set_from_string(kStops, false);
    // Levels count from 0, so a partition with 5 levels has 4 as its highest.
    lod.m_stops.m_maxLevel = partition->levels - 1;
    // The comparison is strict: a cloud of exactly 15,000,000 points keeps level of detail off,
    // one more point switches it on.
    if (lodEnabledFor(cloud.size())) {
        LOG_DEBUG_STREAM("LOD enable: true" << std::endl);
        lod.m_lodEnabled = true;
    } else {
        LOG_DEBUG_STREAM("LOD enable: false" << std::endl);
    }
    // The colour table exists just for clouds with a region graph; without one the splat object is
    // left without a table.
    if (splat->region_graph()) {
        mp_splats->createColorTable();
        mp_splats->m_colorTable->upload(splat->color_table);
    }
    return true;
}

bool DrawableSplatDataROS::updateGL()
{
    checkThread();
    auto* splat = dynamic_cast<DrawableSplatData*>(m_element);
    // Before the first successful upload there is no splat object, and the call reports false
    // without touching OpenGL.
    if (!mp_splats || !mp_splats->m_lodData || !splat) return false;
    make_collection_context_current();
    return mp_splats->m_lodData->updateStatusBits(splat->points, false);
}

// --- ScenePointMapROS -------------------------------------------------------------------

ScenePointMapROS::ScenePointMapROS(ScenePointPtrMap* element) : RenderObjectBase(element)
{
    // The splat object is made once here and kept, so repeated uploads go into the same LOD data
    // and pointers to mp_splats stay valid.
    LODSettings settings;
    settings.reset(2);
    mp_splats = std::make_shared<SplatRenderObject>();
    mp_splats->createLODData(settings);
    mp_splats->m_pickId = 1;
}

ScenePointMapROS::~ScenePointMapROS() = default;

bool ScenePointMapROS::uploadGL(const VariantEntryMap*)
{
    checkThread();
    auto* map = dynamic_cast<ScenePointPtrMap*>(m_element);
    // An element without point data returns false and leaves the previously uploaded points in
    // place.
    if (!map || !map->points_data) return false;
    make_collection_context_current();
    mp_splats->m_lodData->uploadPointData(*map->points_data, true, -1);
    return true;
}

// --- ScanDataROS ------------------------------------------------------------------------

ScanDataROS::TrajectoryRenderObject::TrajectoryRenderObject()
    : mp_mesh(std::make_shared<MeshRenderObject>()),
      mp_lines(std::make_shared<LineRenderObject>()),
      mp_vertices(std::make_shared<VertexRenderObject>())
{
    mp_lines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
    mp_vertices->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
    // All three parts start hidden. They appear when updateGLPart(0) copies the scan's
    // trajectoryVisible flag, which uploadGL does as its last step.
    mp_mesh->m_visible = false;
    mp_lines->m_visible = false;
    mp_vertices->m_visible = false;
}

ScanDataROS::ScanDataROS(ScanDataDrawable* element) : RenderObjectBase(element), m_scan(element)
{
    // The residual objects are made once and outlive uploadGL, which resets the splats, icons and
    // trajectory but leaves these alone. Codes 2 and 3 can therefore use them without a null
    // check.
    m_residuals.mp_lines = std::make_shared<LineRenderObject>();
    m_residuals.mp_markers = std::make_shared<VertexRenderObject>();
    m_residuals.mp_lines->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_residuals.mp_markers->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_residuals.mp_lines->m_visible = true;
    m_residuals.mp_markers->m_visible = true;
    m_residuals.mp_markers->m_depthOffset = 0.05f;
}

ScanDataROS::~ScanDataROS() = default;

ScanData* ScanDataROS::scan() const
{
    return m_scan;
}

// Works on plain vectors without OpenGL. Both outputs are cleared first, so an empty path yields
// two empty lists.
void ScanDataROS::trajectoryVertices(const std::vector<Vec3f>& positions, std::vector<RenderVertex>& markers,
                                     std::vector<RenderVertex>& lines)
{
    markers.clear();
    lines.clear();
    const std::size_t n = positions.size();
    if (n == 0) return;
    // s holds the path length up to each pose, so the colour follows distance travelled and not
    // pose number. Poses at x = 0, 1 and 4 get s = 0, 1, 4 and blend factors 0, 0.25 and 1.
    std::vector<double> s(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) s[i] = s[i - 1] + double((positions[i] - positions[i - 1]).norm());
    const double total = s[n - 1];
    const Vec3f start = palette_rgb(9);
    const Vec3f end = palette_rgb(11);
    markers.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // When all poses coincide the total is 0; the test avoids dividing by it and gives them
        // the start colour.
        const float t = total > 0.0 ? float(s[i] / total) : 0.0f;
        markers.emplace_back(positions[i], with_alpha(start * (1.0f - t) + end * t, 1.0f), 4.4f);
    }
    // A single pose has its marker but no segment.
    if (n < 2) return;
    // Every pose but the last starts a segment, so the path reaches its last pose.
    std::size_t i = 0;
    while (i + 1 < n) {
        // A tapered direction mark every hundred poses, else one pose to the next.
        const bool mark = i % 100 == 1 && i + 6 < n;
        const std::size_t step = mark ? 5 : 1;
        // The copies bring position and graded colour along from the markers, so just the sizes
        // need setting.
        RenderVertex a = markers[i], b = markers[i + step];
        a.size = mark ? 16.0f : 4.0f;
        b.size = 4.0f;
        lines.push_back(a);
        lines.push_back(b);
        i += step;
    }
}

// Maps pose indices linearly onto 0..65535, rounding to the nearest value. With 101 poses, index
// 25 becomes 16383.75 + 0.5, cut to 16384, and index 100 becomes 65535. Indices outside the path
// are clamped to the ends.
void ScanDataROS::poseIndexRange(int first, int last, std::size_t poseCount, int& minimum, int& maximum)
{
    auto scaled = [&](int index) {
        // With no pose or one pose the divisor would be -1 or 0, so 1 is used instead.
        const double denominator = poseCount > 1 ? double(poseCount - 1) : 1.0;
        const double value = double(index) / denominator * 65535.0 + 0.5;
        const double clamped = std::clamp(std::trunc(value), 0.0, 65535.0);
        return int(clamped);
    };
    minimum = scaled(first);
    maximum = scaled(last);
}

bool ScanDataROS::uploadGL(const VariantEntryMap*)
{
    checkThread();
    make_collection_context_current();
    // The old objects go before the element is looked at, so a null scan leaves nothing stale to
    // draw.
    mp_splats.reset();
    m_positionIcons.clear();
    mp_trajectory.reset();
    ScanData* data = scan();
    if (!data) return false;

    const SpacePartition* partition = data->cloud ? data->cloud->space_partition() : nullptr;
    if (data->cloud) {
        LODSettings settings;
        settings.reset(2);
        if (data->trajectoryScan) settings.m_indexMode = 3;
        settings.m_lodEnabled = false;
        settings.m_basePointSpacing = 2.25 * (partition ? partition->cell_size : 0.0);
        settings.m_occlusionCulling = false;
        settings.m_frustumCulling = false;
        mp_splats = std::make_shared<SplatRenderObject>();
        mp_splats->createLODData(settings);
        mp_splats->m_lodData->uploadPointData(*data->cloud, false, -1);
        // Source 0 is skipped after a fresh upload, whereas updateGLPart(4) passes on whatever
        // value is set, 0 included.
        if (data->colorSource != 0) mp_splats->m_lodData->setColorSource(*data->cloud, data->colorSource);
        // Fetched again after the upload, so that the level count comes from the partition the
        // cloud has at this point. Without a partition the highest level is 0.
        partition = data->cloud->space_partition();
        LODSettings& lod = mp_splats->m_lodData->settings();
        lod.m_stops.set_from_string(kStops, false);
        lod.m_stops.m_maxLevel = partition ? partition->levels - 1 : 0;
    }

    if (!data->markers.empty()) {
        const auto scanner = createTextureFromImage(screenIconImage(QStringLiteral(":IconScanner")));
        const auto geotag = createTextureFromImage(screenIconImage(QStringLiteral(":IconGeotag")));
        // The list has one slot per marker, and markers without a position keep a null slot. This
        // keeps icon k matched to marker k, which updateGLPart(0) relies on.
        m_positionIcons.assign(data->markers.size(), nullptr);
        for (std::size_t k = 0; k < data->markers.size(); ++k) {
            const ScanData::PositionMarker& marker = data->markers[k];
            if (!marker.position) continue;
            const TriMeshd quad = screenIconQuads(
                {Vec3d((*marker.position)[0], (*marker.position)[1], (*marker.position)[2])});
            auto icon = std::make_shared<MeshRenderObject>();
            icon->uploadMesh(quad, AttribInterpolation::Flat,
                             MeshAttrib::Vertex | MeshAttrib::Normal | MeshAttrib::TexCoord);
            if (marker.kind == ScanData::PositionMarker::GeoTag) {
                icon->setTexture(geotag);
                icon->m_depthOffset = 0.1f;
                icon->m_iconOrigin = Vec2f(0.0f, -1.0f);
            } else {
                icon->setTexture(scanner);
            }
            icon->uploadTexturedPickIds(quad);
            m_positionIcons[k] = icon;
        }
    }

    if (data->cloud && data->trajectoryScan) {
        const Trajectory& trajectory = data->cloud->trajectory();
        std::vector<Vec3f> positions;
        positions.reserve(data->keyPoses.size());
        for (const std::uint64_t index : data->keyPoses) {
            // Key poses that point past the end of the trajectory are dropped, so there can be
            // fewer positions than key poses.
            if (index >= trajectory.size()) continue;
            const Matrix4x4 m = trajectory[index].to_matrix();
            // The translation is the last column divided by the homogeneous w: an entry of 4 with
            // w = 2 gives 2. A w of 0 is replaced by 1 to avoid the division by zero.
            double w = m(3, 3);
            if (w == 0.0) w = 1.0;
            positions.emplace_back(float(m(0, 3) / w), float(m(1, 3) / w), float(m(2, 3) / w));
        }
        std::vector<RenderVertex> markers, lines;
        trajectoryVertices(positions, markers, lines);
        mp_trajectory = std::make_shared<TrajectoryRenderObject>();
        if (!lines.empty()) mp_trajectory->mp_lines->addLines(lines);
        if (!markers.empty()) mp_trajectory->mp_vertices->addVertices(markers);
    }
    // The objects made above still carry their default properties; without this call the
    // trajectory would stay hidden and the splats would lack the scan's pose.
    updateGLPart(0);
    return true;
}

// Returns false for an unknown code, a missing scan, or codes 1 and 4 without uploaded splats or
// cloud.
bool ScanDataROS::updateGLPart(int code)
{
    checkThread();
    ScanData* data = scan();
    if (!data) return false;
    switch (code) {
    case 0: {
        if (mp_splats) {
            mp_splats->m_pickId = data->pickId;
            mp_splats->m_modelMatrix = data->pose;
            const Vec3f rgb = srgb_to_linear(hsl_to_rgb(data->colorHSL));
            mp_splats->m_baseColor = with_alpha(rgb, 1.0f);
            // This replaces the value false set during the upload: for scans the element's own
            // flag decides, not the point count.
            if (mp_splats->m_lodData) mp_splats->m_lodData->settings().m_lodEnabled = data->levelOfDetail;
            mp_splats->m_colorBlend = data->colorBlend;
            // The full range is set first, so switching the pose filter off shows all points
            // again.
            mp_splats->m_indexMinimum = 0;
            mp_splats->m_indexMaximum = 65535;
            if (data->poseRangeFilter && data->cloud) {
                int first = data->poseRange[0], last = data->poseRange[1];
                // The pair (0, -1) means that no alternative range is set. Any other pair, such as
                // (0, 50), takes precedence over poseRange.
                if (data->alternativePoseRange[1] != -1 || data->alternativePoseRange[0] != 0) {
                    first = data->alternativePoseRange[0];
                    last = data->alternativePoseRange[1];
                }
                // The range is scaled by the whole trajectory's pose count, not by the number of
                // key poses.
                poseIndexRange(first, last, data->cloud->trajectory().size(), mp_splats->m_indexMinimum,
                               mp_splats->m_indexMaximum);
            }
        }
        // Both sizes bound the loop, because the scan's marker list can change after the icons
        // were built.
        for (std::size_t k = 0; k < m_positionIcons.size() && k < data->markers.size(); ++k) {
            const auto& icon = m_positionIcons[k];
            if (!icon) continue;
            icon->m_pickId = data->markers[k].pickId;
            icon->m_modelMatrix = data->pose;
            if (data->markers[k].highlighted) {
                icon->m_baseColor = with_alpha(palette_rgb(5), 1.0f);
                icon->m_iconSize = 0.3f;
            } else {
                icon->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 1.0f);
                icon->m_iconSize = 0.25f;
            }
        }
        if (mp_trajectory) {
            // The casts to the common base give the braced list a single element type, which the
            // loop needs.
            for (RenderObjectProperties* object :
                 {static_cast<RenderObjectProperties*>(mp_trajectory->mp_mesh.get()),
                  static_cast<RenderObjectProperties*>(mp_trajectory->mp_lines.get()),
                  static_cast<RenderObjectProperties*>(mp_trajectory->mp_vertices.get())}) {
                object->m_pickId = data->pickId;
                object->m_modelMatrix = data->pose;
                object->m_visible = data->trajectoryVisible;
            }
        }
        return true;
    }
    case 1:
        if (mp_splats && mp_splats->m_lodData && data->cloud) {
            make_collection_context_current();
            return mp_splats->m_lodData->updateStatusBits(*data->cloud, false);
        }
        return false;
    case 2:
        // Without residuals or statistics the rebuild returns early and the earlier lines stay;
        // code 3 is the one that removes them.
        rebuildResiduals();
        return true;
    case 3:
        make_collection_context_current();
        m_residuals.mp_lines->clear();
        m_residuals.mp_markers->clear();
        m_residuals.mp_lines->upload();
        m_residuals.mp_markers->upload();
        return true;
    case 4:
        if (mp_splats && mp_splats->m_lodData && data->cloud) {
            make_collection_context_current();
            return mp_splats->m_lodData->setColorSource(*data->cloud, data->colorSource);
        }
        return false;
    default:
        return false;
    }
}

// Works in two passes: the first finds the largest residual length for each key, the second
// colours markers and lines by it. The colour scale runs from 0 to the largest length in the
// statistics.
void ScanDataROS::rebuildResiduals()
{
    ScanData* data = scan();
    if (!data || !data->residuals || !data->residualStatistics) return;
    make_collection_context_current();
    m_residuals.mp_lines->clear();
    m_residuals.mp_markers->clear();

    ColorCoderHeatmap heat(0.0f, data->residualStatistics->largest);
    ColorCoderHeatmap::Heatmap gyr({0.0f, 0.5f, 1.0f}, {palette_rgb(9) * 255.0f, palette_rgb(10) * 255.0f,
                                                        palette_rgb(11) * 255.0f});
    heat.add_heatmap(gyr, "GYR");

    struct Group
    {
        Vec3f point;
        float largest = 0.0f;
    };
    absl::flat_hash_map<std::uint64_t, Group> groups;
    // Remembers the keys in order of first appearance, since a flat_hash_map iterates in no fixed
    // order and the markers would otherwise change places between runs.
    std::vector<std::uint64_t> order;
    for (const ScanData::Residual& r : *data->residuals) {
        const float length = (r.start - r.end).norm();
        // The first residual of a key fixes the marker position, later ones can just raise the
        // length. Lengths 0.02 and 0.05 under one key give a single marker, at the first start
        // point, coloured for 0.05.
        auto [it, added] = groups.try_emplace(r.key, Group{r.start, length});
        if (added)
            order.push_back(r.key);
        else
            it->second.largest = std::max(it->second.largest, length);
    }
    std::vector<RenderVertex> markers;
    markers.reserve(order.size());
    for (const std::uint64_t key : order) {
        const Group& g = groups.at(key);
        markers.emplace_back(g.point, with_alpha(heat.color(g.largest), 1.0f), 6.0f);
    }
    std::vector<RenderVertex> lines;
    lines.reserve(data->residuals->size() * 2);
    for (const ScanData::Residual& r : *data->residuals) {
        // A line starts in its group's colour and not in one for its own length, so it matches the
        // marker of its key. The size tapers from 4 at the start to 1 at the end.
        const Group& g = groups.at(r.key);
        lines.emplace_back(r.start, with_alpha(heat.color(g.largest), 1.0f), 4.0f);
        // An id without a statistics colour ends white.
        const auto colour = data->residualStatistics->colors.find(r.id);
        const Vec3f endColor =
            colour != data->residualStatistics->colors.end() ? colour->second : Vec3f(1.0f, 1.0f, 1.0f);
        lines.emplace_back(r.end, with_alpha(endColor, 1.0f), 1.0f);
    }
    if (!lines.empty()) m_residuals.mp_lines->addLines(lines);
    if (!markers.empty()) m_residuals.mp_markers->addVertices(markers);
}

}  // namespace Xol
