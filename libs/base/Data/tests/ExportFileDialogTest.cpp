// The export file dialog without exec: option availability by filter and by caller, the
// options panel, remembered choices, and a surface model exported with the dialog's answers.
#include "Data/DataUi.h"
#include "Data/ExportFileDialog.h"
#include "Data/SurfaceElementObject.h"
#include "Geometry/VariantEntryMap.h"
#include "DataTestSupport.h"
#include "SurfaceElementTestSupport.h"
#include "Utils/tests/TestApp.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// False when no widget application is to be had. The fixture turns that into a skip, because Qt
// does not allow a QWidget to be constructed without a QApplication.
bool efd_widget_app()
{
    return Testing::widget_app() != nullptr;
}

// Two semicolons separate the entries. The tests select an entry by its full text, pattern
// included, so a changed entry here needs the same change in the test rows.
const QString kEfdFilters = QStringLiteral(
    "Drawing Interchange File (*.dxf);;Alias / Wavefront (*.obj);;Text File (*.txt);;Stereolithography File (*.stl)");

// The five answers a caller reads from the dialog, compared as one value. It is filled by
// position, so {false, false, true, false, true} means millimetres and points as crosses;
// reordering the fields changes what the expected values mean.
struct EfdQueries
{
    bool sketch, user, mm, watertight, crosses;
    bool operator==(const EfdQueries& o) const
    {
        return sketch == o.sketch && user == o.user && mm == o.mm && watertight == o.watertight &&
               crosses == o.crosses;
    }
};

EfdQueries efd_queries(const ExportFileDialog& d)
{
    return {d.embed_sketch_checked(), d.user_coordinates_checked(), d.millimeter_checked(), d.watertight_checked(),
            d.points_as_crosses_checked()};
}

// Selects a filter as a user would. The slot is called by hand because Qt announces a filter
// through a signal when the user picks it, not when code does, and the options have to follow the
// filter here.
void efd_select(ExportFileDialog& d, const QString& filter)
{
    d.selectNameFilter(filter);
    d.slotFilterChanged();
}

// The export settings are shared by all dialogs in the process, so they are cleared before and
// after each test. Otherwise a box checked in one test would come up checked in the next.
class ExportFileDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!efd_widget_app()) GTEST_SKIP() << "another test made a non-widget application object";
        ExportFileDialog::export_settings().clear();
    }
    void TearDown() override { ExportFileDialog::export_settings().clear(); }
};

}  // namespace

TEST_F(ExportFileDialogTest, RowsFourAndFiveHoldTheButtonAndThePanel)
{
    ExportFileDialog d(nullptr, "Export", QDir::tempPath(), kEfdFilters, "model");
    auto* grid = qobject_cast<QGridLayout*>(d.layout());
    // These checks are fatal because the lines after them dereference the grid and its items.
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->itemAtPosition(4, 0), nullptr);
    ASSERT_NE(grid->itemAtPosition(5, 0), nullptr);
    EXPECT_EQ(grid->itemAtPosition(4, 0)->widget(), d.options_button());
    EXPECT_EQ(grid->itemAtPosition(5, 0)->widget(), d.options_panel());
    // A native dialog has no Qt grid layout to extend, so the two extra rows depend on this
    // option.
    EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d.labelText(QFileDialog::Accept), "Save");
    EXPECT_EQ(d.labelText(QFileDialog::FileType), "File type:");
    // Only the millimetre option is offered at start: the button shows, the panel does not.
    EXPECT_FALSE(d.options_button()->isHidden());
    EXPECT_TRUE(d.options_panel()->isHidden());
}

TEST_F(ExportFileDialogTest, WithoutAvailableOptionsThereIsNoButtonAndTheBaseHeight)
{
    ExportFileDialog d(nullptr, "Export", QDir::tempPath(), kEfdFilters, QString());
    // Taken while the millimetre option is still offered, so this height includes the button row.
    const int withButton = d.base_height();
    d.set_millimeter_visible(false);
    EXPECT_TRUE(d.options_button()->isHidden());
    EXPECT_TRUE(d.options_panel()->isHidden());
    auto* grid = qobject_cast<QGridLayout*>(d.layout());
    // Four rows have three gaps. verticalSpacing() can be -1, which counts as 0 here. Row hints of
    // 25, 200, 25 and 25 with a spacing of 6 would give 275 + 18 = 293.
    int expected = 3 * std::max(0, grid->verticalSpacing());
    for (int row = 0; row < 4; ++row) expected += grid->itemAtPosition(row, 0)->widget()->sizeHint().height();
    EXPECT_EQ(d.base_height(), expected);
    EXPECT_GT(withButton, expected);
    // User coordinates is checked by default and still answers false: a box that is not offered
    // does not count.
    EXPECT_EQ(efd_queries(d), (EfdQueries{false, false, false, false, false}));
}

TEST_F(ExportFileDialogTest, FirstDialogDefaultsAndChoicesCarryToTheNextDialog)
{
    {
        ExportFileDialog first(nullptr, "Export", QDir::tempPath(), kEfdFilters, QString());
        EXPECT_FALSE(first.options_button()->isChecked());
        // With the settings cleared by the fixture, these are the built-in defaults: user
        // coordinates on, the others off.
        for (int i = 0; i < ExportFileDialog::OptionCount; ++i)
            EXPECT_EQ(first.check_box(ExportFileDialog::Option(i))->isChecked(), i == ExportFileDialog::UserCoordinates)
                << i;
        // Each choice is the opposite of its default, so a next dialog that merely started from
        // the defaults would fail. The block then destroys this dialog before the settings are
        // read.
        first.check_box(ExportFileDialog::Millimeter)->setChecked(true);
        first.check_box(ExportFileDialog::UserCoordinates)->setChecked(false);
        first.options_button()->setChecked(true);
    }
    // Starts at a value that is neither 0 nor 1, so it cannot be mistaken for a stored choice.
    int64_t stored = -1;
    ASSERT_TRUE(ExportFileDialog::export_settings().get_int("mp_cb_export_in_mm", stored));
    EXPECT_EQ(stored, 1);
    // Another object kind, another filter: the same choices.
    ExportFileDialog next(nullptr, "Export sketch", QDir::tempPath(), "Drawing Interchange File (*.dxf)", QString());
    EXPECT_TRUE(next.options_button()->isChecked());
    EXPECT_TRUE(next.check_box(ExportFileDialog::Millimeter)->isChecked());
    EXPECT_FALSE(next.check_box(ExportFileDialog::UserCoordinates)->isChecked());
    // The panel follows the remembered state of the button, without a click in this dialog.
    EXPECT_FALSE(next.options_panel()->isHidden());
    EXPECT_TRUE(next.millimeter_checked());
}

TEST_F(ExportFileDialogTest, FilterDecidesWhichVisibleOptionsApply)
{
    ExportFileDialog d(nullptr, "Export", QDir::tempPath(), kEfdFilters, QString());
    d.set_watertight_visible(true);
    d.set_points_as_crosses_visible(true);
    d.options_button()->setChecked(true);
    // With all boxes checked, a false answer below can only come from an option that is not
    // available.
    for (int i = 0; i < ExportFileDialog::OptionCount; ++i) d.check_box(ExportFileDialog::Option(i))->setChecked(true);

    struct Row
    {
        const char* filter;
        EfdQueries expected;
        bool watertight_shown;
        bool crosses_shown;
    };
    // Embed sketch and user coordinates stay hidden by the caller, so they answer false
    // though checked.
    const Row rows[] = {
        {"Drawing Interchange File (*.dxf)", {false, false, true, false, true}, false, true},
        {"Alias / Wavefront (*.obj)", {false, false, true, true, false}, true, false},
        {"Text File (*.txt)", {false, false, true, false, false}, false, false},
        {"Stereolithography File (*.stl)", {false, false, true, true, false}, true, false},
    };
    for (const Row& row : rows) {
        efd_select(d, row.filter);
        // Qt keeps the old filter when the text matches no entry, so this catches a misspelt row
        // before its answers mislead.
        EXPECT_EQ(d.selectedNameFilter(), row.filter);
        EXPECT_EQ(efd_queries(d), row.expected) << row.filter;
        EXPECT_EQ(!d.check_box(ExportFileDialog::Watertight)->isHidden(), row.watertight_shown) << row.filter;
        EXPECT_EQ(!d.check_box(ExportFileDialog::PointsAsCrosses)->isHidden(), row.crosses_shown) << row.filter;
    }
}

TEST_F(ExportFileDialogTest, UncheckedEmbedSketchDisablesUserCoordinates)
{
    ExportFileDialog d(nullptr, "Export sketch", QDir::tempPath(), "Drawing Interchange File (*.dxf)", QString());
    d.set_embed_sketch_visible(true);
    d.set_user_coordinates_visible(true);
    // Embed sketch is off by default, while user coordinates is on and needs no call.
    d.check_box(ExportFileDialog::EmbedSketch)->setChecked(true);
    d.options_button()->setChecked(true);
    EXPECT_TRUE(d.user_coordinates_checked());
    d.check_box(ExportFileDialog::EmbedSketch)->setChecked(false);
    // The box is disabled but stays shown and checked; only the answer turns false. That is why
    // checking embed sketch again brings the earlier choice back without touching user
    // coordinates.
    EXPECT_FALSE(d.check_box(ExportFileDialog::UserCoordinates)->isEnabled());
    EXPECT_FALSE(d.check_box(ExportFileDialog::UserCoordinates)->isHidden());
    EXPECT_TRUE(d.check_box(ExportFileDialog::UserCoordinates)->isChecked());
    EXPECT_FALSE(d.user_coordinates_checked());
    d.check_box(ExportFileDialog::EmbedSketch)->setChecked(true);
    EXPECT_TRUE(d.user_coordinates_checked());
}

TEST_F(ExportFileDialogTest, SurfaceModelExportedWithTheDialogsAnswers)
{
    // Declared before the model, so it is destroyed after it.
    surface_test::SurfaceRecordingFactories factories;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SurfaceElementObject model("SURFACE01");
    model.name = "walls";
    std::shared_ptr<SurfaceElement> e;
    model.elements.create_element(e);
    ASSERT_TRUE(merge_boundaries(*e, surface_test::rect(0, 0, 2, 1, 0.5), nullptr, nullptr));

    std::shared_ptr<ExportDialog> dialog;
    model.show_export_dialog(dialog, nullptr, dir.path(), false);
    ASSERT_NE(dialog, nullptr);
    ExportFileDialog* shown = nullptr;
    // The call above hands back only the ExportDialog interface. The widget itself is looked up
    // among the top-level windows, and those not on screen are passed over.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ExportFileDialog*>(top); d && d->isVisible()) shown = d;
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(dialog->user_coordinates_checked());  // not offered: the frame is the identity
    efd_select(*shown, "Alias / Wavefront (*.obj)");
    shown->check_box(ExportFileDialog::Millimeter)->setChecked(true);
    shown->selectFile(dir.filePath("walls"));

    ExportTransform options;
    // The name was chosen without a suffix; fix_suffix() derives it from the selected filter, so
    // "walls" becomes "walls.obj". value(0) yields an empty string for an empty selection, which
    // then fails the suffix check.
    QString file = shown->selectedFiles().value(0);
    const FileTypeFilterList formats = model.get_file_formats();
    formats.fix_suffix(file, dialog->selected_name_filter());
    ASSERT_TRUE(file.endsWith(".obj")) << file.toStdString();
    options.file_name = file;
    options.export_in_mm = dialog->millimeter_checked();
    options.export_watertight = dialog->watertight_checked();
    EXPECT_TRUE(options.export_in_mm);
    EXPECT_FALSE(options.export_watertight);
    ASSERT_TRUE(DataTest::quiet([&] { return model.export_to_file(options); }));
    dialog.reset();

    TriMeshd mesh;
    ASSERT_TRUE(OpenMesh::IO::read_mesh(mesh, file.toStdString())) << file.toStdString();
    EXPECT_EQ(mesh.n_faces(), 2u);
    // The rectangle lies at height 0.5, and export in millimetres multiplies by 1000, giving 500.
    // The face count before this matters, as the loop would pass on a mesh without vertices.
    for (const auto vh : mesh.vertices()) EXPECT_NEAR(mesh.point(vh)[2], 500.0, 1e-6);
    int64_t mm = 0;
    ASSERT_TRUE(ExportFileDialog::export_settings().get_int("mp_cb_export_in_mm", mm));
    EXPECT_EQ(mm, 1);
}
