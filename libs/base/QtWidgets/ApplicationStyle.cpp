/*
 * Gives the application one dark look in three layers: the Fusion style, a palette filled from the
 * fixed colours, and a style sheet for a few widget details. Widgets that read the palette while
 * being built, as GroupTreeWidget does for its box borders, have to be created after this has run.
 */
#include "QtWidgets/ApplicationStyle.h"

#include "Utils/ColorPalette.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFontMetricsF>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace Xol {

namespace {

QColor style_color(const Vec3uc& c)
{
    return QColor(c[0], c[1], c[2]);
}

// Gives the bare list that goes inside rgb(...), so (200, 100, 50) becomes "200,100,50".
QString channels(const Vec3uc& c)
{
    return QString("%1,%2,%3").arg(int(c[0])).arg(int(c[1])).arg(int(c[2]));
}

}  // namespace

void setApplicationStyle()
{
    const ColorPalette& colors = ColorPalette::instance();
    const Vec3uc& background = colors.m_fixedColors[3];
    const Vec3uc& grey = colors.m_fixedColors[4];
    const Vec3uc& highlight = colors.m_fixedColors[8];

    QApplication::setStyle(QStyleFactory::create("Fusion"));

    QPalette palette;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::ToolTipBase,
                                     QPalette::Button})
        palette.setBrush(role, QBrush(style_color(background)));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ToolTipText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::HighlightedText})
        palette.setBrush(role, QBrush(Qt::white));
    palette.setBrush(QPalette::PlaceholderText, QBrush(style_color(grey)));
    palette.setBrush(QPalette::BrightText, QBrush(Qt::red));
    palette.setBrush(QPalette::Link, QBrush(style_color(highlight)));
    palette.setBrush(QPalette::Highlight, QBrush(style_color(highlight)));
    // setBrush without a colour group fills the active, inactive and disabled groups alike, so the
    // disabled grey has to come after the white above or it would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setBrush(QPalette::Disabled, role, QBrush(style_color(grey)));
    QApplication::setPalette(palette);

    // Measured once, from the font in force now: a height of 17 gives "margin-top: 17px", and a
    // later font change does not alter it.
    const qreal lineHeight = QFontMetricsF(QApplication::font()).height();
    const QString sheet = QString("QPushButton:checked { background-color: rgb(") + channels(highlight) +
                          "); } QGroupBox { border: 0px; margin-top: " + QString::number(lineHeight) + "px;}" +
                          "QCheckBox::indicator::unchecked " + "{ border: 1px solid rgb(" + channels(grey) +
                          "); background: none; }" + "QLineEdit " +
                          "{ border-width: 1px; border-style: solid; border-color: rgb(" + channels(grey) + "); }";
    qApp->setStyleSheet(sheet);
}

}  // namespace Xol
