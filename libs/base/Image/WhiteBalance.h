#pragma once
// The white-balance part of a colour grading: three gains applied to cone responses of a
// chromatic adaptation transform in an RGB working space, giving a 3 x 3 matrix that balances
// linear RGB colours.
//
// Chromatic adaptation types: 1 von Kries, 2 Bradford, 3 Sharp, 4 CMCCAT2000, 5 CAT02,
// 6 XYZ scaling, anything else none (identity). Working space 1 is linear sRGB with the D65
// white; any other value is the identity space with white (1, 1, 1).

#include "Geometry/Matrix4x4.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <utility>

class QJsonObject;

namespace Xol {

class WhiteBalance
{
public:
    // 3 x 3 doubles in column order: element (row r, column c) at 3c + r.
    using Matrix3 = std::array<double, 9>;

    explicit WhiteBalance(int chromatic_adaptation = 0, int rgb_working_space = 0);

    // Gains (1, 1, 1), stores type and space and recomputes every derived matrix.
    void chromatic_adaptation_matrix(int type, int space);

    // T = A^-1 M^-1 diag(gains) M A: linear RGB to cones, scaled, and back.
    Matrix3 transform() const;
    // T in the upper left of a homogeneous 4 x 4 matrix.
    Matrix4x4 transform4() const;
    // Sets the gains so that the given linear RGB colour becomes neutral.
    void set_white(const Vec3f& rgb);
    // The two balance sliders (0, 0 in the middle): a raises red and green against blue, b red
    // and blue against green. balance() is the inverse up to brightness.
    void set_balance(double a, double b);
    std::pair<double, double> balance() const;
    // "Scaling cone responses to: " and the gains in the log.
    void print_gains() const;
    // Reads the "WhiteBalance" object of a colour grading: "ChromaticAdaptation" and
    // "RgbWorkingSpace" (0 when absent), "ColorFilter" (three numbers, kept to single
    // precision). Without a "ColorFilter" array of three
    // entries the record keeps gains 1 and false is returned.
    bool from_json(const QJsonObject& json);

    Vec3d color_filter{1.0, 1.0, 1.0};
    Matrix3 rgb_to_xyz{};
    Matrix3 xyz_to_rgb{};
    Matrix3 cone{};
    Matrix3 cone_inverse{};
    Matrix3 rgb_to_cone{};
    Matrix3 cone_to_rgb{};
    Vec3d white_xyz{1.0, 1.0, 1.0};
    Vec3d white_cone{1.0, 1.0, 1.0};
    int chromatic_adaptation = 0;
    int rgb_working_space = 0;
};

// The name the colour grading of scan projects gives its white-balance part.
using ColorFilter = WhiteBalance;

// 3 x 3 helpers on the column-order matrices above.
WhiteBalance::Matrix3 matrix3_identity();
WhiteBalance::Matrix3 matrix3_multiply(const WhiteBalance::Matrix3& a, const WhiteBalance::Matrix3& b);
// Adjugate over determinant (not tested for 0).
WhiteBalance::Matrix3 matrix3_inverse(const WhiteBalance::Matrix3& m);
Vec3d matrix3_apply(const WhiteBalance::Matrix3& m, const Vec3d& v);

}  // namespace Xol
