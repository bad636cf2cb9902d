/*
 * Turns the faces of a triangle mesh file into selection operations on the point clouds, either as
 * prisms extruded from the faces or as triangles that hide points from their scanner. Both Cleanup
 * slots take the same path: pick and read the file, shift the mesh by the scene translation, ask
 * for offsets, build operations in the coordinates of each enabled cloud, and hand the lists to
 * applyMeshOperations, which stores them and marks the points. Questions and progress go through
 * one replaceable dialogs object. OcclusionTriangleSearch speeds up the occlusion case by testing
 * only triangles near a point's line of sight. OpenMesh requires MeshIO.hh before its mesh type
 * headers, so that include stays first.
 */
#include <OpenMesh/Core/IO/MeshIO.hh>

#include "Interaction/CleanupMeshFile.h"

#include "Interaction/Cleanup.h"
#include "Interaction/CleanupDataInterface.h"
#include "Interaction/InteractionSettings.h"
#include "Interaction/SplatDataSelection.h"
#include "Interaction/ToolServices.h"
#include "Geometry/MeshFileCheck.h"
#include "PointCloud/PointData.h"
#include "QtWidgets/LengthSpinBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <string>

namespace Xol {

namespace {

constexpr const char* kCleanupOccluderKey = "Cleanup.occlusion_filename";

Vec3f cleanup_mesh_to_f(const Vec3d& p)
{
    return Vec3f(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

// Holds the one dialogs object behind cleanup_dialogs and set_cleanup_dialogs. It is created on
// first use, so it does not depend on the initialisation order of other statics, and it is never
// null because set_cleanup_dialogs replaces a null with the default.
std::shared_ptr<CleanupDialogs>& cleanup_dialogs_slot()
{
    static std::shared_ptr<CleanupDialogs> dialogs = std::make_shared<CleanupDialogs>();
    return dialogs;
}

// Slab test of the segment origin + t d, 0 <= t <= limit, against a box (slightly widened).
bool cleanup_segment_meets_box(const Vec3d& origin, const Vec3d& d, double limit, const Vec3d& lo, const Vec3d& hi)
{
    // [t0, t1] is the part of the segment still inside the slabs handled so far; it is cut down
    // axis by axis and the box is missed once it is empty. Along x from 0 with d = 1 and a box
    // from 2 to 3, a limit of 5 leaves about [2, 3] and meets it, while a limit of 1 gives t0 = 2
    // > t1 = 1 and misses.
    double t0 = 0.0, t1 = limit;
    for (int k = 0; k < 3; ++k) {
        // The margin grows with the coordinates, so rounding does not lose boxes that are flat in
        // one axis or only touched at their border.
        const double eps = 1e-9 * (1.0 + std::abs(lo[k]) + std::abs(hi[k]));
        const double a = lo[k] - eps, b = hi[k] + eps;
        // Parallel to this slab, the division below would give infinities or NaN; the segment is
        // then inside the slab for its whole length or not at all.
        if (std::abs(d[k]) < 1e-300) {
            if (origin[k] < a || origin[k] > b)
                return false;
            continue;
        }
        double ta = (a - origin[k]) / d[k];
        double tb = (b - origin[k]) / d[k];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

}  // namespace

// --- dialogs ---------------------------------------------------------------------------------

CleanupDialogs::~CleanupDialogs() = default;

QString CleanupDialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                        const QString& filter)
{
    return dialog_provider().getOpenFileName(parent, caption, directory, filter);
}

// Runs a modal form and writes lower and upper only after OK, so a caller's values survive a
// cancel. The widgets are children of the dialog on the stack and go away with it.
bool CleanupDialogs::getExtrusionOffsets(QWidget* parent, double& lower, double& upper)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("Cleanup", "Extrude Triangles"));
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(new QLabel(QCoreApplication::translate("Cleanup", "Input boundaries of the extrusion"), &dialog));
    layout->addRow(new QLabel(QString(), &dialog));
    // Decimals and range are set before the value, because a Qt double spin box rounds and clamps
    // a value at the moment it is set.
    auto makeBox = [&dialog](double value) {
        auto* box = new LengthSpinBox(&dialog);
        box->setDecimals(3);
        box->setMinimum(-999.0);
        box->setMaximum(999.0);
        box->setSingleStep(0.05);
        box->setValue(value);
        return box;
    };
    LengthSpinBox* lowerBox = makeBox(lower);
    LengthSpinBox* upperBox = makeBox(upper);
    layout->addRow(QCoreApplication::translate("Cleanup", "Lower Offset"), lowerBox);
    layout->addRow(QCoreApplication::translate("Cleanup", "Upper Offset"), upperBox);
    layout->addRow(new QLabel(QString(), &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    lower = lowerBox->value();
    upper = upperBox->value();
    return true;
}

bool CleanupDialogs::getOcclusionOffset(QWidget* parent, double& offset)
{
    bool ok = false;
    const double value = QInputDialog::getDouble(parent, QCoreApplication::translate("Cleanup", "Polygon offset"),
                                                 QCoreApplication::translate("Cleanup", "Offset"), offset, 0.0, 1.0, 2,
                                                 &ok, Qt::WindowFlags(), 0.05);
    if (ok)
        offset = value;
    return ok;
}

// One dialog is shared by all calls: the first call creates it, later ones update it, and done
// deletes it. The QPointer turns null on that deletion and also when the parent window takes the
// dialog with it, so the next call starts a new one instead of using a dangling pointer.
void CleanupDialogs::progress(QWidget* parent, const QString& text, int percent, bool done)
{
    static QPointer<QProgressDialog> dialog;
    if (done) {
        delete dialog.data();
        return;
    }
    if (!dialog) {
        dialog = new QProgressDialog(text, QString(), 0, 100, parent);
        dialog->setWindowModality(Qt::WindowModal);
        // Work that ends within about half a second shows no dialog at all.
        dialog->setMinimumDuration(500);
    }
    dialog->setLabelText(text);
    dialog->setValue(percent);
}

// The reference is good only until set_cleanup_dialogs swaps the object, so callers fetch it anew
// for each question rather than keep it.
CleanupDialogs& cleanup_dialogs() { return *cleanup_dialogs_slot(); }

// The caller owns the returned object and can pass it back later to restore it, which is how a
// temporary replacement is undone.
std::shared_ptr<CleanupDialogs> set_cleanup_dialogs(std::shared_ptr<CleanupDialogs> dialogs)
{
    std::shared_ptr<CleanupDialogs> previous = cleanup_dialogs_slot();
    cleanup_dialogs_slot() = dialogs ? std::move(dialogs) : std::make_shared<CleanupDialogs>();
    return previous;
}

// --- mesh helpers ----------------------------------------------------------------------------

FileTypeFilterList cleanup_mesh_file_types()
{
    FileTypeFilterList list;
    list.push_back(FileTypeFilter{{QStringLiteral("obj")}, QCoreApplication::translate("FileFormat", "Alias / Wavefront"), 0});
    list.push_back(FileTypeFilter{{QStringLiteral("off")}, QCoreApplication::translate("FileFormat", "Object File Format"), 1});
    list.push_back(FileTypeFilter{{QStringLiteral("ply")}, QCoreApplication::translate("FileFormat", "Polygon File Format"), 2});
    list.push_back(FileTypeFilter{{QStringLiteral("stl")}, QCoreApplication::translate("FileFormat", "Stereolithography File"), 3});
    return list;
}

// Returns true only for a mesh the library accepted. On each failure the mesh is left empty and
// one message with the reason goes to the diagnostics, so callers need not report it again.
bool read_cleanup_mesh(const QString& path, TriMeshd& mesh)
{
    mesh.clear();
    const std::string file = QFile::encodeName(path).toStdString();
    // The file comes from anywhere: its header is checked before the mesh library reads it,
    // and a count that still makes the library run out of memory ends only this read.
    std::string why;
    if (check_mesh_file(file, why)) {
        try {
            if (OpenMesh::IO::read_mesh(mesh, file))
                return true;
            why = "the mesh library could not read it";
        } catch (const std::bad_alloc&) {
            why = "not enough memory for the mesh it describes";
        } catch (const std::exception& e) {
            why = e.what();
        }
        // A failed read can leave some vertices or faces behind; they are dropped so that no
        // caller works on half a mesh.
        mesh.clear();
    }
    diag().err("Cannot read the mesh file " + QDir::toNativeSeparators(path).toStdString() + ": " + why);
    return false;
}

// The length of the cross product is twice the face's area, so the threshold refuses slivers whose
// normal would be mostly rounding noise. Legs of 0.001 and 0.0005 at a right angle give 5e-7 and
// are refused; point and normal then stay untouched.
bool cleanup_face_plane(const TriMeshd& mesh, OpenMesh::FaceHandle face, Vec3d& point, Vec3d& normal)
{
    const auto h0 = mesh.halfedge_handle(face);
    const Vec3d a = mesh.point(mesh.from_vertex_handle(h0));
    const Vec3d b = mesh.point(mesh.to_vertex_handle(h0));
    const Vec3d c = mesh.point(mesh.to_vertex_handle(mesh.next_halfedge_handle(h0)));
    const Vec3d n = OpenMesh::cross(b - a, c - a);
    const double length = n.norm();
    if (length < 1e-6)
        return false;
    point = a;
    normal = n / length;
    return true;
}

// P itself is not added for an edge, since it was the Q of the edge before. With P = (0, 0), Q =
// (1, 0) and R = (0.5, -1), the edge adds (0.4, -0.8), (0.6, -0.8) and (1, 0). The size test in
// the loop only bounds the walk, as a triangle yields at most 9 points.
std::vector<Vec3d> widened_face_polygon(const TriMeshd& mesh, OpenMesh::FaceHandle face)
{
    std::vector<Vec3d> polygon;
    const auto h0 = mesh.halfedge_handle(face);
    auto h = h0;
    do {
        const Vec3d p = mesh.point(mesh.from_vertex_handle(h));
        const Vec3d q = mesh.point(mesh.to_vertex_handle(h));
        const auto opposite = mesh.opposite_halfedge_handle(h);
        // A boundary halfedge has no face on its side, so there is no far corner R to reach
        // towards and the outline stays on the edge itself.
        if (!mesh.is_boundary(opposite)) {
            const Vec3d r = mesh.point(mesh.to_vertex_handle(mesh.next_halfedge_handle(opposite)));
            polygon.push_back(0.2 * p + 0.8 * r);
            polygon.push_back(0.2 * q + 0.8 * r);
        }
        polygon.push_back(q);
        h = mesh.next_halfedge_handle(h);
    } while (h != h0 && polygon.size() < 64);
    return polygon;
}

// For a face A, B, C whose first halfedge runs from A to B, the end vertices are B, C, A, and the
// result is A, C, B: the same triangle with its winding, and so its normal, turned round.
std::vector<Vec3d> reversed_face_triangle(const TriMeshd& mesh, OpenMesh::FaceHandle face)
{
    const auto h0 = mesh.halfedge_handle(face);
    const auto h1 = mesh.next_halfedge_handle(h0);
    const auto h2 = mesh.next_halfedge_handle(h1);
    return {mesh.point(mesh.to_vertex_handle(h2)), mesh.point(mesh.to_vertex_handle(h1)),
            mesh.point(mesh.to_vertex_handle(h0))};
}

// --- occlusion search ------------------------------------------------------------------------

OcclusionTriangleSearch::OcclusionTriangleSearch(
    const std::vector<std::shared_ptr<OcclusionPolygonSelection>>& polygons)
{
    // Flattens all polygons into one entry list, each triangle keeping the two-sided flag and
    // offset of its polygon, then builds a mesh and a tree over them. Null polygons are skipped,
    // and no triangles means no tree.
    for (const auto& polygon : polygons) {
        if (!polygon)
            continue;
        for (const OcclusionPolygonSelection::Triangle& t : polygon->triangles())
            m_triangles.push_back(Entry{t, polygon->two_sided(), polygon->offset()});
        // Starting from 0, only negative offsets count: an offset of -0.2 gives a reach of 0.2,
        // while 0.3 changes nothing. The largest value serves for all triangles, since one search
        // covers them all.
        m_extraReach = std::max(m_extraReach, -polygon->offset());
    }
    if (m_triangles.empty())
        return;
    std::vector<KDMeshTriangleT<TriMeshd>> items;
    items.reserve(m_triangles.size());
    for (const Entry& e : m_triangles) {
        // Every entry gets three vertices of its own, even where triangles touch, so no edge is
        // ever shared by too many faces and adding one face cannot block another.
        const auto a = m_mesh.add_vertex(e.triangle.a);
        const auto b = m_mesh.add_vertex(e.triangle.b);
        const auto c = m_mesh.add_vertex(e.triangle.c);
        // A degenerate triangle cannot become a mesh face; it hides nothing either (the ray
        // test rejects it), so it gets a stand-in face only to keep faces and entries in step.
        auto face = m_mesh.add_face(a, b, c);
        if (!face.is_valid())
            face = m_mesh.add_face(a, c, b);
        (void)face;
    }
    // Faces that could not be added leave gaps; the items refer to faces by index, so the
    // search only works when every entry has its face.
    if (m_mesh.n_faces() != m_triangles.size()) {
        // Without a tree, hides goes through m_triangles one by one, so the answers stay the same
        // and only the speed is lost.
        m_mesh.clear();
        return;
    }
    for (int f = 0; f < static_cast<int>(m_triangles.size()); ++f)
        items.emplace_back(&m_mesh, f);
    // The depth limit grows with the triangles, a leaf for every one or two of them: triangles
    // that reach both sides of a split are kept on both, and under a fixed deep limit a few
    // that share one corner made millions of nodes.
    int depth = 1;
    // Takes the smallest depth whose leaf count reaches the number of triangles: 5 triangles give
    // 3 (8 leaves), 1000 give 10 (1024 leaves), and the depth stops at 24 however many there are.
    while (depth < 24 && (size_t(1) << depth) < m_triangles.size())
        ++depth;
    m_tree = std::make_unique<Tree>(depth);
    m_tree->set_items(std::move(items));
    m_tree->build();
}

// The tree only picks candidates; the decision is always triangle_hides, with and without a tree.
// It changes no member, so several threads may call it on one finished search.
bool OcclusionTriangleSearch::hides(const Vec3f& position, const Vec3f& toOrigin) const
{
    const OcclusionPolygonSelection::ScannerRay ray = OcclusionPolygonSelection::scanner_ray(position, toOrigin);
    const Vec3d& origin = ray.origin;
    const Vec3d direction = -ray.toScanner;
    auto test = [&ray](const Entry& e) {
        return OcclusionPolygonSelection::triangle_hides(e.triangle, ray, e.twoSided, e.offset);
    };

    if (!m_tree || !m_tree->root()) {
        for (const Entry& e : m_triangles)
            if (test(e))
                return true;
        return false;
    }
    // A hit counts below distance - offset; a negative offset reaches beyond the point.
    const double reach = std::max(static_cast<double>(ray.distance), 0.0) + m_extraReach + 1e-6;
    // Depth-first walk with an explicit stack. Each step pops one node and pushes at most two, so
    // the stack grows by at most one entry per level, and the depth limit of 24 keeps it far below
    // 128.
    const Tree::Node* stack[128];
    int top = 0;
    stack[top++] = m_tree->root();
    while (top > 0) {
        const Tree::Node* node = stack[--top];
        if (!cleanup_segment_meets_box(origin, direction, reach, node->box_min, node->box_max))
            continue;
        // A node with items is treated as a leaf. A triangle kept in several leaves may be tested
        // more than once, which costs time but cannot change a yes or no answer.
        if (!node->items.empty()) {
            for (const auto* item : node->items)
                if (test(m_triangles[static_cast<size_t>(item->face())]))
                    return true;
            continue;
        }
        if (node->lower && top < 127)
            stack[top++] = node->lower.get();
        if (node->upper && top < 127)
            stack[top++] = node->upper.get();
    }
    return false;
}

// --- the two slots ---------------------------------------------------------------------------

namespace {

// The common start: the file (remembered one first), the mesh read and moved by minus the
// scene translation. False when cancelled or unreadable.
bool cleanup_load_occluder(QWidget* parent, const Vec3d& sceneTranslation, TriMeshd& mesh, QString& file)
{
    std::string remembered;
    interactionSettings().get_string(kCleanupOccluderKey, remembered);
    file = cleanup_dialogs().getOpenFileName(parent, QCoreApplication::translate("Cleanup", "Load occluder"),
                                             QString::fromStdString(remembered),
                                             cleanup_mesh_file_types().filter_string(true));
    if (file.isEmpty())
        return false;
    if (!read_cleanup_mesh(file, mesh))
        return false;
    // The shift is done in double, before any point is narrowed to float. Near 4500000 a float can
    // only step by 0.5, so subtracting after the conversion would ruin the shape of the mesh.
    for (const auto v : mesh.vertices())
        mesh.set_point(v, mesh.point(v) - sceneTranslation);
    diag().out("Mesh: " + std::to_string(mesh.n_vertices()) + " vertices " + std::to_string(mesh.n_faces()) +
               " faces");
    return true;
}

}  // namespace

// Selects the points inside prisms standing on the mesh faces, each between a lower and an upper
// offset along the face normal. Cancelling either question or failing to read the file ends it
// before any selection has changed.
void Cleanup::slotExtrudedPolygonsFromMesh()
{
    TriMeshd mesh;
    QString file;
    if (!cleanup_load_occluder(dialogParent(), m_sceneTranslation, mesh, file))
        return;
    double lower = 0.0, upper = 1.0;
    if (!cleanup_dialogs().getExtrusionOffsets(dialogParent(), lower, upper))
        return;
    diag().out("Offset values: " + QString::number(lower).toStdString() + ", " + QString::number(upper).toStdString());

    const size_t n = m_data ? m_data->size() : 0;
    // One list per cloud, indexed like m_data; disabled clouds keep an empty list so that the
    // indices still match. Without data there are no lists.
    std::vector<SelectionOps> collected(n);
    const std::vector<CleanupCloudFrame> frames = cloudFrames();
    for (const auto face : mesh.faces()) {
        Vec3d point, normal;
        // A face without a reliable normal has no extrusion direction and contributes no prism.
        if (!cleanup_face_plane(mesh, face, point, normal))
            continue;
        Vec3d u, v;
        cleanup_plane_axes(normal, u, v);
        const std::vector<Vec3d> polygon = widened_face_polygon(mesh, face);
        for (size_t i = 0; i < n; ++i) {
            if (!enabled(i))
                continue;
            const CleanupCloudFrame& frame = frames[i];
            // Directions are brought back to unit length because a cloud transform with scale
            // would stretch them; a zero vector is returned as it is to avoid dividing by zero.
            auto unit = [&frame](const Vec3d& d) {
                Vec3f r = frame.vector_to_cloud_f(cleanup_mesh_to_f(d));
                const float l = r.norm();
                return l > 0.0f ? Vec3f(r / l) : r;
            };
            const Vec3f n1 = unit(normal), u1 = unit(u), v1 = unit(v);
            // The prism starts at the lower offset and its height is the difference of the two.
            // Offsets of -0.1 and 0.3 put the base 0.1 behind the face and make the prism 0.4
            // high.
            const Vec3f origin = frame.point_to_cloud_f(cleanup_mesh_to_f(point)) + static_cast<float>(lower) * n1;
            Polygon2D local;
            for (const Vec3d& p : polygon) {
                const Vec3f q = frame.point_to_cloud_f(cleanup_mesh_to_f(p)) - origin;
                // Keeps only the coordinates along u1 and v1. The part along the normal is
                // dropped, so corners borrowed from tilted neighbour faces are flattened into the
                // plane of this face.
                local.add_point(Vec2f(OpenMesh::dot(q, u1), OpenMesh::dot(q, v1)));
            }
            collected[i].operations.push_back(std::make_shared<ExtrudedPolygonSelection>(
                origin, u1, v1, local, static_cast<float>(upper - lower), true, SelectionBase::Union));
        }
    }
    applyMeshOperations(collected, false);
}

// Selects the points that the mesh hides from their scanners. Unlike the prisms, this needs no
// face normal, so every face becomes an operation; degenerate ones are left to the search, where
// they hide nothing.
void Cleanup::slotOcclusionFromMesh()
{
    TriMeshd mesh;
    QString file;
    if (!cleanup_load_occluder(dialogParent(), m_sceneTranslation, mesh, file))
        return;
    double offset = 0.0;
    if (!cleanup_dialogs().getOcclusionOffset(dialogParent(), offset))
        return;
    // Reached only once the file has been read and the offset confirmed, so a cancelled or failed
    // attempt does not replace the remembered name.
    interactionSettings().set_string(kCleanupOccluderKey, file.toStdString());

    const size_t n = m_data ? m_data->size() : 0;
    std::vector<SelectionOps> collected(n);
    const std::vector<CleanupCloudFrame> frames = cloudFrames();
    for (const auto face : mesh.faces()) {
        const std::vector<Vec3d> triangle = reversed_face_triangle(mesh, face);
        for (size_t i = 0; i < n; ++i) {
            if (!enabled(i))
                continue;
            Polygon3D local;
            for (const Vec3d& p : triangle)
                local.add_point(frames[i].point_to_cloud_f(cleanup_mesh_to_f(p)));
            // Each cloud has its own operation because the corners are in that cloud's
            // coordinates; all of them are unions, so their order does not matter to the result.
            collected[i].operations.push_back(std::make_shared<OcclusionPolygonSelection>(
                local, m_twoSided, true, SelectionBase::Union, offset));
        }
    }
    applyMeshOperations(collected, true);
}

// Appends the collected operations to each enabled cloud's current selection and sets the
// selection bits of the points they catch. Clouds are handled in parallel, one job each, and all
// calls that notify others wait until the workers have finished.
void Cleanup::applyMeshOperations(std::vector<SelectionOps>& collected, bool occlusion)
{
    const size_t n = collected.size();
    struct Job
    {
        size_t cloud;
        std::shared_ptr<SplatDataSelection> selection;
        SelectionOps* current;
    };
    // Gathered on the calling thread; the workers touch only each cloud's own bits.
    std::vector<Job> jobs;
    for (size_t i = 0; i < n; ++i) {
        if (!enabled(i))
            continue;
        jobs.push_back(Job{i, m_data->selection_data(i), &m_data->current_ops(i)});
    }
    // Bytes rather than vector<bool>, which packs its elements into shared words: jobs writing the
    // flags of two different clouds would then race.
    std::vector<unsigned char> changed(n, 0);
    std::atomic<std::int64_t> done{0};
    std::int64_t total = 0;
    for (const Job& job : jobs)
        if (job.selection && job.selection->point_data())
            total += static_cast<std::int64_t>(job.selection->point_data()->size());

    auto run = [&]() {
        const int count = static_cast<int>(jobs.size());
#pragma omp parallel for schedule(dynamic, 1)
        for (int j = 0; j < count; ++j) {
            const Job& job = jobs[static_cast<size_t>(j)];
            SelectionOps& ops = collected[job.cloud];
            // The operations are recorded even if the cloud turns out to have no selection object
            // or no usable points; only the marking of points is skipped below.
            for (const auto& op : ops.operations)
                job.current->operations.push_back(op);
            if (!job.selection)
                continue;
            bool any = false;
            if (!occlusion) {
                job.selection->apply_selection_ops_list(ops, 4, &any);
            } else {
                // Every face is one operation in the stored step; the bits are decided for all
                // faces at once through a search tree over their triangles.
                std::vector<std::shared_ptr<OcclusionPolygonSelection>> polygons;
                for (const auto& op : ops.operations)
                    if (auto polygon = std::dynamic_pointer_cast<OcclusionPolygonSelection>(op))
                        polygons.push_back(polygon);
                // Built once per cloud, because the triangles are in that cloud's coordinates, and
                // then only read by the loop over its points.
                const OcclusionTriangleSearch search(polygons);
                PointData* cloud = job.selection->point_data();
                std::vector<unsigned char>* status = cloud ? cloud->status_bits() : nullptr;
                // The loop below writes one status byte per point, so the status array must be at
                // least as long as the cloud. An empty search can hide nothing and saves the whole
                // pass.
                if (!cloud || !status || status->size() < cloud->size() ||
                    !SelectionDataInterfaceSplatData::covers_all_points(*cloud) || search.triangle_count() == 0)
                    continue;
                SelectionDataInterfaceSplatData point(cloud);
                point.checked = false;
                const size_t size = cloud->size();
                for (size_t k = 0; k < size; ++k) {
                    point.index = static_cast<std::int64_t>(k);
                    Vec3f toOrigin;
                    // A point for which no vector to its capture origin can be had is left as it
                    // was, since without a line of sight nothing can be said to hide it.
                    if (point.get_vector_to_capture_origin(toOrigin) && search.hides(point.get_position(), toOrigin)) {
                        unsigned char& b = (*status)[k];
                        // Only a newly set bit counts as a change, so a cloud whose hidden points
                        // were all selected before is not updated again.
                        if ((b & 4) == 0)
                            any = true;
                        b = static_cast<unsigned char>(b | 4);
                    }
                    // Progress is added in blocks of 65536 points, as an atomic addition per point
                    // would slow the threads down. A cloud of 200000 points reports 196608; the
                    // rest is never added, which the display tolerates.
                    if ((k & 0xFFFF) == 0xFFFF)
                        done += 0x10000;
                }
            }
            if (any)
                changed[job.cloud] = 1;
        }
    };

    // With total above 0 the percentage below never divides by zero. The async policy is needed as
    // well: a deferred task would never become ready in wait_for and the waiting loop would not
    // end.
    if (occlusion && total > 0) {
        // A mesh over many points takes a while: the search runs on a worker while the GUI
        // thread shows its progress (user input is held back until it ends).
        auto result = std::async(std::launch::async, run);
        const QString text = QCoreApplication::translate("Cleanup", "Selecting occluded points");
        while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            // Held at 99 while the worker runs; 100 is sent only with the closing call.
            const int percent = static_cast<int>(std::min<std::int64_t>(99, 100 * done.load() / total));
            cleanup_dialogs().progress(dialogParent(), text, percent, false);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // The worker uses this function's locals by reference, so it must have ended before they
        // are read or go out of scope.
        result.get();
        cleanup_dialogs().progress(dialogParent(), text, 100, true);
    } else {
        run();
    }

    // Back on the calling thread, only clouds with newly marked points are updated. The signals go
    // out regardless, because the lists of operations have grown even where no point changed.
    for (size_t i = 0; i < n; ++i)
        if (changed[i])
            m_data->update(i);
    emitSelectionSignals();
}

}  // namespace Xol
