/*
 * Checks that a mesh carries measured and rectified vertex positions side by side as properties
 * and can switch its points between them. The handles become valid only once init_point_positions
 * has run, after which apply_point_positions copies the chosen set into the points. A new section
 * must come with these properties already in place on its projected mesh.
 */
#include "FloorPlans/AreaSection.h"
#include "FloorPlans/RectifyableMesh.h"

#include <gtest/gtest.h>

using namespace Xol;

TEST(RectifyableMesh, PositionPropertiesAreAddedOnceAndSwitchPoints)
{
    RectifyableMesh mesh;
    EXPECT_FALSE(mesh.rectified_handle().is_valid());
    const auto v0 = mesh.add_vertex(Vec3d(0, 0, 0));
    const auto v1 = mesh.add_vertex(Vec3d(1, 0, 0));
    const auto v2 = mesh.add_vertex(Vec3d(0, 1, 0));
    mesh.add_face(v0, v1, v2);
    mesh.init_point_positions();
    const auto un = mesh.unrectified_handle();
    const auto re = mesh.rectified_handle();
    ASSERT_TRUE(un.is_valid());
    ASSERT_TRUE(re.is_valid());
    EXPECT_TRUE(mesh.property(re).persistent());
    for (auto vh : mesh.vertices()) {
        // The offsets are exact in binary, so the checks can use equality: v2 at (0, 1, 0) gets
        // the rectified position (0.25, 0.875, 0).
        mesh.property(un, vh) = mesh.point(vh);
        mesh.property(re, vh) = mesh.point(vh) + Vec3d(0.25, -0.125, 0);
    }
    // A second run keeps the values and the persistence setting.
    mesh.property(un).set_persistent(false);
    mesh.init_point_positions();
    EXPECT_EQ(mesh.unrectified_handle(), un);
    EXPECT_FALSE(mesh.property(un).persistent());
    EXPECT_EQ(mesh.property(re, v1), Vec3d(1.25, -0.125, 0));

    mesh.apply_point_positions(true);
    EXPECT_EQ(mesh.point(v2), Vec3d(0.25, 0.875, 0));
    mesh.apply_point_positions(false);
    EXPECT_EQ(mesh.point(v2), Vec3d(0, 1, 0));
    // Switching back once more shows that applying one set does not overwrite the other.
    mesh.apply_point_positions(true);
    EXPECT_EQ(mesh.point(v2), Vec3d(0.25, 0.875, 0));

    // A copy carries the properties under their names.
    RectifyableMesh copy = mesh;
    ASSERT_TRUE(copy.rectified_handle().is_valid());
    EXPECT_EQ(copy.property(copy.rectified_handle(), v1), Vec3d(1.25, -0.125, 0));
}

TEST(AreaSection, NewSectionIsEmptyWithPositionProperties)
{
    AreaSection section;
    EXPECT_EQ(section.height, 0.0);
    EXPECT_EQ(section.area, 0.0);
    EXPECT_EQ(section.areaMesh.n_vertices(), 0u);
    EXPECT_TRUE(section.projectedMesh.rectified_handle().is_valid());
    EXPECT_TRUE(section.projectedMesh.unrectified_handle().is_valid());
    EXPECT_FALSE(section.sectionPlane.is_valid());
    OpenMesh::HPropHandleT<SectionBoundaryInfo> info;
    // Looking the property up by name must lead to the same handle that the section keeps as a
    // member.
    ASSERT_TRUE(section.areaMesh.get_property_handle(info, "BoundaryInfo"));
    EXPECT_TRUE(section.areaMesh.property(info).persistent());
    EXPECT_EQ(info, section.boundaryInfo);
}
