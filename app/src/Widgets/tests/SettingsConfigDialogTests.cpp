// The settings page: filled from the settings store on show, Apply stores the navigation
// choices and asks for a restart only when the language or the unit changed, Close discards,
// and the page covers its parent below the reference widget.
#include "Widgets/SettingsConfigDialog.h"
#include "Utils/tests/TestApp.h"
#include "Widgets/tests/TestOutputDir.h"

#include "Utils/UnitConverter.h"
#include "ui_SettingsConfigWidget.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// Answers the next modal message box with the button captioned `answer` and keeps its text;
// stops looking when it goes out of scope.
struct RestartQuestionAnswer
{
    // Stays empty as long as no box has appeared.
    QString text;
    // Ends at 0 or 1, because the timer stops at the first box.
    int asked = 0;
    QTimer timer;

    // Must be created before the click that may open the box. A modal box can run its own event
    // loop and hold up the click, and the timer then fires inside that loop.
    explicit RestartQuestionAnswer(const QString& answer)
    {
        // The waits of 40 and 60 ms after a click leave room for several ticks of 20 ms.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The cast gives null both when no modal widget is active and when it is something
            // else, so polling goes on.
            if (!box) return;
            ++asked;
            text = box->text();
            // Checked for every answered box: pressing Enter by accident must not restart the
            // application.
            EXPECT_EQ(box->defaultButton()->text(), "No");
            // Stopped before the click, so no further tick can count the same box twice.
            timer.stop();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == answer) b->click();
        });
        timer.start();
    }
};

// A main-window stand-in: a central area with a tool box of 70 px on top.
struct SettingsPageFixture
{
    // Declared first because members are built in order and Qt needs the application object before
    // any widget exists.
    QApplication* app = Xol::Testing::widget_app();
    QWidget central;
    // Declared after its parent, so it is destroyed first and detaches itself. The parent would
    // otherwise try to delete a member that is not on the heap.
    QWidget toolbox{&central};
    std::unique_ptr<SettingsConfigDialog> dialog;
    std::unique_ptr<QSignalSpy> restart, changed;

    SettingsPageFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A default QSettings finds its store through these two names, so they are set before the
        // first one is used.
        QCoreApplication::setOrganizationName(QStringLiteral("Tarnu"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessarel"));
        QSettings().clear();
        // The converter instance is shared by all tests in the process, hence the reset to unit 0,
        // standard 0 here and in the destructor.
        UnitConverter::create_unit(UnitConverter::instance(), 0, 0);
        central.resize(1100, 900);
        toolbox.setGeometry(0, 0, 1100, 70);
        dialog = std::make_unique<SettingsConfigDialog>(nullptr, &central, &toolbox, nullptr);
        restart = std::make_unique<QSignalSpy>(dialog.get(), &SettingsConfigDialog::signalRestartRequested);
        changed = std::make_unique<QSignalSpy>(dialog.get(), &SettingsConfigDialog::signalSettingsChanged);
        central.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&central));
    }
    // The dialog goes first, so the store and the unit are reset with no page left that could
    // still use them.
    ~SettingsPageFixture()
    {
        dialog.reset();
        QSettings().clear();
        UnitConverter::create_unit(UnitConverter::instance(), 0, 0);
    }

    Ui::SettingsConfigWidget& form() { return dialog->form(); }
    // The type is looked up as item data, while the standard is the plain index in its combo box.
    void selectUnit(int type, int standard)
    {
        form().mp_cb_units->setCurrentIndex(form().mp_cb_units->findData(type));
        form().mp_cb_foot_standard->setCurrentIndex(standard);
    }
    void selectLanguage(const QString& name)
    {
        const int index = form().mp_cb_languages->findText(name);
        // On failure this leaves only the helper; the calling test goes on with the language
        // unchanged.
        ASSERT_GE(index, 0) << name.toStdString();
        form().mp_cb_languages->setCurrentIndex(index);
    }
};

// The three questions are compared word for word, one for each combination of changed language and
// unit.
const QString kLanguageOnly = "Changing the language requires a restart of the application. Do you want to quit and "
                              "restart the application now?";
const QString kUnitOnly = "Changing the unit of length requires a restart of the application. Do you want to quit "
                          "and restart the application now?";
const QString kBoth = "Changing the language and the unit of length requires a restart of the application. Do you "
                      "want to quit and restart the application now?";

}  // namespace

TEST(SettingsPage, FirstStartShowsDefaultsAndApplyAsksNothing)
{
    SettingsPageFixture f;
    EXPECT_FALSE(f.dialog->isVisible());
    f.dialog->slotShow();
    ASSERT_TRUE(f.dialog->isVisible());
    EXPECT_EQ(f.form().mp_cb_view_cube->currentText(), "Normal");
    EXPECT_EQ(f.form().mp_cb_view_cube->count(), 4);
    EXPECT_EQ(f.form().mp_cb_default_rotation->currentText(), "Target Mode");
    EXPECT_FALSE(f.form().mp_ch_navigation_reverse_mousewheel->isChecked());
    EXPECT_EQ(f.form().mp_cb_languages->currentText(), "English");
    EXPECT_EQ(f.form().mp_cb_languages->count(), 7);
    EXPECT_EQ(f.form().mp_cb_units->currentData().toInt(), 0);
    EXPECT_FALSE(f.form().mp_cb_foot_standard->isEnabled());
    EXPECT_EQ(f.form().mp_tab_widget->currentIndex(), 0);

    // Answers Yes on purpose: an unexpected question would then also show up as a restart request.
    RestartQuestionAnswer answer("Yes");
    QTest::mouseClick(f.form().mp_b_apply, Qt::LeftButton);
    QTest::qWait(60);
    // The untouched language is no change, so nothing is asked.
    EXPECT_EQ(answer.asked, 0);
    EXPECT_EQ(f.restart->count(), 0);
    // Apply reports a change once even when every value is still the default.
    EXPECT_EQ(f.changed->count(), 1);
    EXPECT_FALSE(f.dialog->isVisible());
    const QSettings settings;
    EXPECT_EQ(settings.value("Navigation/ViewCubeVisualization").toString(), "Normal");
    EXPECT_EQ(settings.value("Navigation/DefaultRotationMode").toString(), "Target Mode");
    EXPECT_EQ(settings.value("Navigation/InvertMouseWheel").toBool(), false);
    // Navigation values are written even when untouched, but language and unit only after a
    // change, so here the keys themselves must be missing.
    EXPECT_FALSE(settings.contains("Language/Code"));
    EXPECT_FALSE(settings.contains("Metric/Unit"));
}

TEST(SettingsPage, NavigationChoicesPersistAndCloseDiscards)
{
    SettingsPageFixture f;
    f.dialog->slotShow();
    f.form().mp_cb_view_cube->setCurrentText("Deactivated");
    f.form().mp_cb_default_rotation->setCurrentText("Panorama Mode");
    f.form().mp_ch_navigation_reverse_mousewheel->setChecked(true);
    QTest::mouseClick(f.form().mp_b_apply, Qt::LeftButton);
    EXPECT_EQ(f.changed->count(), 1);

    // Edits closed without Apply are gone on the next show.
    f.dialog->slotShow();
    EXPECT_EQ(f.form().mp_cb_view_cube->currentText(), "Deactivated");
    EXPECT_EQ(f.form().mp_cb_default_rotation->currentText(), "Panorama Mode");
    EXPECT_TRUE(f.form().mp_ch_navigation_reverse_mousewheel->isChecked());
    f.form().mp_cb_view_cube->setCurrentText("Large");
    f.form().mp_ch_navigation_reverse_mousewheel->setChecked(false);
    QTest::mouseClick(f.form().mp_b_close, Qt::LeftButton);
    EXPECT_FALSE(f.dialog->isVisible());
    // Still 1 from the Apply above, since Close reports nothing.
    EXPECT_EQ(f.changed->count(), 1);
    f.dialog->slotShow();
    EXPECT_EQ(f.form().mp_cb_view_cube->currentText(), "Deactivated");
    EXPECT_TRUE(f.form().mp_ch_navigation_reverse_mousewheel->isChecked());

    // A stored text that is none of the entries selects the first one.
    QSettings().setValue("Navigation/ViewCubeVisualization", "Huge");
    f.dialog->slotShow();
    // An unknown text falls back to the first entry, Small, whereas a missing key gives Normal as
    // on the first start. The page was still open here, so showing it again refills it.
    EXPECT_EQ(f.form().mp_cb_view_cube->currentText(), "Small");
}

// Each row starts from a running unit, picks a language and a unit, and answers the question if
// one comes. A No keeps the language and unit out of the store, but the page still closes and
// reports its change.
TEST(SettingsPage, RestartQuestionTable)
{
    struct Case
    {
        const char* what;
        const char* language;  // chosen language name
        int type, standard;    // chosen unit
        // The unit in use before the page is shown; the question depends on the difference between
        // this and the chosen one.
        int currentType, currentStandard;
        const char* answer;
        const QString* question;  // null: nothing asked
        const char* storedCode;   // "" when not stored
        int storedUnit;           // -1 when not stored
    };
    const Case cases[] = {
        {"unit, no", "English", 3, 0, 0, 0, "No", &kUnitOnly, "", -1},
        {"unit, yes", "English", 3, 0, 0, 0, "Yes", &kUnitOnly, "", 3},
        {"language, yes", "German", 0, 0, 0, 0, "Yes", &kLanguageOnly, "de", -1},
        {"language, no", "German", 0, 0, 0, 0, "No", &kLanguageOnly, "", -1},
        {"both, yes", "French", 2, 0, 0, 0, "Yes", &kBoth, "fr", 2},
        {"foot standard only", "English", 3, 1, 3, 0, "Yes", &kUnitOnly, "", 3},
        {"same foot unit", "English", 3, 0, 3, 0, "Yes", nullptr, "", -1},
    };
    for (const Case& c : cases) {
        // A new fixture for each row clears the store, so no row sees what an earlier one saved.
        SettingsPageFixture f;
        // Follows the fixture because its constructor resets the unit to 0, 0.
        UnitConverter::create_unit(UnitConverter::instance(), c.currentType, c.currentStandard);
        f.dialog->slotShow();
        // The store is empty at this point, so the preselected unit can only come from the running
        // converter.
        EXPECT_EQ(f.form().mp_cb_units->currentData().toInt(), c.currentType) << c.what;
        f.selectLanguage(c.language);
        f.selectUnit(c.type, c.standard);
        RestartQuestionAnswer answer(c.answer);
        QTest::mouseClick(f.form().mp_b_apply, Qt::LeftButton);
        QTest::qWait(40);
        EXPECT_EQ(answer.asked, c.question ? 1 : 0) << c.what;
        if (c.question) EXPECT_EQ(answer.text, *c.question) << c.what;
        // Only a question answered with Yes leads to a restart request.
        const bool yes = c.question && QString(c.answer) == "Yes";
        EXPECT_EQ(f.restart->count(), yes ? 1 : 0) << c.what;
        EXPECT_EQ(f.changed->count(), 1) << c.what;
        EXPECT_FALSE(f.dialog->isVisible()) << c.what;
        const QSettings settings;
        EXPECT_EQ(settings.value("Language/Code").toString(), c.storedCode) << c.what;
        EXPECT_EQ(settings.value("Metric/Unit", -1).toInt(), c.storedUnit) << c.what;
        // In the foot standard row the type stays 3 and the standard goes from 0 to 1; that alone
        // counts as a unit change and stores both values.
        if (c.storedUnit >= 0) EXPECT_EQ(settings.value("Metric/Standard").toInt(), c.standard) << c.what;
    }
}

TEST(SettingsPage, CoversItsParentBelowTheReference)
{
    SettingsPageFixture f;
    f.central.resize(1000, 800);
    // Called while the page is hidden, to show that this leaves the later layout intact.
    f.dialog->slotParentResized();  // hidden: nothing
    QTest::qWait(10);
    f.dialog->slotShow();
    QTest::qWait(50);
    // The page covers the whole parent, tool box included; only its content starts lower, at the
    // top offset.
    EXPECT_EQ(f.dialog->geometry(), QRect(0, 0, 1000, 800));
    // The tool box is 70 px high, so the content begins 60 px below its lower edge.
    EXPECT_EQ(f.dialog->topOffset(), 130);
    // Stays null, and fails the next check, unless the form's widgets live in the same window as
    // the dialog.
    const QWidget* panel = f.form().mp_tab_widget->window() == f.dialog->window() ? f.form().widget : nullptr;
    ASSERT_TRUE(panel);
    EXPECT_GE(panel->mapTo(f.dialog.get(), QPoint(0, 0)).y(), 130);
    f.central.resize(1200, 900);
    f.dialog->slotParentResized();
    EXPECT_EQ(f.dialog->size(), QSize(1200, 900));

    f.form().mp_tab_widget->setCurrentIndex(1);
    // Unit type 5 enables the foot standard, unlike type 0 on the first start.
    f.selectUnit(5, 1);
    EXPECT_TRUE(f.form().mp_cb_foot_standard->isEnabled());
    QTest::qWait(50);
    // Grabbing the parent paints its children too, so the image shows the page blended over what
    // lies behind it.
    const QImage image = f.central.grab().toImage();
    EXPECT_TRUE(image.save(widgetTestOutputDir() + "/settings_dialog.png"));
    // The backdrop is the dark translucent colour, not the parent's background.
    const QColor corner = image.pixelColor(5, image.height() - 5);
    // A limit instead of an exact colour, because the translucent backdrop mixes with the parent's
    // background.
    EXPECT_LT(corner.red(), 120);
}
