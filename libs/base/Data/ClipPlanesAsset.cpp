#include "Data/ClipPlanesAsset.h"

namespace Xol {

ClipPlanesAsset::ClipPlanesAsset(const QString& hash_id, const QString& name) : HashedMiniAsset(hash_id, name)
{
    set_enabled(true);
}

void ClipPlanesAsset::to_json(QJsonObject& object) const
{
    HashedMiniAsset::to_json(object);
    ClipPlaneList::to_json(object);
}

bool ClipPlanesAsset::from_json(const QJsonObject& object)
{
    const bool asset = HashedMiniAsset::from_json(object);
    return asset && ClipPlaneList::from_json(object);
}

HashedMiniAssetPtr ClipPlanesAssetMap::create_asset(const QJsonObject&)
{
    return std::make_shared<ClipPlanesAsset>();
}

void ClipPlanesAssetMap::set_active(int index)
{
    HashedMiniAssetMap::set_active(index);
    for (const HashedMiniAssetPtr& asset : m_list)
        if (auto* set = dynamic_cast<ClipPlanesAsset*>(asset.get()))
            set->set_enabled(false);
    if (auto* set = dynamic_cast<ClipPlanesAsset*>(active().get()))
        set->set_enabled(true);
}

bool ClipPlanesAssetMap::clips_point(const Vec3f& point) const
{
    const auto* set = dynamic_cast<const ClipPlanesAsset*>(active().get());
    return set && set->clips_point(point);
}

}  // namespace Xol
