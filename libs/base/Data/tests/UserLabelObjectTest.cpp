#include "Data/UserLabelObject.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Xol;

TEST(UserLabelObject, EntryFlagsAndRefusedOperations)
{
    UserLabelObject entry("ABCDEFGHI");
    EXPECT_EQ(entry.type(), 6);
    EXPECT_TRUE(entry.persistent);
    EXPECT_TRUE(entry.modified);
    EXPECT_FALSE(entry.on_demand);
    EXPECT_TRUE(entry.delete_without_confirmation);
    EXPECT_EQ(entry.type_name(), "Generated Data");
    entry.name = "Mine";
    EXPECT_EQ(entry.type_name(), "Generated Data");  // the name is ignored
    EXPECT_TRUE(entry.get_file_formats().empty());
    EXPECT_FALSE(entry.delete_data("/nowhere"));
    EXPECT_FALSE(entry.export_to_file(ExportTransform()));
    std::shared_ptr<ExportDialog> dialog(reinterpret_cast<ExportDialog*>(0), [](ExportDialog*) {});
    entry.show_export_dialog(dialog, nullptr, "/x", true);
    EXPECT_EQ(dialog, nullptr);
}

TEST(UserLabelObject, SavesWhileModifiedAndLoads)
{
    QTemporaryDir dir;
    UserLabelObject entry("ABCDEFGHI");
    auto label = std::make_shared<UserLabel>();
    label->set_label("Roof");
    entry.labels.insert("h1", label);
    QJsonObject json;
    ASSERT_TRUE(entry.to_json(json, dir.path()));
    EXPECT_FALSE(entry.modified);
    const QString path = dir.filePath("ABCDEFGHI.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(file.readAll()).object().contains("UserLabels"));  // JSON text
    file.close();

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(entry.to_json(json, dir.path()));  // not modified: file untouched
    EXPECT_FALSE(QFile::exists(path));
    entry.modified = true;
    ASSERT_TRUE(entry.to_json(json, dir.path()));

    UserLabelObject loaded("ABCDEFGHI");
    EXPECT_TRUE(loaded.from_json(QJsonObject{{"timestamp", "bad"}}, dir.path()));
    EXPECT_FALSE(loaded.modified);
    loaded.modified = true;
    ASSERT_TRUE(loaded.load_data());
    EXPECT_FALSE(loaded.modified);
    ASSERT_NE(loaded.labels.find("h1"), nullptr);
    EXPECT_EQ(loaded.labels.find("h1")->get_label(), "Roof");
}

TEST(UserLabelObject, FailuresGoToStandardError)
{
    QTemporaryDir dir;
    UserLabelObject entry("MISSING00");
    entry.base_directory = dir.path();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(entry.load_data());
    const std::string load_err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_NE(load_err.find("Could not load existing file: " + dir.filePath("MISSING00.json").toStdString() + "\n"),
              std::string::npos);

    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QJsonObject json;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(entry.to_json(json, dir.filePath("blocker")));
    const std::string err = ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    EXPECT_NE(err.find("Could not save file: " + dir.filePath("blocker/MISSING00.json").toStdString() + "\n"),
              std::string::npos);
    EXPECT_TRUE(entry.modified);
}
