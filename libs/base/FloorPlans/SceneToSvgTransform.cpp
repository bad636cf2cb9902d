/*
 * Maps plan points to drawing units and back through a stored pair of matrices, one the inverse of
 * the other. Setting the scale and reading JSON both end in one shared step that checks the new
 * matrix and inverts it before either member changes, so a refused input leaves the old mapping in
 * force. JSON holds just the forward matrix; the inverse is recomputed on reading.
 */
#include "FloorPlans/SceneToSvgTransform.h"

#include "Geometry/Polygon2D.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPolygonF>

#include <cmath>

namespace Xol {

namespace {

const QString kKey = QStringLiteral("SceneToSvgTransform");

constexpr SceneToSvgTransform::Matrix3 kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

inline double at(const SceneToSvgTransform::Matrix3& m, int r, int c) { return m[c * 3 + r]; }

// The ordinary 3 x 3 inverse by cofactors; false when the matrix is singular or the result
// is not finite.
bool invert(const SceneToSvgTransform::Matrix3& m, SceneToSvgTransform::Matrix3& inv)
{
    const double a = at(m, 0, 0), b = at(m, 0, 1), c = at(m, 0, 2);
    const double d = at(m, 1, 0), e = at(m, 1, 1), f = at(m, 1, 2);
    const double g = at(m, 2, 0), h = at(m, 2, 1), i = at(m, 2, 2);
    // These first-row cofactors serve twice: for the determinant and as the first column of the
    // inverse.
    const double c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const double det = a * c00 + b * c01 + c * c02;
    // A nearly singular matrix passes here; if dividing by its tiny determinant overflows, the
    // check on each entry below refuses it.
    if (!std::isfinite(det) || det == 0.0)
        return false;
    const double rows[3][3] = {
        {c00, -(b * i - c * h), b * f - c * e},
        {c01, a * i - c * g, -(a * f - c * d)},
        {c02, -(a * h - b * g), a * e - b * d},
    };
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            const double v = rows[r][col] / det;
            if (!std::isfinite(v))
                return false;
            inv[col * 3 + r] = v;
        }
    }
    return true;
}

}  // namespace

SceneToSvgTransform::SceneToSvgTransform() : m_toSvg(kIdentity), m_toScene(kIdentity) {}

bool SceneToSvgTransform::assign(const Matrix3& m)
{
    for (double v : m) {
        if (!std::isfinite(v))
            return false;
    }
    // Scratch space, because invert can fail after it has already written some entries.
    Matrix3 inv{};
    if (!invert(m, inv))
        return false;
    m_toSvg = m;
    m_toScene = inv;
    return true;
}

bool SceneToSvgTransform::set_scale(double s)
{
    if (!std::isfinite(s) || s == 0.0)
        return false;
    // At s = 100 the factors are 100 and -100, so plan point (2, 3) maps to (200, -300).
    return assign(Matrix3{10000.0 / s, 0, 0, 0, -10000.0 / s, 0, 0, 0, 1});
}

double SceneToSvgTransform::scale_denominator() const { return 10000.0 / at(m_toSvg, 0, 0); }

QPointF SceneToSvgTransform::to_svg(const Vec2f& p) const
{
    const double x = p[0], y = p[1];
    return {at(m_toSvg, 0, 0) * x + at(m_toSvg, 0, 1) * y + at(m_toSvg, 0, 2),
            at(m_toSvg, 1, 0) * x + at(m_toSvg, 1, 1) * y + at(m_toSvg, 1, 2)};
}

std::pair<double, double> SceneToSvgTransform::to_svg_vector(const Vec2f& v) const
{
    // The translation column is left out, so a difference between two points maps the same
    // wherever it lies.
    const double x = v[0], y = v[1];
    return {at(m_toSvg, 0, 0) * x + at(m_toSvg, 0, 1) * y,
            at(m_toSvg, 1, 0) * x + at(m_toSvg, 1, 1) * y};
}

Vec2f SceneToSvgTransform::to_scene(const QPointF& p) const
{
    const double x = p.x(), y = p.y();
    return Vec2f(float(at(m_toScene, 0, 0) * x + at(m_toScene, 0, 1) * y + at(m_toScene, 0, 2)),
                 float(at(m_toScene, 1, 0) * x + at(m_toScene, 1, 1) * y + at(m_toScene, 1, 2)));
}

float SceneToSvgTransform::svg_length(float length) const
{
    // Measures along the plan's x axis, so the result holds for other directions only while the
    // scale is uniform. The sign of length is lost.
    return float(std::hypot(at(m_toSvg, 0, 0) * length, at(m_toSvg, 1, 0) * length));
}

float SceneToSvgTransform::scene_length(float length) const
{
    return float(std::hypot(at(m_toScene, 0, 0) * length, at(m_toScene, 1, 0) * length));
}

void SceneToSvgTransform::to_svg_polygon(const Polygon2D& polygon, QPolygonF& out) const
{
    out.clear();
    out.reserve(qsizetype(polygon.size()));
    for (const Vec2f& p : polygon.points)
        out.append(to_svg(p));
}

bool SceneToSvgTransform::read_json(const QJsonObject& object)
{
    const auto it = object.constFind(kKey);
    // The end test must come first, since a missing key leaves nothing to dereference.
    if (it == object.constEnd() || !it->isArray())
        return false;
    const QJsonArray values = it->toArray();
    if (values.size() != 9)
        return false;
    Matrix3 m{};
    // Converts row-major to column-major: value 5 (row 1, column 2), the y translation, goes to
    // m[7].
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[c * 3 + r] = values.at(r * 3 + c).toDouble(0.0);
    }
    return assign(m);
}

void SceneToSvgTransform::write_json(QJsonObject& object) const
{
    QJsonArray values;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            values.append(at(m_toSvg, r, c));
    }
    object.insert(kKey, values);
}

}  // namespace Xol
