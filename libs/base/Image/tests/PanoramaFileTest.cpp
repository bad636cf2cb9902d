/*
 * Saves panorama file sets into temporary directories, reads them back and compares raw bytes as
 * well as loaded objects. One filled panorama with sides of 8 x 8 pixels serves the round trip,
 * the png and jpg choice and the copy and remove test; its layers are spread unevenly so that a
 * layer written to or read from the wrong side shows up. File names are checked on their own
 * first, since the later tests find their files through the same static naming functions. The
 * header reader gets hand-written text instead, which covers incomplete and malformed input.
 */
#include "Image/PanoramaImage.h"
#include "PanoramaTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>

using namespace Xol;

namespace {

using PanoramaTest::read_all;

// Returns void because a gtest ASSERT leaves the function it stands in with a plain return. A
// failed write is recorded and ends this helper, while the calling test goes on.
void write_text(const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(PanoramaTest::write_all(path, text));
}

// Red rises and green falls by 0.2 per side and blue marks the odd ones, so no two sides match:
// side 3 gives (0.6, 0.4, 1).
Vec3f side_color(int side)
{
    return Vec3f(side / 5.0f, 1.0f - side / 5.0f, (side % 2) ? 1.0f : 0.0f);
}

// A small panorama with a colour on every side, depth on sides 0 and 3, normals on side 1 and
// a mask on side 2.
void fill_panorama(PanoramaImage& pano)
{
    // Six inner pixels plus a margin of one at both ends give n = 8, the number behind the sizes
    // expected in the round trip test.
    pano.set_tile_size(6, 1);
    // A quarter turn about z and a shift.
    const double values[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1.5, -2, 0.25, 1};
    // The array is read column by column: its last four values are the shift (1.5, -2, 0.25). The
    // first matrix row is therefore 0, -1, 0, 1.5, which is how the header text has to begin.
    const Matrix4x4 view(values);
    pano.set_view_matrix(view);
    pano.time_stamp = 1234.5;
    const int n = pano.tile_image_size();
    for (int s = 0; s < 6; ++s) {
        auto color = std::make_shared<ColorImage>();
        color->resize(n, n);
        color->fill(side_color(s));
        // A white pixel at column s of row 0 makes the picture asymmetric and different per side,
        // so a flipped or exchanged image fails the comparison.
        color->set_color(s, 0, Vec3f(1, 1, 1));
        pano.tile(s)->color = color;
    }
    for (int s : {0, 3}) {
        auto depth = std::make_shared<DepthData>();
        PinholeIntrinsics k;
        PinholePose pose;
        pano.side_camera_world(s, k, pose, 1.0, 1000.0);
        depth->set_projection(k, pose, n, n);
        depth->depth_image.resize(n, n);
        // Each pixel gets its own value, as 1.5 * x stays within 10.5 while a row adds 100. All
        // values are multiples of 0.5 and exact in a float, so they can be compared with ==.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                depth->depth_image.set_intensity(x, y, 1.5f * x + 100.0f * y + s);
        pano.tile(s)->depth = depth;
    }
    auto normals = std::make_shared<QImage>(n, n, QImage::Format_RGB32);
    normals->fill(qRgb(10, 200, 30));
    // The one odd pixel lies off the diagonal, so exchanged x and y would be noticed.
    normals->setPixel(2, 3, qRgb(255, 0, 7));
    pano.tile(1)->normals = normals;
    auto mask = std::make_shared<BinaryStencil>(n, n);
    mask->set_bits(4, 5, true, 1);
    mask->set_bits(0, 0, true, 1);
    pano.tile(2)->mask = mask;
}

}  // namespace

// A layer name is the folder, the prefix letter, the base name, the side and the extension. Just
// the last suffix of the header name is dropped, so "a.b.pano" keeps "a.b", and a dot in the
// folder name does no harm.
TEST(PanoramaFiles, NamesFromPrefixBaseNameAndSide)
{
    EXPECT_EQ(PanoramaImage::layer_filename("/proj.data/Panorama/k3Fq8Zt1a.pano", 'C', 0, "jpg"),
              QString("/proj.data/Panorama/Ck3Fq8Zt1aPX.jpg"));
    EXPECT_EQ(PanoramaImage::layer_filename("/d/a.b.pano", 'M', 5, "mask"), QString("/d/Ma.bNZ.mask"));
    EXPECT_EQ(PanoramaImage::header_filename("/d/a.b.xyz"), QString("/d/a.b.pano"));
    EXPECT_EQ(PanoramaImage::gl_data_filename("/d/a.b.pano"), QString("/d/a.b.glbin"));
    const char* names[6] = {"PX", "NX", "PY", "NY", "PZ", "NZ"};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(PanoramaImage::side_name(s), QString(names[s]));
        EXPECT_EQ(PanoramaImage::side_name(s, false), QString(names[s]).toLower());
    }
    // A side outside 0 to 5 yields an empty name instead of reading past the table.
    EXPECT_TRUE(PanoramaImage::side_name(6, true).isEmpty());
    EXPECT_TRUE(PanoramaImage::side_name(-1).isEmpty());
}

TEST(PanoramaFiles, FullSetRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("k3Fq8Zt1a.pano");
    PanoramaImage pano;
    fill_panorama(pano);
    ASSERT_TRUE(pano.save(path, "png"));

    // Header: keys alphabetical and indented, the view matrix row by row.
    const QByteArray header = read_all(path);
    // indexOf returns -1 for a missing key. With the first position at least 0 and the others
    // strictly rising, the checks below prove order and presence of all four keys.
    const qsizetype margin = header.indexOf("\"tile_margin\""), size = header.indexOf("\"tile_size\"");
    const qsizetype stamp = header.indexOf("\"time_stamp\""), view = header.indexOf("\"view_matrix\"");
    ASSERT_GE(margin, 0);
    EXPECT_LT(margin, size);
    EXPECT_LT(size, stamp);
    EXPECT_LT(stamp, view);
    EXPECT_TRUE(header.contains("\n    \"tile_size\": 6"));
    EXPECT_TRUE(header.contains("[\n        0,\n        -1,\n        0,\n        1.5,\n        1,\n"));

    // Only the present layers are written; no temporary file is left behind.
    for (int s = 0; s < 6; ++s) {
        EXPECT_TRUE(QFileInfo::exists(PanoramaImage::layer_filename(path, 'C', s, "png")));
        EXPECT_EQ(QFileInfo::exists(PanoramaImage::layer_filename(path, 'D', s, "buf")), s == 0 || s == 3);
        EXPECT_EQ(QFileInfo::exists(PanoramaImage::layer_filename(path, 'N', s, "png")), s == 1);
        EXPECT_EQ(QFileInfo::exists(PanoramaImage::layer_filename(path, 'M', s, "mask")), s == 2);
    }
    // Header, six colours, two depths, one normal map and one mask make 11. The count catches
    // stray files that the checks by name would miss.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1 + 6 + 2 + 1 + 1);

    // Depth bytes: big-endian size, then little-endian floats from the bottom row up.
    const QByteArray depth = read_all(PanoramaImage::layer_filename(path, 'D', 3, "buf"));
    ASSERT_EQ(depth.size(), 8 + 4 * 8 * 8);
    // The length is passed explicitly because the literal contains zero bytes, at which a plain
    // conversion would stop.
    EXPECT_EQ(depth.left(8), QByteArray("\0\0\0\x08\0\0\0\x08", 8));
    float first = 0.0f;
    std::memcpy(&first, depth.constData() + 8, 4);
    // The first stored float is x = 0 of the bottom row y = 7 on side 3: 1.5 * 0 + 100 * 7 + 3 =
    // 703.
    EXPECT_EQ(first, 700.0f + 3.0f);

    PanoramaImage loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.tile_size, 6);
    EXPECT_EQ(loaded.tile_margin, 1);
    EXPECT_EQ(loaded.time_stamp, 1234.5);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(loaded.view_matrix().data()[k], pano.view_matrix().data()[k]) << k;
    for (int s = 0; s < 6; ++s) {
        const PanoramaImage::Tile* t = loaded.tile(s);
        ASSERT_TRUE(t->color);
        EXPECT_EQ(t->color->width(), 8);
        // PNG is lossless, so the colours have to match exactly, margin pixels included.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(t->color->color_at(x, y), pano.tile(s)->color->color_at(x, y)) << s;
        EXPECT_EQ(bool(t->depth), s == 0 || s == 3);
        if (t->depth)
            EXPECT_EQ(t->depth->depth_image.data(), pano.tile(s)->depth->depth_image.data());
        EXPECT_EQ(bool(t->normals), s == 1);
        EXPECT_EQ(bool(t->mask), s == 2);
    }
    EXPECT_EQ(loaded.tile(1)->normals->pixel(2, 3), qRgb(255, 0, 7));
    EXPECT_EQ(*loaded.tile(2)->mask, *pano.tile(2)->mask);
    // The loaded depth layer carries the side's camera.
    PinholeIntrinsics k;
    PinholePose pose;
    // The expected matrix comes from the same calls and arguments as in fill_panorama, applied to
    // the loaded panorama, so an exact comparison is possible.
    loaded.side_camera_world(3, k, pose, 1.0, 1000.0);
    DepthData expected;
    expected.set_projection(k, pose, 8, 8);
    EXPECT_EQ(loaded.tile(3)->depth->projection_inverse_m(), expected.projection_inverse_m());
}

TEST(PanoramaFiles, PngIsPreferredAndLoadStartsFromFreshTiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.pano");
    PanoramaImage pano;
    fill_panorama(pano);
    ASSERT_TRUE(pano.save(path, "png"));
    // Taken before the tiles are blackened for the jpg save. From here on the two colour sets on
    // disk differ, and the colour tells which one was loaded.
    const Vec3f saved = pano.tile(5)->color->color_at(3, 3);
    for (int s = 0; s < 6; ++s)
        pano.tile(s)->color->fill(Vec3f(0, 0, 0));
    ASSERT_TRUE(pano.save(path, "jpg"));

    PanoramaImage loaded;
    // Side 4 has no depth file, so this layer can disappear only if load replaces the old tiles
    // instead of filling them in.
    loaded.tile(4)->depth = std::make_shared<DepthData>();
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.tile(5)->color->color_at(3, 3), saved);
    EXPECT_FALSE(loaded.tile(4)->depth);

    // Without the png files the jpg ones load.
    for (int s = 0; s < 6; ++s)
        ASSERT_TRUE(QFile::remove(PanoramaImage::layer_filename(path, 'C', s, "png")));
    ASSERT_TRUE(loaded.load(path));
    // JPEG is lossy, so black is tested with a tolerance; the png colour of side 5, about (1, 0,
    // 1), is far outside it.
    EXPECT_LT(loaded.tile(5)->color->color_at(3, 3).norm(), 0.05f);

    // One missing colour file fails the load.
    ASSERT_TRUE(QFile::remove(PanoramaImage::layer_filename(path, 'C', 4, "jpg")));
    EXPECT_FALSE(loaded.load(path));
}

TEST(PanoramaFiles, HeaderReadingTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("h.pano");
    // A missing tile_size fails the read, but one of the wrong type counts as 0 and passes. The
    // upper limit applies to the size including both margins: 16384 passes alone, while 16384 + 2
    // * 1 does not.
    struct Case
    {
        const char* text;
        bool ok;
        int size, margin;
        // Two matrix entries, row 0 column 1 and row 3 column 3. The list fills the matrix row by
        // row, so 1 to 16 gives 2 and 16. Entries that are not in the file become 0, not identity:
        // [1, 9] gives 9 and 0.
        double stamp, m01, m33;
    } cases[] = {
        {"{\"tile_size\": 4, \"tile_margin\": 2, \"time_stamp\": 7.5, \"view_matrix\": "
         "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]}",
         true, 4, 2, 7.5, 2, 16},
        {"{\"tile_size\": 4}", true, 4, 0, 0, 0, 0},
        {"{\"tile_size\": 4, \"view_matrix\": [1, 9]}", true, 4, 0, 0, 9, 0},
        {"{\"tile_size\": \"4\", \"tile_margin\": 1}", true, 0, 1, 0, 0, 0},
        {"{\"tile_margin\": 0}", false, 0, 0, 0, 0, 0},
        {"not json", false, 0, 0, 0, 0, 0},
        {"{\"tile_size\": 16384, \"tile_margin\": 1}", false, 0, 0, 0, 0, 0},
        {"{\"tile_size\": 16384}", true, 16384, 0, 0, 0, 0},
        {"{\"tile_size\": 2, \"tile_margin\": -1}", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        write_text(path, c.text);
        PanoramaImage pano;
        // A marker value: a successful read without a time stamp has to reset it to 0, a failed
        // one has to leave it alone.
        pano.time_stamp = 99;
        EXPECT_EQ(pano.load_header(path), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(pano.tile_size, c.size) << c.text;
            EXPECT_EQ(pano.tile_margin, c.margin) << c.text;
            EXPECT_EQ(pano.time_stamp, c.stamp) << c.text;
            EXPECT_EQ(pano.view_matrix()(0, 1), c.m01) << c.text;
            EXPECT_EQ(pano.view_matrix()(3, 3), c.m33) << c.text;
        } else {
            // 32 is the size a new panorama starts with, so a rejected header must not have
            // changed the object halfway.
            EXPECT_EQ(pano.tile_size, 32) << c.text;
            EXPECT_EQ(pano.time_stamp, 99) << c.text;
        }
    }
    PanoramaImage pano;
    EXPECT_FALSE(pano.load_header(dir.filePath("missing.pano")));
}

TEST(PanoramaFiles, CopyAndRemoveTheWholeSet)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("a/s.pano");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("a")));
    PanoramaImage pano;
    fill_panorama(pano);
    ASSERT_TRUE(pano.save(source, "jpg"));
    // These extra files are written by hand so that copying and removing are tested on more than
    // the layers a panorama saves here.
    write_text(PanoramaImage::gl_data_filename(source), "gpu");
    write_text(PanoramaImage::layer_filename(source, 'F', 2, "2dfeatures"), "f");
    write_text(PanoramaImage::layer_filename(source, 'C', 1, "y16uv8"), "y");
    write_text(dir.filePath("a/other.txt"), "keep");
    const QStringList files = QDir(dir.filePath("a")).entryList(QDir::Files);

    // The suffix check is case-sensitive and touches nothing.
    EXPECT_FALSE(PanoramaImage::copy_files(source, dir.filePath("b/t.PANO"), false));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b")));
    EXPECT_FALSE(PanoramaImage::remove_files(dir.filePath("a/s.PANO")));

    const QString target = dir.filePath("b/t.pano");
    // The folder "b" does not exist yet, as checked above, so the copy has to create it.
    ASSERT_TRUE(PanoramaImage::copy_files(source, target, false));
    QStringList copied = QDir(dir.filePath("b")).entryList(QDir::Files);
    // One less than the source listing, because other.txt does not belong to the set.
    EXPECT_EQ(copied.size(), files.size() - 1);
    for (const QString& name : files) {
        if (name == "other.txt")
            continue;
        QString renamed = name;
        // The prefix letters are upper case, so the first small s is the base name: "CsPX.jpg"
        // becomes "CtPX.jpg", and the s ending "2dfeatures" stays.
        renamed[renamed.indexOf('s')] = 't';
        EXPECT_TRUE(copied.contains(renamed)) << name.toStdString();
        EXPECT_EQ(read_all(dir.filePath("b/" + renamed)), read_all(dir.filePath("a/" + name)));
    }
    // Without overwrite an existing target fails; with it the copy succeeds.
    EXPECT_FALSE(PanoramaImage::copy_files(source, target, false));
    EXPECT_TRUE(PanoramaImage::copy_files(source, target, true));

    ASSERT_TRUE(PanoramaImage::remove_files(source));
    EXPECT_EQ(QDir(dir.filePath("a")).entryList(QDir::Files), QStringList{"other.txt"});
    ASSERT_TRUE(PanoramaImage::remove_files(target));
    EXPECT_TRUE(QDir(dir.filePath("b")).entryList(QDir::Files).isEmpty());
}
