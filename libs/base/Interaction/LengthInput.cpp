#include "Interaction/LengthInput.h"

#include "Interaction/ToolServices.h"
#include "Utils/FormatNumber.h"
#include "Utils/Logger.h"
#include "Utils/UnitConverter.h"

#include <QStringList>

#include <cmath>
#include <string>

namespace Xol {

namespace {

const Units::UnitBase& unit() { return *UnitConverter::instance(); }

bool feetAndInches() { return unit().m_unitType == Units::FOOT_AND_INCH; }

QString symbol(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

LengthInput::LengthInput(int resolutionExponent) : m_resolutionExponent(resolutionExponent) {}

int LengthInput::decimals() const { return Units::decimals_for_factor(m_resolutionExponent, unit().m_minorLengthFactor); }

bool LengthInput::parseValue(int& whole, double& fraction) const
{
    whole = 0;
    fraction = 0.0;
    const QStringList parts = m_text.split(QLatin1Char(' '));
    if (parts.size() > 2) return false;
    int major = 0;
    double minor = 0.0;
    QString f = parts.back().trimmed();
    if (f.endsWith(QLatin1Char('.'))) f.chop(1);
    if (!f.isEmpty()) {
        bool ok = false;
        const double v = f.toDouble(&ok);  // QString::toDouble always reads '.' as the decimal point
        if (!ok) return false;
        minor = v;
    }
    if (parts.size() == 2) {
        const QString w = parts.front().trimmed();
        if (!w.isEmpty()) {
            bool ok = false;
            const int v = w.toInt(&ok, 10);
            if (!ok) return false;
            major = v;
        }
    }
    whole = major;
    fraction = minor;
    return true;
}

bool LengthInput::value(double& metres) const
{
    metres = 0.0;
    int whole = 0;
    double fraction = 0.0;
    if (!parseValue(whole, fraction)) return false;
    metres = unit().to_meter_parts(m_negative, whole, fraction);
    return true;
}

void LengthInput::emitIfValue()
{
    double v = 0.0;
    if (value(v)) emit signalValueChanged(v);
}

bool LengthInput::addSeparator()
{
    if (m_text.contains(QLatin1Char('.'))) {
        diag().err("LengthInput: unable to add additional decimal separator");
        return false;
    }
    if (feetAndInches()) {
        if (m_text.isEmpty())
            m_text = QStringLiteral("0 ");
        else if (m_text.contains(QLatin1Char(' ')))
            m_text += m_text.endsWith(QLatin1Char(' ')) ? QStringLiteral("0.") : QStringLiteral(".");
        else
            m_text += QLatin1Char(' ');
    } else {
        if (m_text.isEmpty()) m_text = QStringLiteral("0");
        m_text += QLatin1Char('.');
    }
    return true;
}

bool LengthInput::inputKey(int key)
{
    diag().out("cur string: " + m_text.toStdString());
    if (key == Qt::Key_Minus) {
        m_negative = !m_negative;
        emitIfValue();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        if (!m_text.isEmpty()) {
            m_text.chop(1);
            emitIfValue();
        } else {
            m_negative = false;
        }
        return true;
    }
    if (key == Qt::Key_Comma || key == Qt::Key_Period) return addSeparator();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const QStringList parts = m_text.split(QLatin1Char('.'));
        const int allowed = decimals();
        if (parts.size() == 2 && parts[1].size() >= allowed) {
            diag().err("NumberInput: decimals exceeded: " + std::to_string(allowed));
            return false;
        }
        m_text += QChar(char16_t('0' + (key - Qt::Key_0)));
        emitIfValue();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        double v = 0.0;
        if (value(v)) {
            LOG_INFO("Value accepted: {}", v);
            emit signalValueAccepted(v);
        } else {
            LOG_ERROR("Could not get value from: {}", m_text.toStdString());
        }
        return true;
    }
    diag().err("NumberInput: unknown error");
    return false;
}

QString LengthInput::displayText() const
{
    const Units::UnitBase& u = unit();
    const QString sign = m_negative ? QStringLiteral("-") : QString();
    if (feetAndInches()) {
        const QStringList parts = m_text.split(QLatin1Char(' '));
        if (parts.size() == 1) return sign + parts[0] + QLatin1Char(' ') + symbol(u.m_majorLengthSymbol);
        if (parts.size() == 2)
            return sign + parts[0] + QLatin1Char(' ') + symbol(u.m_majorLengthSymbol) + QLatin1Char(' ') + parts[1] +
                   QLatin1Char(' ') + symbol(u.m_minorLengthSymbol);
        return QStringLiteral("0 ") + symbol(u.m_majorLengthSymbol);
    }
    return sign + m_text + QLatin1Char(' ') + symbol(u.m_minorLengthSymbol);
}

void LengthInput::clear()
{
    m_text.clear();
    m_negative = false;
}

void LengthInput::setValue(double metres)
{
    bool negative = false;
    std::int32_t whole = 0;
    double minor = 0.0;
    unit().split_meter(metres, negative, whole, minor);
    m_negative = negative;
    const std::string fraction = format_fixed_trimmed(minor, decimals());
    m_text = QString::fromStdString(whole == 0 ? fraction : std::to_string(whole) + " " + fraction);
}

}  // namespace Xol
