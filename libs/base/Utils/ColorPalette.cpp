#include "Utils/ColorPalette.h"

#include "Utils/Logger.h"

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>

#include <iostream>

namespace Xol {

namespace {

Vec3uc from_name(const char* name)
{
    const QColor c(QString::fromLatin1(name));
    return Vec3uc(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QColor to_qcolor(const Vec3uc& c)
{
    return QColor(c[0], c[1], c[2]);
}

}  // namespace

ColorPalette::ColorPalette()
{
    const char* fixed[12] = {"#FFFFFF", "#000000", "#121212", "#2D2D2D", "#7F7F7F", "#F0140A",
                             "#195798", "#FF007F", "#2A82DA", "#97D151", "#FFEB48", "#F93644"};
    for (int i = 0; i < 12; ++i)
        m_fixedColors[i] = from_name(fixed[i]);
    for (const char* name : {"#E0FEFE", "#C7CEEA", "#FFDAC1", "#FF9AA2", "#FFFFD8", "#B5EAD7", "#FFB7B2", "#E2F0CB"})
        m_pastelColors.push_back(from_name(name));
}

ColorPalette& ColorPalette::instance()
{
    static ColorPalette palette;
    return palette;
}

Vec3uc ColorPalette::userColor(int role) const
{
    const auto it = m_userColors.find(role);
    if (it != m_userColors.end())
        return it->second;
    switch (role)
    {
    case 0: return m_fixedColors[9];
    case 1: return m_fixedColors[8];
    case 2: return m_fixedColors[11];
    case 3: LOG_WARNING("userColor: unhandled case"); return m_fixedColors[1];
    default: return m_fixedColors[1];
    }
}

void ColorPalette::setUserColor(int role, const Vec3uc& color)
{
    m_userColors[role] = color;
}

std::string ColorPalette::writeUserColors() const
{
    QJsonArray colors;
    for (int role = 0; role <= 2; ++role)
    {
        const auto it = m_userColors.find(role);
        if (it == m_userColors.end())
            continue;
        QJsonObject entry;
        entry.insert("Color", to_qcolor(it->second).name());
        entry.insert("Role", role);
        colors.append(entry);
    }
    QJsonObject root;
    root.insert("Colors", colors);
    root.insert("version", 1);
    return QCborValue::fromJsonValue(root).toCbor().toBase64().toStdString();
}

bool ColorPalette::readUserColors(const std::string& text)
{
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(text));
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError)
        return false;
    const QJsonObject root = value.toMap().toJsonObject();
    if (!root.contains("Colors"))
        return false;

    std::map<int32_t, Vec3uc> colors;
    for (const QJsonValue& v : root.value("Colors").toArray())
    {
        const QJsonObject entry = v.toObject();
        QColor c(entry.value("Color").toString());
        if (!c.isValid())
            c = QColor(0, 0, 0);
        colors[entry.value("Role").toInt()] = Vec3uc(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
    }
    m_userColors = std::move(colors);
    return true;
}

}  // namespace Xol
