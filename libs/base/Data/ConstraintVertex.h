#pragma once
// The point record of the modelling data. Every surface-boundary vertex and every scene
// point is one, and the modelling tools hand their point results over as these. Beside the
// position it keeps the planes the point was constrained to when it was picked (point and
// normal per plane), the hash ids of its user labels and a property map.
//
// Stored form (inside the scene-point and surface-element files):
//   { "v": 1, "p": [x, y, z], "constraints": [[px, py, pz, nx, ny, nz], ...],
//     "properties": { <VariantEntryMap form, with "LabelHashes" as a stringvec> } }
// Older files give the position as "x", "y", "z"; those keys win over "p" when all three
// are present.
//
// The property "ln" (three doubles) is the corner line along which the vertex may move; the
// update operations choose it from the three constraint planes.

#include "Geometry/VariantEntryMap.h"
#include "Utils/VectorTypes.h"

#include <QMetaType>

#include <set>
#include <string>
#include <vector>

class QJsonObject;

namespace Xol {

class ConstraintVertex
{
public:
    Vec3d position{0.0, 0.0, 0.0};
    // Plane i is (constraint_points[i], constraint_normals[i]); both lists have one length.
    std::vector<Vec3d> constraint_normals;
    std::vector<Vec3d> constraint_points;
    // Hash ids of the user labels attached to the point, in ascending byte order.
    std::set<std::string> label_hashes;
    VariantEntryMap properties;

    ConstraintVertex() = default;
    explicit ConstraintVertex(const Vec3d& p) : position(p) {}

    // Reads the stored form. False, with the vertex unchanged, when the object holds no
    // position. Prints "Insert tag: <hash>" in the log for every label read.
    bool from_json(const QJsonObject& json);
    // Adds the stored form to json (other members stay). Always true.
    bool to_json(QJsonObject& json) const;

    // The "ln" direction; false when missing, of another kind or not three values.
    bool get_ln(double out[3]) const;
    void set_ln(const Vec3d& direction);
    void remove_ln();

    // Choose "ln" among the three lines where the constraint planes meet pairwise: the line
    // most parallel to the reference direction wins (on a tie the later candidate). The
    // reference is the corner normal formed with the neighbouring polygon vertices, or the
    // given direction. "ln" is removed first; on false the vertex has no "ln".
    bool update_ln_from_neighbours(const ConstraintVertex& previous, const ConstraintVertex& next);
    bool update_ln_from_direction(const Vec3d& direction);

private:
    bool update_ln(const Vec3d& reference);
};

using ConstraintVertexVec = std::vector<ConstraintVertex>;

// Registers "ConstraintVertex" and "ConstraintVertexVec" with Qt's meta-type system so
// they can travel through queued signals. Safe to call more than once.
void register_constraint_vertex_metatypes();

}  // namespace Xol

Q_DECLARE_METATYPE(Xol::ConstraintVertex)
Q_DECLARE_METATYPE(Xol::ConstraintVertexVec)
