#pragma once
// Cameras that took the photographs of a scan project: the intrinsics of a pinhole or
// equidistant-fisheye camera and an optional lens distortion model. The distortion models
// map an undistorted normalised image point (pixel minus principal point, over the focal
// length) to its distorted position.

#include <memory>
#include <string>
#include <vector>

class QJsonObject;

namespace Xol {

template <typename Scalar>
class DistortionModelBaseT
{
public:
    virtual ~DistortionModelBaseT() = default;
    // in = (x, y) undistorted, out = distorted.
    virtual void apply(const Scalar in[2], Scalar out[2]) const = 0;

    std::vector<Scalar> radial;
    std::vector<Scalar> tangential;
};

// rho = 1 + k0 u + k1 u^2 + ..., u = r^2; tangential terms with u in place of r^2 and the
// factor 1 + t0 u + t1 u^2 + ...; needs two tangential coefficients (a message on each call
// otherwise, radial part only).
template <typename Scalar>
class DistortionModelRadiusSquaredT : public DistortionModelBaseT<Scalar>
{
public:
    void apply(const Scalar in[2], Scalar out[2]) const override;
};

// The same with u = atan(r).
template <typename Scalar>
class DistortionModelRadiusAtanT : public DistortionModelBaseT<Scalar>
{
public:
    void apply(const Scalar in[2], Scalar out[2]) const override;
};

// theta_d = theta (1 + k0 theta^2 + k1 theta^4 + k2 theta^6 + k3 theta^8), theta = atan(r);
// coefficients the file does not give count as 0, further ones are ignored.
template <typename Scalar>
class DistortionModelFisheyeAtanT : public DistortionModelBaseT<Scalar>
{
public:
    void apply(const Scalar in[2], Scalar out[2]) const override;
};

// Rational radial (1 + k0 r^2 + k1 r^4 + k2 r^6) / (1 + k3 r^2 + k4 r^4 + k5 r^6) with the
// classic tangential terms scaled by 1 + t2 r^2 + t3 r^4.
template <typename Scalar>
class DistortionModelPelikPinholeT : public DistortionModelBaseT<Scalar>
{
public:
    void apply(const Scalar in[2], Scalar out[2]) const override;
};

extern template class DistortionModelRadiusSquaredT<double>;
extern template class DistortionModelRadiusAtanT<double>;
extern template class DistortionModelFisheyeAtanT<double>;
extern template class DistortionModelPelikPinholeT<double>;

class Camera
{
public:
    enum Type : int { Pinhole = 0, EquidistantFisheye = 1 };

    Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Reads one element of a scan project's "Cameras". False when "version" or "name" is
    // missing, "version" is not 0 ("Unsupported version.") or no model block is given
    // ("Unspecified camera model."). An incomplete intrinsic block keeps the reset values and
    // still gives true.
    bool from_json(const QJsonObject& json);
    // Reads an intrinsic block; false (nothing changed) when a required key is missing.
    bool read_intrinsics(const QJsonObject& json);
    // fx = fy = 0, cx = cy = 1, no distortion, empty name and hash, type pinhole.
    void reset();

    int type = Pinhole;
    std::string name;
    std::string hash;
    double fx = 0.0;
    double fy = 0.0;
    double cx = 1.0;
    double cy = 1.0;
    double skew = 0.0;
    int nx = 0;
    int ny = 0;
    std::unique_ptr<DistortionModelBaseT<double>> distortion;
};

// The scan project's name for the camera reader.
namespace CameraModel {
bool from_json(Camera& camera, const QJsonObject& json);
}

}  // namespace Xol
