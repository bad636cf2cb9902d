/*
 * The tests check the small records that tools pass through signals: what a default-constructed
 * one holds, whether Qt finds each type by name after registration, and whether a QVariant keeps
 * its own copy.
 */
#include "Interaction/ToolRecords.h"

#include <QMetaType>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Xol;
using ToolRecords::InsertionEdge;

using ToolRecords::SurfacePoint;
using ToolRecords::SurfacePointVec;
using ToolRecords::register_tool_record_metatypes;

TEST(ToolRecords, DefaultsNameNothing) {
    const ToolRecords::SurfaceBoundary none;
    EXPECT_TRUE(none.is_none());
    EXPECT_EQ(none.surfaceId, -1);
    EXPECT_EQ(none.boundaryIndex, -1);
    // Index 0 is a real boundary, so only the -1 defaults may count as none.
    EXPECT_FALSE((ToolRecords::SurfaceBoundary{0x10000, 0}).is_none());
    const SurfacePoint point;
    EXPECT_EQ(point, (SurfacePoint{-1, -1, -1}));
    const InsertionEdge edge;
    EXPECT_EQ(edge.element_id, -1);
    EXPECT_EQ(edge.vertex_index, -1);
}

TEST(ToolRecords, EveryPayloadIsAMetaTypeUnderItsSignalName) {
    register_tool_record_metatypes();
    register_tool_record_metatypes();  // twice is harmless
    // The names are qualified with tool classes, while the types live in ToolRecords, so each
    // spelling has to be registered explicitly.
    const char* names[] = {"ConstraintVertex",
                           "ConstraintVertexVec",
                           "std::vector<ConstraintVertex>",
                           "ModelingSplitEdge::InsertionEdge",
                           "std::vector<ModelingSplitEdge::InsertionEdge>",
                           "ModelingNodeCorrect::SurfacePoint",
                           "std::vector<ModelingNodeCorrect::SurfacePoint>",
                           "ModelingIntersect::SurfaceBoundary"};
    for (const char* name : names) EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
    // A valid name could still belong to another type, so two of them are compared with the actual
    // C++ type.
    EXPECT_EQ(QMetaType::fromName("ModelingIntersect::SurfaceBoundary"), QMetaType::fromType<ToolRecords::SurfaceBoundary>());
    EXPECT_EQ(QMetaType::fromName("std::vector<ModelingNodeCorrect::SurfacePoint>"), QMetaType::fromType<SurfacePointVec>());

    // Records travel by value: a copy inside a variant is independent of the source.
    SurfacePointVec points{{0x10000, 0, 3}, {0x10001, 1, 0}};
    const QVariant carried = QVariant::fromValue(points);
    // The source changes from 3 to 9 after the copy, and the variant must still hold 3.
    points[0].vertexIndex = 9;
    EXPECT_EQ(carried.value<SurfacePointVec>()[0].vertexIndex, 3);
    ConstraintVertex v(Vec3d(1, 2, 3));
    v.label_hashes.insert("a");
    const QVariant vertex = QVariant::fromValue(v);
    // The same check for a record with a container inside: emptying the source must leave "a" in
    // the carried copy.
    v.label_hashes.clear();
    EXPECT_EQ(vertex.value<ConstraintVertex>().label_hashes.count("a"), 1u);
}
