// The overlay record on a real context: upload hands only non-empty lists to their objects
// with the build's depth offsets, and clear empties lists, scaling, meshes and the sphere's
// visibility while colours, dashes and depth offsets stay.
#include "Interaction/PickerRenderObjects.h"

#include "OpenGL/testing/GLTestFixture.h"
#include "OpenGL/TextRenderObject.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/PrimitiveRenderObjects.h"

#include <gtest/gtest.h>

using namespace Xol;

namespace {

class PickerRecordGL : public Xol::Testing::GLTest
{
};

OverlayBuild picker_record_sample_build()
{
    OverlayBuild b;
    b.depthOffsets.lines = 0.1f;
    b.depthOffsets.points = 0.06f;
    b.depthOffsets.planes = 0.05f;
    b.addSegment(b.lines, Vec3f(0, 0, 0), Vec3f(1, 0, 0), overlayColor(9, 1.0f), 8.0f);
    b.addPoint(Vec3f(0, 0, 0), overlayColor(9, 1.0f), 12.0f);
    b.addPoint(Vec3f(1, 0, 0), overlayColor(9, 1.0f), 12.0f);
    PlaneQuad q;
    initOverlayPlane(q);
    q.frame.set_frame_from_normal(Vec3d(0, 0, 0), Vec3d(0, 0, 1), 2.0, 2.0, true);
    b.planes.push_back(q);
    b.shadeMesh.set = true;
    auto v0 = b.shadeMesh.mesh.add_vertex(Vec3d(0, 0, 0));
    auto v1 = b.shadeMesh.mesh.add_vertex(Vec3d(1, 0, 0));
    auto v2 = b.shadeMesh.mesh.add_vertex(Vec3d(1, 1, 0));
    auto v3 = b.shadeMesh.mesh.add_vertex(Vec3d(0, 1, 0));
    b.shadeMesh.mesh.add_face(v0, v1, v2);
    b.shadeMesh.mesh.add_face(v0, v2, v3);
    b.shadeMesh.mesh.request_face_normals();
    b.shadeMesh.mesh.update_face_normals();
    b.placeSphere(Vec3f(1, 2, 3), true, 0.25f);
    return b;
}

}  // namespace

TEST_F(PickerRecordGL, UploadsNonEmptyListsAndClearKeepsStyle)
{
    PickerRenderObjects record;
    EXPECT_EQ(record.planeSize, 20.0);
    EXPECT_FALSE(record.cursorSphere->m_visible);
    record.plainLines->m_depthOffset = 0.7f;
    record.lines->m_dashDistance = 0.1f;
    record.lines->m_scaling = 3.0f;
    record.cursorSphere->m_baseColor = Vec4f(0.1f, 0.2f, 0.3f, 0.5f);

    upload(record, picker_record_sample_build());
    EXPECT_EQ(record.lines->vertices().size(), 2u);
    EXPECT_EQ(record.lines->m_depthOffset, 0.1f);
    EXPECT_EQ(record.lines->m_scaling, 1.0f);
    EXPECT_EQ(record.points->vertices().size(), 2u);
    EXPECT_EQ(record.points->m_depthOffset, 0.06f);
    EXPECT_EQ(record.planes->quads().size(), 1u);
    EXPECT_GT(record.planes->triangleCount(), 0);
    EXPECT_EQ(record.planes->m_depthOffset, 0.05f);
    EXPECT_TRUE(record.plainLines->vertices().empty());
    EXPECT_EQ(record.plainLines->m_depthOffset, 0.7f);  // empty list: object untouched
    EXPECT_EQ(record.solidPlanes->quads().size(), 0u);
    EXPECT_EQ(record.shadeMesh->faceCount(), 2u);
    EXPECT_EQ(record.shadeMesh->m_baseColor, Vec4f(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_TRUE(record.cursorSphere->m_visible);
    EXPECT_EQ(record.cursorSphere->position(), Vec3f(1, 2, 3));
    EXPECT_EQ(record.cursorSphere->scale(), 0.25f);

    record.texts.push_back(nullptr);
    record.clear();
    EXPECT_TRUE(record.lines->vertices().empty());
    EXPECT_TRUE(record.points->vertices().empty());
    EXPECT_TRUE(record.planes->quads().empty());
    EXPECT_EQ(record.planes->triangleCount(), 0);
    EXPECT_TRUE(record.texts.empty());
    EXPECT_EQ(record.shadeMesh->faceCount(), 0u);
    EXPECT_FALSE(record.cursorSphere->m_visible);
    EXPECT_EQ(record.lines->m_dashDistance, 0.1f);
    EXPECT_EQ(record.lines->m_depthOffset, 0.1f);
    EXPECT_EQ(record.shadeMesh->m_baseColor, Vec4f(0.8f, 0.8f, 0.8f, 1.0f));
    EXPECT_EQ(record.cursorSphere->m_baseColor, Vec4f(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(record.cursorSphere->position(), Vec3f(1, 2, 3));  // only hidden

    // An empty build leaves everything empty and the sphere hidden.
    upload(record, OverlayBuild{});
    EXPECT_TRUE(record.lines->vertices().empty());
    EXPECT_FALSE(record.cursorSphere->m_visible);
}
