#pragma once
// Scanned rooms whose truth is known, written as PTX scans. A room is a box inside its walls
// (x from 0 to its length, y from 0 to its width, floor at z = 0) with one door and one window,
// each with its reveals, the door with its lintel and threshold, the window with its sill and
// head; nothing lies beyond the openings: those rays give no return. Each surface has an
// intensity of its own between 0.30 and 0.90; the ranges carry a small deterministic noise (at
// most 1 mm). Every scanner sweeps rows and columns of a spherical pattern from its position,
// turned about the vertical by its heading, as a terrestrial scanner does.
//
// The road's room (RoomTruth) is 6.00 x 4.00 x 2.60 m with 0.20 m walls, a 0.90 x 2.10 m door
// in the wall y = 0 (x from 2.55 to 3.45) and a 1.20 x 1.00 m window in the wall y = 4 (x from
// 1.4 to 2.6, z from 0.9 to 1.9); randomRoom draws others from a seed.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace Xol::Testing {

// The walls by the side of the room they close: y = 0, x = length, y = width, x = 0.
enum RoomWall { kSouthWall = 0, kEastWall = 1, kNorthWall = 2, kWestWall = 3 };

// An opening in a wall: from..to along the wall (x in the walls y = 0 and y = width, y in the
// others), bottom..top in height (a door's bottom is the floor, 0).
struct RoomOpening
{
    int wall = kSouthWall;
    double from = 0.0, to = 0.0, bottom = 0.0, top = 0.0;
    double width() const { return to - from; }
    double height() const { return top - bottom; }
};

// A scanner: where it stands and how far (degrees) its x axis is turned about the vertical
// from the room's x axis.
struct RoomScanner
{
    std::array<double, 3> at{0.0, 0.0, 0.0};
    double heading = 0.0;
    std::uint32_t seed = 1u;
};

struct RoomDescription
{
    double length = 0.0, width = 0.0, height = 0.0, wall = 0.0;
    RoomOpening door, window;
    std::vector<RoomScanner> scanners;

    // The wall's inner face: the axis it is normal to and where; the outward side along that
    // axis (+1 or -1); the axis along the wall and the wall's length.
    static int faceAxis(int wall) { return wall == kSouthWall || wall == kNorthWall ? 1 : 0; }
    static int alongAxis(int wall) { return 1 - faceAxis(wall); }
    static double outward(int wall) { return wall == kSouthWall || wall == kWestWall ? -1.0 : 1.0; }
    double faceAt(int wall) const
    {
        return wall == kSouthWall || wall == kWestWall ? 0.0 : (wall == kEastWall ? length : width);
    }
    double wallLength(int wall) const { return faceAxis(wall) == 1 ? length : width; }
    // The point (along, height) of the wall's inner face, in the room.
    std::array<double, 3> onWall(int wall, double along, double z, double depth = 0.0) const
    {
        std::array<double, 3> p{0.0, 0.0, z};
        p[faceAxis(wall)] = faceAt(wall) + outward(wall) * depth;
        p[alongAxis(wall)] = along;
        return p;
    }
    double volume() const
    {
        return length * width * height + door.width() * door.height() * wall + window.width() * window.height() * wall;
    }
};

struct RoomTruth
{
    static constexpr double kLength = 6.0, kWidth = 4.0, kHeight = 2.6, kWall = 0.2;
    static constexpr double kDoorLeft = 2.55, kDoorRight = 3.45, kDoorHeight = 2.1;
    static constexpr double kWindowLeft = 1.4, kWindowRight = 2.6, kSill = 0.9, kHead = 1.9;
    static double doorWidth() { return kDoorRight - kDoorLeft; }
    static double windowWidth() { return kWindowRight - kWindowLeft; }
    static double windowHeight() { return kHead - kSill; }
    // The road's two scans, from (1.0, 2.0, 1.5) and (4.5, 2.0, 1.3): each reveal of both
    // openings is seen by one of them at 50 degrees or less from its normal.
    static RoomDescription description()
    {
        RoomDescription room;
        room.length = kLength;
        room.width = kWidth;
        room.height = kHeight;
        room.wall = kWall;
        room.door = {kSouthWall, kDoorLeft, kDoorRight, 0.0, kDoorHeight};
        room.window = {kNorthWall, kWindowLeft, kWindowRight, kSill, kHead};
        room.scanners = {{{1.0, 2.0, 1.5}, 0.0, 17u}, {{4.5, 2.0, 1.3}, 0.0, 29u}};
        return room;
    }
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

namespace room_detail {

// A rectangle normal to `axis` at `at` with the ranges given per axis (the entry of `axis`
// itself unused).
inline RoomRect rect(int axis, double at, const std::array<std::array<double, 2>, 3>& range, int facing, float intensity)
{
    const int a0 = axis == 0 ? 1 : 0, a1 = axis == 2 ? 1 : 2;
    return {axis, at, range[a0][0], range[a0][1], range[a1][0], range[a1][1], facing, intensity};
}

// The faces of the opening: its two reveals, the head (lintel) and the sill, or the threshold
// in the floor's plane for a door.
inline void openingRects(const RoomDescription& room, const RoomOpening& o, bool door, std::vector<RoomRect>& r)
{
    const int face = RoomDescription::faceAxis(o.wall), along = RoomDescription::alongAxis(o.wall);
    const double in = room.faceAt(o.wall), out = in + RoomDescription::outward(o.wall) * room.wall;
    std::array<std::array<double, 2>, 3> range{};
    range[face] = {std::min(in, out), std::max(in, out)};
    range[along] = {o.from, o.to};
    range[2] = {o.bottom, o.top};
    const float reveal = door ? 0.40f : 0.60f;
    r.push_back(rect(along, o.from, range, +1, reveal));
    r.push_back(rect(along, o.to, range, -1, reveal));
    if (door) {
        r.push_back(rect(2, o.top, range, -1, 0.40f));
    } else {
        r.push_back(rect(2, o.bottom, range, +1, 0.85f));
        r.push_back(rect(2, o.top, range, -1, 0.35f));
    }
}

// The wall's inner face around its openings: the strips beside them, the parts below and above.
inline void wallRects(const RoomDescription& room, int wall, float intensity, std::vector<RoomRect>& r)
{
    std::vector<RoomOpening> openings;
    for (const RoomOpening* o : {&room.door, &room.window})
        if (o->wall == wall) openings.push_back(*o);
    std::sort(openings.begin(), openings.end(), [](const RoomOpening& a, const RoomOpening& b) { return a.from < b.from; });
    const int face = RoomDescription::faceAxis(wall), along = RoomDescription::alongAxis(wall);
    const double at = room.faceAt(wall), H = room.height;
    const int facing = -int(RoomDescription::outward(wall));
    const auto piece = [&](double u0, double u1, double z0, double z1) {
        if (!(u1 > u0) || !(z1 > z0)) return;
        std::array<std::array<double, 2>, 3> range{};
        range[along] = {u0, u1};
        range[2] = {z0, z1};
        r.push_back(rect(face, at, range, facing, intensity));
    };
    double u = 0.0;
    for (const RoomOpening& o : openings) {
        piece(u, o.from, 0.0, H);
        u = o.to;
    }
    piece(u, room.wallLength(wall), 0.0, H);
    for (const RoomOpening& o : openings) {
        piece(o.from, o.to, 0.0, o.bottom);
        piece(o.from, o.to, o.top, H);
    }
}

}  // namespace room_detail

inline std::vector<RoomRect> roomRects(const RoomDescription& room)
{
    using namespace room_detail;
    const double L = room.length, W = room.width, H = room.height;
    std::vector<RoomRect> r;
    // Floor and ceiling (the threshold of the door is part of the floor's extension).
    r.push_back({2, 0.0, 0.0, L, 0.0, W, +1, 0.30f});
    {
        const RoomOpening& d = room.door;
        const int face = RoomDescription::faceAxis(d.wall), along = RoomDescription::alongAxis(d.wall);
        const double in = room.faceAt(d.wall), out = in + RoomDescription::outward(d.wall) * room.wall;
        std::array<std::array<double, 2>, 3> range{};
        range[face] = {std::min(in, out), std::max(in, out)};
        range[along] = {d.from, d.to};
        r.push_back(rect(2, 0.0, range, +1, 0.30f));
    }
    r.push_back({2, H, 0.0, L, 0.0, W, -1, 0.90f});
    // The walls, each with the faces of the openings it holds.
    const float intensities[4] = {0.45f, 0.75f, 0.55f, 0.65f};
    for (const int wall : {kSouthWall, kWestWall, kEastWall, kNorthWall}) {
        wallRects(room, wall, intensities[wall], r);
        if (room.door.wall == wall) openingRects(room, room.door, true, r);
        if (room.window.wall == wall) openingRects(room, room.window, false, r);
    }
    return r;
}

inline std::vector<RoomRect> roomRects() { return roomRects(RoomTruth::description()); }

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

// Writes one PTX scan of the surfaces from the scanner: its points in the scanner's frame (x
// turned by the heading about z) and the pose moving them to the world. Columns sweep the
// azimuth, rows the elevation from -80 to +85 degrees, stepDeg apart. False when the file
// cannot be written.
inline bool writeRoomScan(const QString& path, const std::vector<RoomRect>& rects, const RoomScanner& scanner,
                          double stepDeg)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const double pi = 3.14159265358979323846, step = stepDeg * pi / 180.0;
    const int columns = int(std::lround(2.0 * pi / step));
    const int rows = int(std::lround((165.0 * pi / 180.0) / step)) + 1;
    const std::array<double, 3>& at = scanner.at;
    const double heading = scanner.heading * pi / 180.0;
    const double c = std::cos(heading), s = std::sin(heading);
    QByteArray out;
    out.reserve(columns * rows * 40);
    QTextStream ts(&out);
    ts.setRealNumberNotation(QTextStream::FixedNotation);
    ts << columns << "\n" << rows << "\n";
    ts.setRealNumberPrecision(6);
    ts << at[0] << " " << at[1] << " " << at[2] << "\n";
    if (scanner.heading == 0.0) {
        ts << "1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n";
    } else {
        ts << c << " " << s << " 0\n" << -s << " " << c << " 0\n0 0 1\n";
        ts << c << " " << s << " 0 0\n" << -s << " " << c << " 0 0\n0 0 1 0\n";
    }
    ts << at[0] << " " << at[1] << " " << at[2] << " 1\n";
    std::uint32_t state = scanner.seed;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return (double(state >> 8) / double(1u << 24) - 0.5) * 0.002;  // within 1 mm
    };
    for (int col = 0; col < columns; ++col) {
        const double az = col * step;
        for (int row = 0; row < rows; ++row) {
            const double el = (-80.0 * pi / 180.0) + row * step;
            // The ray in the scanner's frame and in the room.
            const std::array<double, 3> local{std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
            const std::array<double, 3> d{c * local[0] - s * local[1], s * local[0] + c * local[1], local[2]};
            const std::optional<RoomHit> hit = roomCast(rects, at, d);
            if (!hit) {
                ts << "0 0 0 0.5\n";
                continue;
            }
            const double t = hit->t + noise();
            ts.setRealNumberPrecision(5);
            ts << t * local[0] << " " << t * local[1] << " " << t * local[2] << " ";
            ts.setRealNumberPrecision(3);
            ts << hit->intensity << "\n";
        }
    }
    ts.flush();
    return file.write(out) == out.size();
}

// The room's scans, one file per scanner ("<stem>_a.ptx", "<stem>_b.ptx", ...); empty when one
// cannot be written.
inline QStringList writeRoomScans(const QString& dir, const RoomDescription& room, double stepDeg,
                                  const QString& stem = QStringLiteral("room"))
{
    const std::vector<RoomRect> rects = roomRects(room);
    QStringList paths;
    for (std::size_t k = 0; k < room.scanners.size(); ++k) {
        const QString path = dir + "/" + stem + "_" + QChar(char('a' + k)) + ".ptx";
        if (!writeRoomScan(path, rects, room.scanners[k], stepDeg)) return {};
        paths << path;
    }
    return paths;
}

// The road's room.
inline QStringList writeRoomScans(const QString& dir, double stepDeg = 0.5)
{
    return writeRoomScans(dir, RoomTruth::description(), stepDeg);
}

// Uniform draws in [0, 1) from a seed, the same on every platform.
class RoomDraws
{
public:
    explicit RoomDraws(std::uint64_t seed) : m_state(seed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}
    double next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return double(z >> 11) / double(1ull << 53);
    }
    double in(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint64_t m_state;
};

// A room drawn from the seed: 3-12 m long, 2.5-8 m wide, 2.3-3.6 m high, walls 0.10-0.45 m
// thick; the door in the wall doorWall, the window in the wall windowWall (the same wall or
// another), each at a random place at least 0.45 m from the room's corners (and 0.3 m from the
// other opening) with a random size; two scanners at random places inside the room, at least
// 0.4 m from the walls, with random headings.
inline RoomDescription randomRoom(std::uint32_t seed, int doorWall, int windowWall)
{
    RoomDraws draw(seed);
    RoomDescription room;
    room.length = draw.in(3.0, 12.0);
    room.width = draw.in(2.5, 8.0);
    room.height = draw.in(2.3, 3.6);
    room.wall = draw.in(0.10, 0.45);
    const double margin = 0.45, gap = 0.3;
    // The door's and the window's widths first, then their places along their walls (the part
    // of a shared wall is split between them at a random point).
    double doorWidth = draw.in(0.7, 1.25), windowWidth = draw.in(0.5, 2.0);
    double doorLo = margin, doorHi = room.wallLength(doorWall) - margin;
    double windowLo = margin, windowHi = room.wallLength(windowWall) - margin;
    const bool doorFirst = draw.next() < 0.5;
    if (doorWall == windowWall) {
        const double free = doorHi - doorLo - gap;
        const double scale = std::min(1.0, 0.95 * free / (doorWidth + windowWidth));
        doorWidth *= scale;
        windowWidth *= scale;
        const double split = (doorFirst ? doorLo + doorWidth : doorLo + windowWidth) +
                             draw.next() * (free - doorWidth - windowWidth) + 0.5 * gap;
        if (doorFirst) {
            doorHi = split - 0.5 * gap;
            windowLo = split + 0.5 * gap;
        } else {
            windowHi = split - 0.5 * gap;
            doorLo = split + 0.5 * gap;
        }
    } else {
        doorWidth = std::min(doorWidth, doorHi - doorLo);
        windowWidth = std::min(windowWidth, windowHi - windowLo);
    }
    const double doorFrom = draw.in(doorLo, doorHi - doorWidth);
    const double doorHeight = draw.in(1.9, std::min(2.4, room.height - 0.2));
    room.door = {doorWall, doorFrom, doorFrom + doorWidth, 0.0, doorHeight};
    const double windowFrom = draw.in(windowLo, windowHi - windowWidth);
    const double sill = draw.in(0.3, 1.2);
    const double head = draw.in(std::min(sill + 0.5, room.height - 0.2), room.height - 0.15);
    room.window = {windowWall, windowFrom, windowFrom + windowWidth, sill, head};
    for (std::uint32_t k = 0; k < 2; ++k) {
        RoomScanner scanner;
        scanner.at = {draw.in(0.4, room.length - 0.4), draw.in(0.4, room.width - 0.4), draw.in(1.0, std::min(1.8, room.height - 0.4))};
        scanner.heading = draw.in(0.0, 360.0);
        scanner.seed = seed * 2u + 17u + k;
        room.scanners.push_back(scanner);
    }
    return room;
}

}  // namespace Xol::Testing
