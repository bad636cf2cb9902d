#pragma once
// Three-component vectors in JSON objects, as arrays [x, y, z].

#include "Utils/VectorTypes.h"

#include <QJsonArray>
#include <QString>

class QJsonObject;

namespace Xol {

// True and the three elements as doubles (an element that is not a number reads as 0) when
// the key is present and holds an array of exactly three elements; otherwise false with the
// output unchanged.
bool read_vec3d(const QJsonObject& object, const QString& key, Vec3d& out);

// [x, y, z]
QJsonArray vec3d_json(const Vec3d& v);

}  // namespace Xol
