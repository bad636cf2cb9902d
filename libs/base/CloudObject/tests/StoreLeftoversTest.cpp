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

// A saved project with two small clouds.
bool storeLeftoverProject(const QString& file)
{
    AppData data;
    testing::internal::CaptureStdout();
    bool ok = data.createProject(file);
    for (const char* id : {"CLOUD0001", "CLOUD0002"}) {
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
    // The second cloud lost its point file (killed before it was written): its entry stays
    // unread and still names its files.
    ASSERT_TRUE(QFile::remove(data + "/CLOUD0002.bin"));

    // As killed imports leave them: working stores of a new cloud and of a listed one, the
    // store of a cloud whose entry never reached the project file, an existing-cloud copy.
    const QStringList leftovers = {"_KILLED001oocbin", "_CLOUD0001oocbin", "_tmpKILLED002"};
    for (const QString& folder : leftovers) {
        ASSERT_TRUE(QDir().mkpath(data + "/" + folder));
        for (int chunk = 0; chunk < 3; ++chunk)
            touch(data + "/" + folder + "/" + QString::number(chunk) + "_0_0.chunk");
    }
    touch(data + "/KILLED001.oocbin");
    touch(data + "/_tmpKILLED002.oocbin");
    // Named by entries, or not of the program's store names: kept.
    const QStringList kept = {"CLOUD0001.oocbin", "CLOUD0002.oocbin", "notes.oocbin.txt", "a b.oocbin", ".oocbin"};
    for (const QString& name : kept)
        touch(data + "/" + name);
    ASSERT_TRUE(QDir().mkpath(data + "/_x y oocbin"));
    ASSERT_TRUE(QDir().mkpath(data + "/Panorama"));
    touch(dir.filePath("OUTSIDE01.oocbin"));
    ASSERT_TRUE(QFile::link(dir.path(), data + "/_LINKED01oocbin"));

    AppData project;
    appdata_test::LogCapture log;
    testing::internal::CaptureStdout();
    const bool loaded = project.loadProject(file);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(project.data_objects.unreadEntries().size(), 1u);
    const QStringList removed = remove_store_leftovers(project);

    QStringList expected;
    for (const QString& name : {"_CLOUD0001oocbin", "KILLED001.oocbin", "_KILLED001oocbin", "_tmpKILLED002",
                                "_tmpKILLED002.oocbin"})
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
    for (const QString& name : {"CLOUD0001.bin", "CLOUD0002.graph", "_x y oocbin", "Panorama"})
        EXPECT_TRUE(QFileInfo::exists(data + "/" + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("OUTSIDE01.oocbin")));
    // The link is a link, not a store folder: it and what it points to stay.
    EXPECT_TRUE(QFileInfo(data + "/_LINKED01oocbin").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(file));

    // A second open finds nothing left to remove.
    EXPECT_TRUE(remove_store_leftovers(project).isEmpty());
}
