/*
 * Tests the project entry that holds measurements: its flags, its JSON file, snapshots, merging
 * and copying, and its export as a DXF drawing. The fixture gives each test a temporary folder and
 * helpers that add a point-to-point measurement and run an export quietly. DXF tests write a
 * drawing, read it back with the small parser below and compare layers, end points, extents and
 * units. Several tests change process-wide state, such as the dialog factory, the kind creators,
 * the application data or the length unit, and put it back before their assertions can end the
 * test early or as their last step.
 */
#include "Data/AppData.h"
#include "Data/DataUiScripted.h"
#include "Data/MeasurementsObject.h"
#include "Data/UserLabelObject.h"
#include "File/JsonFile.h"
#include "RenderRecording.h"
#include "Utils/UnitConverter.h"
#include "Utils/Units.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <map>

using namespace Xol;
using namespace render_test;

namespace {

// Id of the first measurement created in an entry; the next ones count up by one. The tests use
// offsets from it to address single measurements.
constexpr int kFirstObjectId = 0x30000;

// The parts of a written DXF drawing the tests look at.
struct DxfLine
{
    QString layer;
    Vec3d start, end;
    // Starts at a value the export is not expected to write, so a check for 0.0 proves that the
    // thickness was present in the file.
    double thickness = -1.0;
};

// What read_dxf collects. The defaults describe a file in which nothing was found: units of -1, no
// lines and no end marker.
struct DxfDrawing
{
    Vec3d ext_min, ext_max;
    int units = -1;
    std::vector<DxfLine> lines;
    bool complete = false;  // ends with EOF
};

// A DXF text file is a sequence of line pairs, a numeric group code and then its value. The file
// is split at CR LF, so a drawing with bare line feeds would yield no groups and the tests would
// notice. If the file cannot be opened, the failure is recorded and an empty drawing comes back.
DxfDrawing read_dxf(const QString& path)
{
    DxfDrawing d;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList raw = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    std::vector<std::pair<int, QString>> groups;
    // Steps over pairs; a single string left at the end, such as the empty one after the last line
    // break, is ignored.
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        groups.emplace_back(raw[i].trimmed().toInt(), raw[i + 1]);
    bool in_entities = false;
    // Points at the LINE being filled, or is null outside one. It points into the vector, which
    // may move its elements when it grows, so it is taken anew after each emplace_back.
    DxfLine* line = nullptr;
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        const auto& [code, value] = groups[i];
        // A header variable is named by group 9 and its values follow. For the extents the next
        // three groups are taken as x, y and z by position, without looking at their codes.
        if (code == 9 && (value == "$EXTMIN" || value == "$EXTMAX"))
        {
            Vec3d& v = value == "$EXTMIN" ? d.ext_min : d.ext_max;
            for (int k = 0; k < 3; ++k)
                v[k] = groups[i + 1 + k].second.toDouble();
        }
        // The values the tests expect are 6 for metres, 4 for millimetres and 2 for feet.
        if (code == 9 && value == "$INSUNITS")
            d.units = groups[i + 1].second.toInt();
        if (code == 2 && value == "ENTITIES")
            in_entities = true;
        // Group 0 starts a new entity or section item, so it also ends the current line.
        // Forgetting the pointer here keeps the groups of a following entity of another type from
        // overwriting the last LINE.
        if (code == 0)
        {
            line = nullptr;
            if (value == "ENDSEC")
                in_entities = false;
            if (value == "EOF")
                d.complete = true;
            if (in_entities && value == "LINE")
            {
                d.lines.emplace_back();
                line = &d.lines.back();
            }
            continue;
        }
        // Outside a LINE the coordinate codes mean something else, for example the header's
        // extents, which also use 10, 20 and 30.
        if (!line)
            continue;
        // Converted for all codes at once; for the layer name the number is meaningless and is not
        // used.
        const double x = value.toDouble();
        switch (code)
        {
        // Codes 10, 20, 30 hold the start point and 11, 21, 31 the end point, one coordinate each.
        case 8: line->layer = value; break;
        case 39: line->thickness = x; break;
        case 10: line->start[0] = x; break;
        case 20: line->start[1] = x; break;
        case 30: line->start[2] = x; break;
        case 11: line->end[0] = x; break;
        case 21: line->end[1] = x; break;
        case 31: line->end[2] = x; break;
        default: break;
        }
    }
    return d;
}

// Compares component by component with non-fatal checks, so one failing call reports each
// coordinate that is off.
void expect_near(const Vec3d& a, const Vec3d& b, double eps = 1e-9)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], eps) << "component " << k;
}

class MeasurementsObjectTest : public ::testing::Test
{
protected:
    RecordingFactories factories;
    // The test framework builds a new fixture for each test, so files from one test cannot be seen
    // by another. The folder is removed with the fixture.
    QTemporaryDir dir;

    // Options with just the target file set, inside the temporary folder. The other settings keep
    // their defaults, and tests change them on the returned copy.
    ExportTransform dxf_options(const char* file_name) const
    {
        ExportTransform options;
        options.file_name = dir.filePath(QString::fromLatin1(file_name));
        return options;
    }

    // Runs the export with standard output (the transformation line) swallowed.
    static bool run_export(const MeasurementsObject& entry, const ExportTransform& options,
                           const UserLabelMap* labels = nullptr)
    {
        testing::internal::CaptureStdout();
        // The result is stored first so that the capture is closed before returning.
        const bool ok = entry.export_dxf(options, labels);
        testing::internal::GetCapturedStdout();
        return ok;
    }

    // The returned pointer is shared with the entry. Changing the measurement through it, for
    // example selecting it or giving it labels, changes what the entry exports and saves.
    static std::shared_ptr<MeasurementPointPoint> add_point_point(MeasurementsObject& entry, const Vec3d& a,
                                                                  const Vec3d& b)
    {
        std::shared_ptr<MeasurementPointPoint> m;
        entry.measurements.create_point_point(m);
        m->point_1 = a;
        m->point_2 = b;
        return m;
    }
};

}  // namespace

TEST_F(MeasurementsObjectTest, EntryFlagsAndNames)
{
    MeasurementsObject entry("ABCDEFGHI");
    EXPECT_EQ(entry.type(), 9);
    EXPECT_TRUE(entry.persistent);
    EXPECT_TRUE(entry.modified);
    EXPECT_FALSE(entry.on_demand);
    EXPECT_FALSE(entry.delete_without_confirmation);
    EXPECT_TRUE(entry.measurements.empty());
    // The general name is a fallback that shows until the entry has a name of its own.
    EXPECT_EQ(entry.type_name(), "Measurements");
    entry.name = "Hall";
    EXPECT_EQ(entry.type_name(), "Hall");
    const FileTypeFilterList formats = entry.get_file_formats();
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].suffixes, QStringList{"dxf"});
    EXPECT_EQ(formats[0].description, "Drawing Interchange File");
    EXPECT_EQ(formats[0].id, 0);

    std::shared_ptr<ScriptedExportDialog> made;
    // The factory keeps a reference to the local variable made, which records the dialog that was
    // built. It must be removed before the test ends, which happens right after the dialog is
    // shown.
    set_export_dialog_factory([&](const ExportDialogRequest& request) {
        made = std::make_shared<ScriptedExportDialog>(request);
        return made;
    });
    std::shared_ptr<ExportDialog> dialog;
    entry.show_export_dialog(dialog, nullptr, "/exports", true);
    set_export_dialog_factory(nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(dialog.get(), made.get());
    EXPECT_EQ(made->request.caption, "Export Measurements");
    EXPECT_EQ(made->request.name_filter, "Drawing Interchange File (*.dxf)");
    EXPECT_EQ(made->request.default_file_name, "Hall");
    EXPECT_EQ(made->request.directory, "/exports");
    EXPECT_TRUE(made->user_coordinates_visible);
}

// Covers the life of the modified flag: a new entry has it set, saving clears it, and a save
// without it leaves the disk alone. Deleting the file between two saves makes a skipped write
// visible.
TEST_F(MeasurementsObjectTest, WritesItsFileOnlyWhileModified)
{
    const QString base = dir.path();
    MeasurementsObject entry("ABCDEFGHI");
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(2, 0, 0));
    QJsonObject json;
    ASSERT_TRUE(entry.to_json(json, base));
    EXPECT_FALSE(entry.modified);
    const QString path = entry.file_path(base);
    EXPECT_EQ(path, base + "/ABCDEFGHI.json");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(json.keys(), QStringList{"timestamp"});  // no key of its own

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(entry.to_json(json, base));  // unchanged: nothing written
    EXPECT_FALSE(QFile::exists(path));

    entry.modified = true;
    ASSERT_TRUE(entry.to_json(json, base));
    MeasurementsObject loaded("ABCDEFGHI");
    // The bad timestamp must not make from_json fail or keep the name from being read.
    QJsonObject project_entry{{"timestamp", "12x"}, {"name", "Hall"}};  // malformed timestamp
    EXPECT_TRUE(loaded.from_json(project_entry, base));
    EXPECT_FALSE(loaded.modified);
    EXPECT_EQ(loaded.name, "Hall");
    // Loading takes two steps: from_json reads the project's record and gives the entry its
    // folder, and load_data then reads the measurements from the entry's own file. Neither may
    // mark the entry as modified.
    ASSERT_TRUE(loaded.load_data());
    EXPECT_EQ(loaded.measurements.size(), 1u);
    EXPECT_FALSE(loaded.modified);
}

TEST_F(MeasurementsObjectTest, LoadAndSaveFailuresAreLogged)
{
    MeasurementsObject entry("MISSING00");
    // Set by hand because this entry does not pass through from_json.
    entry.base_directory = dir.path();
    ErrorLog log;
    EXPECT_FALSE(entry.load_data());
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back(), "Could not load existing file: " + entry.file_path(dir.path()).toStdString());

    // An ordinary file stands where the folder should be, so nothing can be created below it. This
    // makes the save fail without depending on access rights.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QJsonObject json;
    EXPECT_FALSE(entry.to_json(json, dir.filePath("blocker")));
    EXPECT_TRUE(entry.modified);  // the next save tries again
    EXPECT_EQ(log.lines().back(), "Could not save file: " + entry.file_path(dir.filePath("blocker")).toStdString());
}

// Deleting has the goal that no file is left, so a file that was not there in the first place also
// counts as success.
TEST_F(MeasurementsObjectTest, DeleteData)
{
    MeasurementsObject entry("ABCDEFGHI");
    EXPECT_TRUE(entry.delete_data(dir.path()));  // never written
    QJsonObject json;
    ASSERT_TRUE(entry.to_json(json, dir.path()));
    ASSERT_TRUE(QFile::exists(entry.file_path(dir.path())));
    EXPECT_TRUE(entry.delete_data(dir.path()));
    EXPECT_FALSE(QFile::exists(entry.file_path(dir.path())));
}

TEST_F(MeasurementsObjectTest, SnapshotsRestoreCleanCopies)
{
    MeasurementsObject entry("ABCDEFGHI");
    auto m = add_point_point(entry, Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(2, 0, 0));
    // Removing the first and adding one at offset 4 leaves the ids at offsets 1 and 4. The
    // snapshot has to keep such gaps rather than number afresh. The erased measurement lives on
    // through m, so it can still be selected and cloned.
    entry.measurements.erase(kFirstObjectId);
    m->set_selected(true);
    entry.measurements.insert_or_assign(kFirstObjectId + 4, m->clone(kFirstObjectId + 4));

    MeasurementsObject::DataSnapshot snapshot;
    entry.take_snapshot(snapshot);
    EXPECT_EQ(snapshot.hash_id, "ABCDEFGHI");
    ASSERT_EQ(snapshot.measurements.size(), 2u);

    // Later edits of the live measurements do not reach the snapshot.
    std::dynamic_pointer_cast<MeasurementPointPoint>(entry.measurements.get_measurement(kFirstObjectId + 1))->point_2 =
        Vec3d(9, 9, 9);
    // Sets selection and the unpickable mark on the live measurements, so the checks after
    // restoring show that such display state does not come back.
    entry.measurements.set_all_selected(true);
    entry.measurements.set_all_unpickable(true);
    // Cleared so that the check in the loop proves that restoring sets it.
    entry.modified = false;
    for (int round = 0; round < 2; ++round)  // undo and redo reuse the snapshot
    {
        entry.restore_snapshot(snapshot);
        EXPECT_TRUE(entry.modified);
        ASSERT_EQ(entry.measurements.size(), 2u);
        auto restored = std::dynamic_pointer_cast<MeasurementPointPoint>(entry.measurements.get_measurement(kFirstObjectId + 1));
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->point_2, Vec3d(2, 0, 0));
        for (const auto& e : entry.measurements)
        {
            EXPECT_TRUE(e.second->enabled);
            EXPECT_FALSE(e.second->selected || e.second->highlighted || e.second->unpickable);
        }
        // Dirties the restored measurements before the second round. If restoring handed out the
        // snapshot's own objects instead of copies, the next round would find them selected.
        entry.measurements.set_all_selected(true);
    }

    // A snapshot belongs to the entry whose hash id it carries. Given to another entry it is
    // refused with a message, and both the content and the modified flag stay as they were.
    MeasurementsObject other("OTHER0000");
    add_point_point(other, Vec3d(0, 0, 0), Vec3d(5, 0, 0));
    other.modified = false;
    testing::internal::CaptureStderr();
    other.restore_snapshot(snapshot);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "Try to restore snapshot of another data object. This should not happen\n");
    EXPECT_EQ(other.measurements.size(), 1u);
    EXPECT_FALSE(other.modified);
}

// Both sources begin at the same first id, so the measurement of the second one would collide. It
// has to move to the next free id, offset 2, while offsets 0 and 1 stay with the first source.
TEST_F(MeasurementsObjectTest, MergeFillsGapsWithNewIds)
{
    MeasurementsObject first("AAAAAAAAA"), second("BBBBBBBBB"), merged("CCCCCCCCC");
    add_point_point(first, Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    add_point_point(first, Vec3d(0, 0, 0), Vec3d(2, 0, 0));
    add_point_point(second, Vec3d(0, 0, 0), Vec3d(3, 0, 0))->label_hashes = {"L"};
    merged.modified = false;
    merged.merge(first);
    merged.merge(second);
    EXPECT_TRUE(merged.modified);
    ASSERT_EQ(merged.measurements.size(), 3u);
    auto last = std::dynamic_pointer_cast<MeasurementPointPoint>(merged.measurements.get_measurement(kFirstObjectId + 2));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->point_2, Vec3d(3, 0, 0));
    // The id stored in the measurement has to agree with the key it is filed under.
    EXPECT_EQ(last->id, kFirstObjectId + 2);
    EXPECT_EQ(last->label_hashes, (LabelHashSet{"L"}));
    // The merged copy is uploaded for drawing once, not once per step of the merge.
    EXPECT_EQ(recording(*last)->uploads, 1);
    EXPECT_EQ(second.measurements.size(), 1u);  // the other entry is unchanged
    EXPECT_NE(second.measurements.get_measurement(kFirstObjectId), nullptr);

    // An empty entry merged still marks modified; merging an entry into itself doubles it.
    merged.modified = false;
    merged.merge(MeasurementsObject("DDDDDDDDD"));
    EXPECT_TRUE(merged.modified);
    // Source and target are the same container here, so the merge must not visit the measurements
    // it is adding: 3 become 6.
    merged.merge(merged);
    EXPECT_EQ(merged.measurements.size(), 6u);
}

// In contrast to merging, copying into another entry keeps the ids. The first measurement is
// erased beforehand, so a copy that numbered afresh would put the remaining one at offset 0
// instead of 1.
TEST_F(MeasurementsObjectTest, DuplicateKeepsIdsAndLabelSetsAreCollected)
{
    MeasurementsObject source("AAAAAAAAA");
    add_point_point(source, Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    add_point_point(source, Vec3d(0, 0, 0), Vec3d(2, 0, 0))->label_hashes = {"L1"};
    source.measurements.erase(kFirstObjectId);
    MeasurementsObject copy("BBBBBBBBB");
    copy.modified = false;
    ASSERT_TRUE(copy.copy_elements_from(source));
    EXPECT_TRUE(copy.modified);
    ASSERT_EQ(copy.measurements.size(), 1u);
    // Different pointers: the copy owns measurements of its own, and later edits do not reach the
    // source.
    EXPECT_NE(copy.measurements.get_measurement(kFirstObjectId + 1), source.measurements.get_measurement(kFirstObjectId + 1));
    UserLabelObject labels("LLLLLLLLL");
    // A source of another kind is refused by the return value.
    EXPECT_FALSE(copy.copy_elements_from(labels));

    std::vector<LabelHashSet*> sets;
    copy.collect_label_hash_sets(sets);
    ASSERT_EQ(sets.size(), 1u);
    // The collected pointers lead to the live label sets, not to copies, so a caller can edit
    // labels through them. They are valid as long as the measurements exist.
    EXPECT_EQ(sets[0], &copy.measurements.get_measurement(kFirstObjectId + 1)->label_hashes);
}

TEST_F(MeasurementsObjectTest, KindsAreCreatedByTypeCode)
{
    MeasurementsObject::register_kind();
    UserLabelObject::register_kind();
    DataObjects objects;
    auto m = objects.createObject(MeasurementsObjectType, "ABCDEFGHI");
    auto l = objects.createObject(UserLabelObjectType, "JKLMNOPQR");
    EXPECT_NE(dynamic_cast<MeasurementsObject*>(m.get()), nullptr);
    EXPECT_NE(dynamic_cast<UserLabelObject*>(l.get()), nullptr);
    // Creators are registered for the whole process, so they are taken out again for the tests
    // that follow.
    DataObjects::register_creator(MeasurementsObjectType, nullptr);
    DataObjects::register_creator(UserLabelObjectType, nullptr);
}

// --- the DXF drawing ---------------------------------------------------------------------

TEST_F(MeasurementsObjectTest, DxfDrawsAllOrOnlyTheSelected)
{
    MeasurementsObject entry("ABCDEFGHI");
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(1, 2, 3));
    auto second = add_point_point(entry, Vec3d(-5, 1, 1), Vec3d(-4, 1, 1));
    std::shared_ptr<MeasurementAngle> angle;
    entry.measurements.create_angle(angle);
    angle->vertex = Vec3d(1, 1, 1);
    angle->point_1 = Vec3d(2, 1, 1);
    angle->point_2 = Vec3d(1, 7, 1);

    const ExportTransform options = dxf_options("all.dxf");
    ASSERT_TRUE(run_export(entry, options));
    DxfDrawing all = read_dxf(options.file_name);
    EXPECT_TRUE(all.complete);
    // One line for each of the two distances and two for the angle.
    ASSERT_EQ(all.lines.size(), 4u);
    EXPECT_EQ(all.lines[0].layer, "0");  // no name, no labels
    EXPECT_EQ(all.lines[0].thickness, 0.0);
    expect_near(all.lines[0].end, Vec3d(1, 2, 3));
    expect_near(all.lines[2].start, Vec3d(1, 1, 1));  // angle legs from the vertex
    expect_near(all.lines[2].end, Vec3d(2, 1, 1));
    expect_near(all.lines[3].end, Vec3d(1, 7, 1));
    // The box covers all three measurements: x from -5 in the second to 2 in the angle, y up to 7
    // from the angle, z up to 3 from the first.
    expect_near(all.ext_min, Vec3d(-5, 0, 0));
    expect_near(all.ext_max, Vec3d(2, 7, 3));
    EXPECT_EQ(all.units, 6);  // metres

    // A single selected measurement is enough to limit the drawing to the selection.
    second->set_selected(true);
    const ExportTransform selected_options = dxf_options("selected.dxf");
    ASSERT_TRUE(run_export(entry, selected_options));
    DxfDrawing selected = read_dxf(selected_options.file_name);
    ASSERT_EQ(selected.lines.size(), 1u);
    expect_near(selected.lines[0].start, Vec3d(-5, 1, 1));
    expect_near(selected.ext_min, all.ext_min);  // the extents still cover every measurement
    expect_near(selected.ext_max, all.ext_max);
}

TEST_F(MeasurementsObjectTest, DxfLayersFromNameAndLabels)
{
    UserLabelMap labels;
    auto wall = std::make_shared<UserLabel>();
    wall->set_label("Wall");
    auto door = std::make_shared<UserLabel>();
    door->set_label("Door");
    // Inserted in descending order of hash, so the ascending layer order checked below cannot come
    // from the order of insertion.
    labels.insert("h2", wall);
    labels.insert("h1", door);

    MeasurementsObject entry("ABCDEFGHI");
    entry.name = "Hall";
    // A measurement is drawn once per label it has, each time on that label's layer. Two known
    // labels give two equal lines and the unknown hash gives none; the second measurement falls
    // back to one line, which makes three in all.
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(1, 0, 0))->label_hashes = {"h2", "h1", "unknown"};
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(2, 0, 0))->label_hashes = {"unknown"};
    const ExportTransform options = dxf_options("layers.dxf");
    ASSERT_TRUE(run_export(entry, options, &labels));
    DxfDrawing d = read_dxf(options.file_name);
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[0].layer, "Hall_Door");  // ascending hash order: h1, h2
    EXPECT_EQ(d.lines[1].layer, "Hall_Wall");
    expect_near(d.lines[0].end, d.lines[1].end);
    EXPECT_EQ(d.lines[2].layer, "Hall");  // only unknown hashes: the entry's name

    // Without an entry name the layer is the label alone, with no leading underscore, and without
    // either it is the default layer 0.
    entry.name.clear();
    ASSERT_TRUE(run_export(entry, options, &labels));
    d = read_dxf(options.file_name);
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[0].layer, "Door");
    EXPECT_EQ(d.lines[2].layer, "0");

    ASSERT_TRUE(run_export(entry, options, nullptr));  // no user-label entry: no labels
    d = read_dxf(options.file_name);
    // With no label map each measurement is drawn once, so the line count drops from three to two.
    ASSERT_EQ(d.lines.size(), 2u);
    EXPECT_EQ(d.lines[0].layer, "0");
}

// The other layer tests hand the label map to export_dxf. Here export_to_file has to find it
// through the active user-label entry of the application data.
TEST_F(MeasurementsObjectTest, DxfLabelsComeFromTheActiveUserLabelEntry)
{
    AppData& app = AppData::instance();
    auto owned = std::make_unique<UserLabelObject>("LABELS000");
    auto label = std::make_shared<UserLabel>();
    label->set_label("Stairs");
    owned->labels.insert("h1", label);
    testing::internal::CaptureStdout();
    // The application data takes ownership of the entry, so owned is empty afterwards.
    app.data_objects.add(std::move(owned));
    app.data_objects.setActiveDataObject(UserLabelObjectType, "LABELS000", false);
    testing::internal::GetCapturedStdout();

    MeasurementsObject entry("ABCDEFGHI");
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(1, 0, 0))->label_hashes = {"h1"};
    const ExportTransform options = dxf_options("active.dxf");
    testing::internal::CaptureStdout();
    const bool ok = entry.export_to_file(options);
    testing::internal::GetCapturedStdout();
    // The application data is shared by the whole process. It is emptied before the assertion,
    // which would otherwise leave the entry behind when it fails.
    app.data_objects.clear();
    ASSERT_TRUE(ok);
    const DxfDrawing d = read_dxf(options.file_name);
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0].layer, "Stairs");
}

TEST_F(MeasurementsObjectTest, DxfPointPlaneSquare)
{
    MeasurementsObject entry("ABCDEFGHI");
    std::shared_ptr<MeasurementPointPlane> m;
    entry.measurements.create_point_plane(m);
    m->plane.set(Vec3d(0, 0, 1), Vec3d(0, 0, 1));
    m->point = Vec3d(3, 4, 11);  // 10 above the plane: h = 1
    const ExportTransform options = dxf_options("plane.dxf");
    ASSERT_TRUE(run_export(entry, options));
    DxfDrawing d = read_dxf(options.file_name);
    // The perpendicular from the point to its foot F, then the four sides of a square around F in
    // the plane. The side is 2h, with h a tenth of the distance.
    ASSERT_EQ(d.lines.size(), 5u);
    expect_near(d.lines[0].start, Vec3d(3, 4, 11));
    expect_near(d.lines[0].end, Vec3d(3, 4, 1));
    // Normal z: x and y are equally small, the tie goes to y.
    // u = e_y, w = n x u = -x.  A = F - u - w, B = F + u - w, C = F + u + w, D = F - u + w.
    const Vec3d F(3, 4, 1), u(0, 1, 0), w(-1, 0, 0);
    expect_near(d.lines[1].start, F - u - w);
    expect_near(d.lines[1].end, F + u - w);
    expect_near(d.lines[2].end, F + u + w);
    expect_near(d.lines[3].end, F - u + w);
    expect_near(d.lines[4].end, F - u - w);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR((d.lines[i].end - d.lines[i].start).norm(), 2.0, 1e-12);  // side 2h

    // A point in the plane: five zero-length lines at the foot.
    m->point = Vec3d(3, 4, 1);
    ASSERT_TRUE(run_export(entry, options));
    d = read_dxf(options.file_name);
    ASSERT_EQ(d.lines.size(), 5u);
    for (const DxfLine& line : d.lines)
    {
        expect_near(line.start, Vec3d(3, 4, 1));
        expect_near(line.end, Vec3d(3, 4, 1));
    }
}

TEST_F(MeasurementsObjectTest, DxfSquareAxisChoice)
{
    // The axis the square's first side follows, by the normal's components.
    struct Case
    {
        Vec3d normal;
        int axis;
    };
    // The axis with the smallest absolute component is the one furthest from the normal, so its
    // projection into the plane cannot vanish. The rows with equal components fix which axis wins
    // a tie.
    const Case cases[] = {
        {Vec3d(3, 2, 1), 2},   // |z| <= |y| <= |x|
        {Vec3d(2, 3, 1), 2},   // |z| <= |x| < |y|
        {Vec3d(1, 1, 1), 2},   // all equal: z
        {Vec3d(2, 1, 3), 1},   // |y| <= |x| and |y| < |z|
        {Vec3d(1, 2, 3), 0},
        {Vec3d(1, 1, 0), 2},
        {Vec3d(0, 1, 1), 0},   // |y| = |z|: x
    };
    for (const Case& c : cases)
    {
        MeasurementsObject entry("ABCDEFGHI");
        std::shared_ptr<MeasurementPointPlane> m;
        entry.measurements.create_point_plane(m);
        m->plane.set(Vec3d(0, 0, 0), c.normal);
        // Read back from the plane because the normals in the table are not of unit length, while
        // the distance of 10 below needs one that is.
        const Vec3d n = m->plane.normal();
        m->point = 10.0 * n;  // h = 1
        const ExportTransform options = dxf_options("axis.dxf");
        ASSERT_TRUE(run_export(entry, options));
        const DxfDrawing d = read_dxf(options.file_name);
        ASSERT_EQ(d.lines.size(), 5u);
        Vec3d e(0, 0, 0);
        e[c.axis] = 1.0;
        // Expected direction: the chosen axis with its part along the normal removed, then scaled
        // to length 1. For the normal (2, 1, 3) and axis y this is (-2, 13, -3) / 14 before
        // scaling, which is perpendicular to the normal, as -4 + 13 - 9 = 0.
        const Vec3d u = (e - n[c.axis] * n).normalized();
        const Vec3d side = d.lines[1].end - d.lines[1].start;  // A -> B is 2h u
        expect_near(side, 2.0 * u, 1e-9);
        // The bar operator is the dot product of two vectors.
        EXPECT_NEAR(side | n, 0.0, 1e-12);  // in the plane
    }
}

TEST_F(MeasurementsObjectTest, DxfPointLineMarkUsesTheStoredDirection)
{
    MeasurementsObject entry("ABCDEFGHI");
    std::shared_ptr<MeasurementPointLine> m;
    entry.measurements.create_point_line(m);
    m->line_origin = Vec3d(0, 0, 0);
    m->line_direction = Vec3d(2, 0, 0);  // length 2: the mark is twice as long
    m->point = Vec3d(5, 10, 0);
    const ExportTransform options = dxf_options("line.dxf");
    ASSERT_TRUE(run_export(entry, options));
    const DxfDrawing d = read_dxf(options.file_name);
    ASSERT_EQ(d.lines.size(), 2u);
    expect_near(d.lines[0].start, Vec3d(5, 10, 0));
    // The foot has to be right although the direction is not of unit length: (5 * 2) / (2 * 2) =
    // 2.5 steps of length 2 lead to x = 5.
    expect_near(d.lines[0].end, Vec3d(5, 0, 0));
    expect_near(d.lines[1].start, Vec3d(3, 0, 0));  // F - h d with h = 1
    expect_near(d.lines[1].end, Vec3d(7, 0, 0));
}

TEST_F(MeasurementsObjectTest, DxfUnitsAndTransforms)
{
    MeasurementsObject entry("ABCDEFGHI");
    // The end point is 1 foot by 2 feet, which gives whole numbers in the last part of this test.
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(0.3048, 0.6096, 0));

    ExportTransform mm = dxf_options("mm.dxf");
    mm.export_in_mm = true;
    ASSERT_TRUE(run_export(entry, mm));
    DxfDrawing d = read_dxf(mm.file_name);
    EXPECT_EQ(d.units, 4);
    // Coordinates and extents are both scaled by 1000, in step with the unit code in the header.
    expect_near(d.lines[0].end, Vec3d(304.8, 609.6, 0), 1e-9);
    expect_near(d.ext_max, Vec3d(304.8, 609.6, 0), 1e-9);

    ExportTransform shifted = dxf_options("shifted.dxf");
    shifted.use_scene_translation = true;
    shifted.scene_translation = Vec3d(100, 0, 0);
    ASSERT_TRUE(run_export(entry, shifted));
    d = read_dxf(shifted.file_name);
    // The translation is applied to the lines and to the extents alike; if only one of them moved,
    // the box would no longer enclose the drawing.
    expect_near(d.lines[0].start, Vec3d(100, 0, 0));
    expect_near(d.ext_min, Vec3d(100, 0, 0));

    // The target unit is shared by the whole process. It goes back to metres straight after the
    // export and before the assertion, so a failure cannot leave later tests working in feet.
    UnitConverter::create_unit(UnitConverter::instance(), Units::FOOT, Units::INTERNATIONAL);
    ExportTransform feet = dxf_options("feet.dxf");
    const bool ok = run_export(entry, feet);
    UnitConverter::create_unit(UnitConverter::instance(), Units::METER, Units::INTERNATIONAL);
    ASSERT_TRUE(ok);
    d = read_dxf(feet.file_name);
    EXPECT_EQ(d.units, 2);
    expect_near(d.lines[0].end, Vec3d(1, 2, 0), 1e-9);
    expect_near(d.ext_max, Vec3d(1, 2, 0), 1e-9);
}

TEST_F(MeasurementsObjectTest, DxfEdgeCases)
{
    MeasurementsObject empty("ABCDEFGHI");
    const ExportTransform options = dxf_options("empty.dxf");
    ASSERT_TRUE(run_export(empty, options));
    const DxfDrawing d = read_dxf(options.file_name);
    EXPECT_TRUE(d.complete);
    EXPECT_TRUE(d.lines.empty());
    // With no measurement the box keeps its inverted starting values, a minimum far above the
    // maximum, and these are written as they are.
    for (int k = 0; k < 3; ++k)  // 16 significant digits in the file
    {
        EXPECT_DOUBLE_EQ(d.ext_min[k], 3.4028234663852886e38);
        EXPECT_DOUBLE_EQ(d.ext_max[k], -3.4028234663852886e38);
    }

    // Only the lower-case suffix writes a drawing.
    for (const char* name : {"upper.DXF", "nosuffix", "other.txt"})
    {
        const ExportTransform o = dxf_options(name);
        // A name without the expected suffix is no error: the export reports success and writes
        // nothing.
        EXPECT_TRUE(run_export(empty, o));
        EXPECT_FALSE(QFile::exists(o.file_name)) << name;
    }

    // A drawing that cannot be created is reported as a failure.
    {
        // The folder in this path does not exist, so the file cannot be opened for writing.
        ExportTransform unwritable = dxf_options("missing-folder/m.dxf");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(run_export(empty, unwritable));
        ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
        EXPECT_FALSE(QFile::exists(unwritable.file_name));
    }

    // A measurement of no known kind stops the drawing; what came before stays in the file.
    MeasurementsObject entry("ABCDEFGHI");
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    // The type code is overwritten after creation, which puts an unknown kind between two valid
    // measurements.
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(2, 0, 0))->type = 7;
    add_point_point(entry, Vec3d(0, 0, 0), Vec3d(3, 0, 0));
    const ExportTransform broken = dxf_options("broken.dxf");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run_export(entry, broken));
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Unknown measurement type\n");
    const DxfDrawing partial = read_dxf(broken.file_name);
    // The drawing is still closed properly with its end marker, although the export reports
    // failure.
    EXPECT_TRUE(partial.complete);
    // One line is the first measurement; the third is valid but comes after the stop and is not
    // drawn.
    ASSERT_EQ(partial.lines.size(), 1u);
}
