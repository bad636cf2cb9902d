/*
 * Exercises panorama_gl_data_exists and getPanoramaImage against real files in temporary folders.
 * A shared helper writes a small panorama with colour layers only, and the tests then add, remove
 * or damage files around it to steer the loader. GPU data found on disk is read, otherwise it is
 * built from the colour layers, and an image already held by the entry is answered before any file
 * or lock. The overload taking a mutex is run from several threads, and the one taking a bool asks
 * for the colour layers as well.
 */
#include "CloudObject/ScanPanoramaEntry.h"

#include "Image/PanoramaImage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>
#include <vector>

using namespace Xol;

namespace {

// A small panorama whose sides are coloured by viewing direction, saved without GPU data.
QString scanPanoramaWrite(const QTemporaryDir& dir, const QString& name)
{
    PanoramaImage pano;
    pano.set_tile_size(8, 0);
    pano.fill_color_from_directions(8, 0, [](const Vec3d& d) {
        // Maps each component from [-1, 1] to [0, 1], so the direction (1, 0, 0) becomes the
        // colour (1, 0.5, 0.5) and negative components do not fall below zero.
        return Vec3f(float(0.5 + 0.5 * d[0]), float(0.5 + 0.5 * d[1]), float(0.5 + 0.5 * d[2]));
    });
    const QString path = dir.filePath(name);
    // EXPECT and not ASSERT: the fatal macros need a function returning void, and this one returns
    // the path. After a failed save the caller still gets a path and fails on its own checks.
    EXPECT_TRUE(pano.save(path, "png"));
    return path;
}

Matrix4x4 scanPanoramaViewMatrix()
{
    // Three different non-zero offsets, so an identity matrix or swapped axes cannot pass the
    // comparisons.
    return Matrix4x4::translation(Vec3d(1.0, -2.0, 3.0));
}

}  // namespace

TEST(ScanPanoramaEntry, MissingGLDataIsBuiltThenRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScanPanoramaEntry entry;
    entry.panorama_file = scanPanoramaWrite(dir, "scan.pano").toStdString();
    entry.view_matrix = scanPanoramaViewMatrix();
    EXPECT_FALSE(panorama_gl_data_exists(entry));  // no ".glbin" beside it

    // The lookup above found no GPU data, so this call has to compress the colour layers itself.
    std::shared_ptr<PanoramaImage> built = getPanoramaImage(entry);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->has_compressed_dxt1());
    EXPECT_EQ(built->view_matrix(), entry.view_matrix);
    EXPECT_EQ(entry.image, nullptr);  // not kept in the entry

    // Writes the built data beside the panorama; the same entry takes the reading path from here
    // on.
    ASSERT_TRUE(built->save_gl_data(QString::fromStdString(entry.panorama_file)));
    EXPECT_TRUE(panorama_gl_data_exists(entry));
    std::shared_ptr<PanoramaImage> read = getPanoramaImage(entry);
    ASSERT_NE(read, nullptr);
    // Compares pointers: the second call must give a new object, which shows that the first result
    // was not cached.
    EXPECT_NE(read, built);
    ASSERT_TRUE(read->has_compressed_dxt1());
    EXPECT_EQ(read->tile(0)->compressed->levels, built->tile(0)->compressed->levels);
    EXPECT_EQ(read->tile(0)->color, nullptr);  // the colour files are not needed then
    EXPECT_EQ(read->view_matrix(), entry.view_matrix);
}

TEST(ScanPanoramaEntry, BadInputTable)
{
    QTemporaryDir dir;
    const QString good = scanPanoramaWrite(dir, "scan.pano");
    QFile::copy(good, dir.filePath("scan.jpg"));
    QFile bad(dir.filePath("bad.pano"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\"tile_size\": 0}");
    // Closing flushes the buffered bytes, so the loader sees the whole text and not an empty file.
    bad.close();
    // A header whose colour files are gone: neither GPU data nor colour to build it from.
    PanoramaImage header;
    // Only the header is saved, so the file parses but names sides that have nothing on disk.
    header.set_tile_size(8, 0);
    ASSERT_TRUE(header.save_header(dir.filePath("nolayers.pano")));

    struct Case
    {
        const char* name;
        QString file;
        // Expected answers of panorama_gl_data_exists and of getPanoramaImage. They are separate
        // because a panorama can lack GPU data and still load, as the last row does.
        bool exists;
        bool loads;
    };
    const Case cases[] = {
        {"another suffix (the loader reads it all the same)", dir.filePath("scan.jpg"), false, true},
        {"unreadable header", dir.filePath("bad.pano"), false, false},
        {"missing file", dir.filePath("none.pano"), false, false},
        {"no layer files", dir.filePath("nolayers.pano"), false, false},
        {"panorama without GL data", good, false, true},
    };
    for (const Case& c : cases) {
        // Every row fails on the same source lines, so the trace is what tells the rows apart in
        // the output.
        SCOPED_TRACE(c.name);
        ScanPanoramaEntry entry;
        entry.panorama_file = c.file.toStdString();
        EXPECT_EQ(panorama_gl_data_exists(entry), c.exists);
        EXPECT_EQ(getPanoramaImage(entry) != nullptr, c.loads);
    }
}

TEST(ScanPanoramaEntry, ImageInMemoryIsReturnedWithoutFiles)
{
    ScanPanoramaEntry entry;
    // Nothing can be read from this path, so a non-null result can only come from entry.image.
    entry.panorama_file = "/nowhere/scan.pano";
    entry.image = std::make_shared<PanoramaImage>();
    EXPECT_FALSE(panorama_gl_data_exists(entry));
    EXPECT_EQ(getPanoramaImage(entry), entry.image);
    std::mutex mutex;
    {
        // The in-memory image is answered before the lock is taken.
        std::lock_guard<std::mutex> held(mutex);
        // std::mutex is not recursive: a loader that locked it first would block on this very
        // thread.
        EXPECT_EQ(getPanoramaImage(entry, mutex), entry.image);
    }
}

TEST(ScanPanoramaEntry, LockedLoaderFromSeveralThreads)
{
    QTemporaryDir dir;
    ScanPanoramaEntry entry;
    entry.panorama_file = scanPanoramaWrite(dir, "scan.pano").toStdString();
    std::mutex mutex;
    // Sized before the threads start, so no element moves and each thread writes only its own slot
    // without a lock.
    std::vector<std::shared_ptr<PanoramaImage>> results(3);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while the threads run; the rest
    // is shared by reference and outlives them through the joins below.
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = getPanoramaImage(entry, mutex); });
    for (auto& t : threads)
        t.join();
    for (const auto& r : results) {
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->has_compressed_dxt1());
    }
}

// Loaded to be written anew: every colour layer is read as well, with the GPU data read when
// it is there and built when it is not; a set without colour files gives nothing.
TEST(ScanPanoramaEntry, WithLayersReadsTheColourLayersToo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScanPanoramaEntry entry;
    entry.panorama_file = scanPanoramaWrite(dir, "layers.pano").toStdString();
    entry.view_matrix = scanPanoramaViewMatrix();
    // The order matters: the pass with false saves the GPU data at its end, and the pass with true
    // then finds it.
    for (const bool withGlData : {false, true}) {
        SCOPED_TRACE(withGlData ? "GPU data read" : "GPU data built");
        std::shared_ptr<PanoramaImage> image = getPanoramaImage(entry, true);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->has_compressed_dxt1());
        EXPECT_EQ(image->view_matrix(), entry.view_matrix);
        for (int side = 0; side < 6; ++side) {
            ASSERT_NE(image->tile(side)->color, nullptr);
            EXPECT_EQ(image->tile(side)->color->width(), 8);
        }
        if (!withGlData) ASSERT_TRUE(image->save_gl_data(QString::fromStdString(entry.panorama_file)));
    }
    // The GPU data alone is not enough when the layers are wanted.
    ASSERT_TRUE(PanoramaImage::copy_files(QString::fromStdString(entry.panorama_file), dir.filePath("bare.pano"), true));
    // Takes away the six colour files of the copy, under the same "png" suffix they were saved
    // with, and leaves its header and GPU data.
    for (int side = 0; side < 6; ++side)
        QFile::remove(PanoramaImage::layer_filename(dir.filePath("bare.pano"), 'C', side, "png"));
    ScanPanoramaEntry bare;
    bare.panorama_file = dir.filePath("bare.pano").toStdString();
    // The same files give an image without the flag and none with it, so the flag alone makes the
    // colour layers mandatory.
    EXPECT_NE(getPanoramaImage(bare), nullptr);
    EXPECT_EQ(getPanoramaImage(bare, true), nullptr);
}
