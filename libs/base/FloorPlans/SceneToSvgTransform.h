#pragma once
// The affine 2-D mapping between plan metres (in the floor's base plane) and the units of the
// drawing scene and of the SVG export, with its inverse. For a drawing scale of 1 : s one scene
// unit is 0.1 mm on paper and the y axis is flipped, because the scene's y axis points down.
//
// Both matrices are 3 x 3, column-major; only their first two rows are applied.

#include "Utils/VectorTypes.h"

#include <QPointF>

#include <array>
#include <utility>

class QJsonObject;
class QPolygonF;

namespace Xol {

class Polygon2D;

class SceneToSvgTransform
{
public:
    using Matrix3 = std::array<double, 9>;  // column-major: entry (row r, column c) at c * 3 + r

    // The identity mapping; the plan sets its scale right after construction.
    SceneToSvgTransform();

    // diag(10000 / s, -10000 / s, 1). A zero or non-finite s would make the mapping singular:
    // it is refused (false) and the transform stays as it was.
    bool set_scale(double s);
    // 10000 / m00: the s of the last set_scale.
    double scale_denominator() const;

    QPointF to_svg(const Vec2f& p) const;
    std::pair<double, double> to_svg_vector(const Vec2f& v) const;
    Vec2f to_scene(const QPointF& p) const;
    // The length of the mapped vector (length, 0): plan sizes (pens, fonts) in scene units
    // and back.
    float svg_length(float length) const;
    float scene_length(float length) const;
    // Replaces the contents of out by the mapped points of the polygon, in order.
    void to_svg_polygon(const Polygon2D& polygon, QPolygonF& out) const;

    // "SceneToSvgTransform": 9 numbers, the plan-to-scene matrix in row-major order. Reading
    // needs exactly 9 entries (a non-number entry reads as 0) giving a finite, invertible
    // matrix; otherwise false and nothing changes.
    bool read_json(const QJsonObject& object);
    void write_json(QJsonObject& object) const;

    // Entry (row, column) of the plan-to-scene matrix and of its inverse.
    double to_svg_entry(int row, int column) const { return m_toSvg[column * 3 + row]; }
    double to_scene_entry(int row, int column) const { return m_toScene[column * 3 + row]; }

    bool operator==(const SceneToSvgTransform& other) const = default;

private:
    // Sets both matrices when m is finite and invertible; false (and nothing changed) otherwise.
    bool assign(const Matrix3& m);

    Matrix3 m_toSvg;
    Matrix3 m_toScene;
};

}  // namespace Xol
