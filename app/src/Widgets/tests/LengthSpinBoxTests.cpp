// The length box: the six unit layouts, decimals and step snapping per unit, the split into
// feet and inches, clamping, the wheel accumulator, the arrows, typing in the C locale and the
// cursor crossing the feet and inch fields.
#include "Widgets/LengthSpinBox.h"
#include "Utils/tests/TestApp.h"

#include "Utils/UnitConverter.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Xol;

namespace {

// Makes `type` the current unit for one test; the metre unit comes back afterwards.
struct CurrentUnit
{
    explicit CurrentUnit(int type, int standard = Units::INTERNATIONAL)
    {
        UnitConverter::create_unit(UnitConverter::instance(), type, standard);
    }
    ~CurrentUnit() { UnitConverter::create_unit(UnitConverter::instance(), Units::METER, Units::INTERNATIONAL); }
};

QLineEdit* editOf(QAbstractSpinBox* box) { return box->findChild<QLineEdit*>(); }

void wheel(QWidget* w, int delta)
{
    QWheelEvent event(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// Shows the widget in an active window.
void showActive(QWidget* box)
{
    box->show();
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
}

}  // namespace

class LengthSpinBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { Xol::Testing::widget_app(); }
};

TEST_F(LengthSpinBoxTest, LayoutAndSuffixPerUnit)
{
    struct Case
    {
        int type;
        bool intBox;
        const char* intSuffix;
        const char* doubleSuffix;
        double factor;
    };
    const Case cases[] = {
        {Units::METER, false, "", " m", 1.0},          {Units::CENTIMETER, false, "", " cm", 0.01},
        {Units::MILLIMETER, false, "", " mm", 0.001},  {Units::FOOT, false, "", " ft", 0.3048},
        {Units::INCH, false, "", " in", 0.0254},       {Units::FOOT_AND_INCH, true, " ft", " in", 0.0254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CurrentUnit unit(c.type);
        LengthSpinBox box;
        EXPECT_EQ(box.mp_intBox != nullptr, c.intBox);
        if (box.mp_intBox) EXPECT_EQ(box.mp_intBox->suffix(), c.intSuffix);
        EXPECT_EQ(box.mp_doubleBox->suffix(), c.doubleSuffix);
        EXPECT_EQ(box.mp_backgroundWidget->objectName(), "mp_backgroundWidget");
        EXPECT_EQ(box.mp_doubleBox->locale(), QLocale::c());
        EXPECT_EQ(box.value(), 0.0);
        EXPECT_DOUBLE_EQ(box.minimum(), -214748364.7);
        EXPECT_DOUBLE_EQ(box.maximum(), 214748364.7);
        EXPECT_EQ(box.height(), box.mp_doubleBox->sizeHint().height());
        // Order of the parts: [int box,] double box, tick box.
        const int intX = box.mp_intBox ? box.mp_intBox->geometry().x() : -1;
        box.resize(400, box.height());
        box.show();
        QCoreApplication::processEvents();
        if (box.mp_intBox) EXPECT_LT(intX, box.mp_doubleBox->geometry().x());
        EXPECT_LT(box.mp_doubleBox->geometry().right(), box.mp_tickBox->geometry().x());
        // A value in metres reaches the decimal field in the display unit.
        if (!box.mp_intBox) {
            box.setValue(c.factor * 2.5);
            EXPECT_NEAR(box.mp_doubleBox->value(), 2.5, 1e-9);
        }
    }
}

TEST_F(LengthSpinBoxTest, DecimalsFollowResolutionAndUnit)
{
    // n -> decimals for m, cm, mm, ft, in, ft+in.
    const int table[4][6] = {{1, 0, 0, 1, 0, 0}, {2, 0, 0, 2, 1, 1}, {3, 1, 0, 3, 2, 2}, {4, 2, 1, 4, 3, 3}};
    for (int type = 0; type < 6; ++type) {
        CurrentUnit unit(type);
        LengthSpinBox box;
        EXPECT_EQ(box.mp_doubleBox->decimals(), 2);  // Qt's default until set
        for (int n = 1; n <= 4; ++n) {
            box.setDecimals(n);
            EXPECT_EQ(box.mp_doubleBox->decimals(), table[n - 1][type]) << "type " << type << " n " << n;
        }
    }
}

TEST_F(LengthSpinBoxTest, StepSnapsToRoundDisplayUnits)
{
    struct Case
    {
        int type;
        int standard;
        double initialDisplay;  // setSingleStep(1.0) at construction, 2 decimals
        double snappedDisplay;  // setDecimals(2), setSingleStep(0.05)
    };
    const Case cases[] = {
        {Units::METER, 0, 1, 0.05},  {Units::CENTIMETER, 0, 100, 5}, {Units::MILLIMETER, 0, 100, 50},
        {Units::FOOT, 0, 2.5, 0.1},  {Units::INCH, 0, 50, 2},        {Units::FOOT_AND_INCH, 0, 50, 2},
        {Units::FOOT, 1, 2.5, 0.1},  {Units::INCH, 1, 50, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.standard);
        CurrentUnit unit(c.type, c.standard);
        const double f = UnitConverter::instance()->m_minorLengthFactor;
        LengthSpinBox box;
        EXPECT_NEAR(box.singleStep() / f, c.initialDisplay, 1e-9);
        box.setDecimals(2);
        box.setSingleStep(0.05);
        EXPECT_NEAR(box.singleStep() / f, c.snappedDisplay, 1e-9);
    }
    CurrentUnit metre(Units::METER);
    LengthSpinBox box;
    box.setDecimals(4);
    box.setSingleStep(0.00375);  // between 0.0025 and 0.005 at equal distance: the earlier wins
    EXPECT_NEAR(box.singleStep(), 0.005, 1e-12);
    box.setSingleStep(1000.0);
    EXPECT_NEAR(box.singleStep(), 100.0, 1e-9);
}

TEST_F(LengthSpinBoxTest, FeetAndInchesSplitAndCarry)
{
    CurrentUnit unit(Units::FOOT_AND_INCH);
    LengthSpinBox box;
    box.setValue(1.0);
    EXPECT_EQ(box.mp_intBox->value(), 3);
    EXPECT_EQ(editOf(box.mp_doubleBox)->text(), "3.37 in");
    EXPECT_NEAR(box.mp_doubleBox->maximum(), 12.0, 1e-9);  // just under 12, rounded to 2 decimals

    // The user types 12 inches: one more foot and 0 inches once shown again.
    QSignalSpy spy(&box, &LengthSpinBox::valueChanged);
    box.mp_doubleBox->setValue(12.0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_NEAR(box.value(), 4 * 0.3048, 1e-9);
    box.setValue(0.0);
    box.setValue(4 * 0.3048);
    EXPECT_EQ(box.mp_intBox->value(), 4);
    EXPECT_NEAR(box.mp_doubleBox->value(), 0.0, 1e-9);

    // A negative length: the feet carry the sign, the inches never do.
    box.setValue(-1.0);
    EXPECT_EQ(box.mp_intBox->value(), -3);
    EXPECT_NEAR(box.mp_doubleBox->value(), 3.37, 1e-9);
    box.mp_intBox->setValue(-2);
    EXPECT_NEAR(box.value(), -(2 * 0.3048 + 3.37 * 0.0254), 1e-9);

    // The feet range follows the metre range, the inches stay 0 .. 12.
    box.setMinimum(-1.0);
    box.setMaximum(10.0);
    EXPECT_EQ(box.mp_intBox->minimum(), -3);
    EXPECT_EQ(box.mp_intBox->maximum(), 32);
    EXPECT_EQ(box.mp_doubleBox->minimum(), 0.0);
}

TEST_F(LengthSpinBoxTest, ValueIsClampedAndReportedOnce)
{
    LengthSpinBox box;
    box.setDecimals(2);
    box.setMinimum(0.05);
    EXPECT_DOUBLE_EQ(box.value(), 0.05);  // a minimum above the value moves it
    box.setMaximum(100.0);
    box.setSingleStep(0.05);
    QSignalSpy spy(&box, &LengthSpinBox::valueChanged);

    struct Case
    {
        double in, out;
        bool signal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {{0.15, 0.15, true},  {0.15, 0.15, false}, {-3.0, 0.05, true}, {nan, 0.05, false},
                          {250.0, 100.0, true}, {1e300, 100.0, false}, {42.0, 42.0, true}};
    for (const Case& c : cases) {
        const int before = spy.count();
        box.setValue(c.in);
        EXPECT_DOUBLE_EQ(box.value(), c.out) << c.in;
        EXPECT_EQ(spy.count() - before, c.signal ? 1 : 0) << c.in;
        if (c.signal) EXPECT_DOUBLE_EQ(spy.last().at(0).toDouble(), c.out);
    }
    EXPECT_NEAR(box.mp_doubleBox->value(), 42.0, 1e-9);

    // A maximum below the value moves it; nothing changes while the field is read-only.
    box.setMaximum(10.0);
    EXPECT_DOUBLE_EQ(box.value(), 10.0);
    box.mp_doubleBox->setReadOnly(true);
    box.setValue(5.0);
    EXPECT_DOUBLE_EQ(box.value(), 10.0);
}

TEST_F(LengthSpinBoxTest, WheelAccumulatesEighthsOfAStep)
{
    LengthSpinBox box;
    box.setValue(10.0);
    // Bring the shared accumulator to a known state: a change of direction restarts it.
    wheel(&box, 1);
    wheel(&box, -1);
    const double start = box.value();

    struct Case
    {
        std::vector<int> deltas;
        double steps;
        const char* out;
    };
    const Case cases[] = {
        {{60, 60}, 1, "at: 120\n"},
        {{-1, 60, -60}, 0, ""},          // the direction change restarts the accumulator
        {{-1, 240}, 1, "at: 240\n"},     // one step per event, 120 left over
        {{1}, 1, "at: 121\n"},
        {{-1, -70, -70}, -1, "at: -141\n"},
    };
    double expected = start;
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        for (int d : c.deltas) wheel(&box, d);
        const std::string out = testing::internal::GetCapturedStdout();
        expected += c.steps;
        EXPECT_NEAR(box.value(), expected, 1e-9);
        EXPECT_EQ(out, c.out);
    }

    // The parts leave the wheel to the composite.
    const double before = box.value();
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    event.setAccepted(true);
    QCoreApplication::sendEvent(box.mp_doubleBox, &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_DOUBLE_EQ(box.value(), before);
}

TEST_F(LengthSpinBoxTest, ArrowStepsOnceAndReturnsToZero)
{
    LengthSpinBox box;
    box.setValue(3.0);
    QSignalSpy ticks(box.mp_tickBox, &LengthSpinBoxElements::TickBox::signalIncrement);
    box.mp_tickBox->stepUp();
    EXPECT_DOUBLE_EQ(box.value(), 4.0);
    EXPECT_EQ(box.mp_tickBox->value(), 0);
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks.at(0).at(0).toInt(), 1);
    box.mp_tickBox->stepDown();
    box.mp_tickBox->stepDown();
    EXPECT_DOUBLE_EQ(box.value(), 2.0);
    EXPECT_EQ(ticks.count(), 3);
    EXPECT_FALSE(editOf(box.mp_tickBox)->isVisible());
}

TEST_F(LengthSpinBoxTest, ValidateAndValueFromTextInCLocale)
{
    QLocale::setDefault(QLocale(QLocale::German));  // a comma locale must not matter
    LessAnnoyingDoubleSpinBox box;
    box.setRange(-1000, 1000);
    box.setSuffix(" m");
    struct Case
    {
        const char* in;
        QValidator::State state;
        const char* out;
    };
    const Case cases[] = {
        {"1,5 m", QValidator::Acceptable, "1.50 m"}, {"1.5 m", QValidator::Acceptable, "1.50 m"},
        {" m", QValidator::Acceptable, "0.00 m"},    {"", QValidator::Acceptable, "0.00 m"},
        {"12.345 m", QValidator::Acceptable, "12.35 m"}, {"-4 m", QValidator::Acceptable, "-4.00 m"},
        {"- m", QValidator::Intermediate, "- m"},    {"+ m", QValidator::Intermediate, "+ m"},
        {"abc m", QValidator::Invalid, "abc m"},     {"1x m", QValidator::Invalid, "1x m"},
        {"inf m", QValidator::Invalid, "inf m"},     {"1.2.3 m", QValidator::Invalid, "1.2.3 m"},
    };
    for (const Case& c : cases) {
        QString text = c.in;
        int pos = 0;
        EXPECT_EQ(box.validate(text, pos), c.state) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
    EXPECT_DOUBLE_EQ(box.valueFromText("-1.24 m"), -1.24);
    EXPECT_DOUBLE_EQ(box.valueFromText("abc m"), 0.0);
    box.setDecimals(1);
    EXPECT_DOUBLE_EQ(box.valueFromText("1.26 m"), 1.3);
    EXPECT_DOUBLE_EQ(box.valueFromText("-1.25 m"), -1.3);  // a half away from zero
    EXPECT_DOUBLE_EQ(box.valueFromText("2,04 m"), 2.0);
    QLocale::setDefault(QLocale::c());
}

TEST_F(LengthSpinBoxTest, TypingInMetreBox)
{
    LengthSpinBox box;
    box.setDecimals(2);
    box.setValue(12.34);
    showActive(&box);
    QLineEdit* edit = editOf(box.mp_doubleBox);
    box.mp_doubleBox->setFocus();
    ASSERT_EQ(edit->text(), "12.34 m");

    // A point after "12" cuts the fraction; a digit then overwrites the zeros.
    edit->setCursorPosition(2);
    QTest::keyClick(box.mp_doubleBox, Qt::Key_Period, Qt::NoModifier);
    EXPECT_EQ(edit->text(), "12.00 m");
    EXPECT_EQ(edit->cursorPosition(), 3);
    EXPECT_DOUBLE_EQ(box.value(), 12.0);
    QTest::keyClick(box.mp_doubleBox, Qt::Key_5);
    EXPECT_EQ(edit->text(), "12.50 m");
    EXPECT_DOUBLE_EQ(box.value(), 12.5);

    // Letters are refused.
    QTest::keyClick(box.mp_doubleBox, Qt::Key_A);
    EXPECT_EQ(edit->text(), "12.50 m");

    // Pasting 1,5 over the whole text.
    edit->selectAll();
    edit->insert("1,5");
    EXPECT_EQ(edit->text(), "1.50 m");
    EXPECT_DOUBLE_EQ(box.value(), 1.5);

    // Clearing gives 0.
    edit->selectAll();
    QTest::keyClick(box.mp_doubleBox, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "0.00 m");
    EXPECT_DOUBLE_EQ(box.value(), 0.0);

    // A lone minus is kept until the number follows.
    edit->selectAll();
    QTest::keyClick(box.mp_doubleBox, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), "- m");
    QTest::keyClick(box.mp_doubleBox, Qt::Key_2);
    EXPECT_EQ(edit->text(), "-2.00 m");
    EXPECT_DOUBLE_EQ(box.value(), -2.0);
}

TEST_F(LengthSpinBoxTest, ClickOnFrameSelectsDecimalField)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* boxPtr = new LengthSpinBox(&window);
    layout->addWidget(other);
    layout->addWidget(boxPtr);
    window.resize(300, 100);
    showActive(&window);
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    LengthSpinBox& box = *boxPtr;
    const QPoint between(box.mp_doubleBox->geometry().right() + 20, box.height() / 2);
    QTest::mouseClick(box.mp_backgroundWidget, Qt::LeftButton, Qt::NoModifier, between);
    EXPECT_TRUE(box.mp_doubleBox->hasFocus());
    EXPECT_FALSE(editOf(box.mp_doubleBox)->selectedText().isEmpty());
}

TEST_F(LengthSpinBoxTest, CursorCrossesFeetAndInches)
{
    CurrentUnit unit(Units::FOOT_AND_INCH);
    LengthSpinBox box;
    box.setValue(10 * 0.3048);
    showActive(&box);
    QLineEdit* feet = editOf(box.mp_intBox);
    QLineEdit* inches = editOf(box.mp_doubleBox);
    ASSERT_EQ(feet->text(), "10 ft");

    // Right behind the number jumps into the inch field at its start.
    box.mp_intBox->setFocus();
    feet->setCursorPosition(2);
    QTest::keyClick(box.mp_intBox, Qt::Key_Right);
    EXPECT_TRUE(box.mp_doubleBox->hasFocus());
    EXPECT_EQ(inches->cursorPosition(), 0);

    // Backspace at the start of the inches deletes the last digit of the feet.
    QTest::keyClick(box.mp_doubleBox, Qt::Key_Backspace);
    EXPECT_TRUE(box.mp_intBox->hasFocus());
    EXPECT_EQ(feet->text(), "1 ft");
    EXPECT_EQ(feet->cursorPosition(), 1);
    EXPECT_NEAR(box.value(), 0.3048, 1e-9);

    // Left at the start of the inches only moves.
    box.mp_doubleBox->setFocus();
    inches->setCursorPosition(0);
    QTest::keyClick(box.mp_doubleBox, Qt::Key_Left);
    EXPECT_TRUE(box.mp_intBox->hasFocus());
    EXPECT_EQ(feet->text(), "1 ft");
    EXPECT_EQ(feet->cursorPosition(), 1);

    // A decimal point typed into the feet also moves on.
    QTest::keyClick(box.mp_intBox, Qt::Key_Period);
    EXPECT_TRUE(box.mp_doubleBox->hasFocus());
}

TEST_F(LengthSpinBoxTest, PrefixGoesOnLeftmostNumber)
{
    {
        LengthSpinBox box;
        box.setPrefix("W: ");
        EXPECT_EQ(box.mp_doubleBox->prefix(), "W: ");
        EXPECT_EQ(editOf(box.mp_doubleBox)->text(), "W: 0.00 m");
    }
    CurrentUnit unit(Units::FOOT_AND_INCH);
    LengthSpinBox box;
    box.setPrefix("H: ");
    EXPECT_EQ(box.mp_intBox->prefix(), "H: ");
    EXPECT_EQ(box.mp_doubleBox->prefix(), "");
    const int before = box.mp_intBox->width();
    box.setValue(1000.0);
    EXPECT_GT(box.mp_intBox->width(), before);  // the part's width follows its text
}
