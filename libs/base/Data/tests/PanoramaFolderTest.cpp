#include "Data/PanoramaFolder.h"
#include "File/JsonFile.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Xol;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(PanoramaFolderTest, ScanListsPanoramasAndAppliesInfo)
{
    QTemporaryDir dir;
    for (const char* name : {"c.pano", "a.pano", "b.pano", "notes.txt"})
        touch(dir.filePath(QString("Panos/") + name));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Panos/sub.pano")));  // a folder, not a file

    PanoramaFolder folder("Panos");
    testing::internal::CaptureStdout();
    folder.scan(dir.path());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Folder: " + dir.filePath("Panos").toStdString() + "\n\ta.pano\n\tb.pano\n\tc.pano\n"
                   "Found 3 images (Panos)\n");
    ASSERT_EQ(folder.images.size(), 3u);
    for (const auto& image : folder.images)
    {
        EXPECT_TRUE(image.enabled);
        EXPECT_FALSE(image.use_for_texturing);
        EXPECT_FALSE(image.use_for_locations);
    }

    QJsonObject info = QJsonDocument::fromJson(R"({"Panos":[
        {"FileName":"a","Enabled":false},
        {"FileName":"b","UseForTexturing":true,"UseForLocations":1},
        {"FileName":"b","UseForLocations":true},
        {"FileName":"zzz","Enabled":false},
        {"Enabled":false}],
        "Other":[{"FileName":"c","Enabled":false}]})").object();
    ASSERT_TRUE(saveJsonRoot(dir.filePath("Panos/Info.db"), info, JsonText));
    testing::internal::CaptureStdout();
    folder.scan(dir.path());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(folder.images[0].enabled);
    EXPECT_FALSE(folder.images[1].use_for_texturing);  // the later object for "b" wins
    EXPECT_TRUE(folder.images[1].use_for_locations);
    EXPECT_TRUE(folder.images[2].enabled);            // listed only under another folder name

    folder.images[2].use_for_texturing = true;
    ASSERT_TRUE(folder.save_info());
    QJsonObject written;
    ASSERT_TRUE(loadJsonRoot(dir.filePath("Panos/Info.db"), written));
    ASSERT_EQ(written.size(), 1);
    const QJsonArray items = written["Panos"].toArray();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2].toObject(), (QJsonObject{{"FileName", "c"}, {"Enabled", true}, {"UseForTexturing", true},
                                                {"UseForLocations", false}}));
}

TEST(PanoramaFolderTest, MissingFolder)
{
    QTemporaryDir dir;
    PanoramaFolder folder("Nowhere");
    testing::internal::CaptureStdout();
    folder.scan(dir.path());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(folder.images.empty());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(folder.save_info());
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Not existing folder path: " + dir.filePath("Nowhere").toStdString() + "\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("Nowhere/Info.db")));
}

TEST(PanoramaFolderTest, NamesOutsideTheDataFolderAreNotUsed)
{
    QTemporaryDir dir;
    touch(dir.filePath("project.tmf.data/Panos/a.pano"));
    touch(dir.filePath("elsewhere/b.pano"));
    const QString data = dir.filePath("project.tmf.data");

    struct Case { const char* name; std::size_t images; };
    const Case cases[] = {{"Panos", 1}, {"Panos/../Panos", 1}, {"../elsewhere", 0}, {"Panos/../../elsewhere", 0},
                          {"..", 0}};
    for (const Case& c : cases)
    {
        PanoramaFolder folder(c.name);
        testing::internal::CaptureStdout();
        folder.scan(data);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(folder.images.size(), c.images) << c.name;
        testing::internal::CaptureStderr();
        EXPECT_EQ(folder.save_info(), c.images > 0) << c.name;
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    }
    EXPECT_TRUE(QFile::exists(data + "/Panos/Info.db"));
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere/Info.db")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Info.db")));
}
