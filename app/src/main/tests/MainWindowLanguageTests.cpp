// The main window in another language: a project made by the real import, with the catalogue of
// the chosen language installed as the program's start-up installs it. Every text the window
// shows (menus, scene tree, labels, buttons, status-bar hints) is the catalogue's translation,
// never the English source of a text the catalogue translates differently.
#include "MainWindowHarness.h"
#include "TestProject.h"

#include "../../../../libs/base/FloorPlans/tests/FloorPlanDrawingFixture.h"

#include "Control/State.h"
#include "Data/UserLabelObject.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanObject.h"
#include "Interaction/DataCrop.h"
#include "Utils/AppLanguage.h"
#include "Widgets/FloorPlanEditor.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/ImportWidget.h"
#include "Widgets/QIdControls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#ifndef XOL_TEST_OUTPUT_DIR
// Used only when the build passes no directory. It must stay a plain string literal, because the
// tests join it with file names at compile time; as a relative path it is resolved from the
// working directory.
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// From a catalogue: the English texts it translates into something else, and all its translations.
struct CatalogueTexts
{
    // Trimmed. A source is in here as soon as one of its messages is translated differently, even
    // if another message with the same English text keeps it.
    QSet<QString> changedSources;
    // Trimmed, and including translations equal to their source. A shown text found here is never
    // reported, so if "Name" becomes "Bezeichnung" in one message and stays "Name" in another, a
    // visible "Name" passes.
    QSet<QString> translations;
};

// Reads the .ts file as a plain XML stream, independently of the translator the program installs.
// If the file cannot be opened both sets stay empty, and a comparison against them then finds
// nothing untranslated.
CatalogueTexts language_catalogue_texts(const QString& code)
{
    CatalogueTexts texts;
    QFile file(QStringLiteral(XOL_TRANSLATIONS_DIR "/i18n_%1.ts").arg(code));
    if (!file.open(QIODevice::ReadOnly)) return texts;
    QXmlStreamReader xml(&file);
    // Kept across loop rounds: a message gives its source element first, and the translation that
    // follows is compared with this value.
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") || xml.name() == QLatin1String("numerusform")) {
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // An empty translation means the message has none yet. Skipping it keeps its source
            // out of changedSources, so English shown for it is not reported.
            if (translation.trimmed().isEmpty()) continue;
            texts.translations.insert(translation.trimmed());
            // The comparison uses the raw texts while both sets hold trimmed ones. A pair that
            // differs only in outer blanks enters both sets under the same text and therefore
            // causes no report.
            if (translation != source) texts.changedSources.insert(source.trimmed());
        }
    }
    return texts;
}

// The texts a user reads in the window: visible labels, buttons, group titles, menu titles and
// scene-tree rows, without accelerator marks and trailing colons.
QStringList language_visible_texts(QWidget& window)
{
    QStringList texts;
    // Brings every text to one form before it is compared: "&Datei" becomes "Datei" and "Breite:"
    // becomes "Breite". Texts with nothing left are dropped.
    const auto add = [&texts](QString text) {
        text.remove(QLatin1Char('&'));
        text = text.trimmed();
        if (text.endsWith(QLatin1Char(':'))) text.chop(1);
        if (!text.isEmpty()) texts << text;
    };
    // findChildren descends through all levels, and isVisible is false for a widget with a hidden
    // ancestor, so panels and pages not on show contribute nothing.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
        if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title());
        if (auto* bar = qobject_cast<QMenuBar*>(w))
            for (QAction* action : bar->actions()) add(action->text());
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            // A queue that walks the tree level by level. Collapsed rows are read too, since a
            // wrong text there shows as soon as the user expands the parent;
            // language_clipped_texts measures only expanded ones.
            QList<QTreeWidgetItem*> items;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) items << tree->topLevelItem(i);
            while (!items.isEmpty()) {
                QTreeWidgetItem* item = items.takeFirst();
                for (int c = 0; c < item->columnCount(); ++c) add(item->text(c));
                for (int i = 0; i < item->childCount(); ++i) items << item->child(i);
            }
        }
    }
    return texts;
}

// Every text shown in the window that does not fit its widget: "<class> '<text>' needs N, has M".
// Labels and combo boxes by their text's width (height for wrapped labels), buttons by their
// text beside their icon or indicator, group boxes by their title, the tool buttons by their
// caption. A text shortened with an ellipsis counts as cut too.
QStringList language_clipped_texts(QWidget& window)
{
    QStringList cut;
    // A need of 0 in a report means that no width was computed, as for tool captions and for texts
    // with an ellipsis inside.
    const auto report = [&cut](QWidget* w, const QString& text, int need, int have) {
        cut << QStringLiteral("%1 '%2' needs %3, has %4").arg(w->metaObject()->className(), text).arg(need).arg(have);
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // findChildren also returns dialogs and popups owned by the window. They are windows of
        // their own, with their own size, so they are left out.
        if (!w->isVisible() || w->window() != &window || w->width() <= 0) continue;
        const QFontMetrics fm = w->fontMetrics();
        // The chain stops at the first matching class, so this one is judged by its own
        // captionFits() alone and does not reach the general button rule below.
        if (auto* image = qobject_cast<QIdPushButtonImage*>(w)) {
            if (!image->captionFits()) report(w, image->caption(), 0, image->width());
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            if (text.trimmed().isEmpty() || label->pixmap().isNull() == false) continue;
            // Only an ellipsis inside the text is reported here, as in "Flo…plan"; one at the very
            // end, as in "Open…", passes. The size checks below still run, so one label can give
            // two entries.
            if (text.contains(QChar(0x2026)) && !text.endsWith(QStringLiteral("\u2026")))
                report(w, text, 0, w->width());
            if (label->wordWrap()) {
                // The height the wrapped text takes at the label's present width. One pixel of
                // excess is tolerated, here and for unwrapped labels, to absorb rounding.
                const int need = label->heightForWidth(label->width());
                if (need > label->height() + 1) report(w, text, need, label->height());
            } else {
                // Also the part a parent cuts off (a label pushed past the window's edge); a label
                // covered whole (by the floor-plan editor's view, say) is not cut.
                const QRect seen = label->visibleRegion().boundingRect();
                // QRect::right() is the last pixel inside, hence the + 1. A label 120 wide that
                // its parent cuts after 90 pixels has seen.right() = 89 and so have = 90; a size
                // hint of 118 is then reported.
                const int have = seen.isEmpty() ? label->width() : std::min(label->width(), seen.right() + 1);
                const int need = label->sizeHint().width();
                if (need > have + 1) report(w, text, need, have);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            if (text.trimmed().isEmpty()) continue;
            // The constants are allowances for margins and gaps. Text of 60 with a 16 pixel icon
            // needs 60 + 4 + 16 + 4 = 84, so a button 80 wide is reported.
            int need = fm.horizontalAdvance(text) + 4;
            if (!button->icon().isNull()) need += button->iconSize().width() + 4;
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
                need += w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                        w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
            if (need > button->width()) report(w, text, need, button->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            QString title = group->title();
            title.remove(QLatin1Char('&'));
            const int need = fm.horizontalAdvance(title) + 16;
            if (!title.isEmpty() && need > group->width()) report(w, title, need, group->width());
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            // Rows as far as they are expanded: each column's text beside its indentation and
            // icon, within the column and the visible part of the tree.
            QList<QPair<QTreeWidgetItem*, int>> items;
            // Each queued row carries its depth, 0 for top-level rows, because the indentation of
            // the first column grows with it.
            for (int i = 0; i < tree->topLevelItemCount(); ++i) items << qMakePair(tree->topLevelItem(i), 0);
            while (!items.isEmpty()) {
                const auto [item, depth] = items.takeFirst();
                // Leaves before the children are queued, so everything below a hidden row is
                // skipped with it.
                if (item->isHidden()) continue;
                for (int c = 0; c < item->columnCount(); ++c) {
                    const QString text = item->text(c);
                    if (text.trimmed().isEmpty() || tree->isColumnHidden(c)) continue;
                    // Only the first column is indented. With an indentation of 20, a row at depth
                    // 2 starts 60 pixels in when the root level is decorated, otherwise 40.
                    const int indent = c == 0 ? tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0)) : 0;
                    const int start = tree->header()->sectionViewportPosition(c) + indent;
                    // All positions are in viewport coordinates, so a tree scrolled sideways is
                    // measured as it appears. The text must end at the column's edge, the
                    // viewport's edge or the leftmost visible button, whichever comes first.
                    int end = std::min(tree->header()->sectionViewportPosition(c) + tree->header()->sectionSize(c),
                                       tree->viewport()->width());
                    // A button in the same cell covers what lies under it.
                    if (QWidget* cell = tree->itemWidget(item, c))
                        for (QAbstractButton* b : cell->findChildren<QAbstractButton*>())
                            if (b->isVisible()) end = std::min(end, b->mapTo(tree->viewport(), QPoint(0, 0)).x());
                    // Measured in the item's own font, which may differ from the tree's. Text of
                    // 80 with a 16 pixel icon needs 80 + 6 + 20 = 106; starting at 40 with a
                    // button at 130 it has 90, so it is reported.
                    const int need = QFontMetrics(item->font(c)).horizontalAdvance(text) + 6 +
                                     (item->icon(c).isNull() ? 0 : tree->iconSize().width() + 4);
                    if (need > end - start) report(w, text, need, end - start);
                }
                if (item->isExpanded())
                    for (int i = 0; i < item->childCount(); ++i) items << qMakePair(item->child(i), depth + 1);
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Only the entry currently selected is measured, not the rest of the list. The 24
            // pixels allow for the frame and the arrow.
            const int need = fm.horizontalAdvance(combo->currentText()) + 24;
            if (!combo->currentText().isEmpty() && need > combo->width()) report(w, combo->currentText(), need, combo->width());
        }
    }
    return cut;
}

// Takes the codes from the file names, so a new catalogue joins the test without a change here.
// "i18n_de.ts" has 10 characters: mid(5, 2) drops the 5 of "i18n_" and the 3 of ".ts" and leaves
// "de".
QStringList language_catalogue_codes()
{
    QStringList codes;
    for (const QString& file : QDir(QStringLiteral(XOL_TRANSLATIONS_DIR)).entryList({"i18n_*.ts"}, QDir::Files, QDir::Name))
        codes << file.mid(5, file.size() - 8);
    return codes;
}

}  // namespace

// At 1366 x 768, in every language of the catalogues: the project window, every modelling
// tool's panel and the floor-plan editor's modes show every caption, label and hint whole and
// translated (a screenshot of each language's window under test-output).
TEST(MainWindowLanguage, EveryCatalogueLanguageShowsItsTextsWholeAt1366x768)
{
    ensureMainApp();
    const QStringList codes = language_catalogue_codes();
    // Without this a wrong catalogue directory would give an empty list, and the loop below would
    // pass without testing a language.
    ASSERT_GE(codes.size(), 7) << codes.join(' ').toStdString();
    QTemporaryDir dir;
    const QString projectFile = dir.filePath("cube.tmf");
    QString error;
    ::testing::internal::CaptureStdout();
    // The result is stored and asserted after the capture has ended. gtest allows one stdout
    // capture at a time, and an ASSERT returning in between would leave this one open.
    const bool made = makeTestProject(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", projectFile, &error);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(made) << error.toStdString();
    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        // load_translation() is handed no code, so the setting is what selects the language here
        // and has to be stored first.
        QSettings().setValue(QStringLiteral("Language/Code"), code);
        // Declared outside the inner block, so it outlives the window that is built and destroyed
        // there.
        AppLanguage language;
        ASSERT_TRUE(language.load_translation());
        const CatalogueTexts catalogue = language_catalogue_texts(code);
        QStringList cut, untranslated;
        // Run after each change of the window's state. The wait lets pending layout and paint
        // events finish before anything is measured; the findings are collected, so one bad text
        // does not end the round.
        const auto check = [&](MainWindow& window, const QString& where) {
            QTest::qWait(100);
            for (const QString& text : language_clipped_texts(window)) cut << where + ": " + text;
            for (const QString& text : language_visible_texts(window))
                if (catalogue.changedSources.contains(text) && !catalogue.translations.contains(text))
                    untranslated << where + ": " + text;
        };
        {
            QStringList warnings;
            MainWindow::setWarningBoxHook(
                [&warnings](QWidget*, const QString& title, const QString& text) { warnings << title + ": " + text; });
            MainWindowRun run(projectFile, QSize(1366, 768));
            MainWindow& window = *run.window;
            ASSERT_TRUE(run.show());
            ASSERT_TRUE(run.waitForCloud());
            // The widths mean something only at exactly this size; a layout whose minimum is
            // larger would make the window grow and hide cut texts.
            ASSERT_EQ(window.size(), QSize(1366, 768));
            Vec3d lo, hi;
            ::testing::internal::CaptureStdout();
            // Needs the loaded cloud, over which the square is placed, so it comes after
            // waitForCloud().
            window.slotAddNewSurface(squareOverActiveCloud(lo, hi));
            ::testing::internal::GetCapturedStdout();
            QTest::qWait(200);
            check(window, "window");
            EXPECT_TRUE(window.grab().save(QStringLiteral(XOL_TEST_OUTPUT_DIR "/mainwindow_1366_%1.png").arg(code)));

            // Each modelling tool from its button, and off again.
            for (const char* name : {"mp_b_surface_add", "mp_b_point_add", "mp_b_move_vertex", "mp_b_edge_split",
                                     "mp_b_extrude_perpendicular", "mp_b_modeling_elements",
                                     "mp_b_compute_sketch_from_selected_faces", "mp_b_compute_sketch_from_mesh",
                                     "mp_b_compute_sketch_from_pointcloud", "mp_b_measurements"}) {
                auto* button = window.findChild<QAbstractButton*>(name);
                ASSERT_NE(button, nullptr) << name;
                // A tool that is disabled in this scene cannot be opened by a click, so its panel
                // is not checked.
                if (!button->isEnabled()) continue;
                ::testing::internal::CaptureStdout();
                QTest::mouseClick(button, Qt::LeftButton);
                QTest::qWait(150);
                check(window, name);
                // name is a char pointer; the std::string makes this a comparison of characters
                // instead of addresses.
                if (std::string(name) == "mp_b_modeling_elements")
                    EXPECT_TRUE(window.grab().save(
                        QStringLiteral(XOL_TEST_OUTPUT_DIR "/mainwindow_1366_%1_elements.png").arg(code)));
                // A button still checked is switched off by a second click, so the next tool's
                // panel is not checked with this one open. Escape is sent in either case.
                if (button->isChecked()) QTest::mouseClick(button, Qt::LeftButton);
                QTest::keyClick(&window, Qt::Key_Escape);
                QTest::qWait(100);
                ::testing::internal::GetCapturedStdout();
            }

            // The floor-plan editor's three modes from the HUD's buttons.
            DataObjects& objects = AppData::instance().data_objects;
            if (!objects.active_user_labels) {
                auto* labels = objects.add(objects.createObject(UserLabelObjectType));
                objects.setActiveDataObject(UserLabelObjectType, labels->hash_id(), false);
            }
            auto* entry = dynamic_cast<FloorPlanObject*>(objects.add(objects.createObject(FloorPlanObjectType)));
            ASSERT_NE(entry, nullptr);
            // The plan gets its rooms before it is shown, so the editor opens on a drawing with
            // content.
            entry->reset_floor_plan()->m_floorModel = floor_drawing_two_rooms();
            ::testing::internal::CaptureStdout();
            State::instance().slotShowDataObject(true, objects.indexOf(entry->hash_id()));
            ::testing::internal::GetCapturedStdout();
            // Checked first, because the mode buttons below would otherwise be tested without the
            // editor in view.
            ASSERT_TRUE(window.floorPlanEditorRaised());
            HudWidget& hud = *window.hud();
            for (HudPushButton* mode : {hud.button_measurements(), hud.button_floor_plan_rectify(), hud.button_configure()}) {
                ::testing::internal::CaptureStdout();
                QTest::mouseClick(mode, Qt::LeftButton);
                ::testing::internal::GetCapturedStdout();
                check(window, "floor plan " + mode->objectName());
            }
            EXPECT_TRUE(window.grab().save(QStringLiteral(XOL_TEST_OUTPUT_DIR "/mainwindow_1366_%1_floorplan.png").arg(code)));
            window.raiseViewerWidget(0);
            // The hook refers to warnings, which ends with this block, so it is taken out first.
            MainWindow::setWarningBoxHook(nullptr);
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        }
        // Each entry begins with the state it was found in, so only repeats within one state are
        // merged; a label cut under three tools is listed three times.
        cut.removeDuplicates();
        untranslated.removeDuplicates();
        // EXPECT rather than ASSERT, so the remaining languages are still tested after one has
        // failed.
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join('\n').toStdString();
    }
    QSettings().remove(QStringLiteral("Language/Code"));
}

// Takes the user's path instead of a ready project: import a scan into a new project, accept the
// crop tool, then read the window's texts. It checks wording only, not widths.
TEST(MainWindowLanguage, ProjectWindowShowsOnlyTranslatedTexts)
{
    struct Case
    {
        const char* code;
        // Compared whole with the normalised texts, so it is written without an accelerator mark.
        const char* fileMenu;
    };
    const Case cases[] = {{"de", "Datei"}, {"ko", "파일"}};
    ensureMainApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        QSettings().setValue(QStringLiteral("Language/Code"), code);
        AppLanguage language;
        ASSERT_TRUE(language.load_translation());
        const CatalogueTexts catalogue = language_catalogue_texts(code);
        // An unreadable catalogue gives empty sets, with which the untranslated check at the end
        // would pass for any window.
        ASSERT_FALSE(catalogue.changedSources.isEmpty());

        QTemporaryDir dir;
        const QString scan = dir.filePath("cube.e57");
        // The import works on a copy in the case's own temporary directory, not on the shared test
        // data.
        ASSERT_TRUE(QFile::copy(XOL_TESTDATA_DIR "/e57/ColouredCubeFloat.e57", scan));
        WindowBoxHooks hooks(dir.filePath("cube.tmf"));
        MainWindowRun run;
        MainWindow& window = *run.window;
        ASSERT_TRUE(run.show());
        importIntoNewProject(window, {scan});
        // qWaitFor keeps the event loop running, which the import needs to make progress. The busy
        // state and the job count are awaited separately, as both must have settled before the
        // current tool is looked up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy(); }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 10000));
        // The scans are read; processing them whole ends in the open project.
        auto* crop = qobject_cast<DataCrop*>(window.currentTool());
        ASSERT_NE(crop, nullptr);
        // Called by name through the meta-object system, which yields false, and so fails the
        // test, if no such slot exists.
        ASSERT_TRUE(QMetaObject::invokeMethod(crop, "slotCropAccept"));
        // Also ends on an error, so a failed import is reported with its message instead of
        // running into the four-minute limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy() || !hooks.errors.isEmpty(); }, 240000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.runningJobs() == 0; }, 10000));
        ASSERT_TRUE(hooks.errors.isEmpty()) << hooks.errors.join('\n').toStdString();
        ASSERT_NE(AppData::instance().data_objects.active_cloud, nullptr);
        QTest::qWait(200);

        const QStringList shown = language_visible_texts(window);
        // A positive check beside the negative one below: a window showing no texts at all would
        // have nothing untranslated, but fails here.
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.fileMenu))) << shown.join(" | ").toStdString();
        QStringList untranslated;
        for (const QString& text : shown)
            if (catalogue.changedSources.contains(text) && !catalogue.translations.contains(text)) untranslated << text;
        EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(" | ").toStdString();

        QDir().mkpath(XOL_TEST_OUTPUT_DIR);
        EXPECT_TRUE(window.grab().save(QStringLiteral(XOL_TEST_OUTPUT_DIR "/mainwindow_language_%1.png").arg(code)));
    }
    // QSettings outlives the process, so the last code would otherwise stay selected for whatever
    // runs next with the same settings.
    QSettings().remove(QStringLiteral("Language/Code"));
}
