#pragma once
// A length typed on the keyboard while a tool waits for a distance. The tool forwards its key
// presses; the text is typed in the current unit of length (whole feet, a blank, then inches
// for feet and inches), and every value that leaves here is in metres.

#include <QObject>
#include <QString>

namespace Xol {

class LengthInput : public QObject
{
    Q_OBJECT
public:
    // The finest length that can be typed is 10^-resolutionExponent metres.
    explicit LengthInput(int resolutionExponent);

    // One Qt key code: digits, a decimal separator (comma or period), minus, Backspace,
    // Return/Enter. True when the key was consumed; refused keys leave the text unchanged.
    bool inputKey(int key);
    // The typed value in metres (0 when not a value); false when the text is not a value.
    bool value(double& metres) const;
    // The text as whole major units and the minor value; false for more than two parts, a
    // fraction that is not a number or a whole count that is not an integer.
    bool parseValue(int& whole, double& fraction) const;
    // The text with the unit's symbols and the sign.
    QString displayText() const;
    void clear();
    // Shows a value in metres; no signal.
    void setValue(double metres);

    // Decimals that can be typed after the separator in the current unit.
    int decimals() const;
    const QString& text() const { return m_text; }
    bool negative() const { return m_negative; }
    // Replaces the text as it is (no checks), for callers that fill it by other means.
    void setText(const QString& text) { m_text = text; }

signals:
    void signalValueChanged(double metres);
    void signalValueAccepted(double metres);

private:
    bool addSeparator();
    void emitIfValue();

    QString m_text;
    int m_resolutionExponent;
    bool m_negative = false;
};

}  // namespace Xol
