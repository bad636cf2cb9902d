#pragma once
// Saved cameras of a project ("SceneViews" in the project file): where the camera stands and
// looks (Extrinsic: "Position", "Target", "Right", 3 doubles each) and how it projects
// (Intrinsic: "ProjectionMode", "Near", "Far", "OrthoFrustumSize", "ViewportWidth",
// "ViewportHeight", "HorizontalFieldOfView"), plus free Meta entries. Each map is stored in
// the property-map JSON form under "Extrinsic", "Intrinsic" and "Meta".

#include "Data/HashedMiniAsset.h"
#include "Geometry/VariantEntryMap.h"
#include "Utils/VectorTypes.h"

namespace Xol {

class GLCamera;

class SceneViewAsset : public HashedMiniAsset
{
public:
    explicit SceneViewAsset(const QString& hash_id = QString());

    void clear();
    void setIntrinsics(const GLCamera& camera);
    // Applies the stored projection to a freshly reset camera; false, camera untouched, when
    // an entry is missing or of another kind. A stored viewport height of 0 keeps the
    // default aspect.
    bool getIntrinsics(GLCamera& camera) const;
    void setExtrinsics(const Vec3d& position, const Vec3d& target, const Vec3d& right);
    bool getExtrinsics(Vec3d& position, Vec3d& target, Vec3d& right) const;

    void to_json(QJsonObject& object) const override;
    // The asset members, then the three maps (all three required). A string "Name" in Meta
    // becomes the asset's name; "Name" is removed from Meta in any case.
    bool from_json(const QJsonObject& object) override;

    VariantEntryMap extrinsic;
    VariantEntryMap intrinsic;
    VariantEntryMap meta;
};

class SceneViewAssetMap : public HashedMiniAssetMap
{
public:
    SceneViewAssetMap() : HashedMiniAssetMap(true, QString()) {}
    HashedMiniAssetPtr create_asset(const QJsonObject& element) override;
};

}  // namespace Xol
