#include "Sketch/Sketch2DObject.h"

#include "Data/ScenePoint.h"
#include "Data/Sketch2D.h"
#include "Data/tests/DxfAudit.h"
#include "Data/tests/RenderRecording.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/PointData.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Xol;

namespace {

// ezdxf's reading of a drawing: "errors N", the extents, the unit code and one line per
// model-space entity with its layer and its defining values. Empty without ezdxf.
std::string sketch_export_listing(const QString& path)
{
    const char* script =
        "import sys\n"
        "try:\n import ezdxf\nexcept ImportError:\n sys.exit(2)\n"
        "d = ezdxf.readfile(sys.argv[1])\n"
        "a = d.audit()\n"
        "print('errors', len(a.errors))\n"
        "print('extmin %.6g %.6g %.6g' % tuple(d.header['$EXTMIN']))\n"
        "print('extmax %.6g %.6g %.6g' % tuple(d.header['$EXTMAX']))\n"
        "print('units', d.header.get('$INSUNITS', -1))\n"
        "f = lambda v: ' '.join('%.6g' % c for c in v)\n"
        "for e in d.modelspace():\n"
        " t = e.dxftype(); l = e.dxf.layer\n"
        " if t == 'POINT': print(t, l, f(e.dxf.location))\n"
        " elif t == 'LINE': print(t, l, f(e.dxf.start), '|', f(e.dxf.end))\n"
        " elif t == 'TEXT': print(t, l, e.dxf.text, '|', f(e.dxf.insert), '|', '%.6g' % e.dxf.height)\n"
        " elif t == 'POLYLINE': print(t, l, 'closed' if e.is_closed else 'open', len(list(e.vertices)), f(list(e.points())[0]))\n"
        " elif t == 'IMAGE': print(t, l, e.image_def.dxf.filename, '|', f(e.dxf.insert), '|', f(e.dxf.u_pixel))\n"
        " else: print(t, l)\n";
    return dxf_audit::run_ezdxf_script(script, path);
}

std::vector<std::string> sketch_export_lines(const std::string& text, const std::string& prefix = {})
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

class SketchExportTest : public ::testing::Test
{
protected:
    render_test::RecordingFactories factories{Sketch2DEntry, ScenePointEntry};
    QTemporaryDir dir;
    Sketch2DObject entry{"SKX"};
    Sketch2D* sketch = nullptr;

    void SetUp() override
    {
        entry.base_directory = dir.path();
        sketch = entry.create_sketch();
        sketch->set_frame(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0));
    }
    void TearDown() override { UnitConverter::create_unit(UnitConverter::instance(), Units::METER, 0); }

    // Two plain points, density points 0.5, 1, 2 with threshold 1, a square, an open
    // polyline, one segment pair plus an unpaired point.
    void fill()
    {
        sketch->points = {Vec2f(1, 1), Vec2f(2, 1)};
        sketch->density_points = {Vec3f(3, 3, 0.5f), Vec3f(4, 4, 1.0f), Vec3f(5, 5, 2.0f)};
        sketch->density_threshold = 1.0f;
        Polygon2D square(true), open(false);
        for (const Vec2f& p : {Vec2f(0, 0), Vec2f(2, 0), Vec2f(2, 2), Vec2f(0, 2)})
            square.add_point(p);
        open.add_point(Vec2f(0, 5));
        open.add_point(Vec2f(1, 5));
        sketch->polygons = {square, Polygon2D(true)};
        sketch->polylines = {open};
        sketch->segments = {Vec2f(0, 0), Vec2f(0, 3), Vec2f(9, 9)};
    }
    // A scene point at that position with those label names.
    void associate(const Vec3d& position, std::vector<std::string> names)
    {
        auto point = std::make_shared<ScenePoint>(int(sketch->associated_scene_points.size()));
        point->vertex.position = position;
        sketch->associated_scene_points.push_back({point, std::move(names)});
    }
    ExportTransform options(const char* file, std::int64_t id = Sketch2DObject::kGeometryDxfId)
    {
        ExportTransform o;
        o.file_name = dir.filePath(QString::fromLatin1(file));
        o.file_type.id = id;
        return o;
    }
};

}  // namespace

TEST_F(SketchExportTest, EmptyFlatDrawingHasTheGrownDefaultBox)
{
    ExportTransform o = options("empty.dxf");
    ASSERT_TRUE(entry.export_to_file(o));
    EXPECT_EQ(entry.exported_to, o.file_name);
    EXPECT_EQ(entry.name, "empty");
    const std::string listing = sketch_export_listing(o.file_name);
    if (listing.empty())
        GTEST_SKIP() << "ezdxf not available";
    EXPECT_EQ(listing, "errors 0\nextmin -1.01 -1.01 0\nextmax 1.01 1.01 0\nunits 6\n");
}

TEST_F(SketchExportTest, FlatGeometryWithSceneTranslationCrossesAndHeightMarks)
{
    fill();
    associate(Vec3d(1, 1, 0), {});
    associate(Vec3d(2, 2, -1.5), {"Floor", "Wall"});
    ExportTransform o = options("flat.dxf");
    o.use_scene_translation = true;
    o.scene_translation = Vec3d(10, 20, 30);
    o.export_points_as_cross = true;
    entry.name = "kept";
    ASSERT_TRUE(entry.export_to_file(o));
    EXPECT_EQ(entry.name, "kept");
    const std::string listing = sketch_export_listing(o.file_name);
    if (listing.empty())
        GTEST_SKIP() << "ezdxf not available";
    EXPECT_EQ(sketch_export_lines(listing, "errors")[0], "errors 0");
    // Box (0, 0)-(9, 9) (the unpaired segment point counts) grown by 1 % about its centre,
    // shifted by (10, 20).
    EXPECT_EQ(sketch_export_lines(listing, "extmin")[0], "extmin 9.955 19.955 0");
    EXPECT_EQ(sketch_export_lines(listing, "extmax")[0], "extmax 19.045 29.045 0");
    const auto polylines = sketch_export_lines(listing, "POLYLINE");
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0], "POLYLINE 0 closed 4 10 20 0");
    EXPECT_EQ(polylines[1], "POLYLINE 0 open 2 10 25 0");
    const auto lines0 = sketch_export_lines(listing, "LINE 0 ");
    // One segment, then two crosses per exported point: 2 plain + 2 density points.
    ASSERT_EQ(lines0.size(), 1u + 2u * 4u);
    EXPECT_EQ(lines0[0], "LINE 0 10 20 0 | 10 23 0");
    EXPECT_EQ(lines0[1], "LINE 0 10.999 21 0 | 11.001 21 0");
    EXPECT_TRUE(sketch_export_lines(listing, "POINT").empty());
    // Height marks: layer "1" for the point without names, one mark per name otherwise.
    const auto texts = sketch_export_lines(listing, "TEXT");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].rfind("TEXT 1 +0", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1].rfind("TEXT Floor -1.5", 0), 0u) << texts[1];
    EXPECT_NE(texts[1].find("| 12.0333 22.025 0 | 0.05"), std::string::npos) << texts[1];
    EXPECT_EQ(texts[2].rfind("TEXT Wall -1.5", 0), 0u) << texts[2];
    EXPECT_EQ(sketch_export_lines(listing, "LINE 1 ").size(), 2u);
    EXPECT_EQ(sketch_export_lines(listing, "LINE Floor ").size(), 2u);
}

TEST_F(SketchExportTest, InThreeDTheSceneTranslationIsAddedAndPointsStayPoints)
{
    fill();
    sketch->set_frame(Vec3f(0, 0, 1), Vec3f(1, 0, 0), Vec3f(0, 0, 1));  // a wall: v goes up
    ExportTransform o = options("wall.dxf");
    o.export_sketch_3D = true;
    o.use_scene_translation = true;
    o.scene_translation = Vec3d(10, 20, 30);
    o.export_points_as_cross = true;
    ASSERT_TRUE(entry.export_to_file(o));
    const std::string listing = sketch_export_listing(o.file_name);
    if (listing.empty())
        GTEST_SKIP() << "ezdxf not available";
    EXPECT_EQ(sketch_export_lines(listing, "errors")[0], "errors 0");
    const auto points = sketch_export_lines(listing, "POINT");
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], "POINT 0 11 20 32");
    EXPECT_EQ(points[3], "POINT 0 15 20 36");
    EXPECT_EQ(sketch_export_lines(listing, "POLYLINE")[0], "POLYLINE 0 closed 4 10 20 31");
}

TEST_F(SketchExportTest, FeetApplyToDrawingsOnly)
{
    fill();
    UnitConverter::create_unit(UnitConverter::instance(), Units::FOOT, 0);
    const double feet = 1.0 / UnitConverter::instance()->to_meter(1.0);
    ExportTransform o = options("feet.dxf");
    ASSERT_TRUE(entry.export_to_file(o));
    ExportTransform x = options("feet.xyz");
    ASSERT_TRUE(entry.export_to_file(x));
    std::ifstream in(x.file_name.toStdString());
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "1.000000000000 1.000000000000 0.000000000000");
    const std::string listing = sketch_export_listing(o.file_name);
    if (listing.empty())
        GTEST_SKIP() << "ezdxf not available";
    EXPECT_EQ(sketch_export_lines(listing, "units")[0], "units 2");
    char expected[64];
    std::snprintf(expected, sizeof expected, "POINT 0 %.6g %.6g 0", feet, feet);
    EXPECT_EQ(sketch_export_lines(listing, "POINT")[0], expected);
}

TEST_F(SketchExportTest, PointFilesHoldPlainAndVisibleDensityPoints)
{
    fill();
    ExportTransform x = options("points.xyz");
    ASSERT_TRUE(entry.export_to_file(x));
    std::ifstream in(x.file_name.toStdString());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "4.000000000000 4.000000000000 0.000000000000");

    ExportTransform e = options("points.e57");
    ASSERT_TRUE(entry.export_to_file(e));
    E57Reader reader;
    ASSERT_TRUE(reader.open(e.file_name.toStdString()));
    ASSERT_EQ(reader.n_scans(), 1u);
    PointData cloud;
    ASSERT_TRUE(reader.get_range_data(0, &cloud));
    EXPECT_EQ(cloud.size(), 4u);
    std::string scan_name;
    EXPECT_TRUE(cloud.cloud_properties().get_string("name", scan_name));
    EXPECT_EQ(scan_name, "points");
}

TEST_F(SketchExportTest, OrthoPhotoWritesFourDrawingsAndOnePictureCopyPerTile)
{
    sketch->ortho_tiles.set_tile_size(2.0f, 0.0f);
    sketch->ortho_tiles.set_tile_dimension(4);
    for (const Vec2i& key : {Vec2i(3, -2), Vec2i(0, 0)}) {
        sketch->ortho_tiles.insert_tile(key);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(dir.filePath("SKX" + OrthoTileStore::tile_filename(key) + ".png")));
    }
    QDir(dir.path()).mkdir("out");
    ExportTransform o = options("out/plan.dxf", Sketch2DObject::kOrthoPhotoDxfId);
    ASSERT_TRUE(entry.export_to_file(o));
    EXPECT_EQ(entry.exported_to, o.file_name);
    const QDir out(dir.filePath("out"));
    QStringList files = out.entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"plan_R13.dxf", "plan_R13_absolute.dxf", "plan_R14.dxf", "plan_R14_absolute.dxf",
                                  "plan_opt_0_0.png", "plan_opt_3_-2.png"}));
    for (const char* name : {"plan_R13.dxf", "plan_R13_absolute.dxf", "plan_R14.dxf", "plan_R14_absolute.dxf"}) {
        const std::string listing = sketch_export_listing(out.filePath(name));
        if (listing.empty())
            GTEST_SKIP() << "ezdxf not available";
        EXPECT_EQ(sketch_export_lines(listing, "errors")[0], "errors 0") << name;
        const auto images = sketch_export_lines(listing, "IMAGE");
        ASSERT_EQ(images.size(), 2u) << name << "\n" << listing;
        const bool absolute = QString(name).contains("absolute");
        const std::string png = "plan_opt_3_-2.png";
        const std::string reference = absolute ? out.filePath(QString::fromStdString(png)).toStdString() : png;
        const std::string wanted = " " + reference + " | 5 -5 0 | 0.5 0 0";
        const auto ends_with = [&](const std::string& line) {
            return line.size() >= wanted.size() && line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0;
        };
        EXPECT_TRUE(ends_with(images[0]) || ends_with(images[1])) << name << "\n" << listing;
    }
}

TEST_F(SketchExportTest, FailuresReportFalseAndChangeNothing)
{
    fill();
    entry.modified = false;
    // Unknown suffix: nothing written.
    EXPECT_FALSE(entry.export_to_file(options("plan.svg")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // Targets that cannot be created.
    for (const char* file : {"none/a.dxf", "none/a.xyz", "none/a.e57"})
        EXPECT_FALSE(entry.export_to_file(options(file))) << file;
    // A tile without its picture names the copy target.
    sketch->ortho_tiles.set_tile_size(2.0f, 0.0f);
    sketch->ortho_tiles.set_tile_dimension(4);
    sketch->ortho_tiles.insert_tile(Vec2i(1, 1));
    render_test::ErrorLog log;
    ExportTransform o = options("plan.dxf", Sketch2DObject::kOrthoPhotoDxfId);
    EXPECT_FALSE(entry.export_to_file(o));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back(), "Could not save file: " + dir.filePath("plan_opt_1_1.png").toStdString());
    EXPECT_TRUE(entry.exported_to.isEmpty());
    EXPECT_TRUE(entry.name.isEmpty());
    EXPECT_FALSE(entry.modified);
}
