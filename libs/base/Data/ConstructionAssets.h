#pragma once
// Construction planes of a project ("ConstructionAssets" in the project file): the three
// coordinate planes, which every project has and which are never saved, followed by the
// user planes in the order they were added.
//
// User-plane JSON: the asset members, "Type" 1, "origin" and "normal" (arrays of 3 numbers;
// the normal is stored as given, not normalised).

#include "Data/HashedMiniAsset.h"
#include "Utils/VectorTypes.h"

namespace Xol {

class ConstructionBase : public HashedMiniAsset
{
public:
    enum Type : int { CoordinatePlane = 0, UserPlane = 1 };

    ConstructionBase(int type, const QString& name);
    void to_json(QJsonObject& object) const override;
    int type() const { return m_type; }

private:
    int m_type;
};

class ConstructionPlane : public ConstructionBase
{
public:
    explicit ConstructionPlane(const QString& name = QStringLiteral("Plane"));
    void to_json(QJsonObject& object) const override;
    // The asset members, then "origin" and "normal"; without either (or with one that is not
    // an array of 3) prints "Missing origin or normal" in the log and returns false.
    bool from_json(const QJsonObject& object) override;

    Vec3d origin{0.0, 0.0, 0.0};
    Vec3d normal{0.0, 0.0, 1.0};
};

class ConstructionDefaultPlane : public ConstructionBase
{
public:
    // Axis 0, 1 or 2: the yz, zx or xy plane.
    explicit ConstructionDefaultPlane(int axis);
    // Writes nothing: coordinate planes are never saved.
    void to_json(QJsonObject& object) const override;
    Vec3d normal() const;
    int axis() const { return m_axis; }

private:
    int m_axis;
};

class ConstructionAssetMap : public HashedMiniAssetMap
{
public:
    ConstructionAssetMap();

    // The base clear, then the three coordinate planes (axes 0, 1, 2) with fresh ids.
    void clear() override;
    // "Type" 1: a new user plane (the caller reads the element into it); "Type" 0 or no
    // "Type": null; other values print "Unknown construction type" and give null.
    HashedMiniAssetPtr create_asset(const QJsonObject& element) override;
    // The older form: an array "Constructions" of the same elements.
    bool load_constructions(const QJsonObject& object);
};

}  // namespace Xol
