#include "Data/RecentFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Xol;

namespace {

QString touch_file(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

}  // namespace

TEST(RecentFiles, AddKeepsEightNewestWithoutDuplicates)
{
    RecentFiles recent;
    QSignalSpy spy(&recent, &RecentFiles::signalRecentFilesChanged);
    for (int i = 0; i < 9; ++i)
        recent.add_file(QString("/projects/p%1.tmf").arg(i));
    EXPECT_EQ(spy.count(), 9);
    ASSERT_EQ(recent.files.size(), 8);
    EXPECT_EQ(recent.files.first(), "/projects/p8.tmf");
    EXPECT_EQ(recent.files.last(), "/projects/p1.tmf");

    recent.add_file("/projects/p4.tmf");
    EXPECT_EQ(recent.files.size(), 8);
    EXPECT_EQ(recent.most_recent(), "/projects/p4.tmf");
    EXPECT_EQ(recent.files.count("/projects/p4.tmf"), 1);
    EXPECT_EQ(recent.files.at(1), "/projects/p8.tmf");

    // Letter case makes a different entry.
    recent.add_file("/projects/P4.tmf");
    EXPECT_EQ(recent.files.at(0), "/projects/P4.tmf");
    EXPECT_EQ(recent.files.at(1), "/projects/p4.tmf");
}

TEST(RecentFiles, AddStoresAbsolutePath)
{
    RecentFiles recent;
    recent.add_file("relative/site.tmf");
    EXPECT_EQ(recent.most_recent(), QDir::current().absoluteFilePath("relative/site.tmf"));
}

TEST(RecentFiles, SetFilesKeepsExistingPathsInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = touch_file(dir, "a.tmf");
    const QString b = touch_file(dir, "b.tmf");
    const QString gone = dir.filePath("deleted.tmf");
    const QString folder = dir.filePath("site.tmf.data");
    QDir().mkpath(folder);

    RecentFiles recent;
    QSignalSpy spy(&recent, &RecentFiles::signalRecentFilesChanged);
    recent.set_files({b, gone, a, b, folder});
    EXPECT_EQ(recent.files, (QStringList{b, a, b, folder}));
    EXPECT_EQ(spy.count(), 1);

    recent.set_files(recent.files);
    EXPECT_EQ(spy.count(), 2);

    recent.set_files({});
    EXPECT_TRUE(recent.most_recent().isEmpty());
    EXPECT_EQ(spy.count(), 3);
}
