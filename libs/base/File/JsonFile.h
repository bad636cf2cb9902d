#pragma once
// JSON documents that live in a file of their own. A document (always an object) is stored
// in one of three forms, chosen by the writer; the file carries no marker, so the reader
// tries them in turn:
//   0  indented JSON text (UTF-8)
//   1  CBOR map
//   2  the CBOR bytes of form 1 as one Snappy raw block
// Saving writes a temporary file beside the target ("<base>_<stamp>.<suffix>", the stamp
// being "yyyy-MM-dd-hh-mm-ss-zzz-XXXX" with four random characters) and then atomically
// replaces the target with it, so the target is never missing or half written. With a
// versions folder, the replaced document is kept there under the same name pattern and at
// most max_versions versions of the file are kept.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace Xol {

enum JsonOption : int { JsonText = 0, JsonBinary = 1, JsonCompressedBinary = 2 };

// Sets root to the document. False only when the file cannot be opened; a damaged or empty
// file gives true and an empty object (with a warning line).
bool loadJsonRoot(const QString& path, QJsonObject& root, bool verbose = false);

// Writes root to path in the form json_option. An empty version_folder keeps no versions;
// otherwise it must not be the folder of path. max_versions -1 keeps every version.
// True when path holds the new document; on false the old document is still at path.
bool saveJsonRoot(const QString& path, const QJsonObject& root, int json_option = JsonText,
                  const QString& version_folder = QString(), int max_versions = -1);

// Keeps the file at path (when there is one) as a stamped version in version_folder, which
// must not be the file's own folder, and prunes the versions of the file there to
// max_versions (-1 keeps all). The file itself is not touched. False when the version cannot
// be made.
bool keep_json_version(const QString& path, const QString& version_folder, int max_versions);

// Removes the temporary files that saves of `path` cut short (the process ended before the
// rename) left beside it, each with a line in the log; returns their paths. The folder of
// `path` must not be a versions folder of the document, whose versions share the name pattern.
QStringList remove_unfinished_json_saves(const QString& path);

// The stamp of a save: local time "yyyy-MM-dd-hh-mm-ss-zzz", "-", 4 random characters.
QString json_save_stamp();

// Whether file_name (a name without folder) is a stamped version or temporary file of a
// document with the given complete base name and suffix.
bool is_json_version_name(const QString& file_name, const QString& base, const QString& suffix);

}  // namespace Xol
