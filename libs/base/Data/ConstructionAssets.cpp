/*
 * Builds, reads and writes the construction planes of a project. The constructor and
 * load_constructions both go through clear, so the map holds the three coordinate planes before
 * user planes are appended. On loading, create_asset makes an empty plane from the element's
 * "Type" and from_json then fills it. A user plane is saved up the class chain: asset members
 * first, then "Type", then its two vectors.
 */
#include "Data/ConstructionAssets.h"

#include "Data/JsonVec3.h"
#include "Utils/Logger.h"

#include <QJsonArray>

#include <iostream>

namespace Xol {

ConstructionBase::ConstructionBase(int type, const QString& name) : HashedMiniAsset(QString(), name), m_type(type) {}

void ConstructionBase::to_json(QJsonObject& object) const
{
    HashedMiniAsset::to_json(object);
    object.insert(QLatin1String("Type"), m_type);
}

ConstructionPlane::ConstructionPlane(const QString& name) : ConstructionBase(UserPlane, name) {}

void ConstructionPlane::to_json(QJsonObject& object) const
{
    ConstructionBase::to_json(object);
    object.insert(QLatin1String("origin"), vec3d_json(origin));
    object.insert(QLatin1String("normal"), vec3d_json(normal));
}

bool ConstructionPlane::from_json(const QJsonObject& object)
{
    if (!HashedMiniAsset::from_json(object))
        return false;
    // Both vectors go into locals first, so a plane with a good origin but no normal keeps its old
    // geometry.
    Vec3d o, n;
    if (!read_vec3d(object, QStringLiteral("origin"), o) || !read_vec3d(object, QStringLiteral("normal"), n))
    {
        LOG_WARNING("Missing origin or normal");
        return false;
    }
    origin = o;
    normal = n;
    return true;
}

namespace {
// The model's names; the scene tree shows them translated.
const char* const kAxisNames[3] = {QT_TRANSLATE_NOOP("ConstructionAssets", "yz-Plane | Axis = x"),
                                   QT_TRANSLATE_NOOP("ConstructionAssets", "zx-Plane | Axis = y"),
                                   QT_TRANSLATE_NOOP("ConstructionAssets", "xy-Plane | Axis = z")};
}

// An axis outside 0..2 becomes 2 in the name and in m_axis alike: axis 5 gives the xy plane. This
// keeps the indexing here and in normal() in range.
ConstructionDefaultPlane::ConstructionDefaultPlane(int axis)
    : ConstructionBase(CoordinatePlane, QString::fromLatin1(kAxisNames[axis < 0 || axis > 2 ? 2 : axis])),
      m_axis(axis < 0 || axis > 2 ? 2 : axis)
{
}

void ConstructionDefaultPlane::to_json(QJsonObject&) const {}

Vec3d ConstructionDefaultPlane::normal() const
{
    Vec3d n(0.0, 0.0, 0.0);
    n[m_axis] = 1.0;
    return n;
}

ConstructionAssetMap::ConstructionAssetMap() : HashedMiniAssetMap(true, QString())
{
    ConstructionAssetMap::clear();
}

void ConstructionAssetMap::clear()
{
    HashedMiniAssetMap::clear();
    for (int axis = 0; axis < 3; ++axis)
        add(std::make_shared<ConstructionDefaultPlane>(axis), -1);
}

HashedMiniAssetPtr ConstructionAssetMap::create_asset(const QJsonObject& element)
{
    if (!element.contains(QLatin1String("Type")))
        return nullptr;
    const int type = element.value(QLatin1String("Type")).toInt();
    if (type == ConstructionBase::UserPlane)
        return std::make_shared<ConstructionPlane>();
    if (type != ConstructionBase::CoordinatePlane)
        LOG_WARNING("Unknown construction type");
    // Coordinate planes end here without a warning; null makes load_constructions skip them, as
    // clear has already added the three.
    return nullptr;
}

bool ConstructionAssetMap::load_constructions(const QJsonObject& object)
{
    clear();
    // A missing or non-array "Constructions" reads as an empty array, which leaves just the
    // coordinate planes and counts as success.
    const QJsonArray elements = object.value(QLatin1String("Constructions")).toArray();
    for (const QJsonValue& value : elements)
    {
        const QJsonObject element = value.toObject();
        const HashedMiniAssetPtr plane = create_asset(element);
        if (!plane)
            continue;
        // Unlike a null plane, one that cannot be read ends the load; the planes added before it
        // stay in the map.
        if (!plane->from_json(element))
            return false;
        add(plane, -1);
    }
    return true;
}

}  // namespace Xol
