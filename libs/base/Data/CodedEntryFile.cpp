#include "Data/CodedEntryFile.h"

#include "File/CodedJson.h"
#include "File/JsonFile.h"
#include "Utils/Logger.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace Xol {

bool save_coded_entry_file(const QString& path, int version, const QString& key, const QJsonArray& entries)
{
    QJsonObject payload;
    payload.insert(key, entries);
    QJsonObject data;
    encode_json(payload, data);
    QJsonObject root;
    root.insert(QLatin1String("Version"), version);
    root.insert(QLatin1String("Data"), data);

    const QString versions = QFileInfo(path).absolutePath() + QLatin1String("/Versioning");
    if (!saveJsonRoot(path, root, JsonCompressedBinary, versions, 50))
    {
        LOG_ERROR("Couldn't open save file.");
        return false;
    }
    return true;
}

bool read_coded_entries(const QJsonObject& root, const QString& key, QJsonArray& entries)
{
    if (!root.contains(QLatin1String("Data")))
        return false;
    QJsonObject payload;
    if (!decode_json(root.value(QLatin1String("Data")).toObject(), payload) || !payload.contains(key))
        return false;
    entries = payload.value(key).toArray();
    return true;
}

}  // namespace Xol
