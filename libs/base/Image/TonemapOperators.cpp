#include "Image/TonemapOperators.h"

#include "Utils/ColorConversion.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace Xol {

namespace {

float clamp01f(float v)
{
    if (!(v >= 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

Vec3f clamp01(const Vec3f& c)
{
    return Vec3f(clamp01f(c[0]), clamp01f(c[1]), clamp01f(c[2]));
}

float saturate(float v)
{
    return clamp01f(v);
}

}  // namespace

void TonemapOperatorBase::get_parameter(int index, std::string& label, std::vector<float>& values) const
{
    values.clear();
    label.clear();
    if (index < 0 || index >= static_cast<int>(parameters.size()))
        return;
    label = name + parameters[index].name;
    values.push_back(parameters[index].value);
}

bool TonemapOperatorBase::from_json(const QJsonObject& json)
{
    for (Parameter& p : parameters) {
        const QString key = QString::fromStdString(p.name);
        if (!json.contains(key))
            return false;
        p.value = static_cast<float>(json.value(key).toDouble());
    }
    return true;
}

float TonemapOperatorBase::parameter(const std::string& parameter_name) const
{
    for (const Parameter& p : parameters)
        if (p.name == parameter_name)
            return p.value;
    return 0.0f;
}

Vec3f TonemapOperatorBase::gamma_step(const Vec3f& c) const
{
    const auto e = static_cast<float>(1.0 / static_cast<double>(parameter("Gamma")));
    return Vec3f(std::pow(c[0], e), std::pow(c[1], e), std::pow(c[2], e));
}

// --- Gamma ---------------------------------------------------------------------------------

TOGamma::TOGamma() : TonemapOperatorBase("Gamma") { reset_parameters(); }

void TOGamma::reset_parameters()
{
    parameters = {{2.2f, 0.0f, 5.0f, "Gamma"}};
}

Vec3f TOGamma::apply(const Vec3f& c) const
{
    return gamma_step(c);
}

// --- Reinhard ------------------------------------------------------------------------------

TOReinhard::TOReinhard() : TonemapOperatorBase("Reinhard") { reset_parameters(); }

void TOReinhard::reset_parameters()
{
    parameters = {{2.2f, 0.0f, 5.0f, "Gamma"}};
}

Vec3f TOReinhard::apply(const Vec3f& c) const
{
    const float l = luminance(c);
    return gamma_step(clamp01(c * ((l / (1.0f + l)) / l)));
}

// --- Reinhard extended ---------------------------------------------------------------------

TOReinhardExtended::TOReinhardExtended() : TonemapOperatorBase("ReinhardExtended") { reset_parameters(); }

void TOReinhardExtended::reset_parameters()
{
    parameters = {{2.2f, 0.0f, 5.0f, "Gamma"}, {1.0f, 0.0f, 30.0f, "Lwhite"}};
}

Vec3f TOReinhardExtended::apply(const Vec3f& c) const
{
    const Parameter& white = parameters[1];
    // The slider's maximum means "no white point".
    const float lw = white.value == white.max ? 1e20f : white.value;
    const float l = luminance(c);
    return gamma_step(clamp01(c * (((1.0f + l / (lw * lw)) * l / (1.0f + l)) / l)));
}

// --- Reinhard-Jodie ------------------------------------------------------------------------

TOReinhardJodie::TOReinhardJodie() : TonemapOperatorBase("ReinhardJodie") { reset_parameters(); }

void TOReinhardJodie::reset_parameters()
{
    parameters = {{2.2f, 0.0f, 5.0f, "Gamma"}};
}

Vec3f TOReinhardJodie::apply(const Vec3f& c) const
{
    const float l = luminance(c);
    Vec3f r;
    for (int i = 0; i < 3; ++i) {
        const float x = c[i];
        const float t = x / (1.0f + x);
        r[i] = (1.0f - t) * x / (1.0f + l) + t * t;
    }
    return gamma_step(clamp01(r));
}

// --- Uncharted -----------------------------------------------------------------------------

TOUncharted::TOUncharted() : TonemapOperatorBase("Uncharted") { reset_parameters(); }

void TOUncharted::reset_parameters()
{
    parameters = {{2.2f, 0.0f, 5.0f, "Gamma"}, {0.22f, 0.0f, 1.0f, "A"}, {0.3f, 0.0f, 1.0f, "B"},
                  {0.1f, 0.0f, 1.0f, "C"},     {0.2f, 0.0f, 1.0f, "D"},  {0.01f, 0.0f, 1.0f, "E"},
                  {0.3f, 0.0f, 1.0f, "F"},     {11.2f, 0.0f, 20.0f, "W"}};
}

Vec3f TOUncharted::apply(const Vec3f& c) const
{
    const float A = parameters[1].value, B = parameters[2].value, C = parameters[3].value,
                D = parameters[4].value, E = parameters[5].value, F = parameters[6].value,
                W = parameters[7].value;
    auto curve = [&](float x) { return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F; };
    const float white = curve(W);
    return gamma_step(clamp01(Vec3f(curve(c[0]) / white, curve(c[1]) / white, curve(c[2]) / white)));
}

// --- Filmic --------------------------------------------------------------------------------

float TOFilmic::Segment::eval(float t) const
{
    const float u = (t - offsetX) * scaleX;
    const float v = u > 0.0f ? std::exp(lnA + B * std::log(u)) : 0.0f;
    return v * scaleY + offsetY;
}

TOFilmic::TOFilmic() : TonemapOperatorBase("TOFilmic")
{
    reset_parameters();
}

void TOFilmic::reset_parameters()
{
    parameters = {{0.0f, 0.0f, 1.0f, "ToeStrength"},      {0.5f, 0.0f, 1.0f, "ToeLength"},
                  {0.0f, 0.0f, 10.0f, "ShoulderStrength"}, {0.5f, 0.0f, 1.0f, "ShoulderLength"},
                  {0.0f, 0.0f, 1.0f, "ShoulderAngle"},     {1.0f, 0.0f, 4.0f, "Gamma"}};
    // The curve is valid from construction on.
    update_curve();
}

bool TOFilmic::from_json(const QJsonObject& json)
{
    if (!TonemapOperatorBase::from_json(json))
        return false;
    parameters_changed();
    return true;
}

void TOFilmic::get_parameter(int index, std::string& label, std::vector<float>& values) const
{
    values.clear();
    if (index == 0) {
        label = name + "Parameter";
        for (const Segment& s : segments)
            values.insert(values.end(), {s.offsetX, s.offsetY, s.scaleX, s.scaleY, s.lnA, s.B});
        values.insert(values.end(), {W, invW, x0, x1, y0, y1});
        return;
    }
    label = name + "Gamma";
    values.push_back(parameter("Gamma"));
}

void TOFilmic::update_curve()
{
    const float toe_length = saturate(parameter("ToeLength"));
    const float toe_strength = saturate(parameter("ToeStrength"));
    const float shoulder_angle = saturate(parameter("ShoulderAngle"));
    const float shoulder_length = std::max(1e-5f, saturate(parameter("ShoulderLength")));
    const float shoulder_strength = std::max(0.0f, parameter("ShoulderStrength"));

    x0 = std::pow(toe_length, 2.2f) * 0.5f;
    y0 = (1.0f - toe_strength) * x0;
    const float offset = (1.0f - shoulder_length) * (1.0f - y0);
    x1 = x0 + offset;
    y1 = y0 + offset;
    W = (x0 + 1.0f - y0) + std::pow(2.0f, shoulder_strength) - 1.0f;
    float overshoot_x = 2.0f * W * shoulder_angle * shoulder_strength;
    const float overshoot_y = 0.5f * shoulder_angle * shoulder_strength;

    invW = 1.0f / W;
    x0 /= W;
    x1 /= W;
    overshoot_x /= W;

    const float m = (x1 != x0) ? (y1 - y0) / (x1 - x0) : 1.0f;
    const float b = y0 - m * x0;
    Segment& toe = segments[0];
    Segment& linear = segments[1];
    Segment& shoulder = segments[2];
    linear = Segment{-b / m, 0.0f, 1.0f, 1.0f, std::log(m), 1.0f};

    // A toe of length 0 or full strength would take the logarithm of 0; a tiny positive corner
    // keeps the segment finite (it then runs flat along 0).
    const float toe_x = std::max(x0, 1e-6f), toe_y = std::max(y0, 1e-6f);
    toe = Segment{};
    toe.B = m * toe_x / toe_y;
    toe.lnA = std::log(toe_y) - toe.B * std::log(toe_x);

    const float sx = 1.0f + overshoot_x - x1;
    const float sy = 1.0f + overshoot_y - y1;
    shoulder = Segment{};
    shoulder.B = m * sx / sy;
    shoulder.lnA = std::log(sy) - shoulder.B * std::log(sx);
    shoulder.offsetX = 1.0f + overshoot_x;
    shoulder.offsetY = 1.0f + overshoot_y;
    shoulder.scaleX = -1.0f;
    shoulder.scaleY = -1.0f;

    const float s = 1.0f / shoulder.eval(1.0f);
    for (Segment& seg : segments) {
        seg.offsetY *= s;
        seg.scaleY *= s;
    }
}

float TOFilmic::curve(float l) const
{
    const float n = l / W;
    if (n < x0)
        return segments[0].eval(n);
    if (n < x1)
        return segments[1].eval(n);
    return segments[2].eval(n);
}

Vec3f TOFilmic::apply(const Vec3f& c) const
{
    const float l = luminance(c);
    // Black stays black (the scaling would be 0 / 0).
    if (!(l > 0.0f))
        return Vec3f(0.0f, 0.0f, 0.0f);
    return gamma_step(c * (curve(l) / l));
}

}  // namespace Xol
