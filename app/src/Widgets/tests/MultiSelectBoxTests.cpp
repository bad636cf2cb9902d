// The multi-select box: adding and refusing entries, prefix search with Return, the new-item
// request, the summary with partial entries in the disabled colour, the list height rule and
// the shade state.
#include "Widgets/MultiSelectBox.h"
#include "Utils/tests/TestApp.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Xol;

namespace {

struct MultiSelectFixture : public ::testing::Test
{
    // For entries that must be accepted. Calls whose refusal is the point of a test use
    // box.add_item() directly.
    void add(const QString& text, const QString& key, Qt::CheckState state = Qt::Unchecked)
    {
        ASSERT_TRUE(box.add_item({text, key}, state));
    }
    // The key must be present: find_item() gives null for an unknown one, and the result is used
    // without a check.
    QCheckBox* check(const QString& key) { return box.find_item(key)->mp_checkBox; }
    // Collects the keys of the rows that the search leaves, in list order. The cast relies on the
    // box filling its list with MultiSelectBoxItem rows only.
    std::vector<QString> visible_keys()
    {
        std::vector<QString> keys;
        for (int i = 0; i < box.form().mListWidget->count(); ++i) {
            auto* item = static_cast<MultiSelectBoxItem*>(box.form().mListWidget->item(i));
            // This is the row's own flag, so the result does not depend on whether the list or the
            // box is on screen.
            if (!item->isHidden()) keys.push_back(item->m_key);
        }
        return keys;
    }
    int selected_rows() { return int(box.form().mListWidget->selectedItems().size()); }

    QApplication* app = Xol::Testing::widget_app();  // before the box
    MultiSelectBox box;
};

}  // namespace

TEST_F(MultiSelectFixture, BuildsTheFormCollapsed)
{
    const MultiSelectBoxForm& ui = box.form();
    EXPECT_EQ(box.objectName(), "MultiSelectBoxUI");
    EXPECT_TRUE(box.shaded());
    EXPECT_TRUE(ui.mTitle->text().isEmpty());
    EXPECT_TRUE(ui.mHeader->text().isEmpty());
    EXPECT_TRUE(ui.mHeader->wordWrap());
    EXPECT_EQ(ui.mSearchBar->placeholderText(), "Search..");
    EXPECT_EQ(ui.mNewBar->placeholderText(), "New..");
    EXPECT_EQ(ui.mListWidget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Equal minimum and maximum sizes mean that the button has a fixed size.
    EXPECT_EQ(ui.mExpandButton->minimumSize(), ui.mExpandButton->maximumSize());
    // The box itself is not shown in this test, so isVisible() would be false for every child.
    // isHidden() is true only for widgets hidden explicitly.
    EXPECT_TRUE(ui.mListWidget->isHidden());
    EXPECT_TRUE(ui.mSearchBar->isHidden());
    EXPECT_TRUE(ui.mNewBar->isHidden());
    for (const char* name : {"mCentralWidget", "mTitle", "mExpandButton", "line", "mHeader", "mSearchBar",
                             "mListWidget", "mNewBar"})
        EXPECT_TRUE(box.findChild<QWidget*>(name)) << name;
}

TEST_F(MultiSelectFixture, RefusesEmptyTextsAndDuplicateKeys)
{
    add("Wall", "k1");
    add("Roof", "k2");
    // Starts after the two accepted entries, so the captured text comes from the refused one
    // alone.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(box.add_item({"Other", "k1"}, Qt::Checked));
    // The number is the row of the entry that already has the key, here "Wall" in row 0; the text
    // and key printed are those of the refused entry.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Found duplicate at 0: Other - k1\n");
    // The key is unused, so the empty text alone is the reason for the refusal.
    EXPECT_FALSE(box.add_item({"", "k3"}, Qt::Unchecked));
    EXPECT_EQ(box.count(), 2u);
    EXPECT_EQ(box.find_item("k3"), nullptr);
    EXPECT_EQ(check("k1")->text(), "Wall");
    EXPECT_TRUE(check("k1")->isTristate());
}

TEST_F(MultiSelectFixture, StateChangesAreReportedOnceAddedAndCheckedEntriesAtOnce)
{
    QSignalSpy states(&box, &MultiSelectBox::signalItemStateChanged);
    add("Wall", "k1");
    EXPECT_EQ(states.count(), 0);
    // An entry added as checked is reported at once, while the unchecked one before it was not.
    add("Roof", "k2", Qt::Checked);
    ASSERT_EQ(states.count(), 1);
    EXPECT_EQ(states.at(0).at(0).toString(), "k2");
    EXPECT_EQ(states.at(0).at(1).toInt(), int(Qt::Checked));

    // The keys describe the entire selection: k1 becomes checked, k2 is not in the list and loses
    // its check, and the unknown key is ignored.
    box.set_checked({"k1", "unknown"});
    EXPECT_EQ(check("k1")->checkState(), Qt::Checked);
    EXPECT_EQ(check("k2")->checkState(), Qt::Unchecked);
    std::vector<MultiSelectBoxItem*> checked;
    box.items_with_state(checked, Qt::Checked);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0]->m_key, "k1");

    // A user click on a partial entry ends checked.
    check("k2")->setCheckState(Qt::PartiallyChecked);
    // The mouse clicks below need the row on screen, so the list is unfolded and the window is
    // exposed first.
    box.set_shaded(false);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Drops the reports caused by the calls above, so that the count of 3 covers the clicks only.
    states.clear();
    // Aims near the left edge at half height, where the check mark is. A check box reacts only on
    // its mark and label, and its centre may lie beyond both.
    QTest::mouseClick(check("k2"), Qt::LeftButton, Qt::NoModifier, QPoint(8, check("k2")->height() / 2));
    EXPECT_EQ(check("k2")->checkState(), Qt::Checked);
    // Each click reports one state: checked, then unchecked, then checked again.
    QTest::mouseClick(check("k2"), Qt::LeftButton, Qt::NoModifier, QPoint(8, check("k2")->height() / 2));
    QTest::mouseClick(check("k2"), Qt::LeftButton, Qt::NoModifier, QPoint(8, check("k2")->height() / 2));
    ASSERT_EQ(states.count(), 3);
    EXPECT_EQ(states.at(0).at(1).toInt(), int(Qt::Checked));
    EXPECT_EQ(states.at(1).at(1).toInt(), int(Qt::Unchecked));
    // A plain tristate QCheckBox would go from unchecked to partial on this click. Here a user
    // switches between checked and unchecked only.
    EXPECT_EQ(states.at(2).at(1).toInt(), int(Qt::Checked));
}

TEST_F(MultiSelectFixture, SearchFiltersByPrefixAndReturnTogglesTheOnlyMatch)
{
    add("Abc", "a");
    add("abd", "b");
    add("b", "c");
    box.set_shaded(false);
    QLineEdit* search = box.form().mSearchBar;
    // Matches "Abc" and "abd", so case is ignored. The later search for "b" finds only "b",
    // although the others contain that letter, so the match is on the start of the text.
    search->setText("ab");
    EXPECT_EQ(visible_keys(), (std::vector<QString>{"a", "b"}));
    // With two matches no row is selected, so Return has nothing to toggle and the search text
    // stays.
    EXPECT_EQ(selected_rows(), 0);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(check("a")->checkState(), Qt::Unchecked);
    EXPECT_EQ(search->text(), "ab");

    search->setText("b");
    EXPECT_EQ(visible_keys(), (std::vector<QString>{"c"}));
    // A single match is selected automatically. Return then toggles it and clears the search,
    // which brings all three rows back.
    EXPECT_EQ(selected_rows(), 1);
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(check("c")->checkState(), Qt::Checked);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(visible_keys().size(), 3u);
}

TEST_F(MultiSelectFixture, NewItemRequestsCarryTheTextAlsoWhenEmpty)
{
    box.set_shaded(false);
    QSignalSpy requests(&box, &MultiSelectBox::signalNewItemRequested);
    QLineEdit* field = box.form().mNewBar;
    QTest::keyClick(field, Qt::Key_Return);
    field->setText("Window");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(requests.at(0).at(0).toString(), "");
    EXPECT_EQ(requests.at(1).at(0).toString(), "Window");
    EXPECT_TRUE(field->text().isEmpty());
    // The box only passes the request on and adds nothing itself; that is left to whoever receives
    // the signal.
    EXPECT_EQ(box.count(), 0u);
}

TEST_F(MultiSelectFixture, SummaryShowsPartialEntriesInTheDisabledColour)
{
    add("Wall", "k1", Qt::Checked);
    add("Roof", "k2", Qt::PartiallyChecked);
    add("Door", "k3");
    // Read from the box's palette, since the colour depends on the style and platform in use.
    const QColor c = box.palette().color(QPalette::Disabled, QPalette::Text);
    // Checked entries are plain, partial ones are wrapped in the coloured span, and the unchecked
    // "Door" is left out.
    const QString expected =
        QString("[Wall] <span style=\"color: rgb(%1,%2,%3);\">[Roof]</span>").arg(c.red()).arg(c.green()).arg(c.blue());
    EXPECT_EQ(box.form().mHeader->text(), expected);
    EXPECT_EQ(box.form().mHeader->toolTip(), expected);
    box.clear_items();
    EXPECT_TRUE(box.form().mHeader->text().isEmpty());
    EXPECT_EQ(box.form().mListWidget->count(), 0);
    EXPECT_EQ(box.find_item("k1"), nullptr);
}

TEST_F(MultiSelectFixture, ListHeightFollowsTheRowsUpTo500)
{
    QListWidget* list = box.form().mListWidget;
    for (int i = 0; i < 40; ++i) add(QString("L%1").arg(i), QString::number(i));
    // Fixes each row at 20 pixels so that the result does not depend on the font. 40 rows need
    // 800, so the list stops at 500.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(QSize(100, 20));
    box.set_shaded(false);
    EXPECT_EQ(list->maximumHeight(), 500);
    EXPECT_EQ(list->minimumHeight(), 500);
    box.clear_items();
    for (int i = 0; i < 3; ++i) add(QString("L%1").arg(i), QString::number(i));
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(QSize(100, 20));
    // Folding and unfolding again makes the box work out the height for the new size hints.
    // Folded, the maximum is 100.
    box.set_shaded(true);
    EXPECT_EQ(list->maximumHeight(), 100);
    box.set_shaded(false);
    // Three rows of 20 make 60, and the list gets 80, so 20 is added to the height of the rows.
    EXPECT_EQ(list->maximumHeight(), 80);
    EXPECT_EQ(list->minimumHeight(), 80);
}

TEST_F(MultiSelectFixture, ShadeStateEmitsOnlyOnChangeAndHonoursTheBars)
{
    QSignalSpy shade(&box, &MultiSelectBox::shadeStateChanged);
    // The box starts folded, so this call changes nothing and must stay silent.
    box.set_shaded(true);
    EXPECT_EQ(shade.count(), 0);
    // Set while the box is folded and kept for later: unfolding shows the list and the new-item
    // bar but leaves the search bar hidden.
    box.set_search_visible(false);
    box.set_shaded(false);
    ASSERT_EQ(shade.count(), 1);
    // The signal carries the new state, so false means unfolded.
    EXPECT_FALSE(shade.at(0).at(0).toBool());
    EXPECT_TRUE(box.form().mSearchBar->isHidden());
    EXPECT_FALSE(box.form().mListWidget->isHidden());
    EXPECT_FALSE(box.form().mNewBar->isHidden());
    box.set_new_item_bar_visible(false);
    EXPECT_TRUE(box.form().mNewBar->isHidden());
    // The button goes through the same state as set_shaded(): the box folds again and the second
    // signal follows.
    QTest::mouseClick(box.form().mExpandButton, Qt::LeftButton);
    EXPECT_TRUE(box.shaded());
    EXPECT_EQ(shade.count(), 2);
    box.set_header_visible(false);
    EXPECT_TRUE(box.form().mHeader->isHidden());
}
