#pragma once
// The entry files of the modelling data (scene points, surface elements, measurements): a
// root object { "Version": v, "Data": { "Data": <coded payload> } } whose payload holds the
// entry array under one key, written in the compressed binary JSON form with 50 older
// versions in "Versioning" beside the file.

class QJsonArray;
class QJsonObject;
class QString;

namespace Xol {

// Writes the file; false (with "Couldn't open save file." in the log) when it cannot be
// written, the old file then staying in place.
bool save_coded_entry_file(const QString& path, int version, const QString& key, const QJsonArray& entries);

// The array under key in the coded payload of root["Data"]; false when the root has no
// "Data", the payload cannot be decoded or it lacks the key.
bool read_coded_entries(const QJsonObject& root, const QString& key, QJsonArray& entries);

}  // namespace Xol
