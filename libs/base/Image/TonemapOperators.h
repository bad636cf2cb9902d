#pragma once
// Tone-mapping operators: each maps a linear, white-balanced HDR colour to a displayable one
// and ends with a gamma step (components raised to 1 / "Gamma").

#include "Utils/VectorTypes.h"

#include <memory>
#include <string>
#include <vector>

class QJsonObject;

namespace Xol {

class TonemapOperatorBase
{
public:
    struct Parameter
    {
        float value = 0.0f;
        float min = 0.0f;
        float max = 1.0f;
        std::string name;
    };

    explicit TonemapOperatorBase(std::string name) : name(std::move(name)) {}
    virtual ~TonemapOperatorBase() = default;

    virtual int num_parameters() const { return static_cast<int>(parameters.size()); }
    // label = operator name followed by the parameter name; values = its value.
    virtual void get_parameter(int index, std::string& label, std::vector<float>& values) const;
    // Each parameter in list order from the member of its name; false at the first missing
    // one (those read so far keep their new values).
    virtual bool from_json(const QJsonObject& json);
    virtual void reset_parameters() = 0;
    virtual Vec3f apply(const Vec3f& color) const = 0;
    virtual std::shared_ptr<TonemapOperatorBase> clone() const = 0;
    virtual void parameters_changed() {}

    // The value of the named parameter (0 when there is none).
    float parameter(const std::string& parameter_name) const;

    std::string name;
    std::vector<Parameter> parameters;

protected:
    Vec3f gamma_step(const Vec3f& c) const;
};

class TOGamma : public TonemapOperatorBase
{
public:
    TOGamma();
    void reset_parameters() override;
    Vec3f apply(const Vec3f& c) const override;
    std::shared_ptr<TonemapOperatorBase> clone() const override { return std::make_shared<TOGamma>(*this); }
};

class TOReinhard : public TonemapOperatorBase
{
public:
    TOReinhard();
    void reset_parameters() override;
    Vec3f apply(const Vec3f& c) const override;
    std::shared_ptr<TonemapOperatorBase> clone() const override { return std::make_shared<TOReinhard>(*this); }
};

class TOReinhardExtended : public TonemapOperatorBase
{
public:
    TOReinhardExtended();
    void reset_parameters() override;
    Vec3f apply(const Vec3f& c) const override;
    std::shared_ptr<TonemapOperatorBase> clone() const override { return std::make_shared<TOReinhardExtended>(*this); }
};

class TOReinhardJodie : public TonemapOperatorBase
{
public:
    TOReinhardJodie();
    void reset_parameters() override;
    Vec3f apply(const Vec3f& c) const override;
    std::shared_ptr<TonemapOperatorBase> clone() const override { return std::make_shared<TOReinhardJodie>(*this); }
};

class TOUncharted : public TonemapOperatorBase
{
public:
    TOUncharted();
    void reset_parameters() override;
    Vec3f apply(const Vec3f& c) const override;
    std::shared_ptr<TonemapOperatorBase> clone() const override { return std::make_shared<TOUncharted>(*this); }
};

// A piecewise power curve (toe, linear part, shoulder) applied to the luminance.
class TOFilmic : public TonemapOperatorBase
{
public:
    struct Segment
    {
        float offsetX = 0.0f, offsetY = 0.0f, scaleX = 1.0f, scaleY = 1.0f, lnA = 0.0f, B = 1.0f;
        float eval(float t) const;
    };

    TOFilmic();
    int num_parameters() const override { return 2; }
    // Index 0: label name + "Parameter" and 24 values (toe, linear and shoulder segment with
    // offsetX, offsetY, scaleX, scaleY, lnA, B each, then W, 1 / W, x0, x1, y0, y1); any other
    // index: name + "Gamma" and the gamma.
    void get_parameter(int index, std::string& label, std::vector<float>& values) const override;
    // The base reading, then the curve is rebuilt.
    bool from_json(const QJsonObject& json) override;
    void reset_parameters() override;
    // Black stays black.
    Vec3f apply(const Vec3f& c) const override;
    std::shared_ptr<TonemapOperatorBase> clone() const override { return std::make_shared<TOFilmic>(*this); }
    void parameters_changed() override { update_curve(); }

    void update_curve();
    float curve(float luminance) const;

    float W = 1.0f, invW = 1.0f, x0 = 0.25f, x1 = 0.75f, y0 = 0.25f, y1 = 0.75f;
    Segment segments[3];
    Segment inverse_segments[3];
};

}  // namespace Xol
