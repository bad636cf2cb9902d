/*
 * Writes small DXF files through DxfWriter and checks the polyline and polyface records that land
 * in the ENTITIES section. Each test finishes its writer, reads the file back as lines and
 * compares them with literal group codes and values, so spacing, order and number format all
 * count. Where Python with ezdxf can be run, two of the tests also have the file loaded and
 * audited by that independent reader; otherwise that step is passed over. The last test covers
 * input and writer versions that must be refused without leaving any record.
 */
#include "Data/DxfPolylines.h"

#include "Export/DxfWriter.h"
#include "Geometry/Matrix4x4.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace Xol;

namespace {

using Lines = std::vector<std::string>;

std::string read_all(const QString& path)
{
    QFile file(path);
    // Opened without the Text flag so that the CRLF line ends survive, since entity_lines splits
    // on them. A failed open is recorded as a test failure and the text comes back empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// The lines between "ENTITIES" and the " 0" of its ENDSEC.
Lines entity_lines(const QString& path)
{
    const std::string text = read_all(path);
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Only CRLF ends a line here; text after the last CRLF is dropped.
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    Lines entities;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!inside && lines[i] == "ENTITIES") {
            inside = true;
            continue;
        }
        // Looks one line ahead, because the group code before ENDSEC belongs to the section end
        // and not to an entity. An empty section, "ENTITIES", " 0", "ENDSEC", therefore gives no
        // lines, which RefusalsWriteNothing relies on.
        if (inside && i + 1 < lines.size() && lines[i + 1] == "ENDSEC")
            break;
        if (inside)
            entities.push_back(lines[i]);
    }
    return entities;
}

// Reads the file with ezdxf and returns "<errors> <type>=<count> ..." of model space, or an
// empty string when ezdxf is not available.
std::string ezdxf_summary(const QString& path)
{
    const QString python = QStringLiteral(XOL_PYTHON);
    if (python.isEmpty() || python.endsWith(QLatin1String("NOTFOUND")))
        return {};
    QProcess run;
    run.start(python, {"-c",
                       "import sys\n"
                       "try:\n import ezdxf\nexcept ImportError:\n sys.exit(2)\n"
                       "d = ezdxf.readfile(sys.argv[1])\n"
                       "a = d.audit()\n"
                       "c = {}\n"
                       "for e in d.modelspace(): c[e.dxftype()] = c.get(e.dxftype(), 0) + 1\n"
                       "print(len(a.errors), ' '.join('%s=%d' % kv for kv in sorted(c.items())))\n"
                       "for e in d.modelspace().query('POLYLINE'): print(e.get_mode(), len(e.vertices))\n",
                       path});
    // A Python that cannot start or runs past two minutes is treated like a missing ezdxf (exit
    // code 2): the result is empty and callers skip their comparison. Any other nonzero code fails
    // the test and shows the script's error output.
    if (!run.waitForFinished(120000) || run.exitCode() == 2)
        return {};
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    return run.readAllStandardOutput().toStdString();
}

// Every test gets a fresh fixture and so its own temporary folder, which is removed with the files
// in it when the test ends.
class DxfPolylines : public testing::Test
{
protected:
    QString path(const char* name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// A unit square split along the diagonal a-c, with corner c raised to 0.5. The two faces share a
// and c, so the mesh has four vertices, not six.
TriMeshd two_triangles()
{
    TriMeshd mesh;
    const auto a = mesh.add_vertex(Vec3d(0, 0, 0));
    const auto b = mesh.add_vertex(Vec3d(1, 0, 0));
    const auto c = mesh.add_vertex(Vec3d(1, 1, 0.5));
    const auto d = mesh.add_vertex(Vec3d(0, 1, 0));
    mesh.add_face(a, b, c);
    mesh.add_face(a, c, d);
    return mesh;
}

}  // namespace

TEST_F(DxfPolylines, Polyline2DAnd3DRecords)
{
    const QString file = path("lines.dxf");
    {
        // The writer has a block of its own, so it is finished and destroyed before the file is
        // read back.
        DxfWriter writer(0);
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
        EXPECT_TRUE(write_dxf_polyline(writer, {0.1, 1, 2}, {0, 1.5, 0}, {}, 0, 0.25, "Outline"));
        // Passing z values selects the 3-D record. The last z needs 16 significant digits: with 15
        // it would be written as 6.
        EXPECT_TRUE(write_dxf_polyline(writer, {1, 2}, {3, 4}, {5, 6.000000000000001}, 1, 0, "L3"));
        ASSERT_TRUE(writer.finish());
    }
    const Lines expected = {
        // 2-D: z ignored, flags unchanged.
        " 0", "POLYLINE", " 8", "Outline", " 39", "0.25", " 100", "AcDb2dPolyline", " 66", "1",
        " 10", "0", " 20", "0", " 30", "0", " 70", "0",
        " 0", "VERTEX", " 8", "Outline", " 100", "AcDb2dVertex", " 10", "0.1", " 20", "0",
        " 0", "VERTEX", " 8", "Outline", " 100", "AcDb2dVertex", " 10", "1", " 20", "1.5",
        " 0", "VERTEX", " 8", "Outline", " 100", "AcDb2dVertex", " 10", "2", " 20", "0",
        " 0", "SEQEND",
        // 3-D closed: flags 1 + 8; 16 significant digits.
        " 0", "POLYLINE", " 8", "L3", " 39", "0", " 100", "AcDb3dPolyline", " 66", "1",
        " 10", "0", " 20", "0", " 30", "0", " 70", "9",
        " 0", "VERTEX", " 8", "L3", " 100", "AcDb3dPolylineVertex", " 10", "1", " 20", "3", " 30", "5",
        " 0", "VERTEX", " 8", "L3", " 100", "AcDb3dPolylineVertex", " 10", "2", " 20", "4", " 30",
        "6.000000000000001",
        " 0", "SEQEND"};
    EXPECT_EQ(entity_lines(file), expected);

    // The first number is the count of audit errors, then come the entity counts by type, then one
    // line per polyline with its mode and number of vertices.
    const std::string summary = ezdxf_summary(file);
    if (!summary.empty())
        EXPECT_EQ(summary, "0 POLYLINE=2\nAcDb2dPolyline 3\nAcDb3dPolyline 2\n");
}

TEST_F(DxfPolylines, PolyfaceMeshRecords)
{
    const QString file = path("mesh.dxf");
    const TriMeshd mesh = two_triangles();
    Matrix4x4 shift;
    // Moves x by 10 and leaves y and z alone, so vertex b at (1, 0, 0) is expected at (11, 0, 0).
    shift(0, 3) = 10.0;
    {
        DxfWriter writer(0);
        writer.begin(file, 0, 0, 0, 11, 1, 1, "m");
        EXPECT_TRUE(write_dxf_polyface_mesh(writer, mesh, "Mesh", &shift));
        ASSERT_TRUE(writer.finish());
    }
    Lines expected = {" 0", "POLYLINE", " 8", "Mesh", " 70", "64", " 66", "1", " 10", "0", " 20", "0", " 30", "0",
                      " 71", "4", " 72", "2"};
    const char* coords[4][3] = {{"10", "0", "0"}, {"11", "0", "0"}, {"11", "1", "0.5"}, {"10", "1", "0"}};
    for (const auto& c : coords) {
        const Lines vertex = {" 0", "VERTEX", " 8", "Mesh", " 10", c[0], " 20", c[1], " 30", c[2], " 70", "192"};
        expected.insert(expected.end(), vertex.begin(), vertex.end());
    }
    // Faces name vertices by their 1-based place among the vertex records above: the face a, c, d
    // becomes 1, 3, 4.
    for (const auto& f : {Lines{"1", "2", "3"}, Lines{"1", "3", "4"}}) {
        const Lines face = {" 0", "VERTEX", " 8", "Mesh", " 10", "0", " 20", "0", " 30", "0", " 70", "128",
                            " 71", f[0], " 72", f[1], " 73", f[2]};
        expected.insert(expected.end(), face.begin(), face.end());
    }
    expected.push_back(" 0");
    expected.push_back("SEQEND");
    const Lines written = entity_lines(file);
    // Must stop the test on a mismatch, since the loop below indexes both lists up to the expected
    // size.
    ASSERT_EQ(written.size(), expected.size());
    // The face records list the vertices along each face's halfedge cycle, starting where
    // the mesh library starts it; compare them as rotations.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i > 0 && (written[i - 1] == " 71" || written[i - 1] == " 72" || written[i - 1] == " 73"))
            continue;
        EXPECT_EQ(written[i], expected[i]) << "line " << i;
    }
    for (std::size_t i = 0; i + 5 < written.size(); ++i) {
        // The polyline header also has " 71" followed by " 72", but no " 73" after them, so it is
        // not taken for a face.
        if (written[i] != " 71" || written[i + 2] != " 72" || written[i + 4] != " 73")
            continue;
        const std::string tri = written[i + 1] + written[i + 3] + written[i + 5];
        // Rotations keep the winding, so 231 passes for 123, while a reversed face such as 132
        // fails.
        EXPECT_TRUE(tri == "123" || tri == "231" || tri == "312" || tri == "134" || tri == "341" || tri == "413") << tri;
    }

    const std::string summary = ezdxf_summary(file);
    if (!summary.empty())
        EXPECT_EQ(summary, "0 POLYLINE=1\nAcDbPolyFaceMesh 6\n");  // 4 vertices + 2 faces
}

TEST_F(DxfPolylines, FloatMeshWithoutMatrixWritesStoredCoordinates)
{
    const QString file = path("meshf.dxf");
    TriMeshf mesh;
    const auto a = mesh.add_vertex(Vec3f(0.5f, 0, 0));
    const auto b = mesh.add_vertex(Vec3f(1, 0, 0));
    const auto c = mesh.add_vertex(Vec3f(1, 1, 0));
    mesh.add_face(a, b, c);
    {
        DxfWriter writer(0);
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
        EXPECT_TRUE(write_dxf_polyface_mesh(writer, mesh, "F"));
        ASSERT_TRUE(writer.finish());
    }
    const Lines lines = entity_lines(file);
    // The header takes 18 lines, so the first vertex starts at index 18 and its x value is at
    // index 23. The size check keeps the iterators below in range.
    ASSERT_GT(lines.size(), 24u);
    EXPECT_EQ(Lines(lines.begin() + 18, lines.begin() + 24), (Lines{" 0", "VERTEX", " 8", "F", " 10", "0.5"}));
}

TEST_F(DxfPolylines, RefusalsWriteNothing)
{
    const QString file = path("refused.dxf");
    TriMeshd empty;
    TriMeshd pointsOnly;
    pointsOnly.add_vertex(Vec3d(0, 0, 0));
    {
        DxfWriter writer(0);
        writer.begin(file, 0, 0, 0, 1, 1, 1, "m");
        // Refused in turn: no points, x and y of different lengths, a mesh without vertices, and
        // one with a vertex but no face. The writer must still finish normally afterwards.
        EXPECT_FALSE(write_dxf_polyline(writer, {}, {}, {}, 0, 0, "L"));
        EXPECT_FALSE(write_dxf_polyline(writer, {1, 2}, {1}, {}, 0, 0, "L"));
        EXPECT_FALSE(write_dxf_polyface_mesh(writer, empty, "L"));
        EXPECT_FALSE(write_dxf_polyface_mesh(writer, pointsOnly, "L"));
        ASSERT_TRUE(writer.finish());
    }
    EXPECT_TRUE(entity_lines(file).empty());

    const QString image = path("image.dxf");
    {
        DxfWriter writer(1);
        writer.begin(image, 0, 0, 0, 1, 1, 1, "m");
        // The polyline and mesh below are valid input, so only the writer's version 1 can cause
        // the refusal. Comparing held() before and after shows that the refused calls added
        // nothing to the stream, and each call logs its message once.
        const std::string before = writer.stream().held();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(write_dxf_polyline(writer, {1, 2}, {1, 2}, {}, 0, 0, "L"));
        EXPECT_FALSE(write_dxf_polyface_mesh(writer, two_triangles(), "L"));
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
                  "Unsupported version for this entity\nUnsupported version for this entity\n");
        EXPECT_EQ(writer.stream().held(), before);
        ASSERT_TRUE(writer.finish());
    }
    EXPECT_TRUE(entity_lines(image).empty());
}
