/*
 * Shows one length held in metres as one or two number fields and turns typing, arrow clicks and
 * wheel turns back into metres. Every change ends in LengthSpinBox::setValue, which clamps, stores
 * m_value, rewrites the fields through UnitConverter with their signals blocked and then emits
 * valueChanged. Edits in a field come in through slotPartChanged, which rebuilds the length from
 * the fields; arrows and wheel add m_singleStep to m_value itself, so digits the fields do not
 * show are kept. The feet field exists only in the feet-and-inches layout, and a null mp_intBox
 * marks the single-field layout throughout.
 */
#include "QtWidgets/LengthSpinBox.h"

#include "Utils/ColorPalette.h"
#include "Utils/LogStream.h"
#include "Utils/UnitConverter.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <vector>

namespace Xol {

namespace {

const char* const kTransparent = "background-color: rgba(0,0,0,0)";

// Fits a part's width to its text: the text's advance in the line edit's font plus 12 pixels.
void fitToText(QWidget* box, QLineEdit* edit)
{
    box->setFixedWidth(edit->fontMetrics().horizontalAdvance(edit->text()) + 12);
}

QString spinRgbText(const Vec3uc& c)
{
    return QString("%1,%2,%3").arg(int(c[0])).arg(int(c[1])).arg(int(c[2]));
}

QString suffixOf(const std::string& symbol)
{
    return QStringLiteral(" ") + QString::fromStdString(symbol);
}

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. The clamp comes before the cast because
// casting a double outside the int range is undefined; 1e12 becomes 2147483647. NaN would pass
// through the clamp, so it is turned into 0 first.
int truncatedToInt(double value)
{
    if (!(value == value)) return 0;
    const double t = std::trunc(value);
    return static_cast<int>(std::clamp(t, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// The wheel accumulator and last direction shared by every length box of the process.
int s_wheelAccumulator = 0;
int s_wheelDirection = 0;

}  // namespace

// ---------------------------------------------------------------------------------------------
// LessAnnoyingDoubleSpinBox

LessAnnoyingDoubleSpinBox::LessAnnoyingDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
}

QString LessAnnoyingDoubleSpinBox::strippedText(const QString& text) const
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Prefix and suffix are cut by their length alone, without comparing characters. With the
    // suffix " m", "1,5 m" becomes "1.5".
    t = t.mid(prefix().size());
    t.chop(std::min<qsizetype>(suffix().size(), t.size()));
    return t.simplified();
}

QValidator::State LessAnnoyingDoubleSpinBox::validate(QString& input, int&) const
{
    QString t = strippedText(input);
    if (t.isEmpty()) t = QStringLiteral("0");
    // A sign alone starts a negative (or explicitly positive) number.
    if (t == QLatin1String("-") || t == QLatin1String("+")) return QValidator::Intermediate;
    bool ok = false;
    const double number = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(number)) return QValidator::Invalid;
    // Changing input makes the spin box show the new text. With two decimals, "1.5" turns into
    // "1.50" while the user is still typing.
    input = prefix() + QString::number(number, 'f', decimals()) + suffix();
    return QValidator::Acceptable;
}

double LessAnnoyingDoubleSpinBox::valueFromText(const QString& text) const
{
    QString t = strippedText(text);
    if (t.isEmpty()) t = QStringLiteral("0");
    bool ok = false;
    const double number = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(number)) return 0.0;
    // Rounding happens on the scaled number: with two decimals 1.236 becomes 123.6, then 124, then
    // 1.24.
    const double scale = std::pow(10.0, decimals());
    return std::round(number * scale) / scale;
}

void LessAnnoyingDoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Comma || event->key() == Qt::Key_Period) {
        QLineEdit* edit = lineEdit();
        const int cursor = edit->cursorPosition();
        // Everything right of the cursor is dropped, suffix included: with the cursor behind the 2
        // of "12.75" the line edit is given "12.". The cursor is set afterwards because setText
        // moves it to the end.
        edit->setText(edit->text().left(cursor) + QLatin1Char('.'));
        edit->setCursorPosition(cursor + 1);
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

namespace LengthSpinBoxElements {

// ---------------------------------------------------------------------------------------------
// IntBox

IntBox::IntBox(QWidget* parent)
    : QSpinBox(parent)
{
    // The range leaves out -2147483648, whose absolute value does not fit an int; slotPartChanged
    // takes std::abs of this value.
    setRange(-2147483647, 2147483647);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFrame(false);
    setStyleSheet(kTransparent);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(lineEdit(), &QLineEdit::textEdited, this, &IntBox::fitWidth);
    connect(lineEdit(), &QLineEdit::textChanged, this, &IntBox::fitWidth);
    connect(this, &QSpinBox::valueChanged, this, &IntBox::fitWidth);
    fitWidth();
}

void IntBox::fitWidth() { fitToText(this, lineEdit()); }

void IntBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool jumpKey = key == Qt::Key_Right || key == Qt::Key_Space || key == Qt::Key_Comma ||
                         key == Qt::Key_Period;
    // The end of the number lies in front of the suffix, not at the end of the text. In "12 ft"
    // the suffix has three characters, so the jump starts from cursor position 2. The key still
    // goes to the base class after the signal.
    if (jumpKey && lineEdit()->cursorPosition() >= lineEdit()->text().size() - suffix().size())
        emit signalCursorJumpToRight();
    QSpinBox::keyPressEvent(event);
}

// Continues a Left or Backspace pressed at the start of the inches. The suffix is taken off first
// so that Backspace removes the last digit and not a letter of the unit: "12 ft" becomes "1 ft"
// with the cursor behind the 1.
void IntBox::slotCursorJumpFromRight(bool _by_back_space)
{
    setFocus(Qt::TabFocusReason);
    QString text = lineEdit()->text();
    text.chop(std::min<qsizetype>(suffix().size(), text.size()));
    if (_by_back_space) text.chop(1);
    lineEdit()->setText(text + suffix());
    lineEdit()->setCursorPosition(text.size());
}

// An ignored wheel event travels on to the parent widgets, so LengthSpinBox::wheelEvent steps the
// whole length instead of this field alone.
void IntBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

// ---------------------------------------------------------------------------------------------
// DoubleBox

DoubleBox::DoubleBox(QWidget* parent)
    : LessAnnoyingDoubleSpinBox(parent)
{
    // The default range of QDoubleSpinBox is 0 to 99.99; it is opened fully here and narrowed by
    // LengthSpinBox::setMinimum and setMaximum.
    const double largest = std::numeric_limits<double>::max();
    setRange(-largest, largest);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setFrame(false);
    setStyleSheet(kTransparent);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DoubleBox::fitWidth);
    connect(lineEdit(), &QLineEdit::textChanged, this, &DoubleBox::fitWidth);
    connect(this, &QDoubleSpinBox::valueChanged, this, &DoubleBox::fitWidth);
    fitWidth();
}

void DoubleBox::fitWidth() { fitToText(this, lineEdit()); }

void DoubleBox::slotCursorJumpFromLeft()
{
    setFocus(Qt::TabFocusReason);
    // Taking focus with the tab reason selects the whole text. Setting the cursor afterwards
    // removes that selection, so the next key does not replace the number.
    lineEdit()->setCursorPosition(0);
}

void DoubleBox::keyPressEvent(QKeyEvent* event)
{
    // Only at position 0 is there nothing left of the cursor in this field, so Left and Backspace
    // are meant for the feet. In the single-field layout the signal has no receiver here.
    if (lineEdit()->cursorPosition() == 0) {
        if (event->key() == Qt::Key_Left)
            emit signalCursorJumpToLeft(false);
        else if (event->key() == Qt::Key_Backspace)
            emit signalCursorJumpToLeft(true);
    }
    LessAnnoyingDoubleSpinBox::keyPressEvent(event);
}

void DoubleBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

// ---------------------------------------------------------------------------------------------
// TickBox

TickBox::TickBox(QWidget* parent)
    : QSpinBox(parent)
{
    // Resting at 0 between -1 and 1 leaves exactly one step free for each arrow.
    setRange(-1, 1);
    setValue(0);
    setFrame(false);
    lineEdit()->hide();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    // The style is asked for the width around empty contents, which leaves room for the frame and
    // the arrows but none for text.
    const int width = style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(0, 0), this).width();
    setMinimumWidth(width);
    setMaximumWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        if (v == 0) return;
        // Going back to 0 frees the same arrow for the next press. Signals are blocked so that
        // this reset is not reported, and signalIncrement has to wait until they are unblocked,
        // since blocking silences every signal of this object.
        blockSignals(true);
        setValue(0);
        blockSignals(false);
        emit signalIncrement(v);
    });
}

void TickBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace LengthSpinBoxElements

// ---------------------------------------------------------------------------------------------
// LengthSpinBox

using namespace LengthSpinBoxElements;

LengthSpinBox::LengthSpinBox(QWidget* parent)
    : QWidget(parent)
{
    const ColorPalette& palette = ColorPalette::instance();
    // The rule selects by object name, so the border and fill apply to the background widget and
    // not to the fields inside it. The name set below must match the selector.
    setStyleSheet("QWidget#mp_backgroundWidget{ border: 1px solid rgba(" + spinRgbText(palette.m_fixedColors[4]) +
                  ",255); border-radius: 3px; background-color: rgba(" + spinRgbText(palette.m_fixedColors[3]) +
                  ",255)}");

    mp_backgroundWidget = new QWidget(this);
    mp_backgroundWidget->setObjectName("mp_backgroundWidget");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(mp_backgroundWidget);
    auto* inner = new QHBoxLayout(mp_backgroundWidget);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 1, 0);

    const auto& unit = UnitConverter::instance();
    if (unit->m_unitType == Units::FOOT_AND_INCH) {
        mp_intBox = new IntBox(mp_backgroundWidget);
        mp_intBox->setSuffix(suffixOf(unit->m_majorLengthSymbol));
        mp_intBox->fitWidth();
        connect(mp_intBox, &QSpinBox::valueChanged, this, &LengthSpinBox::slotPartChanged);
        inner->addWidget(mp_intBox);
    }
    mp_doubleBox = new DoubleBox(mp_backgroundWidget);
    mp_doubleBox->setSuffix(suffixOf(unit->m_minorLengthSymbol));
    mp_doubleBox->fitWidth();
    connect(mp_doubleBox, &QDoubleSpinBox::valueChanged, this, &LengthSpinBox::slotPartChanged);
    inner->addWidget(mp_doubleBox);
    // The spacer takes all spare width, which keeps the numbers at the left and the arrows at the
    // right edge.
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mp_tickBox = new TickBox(mp_backgroundWidget);
    connect(mp_tickBox, &TickBox::signalIncrement, this, &LengthSpinBox::slotIncrement);
    inner->addWidget(mp_tickBox);
    if (mp_intBox) {
        connect(mp_intBox, &IntBox::signalCursorJumpToRight, mp_doubleBox, &DoubleBox::slotCursorJumpFromLeft);
        connect(mp_doubleBox, &DoubleBox::signalCursorJumpToLeft, mp_intBox, &IntBox::slotCursorJumpFromRight);
    }

    setFixedHeight(mp_doubleBox->sizeHint().height());

    // These calls carry the limits over to the fields, so they must follow the creation of the
    // boxes.
    setMinimum(m_minimum);
    setMaximum(m_maximum);
    setValue(0.0);
    setSingleStep(1.0);
}

void LengthSpinBox::setValue(double metres)
{
    if (mp_doubleBox->isReadOnly()) return;
    // Written so that NaN, which fails every comparison, falls to the minimum.
    double v = metres > m_minimum ? metres : m_minimum;
    if (v > m_maximum) v = m_maximum;
    if (v == m_value) return;
    m_value = v;

    bool negative = false;
    int32_t whole = 0;
    double minor = 0.0;
    UnitConverter::instance()->split_meter(v, negative, whole, minor);
    if (mp_intBox) {
        // Without the block, writing the feet would run slotPartChanged with the new feet and the
        // old inches and overwrite m_value with a mixed length. As the blocked valueChanged cannot
        // trigger the fit either, the width is fitted by hand.
        const bool blocked = mp_intBox->blockSignals(true);
        mp_intBox->setValue(negative ? -whole : whole);
        mp_intBox->blockSignals(blocked);
        mp_intBox->fitWidth();
    }
    const bool blocked = mp_doubleBox->blockSignals(true);
    // The minus sign is shown once: on the feet when there is a feet field, otherwise on this
    // number.
    mp_doubleBox->setValue(negative && !mp_intBox ? -minor : minor);
    mp_doubleBox->blockSignals(blocked);
    mp_doubleBox->fitWidth();
    emit valueChanged(m_value);
}

// The sign of the feet counts for the whole length: -5 and 6 are passed on as negative, 5 feet, 6
// inches. The setValue call rewrites the fields with signals blocked, so this slot is not entered
// again from there.
void LengthSpinBox::slotPartChanged()
{
    bool negative = mp_intBox && mp_intBox->value() < 0;
    const int feet = mp_intBox ? std::abs(mp_intBox->value()) : 0;
    double minor = mp_doubleBox->value();
    if (!mp_intBox && minor < 0) {
        negative = true;
        minor = -minor;
    }
    setValue(UnitConverter::instance()->to_meter_parts(negative, feet, minor));
}

void LengthSpinBox::slotIncrement(int steps) { setValue(m_value + steps * m_singleStep); }

void LengthSpinBox::setMinimum(double metres)
{
    const auto& unit = UnitConverter::instance();
    if (mp_intBox) {
        mp_intBox->setMinimum(truncatedToInt(unit->from_meter(metres)));
        // Inches carry no sign of their own, so their lower limit is 0 whatever the minimum length
        // is.
        mp_doubleBox->setMinimum(0.0);
    } else {
        mp_doubleBox->setMinimum(unit->from_meter(metres));
    }
    // The new limit must be stored before setValue is called, because setValue clamps to m_minimum
    // and would otherwise keep the old bound.
    m_minimum = metres;
    if (m_minimum > m_value) setValue(m_minimum);
}

void LengthSpinBox::setMaximum(double metres)
{
    const auto& unit = UnitConverter::instance();
    if (mp_intBox) {
        mp_intBox->setMaximum(truncatedToInt(unit->from_meter(metres)));
        bool negative = false;
        int32_t whole = 0;
        double inches = 0.0;
        // Exactly one foot would split into 1 foot and 0 inches, so 1e-12 metres come off first
        // and the rest, just under a foot, gives the inch limit. This limit does not depend on the
        // maximum length.
        unit->split_meter(unit->to_meter_parts(false, 1, 0.0) - 1e-12, negative, whole, inches);
        mp_doubleBox->setMaximum(inches);
    } else {
        mp_doubleBox->setMaximum(unit->from_meter(metres));
    }
    m_maximum = metres;
    if (m_maximum < m_value) setValue(m_maximum);
}

void LengthSpinBox::setDecimals(int n)
{
    const double f = UnitConverter::instance()->m_minorLengthFactor;
    // The factor is the length of one minor unit in metres, so 1 / f is the number of such units
    // in a metre. For centimetres f is 0.01, and n = 3 asks for a resolution of 0.001 metres, or
    // 0.1 centimetres.
    mp_doubleBox->setDecimals(UnitConverter::decimals_for_resolution(n, 1.0 / f));
    mp_doubleBox->fitWidth();
}

// The choice depends on the decimals set at the time of the call, so setDecimals belongs before
// it; a later change of decimals does not snap the step again.
void LengthSpinBox::setSingleStep(double metres)
{
    const double f = UnitConverter::instance()->m_minorLengthFactor;
    const int decimals = mp_doubleBox->decimals();
    std::vector<double> candidates;
    // Each group joins only when the field has enough decimals to show its steps in full.
    if (decimals > 2) candidates.insert(candidates.end(), {0.001, 0.005, 0.025});
    if (decimals > 1) candidates.insert(candidates.end(), {0.01, 0.05, 0.25});
    if (decimals >= 1) candidates.insert(candidates.end(), {0.1, 0.5, 2.5});
    candidates.insert(candidates.end(), {1, 2, 5, 10, 20, 25, 50, 100});

    const double target = metres / f;
    double best = candidates.front();
    double bestDistance = std::abs(best - target);
    // The nearest candidate wins, and on a tie the one earlier in the list. For centimetres with
    // two decimals, 0.03 metres gives a target of 3, which snaps to 2.5 and a step of 0.025
    // metres. Targets above 100 end at 100, and 0 or less at the smallest candidate, so the step
    // stays positive.
    for (double c : candidates) {
        const double distance = std::abs(c - target);
        if (distance < bestDistance) {
            best = c;
            bestDistance = distance;
        }
    }
    m_singleStep = best * f;
}

void LengthSpinBox::setPrefix(const QString& prefix)
{
    if (mp_intBox) {
        mp_intBox->setPrefix(QString());
        mp_intBox->fitWidth();
    }
    // Beside a feet field the inches keep an empty prefix, so cursor position 0 is the start of
    // their number, where the jump to the left is tested.
    mp_doubleBox->setPrefix(QString());
    mp_doubleBox->fitWidth();
    if (mp_intBox) {
        mp_intBox->setPrefix(prefix);
        mp_intBox->fitWidth();
    } else {
        mp_doubleBox->setPrefix(prefix);
        mp_doubleBox->fitWidth();
    }
}

void LengthSpinBox::mousePressEvent(QMouseEvent* event)
{
    mp_doubleBox->setFocus(Qt::TabFocusReason);
    QWidget::mousePressEvent(event);
}

void LengthSpinBox::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    const int direction = delta > 0 ? 1 : -1;
    // A turn the other way discards the unfinished remainder, so it does not first have to undo
    // the old direction.
    if (direction != s_wheelDirection) s_wheelAccumulator = 0;
    s_wheelDirection = direction;
    s_wheelAccumulator += delta;
    // Qt reports 120 for one notch of a common wheel; finer devices send less and are summed.
    // Three events of 40 make one step on the third and leave 0. One event makes at most one step,
    // and the rest stays for the next.
    if (std::abs(s_wheelAccumulator) >= 120) {
        LOG_DEBUG_STREAM("at: " << s_wheelAccumulator << std::endl);
        if (s_wheelAccumulator > 0) {
            s_wheelAccumulator -= 120;
            setValue(m_value + m_singleStep);
        } else {
            s_wheelAccumulator += 120;
            setValue(m_value - m_singleStep);
        }
    }
    // Accepting keeps the event from also scrolling an area around this widget.
    event->accept();
}

}  // namespace Xol
