#include "CloudObject/PanoramaLocationList.h"

namespace Xol {

bool PanoramaLocationList::from_json(const QJsonObject& object)
{
    for (const char* key : {"ScanPoses", "Locations"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isArray()) {
            records = value.toArray();
            return true;
        }
    }
    return false;
}

void PanoramaLocationList::to_json(QJsonObject& object) const
{
    if (!records.isEmpty()) object.insert(QLatin1String("Locations"), records);
}

}  // namespace Xol
