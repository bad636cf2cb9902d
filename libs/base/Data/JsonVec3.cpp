/*
 * Converts vectors to and from three-element JSON arrays.
 */
#include "Data/JsonVec3.h"

#include <QJsonObject>

namespace Xol {

bool read_vec3d(const QJsonObject& object, const QString& key, Vec3d& out)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || !it->isArray())
        return false;
    const QJsonArray array = it->toArray();
    if (array.size() != 3)
        return false;
    // Assigned only after both checks, so a caller's default survives a missing key or a wrong
    // length.
    out = Vec3d(array.at(0).toDouble(0.0), array.at(1).toDouble(0.0), array.at(2).toDouble(0.0));
    return true;
}

QJsonArray vec3d_json(const Vec3d& v)
{
    return QJsonArray{v[0], v[1], v[2]};
}

}  // namespace Xol
