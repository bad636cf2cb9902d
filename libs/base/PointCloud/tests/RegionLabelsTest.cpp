/*
 * Tests integer point labels, where -1 stands for no label. request_labels creates them,
 * request_region_labels moves the values of a "RegionLabels" property into "Labels", and
 * valid_point_mask erases the points labelled -1.
 */
#include "PointCloud/PointData.h"
#include "PointCloud/tests/ToolsTestSupport.h"

#include <gtest/gtest.h>

using namespace Xol;
using Xol::ToolsTest::cloud_of;

namespace {

PointData cloud_with(const std::vector<std::pair<std::string, std::vector<int>>>& int_properties)
{
    // The x of a point is its index, so the points left after a removal can be told by their x.
    PointData cloud = cloud_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    for (const auto& [name, values] : int_properties) {
        int h = -1;
        cloud.add_property<int>(h, name);
        // This replaces the whole vector, so a list must have three values to match the three
        // points.
        cloud.property<int>(h) = values;
    }
    return cloud;
}

}  // namespace

TEST(RegionLabelsTest, RequestAndConvert)
{
    PointData fresh = cloud_with({});
    fresh.request_labels();
    ASSERT_TRUE(fresh.labels());
    EXPECT_EQ(*fresh.labels(), (std::vector<int>{-1, -1, -1}));
    (*fresh.labels())[1] = 4;
    fresh.request_labels();  // an existing property is left alone
    EXPECT_EQ(*fresh.labels(), (std::vector<int>{-1, 4, -1}));

    PointData only_labels = cloud_with({{"Labels", {1, 2, 3}}});
    only_labels.request_region_labels();
    EXPECT_EQ(*only_labels.labels(), (std::vector<int>{1, 2, 3}));

    PointData none = cloud_with({});
    none.request_region_labels();  // nothing to convert: no labels are made
    EXPECT_FALSE(none.labels());

    PointData both = cloud_with({{"Labels", {1, 2, 3}}, {"RegionLabels", {7, -1, 8}}});
    // With both properties present the values of "RegionLabels" win, and that property is removed,
    // so a later call has nothing left to convert.
    both.request_region_labels();
    EXPECT_EQ(*both.labels(), (std::vector<int>{7, -1, 8}));
    int h = -1;
    EXPECT_FALSE(both.find_property<int>(h, "RegionLabels"));

    PointData old = cloud_with({{"RegionLabels", {5, 6, -1}}});
    old.request_region_labels();
    ASSERT_TRUE(old.labels());
    EXPECT_EQ(*old.labels(), (std::vector<int>{5, 6, -1}));
    EXPECT_FALSE(old.find_property<int>(h, "RegionLabels"));
}

TEST(RegionLabelsTest, ValidPointMaskDropsUnlabelledPoints)
{
    struct Case
    {
        std::vector<int> labels;
        size_t removed;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {{0, -1, 2}, 1, {0, 2}},
        {{0, 1, 2}, 0, {0, 1, 2}},
        {{-1, -1, -1}, 3, {}},
    };
    for (const Case& c : cases) {
        PointData cloud = cloud_with({{"Labels", c.labels}});
        // Despite its name the call changes the cloud: {0, -1, 2} returns 1 and leaves x = 0 and 2
        // in their old order.
        EXPECT_EQ(cloud.valid_point_mask(), c.removed);
        std::vector<float> xs;
        for (const Vec3f& p : *cloud.points())
            xs.push_back(p[0]);
        EXPECT_EQ(xs, c.xs);
    }
    PointData unlabelled = cloud_with({});
    // A cloud without labels counts as fully valid; missing labels are not read as -1.
    EXPECT_EQ(unlabelled.valid_point_mask(), 0u);
    EXPECT_EQ(unlabelled.size(), 3u);
}
