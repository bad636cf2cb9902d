// The tool base (modifier word, eye distance, defaults) and the viewer's input routing between
// the current tool, the scene observer and the viewer itself, without a GL context.
#include "Geometry/ViewState.h"
#include "Interaction/CameraModifier.h"
#include "Interaction/InteractionBase.h"
#include "Interaction/SceneObserver.h"
#include "Interaction/ViewerInputRouter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

using namespace Xol;

namespace {

// Records its calls as words in one string. The tests compare the whole string, so a missing,
// extra or reordered call fails. Each word ends in a space, which lets expected sequences be built
// by plain concatenation.
class LogTool : public InteractionBase
{
public:
    using InteractionBase::InteractionBase;
    // The position is kept out of the log so that the call tables need no coordinates. It starts
    // at -1, outside the 0 to 1 range of the positions checked here, so a move that does not
    // arrive cannot pass for one.
    void mouseMove(float x, float y) override { log += "move "; lastX = x; lastY = y; }
    void mousePress() override { log += "press "; }
    void mouseRelease() override { log += "release "; }
    // The word is read during the callback, so the log also shows that m_modifiers already held
    // the new value when the tool was told. Control alone gives "mods4 ".
    void modifiersChanged() override { log += "mods" + std::to_string(m_modifiers) + " "; }
    // C is the only key this tool takes, and consumesKey() gives the same answer, so keyPress()
    // and wantsKey() of the router can be checked against one key.
    bool keyPress(int key) override { log += "key "; return key == Qt::Key_C; }
    bool consumesKey(int key) const override { return key == Qt::Key_C; }
    std::string log;
    float lastX = -1.0f, lastY = -1.0f;
};

// Stands for the object-selection tool, which must not see right drags.
class ObjectSelection : public LogTool
{
    Q_OBJECT
};

// Stands in for the camera control and logs in the same way as LogTool. It moves no camera, so a
// test sees only which events were routed to it.
class LogModifier : public CameraModifierBase
{
public:
    bool attach(std::shared_ptr<GLCamera> camera) override { m_camera = std::move(camera); return true; }
    void mousePress(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f&) override { log += "press "; }
    void mouseMove(const Qt::MouseButtons&, const Qt::KeyboardModifiers&, const Vec2f&) override { log += "move "; }
    void mouseRelease(const Qt::MouseButton&, const Qt::KeyboardModifiers&, const Vec2f&) override { log += "release "; }
    void wheel(QWheelEvent*) override { log += "wheel "; }
    // Takes W, a key that LogTool refuses. With different keys on the two sides, the result of a
    // key press shows which of them consumed it.
    bool keyPress(QKeyEvent* e) override { log += "key "; return e->key() == Qt::Key_W; }
    bool keyRelease(QKeyEvent*) override { log += "keyup "; return false; }
    void modifiersChanged(const Qt::KeyboardModifiers&) override { log += "mods "; }
    std::string log;
};

// Records what the router asks of the viewer. The shared log keeps the order of different
// requests, for example that the pick buffer is refreshed before the repaint after a camera drag
// ends.
class LogHost : public ViewerInputHost
{
public:
    // Pretends that the cube covers the left tenth of the view. In the 200 pixel wide Rig, x = 10
    // arrives as 0.05 and hits, while x = 50 arrives as 0.25 and misses.
    bool viewCubeClick(float x, float) override { log += "cube "; return x < 0.1f; }
    void toolOverlayChanged() override { log += "overlay "; }
    void refreshPickBuffer() override { log += "pick "; }
    void refreshPickBufferSoon() override { log += "picksoon "; }
    void toolRadiusChanged(double r) override { log += "radius "; radius = r; }
    void controlWheel(QWheelEvent*) override { log += "ctrl "; }
    void repaint() override { log += "paint "; }
    std::string log;
    double radius = 0.0;
};

// One router wired to recording partners. The router is given the addresses of the members above
// it, so it is declared last: they are constructed before it and destroyed after it.
struct Rig
{
    SceneObserver observer;
    std::shared_ptr<LogModifier> modifier = std::make_shared<LogModifier>();
    // The router gets the address of this pointer, not its value, so a test can set or change the
    // tool after the Rig was built. Null means that no tool is active. The Rig does not own the
    // tool.
    InteractionBase* tool = nullptr;
    LogHost host;
    ViewerInputRouter router{&observer, &tool, &host};
    Rig()
    {
        observer.setCameraModifier(modifier);
        router.setSize(200, 100);
        // The blind tool is named by its meta-object class name. ObjectSelection therefore needs
        // its own Q_OBJECT; without it, staticMetaObject would be the inherited one and the name
        // would fit LogTool as well.
        router.setRightDragBlindTool(ObjectSelection::staticMetaObject.className());
    }
};

// The one position serves as local, window and global position. In Qt, button is the one that
// caused the event and buttons is the state after it, so a left release carries LeftButton and
// NoButton, and a move carries NoButton as its cause.
QMouseEvent mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return QMouseEvent(type, pos, pos, pos, button, buttons, mods);
}

// Only the angle delta is filled; the pixel delta stays null. Qt counts in eighths of a degree, so
// 120 is one notch of a common wheel. The Alt tests put the notch in x, the others in y.
QWheelEvent wheel(QPoint delta, Qt::KeyboardModifiers mods)
{
    return QWheelEvent(QPointF(10, 10), QPointF(10, 10), QPoint(), delta, Qt::NoButton, mods, Qt::NoScrollPhase, false);
}

}  // namespace

TEST(InteractionBase, DefaultsAndEyeDistance)
{
    ViewState vs;
    vs.m_eyePosition = Vec3f(1.0f, 2.0f, 3.0f);
    LogTool tool(&vs);
    EXPECT_DOUBLE_EQ(tool.radius(), 0.15);
    EXPECT_FLOAT_EQ(tool.eyeDistance(), 1.0f);
    EXPECT_FALSE(tool.eyeDistanceValid());
    EXPECT_FALSE(tool.mousePosition3DValid());
    EXPECT_EQ(tool.modifiers(), 0);
    EXPECT_EQ(tool.viewState(), &vs);
    EXPECT_EQ(tool.hudSetup(), nullptr);

    tool.setMousePosition3D(Vec3f(1.0f, 2.0f, 8.0f), true);
    // From the eye (1, 2, 3) to (1, 2, 8) only z differs, so the distance is 8 - 3 = 5.
    EXPECT_FLOAT_EQ(tool.eyeDistance(), 5.0f);
    EXPECT_TRUE(tool.eyeDistanceValid());
    // An invalid position keeps the earlier distance valid.
    tool.setMousePosition3D(Vec3f(100.0f, 0.0f, 0.0f), false);
    EXPECT_FALSE(tool.mousePosition3DValid());
    // The rejected point lies about 99 units from the eye, so a distance still at 5 shows that it
    // was not used. The two validity flags are separate: the position is invalid now, the distance
    // is not.
    EXPECT_FLOAT_EQ(tool.eyeDistance(), 5.0f);
    EXPECT_TRUE(tool.eyeDistanceValid());
    // A release never is consumed.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier);
    // C is used because LogTool does consume its press; the refusal thus belongs to the release
    // and not to the key.
    EXPECT_FALSE(tool.keyReleaseEvent(&release));
}

TEST(InteractionBase, ModifierSequenceKeepsOtherBitsAndAlwaysNotifies)
{
    struct Step
    {
        Qt::KeyboardModifiers mods;
        int word;
    };
    LogTool tool;
    // Shift counts 2, Control 4 and Alt 8, so Shift with Alt gives 10 and all three give 14. The
    // second step drops Shift and must leave Alt's 8. The third repeats it to show a notification
    // without a change. Meta and Keypad have no bit, so the last step ends at 0.
    const Step steps[] = {{Qt::ShiftModifier | Qt::AltModifier, 10},
                          {Qt::AltModifier, 8},
                          {Qt::AltModifier, 8},
                          {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 14},
                          {Qt::MetaModifier | Qt::KeypadModifier, 0}};
    std::string expected;
    for (const Step& s : steps) {
        tool.setModifiers(s.mods);
        EXPECT_EQ(tool.modifiers(), s.word);
        expected += "mods" + std::to_string(s.word) + " ";
    }
    EXPECT_EQ(tool.log, expected);  // also called when nothing changed
}

TEST(ViewerInputRouter, AltWheelRadiusTable)
{
    struct Case
    {
        double radius, sceneRadius, delta, expected;
    };
    // At scene radius 10 one notch changes the radius by 0.01. At 500 the same notch lands on
    // three times the old radius going up (0.45) and on half of it going down (0.075). A thousand
    // notches down from 1.0 still end at half, so the radius stays positive.
    const Case cases[] = {{0.15, 10.0, 120.0, 0.16},  {0.15, 500.0, 120.0, 0.45}, {0.15, 500.0, -120.0, 0.075},
                          {0.15, 10.0, -120.0, 0.14}, {0.15, 10.0, 0.0, 0.15},    {1.0, 10.0, -120000.0, 0.5}};
    for (const Case& c : cases) {
        // The rule is checked first as a static function and then through a routed event, which
        // separates an error in the arithmetic from one in the routing.
        EXPECT_NEAR(ViewerInputRouter::wheelRadius(c.radius, c.sceneRadius, c.delta), c.expected, 1e-6)
            << c.sceneRadius << " " << c.delta;
        Rig rig;
        LogTool tool;
        tool.setRadius(c.radius);
        rig.tool = &tool;
        rig.observer.m_sceneRadius = float(c.sceneRadius);
        auto e = wheel({int(c.delta), 0}, Qt::AltModifier);
        // Qt creates events as accepted. Without this reset the isAccepted() check below would
        // pass even if the router ignored the event.
        e.setAccepted(false);
        rig.router.wheel(&e);
        EXPECT_TRUE(e.isAccepted());
        EXPECT_NEAR(tool.radius(), c.expected, 1e-6);
        // The host must be told the radius the tool really holds after the change, hence the exact
        // comparison with the tool and not with the table.
        EXPECT_DOUBLE_EQ(rig.host.radius, tool.radius());
        EXPECT_EQ(rig.modifier->log, "");  // the camera never sees an Alt wheel
    }
}

TEST(ViewerInputRouter, WheelWithoutToolAndOtherModifiers)
{
    Rig rig;
    auto alt = wheel({120, 0}, Qt::AltModifier);
    alt.setAccepted(false);
    rig.router.wheel(&alt);
    EXPECT_TRUE(alt.isAccepted());
    EXPECT_EQ(rig.host.log, "");  // accepted, nothing else
    auto ctrl = wheel({0, 120}, Qt::ControlModifier);
    rig.router.wheel(&ctrl);
    auto plain = wheel({0, 120}, Qt::NoModifier);
    rig.router.wheel(&plain);
    // The Control wheel gives the first three words and the plain wheel the last two. Only the
    // plain one reaches the camera, as the single "wheel " in its log shows. Both ask for the
    // delayed pick refresh, not the immediate one.
    EXPECT_EQ(rig.host.log, "ctrl paint picksoon paint picksoon ");
    EXPECT_EQ(rig.modifier->log, "wheel ");
}

TEST(ViewerInputRouter, ButtonAndModifierTable)
{
    // The last three fields are the complete logs expected from tool, camera and host. An empty
    // string is a check too: that partner must not be called at all.
    struct Case
    {
        const char* name;
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        float x;
        bool withTool;
        bool selectionTool;
        const char* tool;
        const char* camera;
        const char* host;
    };
    // A right press is offered to the cube first and goes to the camera only on a miss; a middle
    // press skips the cube. On moves the camera is called with no button, right alone or middle
    // alone, but not with left or with right and middle together. The tool hears of the modifiers
    // before the press, release or move itself.
    const Case cases[] = {
        {"left press", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 50, true, false, "mods4 press ", "", "overlay "},
        {"left press, no tool", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 50, false, false, "", "", ""},
        {"left release", QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 50, true, false, "mods4 release ", "", "overlay "},
        {"right press off cube", QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 50, true, false, "", "press ", "cube "},
        {"right press on cube", QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 10, true, false, "", "", "cube "},
        {"middle press", QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, 50, true, false, "", "press ", ""},
        {"right release", QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, 50, true, false, "", "release ", "pick paint "},
        {"middle release", QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, 50, true, false, "", "release ", "pick paint "},
        {"back button", QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, 50, true, false, "", "", ""},
        {"hover", QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 50, true, false, "mods4 move ", "move ", "overlay paint "},
        {"hover, no tool", QEvent::MouseMove, Qt::NoButton, Qt::NoButton, 50, false, false, "", "move ", "paint "},
        {"right drag", QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 50, true, false, "mods4 move ", "move ", "overlay paint "},
        {"middle drag", QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, 50, true, false, "mods4 move ", "move ", "overlay paint "},
        {"left drag", QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 50, true, false, "mods4 move ", "", "overlay paint "},
        {"right and middle drag", QEvent::MouseMove, Qt::NoButton, Qt::RightButton | Qt::MiddleButton, 50, true, false, "mods4 move ", "", "overlay paint "},
        {"right drag, selection", QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 50, true, true, "", "move ", "paint "},
        {"middle drag, selection", QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, 50, true, true, "mods4 move ", "move ", "overlay paint "},
        {"right double click", QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, 50, true, false, "", "press ", ""},
        {"left double click", QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 50, true, false, "", "", ""},
    };
    for (const Case& c : cases) {
        Rig rig;
        LogTool plain;
        ObjectSelection selection;
        // Without a tool the pointer stays null and the untouched log of plain is compared with
        // the empty string. Both tools log alike, so only the class name can make the router treat
        // them differently.
        if (c.withTool) rig.tool = c.selectionTool ? static_cast<InteractionBase*>(&selection) : &plain;
        // Control is held in every row, so "mods4 " marks exactly the events whose modifiers were
        // passed to the tool.
        auto e = mouse(c.type, QPointF(c.x, 25), c.button, c.buttons, Qt::ControlModifier);
        switch (c.type) {
        case QEvent::MouseButtonPress: rig.router.mousePress(&e); break;
        case QEvent::MouseButtonRelease: rig.router.mouseRelease(&e); break;
        case QEvent::MouseButtonDblClick: rig.router.mouseDoubleClick(&e); break;
        default: rig.router.mouseMove(&e); break;
        }
        EXPECT_EQ((c.selectionTool ? selection.log : plain.log), c.tool) << c.name;
        EXPECT_EQ(rig.modifier->log, c.camera) << c.name;
        EXPECT_EQ(rig.host.log, c.host) << c.name;
    }
}

TEST(ViewerInputRouter, PositionsAreFractionsOfTheLogicalSize)
{
    Rig rig;
    LogTool tool;
    rig.tool = &tool;
    auto e = mouse(QEvent::MouseMove, QPointF(50.7, 25.2), Qt::NoButton, Qt::NoButton);
    rig.router.mouseMove(&e);
    // 50.7 rounds up to 51 and 25.2 down to 25 before the division by 200 and 100. Truncation
    // would give 50 for x.
    EXPECT_FLOAT_EQ(tool.lastX, 51.0f / 200.0f);  // whole pixels
    EXPECT_FLOAT_EQ(tool.lastY, 25.0f / 100.0f);
    auto corner = mouse(QEvent::MouseMove, QPointF(200, 100), Qt::NoButton, Qt::NoButton);
    rig.router.mouseMove(&corner);
    // The divisor is the full size, not the size less one, so the far corner (200, 100) maps to
    // exactly 1.
    EXPECT_FLOAT_EQ(tool.lastX, 1.0f);
    EXPECT_FLOAT_EQ(tool.lastY, 1.0f);
}

TEST(ViewerInputRouter, KeysByMouseMode)
{
    struct Case
    {
        ViewerInputRouter::MouseMode mode;
        int key;
        bool consumed;
        const char* tool;
        const char* camera;
    };
    // In pick mode only the tool is offered the key. In view mode the camera comes first and the
    // tool is asked only if it declines, so W leaves no "key " in the tool's log. The modifiers
    // follow after the key on both sides, whoever consumed it.
    const Case cases[] = {
        {ViewerInputRouter::Pick, Qt::Key_C, true, "key mods2 ", "mods "},   // the tool consumes
        {ViewerInputRouter::Pick, Qt::Key_X, false, "key mods2 ", "mods "},  // passes to the parents
        {ViewerInputRouter::Pick, Qt::Key_W, false, "key mods2 ", "mods "},  // the camera is not asked
        {ViewerInputRouter::View, Qt::Key_W, true, "mods2 ", "key mods "},   // the camera consumes first
        {ViewerInputRouter::View, Qt::Key_C, true, "key mods2 ", "key mods "},
    };
    for (const Case& c : cases) {
        Rig rig;
        LogTool tool;
        int changed = 0;
        // Counts the change signal, which must come exactly once per press, also in the row where
        // the camera takes the key.
        QObject::connect(&tool, &InteractionBase::signalChanged, [&] { ++changed; });
        rig.tool = &tool;
        rig.router.setMouseMode(c.mode);
        QKeyEvent e(QEvent::KeyPress, c.key, Qt::ShiftModifier);
        EXPECT_EQ(rig.router.keyPress(&e), c.consumed) << c.key;
        EXPECT_EQ(tool.log, c.tool) << c.key;
        EXPECT_EQ(rig.modifier->log, c.camera) << c.key;
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(rig.host.log, "paint ");
    }
    // Releases: never consumed by the tool, the camera asked in view mode only.
    for (auto mode : {ViewerInputRouter::Pick, ViewerInputRouter::View}) {
        Rig rig;
        LogTool tool;
        rig.tool = &tool;
        rig.router.setMouseMode(mode);
        QKeyEvent e(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier);
        EXPECT_FALSE(rig.router.keyRelease(&e));
        EXPECT_EQ(tool.log, "mods0 ");
        // In both modes the modifiers still reach the camera; only the release itself depends on
        // the mode.
        EXPECT_EQ(rig.modifier->log, mode == ViewerInputRouter::View ? "keyup mods " : "mods ");
    }
    // Without a tool keys are not consumed in pick mode, and shortcut overrides are not wanted.
    Rig rig;
    QKeyEvent e(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier);
    EXPECT_FALSE(rig.router.keyPress(&e));
    EXPECT_FALSE(rig.router.wantsKey(Qt::Key_C));
    LogTool tool;
    rig.tool = &tool;
    // The answer comes from the active tool's consumesKey(), so the same key changes from unwanted
    // to wanted once a tool is set.
    EXPECT_TRUE(rig.router.wantsKey(Qt::Key_C));
    EXPECT_FALSE(rig.router.wantsKey(Qt::Key_I));
}

// Qt replaces the second press of a double click by a double click event, and the router does not
// pass a left one to the tool. A tool must therefore cope with a second release that had no press
// before it.
TEST(ViewerInputRouter, LeftDoubleClickGivesPressReleaseRelease)
{
    Rig rig;
    LogTool tool;
    rig.tool = &tool;
    auto press = mouse(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    auto release = mouse(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    auto dbl = mouse(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    rig.router.mousePress(&press);
    rig.router.mouseRelease(&release);
    rig.router.mouseDoubleClick(&dbl);
    rig.router.mouseRelease(&release);
    EXPECT_EQ(tool.log, "mods0 press mods0 release mods0 release ");
}

#include "ToolBaseTests.moc"
