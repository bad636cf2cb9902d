/*
 * Checks that the Qt export dialog starts with the same options as ScriptedExportDialog, so that
 * tests using the scripted one stay true to the real one. A table ties each check box text to its
 * getter, its visibility setter and the scripted default, and one loop runs the same steps on
 * every row. The test needs a widget application and is skipped without one.
 */
#include "Data/DataUi.h"
#include "Data/DataUiScripted.h"
#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>

using namespace Xol;

namespace {

// Finds a check box by its exact text in any open file dialog, or returns null. It takes the first
// match, so only one export dialog may exist at a time.
QCheckBox* option_box(const QString& text)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(top))
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                if (box->text() == text)
                    return box;
    return nullptr;
}

}  // namespace

// The Qt dialog and the scripted one start alike: the millimetre option is offered, the
// others only when the entry shows them.
TEST(QtExportDialogTest, OnlyTheMillimetreOptionIsOfferedAtStart)
{
    if (!Testing::widget_app())
        GTEST_SKIP() << "another test made a non-widget application object";

    const ScriptedExportDialog scripted;
    // A file type that supports every option, so that only the entry's choice decides.
    ExportDialogRequest request;
    request.name_filter = QStringLiteral("Mesh and drawing (*.obj) (*.dxf)");
    std::shared_ptr<ExportDialog> dialog = make_qt_export_dialog(request);
    struct Option
    {
        const char* text;
        bool (ExportDialog::*checked)() const;
        void (ExportDialog::*set_visible)(bool);
        bool scripted_visible;
    };
    const Option options[] = {
        {"Embed sketch in 3D space", &ExportDialog::embed_sketch_checked, &ExportDialog::set_embed_sketch_visible,
         scripted.embed_sketch_visible},
        {"Save in user defined coordinates", &ExportDialog::user_coordinates_checked,
         &ExportDialog::set_user_coordinates_visible, scripted.user_coordinates_visible},
        {"Save in millimeter", &ExportDialog::millimeter_checked, &ExportDialog::set_millimeter_visible,
         scripted.millimeter_visible},
        {"Watertight triangulation", &ExportDialog::watertight_checked, &ExportDialog::set_watertight_visible,
         scripted.watertight_visible},
        {"Display points as crosses", &ExportDialog::points_as_crosses_checked,
         &ExportDialog::set_points_as_crosses_visible, scripted.points_as_crosses_visible},
    };
    for (const Option& option : options)
    {
        QCheckBox* box = option_box(option.text);
        ASSERT_NE(box, nullptr) << option.text;
        // Ticking the box first leaves visibility as the only thing that can make the getter
        // return false.
        box->setChecked(true);
        EXPECT_EQ(((*dialog).*option.checked)(), option.scripted_visible) << option.text;
        // This fixed expectation catches the case where both dialogs change their defaults
        // together.
        EXPECT_EQ(((*dialog).*option.checked)(), std::string(option.text) == "Save in millimeter") << option.text;
        ((*dialog).*option.set_visible)(!option.scripted_visible);
        // Flipping the visibility flips the answer although the box stays ticked: a hidden option
        // counts as not chosen.
        EXPECT_EQ(((*dialog).*option.checked)(), !option.scripted_visible) << option.text;
    }
}
