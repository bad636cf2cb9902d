#pragma once
// The scan locations of a cloud as the project file holds them. This keeps every location
// record exactly as read, so loading and saving a project never loses one; the panorama code
// reads the records' fields.

#include <QJsonArray>
#include <QJsonObject>

namespace Xol {

class PanoramaLocationList
{
public:
    // Reads "ScanPoses" (which wins) or "Locations"; false when the object has neither array.
    bool from_json(const QJsonObject& object);
    // Writes "Locations" (nothing without locations).
    void to_json(QJsonObject& object) const;
    void clear() { records = QJsonArray(); }
    int size() const { return int(records.size()); }

    QJsonArray records;
};

}  // namespace Xol
