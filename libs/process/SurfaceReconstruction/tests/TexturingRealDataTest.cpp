/*
 * Checks texture colouring end to end on a scanned living room fragment. The cloud is read and
 * given normals and a kd-tree, its largest plane is found by random sampling, and a quad over the
 * dense middle of that plane becomes a single surface element. That element is textured twice from
 * the same cloud: patch by patch, to measure how many texels get a colour, and through the
 * complete mesh colouring call, whose first layer is inspected and saved as an image.
 */
#include "SurfaceReconstruction/SurfaceElementsTexturingTools.h"

#include "Data/MeshObjects.h"
#include "Data/PlanarRegionMesh.h"
#include "Data/SurfaceElement.h"
#include "Data/SurfaceElementMap.h"
#include "Data/SurfaceElementMeshes.h"
#include "Geometry/Plane.h"
#include "PointCloud/IO/PLYIO.h"
#include "PointCloud/PointData.h"
#include "SurfaceReconstruction/GridNormals.h"
#include "SurfaceReconstruction/ProcessingParameters.h"
#include "SurfaceReconstruction/TextureAtlas.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#ifndef XOL_TEST_OUTPUT_DIR
// Relative fallback, so the image goes below the working directory when the build defines no
// output directory.
#define XOL_TEST_OUTPUT_DIR "test-output"
#endif

using namespace Xol;

namespace {

// The plane with the most points within 0.015 of it (fixed-seed sampling), as its inliers.
std::vector<Vec3d> realtex_largest_plane(const std::vector<Vec3f>& points, Vec3d& point, Vec3d& normal)
{
    std::mt19937 random(7);
    // Needs at least one point, because size() - 1 wraps round for an empty cloud; the test checks
    // the cloud's size before calling.
    std::uniform_int_distribution<size_t> pick(0, points.size() - 1);
    size_t best = 0;
    for (int iteration = 0; iteration < 300; ++iteration) {
        const Vec3f a = points[pick(random)], b = points[pick(random)], c = points[pick(random)];
        Vec3f n = (b - a) % (c - a);
        // Repeated or nearly collinear picks give a cross product close to zero, which has no
        // usable direction to normalise.
        if (n.norm() < 1e-6f)
            continue;
        n.normalize();
        size_t count = 0;
        for (const Vec3f& p : points)
            count += std::fabs((p - a) | n) < 0.015f;
        // The strict comparison keeps the earlier plane on a tie, so the result depends on the
        // order of the samples.
        if (count > best) {
            best = count;
            point = Vec3d(a[0], a[1], a[2]);
            normal = Vec3d(n[0], n[1], n[2]);
        }
    }
    std::vector<Vec3d> inliers;
    for (const Vec3f& p : points) {
        const Vec3d q(p[0], p[1], p[2]);
        if (std::fabs((q - point) | normal) < 0.015)
            inliers.push_back(q);
    }
    return inliers;
}

} // namespace

TEST(TexturingRealData, LivingRoomPlaneIsColouredFromItsPoints)
{
    const std::string path = std::string(XOL_TESTDATA_DIR) + "/ply/o3d_livingroom_test_fragment_002.ply";
    PointData cloud;
    ASSERT_TRUE(PLYReader::read(path.c_str(), &cloud));
    ASSERT_TRUE(cloud.rgb8());
    NormalAndClipline normals;
    normals.set_defaults(0.01);
    {
        GridNormals estimator(&cloud, normals, nullptr, false);
        estimator.build_cells();
        estimator.process_cells(GridNormals::ThreadMode::EstimatorThreads);
        estimator.write_normals_and_cliplines();
    }
    ASSERT_TRUE(cloud.normals());
    ASSERT_GT(cloud.size(), 10000u);
    cloud.build_kdtree();

    // A quad over the central part of the largest plane's points (the 20 % to 80 % quantiles of
    // their plane coordinates), where the plane is covered by points.
    Vec3d point, normal;
    const std::vector<Vec3d> inliers = realtex_largest_plane(*cloud.points(), point, normal);
    ASSERT_GT(inliers.size(), 5000u);
    PlaneFrame frame;
    ASSERT_TRUE(frame.m_plane.set(point, normal));
    ASSERT_TRUE(frame.fit_to_points(inliers, 0.0));
    std::vector<double> xs, ys;
    for (const Vec3d& q : inliers) {
        const Vec2d l = frame.to_local(q);
        xs.push_back(l[0]);
        ys.push_back(l[1]);
    }
    // The two axes are sorted separately, so a quad corner combines two quantiles and need not be
    // a point of the cloud. With 6000 inliers, q20 is 1200 and q80 is 4800.
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const size_t q20 = xs.size() / 5, q80 = xs.size() * 4 / 5;
    const Vec2d lo(xs[q20], ys[q20]), hi(xs[q80], ys[q80]);
    std::vector<ConstraintVertex> quad;
    // The corners run round the rectangle; listing them row by row would make the outline cross
    // itself.
    for (const Vec2d& c : {lo, Vec2d(hi[0], lo[1]), hi, Vec2d(lo[0], hi[1])})
        quad.emplace_back(frame.to_world(c));
    SurfaceElementMap map;
    std::shared_ptr<SurfaceElement> element;
    map.create_element(element);
    ASSERT_TRUE(merge_boundaries(*element, quad, nullptr, nullptr));

    SurfaceReconstructionParameters p;
    p.set_defaults(0.01);
    p.tex_pixel_width = 0.01;
    p.tex_atlas_width = 512;
    const double radius = 0.02;

    // Share of texels with a colour from the cloud.
    PlanarRegionMesh mesh;
    build_region_mesh(map, mesh, false);
    TextureAtlas atlas(&mesh);
    ASSERT_TRUE(atlas.build_patches(p));
    size_t valid = 0, texels = 0;
    for (const auto& patch : atlas.patches()) {
        std::vector<Vec3uc> colors;
        valid += patch->compute_colors(cloud, float(radius), colors);
        texels += colors.size();
    }
    // Guards the share below, which would hold trivially for an atlas without texels (0 >= 0.9 *
    // 0).
    ASSERT_GT(texels, 5000u);
    EXPECT_GE(double(valid), 0.9 * double(texels)) << valid << " of " << texels;

    TexturedMeshDrawable drawable;
    compute_colored_mesh(nullptr, map, cloud, radius, p, drawable);
    ASSERT_FALSE(drawable.layers.empty());
    const QImage& image = drawable.layers[0].texture;
    size_t coloured = 0;
    // 0xff0000ff is opaque blue in Qt's ARGB order; pixels of exactly that value are not counted
    // as coloured.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            coloured += image.pixel(x, y) != 0xff0000ffu;
    // One layer is inspected, so the texels are divided by the number of layers and half of that
    // share is enough: 8000 texels in two layers ask for 2000 pixels.
    EXPECT_GE(coloured, texels / drawable.layers.size() / 2);
    // QImage::save does not create directories, so the path has to exist first; mkpath also
    // succeeds when it already does.
    ASSERT_TRUE(QDir().mkpath(XOL_TEST_OUTPUT_DIR));
    EXPECT_TRUE(image.save(QString(XOL_TEST_OUTPUT_DIR) + "/textured_livingroom_plane.png"));
}
