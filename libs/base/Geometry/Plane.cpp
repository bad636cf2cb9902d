/*
 * Builds planes and the coordinate frames lying on them, fits a frame's rectangle to points, and
 * converts frames to and from JSON. Origin and normal live in the frame's Plane, while the frame
 * adds two axes, a rectangle and a pair of matrices derived from axes and plane. The setters and
 * the JSON reader therefore store axes and plane first and call update_matrices afterwards. Point
 * conversion uses just those matrices, so a change to an axis or the plane shows there after the
 * next rebuild. In the vector expressions, % is the cross product and | the dot product.
 */
#include "Geometry/Plane.h"

#include "Utils/Logger.h"

#include <Eigen/Eigenvalues>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

// v / |v|, or v itself when it has no length (never divides by zero).
Vec3d normalized_or_zero(const Vec3d& v) {
    const double l = v.norm();
    return l > 0.0 ? Vec3d(v / l) : v;
}

// Below this the cross product of two unit axes gives no usable normal (the tolerance of
// Plane::set).
constexpr double kMinNormalLength = 1e-5;

// The element order here is the one from_json indexes by; v must hold at least n values.
QJsonArray to_array(const double* v, int n) {
    QJsonArray a;
    for (int i = 0; i < n; ++i) a.append(v[i]);
    return a;
}

}  // namespace

Plane::Plane(const Vec3d& point, const Vec3d& normal) { set(point, normal); }

bool Plane::set(const Vec3d& point, const Vec3d& normal) {
    m_point = point;
    m_normal = normal;
    const double l = normal.norm();
    // Written as a negated >= so that a NaN length is refused too.
    if (!(l >= 1e-5)) return false;
    m_normal = normal / l;
    // For point (0, 0, 3) and normal (0, 0, 2) this gives (0, 0, 1, -3).
    m_equation = {m_normal[0], m_normal[1], m_normal[2], -(m_normal | m_point)};
    return true;
}

bool PlaneFrame::set_frame(const Vec3d& origin, const Vec3d& x, const Vec3d& y, double width, double height,
                           bool centred) {
    const double lx = x.norm();
    const double ly = y.norm();
    const Vec3d xa = lx > 0.0 ? Vec3d(x / lx) : x;
    const Vec3d ya = ly > 0.0 ? Vec3d(y / ly) : y;
    // Short or non-finite axes, and parallel axes (no normal), are refused alike.
    if (!(lx >= 1e-8) || !(ly >= 1e-8) || !((xa % ya).norm() >= kMinNormalLength)) {
        LOG_WARNING("degenerated plane");
        return false;
    }
    m_xAxis = xa;
    m_yAxis = ya;
    if (centred) {
        m_localBBMin = Vec2d(-width / 2.0, -height / 2.0);
        m_localBBMax = Vec2d(width / 2.0, height / 2.0);
    } else {
        m_localBBMin = Vec2d(0.0, 0.0);
        m_localBBMax = Vec2d(width, height);
    }
    // The normal follows x cross y, so exchanging the axes would flip it. The check above used the
    // same length limit on the same product, so set does not refuse it here.
    m_plane.set(origin, m_xAxis % m_yAxis);
    update_matrices();
    m_valid = true;
    return true;
}

bool PlaneFrame::set_frame_from_axes(const Vec3d& origin, const Vec3d& xAxis, const Vec3d& yAxis, bool centred) {
    return set_frame(origin, xAxis, yAxis, xAxis.norm(), yAxis.norm(), centred);
}

bool PlaneFrame::set_frame_from_normal(const Vec3d& origin, const Vec3d& n, double width, double height,
                                       bool centred) {
    // k becomes the index of the normal's largest component, the lower index on ties. The next
    // coordinate axis then cannot be parallel to a non-zero normal. For (0, 0, 1), k is 2, a is
    // the x axis, and the results are y = (0, 1, 0) and x = (1, 0, 0). A zero normal yields zero
    // axes, which set_frame refuses.
    int k = 0;
    if (std::fabs(n[1]) > std::fabs(n[k])) k = 1;
    if (std::fabs(n[2]) > std::fabs(n[k])) k = 2;
    Vec3d a(0.0, 0.0, 0.0);
    a[(k + 1) % 3] = 1.0;
    const Vec3d yAxis = normalized_or_zero(n % a);
    const Vec3d xAxis = normalized_or_zero(yAxis % n);
    return set_frame(origin, xAxis, yAxis, width, height, centred);
}

bool PlaneFrame::update_matrices() {
    const Vec3d& o = m_plane.m_point;
    const Vec3d& n = m_plane.m_normal;
    const Matrix4x4 T = Matrix4x4::translation(-o);
    Matrix4x4 R;
    for (int c = 0; c < 3; ++c) {
        R(0, c) = m_xAxis[c];
        R(1, c) = m_yAxis[c];
        R(2, c) = n[c];
    }
    // World to local is the rotation applied after the shift by -origin: with the default axes and
    // origin (0, 0, 5), the point (1, 2, 7) becomes (1, 2, 2).
    m_worldToLocal = R;
    m_worldToLocal.multiply_right(T);
    m_localToWorld = m_worldToLocal;
    // A general inverse also holds for axes that are not perpendicular or not of unit length,
    // where a transpose would not.
    return m_localToWorld.invert();
}

Vec2d PlaneFrame::to_local(const Vec3d& p, double* height) const {
    const Vec3d l = m_worldToLocal.transform_point(p);
    if (height) *height = l[2];
    return Vec2d(l[0], l[1]);
}

Vec3d PlaneFrame::to_world(const Vec2d& q, double height) const {
    return m_localToWorld.transform_point(Vec3d(q[0], q[1], height));
}

bool PlaneFrame::fit_to_points(const std::vector<Vec3d>& points, double margin) {
    if (points.empty()) return false;
    const Vec3d n = m_plane.m_normal;
    const Vec3d o = m_plane.m_point;

    // The coordinate axis least aligned with the normal, projected into the plane.
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    Vec3d e(0.0, 0.0, 1.0);
    if (ay > ax && az > ax)
        e = Vec3d(1.0, 0.0, 0.0);
    else if (ay <= ax && az > ay)
        e = Vec3d(0.0, 1.0, 0.0);
    // u and w form a temporary basis of the plane, used to reduce the principal direction search
    // to two dimensions.
    const Vec3d u = normalized_or_zero(e - n * (n | e));
    Vec3d w = n % u;
    if (!(w.norm() >= 0.001)) return false;
    w.normalize();

    // Mean and covariance (divisor N) of the in-plane coordinates.
    const double N = static_cast<double>(points.size());
    Eigen::Vector2d mean(0.0, 0.0);
    for (const Vec3d& p : points) {
        const Vec3d d = p - o;
        mean += Eigen::Vector2d(u | d, w | d);
    }
    mean /= N;
    Eigen::Matrix2d cov = Eigen::Matrix2d::Zero();
    for (const Vec3d& p : points) {
        const Vec3d d = p - o;
        const Eigen::Vector2d q = Eigen::Vector2d(u | d, w | d) - mean;
        cov += q * q.transpose();
    }
    cov /= N;

    // The solver sorts eigenvalues in ascending order, so column 1 is the direction of greatest
    // spread and becomes Y.
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> solver(cov, Eigen::ComputeEigenvectors);
    if (solver.info() != Eigen::Success) return false;
    const Eigen::Vector2d ev0 = solver.eigenvectors().col(0);  // smaller eigenvalue
    const Eigen::Vector2d ev1 = solver.eigenvectors().col(1);
    Vec3d X = u * ev0[0] + w * ev0[1];
    Vec3d Y = u * ev1[0] + w * ev1[1];
    // Eigenvectors have an arbitrary sign. Flipping X where needed keeps X cross Y along n;
    // otherwise set_frame would reverse the plane's normal.
    if (((n % X) | Y) < 0.0) X = -X;
    if (!(X.norm() >= 1e-8) || !(Y.norm() >= 1e-8)) return false;
    X.normalize();
    Y.normalize();

    // Work on a copy so that a refused fit leaves this frame as it was.
    PlaneFrame f(*this);
    // The unit rectangle is provisional; the frame is needed first to measure the points along the
    // new axes.
    if (!f.set_frame(o, X, Y, 1.0, 1.0, true)) return false;
    const double big = static_cast<double>(std::numeric_limits<float>::max());
    Vec2d bbMin(big, big), bbMax(-big, -big);
    for (const Vec3d& p : points) {
        const Vec2d l = f.to_local(p);
        bbMin.minimize(l);
        bbMax.maximize(l);
    }
    // The origin stays put, so the rectangle's centre c is generally not (0, 0).
    const Vec2d c = (bbMin + bbMax) / 2.0;
    Vec2d h = bbMax - c;
    const double s = h[0] >= h[1] ? h[0] : h[1];
    // All points on one frame position: there is no extent to grow by the margin.
    if (!(s > 0.0) || !std::isfinite(s)) return false;
    // Both half-sides grow by one factor, which keeps the proportions: half-sides 4 and 2 with
    // margin 1 are scaled by 1.25 to 5 and 2.5.
    h *= (margin / s + 1.0);
    f.m_localBBMin = c - h;
    f.m_localBBMax = c + h;
    if (!f.update_matrices()) return false;
    f.m_valid = true;
    *this = f;
    return true;
}

// Normal, matrices and validity are not written, as from_json derives them again.
void PlaneFrame::to_json(QJsonObject& object) const {
    object.insert("Origin", to_array(m_plane.m_point.data(), 3));
    object.insert("xAxis", to_array(m_xAxis.data(), 3));
    object.insert("yAxis", to_array(m_yAxis.data(), 3));
    object.insert("LocalBBMin", to_array(m_localBBMin.data(), 2));
    object.insert("LocalBBMax", to_array(m_localBBMax.data(), 2));
}

bool PlaneFrame::from_json(const QJsonObject& object) {
    // Cleared first so that every early return leaves the frame invalid; its other members keep
    // their former values.
    m_valid = false;
    static const char* const keys[5] = {"Origin", "xAxis", "yAxis", "LocalBBMin", "LocalBBMax"};
    static const int sizes[5] = {3, 3, 3, 2, 2};
    QJsonArray arrays[5];
    for (int i = 0; i < 5; ++i) {
        if (!object.contains(keys[i])) return false;
        // A value that is not an array converts to an empty one and fails the size test below.
        arrays[i] = object.value(keys[i]).toArray();
        if (arrays[i].size() != sizes[i]) return false;
    }
    Vec3d origin, xAxis, yAxis;
    Vec2d bbMin, bbMax;
    for (int k = 0; k < 3; ++k) {
        // An entry that is not a number reads as 0.
        origin[k] = arrays[0].at(k).toDouble();
        xAxis[k] = arrays[1].at(k).toDouble();
        yAxis[k] = arrays[2].at(k).toDouble();
    }
    for (int k = 0; k < 2; ++k) {
        bbMin[k] = arrays[3].at(k).toDouble();
        bbMax[k] = arrays[4].at(k).toDouble();
    }
    // Axes that give no normal would leave singular matrices: refuse them.
    Plane plane(m_plane);
    // Tried on a copy, because set overwrites point and normal even when it refuses.
    if (!plane.set(origin, xAxis % yAxis)) return false;
    m_xAxis = xAxis;
    m_yAxis = yAxis;
    m_localBBMin = bbMin;
    m_localBBMax = bbMax;
    m_plane = plane;
    update_matrices();
    m_valid = true;
    return true;
}

}  // namespace Xol
