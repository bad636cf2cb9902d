// Colour picking: the id decoder over bottom-up images, the registry, and the mesh and point
// cloud picking objects.
#include "Interaction/MeshPickingObject.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "Interaction/SplatCloudPickingObject.h"
#include "PointCloud/PointData.h"
#include "Utils/ColorConversion.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// Writes the id colour into pixel (x, y) (y from the top) of a bottom-up RGBA8 image.
void putId(std::vector<std::uint8_t>& image, int width, int height, int x, int y, int id)
{
    const Vec4uc c = id_to_pick_color(id);
    const std::size_t o = 4 * (std::size_t(x) + std::size_t(width) * std::size_t(height - 1 - y));
    for (int k = 0; k < 4; ++k)
        image[o + std::size_t(k)] = c[k];
}

// The triangle (0, 0, 0), (3, 0, 0), (0, 3, 0) facing +z and a separate one facing -z.
TriMeshd twoTriangles()
{
    TriMeshd mesh;
    auto a = mesh.add_vertex(Vec3d(0, 0, 0));
    auto b = mesh.add_vertex(Vec3d(3, 0, 0));
    auto c = mesh.add_vertex(Vec3d(0, 3, 0));
    mesh.add_face(a, b, c);
    auto d = mesh.add_vertex(Vec3d(10, 0, 0));
    auto e = mesh.add_vertex(Vec3d(10, 3, 0));
    auto f = mesh.add_vertex(Vec3d(13, 0, 0));
    mesh.add_face(d, e, f);   // clockwise seen from +z: normal -z
    return mesh;
}

}  // namespace

TEST(ObjectPrimitiveColorPicking, PixelsAreReadBottomUp)
{
    ObjectPrimitiveColorPicking picking;
    picking.resize(3, 2);
    EXPECT_EQ(picking.object_id_image().size(), 24u);
    EXPECT_EQ(picking.primitive_id_image().size(), 24u);
    putId(picking.object_id_image(), 3, 2, 2, 0, 5);       // top right
    putId(picking.primitive_id_image(), 3, 2, 2, 0, 254);
    putId(picking.object_id_image(), 3, 2, 0, 1, 7);       // bottom left
    putId(picking.primitive_id_image(), 3, 2, 0, 1, 0);

    struct Case
    {
        int x, y, object, primitive;
    };
    const Case cases[] = {{2, 0, 5, 254}, {0, 1, 7, 0}, {1, 1, -1, -1}, {3, 0, -1, -1}, {0, 2, -1, -1}, {-1, 0, -1, -1}};
    for (const Case& c : cases) {
        picking.pick_pixel(c.x, c.y);
        EXPECT_EQ(picking.object_id(), c.object) << c.x << "," << c.y;
        EXPECT_EQ(picking.primitive_id(), c.primitive) << c.x << "," << c.y;
    }
}

TEST(ObjectPrimitiveColorPicking, FractionsRoundToPixels)
{
    ObjectPrimitiveColorPicking picking;
    picking.resize(3, 3);
    // (0.5, 0.5) rounds 1.5 up to 2 in both directions: column 2 of the first stored row.
    const Vec4uc c = id_to_pick_color(9);
    for (int k = 0; k < 4; ++k)
        picking.object_id_image()[4 * 2 + std::size_t(k)] = c[k];
    picking.pick(0.5f, 0.5f);
    EXPECT_EQ(picking.object_id(), 9);
    EXPECT_EQ(picking.primitive_id(), -1);   // cleared pixel
    picking.pick(1.0f, 0.5f);                // right edge rounds to the width
    EXPECT_EQ(picking.object_id(), -1);
    picking.pick(0.5f, 0.5f);
    picking.pick(-1.0f, -1.0f);              // forgets the last pick
    EXPECT_EQ(picking.object_id(), -1);
    // Before any resize nothing is read.
    ObjectPrimitiveColorPicking empty;
    empty.pick(0.0f, 0.0f);
    EXPECT_EQ(empty.object_id(), -1);
}

TEST(ObjectPrimitiveColorPicking, ImagesShorterThanTheSizeAreNotReadPastTheirEnd)
{
    ObjectPrimitiveColorPicking picking;
    picking.resize(4, 4);
    picking.object_id_image().resize(8);   // a read-back of another size
    picking.pick_pixel(3, 0);
    EXPECT_EQ(picking.object_id(), -1);
    EXPECT_EQ(picking.primitive_id(), -1);
}

TEST(ObjectPrimitiveColorPicking, RegistryAndPickedObject)
{
    const TriMeshd mesh = twoTriangles();
    ObjectPrimitiveColorPicking picking;
    picking.resize(2, 1);
    Matrix4x4 pose = Matrix4x4::translation(Vec3d(10, 0, 0));
    auto first = std::make_shared<MeshPickingObject>(&mesh);
    auto second = std::make_shared<MeshPickingObject>(&mesh, pose);
    testing::internal::CaptureStderr();
    picking.add_object(first, 5);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "");
    testing::internal::CaptureStderr();
    picking.add_object(second, 5);
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()),
              "WARNING: ObjectPrimitiveColorPicking: overwriting existing entry with id 5\n");
    EXPECT_EQ(picking.objects().size(), 1u);

    putId(picking.object_id_image(), 2, 1, 0, 0, 5);
    putId(picking.primitive_id_image(), 2, 1, 0, 0, 1);
    putId(picking.object_id_image(), 2, 1, 1, 0, 6);   // drawn, never registered

    picking.pick_pixel(0, 0);
    std::shared_ptr<PickingObjectBase> object;
    Matrix4x4 transform;
    ASSERT_TRUE(picking.get_picked_object(object, &transform));
    EXPECT_EQ(object, second);
    EXPECT_EQ(transform, pose);
    EXPECT_TRUE(picking.get_picked_object(object));   // no transform wanted
    Vec3f n;
    ASSERT_TRUE(picking.get_picked_normal(n));
    EXPECT_FLOAT_EQ(n[2], -1.0f);

    picking.pick_pixel(1, 0);
    EXPECT_EQ(picking.object_id(), 6);
    EXPECT_FALSE(picking.get_picked_object(object));
    EXPECT_EQ(object, nullptr);
    EXPECT_FALSE(picking.get_picked_normal(n));

    picking.clear();
    picking.pick_pixel(0, 0);
    EXPECT_EQ(picking.object_id(), 5);   // images stay
    EXPECT_FALSE(picking.get_picked_object(object));
}

TEST(MeshPickingObject, CentroidAndNormalThroughTheTransform)
{
    const TriMeshd mesh = twoTriangles();
    Matrix4x4 pose = Matrix4x4::translation(Vec3d(1, 2, 3));
    pose.multiply_right(Matrix4x4::scaling(Vec3d(2, 2, 2)));
    MeshPickingObject picking(&mesh, pose);
    EXPECT_EQ(picking.count(), 2);
    EXPECT_EQ(picking.geometry(), &mesh);
    Vec3f p;
    ASSERT_TRUE(picking.position(p, 0));
    EXPECT_FLOAT_EQ(p[0], 1.0f + 2.0f);   // centroid (1, 1, 0) scaled by 2, moved by (1, 2, 3)
    EXPECT_FLOAT_EQ(p[1], 2.0f + 2.0f);
    EXPECT_FLOAT_EQ(p[2], 3.0f);
    Vec3f n;
    ASSERT_TRUE(picking.normal(n, 0));
    EXPECT_FLOAT_EQ(n[2], 2.0f);   // not renormalised
    // Out of range: false, output unchanged.
    const Vec3f before = p;
    EXPECT_FALSE(picking.position(p, 2));
    EXPECT_FALSE(picking.position(p, -1));
    EXPECT_FALSE(picking.normal(p, 2));
    EXPECT_EQ(p, before);
}

TEST(SplatCloudPickingObject, PointsAndNormals)
{
    PointData cloud;
    cloud.request_points();
    cloud.resize(2);
    (*cloud.points())[0] = Vec3f(1, 2, 3);
    (*cloud.points())[1] = Vec3f(4, 5, 6);
    SplatCloudPickingObject picking(&cloud, Matrix4x4::translation(Vec3d(0, 0, 10)));
    EXPECT_EQ(picking.count(), 2);
    Vec3f p(0, 0, 0);
    ASSERT_TRUE(picking.position(p, 1));
    EXPECT_EQ(p, Vec3f(4, 5, 16));
    EXPECT_FALSE(picking.position(p, 2));
    Vec3f n(7, 7, 7);
    EXPECT_FALSE(picking.normal(n, 0));   // no normals in the cloud
    EXPECT_EQ(n, Vec3f(7, 7, 7));
    cloud.request_normals();
    (*cloud.normals())[0] = Vec3f(0, 1, 0);
    ASSERT_TRUE(picking.normal(n, 0));
    EXPECT_EQ(n, Vec3f(0, 1, 0));   // the translation does not move a direction
}
