/*
 * Checks the OpenMesh binary form of SectionBoundaryInfo and LayerId, first alone and then inside
 * a whole OM stream. The first test sends values through round_trip, which runs store and restore
 * over one string buffer; the last lets write_mesh and read_mesh do the same for properties marked
 * persistent. Both run with and without byte swapping, since a value must come back equal in
 * either order as long as writer and reader agree on it. The tilt of a boundary normal is tested
 * apart, without a stream.
 */
#include "FloorPlans/LayerId.h"
#include "FloorPlans/RectifyableMesh.h"
#include "FloorPlans/SectionBoundaryInfo.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Xol;

namespace {

// A value through store and restore, with or without byte swapping; returns the bytes written.
template <class T>
std::string round_trip(const T& value, bool swap, T& back)
{
    std::ostringstream out;
    // Both calls return the number of bytes they handled, so equality with the fixed size_of()
    // shows that no record was cut short.
    EXPECT_EQ(OpenMesh::IO::binary<T>::store(out, value, swap), OpenMesh::IO::binary<T>::size_of());
    std::istringstream in(out.str());
    EXPECT_EQ(OpenMesh::IO::binary<T>::restore(in, back, swap), OpenMesh::IO::binary<T>::size_of());
    return out.str();
}

}  // namespace

TEST(MeshPropertyStream, BoundaryInfoTakes25BytesAndKindIsNeverSwapped)
{
    EXPECT_EQ(OpenMesh::IO::binary<SectionBoundaryInfo>::size_of(), 25u);
    const SectionBoundaryInfo info{Vec3d(0.5, -1.25, 3.0), SectionBoundaryInfo::Hole};
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        SectionBoundaryInfo back;
        const std::string bytes = round_trip(info, swap, back);
        ASSERT_EQ(bytes.size(), 25u);
        EXPECT_EQ(back, info);
        // Three doubles fill bytes 0 to 23, so the kind is byte 24; Hole must be stored as 2 in
        // both orders.
        EXPECT_EQ(bytes[24], char(2));
    }
    SectionBoundaryInfo plain, swapped;
    const std::string a = round_trip(info, false, plain);
    const std::string b = round_trip(info, true, swapped);
    // Each double is reversed whole.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a[std::size_t(i)], b[std::size_t(7 - i)]);

    // 20 bytes hold two doubles and half of the third; a short read must report 0, not the bytes
    // it got.
    std::istringstream shortStream(a.substr(0, 20));
    SectionBoundaryInfo partial;
    EXPECT_EQ(OpenMesh::IO::binary<SectionBoundaryInfo>::restore(shortStream, partial, false), 0u);

    LayerId layer{-7}, layerBack;
    EXPECT_EQ(round_trip(layer, true, layerBack).size(), 4u);
    EXPECT_EQ(layerBack, layer);
}

TEST(MeshPropertyStream, TiltedNormals)
{
    // These cases pin the limit between 5.7 and 11.3 degrees; a default value must count as not
    // tilted.
    EXPECT_FALSE((SectionBoundaryInfo{Vec3d(1, 0, 0), 1}.is_tilted()));
    EXPECT_FALSE((SectionBoundaryInfo{Vec3d(1, 0, 0.1), 1}.is_tilted()));  // about 5.7 degrees
    EXPECT_TRUE((SectionBoundaryInfo{Vec3d(1, 0, 0.2), 1}.is_tilted()));   // about 11.3 degrees
    EXPECT_FALSE(SectionBoundaryInfo{}.is_tilted());
}

TEST(MeshPropertyStream, PersistentPropertiesTravelThroughOmStreams)
{
    RectifyableMesh mesh;
    const auto a = mesh.add_vertex(Vec3d(0, 0, 0)), b = mesh.add_vertex(Vec3d(1, 0, 0)),
               c = mesh.add_vertex(Vec3d(0, 1, 0));
    const auto f = mesh.add_face(a, b, c);
    OpenMesh::FPropHandleT<LayerId> layer;
    OpenMesh::HPropHandleT<SectionBoundaryInfo> info;
    mesh.add_property(layer, "LayerId");
    mesh.add_property(info, "BoundaryInfo");
    mesh.property(layer).set_persistent(true);
    mesh.property(info).set_persistent(true);
    mesh.property(layer, f) = LayerId{1};
    // The triangle's six halfedges get x = 0 to 5 and kinds 0, 1, 2, 0, 1, 2, so a shifted record
    // cannot compare equal.
    for (auto h : mesh.halfedges())
        mesh.property(info, h) = SectionBoundaryInfo{Vec3d(h.idx(), 0.5, 0), uint8_t(h.idx() % 3)};

    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        OpenMesh::IO::Options options(OpenMesh::IO::Options::Binary | OpenMesh::IO::Options::Custom);
        if (swap)
            options += OpenMesh::IO::Options::Swap;
        std::stringstream stream;
        ASSERT_TRUE(OpenMesh::IO::write_mesh(mesh, stream, ".om", options));

        RectifyableMesh back;
        OpenMesh::FPropHandleT<LayerId> backLayer;
        OpenMesh::HPropHandleT<SectionBoundaryInfo> backInfo;
        back.add_property(backLayer, "LayerId");
        back.add_property(backInfo, "BoundaryInfo");
        OpenMesh::IO::Options readOptions(OpenMesh::IO::Options::Custom);
        if (swap)  // the OM reader is told the stream's byte order
            readOptions += OpenMesh::IO::Options::Swap;
        ASSERT_TRUE(OpenMesh::IO::read_mesh(back, stream, ".om", readOptions));
        // The handles of mesh index back from here on, which needs equal counts and the same
        // element order.
        ASSERT_EQ(back.n_halfedges(), mesh.n_halfedges());
        EXPECT_EQ(back.property(backLayer, f), LayerId{1});
        for (auto h : mesh.halfedges())
            EXPECT_EQ(back.property(backInfo, h), mesh.property(info, h));
    }
}
