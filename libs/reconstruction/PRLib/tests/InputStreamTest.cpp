/*
 * Checks how caller-owned arrays of positions, normals, colours and mask bytes become the samples
 * a reconstruction reads. Synthetic clouds encode the point index in the coordinates, so a
 * delivered sample tells which point it came from and whether its normal belongs to it. The
 * streams are drained one sample at a time, in batches, through a transform and by a bounding-box
 * pass, and the results are compared. Pages without access rights turn a forbidden read into a
 * crash instead of a silent pass. The last test covers the shared input record: which missing
 * arrays it refuses, what it reports and what a reset clears.
 */
#include "PRLib/ArrayInputDataStream.h"
#include "PRLib/PRInterface.h"
#include "PRLib/PRVertexTypes.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/RunControl.h"
#include "PoissonKit/ThreadPool.h"
#include "PoissonKit/TransformedInputDataStream.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <vector>

using namespace Xol;

namespace {

using PlainFactory = PRVertex::InputSampleFactory<PRVertex::PlainAuxFactory>;
using ColorFactory = PRVertex::InputSampleFactory<PRVertex::ColorAuxFactory>;
using PlainSample = PlainFactory::VertexType;

// n points; point i has position (i, i + 0.25, i + 0.5) and normal (-i, 0, 1).
struct Cloud
{
    // Packed x, y, z: point i starts at element 3 * i, which the tests rely on when they overwrite
    // single coordinates.
    std::vector<float> positions;
    std::vector<float> normals;
    // Quarters and halves are exact in a float at the sizes used here (up to 30000 points), so the
    // tests may compare with plain equality.
    explicit Cloud(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            positions.insert(positions.end(), {float(i), float(i) + 0.25f, float(i) + 0.5f});
            normals.insert(normals.end(), {-float(i), 0.f, 1.f});
        }
    }
};

// The point indices a full pass delivers, checking every sample against its point.
template <class Stream>
std::vector<int> pass(Stream& stream)
{
    // Reads from wherever the stream stands and does not restart it, so a second call on a drained
    // stream returns an empty list.
    std::vector<int> indices;
    typename Stream::Sample sample;
    while (stream.read(sample))
    {
        const auto& p = sample.template get<0>();
        const auto& n = sample.template get<1>().template get<0>();
        // The index is recovered from x, so this helper suits only clouds with unchanged x values
        // and streams without a transform.
        const int i = int(p[0]);
        EXPECT_EQ(p[1], float(i) + 0.25f);
        EXPECT_EQ(p[2], float(i) + 0.5f);
        EXPECT_EQ(n[0], -float(i));
        EXPECT_EQ(n[2], 1.f);
        indices.push_back(i);
    }
    return indices;
}

// One page that no access may touch: a read there ends the test binary.
struct ForbiddenPage
{
    void* page;
    // PROT_NONE gives a valid, non-null address whose first load faults, so a null check in the
    // stream cannot hide a read.
    ForbiddenPage() { page = ::mmap(nullptr, std::size_t(::getpagesize()), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); }
    ~ForbiddenPage() { ::munmap(page, std::size_t(::getpagesize())); }
    template <class T>
    const T* as() const { return static_cast<const T*>(page); }
};

}  // namespace

TEST(ArrayInputDataStream, MaskSelectsPointsInIndexOrderInEveryPass)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> mask;  // empty: no mask
        std::size_t count;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"no mask", {}, 5, {0, 1, 2, 3, 4}},
        {"first masked", {0, 0, 1, 1, 1}, 5, {2, 3, 4}},
        {"last masked", {1, 1, 1, 0, 0}, 5, {0, 1, 2}},
        {"middle masked, any non-zero byte uses", {255, 0, 7, 0, 1}, 5, {0, 2, 4}},
        {"all masked", {0, 0, 0, 0, 0}, 5, {}},
        {"no points", {}, 0, {}},
        {"single used point", {0, 0, 0, 0, 9}, 5, {4}},
    };
    const Cloud cloud(5);
    const PlainFactory factory;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An empty vector's data() need not be null, so the case without a mask passes null
        // explicitly.
        ArrayInputDataStream<PlainFactory> stream(factory, cloud.positions.data(), cloud.normals.data(), nullptr,
                                                  c.mask.empty() ? nullptr : c.mask.data(), c.count);
        EXPECT_EQ(pass(stream), c.expected);
        EXPECT_EQ(pass(stream), std::vector<int>{});  // exhausted until restarted
        stream.restart();
        EXPECT_EQ(pass(stream), c.expected);
        stream.restart();
        // Room for 10 is more than the 5 points of the largest case, so the batch read must stop
        // at the end and return the short count, 3 for "first masked".
        std::vector<PlainSample> batch(10);
        EXPECT_EQ(stream.read(batch.data(), 10), c.expected.size());
    }
}

TEST(ArrayInputDataStream, ReadAfterTheEndLeavesTheSampleUntouched)
{
    const Cloud cloud(2);
    const PlainFactory factory;
    ArrayInputDataStream<PlainFactory> stream(factory, cloud.positions.data(), cloud.normals.data(), nullptr, nullptr, 2);
    PlainSample sample;
    ASSERT_TRUE(stream.read(sample));
    ASSERT_TRUE(stream.read(sample));
    // Point 1 left (1, 1.25, 1.5) with normal (-1, 0, 1) in the sample. The values 42 and -7 occur
    // nowhere in the cloud, so even rewriting the last point would show.
    sample.get<0>()[0] = 42.f;
    sample.get<1>().get<0>()[1] = -7.f;
    const PlainSample before = sample;
    EXPECT_FALSE(stream.read(sample));
    EXPECT_EQ(sample, before);
}

TEST(ArrayInputDataStream, ColourBytesArriveAsUnscaledFloatsAndThePlainStreamNeverReadsThem)
{
    const Cloud cloud(3);
    const std::vector<std::uint8_t> colors = {0, 128, 255, 1, 2, 3, 77, 0, 254};
    // Dropping the middle point shows that colours are indexed by point and not by samples
    // delivered: the second sample must take bytes 6 to 8 (77, 0, 254), not 1, 2, 3.
    const std::vector<std::uint8_t> mask = {1, 0, 1};
    const ColorFactory factory = PRVertex::make_input_sample_factory(PRVertex::ColorAuxFactory());
    ArrayInputDataStream<ColorFactory> stream(factory, cloud.positions.data(), cloud.normals.data(), colors.data(),
                                              mask.data(), 3);
    ColorFactory::VertexType sample;
    ASSERT_TRUE(stream.read(sample));
    EXPECT_EQ(sample.get<1>().get<1>(), (prkit::Point<float, 3>{{0.f, 128.f, 255.f}}));
    ASSERT_TRUE(stream.read(sample));
    EXPECT_EQ(sample.get<0>()[0], 2.f);
    EXPECT_EQ(sample.get<1>().get<1>(), (prkit::Point<float, 3>{{77.f, 0.f, 254.f}}));
    EXPECT_FALSE(stream.read(sample));

    // Colours behind an inaccessible page: any read would crash the test.
    const ForbiddenPage forbidden;
    const PlainFactory plain;
    ArrayInputDataStream<PlainFactory> plainStream(plain, cloud.positions.data(), cloud.normals.data(),
                                                   forbidden.as<std::uint8_t>(), nullptr, 3);
    EXPECT_EQ(pass(plainStream), (std::vector<int>{0, 1, 2}));

    // Masked points are never read either: point 1 lies in a forbidden page right after point 0.
    const std::size_t pageSize = std::size_t(::getpagesize());
    char* pages = static_cast<char*>(::mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // Point 0 fills the last 12 bytes of the first page, so point 1 begins exactly on the second.
    // Loading its position before testing its mask byte would fault.
    float* positions = reinterpret_cast<float*>(pages + pageSize) - 3;
    positions[0] = 0.f;
    positions[1] = 0.25f;
    positions[2] = 0.5f;
    ASSERT_EQ(::mprotect(pages + pageSize, pageSize, PROT_NONE), 0);
    const std::vector<std::uint8_t> onlyFirst = {1, 0};
    ArrayInputDataStream<PlainFactory> maskedStream(plain, positions, cloud.normals.data(), nullptr, onlyFirst.data(), 2);
    EXPECT_EQ(pass(maskedStream), std::vector<int>{0});
    maskedStream.restart();
    EXPECT_EQ(pass(maskedStream), std::vector<int>{0});
    ::munmap(pages, 2 * pageSize);
}

// Reads of many samples run on the pool: in pieces of any size they give the samples of one
// read after the other, with the mask and the colours, through the transform too; the box of a
// pass on the pool keeps the first of equal corner values (0 before -0) as one pass would.
TEST(ArrayInputDataStream, ReadsOfManySamplesOnThePoolGiveTheSamplesOfOneReadAfterTheOther)
{
    prkit::RunControl::begin_run();
    prkit::ThreadPool::init(prkit::ThreadPool::ParallelType::OpenMP, 4);
    const std::size_t n = 30000;
    Cloud cloud(n);
    std::vector<std::uint8_t> colors(3 * n), mask(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // Drops every seventh point plus the run 9001 to 9099, so used points are spread unevenly
        // over the index range. Of 30000 points 4371 are masked and 25629 remain.
        mask[i] = (i % 7 == 3 || (i > 9000 && i < 9100)) ? 0 : 1;
        for (int c = 0; c < 3; ++c)
            colors[3 * i + std::size_t(c)] = std::uint8_t((i * 31 + std::size_t(c)) % 256);
    }
    const ColorFactory factory = PRVertex::make_input_sample_factory(PRVertex::ColorAuxFactory());
    using Sample = ColorFactory::VertexType;
    ArrayInputDataStream<ColorFactory> one(factory, cloud.positions.data(), cloud.normals.data(), colors.data(),
                                           mask.data(), n);
    ArrayInputDataStream<ColorFactory> many(factory, cloud.positions.data(), cloud.normals.data(), colors.data(),
                                            mask.data(), n);
    const auto shift = [](Sample& s) { s.get<0>()[0] += 0.5f; };
    // Each transform wraps its own inner stream, so draining one leaves the position of the other
    // alone.
    prkit::TransformedInputDataStream<Sample, decltype(shift)> oneShifted(shift, one), manyShifted(shift, many);
    std::vector<Sample> expected;
    for (Sample s; oneShifted.read(s);)
        expected.push_back(s);
    ASSERT_GT(expected.size(), 20000u);
    std::vector<Sample> got;
    // The first three pieces take 8193 samples, the 20000 piece comes back short with the
    // remaining 17436, and the last one gets 0. Pieces therefore start at uneven offsets and also
    // run past the end.
    for (std::size_t piece : {1u, 4095u, 4097u, 20000u, 100000u})
    {
        std::vector<Sample> buffer(piece);
        const std::size_t count = manyShifted.read(buffer.data(), piece);
        got.insert(got.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(count));
    }
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << i;
    std::vector<Sample> after(3);
    EXPECT_EQ(manyShifted.read(after.data(), 3), 0u);

    // The box, with +0 and -0 both at the smallest x in different parts, in either order.
    for (const bool positiveFirst : {true, false})
    {
        Cloud flat(n);
        for (std::size_t i = 0; i < n; ++i)
            flat.positions[3 * i] = 1.f + float(i % 100);
        // Every other x lies between 1 and 100, so these two zeros share the minimum. They compare
        // equal, and only the sign bit tells which was kept: point 10 has to win over point 25000.
        flat.positions[3 * 10] = positiveFirst ? 0.f : -0.f;
        flat.positions[3 * 25000] = positiveFirst ? -0.f : 0.f;
        flat.positions[3 * 12000 + 1] = std::nanf("");  // not finite: widens nothing
        const PlainFactory plain;
        ArrayInputDataStream<PlainFactory> stream(plain, flat.positions.data(), flat.normals.data(), nullptr, nullptr, n);
        prkit::Point<float, 3> min, max;
        // The count leaves out the point with the NaN coordinate, giving 29999.
        EXPECT_EQ(prkit::bounding_box(stream, min, max), n - 1);
        EXPECT_EQ(min[0], 0.f);
        EXPECT_EQ(std::signbit(min[0]), !positiveFirst);
        EXPECT_EQ(max[0], 100.f);
        EXPECT_EQ(min[1], 0.25f);
        // The last point supplies the largest z, 29999.5.
        EXPECT_EQ(max[2], float(n - 1) + 0.5f);
    }
    prkit::ThreadPool::terminate();
}

TEST(PoissonInput, ResetClearsAndUsedPointsNeedPositionsAndNormals)
{
    // One instance is shared by the whole process, so values set here would stay visible to later
    // users until the reset below.
    PoissonInput& input = PoissonInput::instance();
    const Cloud cloud(4);
    const std::vector<std::uint8_t> noneUsed = {0, 0, 0, 0};
    const std::vector<std::uint8_t> oneUsed = {0, 0, 1, 0};
    input.numPoints = 4;
    input.positions = cloud.positions.data();
    input.normals = cloud.normals.data();
    // Any non-null array will do here, since the colours only have to be seen cleared by the
    // reset.
    input.colors = noneUsed.data();
    input.useMask = oneUsed.data();
    EXPECT_NO_THROW(input.check_arrays());

    std::string reports;
    // The sink holds a reference to the local string, so it has to be removed before that string
    // goes out of scope.
    prkit::Messages::set_report_sink([&](std::string_view t) { reports.append(t); });
    struct Case
    {
        const float* positions;
        const float* normals;
        const std::uint8_t* mask;
        bool refused;
    };
    // A missing array matters only if some point is used. A null mask uses all 4 points, while a
    // mask of zeros uses none and lets both arrays be absent.
    const Case cases[] = {
        {nullptr, cloud.normals.data(), oneUsed.data(), true},
        {cloud.positions.data(), nullptr, nullptr, true},
        {nullptr, nullptr, nullptr, true},
        {nullptr, nullptr, noneUsed.data(), false},  // nothing is read
    };
    for (const Case& c : cases)
    {
        input.positions = c.positions;
        input.normals = c.normals;
        input.useMask = c.mask;
        if (c.refused)
            EXPECT_THROW(input.check_arrays(), PoissonError);
        else
            EXPECT_NO_THROW(input.check_arrays());
    }
    prkit::Messages::set_report_sink(nullptr);
    // This text matches the second case: positions present, normals missing and no mask, so all 4
    // points count.
    EXPECT_NE(reports.find("        PoissonRecon::run\n        Input points without normals: 4 points\n"),
              std::string::npos)
        << reports;

    input.reset();
    EXPECT_EQ(input.numPoints, 0u);
    EXPECT_EQ(input.positions, nullptr);
    EXPECT_EQ(input.normals, nullptr);
    EXPECT_EQ(input.colors, nullptr);
    EXPECT_EQ(input.useMask, nullptr);
    // With zero points, null arrays are acceptable again.
    EXPECT_NO_THROW(input.check_arrays());
    // Element 3 is the x of point 1.
    EXPECT_EQ(cloud.positions[3], 1.f);  // the caller's arrays are untouched
}
