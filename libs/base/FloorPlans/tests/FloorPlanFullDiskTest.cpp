// Floor-plan exports onto a disk with no room left and into a read-only folder: each export
// fails with its reason, leaves an existing file as it was and no file of its own behind; with
// room again the same export replaces the file. The disk is a small tmpfs of the test's own
// (skipped where mounting is not permitted).
#include "FloorPlanDrawingFixture.h"
#include "FloorPlanTestSupport.h"
#include "File/FileTools.h"
#include "FloorPlans/FloorPlanExport.h"
#include "Utils/tests/SmallDisk.h"

#include <gtest/gtest.h>

#include <QFile>

namespace Xol {
namespace {

using Testing::SmallDisk;

QByteArray full_disk_read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The disk's files as "name: size, checksum" lines.
QStringList full_disk_files(const SmallDisk& disk)
{
    QStringList lines;
    for (const auto& [path, bytes] : disk.files())
        lines << path.mid(disk.path().size() + 1) + ": " + QString::number(bytes.size()) + ", " +
                     QString::number(qChecksum(bytes));
    return lines;
}

TEST(FloorPlanFullDisk, EveryExportIsWholeOrFailsWithItsReasonAndKeepsTheOldFile)
{
    ASSERT_TRUE(floor_plan_test_app());
    SmallDisk disk(1u << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "no permission to mount a small file system";
    FloorPlan plan;
    plan.m_floorModel = floor_drawing_two_rooms();
    floor_plan_test_quietly([&] { plan.updateMeasurementItems(nullptr, true); return true; });
    const QByteArray old = "the previous export, which must survive";
    for (const char* suffix : {"svg", "xlsx", "dxf", "csv", "fml"}) {
        SCOPED_TRACE(suffix);
        const QString fresh = disk.path() + "/fresh." + suffix;
        const QString kept = disk.path() + "/kept." + suffix;
        {
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        ExportTransform options;
        auto exportTo = [&](const QString& file) {
            options.file_name = file;
            return floor_plan_test_quietly([&] { return export_floor_plan(plan, options); });
        };
        const QStringList before = full_disk_files(disk);

        disk.fill_up();
        for (const QString& file : {fresh, kept}) {
            clear_last_write_failure();
            EXPECT_FALSE(exportTo(file)) << file.toStdString();
            EXPECT_EQ(last_write_failure(), "the disk is full") << file.toStdString();
        }
        EXPECT_EQ(full_disk_files(disk), before);  // no new file, no cut one, the old one whole
        disk.empty();

        ASSERT_TRUE(disk.set_read_only(true));
        clear_last_write_failure();
        EXPECT_FALSE(exportTo(kept));
        EXPECT_EQ(last_write_failure(), "the folder is read-only");
        ASSERT_TRUE(disk.set_read_only(false));
        EXPECT_EQ(full_disk_files(disk), before);

        EXPECT_TRUE(exportTo(kept));
        EXPECT_TRUE(exportTo(fresh));
        EXPECT_NE(full_disk_read(kept), old);
        EXPECT_FALSE(full_disk_read(fresh).isEmpty());
        EXPECT_EQ(full_disk_files(disk).size(), before.size() + 1);
        QFile::remove(fresh);
        QFile::remove(kept);
    }
}

}  // namespace
}  // namespace Xol
