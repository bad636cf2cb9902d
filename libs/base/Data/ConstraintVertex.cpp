#include "Data/ConstraintVertex.h"

#include "Data/JsonVec3.h"
#include "Data/UserLabels.h"
#include "Geometry/PlaneIntersection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Xol {

namespace {

const char* const kLn = "ln";

// Elements 0..2 of an array starting at `first`; missing or non-numeric elements read as 0.
Vec3d read_vec(const QJsonArray& array, int first)
{
    return Vec3d(array.at(first).toDouble(0.0), array.at(first + 1).toDouble(0.0),
                 array.at(first + 2).toDouble(0.0));
}

double as_float(const QJsonValue& value)
{
    return static_cast<double>(static_cast<float>(value.toDouble(0.0)));
}

}  // namespace

bool ConstraintVertex::from_json(const QJsonObject& json)
{
    if (json.contains("x") && json.contains("y") && json.contains("z"))
        position = Vec3d(as_float(json.value("x")), as_float(json.value("y")), as_float(json.value("z")));
    else if (json.contains("p"))
        position = read_vec(json.value("p").toArray(), 0);
    else
        return false;

    constraint_points.clear();
    constraint_normals.clear();
    const QJsonArray constraints = json.value("constraints").toArray();
    constraint_points.reserve(static_cast<std::size_t>(constraints.size()));
    constraint_normals.reserve(static_cast<std::size_t>(constraints.size()));
    for (const QJsonValue& plane : constraints) {
        const QJsonArray numbers = plane.toArray();
        constraint_points.push_back(read_vec(numbers, 0));
        constraint_normals.push_back(read_vec(numbers, 3));
    }

    read_labelled_properties(json, properties, label_hashes);
    return true;
}

bool ConstraintVertex::to_json(QJsonObject& json) const
{
    json.insert("v", 1);
    json.insert("p", vec3d_json(position));

    QJsonArray constraints;
    const std::size_t n = std::min(constraint_points.size(), constraint_normals.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3d& p = constraint_points[i];
        const Vec3d& q = constraint_normals[i];
        constraints.append(QJsonArray{p[0], p[1], p[2], q[0], q[1], q[2]});
    }
    if (!constraints.isEmpty())
        json.insert("constraints", constraints);

    write_labelled_properties(properties, label_hashes, json);
    return true;
}

bool ConstraintVertex::get_ln(double out[3]) const
{
    return properties.get_fixed_array(kLn, out, 3);
}

void ConstraintVertex::set_ln(const Vec3d& direction)
{
    properties.set_double_vector(kLn, direction.data(), 3);
}

void ConstraintVertex::remove_ln()
{
    properties.remove(kLn);
}

bool ConstraintVertex::update_ln_from_neighbours(const ConstraintVertex& previous, const ConstraintVertex& next)
{
    remove_ln();
    if (constraint_points.size() != 3 || constraint_normals.size() != 3)
        return false;
    Vec3d r = OpenMesh::cross(previous.position - position, next.position - position);
    const double len = r.norm();
    if (!(len > 1e-6))
        return false;
    r /= len;
    return update_ln(r);
}

bool ConstraintVertex::update_ln_from_direction(const Vec3d& direction)
{
    remove_ln();
    return update_ln(direction);
}

bool ConstraintVertex::update_ln(const Vec3d& reference)
{
    remove_ln();
    if (constraint_points.size() != 3 || constraint_normals.size() != 3)
        return false;
    // lines[k]: planes (0,1), (1,2), (2,0).
    std::array<Vec3d, 3> lines;
    Vec3d point;
    for (int k = 0; k < 3; ++k) {
        const int a = k;
        const int b = (k + 1) % 3;
        if (!intersect_plane_plane(constraint_points[a], constraint_normals[a], constraint_points[b],
                                   constraint_normals[b], point, lines[k]))
            return false;
    }
    // Candidate 0: planes 1 and 2; candidate 1: planes 2 and 0; candidate 2: planes 0 and 1.
    const std::array<Vec3d, 3> candidates{lines[1], lines[2], lines[0]};
    std::array<std::pair<double, int>, 3> scores;
    for (int i = 0; i < 3; ++i)
        scores[i] = {std::abs(OpenMesh::dot(reference, candidates[i])), i};
    std::sort(scores.begin(), scores.end());
    set_ln(candidates[scores.back().second]);
    return true;
}

void register_constraint_vertex_metatypes()
{
    qRegisterMetaType<ConstraintVertex>("ConstraintVertex");
    qRegisterMetaType<ConstraintVertexVec>("ConstraintVertexVec");
}

}  // namespace Xol
