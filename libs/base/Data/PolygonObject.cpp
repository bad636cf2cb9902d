#include "Data/PolygonObject.h"

#include "Data/Timestamp.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace Xol {

PolygonObject::PolygonObject(int64_t timestamp) : timestamp(timestamp) {}

bool PolygonObject::set(const Polygon3D& p, bool twoSided, double depthOffset)
{
    polygon = p;
    two_sided = twoSided;
    depth_offset = depthOffset;
    if (timestamp == -1)
        timestamp = QDateTime::currentMSecsSinceEpoch();
    mesh = std::make_shared<TriMeshd>();
    return polygon.triangulate(*mesh);
}

bool PolygonObject::from_json(const QJsonObject& json)
{
    int64_t parsed = -1;
    const QJsonValue stamp = json.value("timestamp");
    if (!stamp.isString() || !parse_timestamp(stamp.toString().toUtf8().toStdString(), parsed))
        parsed = -1;

    Polygon3D read;
    for (const QJsonValue& element : json.value("polygon").toArray()) {
        const QJsonObject point = element.toObject();
        read.add_point(Vec3f(static_cast<float>(point.value("x").toDouble(0.0)),
                             static_cast<float>(point.value("y").toDouble(0.0)),
                             static_cast<float>(point.value("z").toDouble(0.0))));
    }

    const QJsonValue blocking = json.value("blocking");
    const bool legacyBlocking = blocking.isDouble() && blocking.toDouble() == 1.0;
    two_sided = legacyBlocking || json.value("two-sided").toBool(false);
    depth_offset = json.value("depthoffset").toDouble(0.0);

    polygon = std::move(read);
    timestamp = parsed == -1 ? QDateTime::currentMSecsSinceEpoch() : parsed;
    mesh = std::make_shared<TriMeshd>();
    return polygon.triangulate(*mesh);
}

void PolygonObject::to_json(QJsonObject& json) const
{
    json.insert("timestamp", QString::number(static_cast<qlonglong>(timestamp)));
    QJsonArray points;
    for (const Vec3f& p : polygon.points) {
        QJsonObject point;
        point.insert("x", static_cast<double>(p[0]));
        point.insert("y", static_cast<double>(p[1]));
        point.insert("z", static_cast<double>(p[2]));
        points.append(point);
    }
    json.insert("polygon", points);
    json.insert("two-sided", two_sided);
    json.insert("depthoffset", depth_offset);
}

}  // namespace Xol
