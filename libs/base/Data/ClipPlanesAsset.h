#pragma once
// Named clip-plane sets of a project ("ClipplanesAssets" in the project file). At most one
// set is active; after every activation exactly the active set has its switch on.

#include "Geometry/ClipPlaneList.h"
#include "Data/HashedMiniAsset.h"

namespace Xol {

class ClipPlanesAsset : public HashedMiniAsset, public ClipPlaneList
{
public:
    // No planes, switch on.
    explicit ClipPlanesAsset(const QString& hash_id = QString(), const QString& name = QString());

    void to_json(QJsonObject& object) const override;
    // The asset members and the plane list; true only when both read.
    bool from_json(const QJsonObject& object) override;
};

class ClipPlanesAssetMap : public HashedMiniAssetMap
{
public:
    ClipPlanesAssetMap() : HashedMiniAssetMap(true, QString()) {}

    // A new empty set, whatever the element holds.
    HashedMiniAssetPtr create_asset(const QJsonObject& element) override;
    // The base activation, then only the active set keeps its switch on.
    void set_active(int index) override;
    // False without an active set; otherwise whether the active set cuts the point away.
    bool clips_point(const Vec3f& point) const;
};

}  // namespace Xol
