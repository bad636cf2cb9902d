#pragma once
// A self-contained polygon record: a planar 3-D polygon with its triangulation, a two-sided
// flag, a depth offset and a timestamp (milliseconds since 1970-01-01 UTC, -1 = not set).
//
// Stored form: { "timestamp": "<ms>", "polygon": [{"x","y","z"}, ...], "two-sided": bool,
//                "depthoffset": number }; older records carry "blocking": 1 instead of
// "two-sided": true.

#include "Geometry/MeshTypes.h"
#include "Geometry/Polygon3D.h"

#include <cstdint>
#include <memory>

class QJsonObject;

namespace Xol {

class PolygonObject
{
public:
    Polygon3D polygon;
    // The triangulation of `polygon`; null until the first set or from_json. Copies share it.
    std::shared_ptr<TriMeshd> mesh;
    bool two_sided = false;
    double depth_offset = 0.0;
    int64_t timestamp = -1;

    explicit PolygonObject(int64_t timestamp = -1);
    virtual ~PolygonObject() = default;
    PolygonObject(const PolygonObject&) = default;
    PolygonObject& operator=(const PolygonObject&) = default;

    // Reads the stored form (an unreadable timestamp becomes the current time) and
    // triangulates into a new mesh; the result is the triangulation's.
    virtual bool from_json(const QJsonObject& json);
    virtual void to_json(QJsonObject& json) const;

    // Stores the values (timestamp kept; the current time when unset) and triangulates into
    // a new mesh; the result is the triangulation's.
    bool set(const Polygon3D& polygon, bool two_sided, double depth_offset);
};

}  // namespace Xol
