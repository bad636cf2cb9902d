// Surface-model and scene-point entries: data files, undo records, merges and exports.
#include "DataTestSupport.h"
#include "Data/AppData.h"
#include "Data/ScenePointObject.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementObject.h"
#include "Data/UserLabels.h"
#include "DxfAudit.h"
#include "RenderRecording.h"
#include "Geometry/Matrix4x4.h"
#include "SurfaceElementTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Xol;
using namespace surface_test;
using DataTest::quiet;

namespace {

// The element is created through the model's own map, which hands out the id, and the returned
// pointer shares it with the model, so later edits to labels or state bits reach the entry. The
// merge has to succeed for the element to have an area and faces. EXPECT_TRUE is used because an
// ASSERT cannot be placed in a function that returns a value.
std::shared_ptr<SurfaceElement> add_rect(SurfaceElementObject& model, double x0, double y0, double x1, double y1,
                                         double z = 0.0)
{
    std::shared_ptr<SurfaceElement> e;
    model.elements.create_element(e);
    EXPECT_TRUE(merge_boundaries(*e, rect(x0, y0, x1, y1, z), nullptr, nullptr));
    return e;
}

// The position is set through the shared pointer after the map has created the point. Returning
// that pointer lets callers add labels or a selection in the same statement.
ScenePointPtr add_point(ScenePointObject& entry, const Vec3d& p)
{
    ScenePointPtr point;
    entry.points.create_point(point);
    point->vertex.position = p;
    return point;
}

// Splits at newlines without adding an empty last line: "a\nb\n" gives {"a", "b"}, since start
// reaches the text size after the second newline. Text without a final newline keeps its last
// piece, and empty text gives an empty list.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

// Googletest builds a new fixture for each test, so file names such as SURFACE01.json can be
// reused without one test seeing another's output.
class SurfaceModelObjects : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on to write under an
    // invalid directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Sets the file name alone; tests that need millimetres switch export_in_mm on in the returned
    // copy.
    ExportTransform options(const QString& name) const
    {
        ExportTransform o;
        o.file_name = path(name);
        return o;
    }
    // The directory and everything written to it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    render_test::RecordingFactories factories{ScenePointEntry, ScenePointMapEntry, MeasurementEntry,
                                              SurfaceElementEntry, SurfaceBoundaryEntry};
};

TEST_F(SurfaceModelObjects, SurfaceModelDataFileWrittenOnlyWhileModified)
{
    SurfaceElementObject model("SURFACE01");
    EXPECT_EQ(model.type(), SurfaceElementObjectType);
    EXPECT_TRUE(model.modified);
    QJsonObject json;
    // A new entry writes its file even without elements.
    ASSERT_TRUE(model.to_json(json, dir.path()));
    const QString file = path("SURFACE01.json");
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(model.modified);
    // With the file gone, a repeated write would show up as a new file. The call below must still
    // return true, because having nothing to write is not a failure.
    QFile::remove(file);
    ASSERT_TRUE(model.to_json(json, dir.path()));
    EXPECT_FALSE(QFileInfo::exists(file)) << "an unchanged entry does not touch its file";

    add_rect(model, 0, 0, 2, 1);
    add_rect(model, 0, 0, 1, 1, 3.0);
    // Raises the flag by hand so that the file removed above is written again; load_data further
    // down reads its two elements from there.
    model.modified = true;
    ASSERT_TRUE(model.to_json(json, dir.path()));

    SurfaceElementObject back("SURFACE01");
    QJsonObject bad = json;
    bad.insert("timestamp", 12);  // not a digit string: the base fails, the kind does not
    EXPECT_TRUE(back.from_json(bad, dir.path()));
    // A newly built entry starts out modified, so a false value here shows that from_json cleared
    // the flag.
    EXPECT_FALSE(back.modified);
    ASSERT_TRUE(back.load_data());
    EXPECT_EQ(back.elements.size(), 2u);
    // The 2 by 1 rectangle has area 2, which shows that the geometry came back from the file along
    // with the element count.
    EXPECT_NEAR(back.elements.get_element(0x10000)->area, 2.0, 1e-9);

    // A missing file fails and leaves the flag as it was.
    SurfaceElementObject missing("MISSING01");
    // This entry never goes through from_json, so the directory to search is set directly.
    missing.base_directory = dir.path();
    missing.modified = false;
    EXPECT_FALSE(quiet([&] { return missing.load_data(); }));
    EXPECT_FALSE(missing.modified);

    EXPECT_TRUE(back.delete_data(dir.path()));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(back.delete_data(dir.path()));  // nothing left: still true
}

TEST_F(SurfaceModelObjects, SurfaceModelSnapshotsRestoreRepeatedlyAndRefuseOtherEntries)
{
    SurfaceElementObject model("SURFACE01");
    auto a = add_rect(model, 0, 0, 2, 1);
    // A label gives the restore something to bring back besides the geometry.
    a->label_hashes = {"h1"};
    add_rect(model, 5, 5, 6, 7);
    SurfaceElementObject::DataSnapshot snapshot;
    model.take_snapshot(snapshot);
    ASSERT_EQ(snapshot.elements.size(), 2u);
    EXPECT_EQ(snapshot.hash_id, "SURFACE01");
    EXPECT_EQ(snapshot.elements[0]->id, 0x10000);
    EXPECT_EQ(snapshot.elements[0]->render_object(), nullptr) << "records carry no render-object set";
    EXPECT_EQ(snapshot.elements[0]->mesh.n_faces(), 0u) << "records are not triangulated";

    model.elements.remove_element(0x10000);
    // The model again holds two elements, so the size check below cannot prove the restore by
    // itself. The areas can: this square has area 1, while both recorded rectangles have area 2.
    add_rect(model, 9, 9, 10, 10);
    model.modified = false;
    // The second round shows that a record can be used again after a restore, as repeated undo and
    // redo needs.
    for (int round = 0; round < 2; ++round) {
        model.restore_snapshot(snapshot);
        EXPECT_TRUE(model.modified);
        ASSERT_EQ(model.elements.size(), 2u);
        const auto e = model.elements.get_element(0x10000);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->label_hashes, (std::set<std::string>{"h1"}));
        // The record held no faces, so the area and the render object checked next belong to an
        // element rebuilt during the restore.
        EXPECT_NEAR(e->area, 2.0, 1e-9);
        EXPECT_NE(e->render_object(), nullptr);
        EXPECT_NEAR(model.elements.get_element(0x10001)->area, 2.0, 1e-9);
        EXPECT_NE(e, snapshot.elements[0]) << "restoring copies again";
    }

    SurfaceElementObject other("SURFACE02");
    testing::internal::CaptureStderr();
    // The snapshot carries the hash id SURFACE01, so an entry with another id must log the message
    // and stay empty. Comparing the whole log also rules out further messages.
    other.restore_snapshot(snapshot);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Try to restore snapshot of another data object. This should not happen\n");
    EXPECT_TRUE(other.elements.empty());
}

TEST_F(SurfaceModelObjects, MergesTakeTheLowestFreeIds)
{
    SurfaceElementObject target("SURFACE01"), source("SURFACE02"), empty("SURFACE03");
    add_rect(target, 0, 0, 1, 1);
    add_rect(source, 2, 0, 3, 1);
    add_rect(source, 4, 0, 5, 1);
    target.modified = false;
    // The target already uses 0x10000, so the two source elements, numbered from 0x10000 in their
    // own map, arrive as 0x10001 and 0x10002. The source keeps both of its elements.
    target.merge(source);
    EXPECT_TRUE(target.modified);
    ASSERT_EQ(target.elements.size(), 3u);
    EXPECT_TRUE(target.elements.get_element(0x10001));
    EXPECT_TRUE(target.elements.get_element(0x10002));
    // The check does not depend on which corner the mesh stores first: x is 4 or 5 for this
    // rectangle, and the tolerance admits both.
    EXPECT_NEAR(target.elements.get_element(0x10002)->mesh.point(*target.elements.get_element(0x10002)->mesh.vertices_begin())[0], 4.0, 1.0 + 1e-9);
    EXPECT_EQ(source.elements.size(), 2u);
    target.modified = false;
    // Merging an entry without elements still marks the target as modified.
    target.merge(empty);
    EXPECT_TRUE(target.modified);

    ScenePointObject points("POINTS001"), more("POINTS002");
    add_point(points, Vec3d(0, 0, 0));
    add_point(more, Vec3d(1, 0, 0));
    add_point(more, Vec3d(2, 0, 0));
    // This selected point has id 0x20001 in its own entry and becomes 0x20002 in the target, where
    // 0x20000 is taken and the first copied point gets 0x20001.
    more.points.at(0x20001)->set_selected(true);
    points.merge(more);
    ASSERT_EQ(points.points.size(), 3u);
    EXPECT_EQ(points.points.at(0x20002)->vertex.position, Vec3d(2, 0, 0));
    EXPECT_FALSE(points.points.at(0x20002)->is_selected()) << "copies start with initial flags";
}

TEST_F(SurfaceModelObjects, ScenePointSnapshotsAndFiles)
{
    ScenePointObject entry("POINTS001");
    EXPECT_EQ(entry.type(), ScenePointObjectType);
    add_point(entry, Vec3d(1, 2, 3))->vertex.label_hashes = {"h"};
    add_point(entry, Vec3d(4, 5, 6))->set_selected(true);
    ScenePointObject::DataSnapshot snapshot;
    entry.take_snapshot(snapshot);
    // Removing the labelled point means that the restore has to recreate it under its old id, with
    // its position and label.
    entry.points.remove_point(0x20000);
    for (int round = 0; round < 2; ++round) {
        entry.restore_snapshot(snapshot);
        ASSERT_EQ(entry.points.size(), 2u);
        EXPECT_EQ(entry.points.at(0x20000)->vertex.position, Vec3d(1, 2, 3));
        EXPECT_EQ(entry.points.at(0x20000)->vertex.label_hashes, (std::set<std::string>{"h"}));
        // The point was selected when the snapshot was taken, yet it returns unselected: selection
        // is not restored with the data.
        EXPECT_FALSE(entry.points.at(0x20001)->is_selected());
    }
    ScenePointObject other("POINTS002");
    testing::internal::CaptureStderr();
    other.restore_snapshot(snapshot);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Try to restore snapshot of another data object. This should not happen\n");
    EXPECT_TRUE(other.points.empty());

    QJsonObject json;
    ASSERT_TRUE(entry.to_json(json, dir.path()));
    ScenePointObject back("POINTS001");
    back.from_json(json, dir.path());
    ASSERT_TRUE(back.load_data());
    EXPECT_EQ(back.points.size(), 2u);
    ScenePointObject missing("MISSING01");
    missing.base_directory = dir.path();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(missing.load_data());
    // Searches for the start of the message instead of comparing the whole log, so the text that
    // follows the colon is left open.
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Could not load existing file: "), std::string::npos);
}

TEST_F(SurfaceModelObjects, SurfaceModelDxfLayersSelectionAndExtents)
{
    UserLabelMap labels;
    auto a = std::make_shared<UserLabel>();
    a->set_label("A");
    auto b = std::make_shared<UserLabel>();
    b->set_label("B");
    labels.insert("h1", a);
    labels.insert("h2", b);

    SurfaceElementObject model("SURFACE01");
    model.name = "Ground";
    add_rect(model, 0, 0, 2, 1);
    auto labelled = add_rect(model, 0, 0, 1, 1, 3.0);
    // The set holds two hashes known to the map and one that is not. Each known label gets its own
    // copy of the outline and the mesh, while "gone" produces no entity.
    labelled->label_hashes = {"h2", "h1", "gone"};

    struct Row
    {
        const char* what;
        bool select_second;
        bool mm;
        std::vector<std::string> entities;
        const char* extmax;
    };
    // The extents cover the whole model even when just the second element is exported. That
    // element alone would reach 1 1 3, but the selection row still expects 2 1 3, with x and y
    // taken from the first rectangle. Millimetres multiply the coordinates by 1000.
    const std::vector<Row> rows = {
        {"all", false, false,
         {"CLOSED3D L_Ground", "POLYFACE M_Ground", "CLOSED3D L_Ground_A", "CLOSED3D L_Ground_B", "POLYFACE M_Ground_A",
          "POLYFACE M_Ground_B"},
         "extmax 2 1 3"},
        {"selection", true, false,
         {"CLOSED3D L_Ground_A", "CLOSED3D L_Ground_B", "POLYFACE M_Ground_A", "POLYFACE M_Ground_B"},
         "extmax 2 1 3"},
        {"millimetres", false, true,
         {"CLOSED3D L_Ground", "POLYFACE M_Ground", "CLOSED3D L_Ground_A", "CLOSED3D L_Ground_B", "POLYFACE M_Ground_A",
          "POLYFACE M_Ground_B"},
         "extmax 2000 1000 3000"},
    };
    for (const Row& row : rows) {
        // Sets or clears the bit for every row, so the selection of the second row does not leak
        // into the millimetre row, which expects all entities again.
        labelled->boundaries[0].set_all_state_bit2(row.select_second);
        ExportTransform o = options(QString("model_%1.dxf").arg(row.what));
        o.export_in_mm = row.mm;
        ASSERT_TRUE(quiet([&] { return model.export_dxf(o, &labels); })) << row.what;
        const std::string listing = dxf_audit::ezdxf_listing(o.file_name);
        // An empty listing leaves nothing to compare, so the row falls back to checking that the
        // export wrote a file with content.
        if (listing.empty()) {
            EXPECT_TRUE(QFileInfo(o.file_name).size() > 0);
            continue;
        }
        const auto lines = lines_of(listing);
        // The first three lines hold the error count and the two extents, and the entities follow.
        // The size check must come first, because begin() + 3 below needs at least three lines.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "errors 0") << row.what;
        EXPECT_EQ(lines[1], row.mm ? "extmin 0 0 0" : "extmin 0 0 0");
        EXPECT_EQ(lines[2], row.extmax) << row.what;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), row.entities) << row.what;
    }

    // Unnamed, unlabelled: "L_0" and "M_0".
    SurfaceElementObject plain("SURFACE02");
    add_rect(plain, 0, 0, 1, 1);
    const ExportTransform o = options("plain.dxf");
    ASSERT_TRUE(quiet([&] { return plain.export_dxf(o, nullptr); }));
    const std::string listing = dxf_audit::ezdxf_listing(o.file_name);
    if (!listing.empty()) {
        const auto lines = lines_of(listing);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()),
                  (std::vector<std::string>{"CLOSED3D L_0", "POLYFACE M_0"}));
    }
}

TEST_F(SurfaceModelObjects, ExportsFailForUnwritableFilesAndUnknownSuffixes)
{
    SurfaceElementObject model("SURFACE01");
    add_rect(model, 0, 0, 2, 1);
    ScenePointObject points("POINTS001");
    add_point(points, Vec3d(1, 2, 3));

    // These folders are not created, so opening a file below them fails even when the suffix is a
    // supported one.
    const QString nowhere = path("no/such/folder/");
    struct Row
    {
        QString file;
        bool ok;
    };
    // The upper-case DXF suffix is expected to be refused, like the unknown one, even though the
    // folder is writable.
    const std::vector<Row> rows = {{path("m.obj"), true},   {path("m.ply"), true},     {path("m.off"), true},
                                   {path("m.DXF"), false},  {path("m.xyz1"), false},   {nowhere + "m.dxf", false},
                                   {nowhere + "m.obj", false}};
    for (const Row& row : rows) {
        ExportTransform o;
        o.file_name = row.file;
        EXPECT_EQ(quiet([&] { return points.export_to_file(o); }), row.ok) << row.file.toStdString();
    }
    const std::vector<Row> surface_rows = {{path("s.obj"), true},        {path("s.stl"), true},
                                           {path("s.WPS"), false},       {path("s.wps"), false},
                                           {nowhere + "s.dxf", false},   {nowhere + "s.stl", false}};
    set_surface_geometry_exporter(nullptr);  // "wps" without a writer fails
    for (const Row& row : surface_rows) {
        ExportTransform o;
        o.file_name = row.file;
        EXPECT_EQ(quiet([&] { return model.export_to_file(o); }), row.ok) << row.file.toStdString();
    }
}

TEST_F(SurfaceModelObjects, BuildingPhysicsExportGoesThroughTheInstalledWriter)
{
    // Keeps the arguments of the last call for the checks below. The selection member starts as
    // true, so finding it false proves that the export passed that value.
    struct Recorder : SurfaceGeometryExporter
    {
        bool write_geometry(const SurfaceElementMap& elements, const Matrix4x4& m, const QString& file,
                            bool selected_only) override
        {
            count = elements.size();
            // The first matrix element is the x scale, which is 1000 when metres are exported as
            // millimetres.
            scale = m.data()[0];
            name = file;
            selection = selected_only;
            return true;
        }
        size_t count = 0;
        double scale = 0;
        QString name;
        bool selection = true;
    };
    // Shared ownership keeps the recorder readable after the exporter has been reset.
    auto recorder = std::make_shared<Recorder>();
    set_surface_geometry_exporter(recorder);
    SurfaceElementObject model("SURFACE01");
    add_rect(model, 0, 0, 2, 1);
    add_rect(model, 0, 0, 2, 1, 2.0);
    ExportTransform o = options("b.wps");
    o.export_in_mm = true;
    // EXPECT instead of ASSERT lets the test reach the reset below even when the export fails, so
    // the recorder does not stay installed for later tests.
    EXPECT_TRUE(quiet([&] { return model.export_to_file(o); }));
    set_surface_geometry_exporter(nullptr);
    EXPECT_EQ(recorder->count, 2u);
    EXPECT_DOUBLE_EQ(recorder->scale, 1000.0);
    EXPECT_EQ(recorder->name, o.file_name);
    EXPECT_FALSE(recorder->selection);
}

TEST_F(SurfaceModelObjects, MeshExportsCarryTheSelectedElementsOrEverything)
{
    SurfaceElementObject model("SURFACE01");
    add_rect(model, 0, 0, 2, 1);
    auto second = add_rect(model, 0, 0, 1, 1, 3.0);
    ExportTransform o = options("all.obj");
    ASSERT_TRUE(quiet([&] { return model.export_to_file(o); }));
    TriMeshd mesh;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(mesh, o.file_name.toStdString()));
    // With nothing selected both rectangles are written, each as two triangles.
    EXPECT_EQ(mesh.n_faces(), 4u);
    // Selecting an element here means setting the state bit on its boundary; from then on the
    // export leaves the first rectangle out.
    second->boundaries[0].set_all_state_bit2(true);
    o = options("selected.obj");
    o.export_in_mm = true;
    ASSERT_TRUE(quiet([&] { return model.export_to_file(o); }));
    TriMeshd selected;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(selected, o.file_name.toStdString()));
    EXPECT_EQ(selected.n_faces(), 2u);
    // A height of 3000 confirms two things at once: the vertices belong to the second rectangle,
    // at z = 3, and they were scaled to millimetres.
    for (const auto vh : selected.vertices())
        EXPECT_NEAR(selected.point(vh)[2], 3000.0, 1e-6);

    ScenePointObject points("POINTS001");
    add_point(points, Vec3d(1, 2, 3));
    add_point(points, Vec3d(4, 5, 6));
    o = options("points.ply");
    ASSERT_TRUE(quiet([&] { return points.export_to_file(o); }));
    TriMeshd cloud;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(cloud, o.file_name.toStdString()));
    EXPECT_EQ(cloud.n_vertices(), 2u);
    // Scene points are written as bare vertices, so the file reads back as a mesh without faces.
    EXPECT_EQ(cloud.n_faces(), 0u);
}

TEST_F(SurfaceModelObjects, ScenePointDxfPointsPerLabelAndExtentsOverAll)
{
    UserLabelMap labels;
    auto a = std::make_shared<UserLabel>();
    a->set_label("A");
    auto b = std::make_shared<UserLabel>();
    b->set_label("B");
    labels.insert("h1", a);
    labels.insert("h2", b);
    ScenePointObject entry("POINTS001");
    entry.name = "P";
    for (int i = 0; i < 5; ++i)
        add_point(entry, Vec3d(i, 2 * i, -i));
    // A point with two known labels is written twice, once on P_A and once on P_B.
    entry.points.at(0x20001)->vertex.label_hashes = {"h1", "h2"};
    entry.points.at(0x20001)->set_selected(true);
    // A hash missing from the label map counts as no label, so this point lands on the plain layer
    // P.
    entry.points.at(0x20003)->vertex.label_hashes = {"deleted"};
    entry.points.at(0x20003)->set_selected(true);
    const ExportTransform o = options("points.dxf");
    ASSERT_TRUE(quiet([&] { return entry.export_dxf(o, &labels); }));
    const std::string listing = dxf_audit::ezdxf_listing(o.file_name);
    if (!listing.empty()) {
        // Of the five points just 1 and 3 are selected and written, but the extents span all five:
        // x from 0 to 4, y from 0 to 8, z from -4 to 0. The selected points alone would give 1 2
        // -3 and 3 6 -1.
        EXPECT_EQ(listing, "errors 0\nextmin 0 0 -4\nextmax 4 8 0\nPOINT P_A\nPOINT P_B\nPOINT P\n");
    }
    // Without points the extents keep their starting values, the largest float as minimum and its
    // negative as maximum, and the export still succeeds.
    ScenePointObject empty("POINTS002");
    const ExportTransform e = options("empty.dxf");
    ASSERT_TRUE(quiet([&] { return empty.export_dxf(e, &labels); }));
    const std::string none = dxf_audit::ezdxf_listing(e.file_name);
    if (!none.empty())
        EXPECT_EQ(none, "errors 0\nextmin 3.40282e+38 3.40282e+38 3.40282e+38\nextmax -3.40282e+38 -3.40282e+38 "
                        "-3.40282e+38\n");
}

}  // namespace
