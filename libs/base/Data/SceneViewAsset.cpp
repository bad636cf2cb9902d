#include "Data/SceneViewAsset.h"

#include "Geometry/GLCamera.h"

namespace Xol {

SceneViewAsset::SceneViewAsset(const QString& hash_id) : HashedMiniAsset(hash_id) {}

void SceneViewAsset::clear()
{
    extrinsic.clear();
    intrinsic.clear();
    meta.clear();
}

void SceneViewAsset::setIntrinsics(const GLCamera& camera)
{
    intrinsic.set_int("ProjectionMode", camera.projection_mode());
    intrinsic.set_double("Near", double(camera.near_plane()));
    intrinsic.set_double("Far", double(camera.far_plane()));
    const double ortho[2] = {camera.ortho_size()[0], camera.ortho_size()[1]};
    intrinsic.set_double_vector("OrthoFrustumSize", ortho, 2);
    intrinsic.set_int("ViewportWidth", camera.viewport_size()[0]);
    intrinsic.set_int("ViewportHeight", camera.viewport_size()[1]);
    intrinsic.set_double("HorizontalFieldOfView", double(camera.fov()));
}

bool SceneViewAsset::getIntrinsics(GLCamera& camera) const
{
    int64_t mode = 0, width = 0, height = 0;
    double near_plane = 0.0, far_plane = 0.0, fov = 0.0;
    double ortho[2] = {0.0, 0.0};
    if (!intrinsic.get_int("ProjectionMode", mode) || !intrinsic.get_double("Near", near_plane) ||
        !intrinsic.get_double("Far", far_plane) || !intrinsic.get_fixed_array("OrthoFrustumSize", ortho, 2) ||
        !intrinsic.get_int("ViewportWidth", width) || !intrinsic.get_int("ViewportHeight", height) ||
        !intrinsic.get_double("HorizontalFieldOfView", fov))
        return false;

    camera = GLCamera();
    camera.set_near(float(near_plane));
    camera.set_far(float(far_plane));
    camera.set_viewport(int(width), int(height));
    if (height != 0)
        camera.m_aspect = float(double(width) / double(height));
    camera.set_ortho_size(Vec2d(ortho[0], ortho[1]));
    camera.set_fov(float(fov));
    camera.set_projection_mode(int(mode));
    return true;
}

void SceneViewAsset::setExtrinsics(const Vec3d& position, const Vec3d& target, const Vec3d& right)
{
    extrinsic.set_double_vector("Position", position.data(), 3);
    extrinsic.set_double_vector("Target", target.data(), 3);
    extrinsic.set_double_vector("Right", right.data(), 3);
}

bool SceneViewAsset::getExtrinsics(Vec3d& position, Vec3d& target, Vec3d& right) const
{
    const bool p = extrinsic.get_fixed_array("Position", position.data(), 3);
    const bool t = extrinsic.get_fixed_array("Target", target.data(), 3);
    const bool r = extrinsic.get_fixed_array("Right", right.data(), 3);
    return p && t && r;
}

void SceneViewAsset::to_json(QJsonObject& object) const
{
    HashedMiniAsset::to_json(object);
    QJsonObject in, ex, me;
    intrinsic.to_json(in);
    extrinsic.to_json(ex);
    meta.to_json(me);
    object.insert(QLatin1String("Intrinsic"), in);
    object.insert(QLatin1String("Extrinsic"), ex);
    object.insert(QLatin1String("Meta"), me);
}

bool SceneViewAsset::from_json(const QJsonObject& object)
{
    clear();
    if (!HashedMiniAsset::from_json(object))
        return false;
    if (!object.contains(QLatin1String("Intrinsic")) || !object.contains(QLatin1String("Extrinsic")) ||
        !object.contains(QLatin1String("Meta")))
        return false;
    intrinsic.from_json(object.value(QLatin1String("Intrinsic")).toObject());
    extrinsic.from_json(object.value(QLatin1String("Extrinsic")).toObject());
    meta.from_json(object.value(QLatin1String("Meta")).toObject());
    std::string meta_name;
    if (meta.get_string("Name", meta_name))
        name = QString::fromStdString(meta_name);
    meta.remove("Name");
    return true;
}

HashedMiniAssetPtr SceneViewAssetMap::create_asset(const QJsonObject&)
{
    return std::make_shared<SceneViewAsset>();
}

}  // namespace Xol
