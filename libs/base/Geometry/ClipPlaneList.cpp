/*
 * Keeps a bounded list of planes together with one switch, tests points against the list and moves
 * both to and from JSON. Loading goes through add_plane, so the size limit also holds for stored
 * data. The point test reads just the planes, so a caller that respects the switch has to ask for
 * it separately.
 */
#include "Geometry/ClipPlaneList.h"

#include "Utils/Logger.h"

#include <QJsonArray>

#include <algorithm>
#include <iostream>

namespace Xol {

bool ClipPlaneList::add_plane(const Plane& plane)
{
    if (m_planes.size() >= kMaxPlanes)
    {
        LOG_ERROR("Error adding clipplane. Maximum number exceeded");
        return false;
    }
    m_planes.push_back(plane);
    return true;
}

void ClipPlaneList::resize(std::size_t n)
{
    // The renderers apply at most kMaxPlanes planes; a list never grows past them.
    m_planes.resize(std::min<std::size_t>(n, kMaxPlanes), Plane(Vec3d(0.0, 0.0, 0.0), Vec3d(0.0, 0.0, 1.0)));
}

bool ClipPlaneList::clips_point(const Vec3f& point) const
{
    const Vec3d p(point[0], point[1], point[2]);
    for (const Plane& plane : m_planes)
        if (plane.signed_distance(p) > 0.0)
            return true;
    return false;
}

void ClipPlaneList::to_json(QJsonObject& object) const
{
    QJsonArray planes;
    for (const Plane& plane : m_planes)
    {
        const auto& e = plane.equation();
        QJsonObject item;
        item.insert(QLatin1String("Equation"), QJsonArray{e[0], e[1], e[2], e[3]});
        planes.append(item);
    }
    object.insert(QLatin1String("Planes"), planes);
    object.insert(QLatin1String("Enabled"), m_enabled ? 1 : 0);
}

bool ClipPlaneList::from_json(const QJsonObject& object)
{
    if (!object.contains(QLatin1String("Planes")) || !object.contains(QLatin1String("Enabled")))
        return false;
    // From here on the old state is gone: a later false return leaves the new switch and the
    // planes read so far. Planes beyond the limit are dropped by add_plane, and the result is
    // still true.
    m_enabled = object.value(QLatin1String("Enabled")).toInt(0) != 0;
    m_planes.clear();
    const QJsonArray planes = object.value(QLatin1String("Planes")).toArray();
    for (const QJsonValue& value : planes)
    {
        const QJsonObject item = value.toObject();
        if (!item.contains(QLatin1String("Equation")))
            return false;
        const QJsonArray eq = item.value(QLatin1String("Equation")).toArray();
        float v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = float(eq.at(i).toDouble(0.0));
        const Vec3d normal(v[0], v[1], v[2]);
        // For a unit normal, -d * n lies on the plane n . x + d = 0: normal (0, 0, 1) with d = -2
        // gives the point (0, 0, 2).
        const Vec3d point = -double(v[3]) * normal;
        Plane plane;
        plane.set(point, normal);
        add_plane(plane);
    }
    return true;
}

}  // namespace Xol
