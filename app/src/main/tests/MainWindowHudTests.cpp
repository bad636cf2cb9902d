// The HUD in the running window: buttons a tool asks for sit at the top right of the 3-D viewer
// at 72 x 72, the HUD follows the viewer's size, a selection fills the label list in its three
// states and a click on a label tags the selection in one undo step; a typed label is added
// and tags it too. Screenshot: test-output/mainwindow_hud.png (the viewer's frame with the HUD
// drawn over it).
#include "MainWindowHarness.h"

#include "Data/ScenePointObject.h"
#include "Data/UserLabelObject.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>

#ifndef XOL_TEST_OUTPUT_DIR
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;
using namespace Xol::Testing;

namespace {

// Three selected scene points and a fourth one; labels "Door" (on all selected), "Roof" (on
// two) and "Wall" (on none).
struct HudLabelProject
{
    HudLabelProject()
    {
        DataObjects& objects = AppData::instance().data_objects;
        auto labelObject = std::make_unique<UserLabelObject>("hudlabels");
        for (const auto& [id, text] : {std::pair{"LABELDOOR", "Door"}, {"LABELROOF", "Roof"}, {"LABELWALL", "Wall"}}) {
            auto label = std::make_shared<UserLabel>();
            label->set_label(text);
            labelObject->labels.insert(id, label);
        }
        labels = labelObject.get();
        objects.add(std::move(labelObject));
        objects.setActiveDataObject(UserLabelObjectType, "hudlabels", false);
        auto pointObject = std::make_unique<ScenePointObject>("hudpoints");
        for (int i = 0; i < 4; ++i) {
            ScenePointPtr p;
            pointObject->points.create_point(p);
            p->selected = i < 3;
            p->vertex.label_hashes = {"LABELDOOR"};
            if (i < 2) p->vertex.label_hashes.insert("LABELROOF");
            created.push_back(p);
        }
        points = pointObject.get();
        objects.add(std::move(pointObject));
        objects.setActiveDataObject(ScenePointObjectType, "hudpoints", false);
    }
    UserLabelObject* labels = nullptr;
    ScenePointObject* points = nullptr;
    std::vector<ScenePointPtr> created;
};

}  // namespace

TEST(MainWindowHud, ButtonsSitTopRightOverTheViewerAndLabelsTagTheSelection)
{
    MainWindowRun run;
    MainWindow& window = *run.window;
    ASSERT_TRUE(run.show());
    HudWidget* hud = window.hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->parentWidget(), static_cast<QWidget*>(window.glWidget()));

    // A tool's buttons, in the order it asks for them.
    hud->reset();
    HudPushButton* reset = hud->button_reset();
    HudPushButton* accept = hud->button_accept();
    hud->show_over_parent();
    QTest::qWait(100);
    QWidget* viewer = window.glWidget();
    EXPECT_TRUE(hud->isVisible());
    EXPECT_EQ(hud->geometry(), QRect(QPoint(0, 0), viewer->size()));
    for (HudPushButton* b : {reset, accept}) {
        EXPECT_EQ(b->size(), QSize(72, 72));
        EXPECT_TRUE(b->isVisible());
        const QRect inViewer(b->mapTo(viewer, QPoint(0, 0)), b->size());
        EXPECT_GE(inViewer.right(), viewer->width() - 20);
        EXPECT_LT(inViewer.top(), 200);
    }
    EXPECT_LT(reset->mapTo(viewer, QPoint(0, 0)).y(), accept->mapTo(viewer, QPoint(0, 0)).y());

    // The HUD follows the viewer.
    window.resize(1100, 760);
    QTest::qWait(150);
    EXPECT_EQ(hud->size(), viewer->size());

    // A selection: the label list in three states.
    HudLabelProject project;
    window.slotSelectionChanged();
    HudMultiSelectWidget* list = hud->user_labels_widget();
    ASSERT_EQ(list->count(), 3u);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->find_item("LABELDOOR")->mp_checkBox->checkState(), Qt::Checked);
    EXPECT_EQ(list->find_item("LABELROOF")->mp_checkBox->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(list->find_item("LABELWALL")->mp_checkBox->checkState(), Qt::Unchecked);

    // A click on "Wall" tags the three selected points, one undo step.
    list->set_shaded(false);
    QTest::qWait(50);
    const auto undoBefore = AppData::instance().undo_list.size();
    QCheckBox* wall = list->find_item("LABELWALL")->mp_checkBox;
    QTest::mouseClick(wall, Qt::LeftButton, Qt::NoModifier, QPoint(8, wall->height() / 2));
    EXPECT_EQ(wall->checkState(), Qt::Checked);
    EXPECT_EQ(AppData::instance().undo_list.size(), undoBefore + 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(project.created[std::size_t(i)]->vertex.label_hashes.count("LABELWALL"), i < 3 ? 1u : 0u);

    QDir().mkpath(XOL_TEST_OUTPUT_DIR);
    QImage shot = window.glWidget()->grabFramebuffer();
    if (!shot.isNull()) {
        shot = shot.scaled(viewer->size());
        QPainter painter(&shot);
        hud->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    EXPECT_TRUE(shot.save(XOL_TEST_OUTPUT_DIR "/mainwindow_hud.png"));

    // A typed label: refused when empty or already there, else added checked onto the selection.
    QLineEdit* field = list->form().mNewBar;
    for (const char* text : {"  ", "Roof", "Stairs"}) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    EXPECT_EQ(project.labels->labels.size(), 4u);
    std::vector<MultiSelectBoxItem*> checked;
    list->items_with_state(checked, Qt::Checked);
    ASSERT_EQ(checked.size(), 3u);
    const std::string stairs = checked.back()->m_key.toStdString();
    ASSERT_NE(project.labels->labels.find(stairs), nullptr);
    EXPECT_EQ(project.labels->labels.find(stairs)->get_label(), "Stairs");
    EXPECT_EQ(project.created[0]->vertex.label_hashes.count(stairs), 1u);

    // Nothing selected: the list goes.
    for (auto& p : project.created) p->selected = false;
    window.slotSelectionChanged();
    EXPECT_TRUE(list->isHidden());
}
