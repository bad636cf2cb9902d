// The edge split and vertex move tools on two squares sharing an edge: what a hover or a
// click chooses (every surface, or with Shift the one under the cursor), the frozen insertion
// point, snapping without the chosen surfaces, the emitted records and the key tables.
#include "Interaction/ModelingNodeCorrect.h"
#include "Interaction/ModelingSplitEdge.h"

#include "Interaction/InteractionSettings.h"
#include "Interaction/testing/ToolDriver.h"
#include "ModelingEdgeScene.h"
#include "ToolPanelRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Xol;
using namespace Xol::InteractionTest;

namespace {

// Drives two mouse tools, one that splits boundary edges and one that moves or deletes boundary
// vertices, over a scene of two squares, and checks what they select and emit. A test first calls
// make(), which builds the tool, gives it snapping points and elements, connects its signals to
// fixture fields and hands it to the driver. Moves, clicks and most keys then go through the
// driver, and the emitted records are read back from those fields. The tool holds pointers to the
// scene and panel kept here; the derived fixtures own the tool, so it is destroyed before them.
class EdgeToolsTest : public ::testing::Test
{
protected:
    // The setting is reached through a free function and not held by the fixture, so a radius left
    // there could outlast the test and change which edges and corners count as near the cursor in
    // the next one.
    void TearDown() override { interactionSettings().remove("RegionPicker.radius"); }

    // The general snapping list: every element vertex.
    std::shared_ptr<SnappingPointList> generalList() const
    {
        auto list = std::make_shared<SnappingPointList>();
        // Corners are collected per element, so (1, 0) and (1, 1) appear twice, once under each
        // id: the list holds 8 points, not 6. The tests rely on this when they count what is left
        // after an element is excluded.
        collect_surface_element_snapping_points(*list, scene.elements);
        return list;
    }

    ModelingEdgeScene scene;
    ToolPanelRecorder panel;
    // The size has to match the scene's pick image, because the fractions returned by scene.at()
    // are passed straight to the driver.
    ToolDriver driver{nullptr, ModelingEdgeScene::kWidth, ModelingEdgeScene::kHeight};
};

class SplitEdgeTest : public EdgeToolsTest
{
protected:
    // May be called again within one test. The assignment destroys the earlier tool and its signal
    // connection with it, so each call connects anew and gives the driver the new pointer. The
    // recorded fields are not cleared.
    void make()
    {
        tool = std::make_unique<ModelingSplitEdge>(&scene.view, nullptr, nullptr, nullptr,
                                                   &scene.elementPicking.picking(), &panel);
        tool->setSnappingPoints(std::shared_ptr<const SnappingPointList>(generalList()));
        tool->updateSurfaceBoundaryTree(&scene.elements);
        QObject::connect(tool.get(), &ModelingSplitEdge::signalPointInserted,
                         [this](const std::vector<ToolRecords::InsertionEdge>& e, const ConstraintVertex& v) {
                             edges = e;
                             vertex = v;
                             ++inserted;
                         });
        driver.setTool(tool.get());
    }
    std::unique_ptr<ModelingSplitEdge> tool;
    std::vector<ToolRecords::InsertionEdge> edges;
    ConstraintVertex vertex;
    // Counts emissions, which the two fields above cannot show: a second identical insertion would
    // leave them unchanged.
    int inserted = 0;
};

class NodeCorrectTest : public EdgeToolsTest
{
protected:
    // Follows the same pattern as the edge fixture, but connects two signals: a move delivers the
    // surface points with their new vertex, a deletion the points alone.
    void make()
    {
        tool = std::make_unique<ModelingNodeCorrect>(&scene.view, nullptr, nullptr, nullptr,
                                                     &scene.elementPicking.picking(), &panel);
        tool->setSnappingPoints(std::shared_ptr<const SnappingPointList>(generalList()));
        tool->setSurfaceElements(&scene.elements);
        QObject::connect(tool.get(), &ModelingNodeCorrect::signalPointCorrected,
                         [this](const std::vector<ToolRecords::SurfacePoint>& p, const ConstraintVertex& v) {
                             corrected = p;
                             vertex = v;
                         });
        QObject::connect(tool.get(), &ModelingNodeCorrect::signalPointsDeleted,
                         [this](const std::vector<ToolRecords::SurfacePoint>& p) { deleted = p; });
        driver.setTool(tool.get());
    }
    std::unique_ptr<ModelingNodeCorrect> tool;
    // Two separate lists, since both signals carry the same record type and a test must tell a
    // move from a deletion.
    std::vector<ToolRecords::SurfacePoint> corrected, deleted;
    ConstraintVertex vertex;
};

}  // namespace

// The cursor hits B at x = 1.05, which is 0.05 from the shared edge. Without Shift the edge is
// taken from both squares; with Shift only from B, the element painted under the cursor.
TEST_F(SplitEdgeTest, SharedEdgeChosenInBothSurfacesOrWithShiftInOne)
{
    struct Row
    {
        Qt::KeyboardModifiers mods;
        std::vector<int> surfaces;
    };
    for (const Row& row : {Row{Qt::NoModifier, {scene.idA, scene.idB}}, Row{Qt::ShiftModifier, {scene.idB}}}) {
        SCOPED_TRACE(int(row.mods));
        // The fixture lives through both rows, so the count from the first would make the check
        // for exactly one insertion fail in the second.
        inserted = 0;
        make();
        const Vec2f p = scene.at(Vec3f(1.05f, 0.5f, 0.0f), scene.idB);
        driver.move(p[0], p[1], row.mods);
        ASSERT_TRUE(tool->hoverPointValid());
        ASSERT_EQ(tool->hoverEdges().size(), row.surfaces.size());
        // The closest points on x = 1 average to (1, y of the hit).
        EXPECT_NEAR(tool->insertPoint()[0], 1.0f, 1e-5f);
        // The expected y is the tool's own hit and not the nominal 0.5, so the 1e-5 tolerance does
        // not depend on how precisely the cursor lands. It is saved now because the cursor moves
        // to (0.3, 0.3) before the insertion is checked.
        const float hitY = tool->hoverPoint()[1];
        EXPECT_NEAR(tool->insertPoint()[1], hitY, 1e-5f);
        driver.press(row.mods);
        driver.release(row.mods);
        ASSERT_EQ(tool->selectedEdges().size(), row.surfaces.size());
        EXPECT_TRUE(panel.visible("button_reset"));

        // Moving away does not change the frozen insertion point; Return inserts there.
        const Vec2f away = scene.at(Vec3f(0.3f, 0.3f, 0.0f), scene.idA);
        driver.move(away[0], away[1]);
        EXPECT_TRUE(driver.key(Qt::Key_Return));
        ASSERT_EQ(inserted, 1);
        // Compared without sorting, so the edges must arrive with A before B, the order in which
        // the scene created them.
        std::vector<int> ids;
        for (const auto& e : edges) ids.push_back(e.element_id);
        EXPECT_EQ(ids, row.surfaces);
        for (const auto& e : edges) {
            EXPECT_EQ(e.boundary_index, 0);
            // The edge x = 1: A's edge 1 ((1,0)-(1,1)), B's edge 3 ((1,1)-(1,0)).
            EXPECT_EQ(e.vertex_index, e.element_id == scene.idA ? 1 : 3);
        }
        EXPECT_NEAR(vertex.position[0], 1.0, 1e-5);
        EXPECT_NEAR(vertex.position[1], double(hitY), 1e-5);
        // The vertex came from the frozen point and not from construction planes, so it carries no
        // constraint points; a vertex built from three planes carries three.
        EXPECT_TRUE(vertex.constraint_points.empty());
        EXPECT_TRUE(tool->selectedEdges().empty());  // back to choosing
    }
}

// Around (1, 0) four edges are near: A's edges 0 and 1 and B's edges 0 and 3. The expected count
// of 2 shows that a surface contributes one edge even when two of its edges compete.
TEST_F(SplitEdgeTest, OneEdgePerSurfaceAndEmptyHover)
{
    make();
    EXPECT_EQ(panel.hud.order(), (std::vector<std::string>{"button_reset", "button_remove_plane_constraint",
                                                           "button_remove_line_constraint"}));
    // Near the corner (1, 0): two edges of each square lie within the radius; one each.
    const Vec2f p = scene.at(Vec3f(1.02f, 0.02f, 0.0f), scene.idB);
    driver.move(p[0], p[1]);
    EXPECT_EQ(tool->hoverEdges().size(), 2u);

    // Empty space: nothing hovered, a click chooses nothing, Return is not consumed.
    scene.elementPicking.paint(0, 0, ModelingEdgeScene::kWidth, ModelingEdgeScene::kHeight, -1, -1);
    // The whole image now holds -1, which also wipes the patch painted for B above, so no element
    // is under the cursor wherever it goes.
    driver.move(0.05f, 0.05f);
    EXPECT_FALSE(tool->hoverPointValid());
    EXPECT_TRUE(tool->hoverEdges().empty());
    driver.press();
    driver.release();
    EXPECT_TRUE(tool->selectedEdges().empty());
    // With no edge chosen the tool has nothing to insert and reports the key as unhandled, leaving
    // it to others.
    EXPECT_FALSE(driver.key(Qt::Key_Return));
    EXPECT_EQ(inserted, 0);
}

// Snapping is off while an edge is being chosen and comes on with the selection. Points are
// excluded by element id, not by position: with B chosen, A's corners (1, 0) and (1, 1) stay in
// the list although B has corners at the same places.
TEST_F(SplitEdgeTest, SnappingSkipsTheChosenSurfacesAndKeys)
{
    make();
    EXPECT_FALSE(tool->snapping().points());  // no snapping while choosing
    const Vec2f p = scene.at(Vec3f(1.05f, 0.5f, 0.0f), scene.idB);
    driver.move(p[0], p[1], Qt::ShiftModifier);
    driver.press(Qt::ShiftModifier);
    driver.release(Qt::ShiftModifier);
    ASSERT_EQ(tool->selectedEdges().size(), 1u);
    ASSERT_TRUE(tool->snapping().points());
    for (const SnappingPointPtr& s : *tool->snapping().points()) EXPECT_NE(s->id, scene.idB);
    EXPECT_EQ(tool->snapping().points()->size(), 4u);  // A's four corners
    EXPECT_EQ(tool->snapping().max_candidates(), 1u);

    struct Row
    {
        int key;
        bool consumed;
    };
    EXPECT_FALSE(tool->keyPress(Qt::Key_A));
    // Enter inserts and also ends the selection. That is why the keys in the following rows are
    // refused and the count stays at 1.
    EXPECT_TRUE(tool->keyPress(Qt::Key_Enter));
    EXPECT_EQ(inserted, 1);
    for (const Row& row : {Row{Qt::Key_Return, false}, Row{Qt::Key_Enter, false}, Row{Qt::Key_Backspace, false}})
        EXPECT_EQ(tool->keyPress(row.key), row.consumed) << row.key;
    EXPECT_EQ(inserted, 1);

    // A corner accepted through construction planes while nothing is chosen: no edges.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(1, 0, 0));
    // The planes x = 0, y = 0 and z = 0 meet in one point, so the third call completes a position
    // and raises the count from 1 to 2.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 1, 0));
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    EXPECT_EQ(inserted, 2);
    // The list still held B's edge from the Enter insertion, so finding it empty shows that the
    // second emission replaced it.
    EXPECT_TRUE(edges.empty());
}

// Near (1, 0) the two squares have coincident corners, and both are taken unless Shift limits the
// choice to B. Deleting through the panel button reports the chosen corners and returns the tool
// to choosing.
TEST_F(NodeCorrectTest, SharedCornerSelectedInBothSurfacesOrWithShiftInOne)
{
    struct Row
    {
        Qt::KeyboardModifiers mods;
        std::vector<int> surfaces;
    };
    for (const Row& row : {Row{Qt::NoModifier, {scene.idA, scene.idB}}, Row{Qt::ShiftModifier, {scene.idB}}}) {
        SCOPED_TRACE(int(row.mods));
        make();
        EXPECT_EQ(tool->snapping().points()->size(), 8u);
        // While choosing, many candidates are allowed so that coincident corners of several
        // surfaces can be found together; once a corner is selected, the limit drops to 1 for
        // placing it.
        EXPECT_EQ(tool->snapping().max_candidates(), 1000u);
        const Vec2f p = scene.at(Vec3f(1.01f, 0.01f, 0.0f), scene.idB);
        driver.move(p[0], p[1], row.mods);
        driver.press(row.mods);
        driver.release(row.mods);
        ASSERT_EQ(tool->selectedVertices().size(), row.surfaces.size());
        EXPECT_EQ(tool->snapping().max_candidates(), 1u);
        EXPECT_TRUE(panel.visible("button_delete_objects"));
        EXPECT_TRUE(panel.click("button_delete_objects"));
        std::vector<int> ids;
        for (const auto& s : deleted) {
            ids.push_back(s.surfaceId);
            EXPECT_EQ(s.boundaryIndex, 0);
            // The corner (1, 0): A's vertex 1, B's vertex 0.
            EXPECT_EQ(s.vertexIndex, s.surfaceId == scene.idA ? 1 : 0);
        }
        std::sort(ids.begin(), ids.end());  // candidate order: nearest first
        EXPECT_EQ(ids, row.surfaces);
        EXPECT_TRUE(tool->selectedVertices().empty());
        EXPECT_EQ(tool->snapping().max_candidates(), 1000u);
    }
}

// The hit is painted as A although x = 1.01 lies over B; without Shift the corner (1, 1) is still
// taken from both squares. Both elements are then excluded from snapping, which leaves 8 - 8 = 0
// points.
TEST_F(NodeCorrectTest, MoveEmitsTheNewVertexAndBackspaceDropsTheSelection)
{
    make();
    const Vec2f p = scene.at(Vec3f(1.01f, 0.99f, 0.0f), scene.idA);
    driver.move(p[0], p[1]);
    driver.press();
    driver.release();
    ASSERT_EQ(tool->selectedVertices().size(), 2u);
    // The general list without the selected elements: nothing left to snap to.
    EXPECT_EQ(tool->snapping().points()->size(), 0u);

    // Backspace with a selection drops the whole selection.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 3), Vec3d(0, 0, 1));
    EXPECT_TRUE(tool->keyPress(Qt::Key_Backspace));
    EXPECT_TRUE(tool->selectedVertices().empty());
    EXPECT_TRUE(tool->constraints().empty());
    // Without a selection it drops the last constraint.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 3), Vec3d(0, 0, 1));
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 3), Vec3d(1, 0, 0));
    EXPECT_TRUE(tool->keyPress(Qt::Key_Backspace));
    EXPECT_EQ(tool->constraints().size(), 1u);
    // One plane is held and no vertex is selected, so Return has nothing to apply and is not
    // consumed.
    EXPECT_FALSE(tool->keyPress(Qt::Key_Return));
    // The plane z = 3 is still held at this point; the position checked at the end has to come
    // from the next three planes alone.
    tool->reset();

    // Select again, then three construction planes give the new position.
    driver.move(p[0], p[1]);
    driver.press();
    driver.release();
    ASSERT_EQ(tool->selectedVertices().size(), 2u);
    tool->slotAddConstructionConstraint(Vec3d(1.5, 0, 0), Vec3d(1, 0, 0));
    tool->slotAddConstructionConstraint(Vec3d(0, 1.5, 0), Vec3d(0, 1, 0));
    // Completes x = 1.5, y = 1.5 and z = 0, which meet in (1.5, 1.5, 0). The move is emitted
    // without a further key and clears the selection.
    tool->slotAddConstructionConstraint(Vec3d(0, 0, 0), Vec3d(0, 0, 1));
    ASSERT_EQ(corrected.size(), 2u);
    EXPECT_NEAR((vertex.position - Vec3d(1.5, 1.5, 0)).norm(), 0.0, 1e-9);
    EXPECT_EQ(vertex.constraint_points.size(), 3u);
    EXPECT_TRUE(tool->selectedVertices().empty());
}

TEST_F(NodeCorrectTest, EmptyClickSwitchesToTheGeneralListWithOneCandidate)
{
    make();
    EXPECT_EQ(panel.hud.order(), (std::vector<std::string>{"button_reset", "button_remove_plane_constraint",
                                                           "button_remove_line_constraint", "button_delete_objects"}));
    scene.elementPicking.paint(0, 0, ModelingEdgeScene::kWidth, ModelingEdgeScene::kHeight, -1, -1);
    driver.move(0.02f, 0.02f);
    driver.press();
    driver.release();
    EXPECT_TRUE(tool->selectedVertices().empty());
    // The limit falls from 1000 to 1 although nothing was selected, and all 8 points remain
    // because no element is excluded.
    EXPECT_EQ(tool->snapping().max_candidates(), 1u);
    EXPECT_EQ(tool->snapping().points()->size(), 8u);
    EXPECT_EQ(panel.hintTexts(), (std::vector<QString>{"Use mousewheel to change selection radius",
                                                       "Select vertex or vertices", "Enable single vertex selection"}));
}
