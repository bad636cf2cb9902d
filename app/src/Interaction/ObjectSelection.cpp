/*
 * Hovers and selects surface elements, scene points and measurements with the mouse. A move
 * refreshes the picks, wipes the old hover marks and sets new ones by rectangle, by architectural
 * type or for the single thing under the cursor. A release turns this into a selection: a drag
 * collects the rectangle's contents again, while a click reads the marks left by the last move, so
 * a click depends on a move before it. The marks live on the shared data objects, for surfaces as
 * state bit 1 (hovered) and bit 2 (selected). signalChanged reports hover and cursor changes,
 * signalSelectionChanged a changed selection.
 */
#include "Interaction/ObjectSelection.h"

#include "Data/AppData.h"
#include "Data/Measurements.h"
#include "Data/MeasurementsObject.h"
#include "Data/ScenePoint.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/Polygon2D.h"
#include "Geometry/ViewState.h"
#include "Geometry/WatertightConvert.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/ObjectSelectionMesh.h"
#include "Interaction/SelectionBase.h"
#include "Interaction/SplatDataSelection.h"
#include "Interaction/SurfaceElementPicking.h"
#include "Interaction/ToolPanel.h"
#include "Interaction/ToolServices.h"
#include "Utils/Logger.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace Xol {

namespace {

constexpr const char* kObjectSelectionRadiusKey = "ObjectSelection.radius";
constexpr double kObjectSelectionDefaultRadius = 0.5;
// A release this many pixels or more from the press is a rectangle selection.
constexpr double kObjectSelectionRectanglePixels = 10.0;
// The surface counts as hidden when it lies this much farther than the scene hit.
constexpr float kObjectSelectionOcclusionDepth = 0.2f;
// At most this many unselected vertices are closed into a selected boundary.
constexpr size_t kObjectSelectionGap = 2;

// Looked up anew on each call, because the active object can change while the tool lives; null
// when there is none or it has another type, so callers test the result.
SurfaceElementMap* objsel_surfaces()
{
    auto* object = dynamic_cast<SurfaceElementObject*>(AppData::instance().data_objects.active_surfaces);
    return object ? &object->elements : nullptr;
}

ScenePointPtrMap* objsel_scene_points()
{
    auto* object = dynamic_cast<ScenePointObject*>(AppData::instance().data_objects.active_scene_points);
    return object ? &object->points : nullptr;
}

MeasurementMap* objsel_measurements()
{
    auto* object = dynamic_cast<MeasurementsObject*>(AppData::instance().data_objects.active_measurements);
    return object ? &object->measurements : nullptr;
}

// Element id and boundary index of the boundary hovered as a whole. Boundary indices start at 0,
// so the -1 here matches no boundary in mouseMove and clears the former hover.
const std::pair<int32_t, int32_t> kObjectSelectionNoHover{-1, -1};

// Lexicographic order that lets a Vec3i be a std::set key: {3, 0, 5} comes before {3, 1, 0}. The
// same vertex met from several faces is then kept once.
struct ObjectSelectionTripleLess
{
    bool operator()(const Vec3i& a, const Vec3i& b) const
    {
        return std::tie(a[0], a[1], a[2]) < std::tie(b[0], b[1], b[2]);
    }
};

}  // namespace

ObjectSelection::ObjectSelection(const ViewState* viewState, ObjectPrimitiveColorPicking* scenePicking,
                                 SurfaceElementPicking* surfacePicking, ToolPanel* hud)
    : InteractionBase(viewState), mp_scenePicking(scenePicking), mp_surfacePicking(surfacePicking), mp_hud(hud)
{
    if (mp_hud) {
        mp_hud->removeHints();
        mp_hud->showHud();
    }
    double radius = kObjectSelectionDefaultRadius;
    interactionSettings().get_double(kObjectSelectionRadiusKey, radius);
    setRadius(radius);
    // The mesh comes from the elements behind the picking's boundary tree. Without that source
    // m_wtMesh stays empty and the Alt hover marks nothing, while the other hovers still work.
    if (mp_surfacePicking && mp_surfacePicking->boundary_tree() && mp_surfacePicking->boundary_tree()->source())
        buildWatertightMesh(*mp_surfacePicking->boundary_tree()->source());
}

// The radius is stored only here, so a tool constructed while this one still exists reads the
// earlier value.
ObjectSelection::~ObjectSelection()
{
    interactionSettings().set_double(kObjectSelectionRadiusKey, m_radius);
}

void ObjectSelection::buildWatertightMesh(const std::map<int32_t, std::shared_ptr<SurfaceElement>>& elements)
{
    if (elements.empty()) return;
    auto mesh = std::make_unique<WTMesh>();
    {
        // The block ends the converter's life before the mesh it refers to is moved on. A failed
        // conversion is logged and the mesh still goes through completeWatertightMesh.
        WatertightConvert convert(elements, *mesh, false);
        if (!convert.watertight_convert(false, WatertightConvert::kDefaultTolerance))
            LOG_ERROR("Unable to update watertight mesh");
    }
    m_wtMesh = completeWatertightMesh(std::move(mesh));
}

// Adds what hoverSemantic needs on top of the bare mesh: the element of each face, a search tree
// and visit stamps. The sizes are taken from the face count, so the faces must be final by now.
// Null comes back when there is no mesh or it lacks the boundary id property.
std::unique_ptr<ObjectSelection::WTMesh> ObjectSelection::completeWatertightMesh(std::unique_ptr<WTMesh> mesh)
{
    if (!mesh) return nullptr;
    if (!mesh->get_property_handle(mesh->boundaryIds, "HPropObjectBoundaryVertexIds")) {
        diag().err("Could not get halfedge map");
        return nullptr;
    }
    mesh->faceElements.resize(mesh->n_faces());
    // A halfedge's ids are {element, boundary, vertex}; the element at one halfedge stands for the
    // whole face, and -1 means no element.
    for (const auto f : mesh->faces())
        mesh->faceElements[size_t(f.idx())] = mesh->property(mesh->boundaryIds, mesh->halfedge_handle(f))[0];
    // The tree keeps a raw pointer to the mesh that owns it. Moving the unique_ptr leaves the mesh
    // at its address, so the pointer stays valid.
    mesh->kdTree = std::make_unique<TriangleKDTreeT<TriMeshd>>(mesh.get(), WTMesh::kTreeDepth);
    mesh->visits = std::make_unique<FaceVisitStamps>(mesh->n_faces());
    return mesh;
}

void ObjectSelection::reset()
{
    m_pressState.clear();
    m_currentState.clear();
    emit signalChanged();
}

// A press brings no coordinates, so it copies the state of the last mouseMove. Without a cursor
// position m_pressed is still set, but m_pressState stays empty: the moves that follow find no
// rectangle and the release counts as a click.
void ObjectSelection::mousePress()
{
    m_pressState.clear();
    m_pressed = true;
    if (m_currentState.screenPosition) {
        // The times are set before the copy so that the press state carries them too; -1 stands
        // for not yet released.
        m_currentState.pressTime = tool_clock().now_ms();
        m_currentState.releaseTime = -1;
        m_pressState = m_currentState;
    }
}

void ObjectSelection::slotInvalidateMousePosition()
{
    // Cursor positions are fractions of the view, so (-1, -1) lies outside it and the scene
    // picking does not stay on the last position.
    if (mp_scenePicking) mp_scenePicking->pick(-1.0f, -1.0f);
    m_currentState.clear();
    emit signalChanged();
}

// Screen positions taken under the old camera pose would span a rectangle over other content, so a
// pending press is dropped. Without such a press no signal is sent.
void ObjectSelection::slotResetForNewCameraPose()
{
    const bool hadPress = m_pressState.screenPosition.has_value();
    m_pressState.clear();
    m_currentState.clear();
    if (hadPress) emit signalChanged();
}

// Spans the rectangle between press and cursor; the polygon is left untouched when either is
// missing. The corners go round the outline, since listing both diagonal points in a row would
// make it cross itself: press (0.2, 0.3) and cursor (0.6, 0.7) give (0.6, 0.7), (0.2, 0.7), (0.2,
// 0.3), (0.6, 0.3).
bool ObjectSelection::getScreenPolygon(Polygon2D& polygon) const
{
    if (!m_pressState.screenPosition || !m_currentState.screenPosition) return false;
    const Vec2f c = *m_currentState.screenPosition;
    const Vec2f p = *m_pressState.screenPosition;
    polygon.clear();
    polygon.add_point(c);
    polygon.add_point(Vec2f(p[0], c[1]));
    polygon.add_point(p);
    polygon.add_point(Vec2f(c[0], p[1]));
    return true;
}

bool ObjectSelection::isOccluded(float x, float y) const
{
    Vec3f surface;
    if (!mp_surfacePicking || !mp_surfacePicking->get_picked_point(x, y, mp_viewState, surface)) {
        // Without a refined surface position there is nothing to compare: not hidden.
        LOG_WARNING("could not get refined position");
        return false;
    }
    Vec3f scene;
    if (!mp_scenePicking || !mp_viewState || !mp_scenePicking->get_picked_point(x, y, mp_viewState, scene))
        return false;
    // The camera looks along negative z, hence the sign. With the surface at depth 5.3 and the
    // scene at 5.0 the difference of 0.3 exceeds 0.2 and the surface is hidden; at 5.1 it is not,
    // nor when it lies in front of the scene.
    const float surfaceDepth = -mp_viewState->m_view.transform_point(surface)[2];
    const float sceneDepth = -mp_viewState->m_view.transform_point(scene)[2];
    return surfaceDepth - sceneDepth > kObjectSelectionOcclusionDepth;
}

void ObjectSelection::mouseMove(float x, float y)
{
    // 1. The cursor and the scene point under it.
    if (mp_scenePicking) mp_scenePicking->pick(x, y);
    if (mp_surfacePicking) mp_surfacePicking->pick(x, y);
    // Clearing first drops the previous scene position, so it stays empty when the cursor hits
    // nothing.
    m_currentState.clear();
    m_currentState.screenPosition = Vec2f(x, y);
    Vec3f scene;
    if (mp_scenePicking && mp_scenePicking->get_picked_point(x, y, mp_viewState, scene))
        m_currentState.scenePosition = scene;

    // 2. No hover marks.
    SurfaceElementMap* surfaces = objsel_surfaces();
    if (ScenePointPtrMap* points = objsel_scene_points()) {
        points->set_all_highlighted(false);
        points->set_all_locked(false);
    }
    // The marks are wiped before the hover step because that step only adds marks; a click would
    // otherwise toggle what the cursor has already left.
    if (surfaces) surfaces->set_all_state_bit1(false);
    if (MeasurementMap* measurements = objsel_measurements()) measurements->set_all_highlighted(false);

    // 3. The hover of the current mode.
    std::pair<int32_t, int32_t> hovered = kObjectSelectionNoHover;
    // A held button wins over Alt, so a drag shows the rectangle's contents whatever the modifiers
    // are.
    if (m_pressed)
        hovered = hoverRectangle();
    else if (m_modifiers & ModAlt)
        hovered = hoverSemantic(x, y);
    else
        hovered = hoverPlain(x, y);

    // 4. The one boundary hovered as a whole.
    if (surfaces) {
        for (const auto& [id, element] : surfaces->elements()) {
            if (!element) continue;
            bool changed = false;
            // set_hovered stands left of the || so that it runs for each boundary. With the
            // operands swapped, the first change would skip the rest and an old hover could remain
            // further on.
            for (size_t b = 0; b < element->boundaries.size(); ++b)
                changed = element->boundaries[b].set_hovered(hovered.first == id && hovered.second == int32_t(b)) ||
                          changed;
            if (changed) element->update_render_object();
        }
    }
    emit signalChanged();
}

// Previews what releaseRectangle would take, using the same collectRectangle. It sets marks on
// several objects itself, so no single boundary is reported as hovered.
std::pair<int32_t, int32_t> ObjectSelection::hoverRectangle()
{
    RectangleContents contents;
    if (!collectRectangle(contents)) return kObjectSelectionNoHover;
    if (SurfaceElementMap* surfaces = objsel_surfaces()) {
        for (const auto& [id, boundaries] : contents.elements) {
            const std::shared_ptr<SurfaceElement> element = surfaces->get_element(id);
            if (!element) continue;
            // The indices are collected in ascending order, so a first entry of 0 means the outer
            // boundary is inside, and that stands for the whole element.
            if (boundaries.front() == 0) {
                element->set_all_state_bit1(true);
            } else {
                for (int b : boundaries) element->boundaries[size_t(b)].set_all_state_bit1(true);
            }
        }
    }
    if (ScenePointPtrMap* points = objsel_scene_points())
        for (int id : contents.scenePoints)
            if (ScenePointPtr p = points->get_point(id)) p->set_highlighted(true);
    if (MeasurementMap* measurements = objsel_measurements())
        for (int id : contents.measurements)
            if (MeasurementPtr m = measurements->get_measurement(id)) m->set_highlighted(true);
    return kObjectSelectionNoHover;
}

std::pair<int32_t, int32_t> ObjectSelection::hoverPlain(float x, float y)
{
    // Scene points and measurements come first: the surface under them is not hovered.
    bool objectHovered = false;
    const int objectId = mp_scenePicking ? mp_scenePicking->object_id() : -1;
    // The id is tried in both maps; finding it in either one keeps the surface behind from being
    // hovered.
    if (objectId != -1) {
        if (ScenePointPtrMap* points = objsel_scene_points())
            if (ScenePointPtr p = points->get_point(objectId)) {
                p->set_highlighted(true);
                p->set_locked(true);
                objectHovered = true;
            }
        if (MeasurementMap* measurements = objsel_measurements())
            if (MeasurementPtr m = measurements->get_measurement(objectId)) {
                m->set_highlighted(true);
                objectHovered = true;
            }
    }

    SurfaceElementMap* surfaces = objsel_surfaces();
    if (!surfaces || !mp_surfacePicking) return kObjectSelectionNoHover;
    const PickedBoundary picked = mp_surfacePicking->get_picked_boundary(x, y, mp_viewState, false);
    // isOccluded comes last because it needs two more point lookups, which the cheaper tests often
    // spare.
    if (picked.element_id == -1 || objectHovered || isOccluded(x, y)) return kObjectSelectionNoHover;
    const std::shared_ptr<SurfaceElement> element = surfaces->get_element(picked.element_id);
    if (!element || element->boundaries.empty()) return kObjectSelectionNoHover;

    // An index of -1 with a valid element is a hit away from its boundaries: the element is marked
    // whole and reported through its outer boundary 0.
    if (picked.boundary_index == -1) {
        element->set_all_state_bit1(true);
        return {picked.element_id, 0};
    }
    if (size_t(picked.boundary_index) >= element->boundaries.size()) return kObjectSelectionNoHover;
    SurfaceBoundary& boundary = element->boundaries[size_t(picked.boundary_index)];
    const auto hoverBoundary = [&]() -> std::pair<int32_t, int32_t> {
        if (picked.boundary_index == 0)
            element->set_all_state_bit1(true);
        else
            boundary.set_all_state_bit1(true);
        return {picked.element_id, picked.boundary_index};
    };
    if (picked.edge == -1) return hoverBoundary();

    // An edge: its nearer end vertex alone when that is closer than the edge's midpoint.
    Vec3f point;
    if (!mp_surfacePicking->get_picked_point(x, y, mp_viewState, point)) {
        diag().out("This should not happen");
        return kObjectSelectionNoHover;
    }
    const size_t n = boundary.vertices.size();
    if (n == 0) return kObjectSelectionNoHover;
    // The edge runs from vertex i0 to the next one, and the modulo closes the ring: with 4
    // vertices, edge 3 joins vertices 3 and 0. The test for n == 0 must stay ahead of it, as a
    // modulo by zero is undefined.
    const size_t i0 = size_t(picked.edge) % n;
    const size_t i1 = (size_t(picked.edge) + 1) % n;
    const Vec3d q(point[0], point[1], point[2]);
    const Vec3d& v0 = boundary.vertices[i0].position;
    const Vec3d& v1 = boundary.vertices[i1].position;
    const double d0 = (q - v0).norm();
    const double d1 = (q - v1).norm();
    const size_t nearer = d1 < d0 ? i1 : i0;
    const double dNear = d1 < d0 ? d1 : d0;
    const double dMid = (q - (v0 + v1) * 0.5).norm();
    // For a point on the edge this gives the outer quarters to the vertices. On an edge of length
    // 4, a hit at 0.8 is 0.8 from the end and 1.2 from the midpoint, so the vertex is marked; at
    // 1.5 the midpoint is only 0.5 away and the whole boundary is taken.
    if (dNear < dMid) {
        boundary.set_vertex_flag(nearer, 1, true);
        return kObjectSelectionNoHover;
    }
    return hoverBoundary();
}

// Marks the connected region of matching type around the cursor. The picked point is mapped to its
// nearest mesh face, and from there a flood passes from face to face over shared edges, collecting
// the elements it reaches. The marks are set after the flood, when the full set of elements is
// known.
std::pair<int32_t, int32_t> ObjectSelection::hoverSemantic(float x, float y)
{
    SurfaceElementMap* surfaces = objsel_surfaces();
    if (!m_wtMesh || !mp_surfacePicking || !surfaces) return kObjectSelectionNoHover;
    Vec3f point;
    if (!mp_surfacePicking->get_picked_point(x, y, mp_viewState, point)) return kObjectSelectionNoHover;
    WTMesh& mesh = *m_wtMesh;
    if (!mesh.kdTree || !mesh.visits) return kObjectSelectionNoHover;
    OpenMesh::FaceHandle start;
    mesh.kdTree->closest_point(Vec3d(point[0], point[1], point[2]), start);
    if (!start.is_valid()) return kObjectSelectionNoHover;
    const int32_t startElement = mesh.faceElement(start);
    if (startElement == -1 || isOccluded(x, y)) return kObjectSelectionNoHover;

    // Architectural types of the elements met, -1 for ids that are not in the map.
    absl::flat_hash_map<int32_t, int> types;
    int32_t lastId = -1;
    int lastType = -1;
    // Neighbouring faces often belong to one element, so the last answer is checked before the
    // hash map, and the map before the surface lookup. Ids missing from the surface map are cached
    // as -1 too.
    const auto typeOf = [&](int32_t id) -> int {
        if (id == -1) return -1;
        if (id == lastId) return lastType;
        const auto it = types.find(id);
        int t;
        if (it != types.end()) {
            t = it->second;
        } else {
            const std::shared_ptr<SurfaceElement> e = surfaces->get_element(id);
            t = e ? int(e->architectural_info.m_elementType) : -1;
            types.emplace(id, t);
        }
        lastId = id;
        lastType = t;
        return t;
    };
    const int type = typeOf(startElement);
    if (type == -1) return kObjectSelectionNoHover;

    // The pending faces are marked when they are queued, so each is taken once (taking an
    // arbitrary member out of a hash set costs a scan of its slots, a stack does not).
    FaceVisitStamps& visits = *mesh.visits;
    // The stamps belong to the mesh and are reused by each hover, so a new generation must start
    // before the first mark; faces visited last time would otherwise be skipped.
    visits.newGeneration();
    std::vector<int> pending{start.idx()};
    visits.mark(size_t(start.idx()));
    absl::flat_hash_set<int32_t> elements;
    std::set<Vec3i, ObjectSelectionTripleLess> triples;
    int32_t lastElement = -1;
    while (!pending.empty()) {
        const OpenMesh::FaceHandle face(pending.back());
        pending.pop_back();
        const int32_t faceElement = mesh.faceElement(face);
        // Comparing with the last element only saves repeated inserts; the set itself takes care
        // of duplicates.
        if (faceElement != -1 && faceElement != lastElement) {
            elements.insert(faceElement);
            lastElement = faceElement;
        }
        if (type != 0) {
            // Same-type flood; the boundary vertices of other elements it touches are kept.
            for (auto v = mesh.cfv_iter(face); v.is_valid(); ++v)
                for (auto h = mesh.cvih_iter(*v); h.is_valid(); ++h) {
                    // Looks at the halfedges around each corner of the face, not just its own, so
                    // elements that touch the region at a single vertex are found as well. Ids
                    // with a -1 component name no boundary vertex.
                    const Vec3i& id = mesh.property(mesh.boundaryIds, *h);
                    if (id[0] != -1 && id[1] != -1 && id[2] != -1 && id[0] != faceElement) triples.insert(id);
                }
        }
        for (auto g = mesh.cff_iter(face); g.is_valid(); ++g) {
            if (visits.visited(size_t(g->idx()))) continue;
            const int32_t other = mesh.faceElement(*g);
            // A start type other than 0 spreads over its own type alone. A start of type 0 crosses
            // into any element whose type is not 2, including ids missing from the surface map,
            // whose type reads -1. Faces without an element stop the flood in both cases.
            const bool follow = type != 0 ? typeOf(other) == type : (other != -1 && typeOf(other) != 2);
            if (follow) {
                visits.mark(size_t(g->idx()));
                pending.push_back(g->idx());
            }
        }
    }

    for (int32_t id : elements)
        if (const std::shared_ptr<SurfaceElement> e = surfaces->get_element(id)) e->set_all_state_bit1(true);
    for (const Vec3i& id : triples) {
        // A triple was kept when its element differed from the face at hand, but the flood may
        // have reached that element later. It is then already marked whole.
        if (elements.contains(id[0])) continue;
        const std::shared_ptr<SurfaceElement> e = surfaces->get_element(id[0]);
        if (!e || size_t(id[1]) >= e->boundaries.size()) continue;
        e->boundaries[size_t(id[1])].set_vertex_flag(size_t(id[2]), 1, true);
    }
    return kObjectSelectionNoHover;
}

// Gathers what lies wholly inside the rectangle and is not cut away by the clip planes. The output
// is emptied first, so after a false return the lists are empty and callers can loop over them
// regardless.
bool ObjectSelection::collectRectangle(RectangleContents& out) const
{
    out = RectangleContents();
    Polygon2D rectangle;
    if (!getScreenPolygon(rectangle) || !mp_viewState) return false;
    ScreenLassoSelection lasso;
    lasso.set_lasso(rectangle, mp_viewState->m_viewProjection);
    const ClipPlanesAssetMap& clipPlanes = AppData::instance().clip_planes;
    const auto contains = [&](const Vec3f& p) {
        return lasso.isInside(SelectionDataInterfaceSimple(&p)) && !clipPlanes.clips_point(p);
    };
    const auto containsD = [&](const Vec3d& p) { return contains(Vec3f(float(p[0]), float(p[1]), float(p[2]))); };

    if (const SurfaceElementMap* surfaces = objsel_surfaces()) {
        for (const auto& [id, element] : surfaces->elements()) {
            if (!element) continue;
            std::vector<int> inside;
            for (size_t b = 0; b < element->boundaries.size(); ++b) {
                bool all = true;
                // One vertex outside rules out its boundary, but not the others: an element whose
                // outline sticks out can still contribute its inner boundaries.
                for (const ConstraintVertex& v : element->boundaries[b].vertices)
                    if (!containsD(v.position)) {
                        all = false;
                        break;
                    }
                if (all) inside.push_back(int(b));
            }
            if (!inside.empty()) out.elements.emplace_back(id, std::move(inside));
        }
    }
    if (const ScenePointPtrMap* points = objsel_scene_points())
        for (const auto& [id, p] : *points)
            if (p && containsD(p->vertex.position)) out.scenePoints.push_back(id);
    if (const MeasurementMap* measurements = objsel_measurements())
        for (const auto& [id, m] : *measurements) {
            if (!m) continue;
            Vec3d lo, hi;
            m->compute_bounding_box(lo, hi);
            // A measurement counts when the two opposite corners of its bounding box are inside;
            // the other corners are not tested.
            if (containsD(lo) && containsD(hi)) out.measurements.push_back(id);
        }
    return true;
}

void ObjectSelection::mouseRelease()
{
    // Cleared before the early return, so that later moves hover normally even when the release
    // comes without a cursor position.
    m_pressed = false;
    if (!m_currentState.screenPosition) return;
    m_currentState.releaseTime = tool_clock().now_ms();
    bool rectangle = false;
    if (m_pressState.screenPosition) {
        const double w = mp_viewState ? double(mp_viewState->m_width) : 1.0;
        const double h = mp_viewState ? double(mp_viewState->m_height) : 1.0;
        const Vec2f d = *m_currentState.screenPosition - *m_pressState.screenPosition;
        // The positions are fractions, so they are scaled to pixels first: in a 1000 by 800 view a
        // move of (0.009, 0.015) is 9 and 12 pixels, 15 in length, and makes a rectangle. Without
        // a view state the factors of 1 keep moves within the view far below the limit, and they
        // count as clicks.
        rectangle = std::hypot(w * double(d[0]), h * double(d[1])) >= kObjectSelectionRectanglePixels;
    }
    const bool changed = rectangle ? releaseRectangle() : releaseClick();
    // The press must outlive the two release methods, because releaseRectangle gets its corners
    // from it.
    m_pressState.clear();
    if (changed) emit signalSelectionChanged();
}

// Without modifiers the rectangle replaces the selection of points and surfaces, Ctrl adds to it
// and Shift removes from it. With both held Shift wins, since the new state is simply !shift.
bool ObjectSelection::releaseRectangle()
{
    const bool shift = (m_modifiers & ModShift) != 0;
    const bool control = (m_modifiers & ModControl) != 0;
    SurfaceElementMap* surfaces = objsel_surfaces();
    ScenePointPtrMap* points = objsel_scene_points();
    MeasurementMap* measurements = objsel_measurements();
    bool changed = false;
    if (!shift && !control) {
        // Selected measurements stay selected.
        if (points) points->set_all_selected(false);
        if (surfaces) surfaces->set_all_state_bit2(false);
        changed = true;
    }
    RectangleContents contents;
    // The result can be ignored: on failure the contents are empty and the loops below do nothing.
    collectRectangle(contents);
    if (surfaces) {
        for (const auto& [id, boundaries] : contents.elements) {
            const std::shared_ptr<SurfaceElement> element = surfaces->get_element(id);
            if (!element) continue;
            if (boundaries.front() == 0) {
                element->set_all_state_bit2(!shift);
                element->update_render_object();
            } else {
                for (int b : boundaries) {
                    SurfaceBoundary& boundary = element->boundaries[size_t(b)];
                    // The hover preview of the drag is taken off as the selection is set;
                    // otherwise it would stay until the next move.
                    boundary.set_all_state_bit1(false);
                    boundary.set_all_state_bit2(!shift);
                }
            }
            changed = true;
        }
    }
    if (points)
        for (int id : contents.scenePoints)
            if (ScenePointPtr p = points->get_point(id)) {
                p->set_highlighted(false);
                p->set_selected(!shift);
                changed = true;
            }
    if (measurements)
        for (int id : contents.measurements)
            if (MeasurementPtr m = measurements->get_measurement(id)) {
                m->set_highlighted(false);
                m->set_selected(!shift);
                changed = true;
            }
    return changed;
}

// Flips the selection of whatever the last hover marked. Without Ctrl the old selection is cleared
// first, so a hovered object always ends up selected; with Ctrl a selected one is deselected.
// Shift plays no part here.
bool ObjectSelection::releaseClick()
{
    const bool control = (m_modifiers & ModControl) != 0;
    SurfaceElementMap* surfaces = objsel_surfaces();
    ScenePointPtrMap* points = objsel_scene_points();
    MeasurementMap* measurements = objsel_measurements();
    bool changed = false;
    if (!control) {
        if (measurements) measurements->set_all_selected(false);
        if (points) points->set_all_selected(false);
        if (surfaces) surfaces->set_all_state_bit2(false);
        changed = true;
    }
    bool toggled = false;
    if (points)
        for (const auto& [id, p] : *points)
            if (p && p->is_highlighted()) {
                p->set_selected(!p->is_selected());
                toggled = true;
            }
    if (measurements)
        for (const auto& [id, m] : *measurements)
            if (m && m->is_highlighted()) {
                m->set_selected(!m->is_selected());
                toggled = true;
            }
    // A hit on a point or measurement ends the click, so surfaces are not toggled along with it.
    if (toggled) return true;
    if (!surfaces) return changed;

    std::vector<std::vector<bool>> current, next;
    for (const auto& [id, element] : surfaces->elements()) {
        if (!element) continue;
        std::vector<SurfaceBoundary>& boundaries = element->boundaries;
        const size_t count = boundaries.size();
        current.assign(count, {});
        next.assign(count, {});
        std::vector<size_t> unselected(count, 0);
        for (size_t b = 0; b < count; ++b) {
            const size_t n = boundaries[b].vertices.size();
            current[b].resize(n);
            next[b].resize(n);
            for (size_t v = 0; v < n; ++v) {
                current[b][v] = boundaries[b].has_state_bits(v, 2);
                // Selected and hovered are combined as exclusive or: hovering flips a vertex, and
                // the rest keep their state. After a click without Ctrl, current is false
                // throughout and next equals the hover marks.
                next[b][v] = current[b][v] != boundaries[b].has_state_bits(v, 1);
                if (!next[b][v]) ++unselected[b];
            }
        }
        // Closing gaps: a boundary with at most two vertices left out is taken whole; the
        // outer boundary takes the whole element with it.
        if (count > 0 && unselected[0] <= kObjectSelectionGap) {
            for (auto& list : next) std::fill(list.begin(), list.end(), true);
        } else {
            for (size_t b = 1; b < count; ++b)
                if (!next[b].empty() && unselected[b] <= kObjectSelectionGap)
                    std::fill(next[b].begin(), next[b].end(), true);
        }
        for (size_t b = 0; b < count; ++b) {
            // Compared after the gaps are closed, so a boundary whose final state is the old one
            // is not written and does not count as a change.
            if (next[b] == current[b]) continue;
            SurfaceBoundary& boundary = boundaries[b];
            if (std::all_of(next[b].begin(), next[b].end(), [](bool s) { return s; })) {
                boundary.set_state_bits(2, true);
            } else {
                // A partly selected boundary keeps no selected edges: their bits are cleared and
                // the vertices are then set one by one.
                boundary.set_edge_state_bits(2, false);
                for (size_t v = 0; v < next[b].size(); ++v) boundary.set_vertex_flag(v, 2, next[b][v]);
            }
            if (b == 0) element->update_render_object();
            changed = true;
        }
    }
    return changed;
}

}  // namespace Xol
