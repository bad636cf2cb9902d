#pragma once
// A set of up to 8 clip planes with one switch for the whole set: the plane list of a saved
// clip-plane set, of the cleanup tool and the clip-plane state the renderers apply. A point is
// cut away when n . x + d > 0 for one of the planes.
//
// JSON form (written into the owner's object): "Planes": [{"Equation": [nx, ny, nz, d]}, ...]
// and "Enabled": 0 or 1.

#include "Geometry/Plane.h"
#include "Utils/VectorTypes.h"

#include <QJsonObject>

#include <vector>

namespace Xol {

class ClipPlaneList
{
public:
    static constexpr std::size_t kMaxPlanes = 8;

    // Appends; a ninth plane is refused with "Error adding clipplane. Maximum number
    // exceeded" in the log.
    bool add_plane(const Plane& plane);
    // Keeps the first n planes or appends planes through the origin with normal (0, 0, 1),
    // never more than kMaxPlanes.
    void resize(std::size_t n);
    void clear() { m_planes.clear(); }

    const std::vector<Plane>& planes() const { return m_planes; }
    std::vector<Plane>& planes() { return m_planes; }
    bool enabled() const { return m_enabled; }
    void set_enabled(bool on) { m_enabled = on; }

    // True when the point lies strictly on the removed side of a plane; the switch is not
    // consulted.
    bool clips_point(const Vec3f& point) const;

    void to_json(QJsonObject& object) const;
    // False, changing nothing, without "Planes" or "Enabled"; false when a plane lacks
    // "Equation" (the planes read before it stay).
    bool from_json(const QJsonObject& object);

private:
    std::vector<Plane> m_planes;
    bool m_enabled = false;
};

}  // namespace Xol
