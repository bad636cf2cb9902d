#include "Image/WhiteBalance.h"

#include "Utils/LogStream.h"

#include <QJsonArray>
#include <QJsonObject>

#include <iostream>

namespace Xol {

namespace {

using Matrix3 = WhiteBalance::Matrix3;

// From rows (as the published matrices are written) to column order.
Matrix3 from_rows(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return Matrix3{a, d, g, b, e, h, c, f, i};
}

Matrix3 cone_matrix(int type)
{
    switch (type) {
    case 1:  // von Kries: Hunt-Pointer-Estevez normalised to D65
        return from_rows(0.40024, 0.7076, -0.08081, -0.2263, 1.16532, 0.0457, 0.0, 0.0, 0.91822);
    case 2:  // Bradford
        return from_rows(0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296);
    case 3:  // Sharp
        return from_rows(1.2694, -0.0988, -0.1706, -0.8364, 1.8006, 0.0357, 0.0297, -0.0315, 1.0018);
    case 4:  // CMCCAT2000
        return from_rows(0.7982, 0.3389, -0.1371, -0.5918, 1.5512, 0.0406, 0.0008, 0.0239, 0.9753);
    case 5:  // CAT02
        return from_rows(0.7328, 0.4296, -0.1624, -0.7036, 1.6975, 0.0061, 0.003, 0.0136, 0.9834);
    default:  // 6 (XYZ scaling) and none
        return matrix3_identity();
    }
}

}  // namespace

Matrix3 matrix3_identity()
{
    return Matrix3{1, 0, 0, 0, 1, 0, 0, 0, 1};
}

Matrix3 matrix3_multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 r{};
    for (int c = 0; c < 3; ++c)
        for (int rr = 0; rr < 3; ++rr) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
                s += a[3 * k + rr] * b[3 * c + k];
            r[3 * c + rr] = s;
        }
    return r;
}

Matrix3 matrix3_inverse(const Matrix3& m)
{
    auto at = [&](int r, int c) { return m[3 * c + r]; };
    const double c00 = at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1);
    const double c01 = at(1, 2) * at(2, 0) - at(1, 0) * at(2, 2);
    const double c02 = at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0);
    const double det = at(0, 0) * c00 + at(0, 1) * c01 + at(0, 2) * c02;
    const double inv = 1.0 / det;
    Matrix3 r{};
    auto set = [&](int row, int col, double v) { r[3 * col + row] = v * inv; };
    set(0, 0, c00);
    set(1, 0, c01);
    set(2, 0, c02);
    set(0, 1, at(0, 2) * at(2, 1) - at(0, 1) * at(2, 2));
    set(1, 1, at(0, 0) * at(2, 2) - at(0, 2) * at(2, 0));
    set(2, 1, at(0, 1) * at(2, 0) - at(0, 0) * at(2, 1));
    set(0, 2, at(0, 1) * at(1, 2) - at(0, 2) * at(1, 1));
    set(1, 2, at(0, 2) * at(1, 0) - at(0, 0) * at(1, 2));
    set(2, 2, at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0));
    return r;
}

Vec3d matrix3_apply(const Matrix3& m, const Vec3d& v)
{
    return Vec3d(m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
                 m[2] * v[0] + m[5] * v[1] + m[8] * v[2]);
}

WhiteBalance::WhiteBalance(int type, int space)
{
    chromatic_adaptation_matrix(type, space);
}

void WhiteBalance::chromatic_adaptation_matrix(int type, int space)
{
    color_filter = Vec3d(1.0, 1.0, 1.0);
    chromatic_adaptation = type;
    rgb_working_space = space;
    cone = cone_matrix(type);
    cone_inverse = matrix3_inverse(cone);
    if (space == 1) {
        rgb_to_xyz = from_rows(0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522, 0.072175, 0.0193339,
                               0.119192, 0.9503041);
        white_xyz = Vec3d(0.95047, 1.0, 1.08883);
    } else {
        rgb_to_xyz = matrix3_identity();
        white_xyz = Vec3d(1.0, 1.0, 1.0);
    }
    xyz_to_rgb = matrix3_inverse(rgb_to_xyz);
    white_cone = matrix3_apply(cone, white_xyz);
    rgb_to_cone = matrix3_multiply(cone, rgb_to_xyz);
    cone_to_rgb = matrix3_inverse(rgb_to_cone);
}

WhiteBalance::Matrix3 WhiteBalance::transform() const
{
    Matrix3 gains{color_filter[0], 0, 0, 0, color_filter[1], 0, 0, 0, color_filter[2]};
    return matrix3_multiply(xyz_to_rgb, matrix3_multiply(cone_inverse, matrix3_multiply(gains, rgb_to_cone)));
}

void WhiteBalance::set_white(const Vec3f& rgb)
{
    const Vec3d xyz = matrix3_apply(rgb_to_xyz, Vec3d(rgb[0], rgb[1], rgb[2]));
    const double s = xyz[0] + xyz[1] + xyz[2];
    const double x = xyz[0] / s, y = xyz[1] / s;
    const double yw = white_xyz[1];
    const Vec3d n(x * yw / (y + 1e-6), yw, (1.0 - x - y) * yw / (y + 1e-6));
    const Vec3d lms = matrix3_apply(cone, n);
    color_filter = Vec3d(white_cone[0] / lms[0], white_cone[1] / lms[1], white_cone[2] / lms[2]);
}

Matrix4x4 WhiteBalance::transform4() const
{
    const Matrix3 t = transform();
    Matrix4x4 m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m(r, c) = t[3 * c + r];
    return m;
}

void WhiteBalance::set_balance(double a, double b)
{
    const Vec3d w(0.5 + 0.5 * a + 0.5 * b, 0.5 + 0.5 * a - 0.5 * b, 0.5 - 0.5 * a + 0.5 * b);
    color_filter = matrix3_apply(rgb_to_cone, 2.0 * w);
}

std::pair<double, double> WhiteBalance::balance() const
{
    const Vec3d rgb = matrix3_apply(cone_to_rgb, color_filter);
    const Vec3d p = rgb / (rgb[1] + rgb[2]);
    return {p[0] + 0.5 * p[1] - 0.5 * p[2] - 0.5, p[0] - 0.5 * p[1] + 0.5 * p[2] - 0.5};
}

void WhiteBalance::print_gains() const
{
    LOG_DEBUG_STREAM("Scaling cone responses to: " << color_filter[0] << " " << color_filter[1] << " " << color_filter[2]
              << std::endl);
}

bool WhiteBalance::from_json(const QJsonObject& json)
{
    *this = WhiteBalance(0, 0);
    chromatic_adaptation_matrix(json.value(QStringLiteral("ChromaticAdaptation")).toInt(0),
                                json.value(QStringLiteral("RgbWorkingSpace")).toInt(0));
    const QJsonValue filter = json.value(QStringLiteral("ColorFilter"));
    // A short list would silently zero a channel.
    if (!filter.isArray() || filter.toArray().size() < 3) {
        LOG_ERROR("Error parsing color filter");
        return false;
    }
    const QJsonArray gains = filter.toArray();
    for (int i = 0; i < 3; ++i)
        color_filter[i] = static_cast<float>(gains.at(i).toDouble(0.0));
    return true;
}

}  // namespace Xol
