/*
 * Checks how a panorama folder is scanned, how the flags of its images are read from and saved to
 * "Info.db", and that neither step leaves the project's data folder. Each test builds a small tree
 * of empty files in a temporary directory, scans a folder by its relative name and then looks at
 * the images found. save_info comes after scan, since it works with the path and images that the
 * scan left in the object. Console output is captured to compare it or to keep it out of the test
 * log.
 */
#include "Data/PanoramaFolder.h"
#include "File/JsonFile.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Xol;

namespace {

// Creates an empty file together with its parent folders; the file is closed when f goes out of
// scope. A failed ASSERT leaves this helper but not the calling test.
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
    // The names are out of order on purpose, to show that the scan sorts them. The text file must
    // be passed over because of its suffix.
    for (const char* name : {"c.pano", "a.pano", "b.pano", "notes.txt"})
        touch(dir.filePath(QString("Panos/") + name));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Panos/sub.pano")));  // a folder, not a file

    PanoramaFolder folder("Panos");
    testing::internal::CaptureStdout();
    folder.scan(dir.path());
    const std::string out = testing::internal::GetCapturedStdout();
    // The sorted order fixes the indices used below: images[0] is a, images[1] is b and images[2]
    // is c.
    EXPECT_EQ(out, "Folder: " + dir.filePath("Panos").toStdString() + "\n\ta.pano\n\tb.pano\n\tc.pano\n"
                   "Found 3 images (Panos)\n");
    ASSERT_EQ(folder.images.size(), 3u);
    for (const auto& image : folder.images)
    {
        EXPECT_TRUE(image.enabled);
        EXPECT_FALSE(image.use_for_texturing);
        EXPECT_FALSE(image.use_for_locations);
    }

    // The list is stored under the folder's name, and files are named without ".pano". Objects for
    // an unknown file or without a file name have no effect.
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
    // The later object replaces the earlier one as a whole: it does not mention texturing, so the
    // value true from the first one is lost.
    EXPECT_FALSE(folder.images[1].use_for_texturing);  // the later object for "b" wins
    EXPECT_TRUE(folder.images[1].use_for_locations);
    EXPECT_TRUE(folder.images[2].enabled);            // listed only under another folder name

    folder.images[2].use_for_texturing = true;
    ASSERT_TRUE(folder.save_info());
    QJsonObject written;
    ASSERT_TRUE(loadJsonRoot(dir.filePath("Panos/Info.db"), written));
    // Saving writes the file anew from the images in memory, so the list under "Other" and the
    // entry for "zzz" are gone.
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
    // Saving does not create the folder. It fails with a message that names the full path.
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

    // Each name is judged by where it leads, not by whether it contains "..". "Panos/../Panos"
    // ends inside the data folder and is used, while "Panos/../../elsewhere" starts inside but
    // ends outside. The folder "elsewhere" does hold a panorama, so a count of 0 there means that
    // the name was refused.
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
        // Saving must succeed for exactly those names that the scan accepted.
        EXPECT_EQ(folder.save_info(), c.images > 0) << c.name;
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    }
    EXPECT_TRUE(QFile::exists(data + "/Panos/Info.db"));
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere/Info.db")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Info.db")));
}

// The same through symbolic links: a folder of the data folder that is a link elsewhere, or a
// name that passes through one, is neither listed nor given an "Info.db"; a panorama file that
// links out is not listed. Links that stay inside the data folder are followed.
TEST(PanoramaFolderTest, SymbolicLinksOutOfTheDataFolderAreNotFollowed)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("project.tmf.data");
    touch(data + "/Panos/a.pano");
    touch(dir.filePath("elsewhere/b.pano"));
    touch(dir.filePath("elsewhere/inner/c.pano"));
    // Keyed by "Linked" and naming the file "b", so it would fit if the linked folder were
    // scanned. Its bytes are kept and compared at the end.
    const QJsonObject foreign{{"Linked", QJsonArray{QJsonObject{{"FileName", "b"}, {"Enabled", false}}}}};
    ASSERT_TRUE(saveJsonRoot(dir.filePath("elsewhere/Info.db"), foreign, JsonText));
    const QByteArray foreign_bytes = [&] {
        QFile f(dir.filePath("elsewhere/Info.db"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Makes a link at the second path that points to the first. A relative target is resolved from
    // the folder of the link, so "Panos" placed at data/Near leads to data/Panos.
    auto link = [](const QString& to, const QString& at) {
        ASSERT_EQ(symlink(to.toUtf8().constData(), at.toUtf8().constData()), 0) << at.toStdString();
    };
    link(dir.filePath("elsewhere"), data + "/Linked");
    ASSERT_TRUE(QDir().mkpath(data + "/Through"));
    link(dir.filePath("elsewhere"), data + "/Through/away");
    link("Panos", data + "/Near");
    // A linked file inside an ordinary folder. "Panos" must still count 1 image, not 2.
    link(dir.filePath("elsewhere/b.pano"), data + "/Panos/z.pano");

    struct Case { const char* name; std::size_t images; };
    // "Linked/inner" is a real folder that is reached through a link, so looking at the last part
    // of the name alone would not be enough.
    const Case cases[] = {{"Linked", 0}, {"Linked/inner", 0}, {"Through/away", 0}, {"Near", 1}, {"Panos", 1}};
    for (const Case& c : cases)
    {
        PanoramaFolder folder(c.name);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        folder.scan(data);
        testing::internal::GetCapturedStdout();
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        // Has to be fatal, because images[0] is read next.
        ASSERT_EQ(folder.images.size(), c.images) << c.name;
        if (c.images > 0)
            EXPECT_EQ(QFileInfo(folder.images[0].file).fileName(), "a.pano") << c.name;
        else
            EXPECT_TRUE(folder.path.isEmpty()) << c.name;
        testing::internal::CaptureStderr();
        EXPECT_EQ(folder.save_info(), c.images > 0) << c.name;
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    }

    // An "Info.db" that links out is neither read nor written through: the save replaces the link.
    touch(data + "/Own/a.pano");
    // Switches "a" off in the file outside. If the scan read through the link the image would be
    // disabled, so finding it enabled shows that the link was ignored.
    const QJsonObject own{{"Own", QJsonArray{QJsonObject{{"FileName", "a"}, {"Enabled", false}}}}};
    ASSERT_TRUE(saveJsonRoot(dir.filePath("elsewhere/own.db"), own, JsonText));
    link(dir.filePath("elsewhere/own.db"), data + "/Own/Info.db");
    PanoramaFolder folder("Own");
    testing::internal::CaptureStdout();
    folder.scan(data);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(folder.images.size(), 1u);
    EXPECT_TRUE(folder.images[0].enabled);
    ASSERT_TRUE(folder.save_info());
    // The save puts a regular file where the link was. Writing through the link would have changed
    // own.db, which is compared with its first content below.
    EXPECT_FALSE(QFileInfo(data + "/Own/Info.db").isSymLink());
    QJsonObject kept;
    ASSERT_TRUE(loadJsonRoot(dir.filePath("elsewhere/own.db"), kept));
    EXPECT_EQ(kept, own);

    QFile info(dir.filePath("elsewhere/Info.db"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_EQ(info.readAll(), foreign_bytes);
    QStringList elsewhere = QDir(dir.filePath("elsewhere")).entryList(QDir::Files);
    // QDir sorts without regard to case by default. This sort is case-sensitive and puts "Info.db"
    // before "b.pano", as the expected list has it.
    elsewhere.sort();
    EXPECT_EQ(elsewhere, (QStringList{"Info.db", "b.pano", "own.db"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere/inner/Info.db")));
    EXPECT_FALSE(QFile::exists(dir.filePath("Info.db")));
    // Written by the saves for "Near" and "Panos", which lead to the same folder.
    EXPECT_TRUE(QFile::exists(data + "/Panos/Info.db"));
}
