#include "Data/ScenePoint.h"
#include "Data/ScenePointObject.h"
#include "Data/Sketch2D.h"
#include "Data/UserLabelObject.h"
#include "Data/UserLabels.h"
#include "File/CodedJson.h"
#include "Utils/LittleEndian.h"

#include "RenderRecording.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace Xol;

namespace {

// A sketch with something in every list of the file.
void sketch_test_fill(Sketch2D& sketch)
{
    sketch.set_frame(Vec3f(1.0f, 2.0f, 3.0f), Vec3f(0.0f, 1.0f, 0.0f), Vec3f(0.0f, 0.0f, 1.0f));
    Polygon2D square(true);
    for (const Vec2f& p : {Vec2f(0, 0), Vec2f(2, 0), Vec2f(2, 2), Vec2f(0, 2)})
        square.add_point(p);
    sketch.polygons = {square, Polygon2D(true)};
    Polygon2D open(false), closed(true);
    open.add_point(Vec2f(5, 5));
    open.add_point(Vec2f(6, 5));
    closed.add_point(Vec2f(-1, -1));
    closed.add_point(Vec2f(-2, -1));
    closed.add_point(Vec2f(-2, -2));
    sketch.polylines = {open, closed};
    sketch.segments = {Vec2f(0, 0), Vec2f(1, 1), Vec2f(3, 3)};
    sketch.points = {Vec2f(0.5f, 0.25f)};
    sketch.density_points = {Vec3f(1, 1, 0.5f), Vec3f(2, 2, 1.0f), Vec3f(3, 3, 2.0f)};
    sketch.density_threshold = 1.0f;
    VariantEntryMap label;
    set_position(label, 1.5, 2.5);
    set_radius(label, 0.3);
    set_type(label, 1);
    set_numeric_value(label, 4.0);
    label.set_string("note", "kept");
    sketch.labels = {label, VariantEntryMap()};
    sketch.height_level_hashes = {"h1", "h2"};
    sketch.ortho_tiles.set_tile_size(2.0f, 0.0f);
    sketch.ortho_tiles.set_tile_dimension(8);
    for (const Vec2i& key : {Vec2i(3, -2), Vec2i(0, 0)}) {
        OrthoTile& tile = sketch.ortho_tiles.insert_tile(key);
        tile.channels = 4;
        tile.compression = 1;
        tile.levels = {std::vector<std::uint8_t>(32, std::uint8_t(key[0] + 7)), std::vector<std::uint8_t>(8, 1)};
    }
}

void sketch_test_expect_same(const Sketch2D& a, const Sketch2D& b)
{
    EXPECT_EQ(a.origin, b.origin);
    EXPECT_EQ(a.x_axis, b.x_axis);
    EXPECT_EQ(a.y_axis, b.y_axis);
    ASSERT_EQ(a.polygons.size(), b.polygons.size());
    for (std::size_t k = 0; k < a.polygons.size(); ++k) {
        EXPECT_EQ(a.polygons[k].points, b.polygons[k].points);
        EXPECT_TRUE(b.polygons[k].closed);
    }
    EXPECT_EQ(a.segments, b.segments);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.density_points, b.density_points);
    EXPECT_EQ(a.density_threshold, b.density_threshold);
    ASSERT_EQ(a.labels.size(), b.labels.size());
    for (std::size_t k = 0; k < a.labels.size(); ++k) {
        QJsonObject ja, jb;
        a.labels[k].to_json(ja);
        b.labels[k].to_json(jb);
        EXPECT_EQ(ja, jb);
    }
    EXPECT_EQ(a.height_level_hashes, b.height_level_hashes);
    EXPECT_EQ(a.ortho_tiles.tile_size(), b.ortho_tiles.tile_size());
    EXPECT_EQ(a.ortho_tiles.tile_dimension(), b.ortho_tiles.tile_dimension());
    ASSERT_EQ(a.ortho_tiles.tiles().size(), b.ortho_tiles.tiles().size());
    for (const auto& entry : a.ortho_tiles.tiles()) {
        const OrthoTile* other = b.ortho_tiles.tile(entry.second.index);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->levels, entry.second.levels);
        EXPECT_EQ(other->channels, entry.second.channels);
    }
}

// The plain body of a file as the writer makes it (format number first).
std::vector<std::uint8_t> sketch_test_plain_bytes(const Sketch2D& sketch)
{
    std::vector<std::uint8_t> bytes;
    sketch.write_to_bytes(bytes);
    xor_scramble(bytes.data() + 4, bytes.size() - 4, k_scramble_step);
    return bytes;
}

void sketch_test_put(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    const std::size_t at = out.size();
    out.resize(at + 4);
    store_le(out.data() + at, v);
}
void sketch_test_put(std::vector<std::uint8_t>& out, float v)
{
    const std::size_t at = out.size();
    out.resize(at + 4);
    store_le(out.data() + at, v);
}

class Sketch2DTest : public ::testing::Test
{
protected:
    render_test::RecordingFactories factories{Sketch2DEntry, ScenePointEntry, ScenePointMapEntry};
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(Sketch2DTest, FormatSixRoundTripKeepsEveryList)
{
    Sketch2D sketch;
    sketch_test_fill(sketch);
    ASSERT_TRUE(sketch.save(path("s.json")));

    Sketch2D read;
    const int uploads = render_test::recording(read)->uploads;
    ASSERT_TRUE(read.load(path("s.json")));
    EXPECT_EQ(render_test::recording(read)->uploads, uploads + 1);
    sketch_test_expect_same(sketch, read);
    // Polyline points survive; the closed flag is not stored.
    ASSERT_EQ(read.polylines.size(), 2u);
    EXPECT_EQ(read.polylines[1].points, sketch.polylines[1].points);
    EXPECT_FALSE(read.polylines[1].closed);
    // The empty polygon stays, closed and with an empty box.
    EXPECT_TRUE(read.polygons[1].empty());
    EXPECT_GT(read.polygons[1].bb_min[0], read.polygons[1].bb_max[0]);
    EXPECT_EQ(read.polygons[0].bb_max, Vec2f(2, 2));

    // The body after the format number is scrambled: the frame is not readable as floats.
    QFile file(path("s.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_EQ(load_le<std::uint32_t>(raw.constData()), 6u);
    EXPECT_NE(load_le<float>(raw.constData() + 4), 1.0f);
}

TEST_F(Sketch2DTest, EmptySketchLayout)
{
    Sketch2D sketch;
    sketch.set_frame(Vec3f(1, 2, 3), Vec3f(1, 0, 0), Vec3f(0, 1, 0));
    const std::vector<std::uint8_t> plain = sketch_test_plain_bytes(sketch);
    EXPECT_EQ(load_le<std::uint32_t>(plain.data()), 6u);
    EXPECT_EQ(load_le<float>(plain.data() + 4), 1.0f);
    EXPECT_EQ(load_le<float>(plain.data() + 32), 1.0f);  // y axis (0, 1, 0)
    for (std::size_t at : {40u, 44u, 48u, 52u})  // polygons, segments, points, density count
        EXPECT_EQ(load_le<std::uint32_t>(plain.data() + at), 0u) << at;
    EXPECT_EQ(load_le<float>(plain.data() + 56), 0.0f);
    // The last field is the polyline count 0.
    EXPECT_EQ(load_le<std::uint32_t>(plain.data() + plain.size() - 4), 0u);

    ASSERT_TRUE(sketch.save(path("e.json")));
    Sketch2D read;
    ASSERT_TRUE(read.load(path("e.json")));
    EXPECT_EQ(read.origin, Vec3f(1, 2, 3));
    EXPECT_TRUE(read.polygons.empty());
    EXPECT_TRUE(read.labels.empty());
    EXPECT_TRUE(read.ortho_tiles.tiles().empty());
    EXPECT_EQ(read.ortho_tiles.tile_dimension(), 0);
}

TEST_F(Sketch2DTest, HandMadeFormatOneIsReadPlain)
{
    std::vector<std::uint8_t> bytes;
    sketch_test_put(bytes, 1u);
    for (float v : {0.f, 0.f, 5.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        sketch_test_put(bytes, v);
    sketch_test_put(bytes, 1u);  // one polygon of 3 points
    sketch_test_put(bytes, 3u);
    for (float v : {0.f, 0.f, 4.f, 0.f, 4.f, 3.f})
        sketch_test_put(bytes, v);
    sketch_test_put(bytes, 2u);  // one segment
    for (float v : {1.f, 1.f, 2.f, 2.f})
        sketch_test_put(bytes, v);
    sketch_test_put(bytes, 1u);  // one point
    for (float v : {7.f, 8.f})
        sketch_test_put(bytes, v);
    bytes.push_back(0xAB);  // bytes after the last field are not looked at
    QFile file(path("f1.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    file.close();

    Sketch2D sketch;
    sketch.density_threshold = 3.0f;
    sketch.labels.emplace_back();
    ASSERT_TRUE(sketch.load(path("f1.json")));
    EXPECT_EQ(sketch.origin, Vec3f(0, 0, 5));
    ASSERT_EQ(sketch.polygons.size(), 1u);
    EXPECT_EQ(sketch.polygons[0].size(), 3u);
    EXPECT_EQ(sketch.segments.size(), 2u);
    EXPECT_EQ(sketch.points, std::vector<Vec2f>{Vec2f(7, 8)});
    EXPECT_EQ(sketch.density_threshold, 0.0f);
    EXPECT_TRUE(sketch.labels.empty());
    EXPECT_TRUE(sketch.height_level_hashes.empty());
    EXPECT_TRUE(sketch.ortho_tiles.is_empty());
}

TEST_F(Sketch2DTest, OlderFormatsReadTheirFields)
{
    Sketch2D source;
    sketch_test_fill(source);
    std::vector<std::uint8_t> plain = sketch_test_plain_bytes(source);
    // Formats 4 and 5: the same body without the polylines; format 3 also without tiles.
    std::vector<std::uint8_t> tail;
    source.ortho_tiles.serialize(tail);
    const std::size_t polyline_bytes = 4 + (4 + 16) + (4 + 24);
    std::vector<std::uint8_t> body45(plain.begin(), plain.end() - std::ptrdiff_t(polyline_bytes));
    std::vector<std::uint8_t> body3(body45.begin(), body45.end() - std::ptrdiff_t(tail.size()));

    std::vector<Sketch2D> read(3);
    for (int format : {3, 4, 5}) {
        std::vector<std::uint8_t> bytes = format == 3 ? body3 : body45;
        store_le<std::uint32_t>(bytes.data(), std::uint32_t(format));
        if (format >= 4)
            xor_scramble(bytes.data() + 4, bytes.size() - 4, k_scramble_step);
        Sketch2D& sketch = read[std::size_t(format - 3)];
        ASSERT_TRUE(sketch.read_from_bytes(bytes)) << format;
        EXPECT_TRUE(sketch.polylines.empty());
    }
    EXPECT_TRUE(read[0].ortho_tiles.tiles().empty());
    EXPECT_EQ(read[0].labels.size(), 2u);
    sketch_test_expect_same(source, read[1]);
    sketch_test_expect_same(read[1], read[2]);

    // A sketch read from format 3 writes format 6 with an empty tile block and no polylines.
    const std::vector<std::uint8_t> again = sketch_test_plain_bytes(read[0]);
    EXPECT_EQ(load_le<std::uint32_t>(again.data()), 6u);
    EXPECT_EQ(load_le<std::uint32_t>(again.data() + again.size() - 4), 0u);
}

TEST_F(Sketch2DTest, UnsupportedFormatsAreRefusedWithTheirNumber)
{
    for (std::uint32_t format : {0u, 7u}) {
        render_test::ErrorLog log;
        std::vector<std::uint8_t> bytes;
        sketch_test_put(bytes, format);
        bytes.resize(200, 0);
        Sketch2D sketch;
        EXPECT_FALSE(sketch.read_from_bytes(bytes));
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Unsupported file format: " + std::to_string(format));
    }
    std::vector<std::uint8_t> short_file = {6, 0, 0};
    Sketch2D sketch;
    EXPECT_FALSE(sketch.read_from_bytes(short_file));
    EXPECT_FALSE(sketch.load(path("missing.json")));
}

TEST_F(Sketch2DTest, TruncatedFilesFailAndKeepWhatWasRead)
{
    Sketch2D source;
    sketch_test_fill(source);
    std::vector<std::uint8_t> full;
    source.write_to_bytes(full);
    // Every cut before the end fails.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<std::uint8_t> bytes(full.begin(), full.begin() + std::ptrdiff_t(cut));
        Sketch2D sketch;
        ASSERT_FALSE(sketch.read_from_bytes(bytes)) << cut;
    }
    // Field boundaries: what the sketch holds when the file ends there.
    struct Cut
    {
        std::size_t length;
        std::size_t polygons, segments, points, density, labels;
    };
    const std::size_t polygons_end = 44 + (4 + 32) + 4;
    const std::size_t segments_end = polygons_end + 4 + 24;
    const std::size_t points_end = segments_end + 4 + 8;
    const std::size_t density_end = points_end + 8 + 36;
    const std::vector<Cut> cuts = {
        {40, 0, 0, 0, 0, 0},
        {44 + 4 + 32, 2, 0, 0, 0, 0},  // the second polygon is made, its count missing
        {polygons_end, 2, 0, 0, 0, 0},
        {segments_end, 2, 3, 0, 0, 0},
        {points_end, 2, 3, 1, 0, 0},
        {density_end, 2, 3, 1, 3, 0},
        {density_end + 8, 2, 3, 1, 3, 0},
    };
    for (const Cut& c : cuts) {
        std::vector<std::uint8_t> bytes(full.begin(), full.begin() + std::ptrdiff_t(c.length));
        Sketch2D sketch;
        EXPECT_FALSE(sketch.read_from_bytes(bytes)) << c.length;
        EXPECT_EQ(sketch.polygons.size(), c.polygons) << c.length;
        EXPECT_EQ(sketch.segments.size(), c.segments) << c.length;
        EXPECT_EQ(sketch.points.size(), c.points) << c.length;
        EXPECT_EQ(sketch.density_points.size(), c.density) << c.length;
        EXPECT_EQ(sketch.labels.size(), c.labels) << c.length;
    }
    // A cut in the polylines keeps labels, levels and tiles but fails.
    std::vector<std::uint8_t> bytes(full.begin(), full.end() - 10);
    Sketch2D sketch;
    EXPECT_FALSE(sketch.read_from_bytes(bytes));
    EXPECT_EQ(sketch.labels.size(), 2u);
    EXPECT_EQ(sketch.height_level_hashes.size(), 2u);
    EXPECT_EQ(sketch.ortho_tiles.tiles().size(), 2u);
}

TEST_F(Sketch2DTest, HugeCountsFailWithoutAllocating)
{
    // A count of 0xFFFFFFFF in each counted field of a short file.
    for (std::size_t at : {40u, 44u, 48u, 52u}) {
        std::vector<std::uint8_t> bytes(64, 0);
        store_le<std::uint32_t>(bytes.data(), 2u);
        store_le<std::uint32_t>(bytes.data() + at, 0xFFFFFFFFu);
        Sketch2D sketch;
        EXPECT_FALSE(sketch.read_from_bytes(bytes)) << at;
        EXPECT_LT(sketch.polygons.capacity() + sketch.segments.capacity() + sketch.points.capacity() +
                      sketch.density_points.capacity(),
                  64u);
    }
    // A metadata length beyond the file.
    std::vector<std::uint8_t> bytes(72, 0);
    store_le<std::uint32_t>(bytes.data(), 3u);
    store_le<std::uint64_t>(bytes.data() + 60, ~std::uint64_t(0));
    Sketch2D sketch;
    EXPECT_FALSE(sketch.read_from_bytes(bytes));
}

TEST_F(Sketch2DTest, OldLabelsAreConverted)
{
    struct Case
    {
        const char* text;
        bool has_value;
        double value;
    };
    for (const Case& c : {Case{"12.5 m\u00b2", true, 12.5}, Case{"area 12", false, 0.0}, Case{"7", true, 7.0}}) {
        VariantEntryMap old;
        old.set_double("x", 1.0);
        old.set_double("y", 2.0);
        old.set_double("r", 0.5);
        old.set_string("type", "area");
        old.set_string("text", c.text);
        QJsonObject json;
        old.to_json(json);
        VariantEntryMap label;
        ASSERT_TRUE(Sketch2D::read_label(json, label));
        double position[2] = {0, 0}, radius = 0, value = 0;
        std::int64_t type = 0;
        EXPECT_TRUE(label.get_fixed_array("position", position, 2));
        EXPECT_EQ(position[0], 1.0);
        EXPECT_EQ(position[1], 2.0);
        EXPECT_TRUE(label.get_double("radius", radius));
        EXPECT_EQ(radius, 0.5);
        EXPECT_TRUE(label.get_int("type", type));
        EXPECT_EQ(type, 1);
        EXPECT_EQ(label.get_double("numeric_value", value), c.has_value) << c.text;
        EXPECT_EQ(value, c.value);
        for (const char* key : {"x", "y", "r", "text"})
            EXPECT_FALSE(label.contains(key)) << key;
    }
    // A lone "x" stays; a label that is not a map entry list is dropped.
    VariantEntryMap lone;
    lone.set_double("x", 3.0);
    QJsonObject json;
    lone.to_json(json);
    VariantEntryMap label;
    ASSERT_TRUE(Sketch2D::read_label(json, label));
    EXPECT_TRUE(label.contains("x"));
    EXPECT_FALSE(label.contains("position"));
    EXPECT_FALSE(Sketch2D::read_label(QJsonObject{{"bad", 1}}, label));
    // Setters remove the key for the neutral value.
    set_radius(label, 0.0);
    set_position(label, 0.0, 0.0);
    EXPECT_FALSE(label.contains("radius"));
    EXPECT_FALSE(label.contains("position"));
}

TEST_F(Sketch2DTest, BoundingBoxRules)
{
    struct Case
    {
        const char* name;
        std::function<void(Sketch2D&)> fill;
        double min_u, min_v, max_u, max_v;
    };
    const std::vector<Case> cases = {
        {"empty polygons", [](Sketch2D& s) { s.polygons.resize(2); }, -1, -1, 1, 1},
        {"labels do not count",
         [](Sketch2D& s) {
             VariantEntryMap l;
             set_position(l, 50, 50);
             s.labels.push_back(l);
         },
         -1, -1, 1, 1},
        {"tile (0,0) size 2",
         [](Sketch2D& s) {
             s.ortho_tiles.set_tile_size(2.0f, 0.0f);
             s.ortho_tiles.insert_tile(Vec2i(0, 0));
         },
         -1, -1, 1, 1},
        {"tile (1,0) size 2",
         [](Sketch2D& s) {
             s.ortho_tiles.set_tile_size(2.0f, 0.0f);
             s.ortho_tiles.insert_tile(Vec2i(1, 0));
         },
         1, -1, 3, 1},
        {"hidden density points count",
         [](Sketch2D& s) {
             s.density_threshold = 5.0f;
             s.density_points = {Vec3f(-3, 4, 0.1f)};
             s.points = {Vec2f(1, 1)};
         },
         -3, 1, 1, 4},
        {"polyline and segments",
         [](Sketch2D& s) {
             Polygon2D p(false);
             p.add_point(Vec2f(0, -2));
             p.add_point(Vec2f(1, 0));
             s.polylines.push_back(p);
             s.segments = {Vec2f(5, 5)};
         },
         0, -2, 5, 5},
    };
    for (const Case& c : cases) {
        Sketch2D sketch;
        c.fill(sketch);
        double a, b, cc, d;
        sketch.compute_bounding_box(a, b, cc, d);
        EXPECT_EQ(a, c.min_u) << c.name;
        EXPECT_EQ(b, c.min_v) << c.name;
        EXPECT_EQ(cc, c.max_u) << c.name;
        EXPECT_EQ(d, c.max_v) << c.name;
    }
}

TEST_F(Sketch2DTest, AssociationFollowsHeightLevelsByIdentity)
{
    ScenePointObject scene("sp");
    UserLabelObject user_labels("ul");
    auto named = std::make_shared<UserLabel>();
    named->set_string("label", "Floor");
    user_labels.labels.insert("hashA", named);
    ScenePointPtr plain, tagged, unknown;
    scene.points.create_point(plain);
    scene.points.create_point(tagged);
    scene.points.create_point(unknown);
    tagged->vertex.label_hashes = {"hashA"};
    unknown->vertex.label_hashes = {"hashZ", "hashA"};

    Sketch2D sketch;
    // No height levels: only the point without labels.
    EXPECT_TRUE(sketch.update_sketch_associated_scene_points(&scene, &user_labels));
    ASSERT_EQ(sketch.associated_scene_points.size(), 1u);
    EXPECT_EQ(sketch.associated_scene_points[0].point, plain);
    EXPECT_FALSE(sketch.update_sketch_associated_scene_points(&scene, &user_labels));

    sketch.height_level_hashes = {"hashA", "hashZ"};
    EXPECT_TRUE(sketch.update_sketch_associated_scene_points(&scene, &user_labels));
    ASSERT_EQ(sketch.associated_scene_points.size(), 2u);
    EXPECT_EQ(sketch.associated_scene_points[0].label_names, std::vector<std::string>{"Floor"});
    // The unknown hash is skipped, the known one named.
    EXPECT_EQ(sketch.associated_scene_points[1].label_names, std::vector<std::string>{"Floor"});
    // Without a user-label object the names are empty: changed.
    EXPECT_TRUE(sketch.update_sketch_associated_scene_points(&scene, nullptr));
    EXPECT_TRUE(sketch.associated_scene_points[0].label_names.empty());
    // An equal copy of a point is another point: changed.
    auto copy = std::make_shared<ScenePoint>(tagged->id, *tagged);
    scene.points.insert_or_assign(tagged->id, copy);
    EXPECT_TRUE(sketch.update_sketch_associated_scene_points(&scene, nullptr));
    EXPECT_TRUE(sketch.update_sketch_associated_scene_points(nullptr, nullptr));
    EXPECT_TRUE(sketch.associated_scene_points.empty());
}

TEST_F(Sketch2DTest, SaveFailureKeepsTheExistingFile)
{
    Sketch2D sketch;
    sketch_test_fill(sketch);
    render_test::ErrorLog log;
    const QString bad = path("no/such/folder/s.json");
    EXPECT_FALSE(sketch.save(bad));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back(), "Cannot open file: " + bad.toStdString());

    ASSERT_TRUE(sketch.save(path("keep.json")));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    Sketch2D empty;
    const bool written = empty.save(path("keep.json"));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!written) {  // (root may write anyway)
        Sketch2D read;
        ASSERT_TRUE(read.load(path("keep.json")));
        EXPECT_EQ(read.points.size(), 1u);
    }
}

TEST_F(Sketch2DTest, SketchMadeOnAWorkerRecordsThatThread)
{
    std::unique_ptr<Sketch2D> sketch;
    std::thread::id worker;
    std::thread job([&] {
        worker = std::this_thread::get_id();
        sketch = std::make_unique<Sketch2D>();
        sketch->points.push_back(Vec2f(1, 1));
        sketch->update();
    });
    job.join();
    ASSERT_NE(sketch->render_object(), nullptr);
    EXPECT_EQ(sketch->render_object()->creator_thread(), worker);
    EXPECT_NE(worker, std::this_thread::get_id());
}
