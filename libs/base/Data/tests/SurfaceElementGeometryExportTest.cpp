/*
 * Builds small models from hand-made surface elements, exports them and checks the result by
 * reading the written files back. The WPS tests add elements to a map, hand them to a
 * SurfaceElementGeometryExport, run export_surface_elements_geometry, then call
 * write_wufi_geometry with a matrix and a flag that restricts output to the selection. wps_parse
 * turns the text into a WpsFile whose error string has to be empty before its surfaces are
 * indexed. Expected results depend on the order in which elements are added, because surfaces are
 * written in that order. The last test goes through the objects' own export_to_file instead, which
 * needs globally installed writers.
 */
#include "Data/AppData.h"
#include "Data/MeshObjects.h"
#include "Data/ModelFileExporters.h"
#include "Data/SurfaceElementGeometryExport.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/Matrix4x4.h"
#include "SurfaceElementTestSupport.h"
#include "Utils/tests/StreamCapture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Xol {
namespace {

using ::testing::HasSubstr;

// One surface of a parsed file.
struct WpsSurface
{
    std::string kind;
    // 1-based position within the same file: an opaque surface names itself, a transparent one
    // names its wall.
    int reference = 0;
    Vec3d normal;
    std::vector<Vec3d> vertices;
};

// Result of wps_parse. An empty error means the whole text matched the format; otherwise surfaces
// holds only what was read before the mismatch, and count stays -1 if the file could not be
// opened.
struct WpsFile
{
    std::vector<std::string> header;
    int count = -1;
    std::vector<WpsSurface> surfaces;
    std::string error;
};

// Splits with std::getline, so a separator at the very end adds no empty part: "a\nb\n" gives two
// lines. Empty parts in the middle are kept, which lets a stray blank line at the end of a file
// still show up.
std::vector<std::string> wps_split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// A small reader of the format: header, S, then per surface the kind line, "1", V and V
// coordinate lines; nothing may follow.
WpsFile wps_parse(const QString& path)
{
    WpsFile out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = "unreadable";
        return out;
    }
    const std::vector<std::string> lines = wps_split(file.readAll().toStdString(), '\n');
    size_t at = 0;
    // Past the end this yields "<end>", which fails the field count checks below; where a lone
    // number is expected, std::stoi throws on it and the test fails that way.
    auto next = [&]() -> std::string { return at < lines.size() ? lines[at++] : std::string("<end>"); };
    // A braced list evaluates its elements left to right, so the two calls take the header lines
    // in file order.
    out.header = {next(), next()};
    out.count = std::stoi(next());
    for (int s = 0; s < out.count; ++s) {
        const std::vector<std::string> f = wps_split(next(), ';');
        // The last condition also consumes the "1" line. It runs only if the fields before it
        // matched, so on success the next line read is the vertex count.
        if (f.size() != 7 || f[1] != "Zone 1" || f[2] != "Outer air" || next() != "1") {
            out.error = "bad surface line " + std::to_string(s);
            return out;
        }
        WpsSurface surface{f[0], std::stoi(f[3]), Vec3d(std::stod(f[4]), std::stod(f[5]), std::stod(f[6])), {}};
        const int v = std::stoi(next());
        for (int i = 0; i < v; ++i) {
            const std::vector<std::string> c = wps_split(next(), ';');
            if (c.size() != 3) {
                out.error = "bad vertex line";
                return out;
            }
            surface.vertices.emplace_back(std::stod(c[0]), std::stod(c[1]), std::stod(c[2]));
        }
        out.surfaces.push_back(surface);
    }
    // Equality means each line was consumed; a file with more surfaces than its count says ends up
    // here.
    if (at != lines.size())
        out.error = "trailing lines";
    return out;
}

// Parallelogram that starts at o and runs along du first, so its normal points along du x dv.
// Swapping du and dv turns the face around: (Y, X) gives -z, (X, Y) gives +z.
std::vector<ConstraintVertex> wps_ring(const Vec3d& o, const Vec3d& du, const Vec3d& dv)
{
    return {ConstraintVertex(o), ConstraintVertex(o + du), ConstraintVertex(o + du + dv), ConstraintVertex(o + dv)};
}

// Creates an element and merges the polygons in the given order: the outer loop comes first, then
// any holes. A failed merge is recorded without stopping, and the element is returned anyway.
std::shared_ptr<SurfaceElement> wps_add(SurfaceElementMap& map, const std::vector<std::vector<ConstraintVertex>>& polygons)
{
    std::shared_ptr<SurfaceElement> e;
    map.create_element(e);
    for (const auto& p : polygons)
        EXPECT_TRUE(merge_boundaries(*e, p, nullptr, nullptr));
    return e;
}

// A 4 x 3 x 2.5 room with outward-oriented faces; the front wall (y = 0) has a 1 x 1 window.
// `lift` moves one corner of the right wall upwards (within the gluing tolerance).
void wps_box_room(SurfaceElementMap& map, double lift = 0.0)
{
    // Elements are added as floor, ceiling, front, back, left, right; the tests rely on that order
    // when they index surfaces and map entries.
    const Vec3d X(4, 0, 0), Y(0, 3, 0), Z(0, 0, 2.5);
    const Vec3d o(0, 0, 0);
    wps_add(map, {wps_ring(o, Y, X)});                                          // floor, -z
    wps_add(map, {wps_ring(Z, X, Y)});                                          // ceiling, +z
    wps_add(map, {wps_ring(o, X, Z), wps_ring(Vec3d(1, 0, 0.8), Vec3d(1, 0, 0), Vec3d(0, 0, 1))});  // front
    wps_add(map, {wps_ring(Y, Z, X)});                                          // back, +y
    wps_add(map, {wps_ring(o, Z, Y)});                                          // left, -x
    auto right = wps_ring(X, Y, Z);                                             // right, +x
    // Index 2 is o + du + dv, here (4, 3, 2.5), the corner shared with the ceiling and the back
    // wall. Only the right wall's copy moves, so the copies disagree by `lift`.
    right[2].position[2] += lift;
    wps_add(map, {right});
}

// Each test gets its own temporary directory, which is removed with its contents when the fixture
// is destroyed, so file names can't collide between tests.
class SurfaceElementGeometryExportTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

// The expected texts fit fixed notation with 14 decimals and the trailing zeros cut. 1e-14 is the
// last digit that survives, -1e-15 rounds to zero but keeps its sign, and 1234.56789 shows the
// binary rounding of the double in its 14th decimal. Zeros before the decimal point stay, as in
// "100".
TEST_F(SurfaceElementGeometryExportTest, NumberForm)
{
    const std::pair<double, const char*> table[] = {
        {2.0, "2"},       {0.5, "0.5"},   {0.1, "0.1"},   {-1e-15, "-0"}, {1234.56789, "1234.56789000000003"},
        {0.0, "0"},       {-2.25, "-2.25"}, {100.0, "100"}, {1e-14, "0.00000000000001"},
    };
    for (const auto& [value, text] : table)
        EXPECT_EQ(SurfaceElementGeometryExport::format_number(value), text) << value;
}

// The box room: every element's outer loop, the window as a transparent surface referring to
// its wall, normals the negated element normals, each loop planar.
TEST_F(SurfaceElementGeometryExportTest, BoxRoomWithWindow)
{
    SurfaceElementMap map;
    wps_box_room(map, 0.003);
    SurfaceElementGeometryExport geometry(map.elements());
    // One plane per element: the window is a hole in the front wall and adds none.
    EXPECT_EQ(geometry.planes().size(), 6u);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(geometry.export_surface_elements_geometry());
    ASSERT_TRUE(geometry.write_wufi_geometry(Matrix4x4(), path("room.wps"), false));
    const std::string distances = ::testing::internal::GetCapturedStdout();

    const WpsFile file = wps_parse(path("room.wps"));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.header[0], "WUFIplus geometric data exported from SketchUp");
    EXPECT_EQ(file.header[1], "1");
    // Fatal on a mismatch, because the loop below indexes seven surfaces: six faces and the
    // window.
    ASSERT_EQ(file.count, 7);
    const std::vector<std::string> kinds{"Opaque", "Opaque", "Opaque", "Transparent", "Opaque", "Opaque", "Opaque"};
    // The window is written fourth and refers to its wall, 3. It still takes up a position, so the
    // back wall refers to itself as 5, not 4.
    const std::vector<int> references{1, 2, 3, 3, 5, 6, 7};
    const std::vector<Vec3d> inward{Vec3d(0, 0, 1), Vec3d(0, 0, -1), Vec3d(0, 1, 0), Vec3d(0, 1, 0),
                                    Vec3d(0, -1, 0), Vec3d(1, 0, 0), Vec3d(-1, 0, 0)};
    std::map<int, std::vector<Vec3d>> corners;
    for (int s = 0; s < 7; ++s) {
        const WpsSurface& surface = file.surfaces[s];
        EXPECT_EQ(surface.kind, kinds[s]) << s;
        EXPECT_EQ(surface.reference, references[s]) << s;
        EXPECT_NEAR(surface.normal.norm(), 1.0, 1e-12);
        // Surfaces 5 and 6 are the left and right walls. For them a dot product above 0.999 is
        // enough, which allows a tilt of about 2.5 degrees.
        if (s != 5 && s != 6)  // the walls next to the lifted corner tilt slightly
            EXPECT_LT((surface.normal - inward[s]).norm(), 1e-12) << s;
        else
            EXPECT_GT(surface.normal | inward[s], 0.999) << s;
        // At least four rather than exactly four, so a loop may carry additional vertices.
        ASSERT_GE(surface.vertices.size(), 4u) << s;
        // Projects the offset from the first vertex onto the unit normal, which is the distance
        // from the surface's plane.
        for (const Vec3d& q : surface.vertices)
            EXPECT_LT(std::abs((q - surface.vertices[0]) | surface.normal), 1e-9) << "surface " << s;
    }
    EXPECT_EQ(file.surfaces[3].vertices.size(), 4u) << "the window";
    for (const Vec3d& q : file.surfaces[3].vertices) {
        EXPECT_NEAR(q[1], 0.0, 1e-12);
        EXPECT_TRUE(std::abs(q[0] - 1) < 1e-12 || std::abs(q[0] - 2) < 1e-12);
    }
    // Neighbouring surfaces share their corners exactly: the lifted corner lies on the
    // ceiling, the back and the right wall at once.
    const Vec3d lifted = [&] {
        // Looks for the right wall's vertex that is high in both y and z. If there were none, the
        // origin returned below would fail the ceiling check, as it lies 2.5 under that plane.
        for (const Vec3d& q : file.surfaces[6].vertices)
            if (q[2] > 2)
                if (q[1] > 2)
                    return q;
        return Vec3d(0, 0, 0);
    }();
    // Ceiling, back and right wall: the point has to lie in all three planes.
    for (int s : {1, 4, 6})
        EXPECT_LT(std::abs((lifted - file.surfaces[s].vertices[0]) | file.surfaces[s].normal), 1e-9) << s;
    // Lying in the plane isn't enough for a closed room; the ceiling loop must also have a vertex
    // at this point.
    bool sharedByCeiling = false;
    for (const Vec3d& q : file.surfaces[1].vertices)
        sharedByCeiling = sharedByCeiling || (q - lifted).norm() < 1e-12;
    EXPECT_TRUE(sharedByCeiling);
    // One line of distances per surface.
    EXPECT_EQ(std::count(distances.begin(), distances.end(), '\n'), 7);
}

// Computes the geometry once and writes it several times, varying the selection and the matrix.
// The selection is changed after the computation, so it has to be evaluated when writing.
TEST_F(SurfaceElementGeometryExportTest, SelectionMatrixAndFailures)
{
    SurfaceElementMap map;
    wps_box_room(map);
    SurfaceElementGeometryExport geometry(map.elements());
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(geometry.export_surface_elements_geometry());

    // Only the front wall fully selected, the floor partly: the wall and its window.
    auto front = std::next(map.elements().begin(), 2)->second;
    // The map iterates in creation order, so the first entry is the floor and the third the front
    // wall.
    auto floor = map.elements().begin()->second;
    // Only the wall's outer loop is marked. The window's own loop stays unselected and is written
    // because its wall is.
    front->boundaries[0].set_vertex_state_bits(2, true);
    // One marked vertex out of four doesn't select the floor, so it is left out.
    floor->boundaries[0].set_vertex_flag(0, 2, true);
    ASSERT_TRUE(geometry.write_wufi_geometry(Matrix4x4(), path("selected.wps"), true));
    WpsFile file = wps_parse(path("selected.wps"));
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.count, 2);
    EXPECT_EQ(file.surfaces[1].kind, "Transparent");
    // References count the surfaces written to this file, so the wall is 1 here although it is 3
    // in the full export.
    EXPECT_EQ(file.surfaces[1].reference, 1);

    // Millimetres and a shift; a fourth row that halves; normals stay unit length.
    Matrix4x4 m;
    // Only the first three diagonal entries are set; the matrix is expected to start as the
    // identity, with 1 at (3, 3).
    for (int i = 0; i < 3; ++i)
        m(i, i) = 1000;
    m(0, 3) = 5;
    ASSERT_TRUE(geometry.write_wufi_geometry(m, path("mm.wps"), true));
    file = wps_parse(path("mm.wps"));
    ASSERT_EQ(file.error, "");
    EXPECT_LT((file.surfaces[0].normal - Vec3d(0, 1, 0)).norm(), 1e-12);
    double maxX = 0;
    for (const Vec3d& q : file.surfaces[0].vertices)
        maxX = std::max(maxX, q[0]);
    // The wall's far corner is at x = 4, so 4 * 1000 + 5 = 4005.
    EXPECT_DOUBLE_EQ(maxX, 4005.0);
    // Points are divided by the fourth coordinate, which is now 2: 4005 / 2 = 2002.5.
    m(3, 3) = 2;
    ASSERT_TRUE(geometry.write_wufi_geometry(m, path("half.wps"), true));
    file = wps_parse(path("half.wps"));
    maxX = 0;
    for (const Vec3d& q : file.surfaces[0].vertices)
        maxX = std::max(maxX, q[0]);
    EXPECT_DOUBLE_EQ(maxX, 2002.5);

    // A non-uniform scale keeps the normal perpendicular to the written surface: a slanted
    // roof plane scaled by 2 in x.
    SurfaceElementMap roofs;
    // The plane's normal runs along (-1, 0, 1). Stretching turns the slope (1, 0, 1) into (2, 0,
    // 1), and the old normal is no longer perpendicular to it: the dot product is -1. A normal
    // along (-1, 0, 2) is needed, so transforming it like a direction would fail below.
    wps_add(roofs, {wps_ring(Vec3d(0, 0, 0), Vec3d(1, 0, 1), Vec3d(0, 1, 0))});
    SurfaceElementGeometryExport roof(roofs.elements());
    roof.export_surface_elements_geometry();
    Matrix4x4 stretch;
    stretch(0, 0) = 2;
    ASSERT_TRUE(roof.write_wufi_geometry(stretch, path("roof.wps"), false));
    file = wps_parse(path("roof.wps"));
    ASSERT_EQ(file.count, 1);
    const WpsSurface& r = file.surfaces[0];
    for (const Vec3d& q : r.vertices)
        EXPECT_LT(std::abs((q - r.vertices[0]) | r.normal), 1e-9);

    // Unopenable: false and silent. Nothing to export: the header with S = 0.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(geometry.write_wufi_geometry(m, path("no/such/folder/x.wps"), false));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    SurfaceElementMap empty;
    SurfaceElementGeometryExport none(empty.elements());
    none.export_surface_elements_geometry();
    ASSERT_TRUE(none.write_wufi_geometry(Matrix4x4(), path("empty.wps"), false));
    // Compared as raw bytes, since wps_parse would not notice a missing final newline.
    QFile emptyFile(path("empty.wps"));
    ASSERT_TRUE(emptyFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(emptyFile.readAll().toStdString(), "WUFIplus geometric data exported from SketchUp\n1\n0\n");
    ::testing::internal::GetCapturedStdout();
}

// A pyramid: four roof planes meet at the apex, which keeps its position and is reported;
// the export still succeeds.
TEST_F(SurfaceElementGeometryExportTest, FourPlanesAtAVertex)
{
    SurfaceElementMap map;
    // Three planes fix a point, as at the corners of the box. At the apex four planes meet, and in
    // general no single point lies on all of them once they are adjusted.
    const Vec3d a(0, 0, 0), b(2, 0, 0), c(2, 2, 0), d(0, 2, 0), apex(1, 1, 1.5);
    auto tri = [](const Vec3d& p, const Vec3d& q, const Vec3d& r) {
        return std::vector<ConstraintVertex>{ConstraintVertex(p), ConstraintVertex(q), ConstraintVertex(r)};
    };
    wps_add(map, {{ConstraintVertex(a), ConstraintVertex(d), ConstraintVertex(c), ConstraintVertex(b)}});
    wps_add(map, {tri(a, b, apex)});
    wps_add(map, {tri(b, c, apex)});
    wps_add(map, {tri(c, d, apex)});
    wps_add(map, {tri(d, a, apex)});
    SurfaceElementGeometryExport geometry(map.elements());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(geometry.export_surface_elements_geometry());
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_THAT(err, HasSubstr("Multiple adjacent regions. Unable to flatten vertex: "));
    ASSERT_TRUE(geometry.write_wufi_geometry(Matrix4x4(), path("pyramid.wps"), false));
    ::testing::internal::GetCapturedStdout();
    const WpsFile file = wps_parse(path("pyramid.wps"));
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.count, 5);
    bool apexKept = false;
    // The apex has to turn up unmoved in at least one written loop.
    for (const WpsSurface& s : file.surfaces)
        for (const Vec3d& q : s.vertices)
            apexKept = apexKept || (q - apex).norm() < 1e-12;
    EXPECT_TRUE(apexKept);

    // Loops of an unknown element: none.
    SurfaceElementGeometryExport::LoopList loops{{1, 2}};
    EXPECT_FALSE(geometry.collect_boundary_vertices(loops, 12345));
    EXPECT_TRUE(loops.empty());
}

// The installed writers behind the entries' exports.
TEST_F(SurfaceElementGeometryExportTest, EntriesExportThroughTheInstalledWriters)
{
    // Sets process-wide writers that export_to_file uses; the end of the test resets both to null
    // so that they don't carry over to other tests.
    install_model_file_exporters();
    SurfaceElementObject model("SURFACE01");
    wps_box_room(model.elements);
    ExportTransform options;
    options.file_name = path("model.wps");
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(model.export_to_file(options));
    ::testing::internal::GetCapturedStdout();
    // Same room as above, so again six faces plus the window.
    EXPECT_EQ(wps_parse(path("model.wps")).count, 7);

    TexturedMeshObject textured("TEXTURED1");
    TexturedMeshLayer layer;
    layer.mesh.request_vertex_texcoords2D();
    const auto v0 = layer.mesh.add_vertex(TriMeshd::Point(0, 0, 0));
    const auto v1 = layer.mesh.add_vertex(TriMeshd::Point(1, 0, 0));
    const auto v2 = layer.mesh.add_vertex(TriMeshd::Point(0, 1, 0));
    layer.mesh.add_face(v0, v1, v2);
    layer.texture = QImage(4, 4, QImage::Format_RGB32);
    layer.texture.fill(Qt::green);
    textured.create_textured_mesh_drawable()->layers.push_back(layer);
    options.file_name = path("textured mesh.obj");
    // Millimetre output multiplies the coordinates by 1000: the vertex at x = 1 is expected as
    // 1000.000000.
    options.export_in_mm = true;
    EXPECT_TRUE(textured.export_to_file(options));
    QFile obj(path("textured mesh.obj"));
    ASSERT_TRUE(obj.open(QIODevice::ReadOnly));
    EXPECT_THAT(obj.readAll().toStdString(), HasSubstr("v 1000.000000 0.000000 0.000000\n"));
    // The texture is written next to the OBJ file, under its base name with the space replaced by
    // an underscore and a four-digit layer number.
    EXPECT_TRUE(QFileInfo::exists(path("textured_mesh_tex0000.png")));
    set_textured_mesh_exporter(nullptr);
    set_surface_geometry_exporter(nullptr);
}

}  // namespace
}  // namespace Xol
