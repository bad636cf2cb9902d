#include "Sketch/Sketch2DObject.h"

#include "Data/DataUiScripted.h"
#include "Data/ScenePoint.h"
#include "Data/Sketch2D.h"
#include "Data/tests/RenderRecording.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Xol;

namespace {

class Sketch2DObjectTest : public ::testing::Test
{
protected:
    render_test::RecordingFactories factories{Sketch2DEntry, ScenePointEntry};
    QTemporaryDir dir;

    // A saved entry with a plain point and, when asked, a photo of one tile with its picture.
    void write_entry(const QString& hash, bool photo, bool points)
    {
        Sketch2DObject entry(hash);
        Sketch2D* sketch = entry.create_sketch();
        if (points)
            sketch->points.push_back(Vec2f(1, 2));
        if (photo) {
            sketch->ortho_tiles.set_tile_size(2.0f, 0.0f);
            sketch->ortho_tiles.set_tile_dimension(4);
            sketch->ortho_tiles.insert_tile(Vec2i(3, -2));
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            ASSERT_TRUE(image.save(dir.filePath(hash + "_opt_3_-2.png")));
        }
        QJsonObject json;
        ASSERT_TRUE(entry.to_json(json, dir.path()));
    }
    Sketch2DObject* opened(const QString& hash)
    {
        m_entry = std::make_unique<Sketch2DObject>(hash);
        m_entry->from_json(QJsonObject(), dir.path());
        m_entry->base_directory = dir.path();
        return m_entry.get();
    }

private:
    std::unique_ptr<Sketch2DObject> m_entry;
};

}  // namespace

TEST_F(Sketch2DObjectTest, LoadsOnFirstUseOnlyOnce)
{
    write_entry("SK1", false, true);
    Sketch2DObject* entry = opened("SK1");
    EXPECT_FALSE(entry->modified);
    EXPECT_EQ(entry->sketch(), nullptr);
    EXPECT_EQ(entry->density_slider_value(), 0);  // never loads
    EXPECT_EQ(entry->sketch(), nullptr);
    Sketch2D* sketch = entry->get_sketch();
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(sketch->points.size(), 1u);
    EXPECT_FALSE(entry->modified);
    ASSERT_TRUE(QFile::remove(dir.filePath("SK1.json")));
    EXPECT_EQ(entry->get_sketch(), sketch);
    EXPECT_EQ(entry->type(), Sketch2DObjectType);
    EXPECT_TRUE(entry->on_demand);
    EXPECT_TRUE(entry->delete_without_confirmation);
}

TEST_F(Sketch2DObjectTest, WritesOnlyWhileModifiedAndNeverOverAnUnreadableFile)
{
    write_entry("SK2", false, true);
    // Never loaded: nothing written, the file stays.
    {
        Sketch2DObject* entry = opened("SK2");
        entry->modified = true;
        QJsonObject json;
        ASSERT_TRUE(entry->to_json(json, dir.path()));
        Sketch2D read;
        ASSERT_TRUE(read.load(dir.filePath("SK2.json")));
        EXPECT_EQ(read.points.size(), 1u);
    }
    // An unreadable file is kept as it is.
    QFile file(dir.filePath("SK3.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x09\0\0\0garbage", 11);
    file.close();
    Sketch2DObject* broken = opened("SK3");
    EXPECT_EQ(broken->get_sketch(), nullptr);
    EXPECT_FALSE(broken->export_to_file(ExportTransform{}));
    broken->modified = true;
    QJsonObject json;
    ASSERT_TRUE(broken->to_json(json, dir.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x09\0\0\0garbage", 11));
    file.close();
    // A new sketch from a producer is written.
    broken->create_sketch()->points.push_back(Vec2f(5, 5));
    EXPECT_TRUE(broken->modified);
    ASSERT_TRUE(broken->to_json(json, dir.path()));
    EXPECT_FALSE(broken->modified);
    Sketch2D read;
    EXPECT_TRUE(read.load(dir.filePath("SK3.json")));
    // A sketch that cannot be written keeps the entry modified.
    broken->modified = true;
    EXPECT_FALSE(broken->to_json(json, dir.filePath("missing/folder")));
    EXPECT_TRUE(broken->modified);
}

TEST_F(Sketch2DObjectTest, DuplicateReadsTheSourceFile)
{
    write_entry("SRC", false, true);
    Sketch2DObject copy("DUP");
    ASSERT_TRUE(copy.load_data_from_other_existing(dir.path(), "SRC"));
    EXPECT_TRUE(copy.modified);
    ASSERT_NE(copy.sketch(), nullptr);
    EXPECT_EQ(copy.sketch()->points.size(), 1u);
    QJsonObject json;
    ASSERT_TRUE(copy.to_json(json, dir.path()));
    EXPECT_TRUE(QFile::exists(dir.filePath("DUP.json")));
}

TEST_F(Sketch2DObjectTest, SliderMapping)
{
    Sketch2DObject entry("SL");
    entry.set_density_threshold_from_slider(20);  // no sketch: nothing
    EXPECT_EQ(entry.density_slider_value(), 0);
    Sketch2D* sketch = entry.create_sketch();
    entry.modified = false;
    const int updates = render_test::recording(*sketch)->updates;
    struct Case
    {
        int position;
        double threshold;
    };
    for (const Case& c : {Case{0, 0.0}, Case{20, std::exp(1.0) - 1.0}, Case{46, 8.97418}, Case{100, 147.413}}) {
        entry.set_density_threshold_from_slider(c.position);
        EXPECT_NEAR(sketch->density_threshold, c.threshold, 1e-3) << c.position;
        EXPECT_EQ(entry.density_slider_value(), c.position);
    }
    entry.set_density_threshold_from_slider(0);
    EXPECT_EQ(sketch->density_threshold, 0.0f);
    EXPECT_TRUE(entry.modified);
    EXPECT_EQ(render_test::recording(*sketch)->updates, updates + 5);
}

TEST_F(Sketch2DObjectTest, FormatsAndExportDialogFollowTheContent)
{
    struct Case
    {
        const char* hash;
        bool photo, points;
        std::vector<std::int64_t> ids;
        QStringList suffixes;
    };
    const std::vector<Case> cases = {
        {"F0", false, false, {2}, {"dxf"}},
        {"F1", true, false, {1, 2}, {"dxf", "dxf"}},
        {"F2", false, true, {2, 0, 0}, {"dxf", "xyz", "e57"}},
        {"F3", true, true, {1, 2, 0, 0}, {"dxf", "dxf", "xyz", "e57"}},
    };
    for (const Case& c : cases) {
        write_entry(c.hash, c.photo, c.points);
        Sketch2DObject* entry = opened(c.hash);
        const FileTypeFilterList formats = entry->get_file_formats();  // loads the sketch
        ASSERT_EQ(formats.size(), c.ids.size()) << c.hash;
        for (std::size_t k = 0; k < formats.size(); ++k) {
            EXPECT_EQ(formats[k].id, c.ids[k]) << c.hash;
            EXPECT_EQ(formats[k].suffixes.front(), c.suffixes[qsizetype(k)]) << c.hash;
        }
        const QStringList descriptions = {"Orthophoto as Drawing Interchange File",
                                          "Geometry as Drawing Interchange File", "ASCII Point Data", "E57 File"};
        EXPECT_EQ(formats.back().description, descriptions[c.points ? 3 : 1]) << c.hash;
        EXPECT_EQ(formats.front().description, descriptions[c.photo ? 0 : 1]) << c.hash;
        std::shared_ptr<ScriptedExportDialog> made;
        set_export_dialog_factory([&](const ExportDialogRequest& request) {
            made = std::make_shared<ScriptedExportDialog>(request);
            return made;
        });
        std::shared_ptr<ExportDialog> dialog;
        entry->name = "Plan";
        entry->show_export_dialog(dialog, nullptr, "/exports", false);
        set_export_dialog_factory(nullptr);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->request.caption, "Export Sketch");
        EXPECT_EQ(made->request.name_filter, formats.filter_string(false));
        EXPECT_EQ(made->request.default_file_name, "Plan");
        EXPECT_TRUE(made->embed_sketch_visible);
        EXPECT_FALSE(made->user_coordinates_visible);
        EXPECT_FALSE(made->millimeter_visible);
        EXPECT_EQ(made->points_as_crosses_visible, c.points) << c.hash;
    }
}

TEST_F(Sketch2DObjectTest, DeleteRemovesTilePicturesEvenWhenNeverLoaded)
{
    write_entry("DEL", true, false);
    write_entry("OTHER", true, false);
    Sketch2DObject* entry = opened("DEL");
    EXPECT_TRUE(entry->delete_data(dir.path()));
    EXPECT_EQ(entry->sketch(), nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath("DEL.json")));
    EXPECT_FALSE(QFile::exists(dir.filePath("DEL_opt_3_-2.png")));
    EXPECT_TRUE(QFile::exists(dir.filePath("OTHER.json")));
    EXPECT_TRUE(QFile::exists(dir.filePath("OTHER_opt_3_-2.png")));
}

TEST_F(Sketch2DObjectTest, TypeName)
{
    Sketch2DObject entry("TN");
    EXPECT_EQ(entry.type_name(), "Sketch");
    entry.name = "Ground floor";
    EXPECT_EQ(entry.type_name(), "Ground floor");
}
