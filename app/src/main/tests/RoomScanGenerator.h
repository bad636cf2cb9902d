#pragma once
// A scanned room whose truth is known, written as two PTX scans: the inner room is 6.00 x 4.00 x
// 2.60 m (x from 0 to 6, y from 0 to 4, floor at z = 0), its walls 0.20 m thick. The wall y = 0
// has a 0.90 x 2.10 m door (x from 2.55 to 3.45) with its two reveals, the lintel and the
// threshold; the wall y = 4 has a 1.20 x 1.00 m window (x from 1.4 to 2.6, z from 0.9 to 1.9)
// with its reveals, sill and head. Nothing lies beyond the openings: those rays give no return.
// Each surface has an intensity of its own between 0.30 and 0.90; the ranges carry a small
// deterministic noise (at most 1 mm).

#include <QFile>
#include <QString>
#include <QTextStream>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace Xol::Testing {

struct RoomTruth
{
    static constexpr double kLength = 6.0, kWidth = 4.0, kHeight = 2.6, kWall = 0.2;
    static constexpr double kDoorLeft = 2.55, kDoorRight = 3.45, kDoorHeight = 2.1;
    static constexpr double kWindowLeft = 1.4, kWindowRight = 2.6, kSill = 0.9, kHead = 1.9;
    static double doorWidth() { return kDoorRight - kDoorLeft; }
    static double windowWidth() { return kWindowRight - kWindowLeft; }
    static double windowHeight() { return kHead - kSill; }
};

// An axis-aligned rectangle: coordinate `axis` equals `at`, the other two (in increasing axis
// order) run over [lo0, hi0] and [lo1, hi1]; seen from the side `facing` (+1 or -1 along axis).
struct RoomRect
{
    int axis;
    double at;
    double lo0, hi0, lo1, hi1;
    int facing;
    float intensity;
};

inline std::vector<RoomRect> roomRects()
{
    using T = RoomTruth;
    const double L = T::kLength, W = T::kWidth, H = T::kHeight, D = T::kWall;
    std::vector<RoomRect> r;
    // Floor and ceiling (the threshold of the door is part of the floor's extension).
    r.push_back({2, 0.0, 0.0, L, 0.0, W, +1, 0.30f});
    r.push_back({2, 0.0, T::kDoorLeft, T::kDoorRight, -D, 0.0, +1, 0.30f});
    r.push_back({2, H, 0.0, L, 0.0, W, -1, 0.90f});
    // Wall y = 0 around the door.
    r.push_back({1, 0.0, 0.0, T::kDoorLeft, 0.0, H, +1, 0.45f});
    r.push_back({1, 0.0, T::kDoorRight, L, 0.0, H, +1, 0.45f});
    r.push_back({1, 0.0, T::kDoorLeft, T::kDoorRight, T::kDoorHeight, H, +1, 0.45f});
    // Door reveals and lintel.
    r.push_back({0, T::kDoorLeft, -D, 0.0, 0.0, T::kDoorHeight, +1, 0.40f});
    r.push_back({0, T::kDoorRight, -D, 0.0, 0.0, T::kDoorHeight, -1, 0.40f});
    r.push_back({2, T::kDoorHeight, T::kDoorLeft, T::kDoorRight, -D, 0.0, -1, 0.40f});
    // Walls x = 0 and x = L.
    r.push_back({0, 0.0, 0.0, W, 0.0, H, +1, 0.65f});
    r.push_back({0, L, 0.0, W, 0.0, H, -1, 0.75f});
    // Wall y = W around the window.
    r.push_back({1, W, 0.0, T::kWindowLeft, 0.0, H, -1, 0.55f});
    r.push_back({1, W, T::kWindowRight, L, 0.0, H, -1, 0.55f});
    r.push_back({1, W, T::kWindowLeft, T::kWindowRight, 0.0, T::kSill, -1, 0.55f});
    r.push_back({1, W, T::kWindowLeft, T::kWindowRight, T::kHead, H, -1, 0.55f});
    // Window reveals, sill and head.
    r.push_back({0, T::kWindowLeft, W, W + D, T::kSill, T::kHead, +1, 0.60f});
    r.push_back({0, T::kWindowRight, W, W + D, T::kSill, T::kHead, -1, 0.60f});
    r.push_back({2, T::kSill, T::kWindowLeft, T::kWindowRight, W, W + D, +1, 0.85f});
    r.push_back({2, T::kHead, T::kWindowLeft, T::kWindowRight, W, W + D, -1, 0.35f});
    return r;
}

struct RoomHit
{
    double t;
    float intensity;
};

// The nearest surface the ray from o along d hits from its seen side.
inline std::optional<RoomHit> roomCast(const std::vector<RoomRect>& rects, const std::array<double, 3>& o,
                                       const std::array<double, 3>& d)
{
    std::optional<RoomHit> best;
    for (const RoomRect& r : rects) {
        const double da = d[r.axis];
        if (std::abs(da) < 1e-12 || da * r.facing > 0.0) continue;
        const double t = (r.at - o[r.axis]) / da;
        if (t <= 1e-6 || (best && t >= best->t)) continue;
        const int a0 = r.axis == 0 ? 1 : 0, a1 = r.axis == 2 ? 1 : 2;
        const double u = o[a0] + t * d[a0], v = o[a1] + t * d[a1];
        if (u < r.lo0 || u > r.hi0 || v < r.lo1 || v > r.hi1) continue;
        best = RoomHit{t, r.intensity};
    }
    return best;
}

// Writes one PTX scan from the scanner at `at` (world), its points in the scanner's frame and
// the pose moving them to the world. Columns sweep the azimuth, rows the elevation from -80 to
// +85 degrees, stepDeg apart. False when the file cannot be written.
inline bool writeRoomScan(const QString& path, const std::array<double, 3>& at, double stepDeg, std::uint32_t seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const std::vector<RoomRect> rects = roomRects();
    const double pi = 3.14159265358979323846, step = stepDeg * pi / 180.0;
    const int columns = int(std::lround(2.0 * pi / step));
    const int rows = int(std::lround((165.0 * pi / 180.0) / step)) + 1;
    QByteArray out;
    out.reserve(columns * rows * 40);
    QTextStream s(&out);
    s.setRealNumberNotation(QTextStream::FixedNotation);
    s << columns << "\n" << rows << "\n";
    s.setRealNumberPrecision(6);
    s << at[0] << " " << at[1] << " " << at[2] << "\n1 0 0\n0 1 0\n0 0 1\n";
    s << "1 0 0 0\n0 1 0 0\n0 0 1 0\n" << at[0] << " " << at[1] << " " << at[2] << " 1\n";
    std::uint32_t state = seed;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return (double(state >> 8) / double(1u << 24) - 0.5) * 0.002;  // within 1 mm
    };
    for (int c = 0; c < columns; ++c) {
        const double az = c * step;
        for (int r = 0; r < rows; ++r) {
            const double el = (-80.0 * pi / 180.0) + r * step;
            const std::array<double, 3> d{std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
            const std::optional<RoomHit> hit = roomCast(rects, at, d);
            if (!hit) {
                s << "0 0 0 0.5\n";
                continue;
            }
            const double t = hit->t + noise();
            s.setRealNumberPrecision(5);
            s << t * d[0] << " " << t * d[1] << " " << t * d[2] << " ";
            s.setRealNumberPrecision(3);
            s << hit->intensity << "\n";
        }
    }
    s.flush();
    return file.write(out) == out.size();
}

// The two scans of the room, from (1.0, 2.0, 1.5) and (4.5, 2.0, 1.3): each reveal of both
// openings is seen by one of them at 50 degrees or less from its normal.
inline QStringList writeRoomScans(const QString& dir, double stepDeg = 0.5)
{
    const QString a = dir + "/room_a.ptx", b = dir + "/room_b.ptx";
    if (!writeRoomScan(a, {1.0, 2.0, 1.5}, stepDeg, 17u) || !writeRoomScan(b, {4.5, 2.0, 1.3}, stepDeg, 29u)) return {};
    return {a, b};
}

}  // namespace Xol::Testing
