/*
 * Checks that composed vertex factories agree on size, disk type, buffer layout and vertex
 * arithmetic. Factories nest, so a sample is a position followed by an inner vertex, and reaching
 * a normal or color takes two get calls. The buffer tests go through the factory, while the
 * arithmetic tests work on its VertexType directly.
 */
#include "PoissonKit/VertexFactory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Xol::prkit;
using namespace Xol::prkit::VertexFactory;

namespace {
using Position = PositionFactory<float, 3>;
using Normal = NormalFactory<float, 3>;
using Value = ValueFactory<float>;
using Color = RGBColorFactory<float>;
using Empty = EmptyFactory<float>;
using PlainSample = Factory<float, Position, Factory<float, Normal, Empty>>;
using ColorSample = Factory<float, Position, Factory<float, Normal, Color>>;
}  // namespace

TEST(VertexFactory, BufferSizesAndTypeCodes)
{
    // Sizes are in bytes of 4-byte floats, and Empty adds nothing: (3 + 3) * 4 = 24, and a color
    // brings it to 36.
    EXPECT_EQ(PlainSample().buffer_size(), 24u);
    EXPECT_EQ(ColorSample().buffer_size(), 36u);
    EXPECT_EQ(Color().buffer_size(), 12u);
    EXPECT_EQ(Empty().buffer_size(), 0u);
    // The extra parentheses keep the macro from splitting its arguments at the template commas.
    EXPECT_EQ((Factory<float, Position, Normal, Value, Color>().buffer_size()), 40u);
    EXPECT_EQ((Factory<float, Position, Value, Empty>().buffer_size()), 16u);

    // The disk code doesn't affect the buffer: a default Color reports 1 here yet still takes 12
    // bytes above.
    EXPECT_EQ(int(Color().type_on_disk()), 1);
    EXPECT_EQ(int(Position().type_on_disk()), 4);
    EXPECT_EQ(int(Normal().type_on_disk()), 4);
    EXPECT_EQ(int(Value().type_on_disk()), 4);
    EXPECT_EQ(int(Color(TypeOnDisk::Float).type_on_disk()), 4);

    EXPECT_FALSE((has_color_v<Factory<float, Position, Normal, Value, Empty>>));
    EXPECT_TRUE((has_color_v<Factory<float, Position, Value, Color>>));
    EXPECT_TRUE(has_color_v<ColorSample>);
}

TEST(VertexFactory, BufferLayoutIsPartsInOrderAndRoundTrips)
{
    const ColorSample factory;
    ColorSample::VertexType sample = factory();
    EXPECT_EQ(sample, ColorSample::VertexType());  // the default vertex is all zero

    // Nine floats fill the 36 bytes exactly: position, normal, then color, which must come through
    // unscaled.
    const float values[9] = {1, 2, 3, 4, 5, 6, 0, 128, 255};
    std::vector<char> buffer(factory.buffer_size());
    std::memcpy(buffer.data(), values, sizeof(values));
    factory.from_buffer(buffer.data(), sample);
    const auto& position = sample.get<0>();
    const auto& normal = sample.get<1>().get<0>();
    const auto& color = sample.get<1>().get<1>();
    EXPECT_EQ(position[0], 1.f);
    EXPECT_EQ(position[2], 3.f);
    EXPECT_EQ(normal[1], 5.f);
    EXPECT_EQ(color[1], 128.f);
    EXPECT_EQ(color[2], 255.f);

    std::vector<char> back(factory.buffer_size());
    factory.to_buffer(sample, back.data());
    // This compares raw bytes, so each float must survive unchanged.
    EXPECT_EQ(back, buffer);
}

TEST(VertexTypes, WeightedSumsActPartByPart)
{
    using Sample = ColorSample::VertexType;
    Sample a;
    a.get<0>() = Point<float, 3>{{1, 2, 3}};
    a.get<1>().get<0>() = Point<float, 3>{{0, 0, 1}};
    a.get<1>().get<1>() = Point<float, 3>{{10, 20, 30}};
    Sample b = a;
    b.get<1>().get<1>() = Point<float, 3>{{30, 40, 50}};
    // For the first color channel, 10 * 2 + 30 = 50.
    Sample sum = a * 2.f + b;
    EXPECT_EQ(sum.get<0>(), (Point<float, 3>{{3, 6, 9}}));
    EXPECT_EQ(sum.get<1>().get<1>(), (Point<float, 3>{{50, 80, 110}}));
    sum /= 3.f;
    // The normal's z was 1 * 2 + 1 = 3 before the division.
    EXPECT_FLOAT_EQ(sum.get<1>().get<0>()[2], 1.f);
    EXPECT_FLOAT_EQ((Point<float, 3>{{3, 4, 0}}).square_norm(), 25.f);

    using WithValue = Factory<float, Position, Value, Empty>::VertexType;
    WithValue v;
    // A Value part is assigned as a plain float, and scaling must reach it too.
    v.get<1>() = 2.f;
    v *= 1.5f;
    EXPECT_FLOAT_EQ(v.get<1>(), 3.f);
}
