// The point-store files an import killed part-way leaves in the data folder go when the
// project opens; everything an entry names, and every file of another name, stays.
#include "CloudObject/StoreLeftovers.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "PointCloud/VSARegionGraph.h"
#include "Data/tests/DataObjectTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Xol;

namespace {

// A saved project with three small clouds.
bool storeLeftoverProject(const QString& file)
{
    AppData data;
    testing::internal::CaptureStdout();
    bool ok = data.createProject(file);
    for (const QString& id : {QString("CLOUD0001"), QString("CLOUD0002"), QString("CLOUD0003"), QString("C"),
                              QString(32, 'L')}) {
        auto cloud = std::make_unique<CloudObject>(id);
        cloud->sampling_size = 0.05;
        DrawableSplatData* splats = cloud->create_splat_data();
        PointData& points = splats->points;
        points.resize(4);
        points.request_points();
        points.request_normals();
        auto region = std::make_shared<VSASplatRegion>();
        region->normal = Vec3d(0, 0, 1);
        for (std::size_t i = 0; i < 4; ++i) {
            (*points.points())[i] = Vec3f(0.1f * float(i), 0.0f, 0.0f);
            region->points.push_back(i);
        }
        auto graph = std::make_unique<VSARegionGraph>();
        graph->add_node(region);
        splats->set_region_graph(std::move(graph));
        data.data_objects.add(std::move(cloud));
    }
    ok = ok && data.saveProject();
    testing::internal::GetCapturedStdout();
    return ok;
}

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("store bytes");
}

}  // namespace

TEST(StoreLeftovers, AKilledImportsStoreGoesWhenTheProjectOpensAndNamedFilesStay)
{
    CloudObject::register_kind();
    QTemporaryDir dir;
    const QString file = dir.filePath("site.tmf");
    ASSERT_TRUE(storeLeftoverProject(file));
    const QString data = dir.filePath("site.tmf.data");
    ASSERT_TRUE(QFileInfo(data).isDir());
    // The second cloud has no point file (an import killed before it was written, whose first
    // project file named the cloud): its entry stays unread, and its store is of no use. The
    // third one's point file is damaged: its entry stays unread and its files stay for a later try.
    ASSERT_TRUE(QFile::remove(data + "/CLOUD0002.bin"));
    {
        QFile damaged(data + "/CLOUD0003.bin");
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("damaged");
    }

    // As killed imports leave them: working stores of a new cloud and of a listed one, the
    // store of a cloud whose entry never reached the project file, an existing-cloud copy.
    // Ids of every length the program writes: 9 characters for fresh entries, any for entries
    // taken from other projects.
    const QString longId(32, 'K');
    const QStringList leftovers = {"_KILLED001oocbin", "_CLOUD0001oocbin", "_tmpKILLED002", "_Koocbin", "_tmpK",
                                   "_" + longId + "oocbin", "_tmp" + longId, "_Coocbin"};
    for (const QString& folder : leftovers) {
        ASSERT_TRUE(QDir().mkpath(data + "/" + folder));
        for (int chunk = 0; chunk < 3; ++chunk)
            touch(data + "/" + folder + "/" + QString::number(chunk) + "_0_0.chunk");
    }
    touch(data + "/KILLED001.oocbin");
    touch(data + "/_tmpKILLED002.oocbin");
    touch(data + "/CLOUD0002.oocbin");
    for (const QString& name : QStringList{"K.oocbin", "_tmpK.oocbin", longId + ".oocbin", "_tmp" + longId + ".oocbin"})
        touch(data + "/" + name);
    // Named by entries, or not of the program's store names: kept.
    const QStringList kept = {"CLOUD0001.oocbin", "CLOUD0003.oocbin", "C.oocbin", QString(32, 'L') + ".oocbin",
                              "notes.oocbin.txt", "a b.oocbin", ".oocbin"};
    for (const QString& name : kept)
        touch(data + "/" + name);
    // Folders of the user's that only look like store folders: what stands between "_" and
    // "oocbin" is not an id, even where it begins like one.
    ASSERT_TRUE(QDir().mkpath(data + "/_x y oocbin"));
    ASSERT_TRUE(QDir().mkpath(data + "/_Scans2024 old oocbin"));
    ASSERT_TRUE(QDir().mkpath(data + "/Panorama"));
    touch(dir.filePath("OUTSIDE01.oocbin"));
    ASSERT_TRUE(QFile::link(dir.path(), data + "/_LINKED01oocbin"));

    AppData project;
    appdata_test::LogCapture log;
    testing::internal::CaptureStdout();
    const bool loaded = project.loadProject(file);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(project.data_objects.unreadEntries().size(), 2u);
    const QStringList removed = remove_store_leftovers(project);

    QStringList expected;
    for (const QString& name : {"_CLOUD0001oocbin", "KILLED001.oocbin", "_KILLED001oocbin", "_tmpKILLED002",
                                "_tmpKILLED002.oocbin", "CLOUD0002.oocbin"})
        expected.append(QDir(data).absoluteFilePath(name));
    for (const QString& name : leftovers + QStringList{"K.oocbin", "_tmpK.oocbin", longId + ".oocbin",
                                                       "_tmp" + longId + ".oocbin"})
        if (!expected.contains(QDir(data).absoluteFilePath(name)))
            expected.append(QDir(data).absoluteFilePath(name));
    QStringList sorted = removed;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    for (const QString& path : expected) {
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_TRUE(log.contains("Removed point-store data of an unfinished import: " + path.toStdString()))
            << path.toStdString();
    }
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(data + "/" + name)) << name.toStdString();
    for (const QString& name : {"CLOUD0001.bin", "CLOUD0002.graph", "CLOUD0003.bin", "_x y oocbin", "_Scans2024 old oocbin",
                               "Panorama"})
        EXPECT_TRUE(QFileInfo::exists(data + "/" + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("OUTSIDE01.oocbin")));
    // The link is a link, not a store folder: it and what it points to stay.
    EXPECT_TRUE(QFileInfo(data + "/_LINKED01oocbin").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(file));

    // A second open finds nothing left to remove.
    EXPECT_TRUE(remove_store_leftovers(project).isEmpty());
}
