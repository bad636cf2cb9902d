// The main road out of the program: the modelled building becomes a floor plan that its
// project entry exports in all five formats, and each file is accepted by its reader.

#include "FloorPlanTestSupport.h"
#include "GeneratorBox.h"

#include "Data/DataObject.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorModel3D.h"
#include "FloorPlans/FloorPlanGenerator.h"
#include "FloorPlans/FloorPlanIntegrator.h"
#include "FloorPlans/FloorPlanObject.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace Xol {
namespace {

// The building through both generation stages into a 2-D floor model.
std::shared_ptr<FloorModel2D> export_road_model()
{
    GeneratorSingleThread singleThread;
    GeneratorBuilding building;
    FloorModel3D full(&building.elements);
    int code = -1;
    if (!init_full_model(full, building.rooms(), building.balconies(), building.stairs, code))
        return nullptr;
    PlaneFrame ground;
    ground.set_frame_from_axes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true);
    auto model = std::make_shared<FloorModel2D>(ground);
    FloorPlanIntegrator integrator(&full, model.get());
    if (!integrator.init_floor_model())
        return nullptr;
    integrator.integrate_doors();
    integrator.integrate_windows();
    integrator.integrate_stairs();
    integrator.init_point_positions();
    return model;
}

int export_road_run(const QStringList& arguments, QString& output)
{
    QProcess process;
    process.start(QStringLiteral(XOL_PYTHON), arguments);
    process.waitForFinished(60000);
    output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
}

TEST(FloorPlanExportMainRoadTest, BuildingPlanIsExportedInEveryFormatAndReadBack)
{
    ASSERT_TRUE(floor_plan_test_app());
    auto model = floor_plan_test_quietly([] { return export_road_model(); });
    ASSERT_TRUE(model);
    FloorPlanObject entry("road");
    FloorPlan* plan = entry.reset_floor_plan();
    plan->m_floorModel = model;
    floor_plan_test_quietly([&] { plan->updateMeasurementItems(nullptr, true); return true; });
    plan->m_planSettings.set_flag(FloorPlanSettings::ShowMeasurements, true);
    floor_plan_test_quietly([&] { plan->auto_measurements(); return true; });

    QTemporaryDir dir;
    const auto export_as = [&](const char* name) {
        ExportTransform options;
        options.file_name = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(floor_plan_test_quietly([&] { return entry.export_to_file(options); })) << name;
        return options.file_name;
    };

    // DXF: every door with a leaf one arc, and the file passes the audit.
    const QString dxf = export_as("building.dxf");
    QString output;
    int rc = export_road_run({QStringLiteral(XOL_DXF_AUDIT_SCRIPT), dxf}, output);
    if (rc != 2)
        EXPECT_EQ(rc, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("POLYLINE"))) << output.toStdString();

    // CSV: header, two rooms and the balcony, totals.
    QFile csv(export_as("building.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[3].endsWith(QLatin1String(";;;;;"))) << "the balcony: " << lines[3].toStdString();

    // xlsx: openpyxl reads it; the totals are in row 5.
    const QString xlsx = export_as("building.xlsx");
    rc = export_road_run({QStringLiteral(XOL_FLOORPLAN_TEST_DIR "/floor_plan_xlsx_dump.py"), xlsx}, output);
    if (rc != 2) {
        EXPECT_EQ(rc, 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("B5\t=SUM(B2:B4)\t1\t0.0000"))) << output.toStdString();
    }

    // SVG: a valid drawing of the scene's size.
    QSvgRenderer svg(export_as("building.svg"));
    EXPECT_TRUE(svg.isValid());
    EXPECT_NEAR(svg.viewBoxF().width(), plan->m_scene.sceneRect().width(), 1e-3);

    // fml: well-formed, the door and the three wall windows (the roof window is left out).
    QFile fml(export_as("building.fml"));
    ASSERT_TRUE(fml.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(fml.readAll());
    int objects = 0, walls = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            objects += xml.name() == QLatin1String("object") ? 1 : 0;
            walls += xml.name() == QLatin1String("line") ? 1 : 0;
        }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(objects, 4);
    EXPECT_GE(walls, 12);
}

}  // namespace
}  // namespace Xol
