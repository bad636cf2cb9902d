// The overlay's labels on a real context: the label objects and their textures are made once
// and reused by every later rebuild, a changed text is rendered into the same texture, and the
// record shows only the labels of the current build. Also the cursor sphere's colour, which a
// colouring overlay borrows and the next one gives back.
#include "Interaction/InteractionToolOverlays.h"

#include "Interaction/MeasurementRuler.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/MeshRenderObject.h"

#include <gtest/gtest.h>

#include <set>

using namespace Xol;

namespace {

class OverlayLabelsGL : public Xol::Testing::GLTest
{
};

class OverlayLabelsRuler : public MeasurementsRuler
{
public:
    void setPicks(double height, bool secondPoint)
    {
        m_picks.clear();
        if (secondPoint) {
            m_picks.emplace_back(Vec3d(0, 0, 0));
            m_picks.emplace_back(Vec3d(0, 0, height));
            return;
        }
        // An angle: two labels.
        PlanePick floor, wall;
        floor.normal = Vec3d(0, 0, 1);
        floor.pickPoint = Vec3d(1, height, 0);
        wall.normal = Vec3d(0, 1, 0);
        m_picks.emplace_back(floor);
        m_picks.emplace_back(wall);
    }
};

GLuint overlay_labels_texture(const LineAlignedTextRenderObject& label)
{
    return label.m_layers.textureName(label.m_textureHandle);
}

}  // namespace

TEST_F(OverlayLabelsGL, RebuildsReuseLabelObjectsAndTextures)
{
    PickerRenderObjects record;
    OverlayLabelsRuler tool;
    std::set<GLuint> textures;
    std::set<const LineAlignedTextRenderObject*> objects;
    for (int i = 0; i < 10000; ++i) {
        // Mostly one distance label, its text changing every few rebuilds (as a slow mouse
        // does); every hundredth rebuild an angle with two labels.
        tool.setPicks(1.0 + 0.001 * (i / 25), i % 100 != 0);
        createPickerRenderObjects(record, tool);
        ASSERT_EQ(record.texts.size(), i % 100 != 0 ? 1u : 2u) << i;
        for (const auto& label : record.labelPool) {
            textures.insert(overlay_labels_texture(*label));
            objects.insert(label.get());
        }
    }
    EXPECT_EQ(record.labelPool.size(), 2u);
    EXPECT_EQ(objects.size(), 2u) << "no label object made after the first two";
    EXPECT_EQ(textures.size(), 2u) << "no texture made after the first two";

    // The shown label carries the last text, white, and clear() hides every label.
    tool.setPicks(2.5, true);
    createPickerRenderObjects(record, tool);
    ASSERT_EQ(record.texts.size(), 1u);
    EXPECT_EQ(record.texts[0]->m_text.toStdString(), measurementLengthText(2.5));
    EXPECT_GT(record.texts[0]->m_textureWidth, 0);
    record.clear();
    EXPECT_TRUE(record.texts.empty());
    EXPECT_EQ(record.labelPool.size(), 2u);
}

TEST_F(OverlayLabelsGL, CursorSphereGetsItsOwnColourBackAfterAColouredOverlay)
{
    PickerRenderObjects record;
    const Vec4f own(0.2f, 0.8f, 0.3f, 0.5f), red(1.0f, 0.0f, 0.0f, 0.6f);
    record.cursorSphere->m_baseColor = own;
    OverlayBuild coloured;
    coloured.placeSphere(Vec3f(0, 0, 0), true, 0.5f);
    coloured.cursorSphere.colored = true;
    coloured.cursorSphere.color = red;
    upload(record, coloured);
    upload(record, coloured);
    EXPECT_EQ(record.cursorSphere->m_baseColor, red);
    OverlayBuild plain;
    plain.placeSphere(Vec3f(0, 0, 0), true, 0.5f);
    upload(record, plain);
    EXPECT_EQ(record.cursorSphere->m_baseColor, own) << "another tool's sphere is not left red";
    EXPECT_TRUE(record.cursorSphere->m_visible);
}
