/*
 * Holds a floor as one triangle mesh and answers questions about it by walking its halfedges.
 * Lookups follow a chain: a face property gives an element record, the record's "AreaId" gives a
 * position in the area list, and a room there owns section meshes. Reading JSON fills a second
 * model, checks that chain and then replaces the current one. The merged model is a joined copy of
 * the floor mesh and section meshes whose vertices and edges carry links back to their source, so
 * the link-based queries need it built from the current meshes. The property handles are set by
 * init_properties, which has to run before layers or corner marks are accessed.
 */
#include "FloorPlans/FloorModel2D.h"

#include "FloorPlans/JsonRecords.h"
#include "FloorPlans/MeshStreamText.h"
#include "Utils/LogStream.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <tuple>

namespace Xol {

namespace {

using OpenMesh::EdgeHandle;
using OpenMesh::FaceHandle;
using OpenMesh::HalfedgeHandle;
using OpenMesh::VertexHandle;

constexpr const char* kArchitecturalInfoId = "ArchitecturalInfoId";
constexpr const char* kLayerId = "LayerId";
constexpr const char* kToElementVertexId = "ToElementVertexId";
constexpr double kSnapDistance = 1e-4;
// Lower limit for the squared segment length used as a divisor, so that a segment of practically
// no length is treated as its start point.
constexpr double kMinNormalisedFloat = 1.1754943508222875e-38;

// Gets the named property or adds it persistent with every present element set to fallback.
template <class Handle, class Range, class Value>
void get_or_add(RectifyableMesh& mesh, Handle& handle, const char* name, const Range& range, const Value& fallback)
{
    // The lookup also sets the handle, so calling this again refreshes a handle without touching
    // the values stored under that name.
    if (mesh.get_property_handle(handle, name))
        return;
    mesh.add_property(handle, name);
    mesh.property(handle).set_persistent(true);
    // Elements added to the mesh later do not get the fallback from here; whoever adds them has to
    // set their value.
    for (auto h : range)
        mesh.property(handle, h) = fallback;
}

// Squared 2-D distance from q to the segment a-b, the foot clamped to the end points.
double segment_distance_squared(const Vec2d& a, const Vec2d& b, const Vec2d& q)
{
    const Vec2d d = b - a;
    // t is the projection scaled by the squared length, which postpones the division until the
    // foot is known to lie inside. For a = (0,0), b = (2,0), q = (1,1): t = 2, length = 4, the
    // foot is (1,0) and the result is 1. For q = (3,0): t = 6 exceeds 4, the foot is b and the
    // result is again 1.
    const double t = OpenMesh::dot(q - a, d);
    const double length = OpenMesh::dot(d, d);
    Vec2d foot = a;
    if (t > length)
        foot = b;
    else if (t > 0.0 && length > kMinNormalisedFloat)
        foot = a + d * (t / length);
    return (q - foot).sqrnorm();
}

}  // namespace

FloorModel2D::FloorModel2D(const PlaneFrame& basePlane) : m_basePlane(basePlane)
{
    set_settings(FloorPlanComputeGuideline{});
}

FloorModel2D::~FloorModel2D() = default;

// Can be repeated at any time, since each property is looked up by name first. It must run again
// whenever the mesh may have lost or replaced its properties, because the member handles are valid
// for the current set of properties.
void FloorModel2D::init_properties()
{
    get_or_add(m_mesh, m_hArchitecturalInfoId, kArchitecturalInfoId, m_mesh.all_faces(), -1);
    get_or_add(m_mesh, m_hLayerId, kLayerId, m_mesh.all_faces(), LayerId{});
    get_or_add(m_mesh, m_hToElementVertexId, kToElementVertexId, m_mesh.all_halfedges(), -1);
    get_or_add(m_mesh, m_hBoundaryInfo, "BoundaryInfo", m_mesh.all_halfedges(), SectionBoundaryInfo{});
    m_mesh.init_point_positions();
}

void FloorModel2D::set_settings(const FloorPlanComputeGuideline& settings)
{
    // Passing the model's own settings() back in is allowed and changes nothing.
    if (&settings == &m_settings)
        return;
    m_settings.name = settings.name;
    m_settings.properties = settings.properties;
}

// Areas are held by shared pointers, so a copied model shares its rooms with the original.
// Switching one of them also moves the section meshes the other one sees, while its own floor mesh
// and flag stay as they were.
void FloorModel2D::set_use_rectified_positions(bool rectified)
{
    m_mesh.apply_point_positions(rectified);
    for (const auto& area : m_areaProperties) {
        if (auto* room = dynamic_cast<RoomProperties*>(area.get())) {
            for (AreaSection& section : room->m_sections)
                section.projectedMesh.apply_point_positions(rectified);
        }
    }
    m_useRectifiedPositions = rectified;
}

int FloorModel2D::element_area_id(int element) const
{
    if (element < 0 || element >= int(m_architecturalInfos.size()))
        return -1;
    int64_t area = -1;
    m_architecturalInfos[std::size_t(element)].m_properties.get_int("AreaId", area);
    return int(area);
}

// Gives -1 for an invalid face, so the side of a mesh boundary without a face counts as belonging
// to no element. The same answer comes back before init_properties has set the handle.
int FloorModel2D::face_element(FaceHandle fh) const
{
    if (!fh.is_valid() || !m_hArchitecturalInfoId.is_valid())
        return -1;
    return m_mesh.property(m_hArchitecturalInfoId, fh);
}

int FloorModel2D::face_area_id(int face) const
{
    const int element = face_element(FaceHandle(face));
    return element < 0 ? -1 : element_area_id(element);
}

// Both halfedges of an edge give the same answer, as the two sides are compared symmetrically. Two
// faces that both have element -1 count as the same element, so the edge between them is no
// boundary; two elements of the same area do have a boundary between them.
bool FloorModel2D::is_element_boundary(int halfedge) const
{
    const HalfedgeHandle hh(halfedge);
    const FaceHandle f0 = m_mesh.face_handle(hh);
    const FaceHandle f1 = m_mesh.face_handle(m_mesh.opposite_halfedge_handle(hh));
    if (!f0.is_valid() || !f1.is_valid())
        return true;
    return face_element(f0) != face_element(f1);
}

// The reference points into the face property of a single face. Writing through it changes the
// layer of that face and not of the others around the vertex, and adding faces to the mesh can
// invalidate it.
LayerId& FloorModel2D::vertex_layer_id(int vertex)
{
    const VertexHandle vh(vertex);
    HalfedgeHandle hh = m_mesh.halfedge_handle(vh);
    // OpenMesh keeps a boundary halfedge as the outgoing halfedge of a boundary vertex, and that
    // one has no face. Its opposite has one, and the next halfedge after the opposite leaves the
    // same vertex inside that face.
    if (!m_mesh.face_handle(hh).is_valid())
        hh = m_mesh.next_halfedge_handle(m_mesh.opposite_halfedge_handle(hh));
    return m_mesh.property(m_hLayerId, m_mesh.face_handle(hh));
}

// Returns the positions currently in use, rectified or not, and drops z, which is 0 in the base
// plane's frame.
std::pair<double, double> FloorModel2D::vertex_position(int vertex) const
{
    const Vec3d& p = m_mesh.point(VertexHandle(vertex));
    return {p[0], p[1]};
}

void FloorModel2D::incident_areas(int vertex, std::set<int>& areas) const
{
    areas.clear();
    if (vertex < 0) {
        LOG_WARNING("incedent area: invalid input vh");
        return;
    }
    const HalfedgeHandle start = m_mesh.halfedge_handle(VertexHandle(vertex));
    // An isolated vertex has no outgoing halfedge; the result stays empty and nothing is logged.
    if (!start.is_valid())
        return;
    HalfedgeHandle hh = start;
    do {
        const FaceHandle fh = m_mesh.face_handle(hh);
        if (fh.is_valid()) {
            const int area = face_area_id(fh.idx());
            if (area != -1)
                areas.insert(area);
        }
        // The opposite halfedge comes into the vertex and its successor leaves it again, so this
        // step turns to the next outgoing halfedge. Gaps without a face are crossed the same way,
        // which lets the walk come back to its start at boundary vertices too.
        hh = m_mesh.next_halfedge_handle(m_mesh.opposite_halfedge_handle(hh));
    } while (hh != start);
}

void FloorModel2D::incident_areas(const std::vector<int>& vertices, std::set<int>& areas) const
{
    areas.clear();
    // The single-vertex overload clears its output, so each vertex is collected separately and
    // then merged. Passing areas directly would keep the last vertex's areas alone.
    std::set<int> one;
    for (int v : vertices) {
        incident_areas(v, one);
        areas.insert(one.begin(), one.end());
    }
}

RectifyableMesh* FloorModel2D::getMesh(int areaId, int sectionId)
{
    // The section is ignored here, so the model's own mesh is found with any sectionId.
    if (areaId == -1)
        return &m_mesh;
    if (areaId < 0 || areaId >= int(m_areaProperties.size())) {
        LOG_WARNING("getMesh: AreaId out of range");
        return nullptr;
    }
    if (sectionId == -1) {
        LOG_WARNING("getMesh: Expecting sectionId out of range");
        return nullptr;
    }
    auto* room = dynamic_cast<RoomProperties*>(m_areaProperties[std::size_t(areaId)].get());
    if (!room) {
        LOG_WARNING("getMesh: Expecting RoomProperties type");
        return nullptr;
    }
    if (sectionId < 0 || sectionId >= int(room->m_sections.size())) {
        LOG_WARNING("getMesh: Expecting sectionId out of range");
        return nullptr;
    }
    // The pointer leads into the room's section list and stays usable only as long as that list
    // and the room are not replaced.
    return &room->m_sections[std::size_t(sectionId)].projectedMesh;
}

// The search uses the positions currently in use, so the same world point can match a different
// vertex after a switch between rectified and unrectified positions.
int FloorModel2D::find_or_insert_boundary_vertex(const Vec3d& worldPoint)
{
    const Vec2d local = m_basePlane.to_local(worldPoint);
    const Vec3d p(local[0], local[1], 0.0);
    // The first vertex within the snap distance is taken, not the nearest one. Reusing it avoids
    // splitting an edge right beside its end point, which would leave a tiny edge.
    for (auto vh : m_mesh.vertices()) {
        if ((m_mesh.point(vh) - p).norm() < kSnapDistance)
            return vh.idx();
    }

    EdgeHandle best;
    double bestDistance = std::numeric_limits<double>::max();
    for (auto eh : m_mesh.edges()) {
        if (!m_mesh.is_boundary(eh))
            continue;
        const HalfedgeHandle hh = m_mesh.halfedge_handle(eh, 0);
        const Vec3d& a = m_mesh.point(m_mesh.from_vertex_handle(hh));
        const Vec3d& b = m_mesh.point(m_mesh.to_vertex_handle(hh));
        const double d = segment_distance_squared(Vec2d(a[0], a[1]), Vec2d(b[0], b[1]), local);
        if (d < bestDistance) {
            bestDistance = d;
            best = eh;
            // Distances here are squared: 1e-8 corresponds to 1e-4, the snap distance. An edge
            // this close is accepted without looking at the remaining ones.
            if (d < 1e-8)
                break;
        }
    }
    if (!best.is_valid())
        return -1;
    // The root brings the squared value back to a distance. A point 0.02 away has bestDistance
    // 4e-4, whose root 0.02 exceeds 0.01, so the mesh is left unchanged.
    if (std::sqrt(bestDistance) > kMaxBoundaryDistance) {
        LOG_WARNING("find_or_insert_boundary_vertex: point too far from the boundary");
        return -1;
    }

    // The split copies the split faces' element and layer to the new faces; the new
    // halfedges end at no element corner.
    const std::size_t oldHalfedges = m_mesh.n_halfedges();
    VertexHandle vh = m_mesh.add_vertex(p);
    m_mesh.split_copy(best, vh);
    if (m_hToElementVertexId.is_valid()) {
        for (std::size_t i = oldHalfedges; i < m_mesh.n_halfedges(); ++i)
            m_mesh.property(m_hToElementVertexId, HalfedgeHandle(int(i))) = -1;
    }
    // Both stored position sets get the new point as well. Otherwise the next
    // set_use_rectified_positions would overwrite the vertex with a value never set for it.
    const auto unrectified = m_mesh.unrectified_handle();
    const auto rectified = m_mesh.rectified_handle();
    if (unrectified.is_valid())
        m_mesh.property(unrectified, vh) = p;
    if (rectified.is_valid())
        m_mesh.property(rectified, vh) = p;

    // Garbage collection may renumber vertices, so vh is handed over by address and updated in
    // place. Indices a caller obtained earlier are not tracked and may no longer fit if the mesh
    // contained deleted elements.
    std::vector<VertexHandle*> track{&vh};
    std::vector<HalfedgeHandle*> noHalfedges;
    std::vector<FaceHandle*> noFaces;
    m_mesh.garbage_collection(track, noHalfedges, noFaces);
    return vh.idx();
}

// The corners must be existing vertex indices; the validity test below catches isolated vertices,
// not bad indices. With corners {7, 3} the halfedge of the element coming into vertex 7 gets 0 and
// the one coming into vertex 3 gets 1.
void FloorModel2D::set_element_vertex_ids(int element, const std::vector<int>& corners)
{
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const HalfedgeHandle start = m_mesh.halfedge_handle(VertexHandle(corners[i]));
        if (!start.is_valid())
            continue;
        HalfedgeHandle hh = start;
        do {
            const HalfedgeHandle opposite = m_mesh.opposite_halfedge_handle(hh);
            // Looks for the place where the element ends: the incoming halfedge lies inside it and
            // the outgoing one outside. One such place is marked per corner, even if the element
            // touches the vertex several times.
            if (face_element(m_mesh.face_handle(opposite)) == element &&
                face_element(m_mesh.face_handle(hh)) != element) {
                m_mesh.property(m_hToElementVertexId, opposite) = int(i);
                break;
            }
            hh = m_mesh.next_halfedge_handle(opposite);
        } while (hh != start);
    }
}

// The walk goes in one direction, the one in which boundary halfedges are linked. On a loop 4, 9,
// 2 a call from 4 to 2 gives {4, 9, 2}, and a call from 4 to 4 gives the whole loop {4, 9, 2, 4}.
// If end is not on the loop the result is false and path holds the whole loop; if start is not on
// a boundary, path is not touched.
bool FloorModel2D::boundary_next_vertex(int start, int end, std::vector<int>& path) const
{
    const VertexHandle sv(start);
    const HalfedgeHandle first = m_mesh.halfedge_handle(sv);
    if (!first.is_valid())
        return false;
    HalfedgeHandle boundary;
    HalfedgeHandle hh = first;
    // Turns around the start vertex until an outgoing halfedge without a face appears; a vertex
    // inside the mesh has none.
    do {
        if (!m_mesh.face_handle(hh).is_valid()) {
            boundary = hh;
            break;
        }
        hh = m_mesh.next_halfedge_handle(m_mesh.opposite_halfedge_handle(hh));
    } while (hh != first);
    if (!boundary.is_valid())
        return false;

    std::vector<HalfedgeHandle> loop;
    hh = boundary;
    do {
        loop.push_back(hh);
        if (m_mesh.to_vertex_handle(hh) == sv)
            break;
        hh = m_mesh.next_halfedge_handle(hh);
    } while (hh != boundary);
    if (!m_mesh.from_vertex_handle(loop.front()).is_valid()) {
        LOG_WARNING_STREAM("This should not happen. Invalid start vh." << std::endl);
        return false;
    }

    path.clear();
    path.push_back(start);
    for (const HalfedgeHandle& h : loop) {
        path.push_back(m_mesh.to_vertex_handle(h).idx());
        if (path.back() == end)
            break;
    }
    return path.back() == end;
}

void FloorModel2D::to_json(QJsonObject& object) const
{
    FPSubModel::to_json(object);
    object.insert(QStringLiteral("ArchitecturalInfos"), json_records(m_architecturalInfos));
    object.insert(QStringLiteral("AreaProperties"), json_records(m_areaProperties));
    object.insert(QStringLiteral("BasePlane"), json_record(m_basePlane));
    object.insert(QStringLiteral("UseRectifiedPositions"), m_useRectifiedPositions ? 1 : 0);
    object.insert(QStringLiteral("Settings"), json_record(m_settings));
}

bool FloorModel2D::from_json(const QJsonObject& object)
{
    QString why;
    if (read_json(object, &why))
        return true;
    LOG_WARNING("Floor model: {}", why.toStdString());
    return false;
}

bool FloorModel2D::read_json(const QJsonObject& object, QString* why)
{
    LOG_DEBUG_STREAM("Restoring floor model...");
    // Read into a fresh model that replaces this one only once everything was read and checked.
    FloorModel2D read(m_basePlane);
    // The pointers are copied, not the areas, so until the final assignment both models share the
    // same objects. Nothing may change them before the last check has passed, or a failed read
    // would alter this model.
    read.m_areaProperties = m_areaProperties;  // kept when the record has no areas
    // Registers the properties before the mesh is read; the second call after it looks the handles
    // up again by name.
    read.init_properties();

    read.m_settings = FloorPlanComputeGuideline{};
    if (object.contains(QStringLiteral("Settings")) &&
        !read.m_settings.from_json(object.value(QStringLiteral("Settings")).toObject()))
        return report_failure(why, QStringLiteral("unreadable \"Settings\""));

    if (!read.read_mesh_json(object, why))
        return false;
    read.init_properties();  // a stream without some of the properties gets their defaults

    if (!object.contains(QStringLiteral("BasePlane")) ||
        !read.m_basePlane.from_json(object.value(QStringLiteral("BasePlane")).toObject()))
        return report_failure(why, QStringLiteral("missing or unreadable \"BasePlane\""));

    // Without this key the element list stays empty, and check_indices then accepts only faces
    // whose element is -1.
    if (object.contains(QStringLiteral("ArchitecturalInfos"))) {
        const QJsonArray records = object.value(QStringLiteral("ArchitecturalInfos")).toArray();
        read.m_architecturalInfos.resize(std::size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i)
            if (!read.m_architecturalInfos[std::size_t(i)].from_json(records.at(i).toObject()))
                return report_failure(why, QStringLiteral("unreadable element record %1").arg(i));
    }

    if (object.contains(QStringLiteral("AreaProperties"))) {
        read.m_areaProperties.clear();
        const QJsonArray records = object.value(QStringLiteral("AreaProperties")).toArray();
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonObject record = records.at(i).toObject();
            // The test is needed because Qt turns a missing value into 0, which is the number of a
            // room.
            if (!record.contains(QStringLiteral("Type")))
                return report_failure(why, QStringLiteral("area record %1 without \"Type\"").arg(i));
            std::shared_ptr<AreaProperties> area;
            const int type = record.value(QStringLiteral("Type")).toInt();
            if (type == AreaProperties::Room)
                area = std::make_shared<RoomProperties>();
            else if (type == AreaProperties::Balcony)
                area = std::make_shared<BalconyProperties>();
            else
                continue;  // a kind of area this version does not know
            QString problem;
            if (!area->from_json(record, &problem))
                return report_failure(why, QStringLiteral("area record %1: %2").arg(i).arg(problem));
            read.m_areaProperties.push_back(std::move(area));
        }
    }

    // Must come before the model is replaced, since later lookups such as vertex layers and area
    // ids rely on consistent data.
    if (!read.check_indices(why))
        return false;

    // An absent key means rectified, unlike the false a newly constructed model starts with.
    bool rectified = true;
    if (object.contains(QStringLiteral("UseRectifiedPositions")))
        rectified = object.value(QStringLiteral("UseRectifiedPositions")).toInt() != 0;
    // Comes after the last step that can fail, because it moves the points of section meshes that
    // may still be shared with the current model.
    read.set_use_rectified_positions(rectified);

    *this = std::move(read);
    LOG_DEBUG_STREAM("ok" << std::endl);
    return true;
}

// Reads the properties through their handles without testing them, so init_properties must have
// run. The value -1 passes everywhere as "none".
bool FloorModel2D::check_indices(QString* why) const
{
    const int elements = int(m_architecturalInfos.size());
    for (auto fh : m_mesh.faces()) {
        const int element = m_mesh.property(m_hArchitecturalInfoId, fh);
        if (element < -1 || element >= elements)
            return report_failure(why, QStringLiteral("face %1 names element %2 of %3").arg(fh.idx()).arg(element).arg(elements));
    }
    // The number of corners of an element is not stored, so the vertex count serves as a generous
    // upper limit for corner numbers.
    const int vertices = int(m_mesh.n_vertices());
    for (auto hh : m_mesh.halfedges()) {
        const int corner = m_mesh.property(m_hToElementVertexId, hh);
        if (corner < -1 || corner >= vertices)
            return report_failure(why, QStringLiteral("half-edge %1 names corner %2").arg(hh.idx()).arg(corner));
    }
    const int areas = int(m_areaProperties.size());
    for (int i = 0; i < elements; ++i) {
        int64_t area = -1;
        m_architecturalInfos[std::size_t(i)].m_properties.get_int("AreaId", area);
        // Compared as a 64-bit value, before element_area_id narrows it to int. An id of
        // 4294967296 is rejected here, whereas its narrowed form would typically be 0 and look
        // like the first area.
        if (area < -1 || area >= areas)
            return report_failure(why, QStringLiteral("element %1 names area %2 of %3").arg(i).arg(area).arg(areas));
    }
    return true;
}

RectifyableMesh* FloorModel2D::getMesh(const FPMergedModel::Link& link)
{
    return getMesh(link.area, link.section);
}

const RectifyableMesh* FloorModel2D::linked_mesh(const FPMergedModel::Link& link) const
{
    if (link.area == -1)
        return &m_mesh;
    if (link.area < 0 || link.area >= int(m_areaProperties.size()))
        return nullptr;
    const auto* room = dynamic_cast<const RoomProperties*>(m_areaProperties[std::size_t(link.area)].get());
    if (!room || link.section < 0 || link.section >= int(room->m_sections.size()))
        return nullptr;
    return &room->m_sections[std::size_t(link.section)].projectedMesh;
}

void FloorModel2D::build_merged_model(FPMergedModel& merged)
{
    // Every editor mode switch rebuilds: the storage of the last build is used again.
    merged.clear_keeping_storage();
    // The floor mesh goes first with area -1, the value getMesh and linked_mesh recognise as the
    // model's own mesh. The raw pointers are valid because neither the areas nor their sections
    // change during the build.
    std::vector<std::tuple<const RectifyableMesh*, int, int>> sources{{&m_mesh, -1, -1}};
    for (std::size_t area = 0; area < m_areaProperties.size(); ++area) {
        const auto* room = dynamic_cast<const RoomProperties*>(m_areaProperties[area].get());
        if (!room)
            continue;
        const std::size_t count = std::min<std::size_t>(room->m_sections.size(), 3);
        for (std::size_t section = 0; section < count; ++section)
            sources.emplace_back(&room->m_sections[section].projectedMesh, int(area), int(section));
    }
    // Storage for everything at once, rather than growing with every appended mesh.
    std::size_t vertices = 0, edges = 0, faces = 0;
    for (const auto& [mesh, area, section] : sources) {
        vertices += mesh->n_vertices();
        edges += mesh->n_edges();
        faces += mesh->n_faces();
    }
    merged.reserve(vertices, edges, faces);
    for (const auto& [mesh, area, section] : sources)
        merged.append_mesh(*mesh, area, section);
}

// Transfers positions after the source meshes were moved, without rebuilding. The links are used
// as they were at the last build, so a source whose vertices were renumbered since then needs
// build_merged_model instead.
void FloorModel2D::pull_merged_positions(FPMergedModel& merged)
{
    const auto rectified = merged.rectified_handle();
    auto* rectifiedAll = rectified.is_valid() ? &merged.property(rectified) : nullptr;
    const auto& links = merged.property(merged.vertex_link_handle());
    auto& points = merged.property(merged.points_pph());
    // No link built here has area -2, so the first vertex always triggers a lookup; -1 would be
    // mistaken for the floor mesh.
    FPMergedModel::Link last{-2, -2, -1};
    RectifyableMesh* source = nullptr;
    const OpenMesh::PropertyT<Vec3d>* sourceRectified = nullptr;
    for (std::size_t v = 0; v < merged.n_vertices(); ++v) {
        const FPMergedModel::Link& link = links[v];
        // Consecutive merged vertices mostly come from the same source mesh.
        if (link.area != last.area || link.section != last.section) {
            last = link;
            // Looked up once per run of vertices with the same source, which also limits the log
            // to one line per run if the source is gone.
            source = getMesh(link);
            sourceRectified = nullptr;
            if (source && source->rectified_handle().is_valid())
                sourceRectified = &source->property(source->rectified_handle());
        }
        if (!source || link.index < 0 || link.index >= int(source->n_vertices()))
            continue;
        points[v] = source->points()[link.index];
        // Needs the rectified property on both sides; if either lacks it, the merged vertex still
        // receives its current point.
        if (rectifiedAll && sourceRectified)
            (*rectifiedAll)[v] = (*sourceRectified)[std::size_t(link.index)];
    }
}

// A valid result guarantees that mesh is set and link is filled, and callers use both without
// further tests. With an invalid result neither should be used.
OpenMesh::EdgeHandle FloorModel2D::source_edge(const FPMergedModel& merged, int edge, const RectifyableMesh*& mesh,
                                               FPMergedModel::Link& link) const
{
    mesh = nullptr;
    if (edge < 0 || edge >= int(merged.n_edges()))
        return OpenMesh::EdgeHandle();
    link = merged.edge_link(EdgeHandle(edge));
    mesh = linked_mesh(link);
    if (!mesh || link.index < 0 || link.index >= int(mesh->n_edges()))
        return OpenMesh::EdgeHandle();
    return EdgeHandle(link.index);
}

int FloorModel2D::source_halfedge(const FPMergedModel& merged, int halfedge) const
{
    if (halfedge < 0 || halfedge >= int(merged.n_halfedges()))
        return -1;
    const HalfedgeHandle hh(halfedge);
    const RectifyableMesh* mesh = nullptr;
    FPMergedModel::Link link;
    const EdgeHandle eh = source_edge(merged, merged.edge_handle(hh).idx(), mesh, link);
    if (!eh.is_valid())
        return -1;
    // The order of the two halfedges in a merged edge need not match the source edge, so the
    // direction is found through the target vertex. If the merged halfedge ends at a vertex linked
    // to source vertex 8 and the source halfedges end at 3 and 8, the second one is returned.
    const int target = merged.vertex_link(merged.to_vertex_handle(hh)).index;
    for (int k = 0; k < 2; ++k) {
        const HalfedgeHandle sh = mesh->halfedge_handle(eh, k);
        if (mesh->to_vertex_handle(sh).idx() == target)
            return sh.idx();
    }
    return -1;
}

bool FloorModel2D::is_boundary_edge(const FPMergedModel& merged, int edge) const
{
    const RectifyableMesh* mesh = nullptr;
    FPMergedModel::Link link;
    const EdgeHandle eh = source_edge(merged, edge, mesh, link);
    if (!eh.is_valid())
        return false;
    if (link.area == -1) {
        // OpenMesh numbers the halfedges of edge e as 2e and 2e + 1. Either would do here, because
        // is_element_boundary gives the same answer for both.
        const int sh = source_halfedge(merged, 2 * edge);
        return sh >= 0 && is_element_boundary(sh);
    }
    return mesh->is_boundary(mesh->halfedge_handle(eh, 0)) || mesh->is_boundary(mesh->halfedge_handle(eh, 1));
}

bool FloorModel2D::is_boundary_halfedge(const FPMergedModel& merged, int halfedge) const
{
    const int sh = source_halfedge(merged, halfedge);
    if (sh < 0)
        return false;
    const FPMergedModel::Link& link = merged.edge_link(merged.edge_handle(HalfedgeHandle(halfedge)));
    if (link.area == -1)
        return is_element_boundary(sh);
    // Cannot be null at this point: source_halfedge has already found a halfedge through the same
    // link.
    const RectifyableMesh* mesh = linked_mesh(link);
    const HalfedgeHandle hh(sh);
    return mesh->is_boundary(hh) || mesh->is_boundary(mesh->opposite_halfedge_handle(hh));
}

int FloorModel2D::outer_halfedge(const FPMergedModel& merged, int edge) const
{
    const RectifyableMesh* mesh = nullptr;
    FPMergedModel::Link link;
    const EdgeHandle eh = source_edge(merged, edge, mesh, link);
    if (!eh.is_valid())
        return -1;
    const HalfedgeHandle h0 = mesh->halfedge_handle(eh, 0);
    const HalfedgeHandle h1 = mesh->halfedge_handle(eh, 1);
    HalfedgeHandle chosen;
    if (mesh->is_boundary(h0))
        chosen = h0;
    else if (mesh->is_boundary(h1))
        chosen = h1;
    else if (link.area == -1) {
        // Reached with the floor mesh alone, since face_area_id reads that mesh's face property
        // and would misread the face indices of a section. An edge between a room and a face of no
        // area yields the halfedge on the latter's side; an edge between two rooms, or between two
        // faces outside any area, yields -1.
        const bool inArea0 = face_area_id(mesh->face_handle(h0).idx()) != -1;
        const bool inArea1 = face_area_id(mesh->face_handle(h1).idx()) != -1;
        if (!inArea0 && inArea1)
            chosen = h0;
        else if (inArea0 && !inArea1)
            chosen = h1;
    }
    if (!chosen.is_valid())
        return -1;
    // Translates the chosen source halfedge back by testing both merged candidates, as their order
    // may differ from the source. For edge 7 these are 14 and 15.
    for (int k = 0; k < 2; ++k)
        if (source_halfedge(merged, 2 * edge + k) == chosen.idx())
            return 2 * edge + k;
    return -1;
}

}  // namespace Xol
