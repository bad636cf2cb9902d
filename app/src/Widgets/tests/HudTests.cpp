// The HUD over a viewer: two columns of elements flush with the HUD's sides, indices that
// restart after clearing, reset and visibility, the re-emitted input events, hover and focus,
// and the elements' own behaviour (icon swap, filter signals, text reset, swallowed wheel).
#include "Widgets/CustomizableHud.h"
#include "Widgets/HudElements.h"
#include "Utils/tests/TestApp.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Qt's own hook for delivering an event as the window system does (declared a friend of
// QCoreApplication, defined by nobody else): only such wheel events travel on to parents.
bool qt_sendSpontaneousEvent(QObject* receiver, QEvent* event)
{
    // sendSpontaneousEvent is private, and the friendship covers only a global function of exactly
    // this name and signature. It must therefore stay outside the unnamed namespace.
    return QCoreApplication::sendSpontaneousEvent(receiver, event);
}

using namespace Xol;

namespace {

// Counts occurrences that do not overlap, wherever they stand, so "add_element\n" also matches at
// the end of a longer line. line must not be empty, because the search advances by its length.
int hud_count_lines(const std::string& text, const std::string& line)
{
    int n = 0;
    for (std::size_t pos = text.find(line); pos != std::string::npos; pos = text.find(line, pos + line.size())) ++n;
    return n;
}

// A stand-in for the viewer under the HUD: records the presses and wheel turns it receives.
class HudTestViewer : public QWidget
{
public:
    HudTestViewer()
    {
        // Lets the viewer take the keyboard focus, which the HUD hands to it when the pointer
        // leaves a button.
        setFocusPolicy(Qt::StrongFocus);
        resize(640, 480);
    }
    int presses = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        // Accepting ends the event's way here, so it does not travel on to the window.
        e->accept();
    }
    void wheelEvent(QWheelEvent* e) override
    {
        ++wheels;
        e->accept();
    }
};

// A top-level window holding the viewer, with the HUD over the viewer.
struct HudTestScene
{
    HudTestScene()
    {
        // The application must exist before the first widget. This is why the window is created in
        // the constructor body and not held as a plain QWidget member, which would be constructed
        // earlier.
        Xol::Testing::widget_app();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        viewer = new HudTestViewer();
        layout->addWidget(viewer);
        window->resize(640, 480);
        // gtest allows one stdout capture at a time, so this one is finished before a test starts
        // its own.
        testing::internal::CaptureStdout();
        // The HUD is a child of the viewer, which belongs to the window through the layout.
        // Deleting the window deletes all three.
        hud = new CustomizableHud(nullptr, viewer);
        constructionOutput = testing::internal::GetCapturedStdout();
    }
    // Tests that depend on layout or real visibility call this first; the others leave the window
    // unshown. It returns false if the window is not exposed in time.
    bool show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    HudPushButton* button(bool checkable = false, const QString& checkedIcon = QString())
    {
        // The button has the HUD as parent, so it is owned even if it is never added to a column.
        return new HudPushButton(hud, ":IconCheck", "tip", checkable, checkedIcon);
    }

    std::unique_ptr<QWidget> window;
    HudTestViewer* viewer = nullptr;
    CustomizableHud* hud = nullptr;
    std::string constructionOutput;
};

// Pixmaps have no useful comparison, so icons are compared as images, rendered at the button's
// icon size of 72.
QImage hud_icon_image(const QAbstractButton* button) { return button->icon().pixmap(72, 72).toImage(); }

// A wheel turn as the window system delivers it (only those travel on to parent widgets).
void hud_send_wheel(QWidget* target, QPoint local)
{
    QWheelEvent wheel(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    qt_sendSpontaneousEvent(target, &wheel);
}

}  // namespace

TEST(CustomizableHud, StartsHiddenAndEmptyAfterOneDisableLine)
{
    HudTestScene scene;
    EXPECT_TRUE(scene.hud->isHidden());
    EXPECT_TRUE(scene.hud->elements().empty());
    EXPECT_EQ(hud_count_lines(scene.constructionOutput, "HUD: disable\n"), 1);
    EXPECT_TRUE(scene.hud->testAttribute(Qt::WA_MouseTracking));
    ASSERT_EQ(scene.hud->leftColumns().size(), 1u);
    ASSERT_EQ(scene.hud->rightColumns().size(), 1u);
    // A column holds one layout item of its own from the start, so its count is the number of
    // elements plus one.
    EXPECT_EQ(scene.hud->leftColumns()[0].first->count(), 1);
}

TEST(CustomizableHud, ColumnsStackFlushToTheirSidesAndIndicesRestartAfterClear)
{
    HudTestScene scene;
    ASSERT_TRUE(scene.show());
    HudPushButton* r0 = scene.button();
    HudPushButton* r1 = scene.button();
    HudPushButton* l0 = scene.button();
    HudPushButton* r2 = scene.button();
    testing::internal::CaptureStdout();
    // The index runs over both sides together: the left button l0 gets 2 although it is the first
    // in its column, and r2 continues with 3.
    EXPECT_EQ(scene.hud->add_element(r0, true, 0), 0);
    EXPECT_EQ(scene.hud->add_element(r1, true, 0), 1);
    EXPECT_EQ(scene.hud->add_element(l0, false, 0), 2);
    EXPECT_EQ(scene.hud->add_element(r2, true, 0), 3);
    EXPECT_EQ(hud_count_lines(testing::internal::GetCapturedStdout(), "add_element\n"), 4);
    scene.hud->show_over_parent();
    // Runs the event loop for a moment so that the layout has placed the elements before their
    // geometry is read.
    QTest::qWait(20);
    EXPECT_EQ(scene.hud->size(), scene.viewer->size());
    EXPECT_EQ(scene.hud->pos(), QPoint(0, 0));

    const int rightEdge = scene.hud->width() - scene.hud->layout()->contentsMargins().right();
    for (HudPushButton* b : {r0, r1, r2}) {
        EXPECT_EQ(b->size(), QSize(72, 72));
        // QRect::right() is x + width - 1, so one is added to get the edge itself.
        EXPECT_EQ(b->geometry().right() + 1, rightEdge);
    }
    EXPECT_LT(r0->y(), r1->y());
    EXPECT_LT(r1->y(), r2->y());
    EXPECT_EQ(l0->x(), scene.hud->layout()->contentsMargins().left());
    EXPECT_EQ(l0->y(), r0->y());

    testing::internal::CaptureStdout();
    // Deletes the elements as well as their layout items, so r0, r1, l0 and r2 must not be used
    // from here on. The columns keep their own item.
    scene.hud->clear_elements();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hud_count_lines(out, "HudElement destructor\n"), 4);
    EXPECT_EQ(hud_count_lines(out, "Layout item deleted\n"), 4);
    EXPECT_TRUE(scene.hud->elements().empty());
    EXPECT_EQ(scene.hud->leftColumns()[0].first->count(), 1);
    EXPECT_EQ(scene.hud->rightColumns()[0].first->count(), 1);
    testing::internal::CaptureStdout();
    // The count starts over, and the index is 0 again.
    EXPECT_EQ(scene.hud->add_element(scene.button(), false, 0), 0);
    testing::internal::GetCapturedStdout();

    // Clearing an empty HUD prints nothing.
    testing::internal::CaptureStdout();
    // The first call removes the one button added above and the second finds nothing, so each line
    // appears once in the output of both calls.
    scene.hud->clear_elements();
    scene.hud->clear_elements();
    const std::string again = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hud_count_lines(again, "Layout item deleted\n"), 1);
    EXPECT_EQ(hud_count_lines(again, "HudElement destructor\n"), 1);
}

TEST(CustomizableHud, BadColumnIsTakenAsColumnZero)
{
#ifdef QT_NO_DEBUG
    // Built only where Qt's asserts are compiled out; with them the call would abort the test
    // program.
    HudTestScene scene;
    testing::internal::CaptureStdout();
    HudPushButton* b = scene.button();
    EXPECT_EQ(scene.hud->add_element(b, true, 3), 0);
    testing::internal::GetCapturedStdout();
    // The column's own item plus the button, which landed in column 0 although column 3 was asked
    // for.
    EXPECT_EQ(scene.hud->rightColumns()[0].first->count(), 2);
#else
    GTEST_SKIP() << "asserts in debug builds";
#endif
}

TEST(CustomizableHud, DisableAllResetsEveryElementAndShowBringsBackOnlyTheHud)
{
    HudTestScene scene;
    ASSERT_TRUE(scene.show());
    HudPushButton* checkable = scene.button(true);
    HudPushButton* plain = scene.button();
    testing::internal::CaptureStdout();
    scene.hud->add_element(checkable, true, 0);
    scene.hud->add_element(plain, true, 0);
    plain->set_visible(false);  // already hidden: still reset
    scene.hud->show_over_parent();
    // Checked before the spy exists, so the single toggled(false) counted below comes from
    // disable_all.
    checkable->setChecked(true);
    QSignalSpy toggled(checkable, &QPushButton::toggled);
    scene.hud->disable_all();
    EXPECT_EQ(hud_count_lines(testing::internal::GetCapturedStdout(), "HUD: disable\n"), 1);
    EXPECT_TRUE(scene.hud->isHidden());
    EXPECT_FALSE(checkable->isChecked());
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled.at(0).at(0).toBool());
    // disable_all hid each element by itself, so showing the HUD does not bring them back. Whoever
    // needs an element has to make it visible again.
    scene.hud->show_over_parent();
    EXPECT_TRUE(scene.hud->isVisible());
    EXPECT_TRUE(checkable->isHidden());
    EXPECT_TRUE(plain->isHidden());
}

TEST(CustomizableHud, FollowsParentSizeOnlyWhileShown)
{
    HudTestScene scene;
    ASSERT_TRUE(scene.show());
    const QSize before = scene.hud->size();
    scene.window->resize(500, 400);
    QTest::qWait(20);
    // The HUD is still hidden, so this call must leave its size alone although the viewer has
    // changed.
    scene.hud->slotParentResized();
    EXPECT_EQ(scene.hud->size(), before);
    scene.hud->show_over_parent();
    scene.window->resize(600, 420);
    QTest::qWait(20);
    // Now the HUD is shown, and the same call makes it follow the viewer to its new size.
    scene.hud->slotParentResized();
    EXPECT_EQ(scene.hud->size(), scene.viewer->size());
}

TEST(CustomizableHud, InputOverEmptyPartsIsReemittedAndReachesTheViewer)
{
    HudTestScene scene;
    ASSERT_TRUE(scene.show());
    HudPushButton* b = scene.button();
    auto* panel = new HudFloorPlanBaseConfigWidget(scene.hud);
    testing::internal::CaptureStdout();
    scene.hud->add_element(b, true, 0);
    scene.hud->add_element(panel, false, 0);
    testing::internal::GetCapturedStdout();
    scene.hud->show_over_parent();
    QTest::qWait(30);

    QSignalSpy presses(scene.hud, &CustomizableHud::signalMousePressEvent);
    QSignalSpy wheels(scene.hud, &CustomizableHud::signalWheelEvent);
    // Halfway across and 20 pixels above the bottom, away from the button in the right column and
    // the panel in the left one.
    const QPoint empty(scene.hud->width() / 2, scene.hud->height() - 20);
    QTest::mousePress(scene.hud, Qt::LeftButton, Qt::NoModifier, empty);
    // The press is reported by signal and also reaches the viewer, the HUD's parent, once each and
    // not twice.
    EXPECT_EQ(presses.count(), 1);
    EXPECT_EQ(scene.viewer->presses, 1);
    QTest::mouseRelease(scene.hud, Qt::LeftButton, Qt::NoModifier, empty);

    // A left press on a button is the button's.
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(36, 36));
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(36, 36));
    EXPECT_EQ(presses.count(), 1);
    EXPECT_EQ(scene.viewer->presses, 1);

    // The wheel travels on over a button, stops over a panel.
    hud_send_wheel(b, QPoint(36, 36));
    EXPECT_EQ(wheels.count(), 1);
    EXPECT_EQ(scene.viewer->wheels, 1);
    QWidget* label = panel->form().label_2;
    // Two cases: a turn over a label inside the panel and one over the panel itself. Neither gets
    // past the panel, so scrolling there does not reach the viewer.
    hud_send_wheel(label, QPoint(2, 2));
    hud_send_wheel(panel, QPoint(2, 2));
    EXPECT_EQ(wheels.count(), 1);
    EXPECT_EQ(scene.viewer->wheels, 1);
}

TEST(CustomizableHud, HoverIsReportedAndLeavingFocusesTheViewer)
{
    HudTestScene scene;
    ASSERT_TRUE(scene.show());
    HudPushButton* b = scene.button();
    testing::internal::CaptureStdout();
    scene.hud->add_element(b, true, 0);
    testing::internal::GetCapturedStdout();
    scene.hud->show_over_parent();
    QSignalSpy hover(scene.hud, &CustomizableHud::signalButtonHover);
    QSignalSpy hovered(b, &HudPushButton::hovered);
    // The enter and leave events are sent by hand, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(b->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(hovered.count(), 1);
    EXPECT_EQ(hover.count(), 1);
    // Puts the focus on the button first, so that the check after leaving shows it really moved.
    b->setFocus();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    // Asks the window for its focus widget, because hasFocus would also need the window to be the
    // active one.
    EXPECT_EQ(scene.window->focusWidget(), scene.viewer);
}

TEST(HudElements, CheckedIconSwapsOnlyWithACheckedStateIcon)
{
    HudTestScene scene;
    // Three cases: a button with an icon for the checked state, a checkable one without it, and
    // one whose icon does not exist.
    HudPushButton* swapping = new HudPushButton(scene.hud, ":IconCheck", "Accept", true, ":IconReset");
    HudPushButton* keeping = scene.button(true);
    HudPushButton* missing = new HudPushButton(scene.hud, ":NoSuchIcon", QString(), false);
    EXPECT_EQ(swapping->iconSize(), QSize(72, 72));
    EXPECT_EQ(swapping->minimumSize(), QSize(72, 72));
    EXPECT_EQ(swapping->maximumSize(), QSize(72, 72));
    EXPECT_TRUE(swapping->text().isEmpty());
    EXPECT_EQ(swapping->toolTip(), "Accept");
    ASSERT_TRUE(swapping->checkedPixmap());
    EXPECT_EQ(swapping->normalPixmap()->size(), QSize(72, 72));

    const QImage normal = hud_icon_image(swapping);
    swapping->setChecked(true);
    EXPECT_EQ(hud_icon_image(swapping), swapping->checkedPixmap()->toImage());
    // Shows that the two icons differ; otherwise the comparison above could not tell a swap from
    // no swap.
    EXPECT_NE(hud_icon_image(swapping), normal);
    swapping->setChecked(false);
    EXPECT_EQ(hud_icon_image(swapping), normal);

    // No path for the checked icon means a null pointer, so callers have to test it, and checking
    // leaves the icon as it was.
    EXPECT_EQ(keeping->checkedPixmap(), nullptr);
    const QImage before = hud_icon_image(keeping);
    keeping->setChecked(true);
    EXPECT_EQ(hud_icon_image(keeping), before);

    // A missing icon: a small fully transparent pixmap, no failure.
    const QImage none = missing->normalPixmap()->toImage();
    // The substitute is 16 x 16 and not scaled up to the 72 of a real icon.
    EXPECT_EQ(none.size(), QSize(16, 16));
    bool transparent = true;
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x) transparent = transparent && qAlpha(none.pixel(x, y)) == 0;
    EXPECT_TRUE(transparent);
    missing->reset();
    EXPECT_TRUE(missing->isHidden());
}

TEST(HudElements, FilterReportsEveryValueAndTheReleaseOnce)
{
    HudTestScene scene;
    // Lives on the stack with the HUD as parent, so it must be declared after scene. It is then
    // destroyed first and leaves the HUD's children; the other way round the HUD would delete an
    // object on the stack.
    HudFilterWidget filter(scene.hud);
    EXPECT_EQ(filter.minimumWidth(), 300);
    EXPECT_EQ(filter.maximumWidth(), 300);
    EXPECT_EQ(filter.slider()->minimum(), 0);
    EXPECT_EQ(filter.slider()->maximum(), 100);
    EXPECT_EQ(filter.value(), 0);
    ASSERT_TRUE(filter.findChild<QFrame*>("mp_frame"));
    QSignalSpy changed(&filter, &HudFilterWidget::sliderChanged);
    QSignalSpy released(&filter, &HudFilterWidget::sliderReleased);
    filter.set_value(40);
    // The same value again sends nothing. Setting a value from code reports the change but never a
    // release.
    filter.set_value(40);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(released.count(), 0);

    // A drag: every intermediate value, one release.
    QSlider* slider = filter.slider();
    // Pressing the slider, moving its position and letting go stands for a drag with the mouse.
    // The values 41, 42 and 43 add three changes to the one before, hence 4, and letting go gives
    // the one release.
    slider->setSliderDown(true);
    for (int v : {41, 42, 43}) slider->setSliderPosition(v);
    slider->setSliderDown(false);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(released.count(), 1);
    filter.reset();
    EXPECT_TRUE(filter.isHidden());
    // reset hides the filter but keeps its value, unlike the text panel, which loses its text.
    EXPECT_EQ(filter.value(), 43);
}

TEST(HudElements, TextPanelClearsOnResetAndShowsAgain)
{
    HudTestScene scene;
    HudTextWidget text(scene.hud);
    EXPECT_EQ(text.styleSheet(), "background-color: rgba(45,45,45,128)");
    EXPECT_EQ(text.textFormat(), Qt::RichText);
    // font() gives the family that was asked for, so this holds even where no font of that name is
    // installed.
    EXPECT_EQ(text.font().family(), "Monospace");
    text.setText("<b>3.2 m</b>");
    text.set_visible(true);
    text.reset();
    EXPECT_TRUE(text.isHidden());
    EXPECT_TRUE(text.text().isEmpty());
    // After a reset the panel can be used again, but it needs both a new text and
    // set_visible(true).
    text.setText("again");
    text.set_visible(true);
    EXPECT_FALSE(text.isHidden());
}

TEST(HudElements, StyleSheetsComeFromThePaletteColours)
{
    // The colours are "r,g,b" without alpha, so that the sheets can add their own: grey appears
    // with 128 for a half transparent background and with 0 for none, highlight with 255.
    const HudStyleColors colors = HudStyleColors::fromPalette();
    EXPECT_EQ(colors.dark, "18,18,18");
    EXPECT_EQ(colors.grey, "45,45,45");
    EXPECT_EQ(colors.highlight, "42,130,218");
    const QString panel = hud_panel_style_sheet(colors);
    // The rules select by object name, so renaming mCentralWidget, mListWidget or mNewBar in a
    // form would silently lose its style.
    EXPECT_TRUE(panel.startsWith("QWidget#mCentralWidget{ background-color: rgba(45,45,45,128);}"));
    EXPECT_TRUE(panel.endsWith("QTabBar::tab:selected { background-color: rgba(42,130,218,255);}"));
    EXPECT_TRUE(panel.contains("QTabBar::tab { background-color: rgba(18,18,18,0);}"));
    const QString list = hud_multi_select_style_sheet(colors);
    EXPECT_TRUE(list.contains("QListWidget#mListWidget { background-color: rgba(45,45,45,0); color: white;}"));
    EXPECT_TRUE(list.endsWith("QLineEdit#mNewBar { background-color: rgba(45,45,45,0); border-color: white; color: white;}"));

    HudTestScene scene;
    HudMultiSelectWidget labels(scene.hud);
    // The widget's sheet equals the one built above from the same palette colours, so a change in
    // the building function shows up in the widget too.
    EXPECT_EQ(labels.styleSheet(), list);
    EXPECT_EQ(labels.form().mTitle->text(), "Labels");
    EXPECT_EQ(labels.maximumWidth(), 300);
    HudModelingElementsConfigWidget elements(scene.hud);
    EXPECT_EQ(elements.styleSheet(), panel);
    EXPECT_EQ(elements.minimumWidth(), 300);
}
