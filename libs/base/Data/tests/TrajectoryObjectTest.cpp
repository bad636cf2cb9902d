#include "Data/TrajectoryObject.h"

#include "Data/DataObjects.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Xol;

namespace {

QJsonObject trajectoryDefaultJson()
{
    return QJsonDocument::fromJson(
               R"({"Mounting": [0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, -0.4, 0, 0, 0, 1], "TimeOffset": 0,
                   "AngleStart": 0, "AngleVelocity": 3.6215581978882336, "NumPosesUsedByOptimization": 0})")
        .object();
}

Trajectory trajectoryOfTwoPoses()
{
    Trajectory t;
    Pose a;
    a.position = Vec3d(1.0, 2.0, 3.0);
    a.timestamp = 0.5;
    Pose b;
    b.position = Vec3d(4.0, 5.0, 6.0);
    b.timestamp = 1.5;
    t.add_pose(a);
    t.add_pose(b);
    return t;
}

}  // namespace

TEST(TrajectoryObject, DefaultsFlagsAndRefusedOperations)
{
    TrajectoryObject entry("ABCDEFGHI");
    EXPECT_EQ(entry.type(), 7);
    EXPECT_TRUE(entry.persistent);
    EXPECT_TRUE(entry.modified);
    EXPECT_FALSE(entry.on_demand);
    EXPECT_TRUE(entry.delete_without_confirmation);
    EXPECT_TRUE(entry.trajectory.empty());
    EXPECT_EQ(entry.type_name(), "Generated Data");
    EXPECT_FALSE(entry.delete_data("/nowhere"));
    EXPECT_FALSE(entry.export_to_file(ExportTransform()));
    std::shared_ptr<ExportDialog> dialog(reinterpret_cast<ExportDialog*>(0), [](ExportDialog*) {});
    entry.show_export_dialog(dialog, nullptr, "/x", true);
    EXPECT_EQ(dialog, nullptr);

    // The default record is stored exactly as the documented example.
    QJsonObject written;
    entry.panorama_parameters.to_json(written);
    EXPECT_EQ(written, trajectoryDefaultJson());
    const Matrix4x4& m = entry.panorama_parameters.mounting;
    EXPECT_EQ(m(0, 1), 1.0);
    EXPECT_EQ(m(1, 0), 1.0);
    EXPECT_EQ(m(2, 2), -1.0);
    EXPECT_EQ(m(2, 3), -0.4);
    EXPECT_EQ(m(0, 0), 0.0);
    EXPECT_EQ(m(3, 3), 1.0);
}

TEST(TrajectoryObject, ParameterReadingTable)
{
    struct Case
    {
        const char* name;
        const char* json;
        bool ok;
        double m01, m23, m33;
        std::int32_t used;
    };
    const Case cases[] = {
        {"twelve mounting values, last row zero",
         R"({"Mounting": [1,2,3,4,5,6,7,8,9,10,11,12], "TimeOffset": 1, "AngleStart": 2, "AngleVelocity": 3})", true,
         2.0, 12.0, 0.0, 0},
        {"count truncated toward zero",
         R"({"Mounting": [], "TimeOffset": 0, "AngleStart": 0, "AngleVelocity": 0, "NumPosesUsedByOptimization": 12.9})",
         true, 0.0, 0.0, 0.0, 12},
        {"negative count truncated toward zero",
         R"({"Mounting": [], "TimeOffset": 0, "AngleStart": 0, "AngleVelocity": 0, "NumPosesUsedByOptimization": -3.7})",
         true, 0.0, 0.0, 0.0, -3},
        {"mounting not an array reads as zeros",
         R"({"Mounting": "x", "TimeOffset": 0, "AngleStart": 0, "AngleVelocity": 0})", true, 0.0, 0.0, 0.0, 0},
        {"non-number element reads as zero",
         R"({"Mounting": [0,"a",0,0, 0,0,0,0, 0,0,0,7, 0,0,0,1], "TimeOffset": 0, "AngleStart": 0, "AngleVelocity": 0})",
         true, 0.0, 7.0, 1.0, 0},
        {"no TimeOffset", R"({"Mounting": [], "AngleStart": 0, "AngleVelocity": 0})", false, 1.0, -0.4, 1.0, 5},
        {"no Mounting", R"({"TimeOffset": 0, "AngleStart": 0, "AngleVelocity": 0})", false, 1.0, -0.4, 1.0, 5},
        {"no AngleVelocity", R"({"Mounting": [], "TimeOffset": 0, "AngleStart": 0})", false, 1.0, -0.4, 1.0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanoramaTrajectoryParameter p;
        p.num_poses_used_by_optimization = 5;  // reset to 0 by every successful read
        EXPECT_EQ(p.from_json(QJsonDocument::fromJson(c.json).object()), c.ok);
        EXPECT_EQ(p.mounting(0, 1), c.m01);
        EXPECT_EQ(p.mounting(2, 3), c.m23);
        EXPECT_EQ(p.mounting(3, 3), c.m33);
        EXPECT_EQ(p.num_poses_used_by_optimization, c.used);
    }
}

TEST(TrajectoryObject, EntryJsonWithAndWithoutParameters)
{
    TrajectoryObject entry("ABCDEFGHI");
    // Without the key: read, defaults kept, not modified.
    EXPECT_TRUE(entry.from_json(QJsonObject{}, "/data"));
    EXPECT_FALSE(entry.modified);
    EXPECT_EQ(entry.panorama_parameters.angle_velocity, 3.6215581978882336);

    // A parameter object without "TimeOffset" fails and leaves `modified` as it was.
    entry.modified = true;
    QJsonObject broken = trajectoryDefaultJson();
    broken.remove("TimeOffset");
    EXPECT_FALSE(entry.from_json(QJsonObject{{"PanoramaTrajectoryParameter", broken}}, "/data"));
    EXPECT_TRUE(entry.modified);

    QJsonObject changed = trajectoryDefaultJson();
    changed["TimeOffset"] = 2.25;
    EXPECT_TRUE(entry.from_json(QJsonObject{{"PanoramaTrajectoryParameter", changed}}, "/data"));
    EXPECT_FALSE(entry.modified);
    EXPECT_EQ(entry.panorama_parameters.time_offset, 2.25);
}

TEST(TrajectoryObject, FileWrittenWhileModifiedParametersOnEverySave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TrajectoryObject entry("ABCDEFGHI");
    entry.trajectory = trajectoryOfTwoPoses();
    QJsonObject json;
    ASSERT_TRUE(entry.to_json(json, dir.path()));
    EXPECT_FALSE(entry.modified);
    const QString path = dir.filePath("ABCDEFGHI.traj");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(json.value("PanoramaTrajectoryParameter").toObject(), trajectoryDefaultJson());
    // Only the written trajectory is left in the folder: no temporary file stays behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ABCDEFGHI.traj"});

    // Unchanged: the file is not touched, the parameters are written again.
    ASSERT_TRUE(QFile::remove(path));
    QJsonObject again;
    ASSERT_TRUE(entry.to_json(again, dir.path()));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(again.contains("PanoramaTrajectoryParameter"));

    entry.modified = true;
    ASSERT_TRUE(entry.to_json(json, dir.path()));
    TrajectoryObject loaded("ABCDEFGHI");
    ASSERT_TRUE(loaded.from_json(json, dir.path()));
    loaded.modified = true;
    ASSERT_TRUE(loaded.load_data());
    EXPECT_FALSE(loaded.modified);
    ASSERT_EQ(loaded.trajectory.size(), 2u);
    EXPECT_EQ(loaded.trajectory[1].position, Vec3d(4.0, 5.0, 6.0));
    EXPECT_EQ(loaded.trajectory[1].timestamp, 1.5);
}

TEST(TrajectoryObject, FailedLoadAndFailedSave)
{
    QTemporaryDir dir;
    TrajectoryObject entry("ABCDEFGHI");
    entry.base_directory = dir.path();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(entry.load_data());
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Could not load existing file: " +
                                                          dir.filePath("ABCDEFGHI.traj").toStdString()),
              std::string::npos);

    // A folder that does not exist: the write fails, `modified` stays for the next save.
    entry.trajectory = trajectoryOfTwoPoses();
    entry.modified = true;
    QJsonObject json;
    const QString missing = dir.filePath("missing");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(entry.to_json(json, missing));
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Could not save file: "), std::string::npos);
    EXPECT_TRUE(entry.modified);
    EXPECT_TRUE(json.contains("PanoramaTrajectoryParameter"));
}

TEST(TrajectoryObject, RegisteredAsTypeSeven)
{
    TrajectoryObject::register_kind();
    DataObjects objects;
    std::unique_ptr<DataObject> made = objects.createObject(7, "ABCDEFGHI");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TrajectoryObject*>(made.get()), nullptr);
}
