#include "PoissonKit/FEMTreeIO.h"
#include "PoissonKit/Messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace Xol::prkit;

namespace {

NodeAndPointSample<float> sample(FEMTreeNode* node, float x, float y, float z, float w)
{
    NodeAndPointSample<float> s;
    s.node = node;
    s.sample.data[0] = x * w;
    s.sample.data[1] = y * w;
    s.sample.data[2] = z * w;
    s.sample.weight = w;
    return s;
}

}  // namespace

TEST(FEMTreeIO, ExtrapolatedFieldReachesEveryAncestorAndSkipsOutsidePoints)
{
    std::string reports;
    Messages::set_report_sink([&](std::string_view t) { reports += t; });
    FEMTree tree;
    tree.init_children(tree.spaceRoot());
    FEMTreeNode& low = tree.spaceRoot().children[0];
    tree.init_children(low);
    tree.reset_indices();
    using Data = Point<float, 3>;
    const std::vector<NodeAndPointSample<float>> samples = {
        sample(&low.children[0], 0.1f, 0.1f, 0.1f, 2.f),
        sample(&tree.spaceRoot().children[7], 0.9f, 0.9f, 0.9f, 1.f),
        sample(nullptr, 0.2f, 0.3f, 0.05f, 1.f),  // no node: found through the tree
        sample(nullptr, 1.5f, 0.5f, 0.5f, 1.f),   // outside the cube
        sample(&low, 0.1f, 0.1f, 0.1f, 0.f),      // no weight
    };
    const std::vector<Data> data = {Data{{2.f, 0.f, 0.f}}, Data{{0.f, 1.f, 0.f}}, Data{{0.f, 0.f, 1.f}},
                                    Data{{9.f, 9.f, 9.f}}, Data{{9.f, 9.f, 9.f}}};
    const auto field = SetExtrapolatedDataField(tree, samples, data);
    ASSERT_TRUE(field(tree.spaceRoot()));
    EXPECT_EQ(field(tree.spaceRoot())->weight, 4.f);
    EXPECT_EQ(field(tree.spaceRoot())->data[0], 2.f);
    EXPECT_EQ(field(low)->weight, 3.f);  // the first and the third sample
    EXPECT_EQ(field(low.children[0])->weight, 2.f);
    EXPECT_EQ(field(tree.spaceRoot().children[7])->weight, 1.f);
    EXPECT_FALSE(field(tree.spaceRoot().children[3]));
    EXPECT_NE(reports.find("Point is out of bounds"), std::string::npos) << reports;
    Messages::set_report_sink(nullptr);
}

TEST(FEMTreeIO, HeaderAndNodeRecordsAndFailedStreams)
{
    FEMTree tree(FEMTree::kDefaultBlockSize, true);
    tree.init_children(tree.spaceRoot());
    tree.spaceRoot().children[5].flags = 1;
    tree.reset_indices();
    std::ostringstream out;
    WriteParameter(out);
    WriteSignatures(out, {5, 5, 5});
    WriteXForm(out, XForm4f::identity());
    WriteTreeNodes(out, tree);
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), 92u + 1 + 8 + 8);  // padded root, its 8 children, the cube's 8
    std::int32_t head[6], offset;
    std::memcpy(head, bytes.data(), sizeof(head));
    EXPECT_EQ(std::vector<std::int32_t>(head, head + 6), (std::vector<std::int32_t>{0, 3, 3, 5, 5, 5}));
    float m[16];
    std::memcpy(m, bytes.data() + 24, sizeof(m));
    EXPECT_EQ(m[0], 1.f);
    EXPECT_EQ(m[1], 0.f);
    EXPECT_EQ(m[15], 1.f);
    std::memcpy(&offset, bytes.data() + 88, 4);
    EXPECT_EQ(offset, 1);
    // Depth first: padded root, the cube with its children (the sixth a ghost), then the
    // padding cells.
    const std::string records = bytes.substr(92);
    const std::string expected = {1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(records, expected);

    std::string reports;
    Messages::set_report_sink([&](std::string_view t) { reports += t; });
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_THROW(WriteParameter(failed), Xol::PoissonError);
    EXPECT_NE(reports.find("Failed to write tree file"), std::string::npos) << reports;
    Messages::set_report_sink(nullptr);
}
