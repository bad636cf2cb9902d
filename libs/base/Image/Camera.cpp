/*
 * Turns JSON descriptions of cameras into intrinsics plus an optional lens distortion object, and
 * evaluates four distortion formulas on normalised image points. Reading starts in
 * Camera::from_json, which resets the camera, checks the header keys and hands the block of the
 * chosen model to read_intrinsics; that function creates the distortion object by its model name
 * and fills its coefficient lists. A null `distortion` means that none was given or recognised.
 * The two radius models share one helper and differ only in the variable they feed it, while the
 * other two compute their own series.
 */
#include "Image/Camera.h"

#include "Utils/LogStream.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// The running power makes one pass enough. For coefficients {0.1, 0.01} and u = 4 the sum goes 1,
// 1.4, 1.56; an empty list gives 1, which leaves a point unscaled.
template <typename Scalar>
Scalar power_series(const std::vector<Scalar>& coefficients, Scalar u)
{
    // 1 + c0 u + c1 u^2 + ...
    Scalar sum = 1;
    Scalar power = u;
    for (Scalar c : coefficients) {
        sum += c * power;
        power *= u;
    }
    return sum;
}

template <typename Scalar>
void radius_model_apply(const DistortionModelBaseT<Scalar>& model, Scalar u, const Scalar in[2], Scalar out[2])
{
    // Copying the input first lets `out` be the same array as `in`.
    const Scalar x = in[0];
    const Scalar y = in[1];
    const Scalar rho = power_series(model.radial, u);
    // Written before the tangential check, so the early return below still leaves a complete
    // radial result.
    out[0] = rho * x;
    out[1] = rho * y;
    if (model.tangential.size() < 2) {
        LOG_DEBUG_STREAM("Num tangential parameter < 2: not supported." << std::endl);
        return;
    }
    const Scalar p1 = model.tangential[0];
    const Scalar p2 = model.tangential[1];
    const Scalar tx = p2 * (2 * x * x + u) + 2 * p1 * x * y;
    const Scalar ty = p1 * (2 * y * y + u) + 2 * p2 * x * y;
    const Scalar tau = power_series(model.tangential, u);
    out[0] += tau * tx;
    out[1] += tau * ty;
}

template <typename Scalar>
Scalar coefficient(const std::vector<Scalar>& list, std::size_t i)
{
    return i < list.size() ? list[i] : Scalar(0);
}

// A missing key or a value that is not an array gives an empty list. An element that is not a
// number becomes 0 and keeps its place, so later coefficients do not shift.
std::vector<double> read_doubles(const QJsonObject& json, const char* key)
{
    std::vector<double> values;
    const QJsonArray array = json.value(QLatin1String(key)).toArray();
    values.reserve(array.size());
    for (const QJsonValue& v : array)
        values.push_back(v.toDouble());
    return values;
}

}  // namespace

template <typename Scalar>
void DistortionModelRadiusSquaredT<Scalar>::apply(const Scalar in[2], Scalar out[2]) const
{
    radius_model_apply<Scalar>(*this, in[0] * in[0] + in[1] * in[1], in, out);
}

template <typename Scalar>
void DistortionModelRadiusAtanT<Scalar>::apply(const Scalar in[2], Scalar out[2]) const
{
    radius_model_apply<Scalar>(*this, std::atan(std::sqrt(in[0] * in[0] + in[1] * in[1])), in, out);
}

template <typename Scalar>
void DistortionModelFisheyeAtanT<Scalar>::apply(const Scalar in[2], Scalar out[2]) const
{
    const Scalar x = in[0];
    const Scalar y = in[1];
    const Scalar r = std::sqrt(x * x + y * y);
    // On the optical axis the division by r below would be 0 / 0. The negated test also sends a
    // NaN radius this way.
    if (!(r > Scalar(1e-8))) {
        out[0] = x;
        out[1] = y;
        return;
    }
    // Equals atan(r): for r = 1 it is asin(0.7071) = 0.785.
    const Scalar theta = std::asin(r / std::sqrt(r * r + 1));
    const Scalar t2 = theta * theta;
    const auto& k = this->radial;
    const Scalar theta_d =
        theta * (1 + t2 * (coefficient(k, 0) + t2 * (coefficient(k, 1) + t2 * (coefficient(k, 2) + t2 * coefficient(k, 3)))));
    // Only the radius changes, from r to theta_d; the direction is kept. With all coefficients 0,
    // (1, 0) maps to (0.785, 0).
    out[0] = theta_d * x / r;
    out[1] = theta_d * y / r;
}

template <typename Scalar>
void DistortionModelPelikPinholeT<Scalar>::apply(const Scalar in[2], Scalar out[2]) const
{
    const Scalar x = in[0];
    const Scalar y = in[1];
    const Scalar r2 = x * x + y * y;
    const auto& k = this->radial;
    const auto& t = this->tangential;
    // Nested form of the two polynomials. With three or fewer radial coefficients the denominator
    // is 1 and the model is a plain polynomial.
    const Scalar n = 1 + r2 * (coefficient(k, 0) + r2 * (coefficient(k, 1) + r2 * coefficient(k, 2)));
    Scalar d = 1 + r2 * (coefficient(k, 3) + r2 * (coefficient(k, 4) + r2 * coefficient(k, 5)));
    // A denominator near zero, or NaN, is replaced by 1, so the numerator alone then scales the
    // point.
    if (!(std::abs(d) > Scalar(1e-12)))
        d = 1;
    const Scalar rho = n / d;
    Scalar tx = 0;
    Scalar ty = 0;
    if (t.size() >= 2) {
        const Scalar p1 = t[0];
        const Scalar p2 = t[1];
        tx = p2 * (2 * x * x + r2) + 2 * p1 * x * y;
        ty = p1 * (2 * y * y + r2) + 2 * p2 * x * y;
    }
    // Both extra coefficients must be present; with a list of three, the third is ignored.
    const Scalar tau = t.size() >= 4 ? 1 + t[2] * r2 + t[3] * r2 * r2 : Scalar(1);
    out[0] = rho * x + tau * tx;
    out[1] = rho * y + tau * ty;
}

// The header declares these instantiations extern and the bodies of `apply` are here, so another
// scalar type needs its own line in both places.
template class DistortionModelRadiusSquaredT<double>;
template class DistortionModelRadiusAtanT<double>;
template class DistortionModelFisheyeAtanT<double>;
template class DistortionModelPelikPinholeT<double>;

void Camera::reset()
{
    type = Pinhole;
    name.clear();
    hash.clear();
    fx = fy = 0.0;
    cx = cy = 1.0;
    skew = 0.0;
    nx = ny = 0;
    distortion.reset();
}

bool Camera::from_json(const QJsonObject& json)
{
    // Comes before any check, so a rejected element leaves defaults and not the values of the
    // previous camera.
    reset();
    if (!json.contains(QLatin1String("version")) || !json.contains(QLatin1String("name")))
        return false;
    if (json.value(QLatin1String("version")).toInt() != 0) {
        LOG_WARNING("Unsupported version.");
        return false;
    }
    name = json.value(QLatin1String("name")).toString().toStdString();
    if (json.contains(QLatin1String("hash")))
        hash = json.value(QLatin1String("hash")).toString().toStdString();
    // The pinhole block wins when both are present. Name and hash are already set here, so they
    // stay filled even if no model is found.
    if (json.contains(QLatin1String("PinholeModel"))) {
        type = Pinhole;
        read_intrinsics(json.value(QLatin1String("PinholeModel")).toObject());
    } else if (json.contains(QLatin1String("EquidistantFisheyeModel"))) {
        type = EquidistantFisheye;
        read_intrinsics(json.value(QLatin1String("EquidistantFisheyeModel")).toObject());
    } else {
        LOG_WARNING("Unspecified camera model.");
        return false;
    }
    // An incomplete intrinsic block leaves the reset values; the camera is still accepted.
    return true;
}

bool Camera::read_intrinsics(const QJsonObject& json)
{
    // All six keys are checked before the first assignment, which keeps the members untouched on
    // failure. Skew is not among them: when absent it reads as 0.
    for (const char* key : {"nx", "ny", "fx", "fy", "cx", "cy"})
        if (!json.contains(QLatin1String(key)))
            return false;
    nx = json.value(QLatin1String("nx")).toInt();
    ny = json.value(QLatin1String("ny")).toInt();
    fx = json.value(QLatin1String("fx")).toDouble();
    fy = json.value(QLatin1String("fy")).toDouble();
    cx = json.value(QLatin1String("cx")).toDouble();
    cy = json.value(QLatin1String("cy")).toDouble();
    skew = json.value(QLatin1String("skew")).toDouble();
    // Dropped here because the returns below for an absent or unknown model would otherwise keep
    // an earlier one.
    distortion.reset();

    if (!json.contains(QLatin1String("distortionModel")))
        return true;
    const QString model = json.value(QLatin1String("distortionModel")).toString();
    std::unique_ptr<DistortionModelBaseT<double>> created;
    if (model == QLatin1String("RadiusSquared"))
        created = std::make_unique<DistortionModelRadiusSquaredT<double>>();
    else if (model == QLatin1String("RadiusATAN"))
        created = std::make_unique<DistortionModelRadiusAtanT<double>>();
    else if (model == QLatin1String("FisheyeATAN"))
        created = std::make_unique<DistortionModelFisheyeAtanT<double>>();
    else if (model == QLatin1String("PelikPinhole"))
        created = std::make_unique<DistortionModelPelikPinholeT<double>>();
    else
        return true;

    created->radial = read_doubles(json, "radialParameter");
    created->tangential = read_doubles(json, "tangentialParameter");
    // A model with both lists empty is discarded, so a non-null `distortion` read here has at
    // least one coefficient.
    if (!created->radial.empty() || !created->tangential.empty())
        distortion = std::move(created);
    return true;
}

bool CameraModel::from_json(Camera& camera, const QJsonObject& json)
{
    return camera.from_json(json);
}

}  // namespace Xol
