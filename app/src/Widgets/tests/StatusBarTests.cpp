// Status-bar hints: the process-wide id pool, replacing by keys, the widget layout read back
// from the QStatusBar, timed hints and the id-carrying controls.
#include "Widgets/QIdControls.h"
#include "Widgets/StatusBar.h"
#include "Utils/tests/TestApp.h"

#include "Data/FileTypeFilter.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace Xol;

namespace {

// The widgets of the status area in layout order: "|" for a separator, "[]" for the empty
// frame, otherwise the label's text; permanent widgets after "#".
void walk(QLayout* layout, QStringList& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            walk(inner, out);
        } else if (QWidget* w = item->widget()) {
            if (w->inherits("QSizeGrip")) continue;
            if (auto* label = qobject_cast<QLabel*>(w)) out << label->text();
            else if (auto* frame = qobject_cast<QFrame*>(w))
                out << (frame->frameShape() == QFrame::VLine ? "|" : "[]");
        } else if (auto* spacer = item->spacerItem()) {
            // The stretch between the two sides.
            if (spacer->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) out << "#";
        }
    }
}

QStringList barContents(QStatusBar& bar)
{
    QStringList out;
    walk(bar.layout(), out);
    return out;
}

}  // namespace

// Runs alone in its own process as well (a CTest entry), where the pool starts at 0.
TEST(StatusBarIdPool, SmallestReleasedIdFirst)
{
    StatusBar::Info first(QStringLiteral("a"));
    if (first.id != 0) GTEST_SKIP() << "the pool was used before in this process";
    std::vector<StatusBar::Info> infos{first};
    for (int i = 1; i < 5; ++i) infos.emplace_back(QStringLiteral("b"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(infos[std::size_t(i)].id, std::size_t(i));
    StatusBar::release_info_id(3);
    StatusBar::release_info_id(1);
    StatusBar::release_info_id(1);  // already released: no second entry
    EXPECT_EQ(StatusBar::Info(QStringLiteral("c")).id, 1u);
    EXPECT_EQ(StatusBar::Info(QStringLiteral("d")).id, 3u);
    EXPECT_EQ(StatusBar::Info(QStringLiteral("e")).id, 5u);
}

TEST(StatusBarIdPool, ConcurrentTakesAreUnique)
{
    std::vector<std::size_t> ids[4];
    std::vector<std::thread> threads;
    for (auto& list : ids)
        threads.emplace_back([&list] {
            for (int i = 0; i < 500; ++i) list.push_back(StatusBar::Info(QString()).id);
        });
    for (auto& t : threads) t.join();
    std::set<std::size_t> all;
    for (auto& list : ids) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), 2000u);
}

TEST(StatusBarTest, KeyLabels)
{
    Xol::Testing::widget_app();
    struct Case { int modifier; int button; const char* key; const char* label; };
    const Case cases[] = {
        {2, 1, "", "Ctrl + Left Mouse:"}, {1, 0, "", "Shift:"},         {0, 8, "", "Mouse Wheel:"},
        {4, 16, "", "Alt + Double Right Mouse:"}, {0, 2, "", "Mid Mouse:"}, {0, 4, "", "Right Mouse:"},
        {2, 1, "Plane offset", "Plane offset:"},  {0, 0, "", nullptr},  {3, 32, "", nullptr},
    };
    QWidget parent;
    for (const Case& c : cases) {
        StatusBar::Info info(QStringLiteral("t"), c.modifier, c.button, QString::fromLatin1(c.key));
        std::unique_ptr<QLabel> label(info.key_label(&parent));
        if (!c.label) {
            EXPECT_EQ(label, nullptr) << c.modifier << " " << c.button;
            continue;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.label);
        EXPECT_EQ(label->styleSheet(), "font-weight: bold;");
        StatusBar::release_info_id(info.id);
    }
    StatusBar::Info wide(QStringLiteral("12.5"), 0, 0, QString(), 0, 42);
    std::unique_ptr<QLabel> text(wide.text_label(&parent));
    EXPECT_EQ(text->minimumWidth(), 42);
    EXPECT_EQ(text->alignment(), Qt::AlignVCenter);
}

TEST(StatusBarTest, LayoutOrderAndSeparators)
{
    Xol::Testing::widget_app();
    QStatusBar bar;
    StatusBar hints(&bar);
    EXPECT_EQ(bar.contentsMargins(), QMargins(6, 0, 6, 6));
    // Added out of order: sorted by placement, then button, then modifier.
    hints.add_info(StatusBar::Info("p2", 1, 4, QString(), 1), -1);
    hints.add_info(StatusBar::Info("o3", 0, 8), -1);
    hints.add_info(StatusBar::Info("p1", 0, 0, "Plane offset", 1), -1);
    hints.add_info(StatusBar::Info("o1", 2, 1), -1);
    hints.add_info(StatusBar::Info("o2", 0, 4), -1);
    EXPECT_EQ(barContents(bar), QStringList({"[]", "Ctrl + Left Mouse:", "o1", "|", "Right Mouse:", "o2", "|",
                                              "Mouse Wheel:", "o3", "#", "Plane offset:", "p1", "|",
                                              "Shift + Right Mouse:", "p2"}))
        << barContents(bar).join(',').toStdString();
    // A plain hint shows only its text; a widget of the window in the status area survives
    // every rebuild.
    auto* own = new QLabel("newer version", &bar);
    bar.addPermanentWidget(own);
    hints.remove_infos(true);
    hints.add_info(StatusBar::Info("plain"), -1);
    EXPECT_EQ(barContents(bar), QStringList({"[]", "plain", "#", "newer version"}));
    EXPECT_TRUE(bar.findChildren<QLabel*>().contains(own));
}

// Where the bar is short of room the left key hints give way whole, the last ones first, and
// are listed in the bar's tool tip; no text is cut. A message and the permanent hints stay.
TEST(StatusBarTest, KeyHintsGiveWayWholeWhereTheBarIsShort)
{
    Xol::Testing::widget_app();
    QWidget window;
    auto* bar = new QStatusBar(&window);
    StatusBar hints(bar);
    hints.add_info(StatusBar::Info("Hold: panorama mode, a long text of a hint", 1), -1);
    hints.add_info(StatusBar::Info("Multiple selection of several things", 2), -1);
    hints.add_info(StatusBar::Info("Move sideways over the scene", 0, 2), -1);
    hints.add_info(StatusBar::Info("Rotate around target. Click to set target.", 0, 4), -1);
    hints.add_info(StatusBar::Info("saved ...", 0, 0, "Project", 1), -1);
    const auto shown = [bar] {
        QStringList texts;
        for (QLabel* label : bar->findChildren<QLabel*>()) {
            if (!label->isVisible()) continue;
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
            texts << label->text();
        }
        return texts;
    };
    window.resize(1600, 40);
    bar->resize(1600, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    EXPECT_EQ(shown().size(), 10) << shown().join(" | ").toStdString();
    EXPECT_TRUE(bar->toolTip().isEmpty());

    bar->resize(560, 30);
    QTest::qWait(20);
    const QStringList narrow = shown();
    EXPECT_TRUE(narrow.contains("Shift:")) << narrow.join(" | ").toStdString();
    EXPECT_TRUE(narrow.contains("Hold: panorama mode, a long text of a hint"));
    EXPECT_FALSE(narrow.contains("Right Mouse:"));
    EXPECT_FALSE(narrow.contains("Rotate around target. Click to set target."));
    EXPECT_TRUE(narrow.contains("Project:")) << "permanent hints stay";
    EXPECT_TRUE(narrow.contains("saved ..."));
    // Texts are never cut: a hint shows whole, as its key alone (the first that does not fit
    // whole, with its text as the key's tool tip) or not at all.
    int shortForms = 0;
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        if (!label->isVisible() || !label->text().endsWith(':') || label->text() == "Project:") continue;
        if (label->toolTip().isEmpty()) continue;
        ++shortForms;
        EXPECT_FALSE(narrow.contains(label->toolTip())) << label->toolTip().toStdString();
    }
    EXPECT_LE(shortForms, 1);
    EXPECT_TRUE(bar->toolTip().contains("Right Mouse: Rotate around target. Click to set target."))
        << bar->toolTip().toStdString();

    // Where the last hint fits only as its key, the key shows with the text as its tool tip.
    bar->resize(1600, 30);
    QTest::qWait(20);
    QLabel* lastKey = nullptr;
    for (QLabel* label : bar->findChildren<QLabel*>())
        if (label->text() == "Right Mouse:") lastKey = label;
    ASSERT_NE(lastKey, nullptr);
    const int keyEnd = lastKey->geometry().right();
    QLabel* lastText = nullptr;
    for (QLabel* label : bar->findChildren<QLabel*>())
        if (label->text() == "Rotate around target. Click to set target.") lastText = label;
    ASSERT_NE(lastText, nullptr);
    const int cut = lastText->geometry().right() - keyEnd;
    ASSERT_GT(cut, 40);
    bar->resize(1600 - cut + 20, 30);
    QTest::qWait(20);
    const QStringList tight = shown();
    EXPECT_TRUE(tight.contains("Right Mouse:")) << tight.join(" | ").toStdString();
    EXPECT_FALSE(tight.contains("Rotate around target. Click to set target."));
    EXPECT_EQ(lastKey->toolTip(), "Rotate around target. Click to set target.");
    // Room again: whole, and the key's tool tip goes.
    bar->resize(1600, 30);
    QTest::qWait(20);
    EXPECT_TRUE(shown().contains("Rotate around target. Click to set target."));
    EXPECT_TRUE(lastKey->toolTip().isEmpty());
}

TEST(StatusBarTest, ReplaceByKeysReleasesTheOldId)
{
    Xol::Testing::widget_app();
    QStatusBar bar;
    StatusBar hints(&bar);
    StatusBar::Info a("first", 2, 1);
    StatusBar::Info b("second", 2, 1);
    hints.add_info(a, -1);
    hints.add_info(b, -1);
    ASSERT_EQ(hints.infos().size(), 1u);
    EXPECT_EQ(hints.infos()[0].text, "second");
    EXPECT_EQ(hints.infos()[0].id, b.id);
    // The released id is the smallest in the pool unless others were released before.
    StatusBar::Info next("next");
    EXPECT_LE(next.id, a.id);
    // Different key text: a second hint.
    hints.add_info(StatusBar::Info("third", 2, 1, "Key"), -1);
    EXPECT_EQ(hints.infos().size(), 2u);
}

TEST(StatusBarTest, TimedHintsRemoveThemselves)
{
    Xol::Testing::widget_app();
    QStatusBar bar;
    StatusBar hints(&bar);
    hints.add_info(StatusBar::Info("saved ...", 0, 0, "Project", 1), 30);
    hints.add_info(StatusBar::Info("tool"), -1);
    hints.remove_infos(false);
    ASSERT_EQ(hints.infos().size(), 1u);
    EXPECT_EQ(hints.infos()[0].text, "saved ...");
    EXPECT_TRUE(hints.infos()[0].timed);
    QTRY_COMPARE_WITH_TIMEOUT(int(hints.infos().size()), 0, 2000);
    EXPECT_EQ(barContents(bar), QStringList({"[]", "#"})) << barContents(bar).join(',').toStdString();

    // Re-adding before the timeout replaces the timer: only the new timeout counts.
    hints.add_info(StatusBar::Info("one", 0, 0, "Project", 1), 50);
    QTest::qWait(20);
    hints.add_info(StatusBar::Info("two", 0, 0, "Project", 1), 400);
    QTest::qWait(120);
    ASSERT_EQ(hints.infos().size(), 1u);
    EXPECT_EQ(hints.infos()[0].text, "two");

    // remove_infos(true) drops it at once; its timer never fires.
    hints.remove_infos(true);
    EXPECT_TRUE(hints.infos().empty());
    hints.add_info(StatusBar::Info("lasting"), -1);
    QTest::qWait(450);
    EXPECT_EQ(hints.infos().size(), 1u);

    // An unknown id only rebuilds; an empty remove does not rebuild.
    hints.slotSelfRemoveInfo(1u << 30);
    EXPECT_EQ(hints.infos().size(), 1u);
    QStatusBar other;
    StatusBar empty(&other);
    empty.remove_infos(true);
    EXPECT_EQ(barContents(other), QStringList({"#"}));
}

TEST(IdControlsTest, SignalsCarryTheId)
{
    Xol::Testing::widget_app();
    QWidget parent;
    QIdAction action("Merge", 7, &parent);
    action.setCheckable(true);
    QSignalSpy triggered(&action, &QIdAction::signalTriggered);
    action.trigger();
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered[0][0].toBool(), true);
    EXPECT_EQ(triggered[0][1].toInt(), 7);

    QIdPushButton button(&parent, 3);
    button.setCheckable(true);
    QSignalSpy clicked(&button, &QIdPushButton::signalClicked);
    QSignalSpy toggled(&button, &QIdPushButton::signalToggled);
    button.click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 3);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled[0][0].toBool(), true);
    EXPECT_EQ(toggled[0][1].toInt(), 3);

    QSignalSpy hovered(&button, &QIdPushButton::hovered);
    QSignalSpy left(&button, &QIdPushButton::left);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &enter);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(hovered.count(), 1);
    EXPECT_EQ(left.count(), 1);
}

TEST(IdControlsTest, ImageButtonPaintsPixmapDarkenedWhenDisabledAndCaption)
{
    Xol::Testing::widget_app();
    QPixmap pixmap(40, 30);
    pixmap.fill(QColor(200, 100, 50));
    QIdPushButtonImage button(nullptr, 5);
    button.set_pixmap(pixmap);
    button.set_text("Extrude");
    EXPECT_EQ(button.sizeHint(), QSize(40, 30));
    EXPECT_EQ(button.caption(), "Extrude");
    button.resize(60, 60);
    QImage on = button.grab().toImage();
    EXPECT_EQ(on.pixelColor(10, 10), QColor(200, 100, 50));
    button.setEnabled(false);
    QImage off = button.grab().toImage();
    EXPECT_EQ(off.pixelColor(10, 10), QColor(100, 50, 25));
}

// A caption with a word wider than the button (German "Flächenprojektion" on a narrow tool
// button) is drawn whole in a smaller font, not cut at both ends; a caption that fits keeps the
// button's font.
TEST(IdControlsTest, ImageButtonShrinksACaptionWiderThanTheButton)
{
    Xol::Testing::widget_app();
    QPixmap pixmap(84, 52);
    pixmap.fill(Qt::white);
    QIdPushButtonImage button(nullptr, 1);
    button.set_pixmap(pixmap);
    button.resize(84, 90);
    button.set_text("Extrude");
    EXPECT_TRUE(button.captionFits());
    EXPECT_EQ(button.captionFont(), button.font());
    const QString word = QString::fromUtf8("Fl\u00e4chenprojektion");
    ASSERT_GT(QFontMetrics(button.font()).horizontalAdvance(word), button.width()) << "the fixture's word is too short";
    button.set_text(word);
    EXPECT_TRUE(button.captionFits());
    EXPECT_LT(button.captionFont().pointSizeF(), button.font().pointSizeF());
    EXPECT_LE(QFontMetrics(button.captionFont()).horizontalAdvance(word), button.captionRect().width());
}

TEST(FileTypeFilterListTest, FixSuffixWritesItsLines)
{
    FileTypeFilterList list{{{"ply", "PLY2"}, "Polygon File Format", 0}};
    struct Case { const char* name; const char* out; };
    const Case cases[] = {
        {"cloud", "Fix suffix for: Polygon File Format (*.ply *.PLY2)\nMissing suffix. Fixing : cloud.ply\n"},
        {"cloud.PLY2", "Fix suffix for: Polygon File Format (*.ply *.PLY2)\nValid suffix found: PLY2\n"},
    };
    for (const Case& c : cases) {
        QString name = c.name;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(list.fix_suffix(name, list[0].filter()));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    }
    QString name = "cloud";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(list.fix_suffix(name, "Other (*.ply)"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(name, "cloud");
}
