#pragma once
// The entry field for every length a user types. Callers speak metres only (range, step,
// resolution, value and valueChanged); the user sees and types the same length in the current
// unit of length: one decimal field for metres, centimetres, millimetres, feet or inches, or
// whole feet followed by inches for the feet-and-inches unit. Small arrow buttons and the mouse
// wheel step the value; the cursor crosses the two fields of the feet-and-inches layout as if
// they were one text.
//
// The layout follows the unit current at construction; every conversion uses the unit current
// at the time of the call (a change of unit restarts the program). GUI thread only.

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace Xol {

// A decimal spin box whose text never depends on the system's number format (C locale, '.').
// Every keystroke that leaves a number is shown at once in canonical form (fixed notation with
// the box's decimals); typing ',' or '.' cuts the text at the cursor and starts a zero fraction.
class LessAnnoyingDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit LessAnnoyingDoubleSpinBox(QWidget* parent = nullptr);

    // Acceptable (and rewritten to canonical form) for a number, Intermediate for a lone sign,
    // Invalid (unchanged) for anything else; empty text counts as 0, ',' as '.'.
    QValidator::State validate(QString& input, int& pos) const override;
    // The number rounded to the box's decimals (a half away from zero); 0 when not a number.
    double valueFromText(const QString& text) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // The text with ',' as '.', prefix and suffix cut by length, white space simplified.
    QString strippedText(const QString& text) const;
};

namespace LengthSpinBoxElements {

// Whole feet of the feet-and-inches layout.
class IntBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit IntBox(QWidget* parent = nullptr);
    // Sets the fixed width to the text's advance plus 12 pixels.
    void fitWidth();

signals:
    void signalCursorJumpToRight();

public slots:
    void slotCursorJumpFromRight(bool _by_back_space);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

// The decimal part: the whole length in the display unit, or the inches of feet and inches.
class DoubleBox : public LessAnnoyingDoubleSpinBox
{
    Q_OBJECT
public:
    explicit DoubleBox(QWidget* parent = nullptr);
    void fitWidth();

signals:
    void signalCursorJumpToLeft(bool _by_back_space);

public slots:
    void slotCursorJumpFromLeft();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

// Only the up and down arrows; each press is reported once as signalIncrement(+1 or -1) and
// the box returns to 0.
class TickBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit TickBox(QWidget* parent = nullptr);

signals:
    void signalIncrement(int);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace LengthSpinBoxElements

class LengthSpinBox : public QWidget
{
    Q_OBJECT
public:
    explicit LengthSpinBox(QWidget* parent = nullptr);

    // Clamps to [minimum, maximum] (NaN becomes the minimum); emits valueChanged only when the
    // value changes. Does nothing while the decimal part is read-only.
    void setValue(double metres);
    double value() const { return m_value; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double singleStep() const { return m_singleStep; }

    void setMinimum(double metres);
    void setMaximum(double metres);
    // The resolution is 10^-n metres; the decimal part gets the decimals that resolve it.
    void setDecimals(int n);
    // Snaps the step to a round number of display units.
    void setSingleStep(double metres);
    // The prefix goes on the leftmost number part.
    void setPrefix(const QString& prefix);

    QWidget* mp_backgroundWidget = nullptr;
    LengthSpinBoxElements::IntBox* mp_intBox = nullptr;
    LengthSpinBoxElements::DoubleBox* mp_doubleBox = nullptr;
    LengthSpinBoxElements::TickBox* mp_tickBox = nullptr;

signals:
    void valueChanged(double metres);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void slotPartChanged();
    void slotIncrement(int steps);

    double m_value = 0.0;
    double m_minimum = -214748364.7;
    double m_maximum = 214748364.7;
    double m_singleStep = 1.0;
};

}  // namespace Xol
