// Inpainting by a weighted Laplace system and the grid distance field it starts from.

#include "Geometry/BinaryStencil.h"
#include "Image/ColorImage.h"
#include "Image/ImageCompletion.h"
#include "Image/ImageDistanceField.h"
#include "Image/MembraneSolver.h"
#include "StreamCapture.h"
#include "Utils/tests/StreamCapture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

using namespace Xol;
using ImageTest::Capture;

namespace {

// Resize alone decides the final size. The tests rely on untouched pixels being black: the
// membrane test labels column x = 0 as known without ever writing a colour to it.
ColorImage float_image(int w, int h)
{
    ColorImage image(32, 1);
    image.resize(w, h);
    return image;
}

// Cells are (x, y) pairs, column first. Only bit 1u is set in each listed cell, and the rest of
// the stencil stays as constructed.
BinaryStencil mask(int w, int h, std::initializer_list<std::pair<int, int>> cells)
{
    BinaryStencil s(w, h);
    for (const auto& [x, y] : cells)
        s.set_bits(x, y, true, 1u);
    return s;
}

}  // namespace

// With unit weights, the value solved for a lone unknown pixel is the plain average of its four
// edge neighbours; the diagonal corners play no part.
TEST(ImageCompletionTest, OneUnknownPixelIsTheMeanOfItsNeighbours)
{
    // Red above, green left, blue right and white below: each channel is 1 in exactly two of the
    // four neighbours, so each mean is 2 / 4 = 0.5.
    ColorImage input = float_image(3, 3);
    input.set_color(1, 0, Vec3f(1, 0, 0));
    input.set_color(0, 1, Vec3f(0, 1, 0));
    input.set_color(2, 1, Vec3f(0, 0, 1));
    input.set_color(1, 2, Vec3f(1, 1, 1));
    // The unknown pixel's own input colour must not enter the result. A value as large as 5 would
    // push the mean far from 0.5 if it did.
    input.set_color(1, 1, Vec3f(5, 5, 5));
    std::vector<std::int32_t> labels(9, ImageCompletion::Known);
    // Labels are stored row by row, so the centre (1, 1) of a 3-wide image is entry 1 + 1 * 3 = 4.
    // The solver reports its variables with the same indices.
    labels[4] = ImageCompletion::Unknown;
    ImageCompletion completion;
    ColorImage output;
    ASSERT_TRUE(completion.complete(input, labels, output));
    EXPECT_EQ(completion.variables(), std::vector<std::int32_t>{4});
    const Vec3f c = output.color_at(1, 1);
    EXPECT_NEAR(c[0], 0.5f, 1e-6f);
    EXPECT_NEAR(c[1], 0.5f, 1e-6f);
    EXPECT_NEAR(c[2], 0.5f, 1e-6f);
    // Known pixels are compared exactly, because they are passed through and not solved.
    EXPECT_EQ(output.color_at(0, 1), Vec3f(0, 1, 0));

    // A zero weight cuts the right neighbour (blue) off.
    ImageCompletion::EdgeWeights weights;
    weights.width = 3;
    weights.height = 3;
    // Weights sit on the edges between pixels: (w - 1) * h = 6 horizontal ones and w * (h - 1) = 6
    // vertical ones.
    weights.horizontal.assign(6, 1.0f);
    weights.vertical.assign(6, 1.0f);
    // Horizontal rows are w - 1 = 2 entries long, so entry x + y * 2 joins (x, y) to (x + 1, y).
    // Entry 3 is the edge from the centre to (2, 1).
    weights.horizontal[1 + 1 * 2] = 0.0f;
    ASSERT_TRUE(completion.complete(input, labels, output, -1, &weights));
    // Red, green and white remain. Blue occurs only in white, giving 1 / 3, and red occurs in two
    // of the three, giving 2 / 3: the mean is taken over the remaining weight, not over four.
    EXPECT_NEAR(output.color_at(1, 1)[2], 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(output.color_at(1, 1)[0], 2.0f / 3.0f, 1e-6f);
}

// A linear ramp solves the system exactly only if edges to excluded pixels and to the outside of
// the image are dropped. Otherwise the rows next to them would bend away from x / 9.
TEST(ImageCompletionTest, MembraneBetweenTwoKnownColumnsIsLinear)
{
    // Known columns at x = 0 (black) and x = 9 (white); everything between is unknown, and
    // the top row is excluded.
    const int w = 10, h = 6;
    ColorImage input = float_image(w, h);
    std::vector<std::int32_t> labels(w * h, ImageCompletion::Unknown);
    for (int y = 0; y < h; ++y) {
        labels[0 + y * w] = ImageCompletion::Known;
        labels[9 + y * w] = ImageCompletion::Known;
        input.set_color(9, y, Vec3f(1, 1, 1));
    }
    // The top row gets a colour that does not fit the ramp, so any leak from excluded pixels would
    // show in row 1.
    for (int x = 1; x < 9; ++x) {
        labels[x] = ImageCompletion::Excluded;
        input.set_color(x, 0, Vec3f(0.25f, 0.5f, 0.75f));
    }
    ColorImage direct, iterative;
    ImageCompletion completion;
    ASSERT_TRUE(completion.complete(input, labels, direct));
    // Eight free columns times the five rows below the excluded one; neither known nor excluded
    // pixels become variables.
    EXPECT_EQ(completion.variables().size(), 8u * 5u);
    // The value climbs from 0 at x = 0 to 1 at x = 9 in equal steps, for example 3 / 9 at x = 3,
    // in every solved row.
    for (int y = 1; y < h; ++y)
        for (int x = 1; x < 9; ++x)
            EXPECT_NEAR(direct.color_at(x, y)[1], x / 9.0f, 1e-5f) << x << " " << y;
    // Excluded pixels keep their input colour.
    EXPECT_EQ(direct.color_at(4, 0), Vec3f(0.25f, 0.5f, 0.75f));

    // The iterative solver reaches the same membrane; debug pictures land in the folder.
    QTemporaryDir dir;
    ImageCompletion cg(dir.path(), true);
    // A limit of 0 puts even this 40-variable system above the size for the direct solver, which
    // forces the iterative path.
    cg.direct_solver_limit = 0;
    // The capture has to be in place before complete() runs, since the progress lines are checked
    // afterwards.
    Capture out(std::cout);
    ASSERT_TRUE(cg.complete(input, labels, iterative));
    for (int y = 1; y < h; ++y)
        for (int x = 1; x < 9; ++x)
            EXPECT_NEAR(iterative.color_at(x, y)[1], direct.color_at(x, y)[1], 1e-6f);
    EXPECT_NE(out.text().find("\tSmoothing image ( 10 x 6 ): 40 variables"), std::string::npos);
    EXPECT_NE(out.text().find("\tTime to process image: "), std::string::npos);
    for (const char* name : {"/inpainting_debug.png", "/inpainting_input_debug.png", "/inpainting_guess_image.png"})
        EXPECT_TRUE(QFileInfo::exists(dir.path() + name)) << name;
    // The picture colours each pixel by its label: (0, 0) is known and red, (3, 0) excluded and
    // blue, (3, 3) unknown and green.
    QImage labels_picture(dir.path() + "/inpainting_debug.png");
    EXPECT_EQ(labels_picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(labels_picture.pixel(3, 0), qRgb(0, 0, 255));
    EXPECT_EQ(labels_picture.pixel(3, 3), qRgb(0, 255, 0));
}

// The multigrid solver gives the membrane of the direct one: a large blob with depth-like
// couplings and excluded pixels, regions along the image border, a region fenced in by
// excluded pixels (not solved) and single pixels. One workspace serves the images of every
// size in turn and gives exactly the result of a fresh solve.
TEST(MembraneSolverTest, ReachesTheDirectSolversMembrane)
{
    // Declared outside the loop on purpose: the buffers go from 150 x 110 to 64 x 40 to 300 x 9,
    // so anything left over from an earlier size would disturb a later result.
    MembraneWorkspace workspace;
    struct Case
    {
        const char* name;
        int w, h;
        bool weighted;
    };
    for (const Case& c : {Case{"blob", 150, 110, true}, Case{"plain", 64, 40, false}, Case{"strip", 300, 9, true}}) {
        const int w = c.w, h = c.h;
        ColorImage input = float_image(w, h);
        std::vector<std::int32_t> labels(std::size_t(w * h), ImageCompletion::Known);
        ImageCompletion::EdgeWeights weights;
        weights.width = w;
        weights.height = h;
        weights.horizontal.assign(std::size_t((w - 1) * h), 1.0f);
        weights.vertical.assign(std::size_t(w * (h - 1)), 1.0f);
        // The depth jumps along the line x = 2y. At y = 10 it is 2 for x = 19 and 3 for x = 20, so
        // the weight across that edge becomes 1 / (1 + 1) = 0.5, while edges in the flat part keep
        // weight 1.
        auto depth = [](int x, int y) { return x < 2 * y ? 2.0f : 2.0f + 0.05f * float(x); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each channel gets a different pattern: a sine along x, a ramp along y and blocks
                // of 7 x 5 pixels with sharp steps.
                input.set_color(x, y, Vec3f(0.5f + 0.4f * std::sin(0.3f * float(x)), float(y) / float(h),
                                            (x / 7 + y / 5) % 2 ? 0.9f : 0.1f));
                const double dx = (x - 0.45 * w) / (0.4 * w), dy = (y - 0.5 * h) / (0.45 * h);
                // Unknown are an ellipse around (0.45 w, 0.5 h), the three left columns in the
                // lower half and the whole bottom row, so some unknown pixels lack a neighbour on
                // one or two sides.
                if (dx * dx + dy * dy < 1.0 || (x < 3 && y > h / 2) || y == h - 1)
                    labels[std::size_t(x + y * w)] = ImageCompletion::Unknown;
                // This follows the unknown test so that it overrides it and punches single-pixel
                // holes into the blob.
                if (x % 17 == 5 && y % 13 == 3)
                    labels[std::size_t(x + y * w)] = ImageCompletion::Excluded;
                // The guard leaves out the last column, which has no right neighbour; the plain
                // case keeps the unit weights assigned above.
                if (c.weighted && x + 1 < w)
                    weights.horizontal[std::size_t(x + y * (w - 1))] = 1.0f / (std::abs(depth(x + 1, y) - depth(x, y)) + 1.0f);
                if (c.weighted && y + 1 < h)
                    weights.vertical[std::size_t(x + y * w)] = 1.0f / (std::abs(depth(x, y + 1) - depth(x, y)) + 1.0f);
            }
        // A pixel fenced in by excluded ones.
        for (int k = 0; k < 9; ++k)
            labels[std::size_t((w - 3 + k % 3) + (1 + k / 3) * w)] = k == 4 ? ImageCompletion::Unknown : ImageCompletion::Excluded;
        // The direct result serves as the reference. The fence written just before covers x = w -
        // 3 to w - 1 and y = 1 to 3, with its unknown pixel at (w - 2, 2).
        ColorImage direct, iterative;
        ImageCompletion completion;
        ASSERT_TRUE(completion.complete(input, labels, direct, -1, &weights)) << c.name;
        std::vector<std::int32_t> solved;
        ASSERT_TRUE(solveMembrane(input, labels, &weights, iterative, solved)) << c.name;
        // Both solvers must choose the same pixels and list them in the same order, since the
        // vectors are compared entry by entry.
        EXPECT_EQ(solved, completion.variables()) << c.name;
        // The largest colour difference is taken over the whole image, so known and excluded
        // pixels must agree as well, not only the solved ones.
        float worst = 0.0f;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                worst = std::max(worst, (iterative.color_at(x, y) - direct.color_at(x, y)).norm());
        EXPECT_LT(worst, 1e-5f) << c.name;
        // The fenced pixel has no usable neighbour, so it keeps its input colour although it is
        // labelled unknown.
        EXPECT_EQ(iterative.color_at(w - 2, 2), input.color_at(w - 2, 2)) << c.name;
        ColorImage reused;
        std::vector<std::int32_t> reusedSolved;
        ASSERT_TRUE(solveMembrane(input, labels, &weights, reused, reusedSolved, MembraneSolverSettings(), &workspace))
            << c.name;
        EXPECT_EQ(reusedSolved, solved) << c.name;
        // Equality is exact here, without a tolerance: a reused workspace may not change even the
        // last bit.
        EXPECT_TRUE(reused.data32() == iterative.data32()) << c.name;
    }
}

// A refusal is reported by the return value, and a call that succeeds afterwards must not be
// affected by the refused ones.
TEST(MembraneSolverTest, RefusedInput)
{
    ColorImage input = float_image(5, 5);
    input.fill(Vec3f(0.2f, 0.3f, 0.4f));
    // The stale entry makes it visible that a call with nothing to solve empties the list.
    std::vector<std::int32_t> solved{7};
    ColorImage output;
    // Nothing unknown, labels too short, weights of the wrong size.
    EXPECT_FALSE(solveMembrane(input, std::vector<std::int32_t>(25, ImageCompletion::Known), nullptr, output, solved));
    EXPECT_TRUE(solved.empty());
    // Even with nothing to solve, the output takes on the size of the input.
    EXPECT_EQ(output.width(), 5);
    EXPECT_FALSE(solveMembrane(input, std::vector<std::int32_t>(24, ImageCompletion::Unknown), nullptr, output, solved));
    ImageCompletion::EdgeWeights wrong;
    // The announced size is right, but both weight arrays are still empty where a 5 x 5 image
    // needs 20 entries each.
    wrong.width = 5;
    wrong.height = 5;
    std::vector<std::int32_t> labels(25, ImageCompletion::Known);
    labels[12] = ImageCompletion::Unknown;
    EXPECT_FALSE(solveMembrane(input, labels, &wrong, output, solved));
    // One unknown pixel: the mean of its neighbours.
    input.set_color(2, 2, Vec3f(0, 0, 0));
    input.set_color(1, 2, Vec3f(1, 1, 1));
    ASSERT_TRUE(solveMembrane(input, labels, nullptr, output, solved));
    EXPECT_EQ(solved, std::vector<std::int32_t>{12});
    // One white neighbour and three of 0.2 give 1.6 / 4 = 0.4 in the red channel; the black start
    // value of the pixel does not count.
    EXPECT_NEAR(output.color_at(2, 2)[0], (1.0f + 3 * 0.2f) / 4.0f, 1e-6f);
}

// Two kinds of failure differ in what they leave behind: with no solvable pixel the output still
// receives the input, while mismatched weights or labels leave it untouched.
TEST(ImageCompletionTest, UnreachableAndRefusedInput)
{
    ColorImage input = float_image(5, 5);
    input.fill(Vec3f(0.2f, 0.3f, 0.4f));
    // Unknown pixels fenced in by excluded ones are not solved.
    std::vector<std::int32_t> labels(25, ImageCompletion::Known);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            labels[x + y * 5] = ImageCompletion::Excluded;
    // This must come after the loop, which has just marked the centre as excluded along with the
    // ring around it.
    labels[2 + 2 * 5] = ImageCompletion::Unknown;
    input.set_color(2, 2, Vec3f(0.9f, 0.9f, 0.9f));
    ImageCompletion completion(QString(), true);
    ColorImage output;
    {
        Capture out(std::cout);
        EXPECT_FALSE(completion.complete(input, labels, output));
        EXPECT_EQ(out.text(), "\tNo free variables\n");
    }
    // The output is filled despite the false return, and the fenced pixel shows its own input
    // colour.
    EXPECT_EQ(output.color_at(2, 2), Vec3f(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(output.width(), 5);

    // A 1 x 1 output reveals any write by a refused call, because its width would change to 5.
    ColorImage untouched = float_image(1, 1);
    ImageCompletion::EdgeWeights wrong;
    wrong.width = 4;
    wrong.height = 5;
    {
        Xol::Testing::WarningCapture err;
        EXPECT_FALSE(completion.complete(input, labels, untouched, -1, &wrong));
        EXPECT_EQ(err.text(), "Edge weights dimension mismatch.\n");
    }
    // Right size announced, too few entries.
    wrong.width = 5;
    wrong.horizontal.assign(3, 1.0f);
    EXPECT_FALSE(completion.complete(input, labels, untouched, -1, &wrong));
    // Labels that do not cover the image.
    std::vector<std::int32_t> short_labels(24, ImageCompletion::Unknown);
    short_labels[0] = ImageCompletion::Known;
    {
        Xol::Testing::WarningCapture err;
        EXPECT_FALSE(completion.complete(input, short_labels, untouched));
        EXPECT_EQ(err.text(), "Pixel labels do not cover the image.\n");
    }
    // Checked once, after all three refused calls that were given this image.
    EXPECT_EQ(untouched.width(), 1);
}

TEST(ImageDistanceFieldTest, PathsWallsTiesAndLimits)
{
    // One source at (0, 2): distances along the row and on the diagonal.
    BinaryStencil one = mask(6, 5, {{0, 2}});
    ImageDistanceField field(one);
    // The dummy entry shows that asking before compute() only warns and leaves the caller's vector
    // alone.
    std::vector<std::pair<std::int32_t, std::int32_t>> closest{{7, 7}};
    {
        Xol::Testing::WarningCapture err;
        field.closest_pixels(closest);
        EXPECT_EQ(err.text(), "ImageDistanceField: could not get closest pixel. Did you compute distance field?\n");
        EXPECT_EQ(closest.size(), 1u);
    }
    field.compute(std::numeric_limits<double>::max());
    EXPECT_FLOAT_EQ(field.distances()[5 + 2 * 6], 5.0f);
    // From (0, 2) to (2, 0) the path takes two diagonal steps of length sqrt(2) each.
    EXPECT_FLOAT_EQ(field.distances()[2 + 0 * 6], 2.0f * std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(field.distances()[0 + 2 * 6], 0.0f);
    EXPECT_EQ(field.closest_index(5, 4), 12);
    field.closest_pixels(closest);
    ASSERT_EQ(closest.size(), 30u);
    // Entry 29 is the last pixel, (5, 4). The list holds (x, y) pairs, whereas closest_index gives
    // a flat index.
    EXPECT_EQ(closest[29], (std::pair<std::int32_t, std::int32_t>{0, 2}));

    // Maximum distance 3: paths of 3 or more are dropped.
    field.compute(3.0);
    EXPECT_EQ(field.closest_index(2, 2), 12);
    EXPECT_EQ(field.closest_index(3, 2), -1);
    EXPECT_EQ(field.closest_index(2, 4), 12);  // 2 sqrt(2) < 3

    // Two sources at equal distance: the one relaxed first (smaller x) wins.
    BinaryStencil two = mask(5, 1, {{0, 0}, {4, 0}});
    ImageDistanceField tie(two);
    tie.compute(1e9);
    // Pixel 2 is two steps from either source; pixel 3 is one step from source 4 and three from
    // source 0, so no tie arises there.
    EXPECT_EQ(tie.closest_index(2, 0), 0);
    EXPECT_EQ(tie.closest_index(3, 0), 4);

    // A wall column between two sources: the far side keeps its own source.
    BinaryStencil sources = mask(7, 5, {{2, 2}, {6, 0}});
    BinaryStencil wall = mask(7, 5, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}});
    ImageDistanceField walled(sources);
    EXPECT_TRUE(walled.set_barrier(&wall));
    walled.compute(1e9);
    // Source (2, 2) would be 2 away but the wall spans the full height, so the pixel falls to (6,
    // 0), index 6, at 2 sqrt(2).
    EXPECT_EQ(walled.closest_index(4, 2), 6);  // (2, 2) is nearer in a straight line
    // Barrier pixels themselves are never assigned a source.
    EXPECT_EQ(walled.closest_index(3, 2), -1);
    EXPECT_EQ(walled.closest_index(1, 4), 2 + 2 * 7);
    BinaryStencil small(3, 3);
    {
        Xol::Testing::WarningCapture err;
        EXPECT_FALSE(walled.set_barrier(&small));
        EXPECT_EQ(err.text(), "Could not set barrier pixels. dimension mismatch.\n");
    }

    // A source region filling the image: every pixel is its own source.
    BinaryStencil full(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            full.set_bits(x, y, true, 1u);
    // With no pixel left to reach, the result is just the initial state: own index and distance 0.
    ImageDistanceField all(full);
    all.compute(1e9);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(all.nearest()[i], i);
        EXPECT_EQ(all.distances()[i], 0.0f);
    }
}
