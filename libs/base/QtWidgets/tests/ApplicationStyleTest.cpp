/*
 * Applies the application style on top of a deliberately different one and compares the result
 * with fixed expectations: the style classes in use, the palette in its three colour groups and
 * the full style sheet text. Style, palette and style sheet belong to the one QApplication that
 * the tests share, so a guard object records them before the change and puts them back when the
 * test ends, also after a failed expectation.
 */
#include "QtWidgets/ApplicationStyle.h"

#include "Utils/tests/TestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

using namespace Xol;

namespace {

// The widget tests share one application: the look it had before a test comes back after it.
class ApplicationLookGuard
{
public:
    // The style is remembered by name and not by pointer, because QApplication deletes the old
    // style object when another one is set.
    ApplicationLookGuard()
        : m_style(QApplication::style()->name()), m_palette(QApplication::palette()),
          m_styleSheet(qApp->styleSheet())
    {
    }
    ~ApplicationLookGuard()
    {
        // The style sheet goes back first, then the style, and the palette last, so that whatever
        // a style change does to the palette is overwritten by the saved one.
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
    }

private:
    QString m_style;
    QPalette m_palette;
    QString m_styleSheet;
};

}  // namespace

TEST(ApplicationStyle, FusionPaletteAndStyleSheet)
{
    QApplication* app = Xol::Testing::widget_app();
    if (!app)
        GTEST_SKIP() << "no GUI application in this process";
    // Stands after the skip, since the guard reads qApp and needs an existing application.
    const ApplicationLookGuard restoreLook;

    // Starting from the Windows style makes the check meaningful where Fusion is already the
    // default: the class lists below can pass just when the style was really replaced.
    QApplication::setStyle(QStyleFactory::create("Windows"));
    setApplicationStyle();

    // The style sheet wraps the application style; the Fusion style lives beneath it.
    QStringList styles;
    for (const QStyle* style : app->findChildren<QStyle*>())
        styles << style->metaObject()->className();
    EXPECT_TRUE(styles.contains("QFusionStyle")) << styles.join(" ").toStdString();
    EXPECT_FALSE(styles.contains("QWindowsStyle")) << styles.join(" ").toStdString();
    const QPalette pal = QApplication::palette();
    const QColor background(0x2D, 0x2D, 0x2D), grey(0x7F, 0x7F, 0x7F), highlight(0x2A, 0x82, 0xDA);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase,
                                         QPalette::ToolTipBase, QPalette::Button})
            EXPECT_EQ(pal.color(group, role), background) << group << " " << role;
        for (QPalette::ColorRole role : {QPalette::ToolTipText, QPalette::HighlightedText})
            EXPECT_EQ(pal.color(group, role), QColor(Qt::white)) << group << " " << role;
        // Window text, plain text and button text are the roles whose colour depends on the group:
        // grey when disabled, white otherwise.
        const QColor text = group == QPalette::Disabled ? grey : QColor(Qt::white);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            EXPECT_EQ(pal.color(group, role), text) << group << " " << role;
        EXPECT_EQ(pal.color(group, QPalette::PlaceholderText), grey);
        EXPECT_EQ(pal.color(group, QPalette::BrightText), QColor(Qt::red));
        EXPECT_EQ(pal.color(group, QPalette::Link), highlight);
        EXPECT_EQ(pal.color(group, QPalette::Highlight), highlight);
        EXPECT_EQ(pal.brush(group, QPalette::Window).style(), Qt::SolidPattern);
    }

    // The group box margin follows the height of the application font, so the expected text is
    // built from the current font. The comparison is exact, spaces included. Its rgb(42,130,218)
    // is the highlight colour 0x2A, 0x82, 0xDA from above.
    const QString h = QString::number(QFontMetricsF(QApplication::font()).height());
    EXPECT_EQ(app->styleSheet(),
              "QPushButton:checked { background-color: rgb(42,130,218); } QGroupBox { border: 0px; margin-top: " + h +
                  "px;}QCheckBox::indicator::unchecked { border: 1px solid rgb(127,127,127); background: none; }"
                  "QLineEdit { border-width: 1px; border-style: solid; border-color: rgb(127,127,127); }");
}
