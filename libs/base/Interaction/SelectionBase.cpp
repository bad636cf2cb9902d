/*
 * Implements the shape tests of a point selection and their JSON form. Defining data enters
 * through a constructor, `read` or `set_lasso`, which also build the derived data (device polygon,
 * squared radius, unit vectors, triangles), so a test does no setup of its own. `apply` runs the
 * kind's `isInside`, flips the answer for an outside selection and joins it to the state so far.
 * The `write` overrides store the base keys and then the defining data, and leave derived data to
 * be rebuilt on reading. To restore a stored operation, `create_selection` makes an object of the
 * right kind and `read` then fills it.
 */
#include "Interaction/SelectionBase.h"

#include "Geometry/MeshTypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cmath>

namespace Xol {

namespace {

// A missing key and a value that is not a number both give 0, so callers cannot tell them from a
// stored 0.
float read_float(const QJsonObject& object, const char* key)
{
    return static_cast<float>(object.value(QLatin1String(key)).toDouble(0.0));
}

Vec3f read_vec3f(const QJsonObject& object, const char* kx, const char* ky, const char* kz)
{
    return Vec3f(read_float(object, kx), read_float(object, ky), read_float(object, kz));
}

// Widening float to double is exact, so `read_vec3f` gets the same finite floats back.
void write_vec3f(QJsonObject& object, const Vec3f& v, const char* kx, const char* ky, const char* kz)
{
    object.insert(QLatin1String(kx), static_cast<double>(v[0]));
    object.insert(QLatin1String(ky), static_cast<double>(v[1]));
    object.insert(QLatin1String(kz), static_cast<double>(v[2]));
}

// {"x", "y"} objects in order; elements that are not objects read as (0, 0).
Polygon2D read_polygon2d(const QJsonObject& object)
{
    Polygon2D polygon;
    for (const QJsonValue& element : object.value(QLatin1String("polygon")).toArray()) {
        const QJsonObject p = element.toObject();
        polygon.add_point(Vec2f(read_float(p, "x"), read_float(p, "y")));
    }
    return polygon;
}

// The inverse of `read_polygon2d`: point order is kept, since it defines the polygon's edges.
QJsonArray polygon2d_json(const Polygon2D& polygon)
{
    QJsonArray array;
    for (const Vec2f& p : polygon.points) {
        QJsonObject o;
        o.insert(QLatin1String("x"), static_cast<double>(p[0]));
        o.insert(QLatin1String("y"), static_cast<double>(p[1]));
        array.append(o);
    }
    return array;
}

// Normalised the way the stored vectors are: a zero vector turns into not-a-number
// components, which every inside test reads as "contains no point".
Vec3f normalised(const Vec3f& v)
{
    const float n = v.norm();
    return Vec3f(v[0] / n, v[1] / n, v[2] / n);
}

// Row first, then column: row 2, column 1 gives "_21", which the lasso keeps at index 2 + 4 * 1 =
// 6 of its matrix. `read` and `write` must share this key, or stored matrices come back as zeros.
QString projection_key(int row, int column)
{
    return QStringLiteral("_%1%2").arg(row).arg(column);
}

}  // namespace

// --- data interface --------------------------------------------------------------------------

SelectionDataInterfaceBase::~SelectionDataInterfaceBase() = default;

// Fallback for points without labels; a LabelSelection for -1 matches them.
int SelectionDataInterfaceBase::get_label() const
{
    return -1;
}

// With this fallback an OcclusionPolygonSelection contains no point, because its test needs the
// scanner position.
bool SelectionDataInterfaceBase::get_vector_to_capture_origin(Vec3f&) const
{
    return false;
}

// --- base ------------------------------------------------------------------------------------

SelectionBase::~SelectionBase() = default;

// Example: an intersection with the outside of a shape, for a point inside it, gives b = true and
// x = false, so the result is false whatever `current` was. Any operator value other than Union
// acts as an intersection, the same rule that SelectionOps::evaluate follows.
bool SelectionBase::apply(const SelectionDataInterfaceBase& point, bool current) const
{
    const bool b = isInside(point);
    const bool x = m_inside ? b : !b;
    return m_operator == Union ? (current || x) : (current && x);
}

// "type" is not read here: the kind is fixed by the constructor, so the caller must have created
// the matching class beforehand.
void SelectionBase::read(const QJsonObject& object)
{
    m_inside = object.value(QLatin1String("inside")).toBool(false);
    const QJsonValue op = object.value(QLatin1String("operator"));
    m_operator = (op.isString() && op.toString() == QLatin1String("union")) ? Union : Intersection;
}

void SelectionBase::write(QJsonObject& object) const
{
    object.insert(QLatin1String("inside"), m_inside);
    object.insert(QLatin1String("operator"),
                  m_operator == Union ? QStringLiteral("union") : QStringLiteral("intersection"));
    object.insert(QLatin1String("type"), m_type);
}

// --- screen lasso ----------------------------------------------------------------------------

ScreenLassoSelection::ScreenLassoSelection() : SelectionBase(ScreenLassoType, true, Union)
{
    // Gives a new lasso the same all-zero matrix that `read` produces when the projection is
    // missing.
    for (int i = 0; i < 16; ++i)
        m_projection[i] = 0.0f;
}

ScreenLassoSelection::ScreenLassoSelection(const Polygon2D& screen_polygon, const float projection[16], int width,
                                           int height, bool inside, int op)
    : SelectionBase(ScreenLassoType, inside, op)
{
    set_lasso(screen_polygon, projection, width, height);
}

// Does the whole update for pixel lassos; the constructor and `read` both come through here, so
// the device polygon cannot get out of step with the polygon and the window size.
void ScreenLassoSelection::set_lasso(const Polygon2D& screen_polygon, const float projection[16], int width,
                                     int height)
{
    m_screen_polygon = screen_polygon;
    m_screen_polygon.update_bbox();
    for (int i = 0; i < 16; ++i)
        m_projection[i] = projection[i];
    m_width = width;
    m_height = height;
    // Must happen before the early return below: otherwise an object set a second time with a zero
    // size would go on testing against its former device polygon.
    m_device_polygon.clear();
    // A zero size has no device polygon (the division would give infinities): such a lasso
    // contains no point.
    if (width == 0 || height == 0)
        return;
    // Example: in an 800 x 600 window the pixel (400, 150) becomes (400 * 2 / 800 - 1, 150 * 2 /
    // 600 - 1) = (0, -0.5).
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (const Vec2f& p : m_screen_polygon.points)
        m_device_polygon.add_point(Vec2f(p[0] * 2.0f / w - 1.0f, p[1] * 2.0f / h - 1.0f));
}

// Example: the fraction (0.25, 0.25) flips to the screen point (0.25, 0.75) and becomes (-0.5,
// 0.5) on the device.
void ScreenLassoSelection::set_lasso(const Polygon2D& viewport_polygon, const GLMatrix4f& projection)
{
    m_projection = projection;
    // With size 1 x 1 the pixel formula of the other `set_lasso` maps the stored screen polygon to
    // the same device polygon, apart from rounding, so a written lasso reads back correctly. A
    // size of 0 would make it empty.
    m_width = 1;
    m_height = 1;
    m_screen_polygon.clear();
    m_device_polygon.clear();
    for (const Vec2f& p : viewport_polygon.points) {
        const double x = p[0];
        const double y = 1.0 - static_cast<double>(p[1]);
        m_screen_polygon.add_point(Vec2f(static_cast<float>(x), static_cast<float>(y)));
        m_device_polygon.add_point(Vec2f(static_cast<float>(2.0 * x - 1.0), static_cast<float>(2.0 * y - 1.0)));
    }
}

bool ScreenLassoSelection::isInside(const SelectionDataInterfaceBase& point) const
{
    // Covers a default lasso, one with a zero size and one without points, before any projection
    // work is done.
    if (m_device_polygon.empty())
        return false;
    // Clip coordinates, divided by w unless w is exactly 0 (a NaN w divides).
    const Vec3f q = m_projection.transform_point(point.get_position());
    // Phrased as "not within" so that not-a-number coordinates, which fail every comparison, are
    // rejected too. The depth q[2] takes part: a point beyond the near or far limit is outside
    // even when it projects into the polygon.
    if (!(q[0] >= -1.0f && q[0] <= 1.0f && q[1] >= -1.0f && q[1] <= 1.0f && q[2] >= -1.0f && q[2] <= 1.0f))
        return false;
    return m_device_polygon.contains_point(Vec2f(q[0], q[1]));
}

// Collects all parts first and hands them to `set_lasso` together, which rebuilds the device
// polygon. A width or height that is missing or not a whole number reads as 0 and leaves a lasso
// that contains no point.
void ScreenLassoSelection::read(const QJsonObject& object)
{
    SelectionBase::read(object);
    const int width = object.value(QLatin1String("width")).toInt(0);
    const int height = object.value(QLatin1String("height")).toInt(0);
    const Polygon2D polygon = read_polygon2d(object);
    const QJsonObject projection = object.value(QLatin1String("projection")).toObject();
    // Filled column by column to match the layout that `set_lasso` copies; swapping r and c here
    // alone would transpose the projection.
    float m[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r + 4 * c] = static_cast<float>(projection.value(projection_key(r, c)).toDouble(0.0));
    set_lasso(polygon, m, width, height);
}

// The device polygon is not stored, as it follows from the polygon, width and height.
void ScreenLassoSelection::write(QJsonObject& object) const
{
    SelectionBase::write(object);
    object.insert(QLatin1String("width"), m_width);
    object.insert(QLatin1String("height"), m_height);
    object.insert(QLatin1String("polygon"), polygon2d_json(m_screen_polygon));
    QJsonObject projection;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            projection.insert(projection_key(r, c), static_cast<double>(m_projection[r + 4 * c]));
    object.insert(QLatin1String("projection"), projection);
}

// The copy constructor brings the device polygon along, so nothing needs deriving again; the other
// kinds clone in the same way.
std::shared_ptr<SelectionBase> ScreenLassoSelection::clone() const
{
    return std::make_shared<ScreenLassoSelection>(*this);
}

// --- sphere ----------------------------------------------------------------------------------

SphereSelection::SphereSelection() : SelectionBase(SphereType, true, Union) {}

// The square is kept so that the test needs no square root. It also drops the sign: a radius of -2
// tests like 2, with a limit of 4.
SphereSelection::SphereSelection(const Vec3f& centre, float radius, bool inside, int op)
    : SelectionBase(SphereType, inside, op), m_centre(centre), m_radius(radius), m_squared_radius(radius * radius)
{
}

// The surface counts as inside. A default sphere (centre and radius 0) therefore still contains a
// point exactly at the origin.
bool SphereSelection::isInside(const SelectionDataInterfaceBase& point) const
{
    return (point.get_position() - m_centre).sqrnorm() <= m_squared_radius;
}

// The squared radius has to be renewed together with the radius, because `isInside` looks at the
// square alone.
void SphereSelection::read(const QJsonObject& object)
{
    SelectionBase::read(object);
    m_centre = read_vec3f(object, "cx", "cy", "cz");
    m_radius = read_float(object, "r");
    m_squared_radius = m_radius * m_radius;
}

void SphereSelection::write(QJsonObject& object) const
{
    SelectionBase::write(object);
    write_vec3f(object, m_centre, "cx", "cy", "cz");
    object.insert(QLatin1String("r"), static_cast<double>(m_radius));
}

std::shared_ptr<SelectionBase> SphereSelection::clone() const
{
    return std::make_shared<SphereSelection>(*this);
}

// --- clip plane ------------------------------------------------------------------------------

ClipPlaneSelection::ClipPlaneSelection() : SelectionBase(ClipPlaneType, true, Union) {}

ClipPlaneSelection::ClipPlaneSelection(const Vec3f& point, const Vec3f& normal, bool inside, int op)
    : SelectionBase(ClipPlaneType, inside, op), m_point(point), m_normal(normalised(normal))
{
}

bool ClipPlaneSelection::isInside(const SelectionDataInterfaceBase& point) const
{
    // A not-a-number normal fails the comparison for every point.
    return OpenMesh::dot(point.get_position() - m_point, m_normal) >= 0.0f;
}

// The normal is normalised again on reading, so a file may hold one of any non-zero length.
// Missing normal keys read as a zero vector, which then contains no point.
void ClipPlaneSelection::read(const QJsonObject& object)
{
    SelectionBase::read(object);
    m_point = read_vec3f(object, "px", "py", "pz");
    m_normal = normalised(read_vec3f(object, "nx", "ny", "nz"));
}

// Stores the unit normal, not the vector first passed in. A not-a-number normal becomes null in
// JSON text, reads as 0 and turns into not-a-number again, so the plane still contains no point.
void ClipPlaneSelection::write(QJsonObject& object) const
{
    SelectionBase::write(object);
    write_vec3f(object, m_point, "px", "py", "pz");
    write_vec3f(object, m_normal, "nx", "ny", "nz");
}

std::shared_ptr<SelectionBase> ClipPlaneSelection::clone() const
{
    return std::make_shared<ClipPlaneSelection>(*this);
}

// --- extruded polygon ------------------------------------------------------------------------

ExtrudedPolygonSelection::ExtrudedPolygonSelection() : SelectionBase(ExtrudedPolygonType, true, Union) {}

ExtrudedPolygonSelection::ExtrudedPolygonSelection(const Vec3f& origin, const Vec3f& x_axis, const Vec3f& y_axis,
                                                   const Polygon2D& polygon, float offset, bool inside, int op)
    : SelectionBase(ExtrudedPolygonType, inside, op),
      m_polygon(polygon),
      m_origin(origin),
      m_x_axis(x_axis),
      m_y_axis(y_axis),
      m_offset(offset)
{
    // The initialisers above hold the caller's raw axes; the object is ready for tests once they
    // are normalised and the normal exists.
    derive();
}

// Example: axes (2, 0, 0) and (0, 3, 0) become (1, 0, 0) and (0, 1, 0), with normal (0, 0, 1).
// Swapping the axes flips the normal and so moves the extrusion to the other side of the polygon.
// The axes are not made perpendicular to each other.
void ExtrudedPolygonSelection::derive()
{
    m_polygon.update_bbox();
    m_x_axis = normalised(m_x_axis);
    m_y_axis = normalised(m_y_axis);
    // The cross product of two unit axes is shorter than 1 unless they are perpendicular, so it
    // needs its own normalising. If it is exactly zero, as for identical axes, the normal becomes
    // not-a-number and the height test rejects every point.
    m_normal = normalised(OpenMesh::cross(m_x_axis, m_y_axis));
}

// Example: with origin (0, 0, 0), the x and y unit axes and offset 2, the point (0.5, 0.5, 1) has
// height 1 and is looked up in the polygon at (0.5, 0.5). As the axes have unit length, polygon
// coordinates are in the units of the point positions.
bool ExtrudedPolygonSelection::isInside(const SelectionDataInterfaceBase& point) const
{
    const Vec3f d = point.get_position() - m_origin;
    const float h = OpenMesh::dot(d, m_normal);
    // Written so that a not-a-number height (zero axis) is outside.
    if (!(h >= 0.0f && h <= m_offset))
        return false;
    return m_polygon.contains_point(Vec2f(OpenMesh::dot(d, m_x_axis), OpenMesh::dot(d, m_y_axis)));
}

void ExtrudedPolygonSelection::read(const QJsonObject& object)
{
    SelectionBase::read(object);
    m_polygon = read_polygon2d(object);
    m_origin = read_vec3f(object, "cx", "cy", "cz");
    m_x_axis = read_vec3f(object, "xx", "xy", "xz");
    m_y_axis = read_vec3f(object, "yx", "yy", "yz");
    m_offset = read_float(object, "offset");
    // Has to come last, since it works on the polygon and both axes just read.
    derive();
}

// The axes go out normalised; the normal is left out because `derive` computes it from them.
void ExtrudedPolygonSelection::write(QJsonObject& object) const
{
    SelectionBase::write(object);
    object.insert(QLatin1String("polygon"), polygon2d_json(m_polygon));
    write_vec3f(object, m_origin, "cx", "cy", "cz");
    write_vec3f(object, m_x_axis, "xx", "xy", "xz");
    write_vec3f(object, m_y_axis, "yx", "yy", "yz");
    object.insert(QLatin1String("offset"), static_cast<double>(m_offset));
}

std::shared_ptr<SelectionBase> ExtrudedPolygonSelection::clone() const
{
    return std::make_shared<ExtrudedPolygonSelection>(*this);
}

// --- label -----------------------------------------------------------------------------------

LabelSelection::LabelSelection() : SelectionBase(LabelType, true, Union) {}

LabelSelection::LabelSelection(int label, bool inside, int op) : SelectionBase(LabelType, inside, op), m_label(label)
{
}

// Exact comparison; a label of -1 picks the points whose interface reports no label.
bool LabelSelection::isInside(const SelectionDataInterfaceBase& point) const
{
    return point.get_label() == m_label;
}

// A missing "label" gives 0, which differs from the -1 of a newly constructed object.
void LabelSelection::read(const QJsonObject& object)
{
    SelectionBase::read(object);
    m_label = object.value(QLatin1String("label")).toInt(0);
}

void LabelSelection::write(QJsonObject& object) const
{
    SelectionBase::write(object);
    object.insert(QLatin1String("label"), m_label);
}

std::shared_ptr<SelectionBase> LabelSelection::clone() const
{
    return std::make_shared<LabelSelection>(*this);
}

// --- occlusion polygon -----------------------------------------------------------------------

bool intersect_ray_triangle(const Vec3d& origin, const Vec3d& direction, const Vec3d& a, const Vec3d& b,
                            const Vec3d& c, double& t)
{
    // The hit point is written as a + u * e1 + w * e2, which lies in the triangle when u >= 0, w
    // >= 0 and u + w <= 1. Solving for u first allows an early exit before the second cross
    // product.
    const Vec3d e1 = b - a;
    const Vec3d e2 = c - a;
    const Vec3d pv = OpenMesh::cross(direction, e2);
    const double det = OpenMesh::dot(e1, pv);
    // det nears 0 when the ray runs parallel to the triangle's plane, and dividing by it would
    // blow up. The limit is absolute, and det also shrinks with the triangle's area and the length
    // of `direction`, so very small triangles count as missed as well.
    if (det > -1e-6 && det < 1e-6)
        return false;
    const double inv = 1.0 / det;
    const Vec3d tv = origin - a;
    // Example: triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) and a ray from (0.25, 0.25, 1) along (0,
    // 0, -1) give det = 1, u = 0.25, w = 0.25 and t = 1.
    const double u = OpenMesh::dot(tv, pv) * inv;
    if (u < 0.0 || u > 1.0)
        return false;
    const Vec3d qv = OpenMesh::cross(tv, e1);
    const double w = OpenMesh::dot(direction, qv) * inv;
    if (w < 0.0 || u + w > 1.0)
        return false;
    // t is written on a hit alone and is in units of `direction`. It is negative when the triangle
    // lies behind the origin, so callers must check its range.
    t = OpenMesh::dot(e2, qv) * inv;
    return true;
}

OcclusionPolygonSelection::OcclusionPolygonSelection() : SelectionBase(OcclusionPolygonType, true, Union) {}

OcclusionPolygonSelection::OcclusionPolygonSelection(const Polygon3D& polygon, bool two_sided, bool inside, int op,
                                                     double offset)
    : SelectionBase(OcclusionPolygonType, inside, op), m_polygon(polygon), m_two_sided(two_sided), m_offset(offset)
{
    triangulate();
}

// Rebuilds the triangles from m_polygon and has to run after each change of it; `isInside` never
// looks at the polygon itself.
void OcclusionPolygonSelection::triangulate()
{
    // Cleared before the size check, so that reading a polygon of fewer than three points does not
    // leave old triangles behind.
    m_triangles.clear();
    if (m_polygon.size() < 3)
        return;
    // The triangulation reports its own failures; whatever faces it built are used (none when
    // the polygon cannot be triangulated), with the mesh's face normals from each face's
    // vertex order.
    TriMeshd mesh;
    m_polygon.triangulate(mesh);
    m_triangles.reserve(mesh.n_faces());
    for (const auto fh : mesh.faces()) {
        Vec3d corners[3];
        int k = 0;
        for (const auto vh : mesh.fv_range(fh)) {
            // The guard protects the array, while k goes on counting so that the check below sees
            // the true number of corners.
            if (k < 3)
                corners[k] = mesh.point(vh);
            ++k;
        }
        if (k != 3)
            continue;
        // `mesh.normal` returns a stored value, so the normal must be computed before it is read.
        mesh.update_normal(fh);
        m_triangles.push_back(Triangle{corners[0], corners[1], corners[2], mesh.normal(fh)});
    }
}

// One hiding triangle is enough. The ray depends on the point alone and is built once for all
// triangles.
bool OcclusionPolygonSelection::isInside(const SelectionDataInterfaceBase& point) const
{
    if (m_triangles.empty())
        return false;
    Vec3f v;
    if (!point.get_vector_to_capture_origin(v))
        return false;
    const ScannerRay ray = scanner_ray(point.get_position(), v);
    for (const Triangle& tri : m_triangles)
        if (triangle_hides(tri, ray, m_two_sided, m_offset))
            return true;
    return false;
}

// Example: a point at (0, 0, 0) with toOrigin (0, 0, 5) gives the origin (0, 0, 5), the direction
// (0, 0, 1) and the distance 5.
OcclusionPolygonSelection::ScannerRay OcclusionPolygonSelection::scanner_ray(const Vec3f& position,
                                                                             const Vec3f& toOrigin)
{
    const float dist = toOrigin.norm();
    const Vec3f scanner = position + toOrigin;
    Vec3f dir = toOrigin;
    // Dividing by a zero or tiny length is avoided; the direction then stays as short as
    // `toOrigin` itself.
    if (dist > 1e-4f)
        dir /= dist;
    return ScannerRay{Vec3d(scanner[0], scanner[1], scanner[2]), Vec3d(dir[0], dir[1], dir[2]), dist};
}

// The stored direction points to the scanner, so it is negated to cast the ray towards the point.
// Which side a one-sided triangle hides from depends on its vertex order, through the normal.
bool OcclusionPolygonSelection::triangle_hides(const Triangle& tri, const ScannerRay& ray, bool two_sided,
                                               double offset)
{
    if (!two_sided && OpenMesh::dot(ray.toScanner, tri.normal) > 0.0)
        return false;
    // The offset shortens the ray at the point's end, so a polygon touching the point or just in
    // front of it does not hide it. Example: distance 5 and offset 0.1 give a limit of 4.9; a hit
    // at t = 3 hides the point, one at 4.95 does not.
    const double limit = static_cast<double>(ray.distance) - offset;
    double t = 0.0;
    return intersect_ray_triangle(ray.origin, -ray.toScanner, tri.a, tri.b, tri.c, t) && t > 0.0 && t < limit;
}

// The old points are cleared first because the loop appends. "offset" stays a double, unlike the
// coordinates, and elements that are not objects become the point (0, 0, 0).
void OcclusionPolygonSelection::read(const QJsonObject& object)
{
    SelectionBase::read(object);
    m_polygon.clear();
    for (const QJsonValue& element : object.value(QLatin1String("polygon")).toArray())
        m_polygon.add_point(read_vec3f(element.toObject(), "x", "y", "z"));
    m_two_sided = object.value(QLatin1String("two-sided")).toBool(false);
    m_offset = object.value(QLatin1String("offset")).toDouble(0.0);
    triangulate();
}

// Triangles are not stored; `read` triangulates the polygon again.
void OcclusionPolygonSelection::write(QJsonObject& object) const
{
    SelectionBase::write(object);
    QJsonArray polygon;
    for (const Vec3f& p : m_polygon.points) {
        QJsonObject o;
        write_vec3f(o, p, "x", "y", "z");
        polygon.append(o);
    }
    object.insert(QLatin1String("polygon"), polygon);
    object.insert(QLatin1String("two-sided"), m_two_sided);
    object.insert(QLatin1String("offset"), m_offset);
}

std::shared_ptr<SelectionBase> OcclusionPolygonSelection::clone() const
{
    return std::make_shared<OcclusionPolygonSelection>(*this);
}

// --- empty -----------------------------------------------------------------------------------

EmptySelection::EmptySelection(bool inside) : SelectionBase(EmptyType, inside, Union) {}

// The result of `apply` thus depends on the inside flag and the operator alone. The kind has no
// data of its own, so the base `read` and `write` are enough.
bool EmptySelection::isInside(const SelectionDataInterfaceBase&) const
{
    return false;
}

std::shared_ptr<SelectionBase> EmptySelection::clone() const
{
    return std::make_shared<EmptySelection>(*this);
}

// The codes are the ones `write` stores under "type", so changing a value would break stored
// selections. Callers have to handle the null result, as readSelectionOps does by skipping the
// entry.
std::shared_ptr<SelectionBase> create_selection(int type)
{
    switch (type) {
    case SelectionBase::ScreenLassoType: return std::make_shared<ScreenLassoSelection>();
    case SelectionBase::SphereType: return std::make_shared<SphereSelection>();
    case SelectionBase::ClipPlaneType: return std::make_shared<ClipPlaneSelection>();
    case SelectionBase::ExtrudedPolygonType: return std::make_shared<ExtrudedPolygonSelection>();
    case SelectionBase::LabelType: return std::make_shared<LabelSelection>();
    case SelectionBase::OcclusionPolygonType: return std::make_shared<OcclusionPolygonSelection>();
    case SelectionBase::EmptyType: return std::make_shared<EmptySelection>();
    default: return nullptr;
    }
}

}  // namespace Xol
