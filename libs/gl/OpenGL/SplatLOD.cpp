/*
 * Packs a point cloud into one vertex buffer per level of detail and draws it cell by cell at a
 * level chosen from the projected point spacing. uploadPointData has to run first: it copies the
 * cloud's partition, packs the points and records for each cell which part of each level buffer
 * belongs to it. Per frame, draw selects the cells, skips those outside the frustum, and sends the
 * rest either to a per-level draw list or to a hidden list. With occlusion culling on, draws and
 * box tests run inside sample queries, and evaluateOcclusionQueries turns their results into the
 * visibility flags that the next selection reads. Status and colour updates rewrite bytes of the
 * uploaded vertices in place through the ranges stored at upload, so the cloud's point order must
 * not change in between.
 */
#include "OpenGL/SplatLOD.h"

#include "Geometry/Matrix4x4.h"
#include "Geometry/MeshTypes.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLMatrix.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/MeshRenderer.h"
#include "OpenGL/Renderer.h"
#include "OpenGL/SplatPointFormats.h"
#include "OpenGL/SplatRenderObject.h"
#include "Geometry/ViewState.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SpacePartition.h"
#include "PointCloud/SpacePartitioner.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/ColorConversion.h"
#include "Utils/StopWatch.h"
#include "Utils/LogStream.h"

#include <QString>
#include <QStringList>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>

namespace Xol {

namespace {

// Largest single glBufferSubData of a level buffer.
constexpr std::int64_t kUploadChunkBytes = std::int64_t(256) << 20;

// Values below 1 mean as many threads as OpenMP would use by default.
int threadCount(int threads) { return threads < 1 ? omp_get_max_threads() : threads; }

const char* const kPartitionMissing = "Spacepartition not present. Need complete update of SplatLODData";

// Allocates the bound array buffer and fills it in chunks; false when the allocation failed.
bool uploadChunked(QOpenGLFunctions_4_3_Core* f, const std::uint8_t* data, std::int64_t bytes)
{
    // Errors left by earlier calls are drained first, so the check after glBufferData sees the
    // result of that allocation alone.
    while (f->glGetError() != GL_NO_ERROR) {
    }
    // The null pointer reserves storage without copying; the data follows in pieces.
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
    if (f->glGetError() != GL_NO_ERROR) {
        LOG_ERROR_STREAM("ERROR: Unable to allocate " << bytes << " bytes of vertex buffer" << std::endl);
        return false;
    }
    // The last piece is shortened to what is left: 600 MiB go up as 256, 256 and 88 MiB. With zero
    // bytes the loop does not run.
    for (std::int64_t offset = 0; offset < bytes; offset += kUploadChunkBytes) {
        const std::int64_t n = std::min(kUploadChunkBytes, bytes - offset);
        f->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(n), data + offset);
    }
    return true;
}

// Accepts a whole decimal integer. Text with other characters, an empty string or a number outside
// the range of int gives false.
bool parseInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

}  // namespace

// --- LODStops ------------------------------------------------------------------------------

bool LODStops::set_from_string(const std::string& input, bool print)
{
    // The old stops are dropped before parsing, so a failed call does not bring them back; it
    // leaves the groups read before the error.
    clear();
    // simplified() turns tabs and line breaks into spaces, and remove() then deletes all spaces,
    // so the parser below never meets white space.
    QString text = QString::fromStdString(input).simplified().remove(' ');
    for (;;) {
        const int open = text.indexOf('(');
        const int close = text.indexOf(')');
        if (open < 0 && close < 0)
            break;
        if (open < 0 || close < 0) {
            LOG_ERROR_STREAM("LODStops::set_from_string: wrong braketing: use (lod1,dist1),(lod2,dist2) ..." << std::endl);
            return false;
        }
        // Rejects a closing bracket that precedes the opening one, and also the empty pair "()",
        // where close is open + 1.
        if (close < open || close == open + 1) {
            LOG_ERROR_STREAM("LODStops::set_from_string: ) before ( ?" << std::endl);
            return false;
        }
        const QStringList parts = text.mid(open + 1, close - open - 1).split(',');
        if (parts.size() != 2) {
            LOG_ERROR_STREAM("LODStops::set_from_string: nothing between brackets: use (lod1,dist1),(lod2,dist2) ..."
                      << std::endl);
            return false;
        }
        int lod = 0;
        int dist = 0;
        if (!parseInt(parts[0], lod) || !parseInt(parts[1], dist) || dist < 0) {
            LOG_ERROR_STREAM("LODStops::set_from_string: use integer touples." << std::endl);
            return false;
        }
        // Each group extends the table up to and including ring dist, and the loop fills just the
        // new entries. "(0,3),(1,6)" gives level 0 for rings 0 to 3 and level 1 for rings 4 to 6.
        // Distances therefore have to rise: a smaller one shrinks the table and adds nothing.
        const std::size_t oldSize = m_rings.size();
        m_rings.resize(std::size_t(dist) + 1);
        for (std::size_t r = oldSize; r < m_rings.size(); ++r)
            m_rings[r] = lod;
        // The comma between two groups stays at the front of the rest and is skipped, because the
        // next search starts at the next bracket.
        text = text.mid(close + 1);
        if (text.isEmpty())
            break;
    }
    if (print)
        this->print();
    return true;
}

// Joins neighbouring rings of equal level into one line. The table {0, 1, 1, 2, 2} prints rings
// 0-0, 1-2 and 3-4, then ring 5 to the border as max level.
void LODStops::print() const
{
    LOG_DEBUG_STREAM("LOD Stops: " << m_maxLevel << std::endl);
    std::size_t a = 0;
    while (a < m_rings.size()) {
        std::size_t b = a;
        while (b + 1 < m_rings.size() && m_rings[b + 1] == m_rings[a])
            ++b;
        LOG_DEBUG_STREAM("\tRing " << a << " - Ring " << b << ": Level " << m_rings[a] << std::endl);
        a = b + 1;
    }
    LOG_DEBUG_STREAM("\tRing " << m_rings.size() << " - Border: max level" << std::endl);
}

void LODStops::clear()
{
    m_rings.clear();
    m_maxLevel = 0;
}

// Preset 2 selects the 16-byte vertices, level selection and linearised colours. Preset 1 takes
// the 10-byte layout and any other value the 8-byte one, both with level selection off, so draw
// uses level 0 for each cell. The layout and colour settings act when points are packed, so
// changing them needs a new uploadPointData.
void LODSettings::reset(int preset)
{
    m_basePointSpacing = 0.015;
    m_pixelThreshold = 2.5;
    m_occlusionCulling = false;
    m_visibleFraction = 0.0001;
    m_frustumCulling = true;
    if (preset == 2) {
        m_stops.m_rings = {0, 1, 1, 2, 2};
        m_stops.m_maxLevel = 0;
        m_lodEnabled = true;
        m_linearizeColors = true;
        m_vertexLayout = 2;
        m_indexMode = 1;
        return;
    }
    m_stops.clear();
    m_lodEnabled = false;
    m_linearizeColors = false;
    m_vertexLayout = preset == 1 ? 1 : 0;
    m_indexMode = 0;
}

// --- level buffer ------------------------------------------------------------------------

void SplatLODLevelBuffer::bindAttributes(int mask, std::int64_t firstVertex, GLuint divisor)
{
    auto* f = glFunctions("SplatLODLevelBuffer::bindAttributes");
    if (!f)
        return;
    static const SplatAttributeField fields[] = {{SplatAttrCenter, 3, GL_UNSIGNED_SHORT, false, 0},
                                                 {SplatAttrColor, 3, GL_UNSIGNED_BYTE, false, 6},
                                                 {SplatAttrStatus, 1, GL_UNSIGNED_BYTE, true, 9},
                                                 {SplatAttrNormal, 2, GL_UNSIGNED_BYTE, false, 10},
                                                 {SplatAttrIndex, 1, GL_UNSIGNED_SHORT, true, 12},
                                                 {SplatAttrClipLine, 2, GL_UNSIGNED_BYTE, false, 14}};
    m_vao.bind();
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_vertices.isCreated()) {
        // Layouts 1 and 0 touch only the fields they have.
        m_vertices.bind();
        set_splat_attributes(mask, fields, m_layout == 2 ? 6 : (m_layout == 1 ? 2 : 1), splat_vertex_stride(m_layout),
                             firstVertex, divisor);
        m_vertices.release();
    }
    // Pick colours live in a buffer of their own, which is filled for layout 2 alone. They take
    // the same first vertex and divisor so that both streams stay in step.
    set_splat_pick_color_attribute(mask, m_pickColors, firstVertex, divisor);
    m_vao.release();
}

// --- cells -------------------------------------------------------------------------------

LODCellHierarchy::~LODCellHierarchy() { deleteQueries(); }

// Resets each entry to its default state after deleting its name, so a second call finds id 0 and
// does nothing.
void LODCellHierarchy::deleteQueries()
{
    for (auto& q : m_queries) {
        if (q.id != 0) {
            if (auto* f = glFunctions("LODCellHierarchy::deleteQueries"))
                f->glDeleteQueries(1, &q.id);
        }
        q = OcclusionQuery{};
    }
}

// Fills in the cell's geometry and creates its query objects; the level records are added later by
// uploadPointData. Returns false without a partition or when the grid position holds no cell, and
// the caller then drops the record.
bool LODCellHierarchy::init(const Vec3i& gridIndex, const SpacePartition* partition)
{
    if (!partition) {
        LOG_ERROR_STREAM("No space partition to create LOD Hierarchy. " << std::endl);
        return false;
    }
    if (!partition->cell(gridIndex[0], gridIndex[1], gridIndex[2]))
        return false;
    m_edge = float(partition->cell_size);
    // Row-major number of the cell in the grid, x running fastest. With nx = 4 and ny = 3, cell
    // (1, 2, 1) gets (1 * 3 + 2) * 4 + 1 = 21. drawCells hands nx and ny to the shader next to
    // this id, so both sides must keep the same formula.
    m_cellId = (gridIndex[2] * partition->ny + gridIndex[1]) * partition->nx + gridIndex[0];
    const Vec3d c = partition->cell_center(gridIndex[0], gridIndex[1], gridIndex[2]);
    const Vec3d lo = partition->cell_min(gridIndex[0], gridIndex[1], gridIndex[2]);
    m_center = Vec3f(float(c[0]), float(c[1]), float(c[2]));
    m_lower = Vec3f(float(lo[0]), float(lo[1]), float(lo[2]));
    // Names from an earlier init are released before glGenQueries overwrites the ids.
    deleteQueries();
    if (auto* f = glFunctions("LODCellHierarchy::init")) {
        for (auto& q : m_queries)
            f->glGenQueries(1, &q.id);
    }
    m_levels.clear();
    m_queryBox.reset();
    return true;
}

// Builds the box on first use and keeps it until the next init. The result is null before a
// successful init, when the edge is still 0, and also when the upload fails; in that case the next
// call tries again.
const std::shared_ptr<MeshRenderObject>& LODCellHierarchy::queryBox()
{
    if (m_queryBox || m_edge <= 0.0f)
        return m_queryBox;
    TriMeshd mesh;
    TriMeshd::VertexHandle v[8];
    // The bits of k choose the corner: bit 0 moves along x, bit 1 along y, bit 2 along z. Corner 5
    // is therefore the lower corner plus one edge in x and z. The face table relies on this
    // numbering.
    for (int k = 0; k < 8; ++k) {
        const Vec3d corner(m_lower[0] + ((k & 1) ? m_edge : 0.0f), m_lower[1] + ((k & 2) ? m_edge : 0.0f),
                           m_lower[2] + ((k & 4) ? m_edge : 0.0f));
        v[k] = mesh.add_vertex(corner);
    }
    // Two outward-facing triangles per side.
    static const int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                      {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& face : kFaces)
        mesh.add_face(v[face[0]], v[face[1]], v[face[2]]);
    mesh.update_normals();
    auto box = std::make_shared<MeshRenderObject>();
    if (box->uploadMesh(mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal))
        m_queryBox = box;
    return m_queryBox;
}

// --- frustum helpers ---------------------------------------------------------------------

std::array<Vec4f, 6> extract_frustum_planes(const GLMatrix4f& m)
{
    // Row i of the column-major matrix.
    auto row = [&m](int i) { return Vec4f(m[i], m[4 + i], m[8 + i], m[12 + i]); };
    const Vec4f r3 = row(3);
    std::array<Vec4f, 6> planes;
    for (int i = 0; i < 3; ++i) {
        const Vec4f ri = row(i);
        // A clip-space point is inside when w + x and w - x are not negative, and likewise for y
        // and z. The sign is flipped here so that a positive value means outside. With the
        // identity matrix the first plane is (-1, 0, 0, -1), and x = -2 gives 2 - 1 = 1, outside.
        planes[std::size_t(2 * i)] = -(r3 + ri);
        planes[std::size_t(2 * i + 1)] = -(r3 - ri);
    }
    for (auto& p : planes) {
        // Scaling to unit normals makes the plane values distances. A plane whose normal is zero
        // is left as it is, which avoids dividing by zero.
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (length > 0.0f)
            p /= length;
    }
    return planes;
}

// Maps clip space to pixels with y pointing down and pixel centres on whole numbers. At a width of
// 800, x / w = 0 lands on 399.5 and x / w = -1 on -0.5. The point must not have w = 0; selectCells
// takes care to stay at or beyond the near plane.
Vec2f project_to_pixel(const GLMatrix4f& m, int width, int height, const Vec3f& p)
{
    const float x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    const float y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    return Vec2f((x / w + 1.0f) * float(width) / 2.0f - 0.5f, float(height) - (y / w + 1.0f) * float(height) / 2.0f - 0.5f);
}

// For each plane, tests the one corner of the cube (centre c, half edge h) that lies furthest
// inside. If even that corner is outside, the whole cube is. With plane (1, 0, 0, -1) and h = 1, a
// centre at x = 2.5 gives 1.5 - 1 > 0 and is rejected, while x = 1.5 gives -0.5 and stays. A cube
// near a frustum corner may be kept although it is not visible, but a visible one is not rejected.
bool box_outside_frustum(const std::array<Vec4f, 6>& planes, const Vec3f& c, float h)
{
    for (const Vec4f& p : planes) {
        const float x = p[0] >= 0.0f ? c[0] - h : c[0] + h;
        const float y = p[1] >= 0.0f ? c[1] - h : c[1] + h;
        const float z = p[2] >= 0.0f ? c[2] - h : c[2] + h;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] > 0.0f)
            return true;
    }
    return false;
}

// --- SplatLODData --------------------------------------------------------------------------

SplatLODData::SplatLODData() = default;

SplatLODData::~SplatLODData() { clear(); }

// The level buffers are owned through raw pointers, so this is where they are freed.
void SplatLODData::destroyLevelBuffers()
{
    for (SplatLODLevelBuffer* b : m_levelBuffers)
        delete b;
    m_levelBuffers.clear();
}

void SplatLODData::clear()
{
    m_cells.clear();
    m_fresh = true;
    m_pointCount = 0;
    destroyLevelBuffers();
    m_partition.reset();
    // Both lists hold raw pointers to the cells released above and would dangle if they were kept.
    // The empty selection also forces drawCells to select anew, even when asked to reuse.
    m_selection.clear();
    m_hidden.clear();
}

// Rebuilds everything from the cloud: partition, packed vertices, cell records, then one buffer
// per level. Earlier contents are cleared first, so a failure on the way leaves nothing to draw.
// May add a space partition to the cloud, which is why the cloud is not const.
void SplatLODData::uploadPointData(PointData& cloud, bool verbose, int threads)
{
    GLContextMap::instance().makeCurrent();
    StopWatch watch;
    if (verbose)
        m_settings.m_stops.print();
    clear();
    m_pointCount = std::int64_t(cloud.size());
    if (verbose)
        LOG_DEBUG_STREAM("\nUpload Point data\n------------------" << std::endl);
    if (!cloud.has_space_partition()) {
        if (verbose)
            LOG_DEBUG_STREAM("SpacePartition missing... " << std::flush);
        StopWatch partitionWatch;
        // Fallback for a cloud without a partition: a single level, so this path offers no coarser
        // levels to choose from.
        SpacePartitionParams params;
        params.base_voxel_size = 0.02f;
        params.levels = 1;
        params.cell_size = 2.0f;
        params.filter_mode = 0;
        if (!cloud.build_space_partition(params, false)) {
            LOG_ERROR_STREAM("SplatLODData::uploadPointData: no space partition for this cloud" << std::endl);
            m_pointCount = 0;
            return;
        }
        if (verbose)
            LOG_DEBUG_STREAM("Computed after " << partitionWatch.elapsedMs() << std::endl);
    }
    // The copy belongs to this object, so drawing does not depend on the cloud's partition staying
    // alive.
    m_partition = std::make_unique<SpacePartition>(*cloud.space_partition());
    const SpacePartition& sp = *m_partition;
    auto* f = glFunctions("SplatLODData::uploadPointData");
    if (!f)
        return;

    // Packing, cell by cell, relative to the cell's lower corner.
    const int layout = m_settings.m_vertexLayout == 2 || m_settings.m_vertexLayout == 1 ? m_settings.m_vertexLayout : 0;
    const int stride = splat_vertex_stride(layout);
    const SplatPointSources sources(cloud, m_settings.m_indexMode, m_settings.m_linearizeColors);
    // Scratch arrays are left uninitialised: every byte is written before it is read, and
    // zero-filling hundreds of megabytes costs as much as the packing.
    auto packed = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(m_pointCount) * std::size_t(stride));
    if (sp.level_point_count(0) < std::uint64_t(m_pointCount)) {
        // Default contents first: points outside every cell keep them.
        std::uint8_t def[16];
        if (layout == 2) {
            SplatLODVertex16 v;
            std::memcpy(def, &v, 16);
        } else if (layout == 1) {
            SplatLODVertex10 v;
            std::memcpy(def, &v, 10);
        } else {
            SplatLODVertex8 v;
            std::memcpy(def, &v, 8);
        }
        for (std::size_t i = 0; i < std::size_t(m_pointCount); ++i)
            std::memcpy(packed.get() + i * std::size_t(stride), def, std::size_t(stride));
    }
    const std::int64_t cellCount = sp.num_cells();
    // A cell size of zero gives an inverse of 0 instead of a division by zero.
    const double inverseCellSize = sp.cell_size > 0.0 ? 1.0 / sp.cell_size : 0.0;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threadCount(threads))
    // Each thread writes at the point's own index in the packed array. No lock is needed as long
    // as the ranges of different cells do not overlap. Dynamic scheduling evens out cells with
    // very different point counts.
    for (std::int64_t k = 0; k < cellCount; ++k) {
        const SpacePartition::Cell& cell = *sp.cells[std::size_t(k)];
        const Vec3d lower = sp.cell_min(cell.grid_index[0], cell.grid_index[1], cell.grid_index[2]);
        for (const SpacePartition::Range& r : cell.ranges) {
            // The second bound keeps a range that reaches past the cloud from writing beyond the
            // packed array.
            for (std::uint64_t i = r.first; i < r.last && i < std::uint64_t(m_pointCount); ++i)
                pack_lod_vertex(sources, std::size_t(i), layout, lower, inverseCellSize,
                                packed.get() + i * std::size_t(stride));
        }
        if (verbose && k % 100 == 0) {
#pragma omp critical
            LOG_DEBUG_STREAM("\r\tPreprocessed cells: " << k << " / " << cellCount - 1 << "          " << std::flush);
        }
    }
    if (verbose)
        LOG_DEBUG_STREAM("\r\tPreprocessed cells: " << cellCount - 1 << " / " << cellCount - 1 << "          " << std::endl);

    // At least one level is built even if the partition reports none.
    const int levels = std::max(1, std::min(sp.levels, SpacePartition::kMaxLevels));
    m_settings.m_stops.m_maxLevel = levels - 1;

    for (const auto& cellPtr : sp.cells) {
        // Each record gets the address of the buffer list, not a copy, so it sees the level
        // buffers that are added further down.
        auto cell = std::make_shared<LODCellHierarchy>(&m_levelBuffers);
        if (cell->init(cellPtr->grid_index, &sp))
            m_cells.push_back(cell);
    }

    double totalMB = 0.0;
    std::int64_t allLevels = 0;
    for (int level = 0; level < levels; ++level) {
        if (verbose)
            LOG_DEBUG_STREAM("\tLOD level         : " << level << " / " << levels - 1 << ": " << std::flush);
        auto* buffer = new SplatLODLevelBuffer(layout);
        m_levelBuffers.push_back(buffer);
        // The level's ranges in cell order.
        std::int64_t destination = 0;
        // Stays true while each range lands at the index it came from; the packed array can then
        // be uploaded without a second copy. Ranges 0-99 and 100-149 get destinations 0 and 100
        // and keep it true. A first range starting at 40 gets destination 0 and clears it.
        bool identity = true;
        // Record c describes partition cell c, so the two lists must keep the same order without
        // gaps.
        for (std::size_t c = 0; c < sp.cells.size() && c < m_cells.size(); ++c) {
            const SpacePartition::Cell& cell = *sp.cells[c];
            LODCellHierarchy& record = *m_cells[c];
            if (int(record.m_levels.size()) <= level)
                record.m_levels.resize(std::size_t(level) + 1);
            auto& lr = record.m_levels[std::size_t(level)];
            lr.first = destination;
            for (std::uint64_t pos : cell.level_lists[std::size_t(level)]) {
                const SpacePartition::Range& r = cell.ranges[std::size_t(pos)];
                // Cuts the range off at the number of points. A range that is empty or starts past
                // the end gives n <= 0 and is skipped.
                const std::int64_t n = std::int64_t(std::min<std::uint64_t>(r.last, std::uint64_t(m_pointCount))) -
                                       std::int64_t(r.first);
                if (n <= 0)
                    continue;
                // The triple maps buffer positions back to cloud indices. The gathering below, the
                // pick colours and the later status and colour updates all depend on it.
                buffer->m_ranges.push_back({destination, std::int64_t(r.first), n});
                lr.ranges.emplace_back(std::int64_t(r.first), std::int64_t(r.first) + n);
                identity = identity && destination == std::int64_t(r.first);
                destination += n;
            }
            // A cell's vertices of one level lie next to each other, so first and count are enough
            // to draw them in one call.
            lr.count = destination - lr.first;
        }
        buffer->m_vertexCount = destination;
        allLevels += destination;
        if (destination > 0) {
            const std::uint8_t* data = packed.get();
            std::unique_ptr<std::uint8_t[]> gathered;
            if (!identity) {
                gathered = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(destination) * std::size_t(stride));
                const auto& ranges = buffer->m_ranges;
#pragma omp parallel for schedule(static) num_threads(threadCount(threads))
                // Destinations were handed out one after another and do not overlap, so the ranges
                // can be copied in parallel.
                for (std::int64_t r = 0; r < std::int64_t(ranges.size()); ++r)
                    std::memcpy(gathered.get() + std::size_t(ranges[std::size_t(r)].destination) * std::size_t(stride),
                                packed.get() + std::size_t(ranges[std::size_t(r)].source) * std::size_t(stride),
                                std::size_t(ranges[std::size_t(r)].count) * std::size_t(stride));
                data = gathered.get();
            }
            buffer->m_vertices.bind();
            // After a failed allocation the count of 0 makes drawCells skip this level; the other
            // levels are still built.
            if (!uploadChunked(f, data, destination * stride))
                buffer->m_vertexCount = 0;
            buffer->m_vertices.release();
            if (layout == 2 && buffer->m_vertexCount > 0) {
                auto colors = std::make_unique_for_overwrite<Vec4uc[]>(static_cast<std::size_t>(destination));
                const auto& ranges = buffer->m_ranges;
#pragma omp parallel for schedule(static) num_threads(threadCount(threads))
                for (std::int64_t r = 0; r < std::int64_t(ranges.size()); ++r) {
                    const auto& range = ranges[std::size_t(r)];
                    // The colour encodes the index in the cloud, not the position in the buffer,
                    // so a picked point gives the same id at each level.
                    for (std::int64_t k = 0; k < range.count; ++k)
                        colors[std::size_t(range.destination + k)] = id_to_pick_color(int(range.source + k));
                }
                buffer->m_pickColors.bind();
                // Without memory for the pick colours their buffer is given up, while the level
                // itself remains drawable.
                if (!uploadChunked(f, reinterpret_cast<const std::uint8_t*>(colors.get()), destination * 4))
                    buffer->m_pickColors.destroy();
                else
                    buffer->m_pickColors.release();
            }
        }
        // In layout 2 a point takes 16 bytes of vertex and 4 bytes of pick colour, 20 in all.
        const double mb = double(destination) * (layout == 2 ? 20.0 : double(stride)) / (1024.0 * 1024.0);
        totalMB += mb;
        if (verbose)
            LOG_DEBUG_STREAM(destination << " points -> " << mb << "MB uploaded" << std::endl);
    }

    // Nothing has been drawn from the new buffers yet, so evaluateOcclusionQueries treats each
    // cell as visible until a draw has produced results.
    m_fresh = true;
    recountHidden(cloud);
    if (verbose) {
        LOG_DEBUG_STREAM("\n=================================================================\n" << std::endl);
        LOG_DEBUG_STREAM("\t # points         : " << m_pointCount << std::endl);
        LOG_DEBUG_STREAM("\t # points all LOD : " << allLevels << std::endl);
        LOG_DEBUG_STREAM("\t # non empty cells: " << m_cells.size() << std::endl);
        LOG_DEBUG_STREAM("\t total VBO usage  : " << totalMB << "MB" << std::endl);
        LOG_DEBUG_STREAM("\t time to upload   : " << watch.elapsedMs() << std::endl);
        LOG_DEBUG_STREAM("\n=================================================================" << std::endl);
    }
}

// Counts, per cell and level, the points whose status has bit 0 set. drawCells compares this with
// the record's count to skip cells that are hidden completely. Without status bits the counts
// become 0, and points beyond the end of the status array count as not hidden. Each iteration
// changes its own cell alone, so the loop needs no lock.
void SplatLODData::recountHidden(const PointData& cloud)
{
    const std::vector<unsigned char>* status = cloud.status_bits();
    const std::int64_t cellCount = std::int64_t(m_cells.size());
#pragma omp parallel for schedule(dynamic, 16)
    for (std::int64_t c = 0; c < cellCount; ++c) {
        for (auto& level : m_cells[std::size_t(c)]->m_levels) {
            level.hidden = 0;
            if (!status)
                continue;
            for (const auto& r : level.ranges)
                for (std::int64_t i = r.first; i < r.second && i < std::int64_t(status->size()); ++i)
                    level.hidden += ((*status)[std::size_t(i)] & 1) ? 1 : 0;
        }
    }
}

// Returns the number of points submitted, 0 when nothing is loaded. The override -1 lets
// selectCells pick a level per cell, and 0 forces the finest one. reuseSelection keeps the lists
// of the previous call, so several passes can draw the same cells.
std::int64_t SplatLODData::draw(int mask, const ViewState& camera, const SplatRenderObject& renderObject,
                                const std::shared_ptr<GLSL::Program>& program, bool reuseSelection, bool instanced)
{
    if (m_pointCount == 0)
        return 0;
    return drawCells(mask, instanced, camera, renderObject.m_modelMatrix, program, m_settings.m_lodEnabled ? -1 : 0,
                     reuseSelection);
}

void SplatLODData::selectCells(const ViewState& camera, const Matrix4x4& model, int levelOverride)
{
    if (!m_partition || m_levelBuffers.empty())
        return;
    const int maxLevel = int(m_levelBuffers.size()) - 1;
    // 1. Camera position and view direction in the object's frame.
    Matrix4x4 inverse = model;
    Vec3f eye = camera.m_eyePosition;
    Vec3f dir = camera.m_viewDirection;
    // Cells are stored in the object's frame, so the camera is brought there once instead of
    // transforming each cell. If the model matrix cannot be inverted, the untransformed camera is
    // used.
    if (inverse.invert()) {
        const Vec3d e = inverse.transform_point(Vec3d(eye[0], eye[1], eye[2]));
        const Vec3d d = inverse.transform_vector(Vec3d(dir[0], dir[1], dir[2]));
        eye = Vec3f(float(e[0]), float(e[1]), float(e[2]));
        dir = Vec3f(float(d[0]), float(d[1]), float(d[2]));
    }
    // 2. Bounding radius of a cell.
    const float radius = float(kCellBoundingRadiusFactor * m_partition->cell_size);
    GLMatrix4f modelF;
    to_float_matrix(modelF, model);
    GLMatrix4f mvp = camera.m_viewProjection;
    multRight(mvp, modelF);

    // 3. Selection.
    {
        // One list per level, empty ones included, because drawCells indexes the selection by
        // level and checks its size before reusing it.
        m_selection.assign(std::size_t(maxLevel) + 1, {});
        m_hidden.clear();
        std::array<Vec4f, 6> planes{};
        if (m_settings.m_frustumCulling)
            planes = extract_frustum_planes(mvp);
        const float half = float(m_partition->cell_size) / 2.0f;
        const float nearPlane = camera.m_near;
        for (auto& cellPtr : m_cells) {
            LODCellHierarchy& cell = *cellPtr;
            // The planes come from the product of view projection and model matrix, so they can be
            // tested against object-frame centres directly. A rejected cell enters neither list,
            // so this frame issues no query for it.
            if (m_settings.m_frustumCulling && box_outside_frustum(planes, cell.m_center, half))
                continue;
            // The last evaluation found the cell occluded. Instead of its points, drawCells tests
            // its box, which lets the cell return once the box shows.
            if (!cell.m_visible) {
                m_hidden.push_back(&cell);
                continue;
            }
            int level = levelOverride;
            if (level < 0) {
                // The operator | is the dot product: the signed distance of the cell centre from
                // the eye along the view direction.
                const float depth = (cell.m_center - eye) | dir;
                // The whole bounding sphere lies before the near plane or behind the camera, so
                // the coarsest level will do.
                if (nearPlane > radius + depth) {
                    level = maxLevel;
                } else {
                    // Takes the point of the bounding sphere nearest to the camera, so the level
                    // suits the most demanding part of the cell. It is limited to the near plane,
                    // which also covers a camera inside the cell. The sign is negative because eye
                    // space looks along -z.
                    const float z = -std::max(depth - radius, nearPlane);
                    float s = float(m_settings.m_basePointSpacing);
                    int counter = 0;
                    const Vec2f a = project_to_pixel(camera.m_projection, camera.m_width, camera.m_height, Vec3f(0, 0, z));
                    // Doubles the spacing until its projection exceeds the pixel threshold; each
                    // doubling stands for one coarser level. With a base spacing covering 1 pixel
                    // and a threshold of 2.5, the steps 1 and 2 pass and 4 stops, giving level 2.
                    // If the base spacing is already too wide, the level is 0.
                    for (;;) {
                        const Vec2f b = project_to_pixel(camera.m_projection, camera.m_width, camera.m_height, Vec3f(s, 0, z));
                        // The negated comparison also ends the loop when the distance is NaN. The
                        // counter limit ends it when the spacing stays small however often it
                        // doubles.
                        if (!((a - b).norm() <= m_settings.m_pixelThreshold) || counter >= maxLevel + 1)
                            break;
                        ++counter;
                        s *= 2.0f;
                    }
                    level = std::min(maxLevel, counter);
                }
            }
            // Needed for a level override, which has not been checked against the number of
            // levels.
            level = std::clamp(level, 0, maxLevel);
            cell.m_level = level;
            m_selection[std::size_t(level)].push_back(&cell);
        }
    }

}

// Draws the selected cells level by level and returns the number of points submitted. Cells found
// hidden earlier get a box query first when occlusion culling is on. The program, the partition
// and the level buffers must exist; otherwise nothing is drawn and the result is 0.
std::int64_t SplatLODData::drawCells(int mask, bool instanced, const ViewState& camera, const Matrix4x4& model,
                                     const std::shared_ptr<GLSL::Program>& program, int levelOverride,
                                     bool reuseSelection)
{
    auto* f = glFunctions("SplatLODData::drawCells");
    if (!f || !program || !m_partition || m_levelBuffers.empty())
        return 0;
    const int maxLevel = int(m_levelBuffers.size()) - 1;
    const bool occlusion = m_settings.m_occlusionCulling;
    // Each cell has separate queries for slots 0 and 1, and any value other than 1 means slot 0.
    // evaluateOcclusionQueries must be given the same slot to read these results.
    const int slot = camera.m_querySlot == 1 ? 1 : 0;

    // A selection made for another number of levels, or emptied by clear, is replaced even when
    // reuse was asked for.
    if (!reuseSelection || m_selection.size() != std::size_t(maxLevel) + 1)
        selectCells(camera, model, levelOverride);

    // 4. Box queries of the cells hidden last frame.
    if (!m_hidden.empty() && occlusion)
        issueBoxQueries(camera, model);

    // 5. Partition uniforms; the cell id is then set directly per draw.
    program->use();
    program->set_uniform_vec3("SptBBmin", Vec3f(float(m_partition->origin[0]), float(m_partition->origin[1]),
                                                float(m_partition->origin[2])));
    program->set_uniform_int("Spt_nx", m_partition->nx);
    program->set_uniform_int("Spt_ny", m_partition->ny);
    program->set_uniform_float("SptCellSize", float(m_partition->cell_size));
    const GLint cellIdLocation = program->invalidateUniform("SptCellId");

    // 6. One draw per selected cell and level.
    std::int64_t total = 0;
    for (int k = 0; k <= maxLevel; ++k) {
        // Gives 1, 2, 4 and so on: the radius grows by the same factor as the spacing assumed in
        // selectCells, so coarser levels still close the gaps.
        program->set_uniform_float("SptCellRadiusScalingFactor", std::ldexp(1.0f, k));
        SplatLODLevelBuffer* buffer = m_levelBuffers[std::size_t(k)];
        buffer->m_mask = mask;
        buffer->m_instanced = instanced;
        if (!instanced)
            buffer->bindAttributes(mask, 0, 0);
        for (LODCellHierarchy* cell : m_selection[std::size_t(k)]) {
            if (std::size_t(k) >= cell->m_levels.size())
                continue;
            const auto& record = cell->m_levels[std::size_t(k)];
            OcclusionQuery& query = cell->m_queries[std::size_t(slot)];
            if (occlusion) {
                if (query.id == 0) {
                    LOG_ERROR_STREAM("invalid query..." << std::endl);
                } else {
                    f->glBeginQuery(GL_SAMPLES_PASSED, query.id);
                    // The flag stays false while the query is open and turns true after
                    // glEndQuery, so the evaluation reads finished queries alone.
                    query.issued = false;
                }
            }
            // A negative count stands for the whole buffer; the non-instanced draw below then
            // starts at vertex 0 if first is negative too.
            const std::int64_t count = record.count < 0 ? buffer->m_vertexCount : record.count;
            // Skips the draw when each point of the cell is hidden. With some of them visible, the
            // whole range is submitted and counted.
            if (count != record.hidden && count > 0 && buffer->m_vertexCount > 0) {
                if (cellIdLocation >= 0)
                    f->glUniform1i(cellIdLocation, cell->m_cellId);
                if (instanced) {
                    // The first vertex goes into the attribute offsets, since the draw call's own
                    // start counts the four strip corners and not points. The attributes are
                    // therefore bound again for each cell, and divisor 1 moves them on by one
                    // point per instance.
                    buffer->bindAttributes(mask, record.first, 1);
                    buffer->m_vao.bind();
                    f->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(count));
                } else {
                    buffer->m_vao.bind();
                    f->glDrawArrays(GL_POINTS, GLint(std::max<std::int64_t>(record.first, 0)), GLsizei(count));
                }
                total += count;
            }
            if (occlusion && query.id != 0) {
                f->glEndQuery(GL_SAMPLES_PASSED);
                query.issued = true;
            }
        }
        f->glBindVertexArray(0);
    }
    // 7.
    if (total != 0)
        m_fresh = false;
    return total;
}

// Draws the boxes of the hidden cells inside sample queries, against the depth already in the
// framebuffer. A cell whose box passes enough samples becomes visible at the next evaluation.
void SplatLODData::issueBoxQueries(const ViewState& camera, const Matrix4x4& model)
{
    auto* f = glFunctions("SplatLODData::issueBoxQueries");
    if (!f)
        return;
    const int slot = camera.m_querySlot == 1 ? 1 : 0;
    if (!m_queryBoxRenderer) {
        // Nothing can test the boxes: the hidden cells count as visible again next frame.
        for (LODCellHierarchy* cell : m_hidden)
            cell->m_queries[std::size_t(slot)].issued = false;
        return;
    }
    m_queryBoxRenderer->Bind("flat", camera);
    for (LODCellHierarchy* cell : m_hidden) {
        OcclusionQuery& query = cell->m_queries[std::size_t(slot)];
        if (query.id == 0) {
            LOG_ERROR_STREAM("invalid query..." << std::endl);
        } else {
            f->glBeginQuery(GL_SAMPLES_PASSED, query.id);
            query.issued = false;
        }
        // With colour and depth writes off, the box leaves no trace in the image but its samples
        // are still counted. Both masks are switched back on after each box.
        f->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        f->glDepthMask(GL_FALSE);
        const auto& box = cell->queryBox();
        if (box) {
            // The box was built in the object's frame and needs the same model matrix as the
            // points.
            box->m_modelMatrix = model;
            m_queryBoxRenderer->DrawMeshObject(box, camera);
        }
        f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        f->glDepthMask(GL_TRUE);
        if (query.id != 0) {
            f->glEndQuery(GL_SAMPLES_PASSED);
            query.issued = true;
        }
    }
    m_queryBoxRenderer->Release();
}

// Sets the visibility of each cell for the next selection. All doubt counts as visible, so a
// missing result costs drawing time rather than leaving holes. pixelCount is the number of pixels
// that the sample counts are measured against.
void SplatLODData::evaluateOcclusionQueries(std::int64_t pixelCount, int querySlot)
{
    const int slot = querySlot == 1 ? 1 : 0;
    // A null f means there is nothing to evaluate: culling is off, nothing was drawn since the
    // upload, or the GL functions are not available.
    auto* f = m_settings.m_occlusionCulling && !m_fresh ? glFunctions("SplatLODData::evaluateOcclusionQueries") : nullptr;
    for (auto& cellPtr : m_cells) {
        LODCellHierarchy& cell = *cellPtr;
        if (!f) {
            cell.m_visible = true;
            continue;
        }
        const OcclusionQuery& query = cell.m_queries[std::size_t(slot)];
        if (query.id == 0) {
            LOG_ERROR_STREAM("invalid query..." << std::endl);
            cell.m_visible = true;
            continue;
        }
        if (!query.issued) {
            cell.m_visible = true;
            continue;
        }
        GLuint available = 0;
        f->glGetQueryObjectuiv(query.id, GL_QUERY_RESULT_AVAILABLE, &available);
        // A result that is not ready is not waited for, since asking for it would stall until the
        // GPU has finished.
        if (!available) {
            cell.m_visible = true;
            continue;
        }
        GLuint samples = 0;
        f->glGetQueryObjectuiv(query.id, GL_QUERY_RESULT, &samples);
        // With the preset fraction 0.0001 and 1920 x 1080 = 2073600 pixels the limit is 207.36
        // samples, so 208 make the cell visible and 207 do not. The lower bound of 1 avoids a
        // division by zero.
        cell.m_visible = m_settings.m_visibleFraction < double(samples) / double(std::max<std::int64_t>(1, pixelCount));
    }
}

namespace {

// Maps the vertex buffer, lets `write` change each range's vertices, unmaps.
template <class Write>
void rewriteRanges(QOpenGLFunctions_4_3_Core* f, SplatLODLevelBuffer& buffer, Write write)
{
    buffer.m_vertices.bind();
    // The mapping is write-only, so the callback may store bytes but must not read them. Bytes it
    // does not touch keep their uploaded values.
    auto* data = static_cast<std::uint8_t*>(f->glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
    if (!data) {
        LOG_ERROR_STREAM("ERROR: Unable to map buffer" << std::endl);
        buffer.m_vertices.release();
        return;
    }
    // The callback receives the vertex and the index of its point in the cloud. The step of 16
    // bytes fits layout 2 alone, so callers check hasFullVertices first.
    for (const auto& r : buffer.m_ranges)
        for (std::int64_t k = 0; k < r.count; ++k)
            write(data + std::size_t(r.destination + k) * 16, std::size_t(r.source + k));
    if (!f->glUnmapBuffer(GL_ARRAY_BUFFER))
        LOG_WARNING_STREAM("WARNING: Unable to unmap buffer" << std::endl);
    buffer.m_vertices.release();
}

}  // namespace

// Copies the cloud's status bytes into the uploaded vertices and brings the hidden counts up to
// date, without packing anything again. Returns false when there is no partition here or in the
// cloud, in which case a full upload is needed.
bool SplatLODData::updateStatusBits(const PointData& cloud, bool verbose)
{
    GLContextMap::instance().makeCurrent();
    StopWatch watch;
    if (!m_partition || !cloud.has_space_partition()) {
        LOG_ERROR_STREAM(kPartitionMissing << std::endl);
        return false;
    }
    auto* f = glFunctions("SplatLODData::updateStatusBits");
    const std::vector<unsigned char>* status = cloud.status_bits();
    if (f && status) {
        for (SplatLODLevelBuffer* buffer : m_levelBuffers) {
            if (!buffer->hasFullVertices())
                continue;
            // Offset 9 is the status byte of the 16-byte vertex. A point beyond the end of the
            // status array keeps its old byte.
            rewriteRanges(f, *buffer, [status](std::uint8_t* v, std::size_t i) {
                if (i < status->size())
                    v[9] = (*status)[i];
            });
        }
    }
    // The counts must follow the new bits, or drawCells would go on skipping cells whose points
    // have become visible again.
    recountHidden(cloud);
    if (verbose) {
        LOG_DEBUG_STREAM("\n=================================================================\n" << std::endl);
        LOG_DEBUG_STREAM("\t Status bits updated" << std::endl);
        LOG_DEBUG_STREAM("\t # points         : " << m_pointCount << std::endl);
        LOG_DEBUG_STREAM("\t # non empty cells: " << m_cells.size() << std::endl);
        LOG_DEBUG_STREAM("\t time to update   : " << watch.elapsedMs() << std::endl);
        LOG_DEBUG_STREAM("\n=================================================================" << std::endl);
    }
    return true;
}

// Switches the vertex colours between the cloud's RGB (0) and its intensities (1). Returns false
// when that source is already set or a partition is missing, and true otherwise.
bool SplatLODData::setColorSource(const PointData& cloud, int source)
{
    if (source == m_colorSource)
        return false;
    GLContextMap::instance().makeCurrent();
    if (!m_partition || !cloud.has_space_partition()) {
        LOG_ERROR_STREAM(kPartitionMissing << std::endl);
        return false;
    }
    auto* f = glFunctions("SplatLODData::setColorSource");
    const auto* intensities = cloud.intensities8();
    const auto* colors = cloud.rgb8();
    const bool linearize = m_settings.m_linearizeColors;
    for (SplatLODLevelBuffer* buffer : m_levelBuffers) {
        if (!f || !buffer->hasFullVertices())
            continue;
        // The colour arrays are read without a bounds check and must cover each uploaded index.
        // Intensities are written as grey, without the gamma table.
        if (source == 1 && intensities) {
            rewriteRanges(f, *buffer, [intensities](std::uint8_t* v, std::size_t i) {
                const std::uint8_t g = (*intensities)[i];
                v[6] = v[7] = v[8] = g;
            });
        } else if (source == 0 && colors) {
            // Follows the same linearisation setting that the upload hands to the packing, so
            // switching back to RGB restores matching colours.
            rewriteRanges(f, *buffer, [colors, linearize](std::uint8_t* v, std::size_t i) {
                const Vec3uc& c = (*colors)[i];
                for (int k = 0; k < 3; ++k)
                    v[6 + k] = linearize ? gammaTable[c[k]] : c[k];
            });
        }
    }
    m_colorSource = source;
    return true;
}

}  // namespace Xol
