#pragma once
// Selection operations: one step of a point selection. Each kind tests whether a point lies
// inside its shape (`isInside`); `apply` combines that answer with the selection state that
// the steps before it produced, by union or intersection and for the inside or the outside.
//
// An operation never reads a cloud: the point comes through a SelectionDataInterfaceBase,
// which its owner moves from point to point.
//
// Threads: `isInside` and `apply` are const and keep no mutable state; everything a test
// needs (squared radius, device polygon, extrusion normal, occlusion triangles) is derived
// when the defining data is set (constructor, `read`, `set_lasso`). Many threads may test
// points against the same operation objects at once, each with its own data interface.
//
// JSON: `write` stores "inside", "operator" ("union" or "intersection") and "type" (the
// kind's code) plus the kind's keys; `read` never fails: a missing or mistyped key gives
// its default (numbers 0, "inside" false, and any "operator" other than exactly "union",
// a missing one included, reads as intersection). Floats are written widened to double and
// read back narrowed.

#include "Geometry/Matrix4x4.h"
#include "Geometry/Polygon2D.h"
#include "Geometry/Polygon3D.h"
#include "Utils/VectorTypes.h"

#include <memory>
#include <vector>

class QJsonObject;

namespace Xol {

// The point an operation tests. One object presents one current point at a time.
class SelectionDataInterfaceBase
{
public:
    virtual ~SelectionDataInterfaceBase();
    // Position of the current point.
    virtual const Vec3f& get_position() const = 0;
    // Label of the current point, -1 when it has none.
    virtual int get_label() const;
    // The vector from the current point to the scanner that captured it. False (output
    // unchanged) when the point has no capture origin.
    virtual bool get_vector_to_capture_origin(Vec3f& v) const;
};

class SelectionBase
{
public:
    enum Operator : int { Union = 0, Intersection = 1 };
    enum Type : int {
        ScreenLassoType = 1,
        SphereType = 2,
        ClipPlaneType = 3,
        ExtrudedPolygonType = 4,
        LabelType = 5,
        OcclusionPolygonType = 6,
        EmptyType = 7,
    };

    virtual ~SelectionBase();

    // The kind's shape test for the interface's current point.
    virtual bool isInside(const SelectionDataInterfaceBase& point) const = 0;
    // Replaces all fields from the operation's JSON object (derived data rebuilt).
    virtual void read(const QJsonObject& object);
    // Stores all fields into the object.
    virtual void write(QJsonObject& object) const;
    // An independent deep copy of the same kind.
    virtual std::shared_ptr<SelectionBase> clone() const = 0;

    // Union: current or (inside ? b : not b); intersection: current and (inside ? b : not b),
    // with b = isInside(point).
    bool apply(const SelectionDataInterfaceBase& point, bool current) const;

    // true: the operation stands for the points inside its shape; false: for those outside.
    bool inside() const { return m_inside; }
    // 0 union, 1 intersection.
    int selection_operator() const { return m_operator; }
    int type() const { return m_type; }

    // Only the lists change these (inversion, normalisation), never while lists are applied.
    void set_inside(bool inside) { m_inside = inside; }
    void set_operator(int op) { m_operator = op; }

protected:
    SelectionBase(int type, bool inside, int op) : m_inside(inside), m_operator(op), m_type(type) {}
    SelectionBase(const SelectionBase&) = default;
    SelectionBase& operator=(const SelectionBase&) = default;

    bool m_inside = true;
    int m_operator = Union;
    int m_type = 0;
};

using SelectionBasePtr = std::shared_ptr<SelectionBase>;

// Type 1: a lasso drawn on the screen. Points are taken to clip coordinates with the
// projection (column-major: element (r, c) at r + 4c) and divided by w unless w is 0; a point
// outside the device cube [-1, 1]^3 is outside, else the device polygon decides. A lasso
// whose width or height is 0 has no device polygon and contains no point.
class ScreenLassoSelection : public SelectionBase
{
public:
    ScreenLassoSelection();
    ScreenLassoSelection(const Polygon2D& screen_polygon, const float projection[16], int width, int height,
                         bool inside, int op);

    // Screen polygon in window pixels (y up, origin lower left) with the window size; the
    // device polygon becomes (x * 2 / width - 1, y * 2 / height - 1) in float.
    void set_lasso(const Polygon2D& screen_polygon, const float projection[16], int width, int height);
    // Polygon in viewport fractions (x right, y down, 0..1): width and height become 1, the
    // screen polygon (x, 1 - y) and the device polygon (2x - 1, 2(1 - y) - 1).
    void set_lasso(const Polygon2D& viewport_polygon, const GLMatrix4f& projection);

    bool isInside(const SelectionDataInterfaceBase& point) const override;
    void read(const QJsonObject& object) override;
    void write(QJsonObject& object) const override;
    std::shared_ptr<SelectionBase> clone() const override;

    const Polygon2D& screen_polygon() const { return m_screen_polygon; }
    const Polygon2D& device_polygon() const { return m_device_polygon; }
    const GLMatrix4f& projection() const { return m_projection; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    Polygon2D m_screen_polygon;
    GLMatrix4f m_projection;
    int m_width = 0;
    int m_height = 0;
    Polygon2D m_device_polygon;
};

// Type 2: inside when |p - centre|^2 <= radius^2 (float).
class SphereSelection : public SelectionBase
{
public:
    SphereSelection();
    SphereSelection(const Vec3f& centre, float radius, bool inside, int op);

    bool isInside(const SelectionDataInterfaceBase& point) const override;
    void read(const QJsonObject& object) override;
    void write(QJsonObject& object) const override;
    std::shared_ptr<SelectionBase> clone() const override;

    const Vec3f& centre() const { return m_centre; }
    float radius() const { return m_radius; }

private:
    Vec3f m_centre{0.0f, 0.0f, 0.0f};
    float m_radius = 0.0f;
    float m_squared_radius = 0.0f;
};

// Type 3: inside when (p - point) . normal >= 0, the plane included. The normal is normalised;
// a zero normal contains no point.
class ClipPlaneSelection : public SelectionBase
{
public:
    ClipPlaneSelection();
    ClipPlaneSelection(const Vec3f& point, const Vec3f& normal, bool inside, int op);

    bool isInside(const SelectionDataInterfaceBase& point) const override;
    void read(const QJsonObject& object) override;
    void write(QJsonObject& object) const override;
    std::shared_ptr<SelectionBase> clone() const override;

    const Vec3f& point() const { return m_point; }
    const Vec3f& normal() const { return m_normal; }

private:
    Vec3f m_point{0.0f, 0.0f, 0.0f};
    Vec3f m_normal{0.0f, 0.0f, 0.0f};
};

// Type 4: a plane polygon extruded along the plane normal (x axis x y axis) by `offset`.
// d = p - origin is inside when 0 <= d . normal <= offset and (d . x, d . y) lies in the
// polygon. A zero axis, or a negative offset, contains no point.
class ExtrudedPolygonSelection : public SelectionBase
{
public:
    ExtrudedPolygonSelection();
    ExtrudedPolygonSelection(const Vec3f& origin, const Vec3f& x_axis, const Vec3f& y_axis, const Polygon2D& polygon,
                             float offset, bool inside, int op);

    bool isInside(const SelectionDataInterfaceBase& point) const override;
    void read(const QJsonObject& object) override;
    void write(QJsonObject& object) const override;
    std::shared_ptr<SelectionBase> clone() const override;

    const Polygon2D& polygon() const { return m_polygon; }
    const Vec3f& origin() const { return m_origin; }
    const Vec3f& x_axis() const { return m_x_axis; }
    const Vec3f& y_axis() const { return m_y_axis; }
    const Vec3f& normal() const { return m_normal; }
    float offset() const { return m_offset; }

private:
    void derive();

    Polygon2D m_polygon;
    Vec3f m_origin{0.0f, 0.0f, 0.0f};
    Vec3f m_x_axis{0.0f, 0.0f, 0.0f};
    Vec3f m_y_axis{0.0f, 0.0f, 0.0f};
    Vec3f m_normal{0.0f, 0.0f, 0.0f};
    float m_offset = 0.0f;
};

// Type 5: inside when the point's label equals the label (-1: the points without a label).
class LabelSelection : public SelectionBase
{
public:
    LabelSelection();
    LabelSelection(int label, bool inside, int op);

    bool isInside(const SelectionDataInterfaceBase& point) const override;
    void read(const QJsonObject& object) override;
    void write(QJsonObject& object) const override;
    std::shared_ptr<SelectionBase> clone() const override;

    int label() const { return m_label; }

private:
    int m_label = -1;
};

// Type 6: inside when the polygon hides the point from the scanner that captured it: the
// ray from the scanner towards the point hits a triangle of the polygon's triangulation at
// 0 < t < |v| - offset (v the vector from the point to the scanner; t in units of the unit
// direction, or of v itself when |v| <= 1e-4). Without `two_sided`, triangles whose normal
// faces the scanner side are skipped. A point without a capture origin, and a polygon that
// cannot be triangulated, contain no point.
class OcclusionPolygonSelection : public SelectionBase
{
public:
    // One triangle of the triangulation: its corners in the face's order and its unit normal
    // from that order (zero for a degenerate face).
    struct Triangle
    {
        Vec3d a, b, c, normal;
    };
    // The ray that the test casts for a point: from its scanner (origin) back towards the
    // point, with the unit direction towards the scanner and the distance between the two.
    struct ScannerRay
    {
        Vec3d origin;
        Vec3d toScanner;
        float distance;
    };

    OcclusionPolygonSelection();
    OcclusionPolygonSelection(const Polygon3D& polygon, bool two_sided, bool inside, int op, double offset);

    bool isInside(const SelectionDataInterfaceBase& point) const override;
    void read(const QJsonObject& object) override;
    void write(QJsonObject& object) const override;
    std::shared_ptr<SelectionBase> clone() const override;

    // The ray of a point at `position` whose scanner lies at position + toOrigin.
    static ScannerRay scanner_ray(const Vec3f& position, const Vec3f& toOrigin);
    // Whether the triangle hides the point of the ray: hit at 0 < t < distance - offset, and
    // without two_sided only when the triangle does not face the scanner side.
    static bool triangle_hides(const Triangle& triangle, const ScannerRay& ray, bool two_sided, double offset);

    const Polygon3D& polygon() const { return m_polygon; }
    bool two_sided() const { return m_two_sided; }
    double offset() const { return m_offset; }
    const std::vector<Triangle>& triangles() const { return m_triangles; }

private:
    void triangulate();

    Polygon3D m_polygon;
    bool m_two_sided = false;
    double m_offset = 0.0;
    std::vector<Triangle> m_triangles;
};

// Type 7: never inside. With inside false and union it selects every point; lists start
// with one (see SelectionOps).
class EmptySelection : public SelectionBase
{
public:
    explicit EmptySelection(bool inside = true);

    bool isInside(const SelectionDataInterfaceBase& point) const override;
    std::shared_ptr<SelectionBase> clone() const override;
};

// Ray-triangle intersection (Moller-Trumbore, double): no hit when |det| < 1e-6 or the
// barycentric coordinates leave the triangle; both faces are hit. t is not bounded here.
bool intersect_ray_triangle(const Vec3d& origin, const Vec3d& direction, const Vec3d& a, const Vec3d& b,
                            const Vec3d& c, double& t);

// A new operation of the kind with that type code (default fields), null for other codes.
std::shared_ptr<SelectionBase> create_selection(int type);

}  // namespace Xol
