#include "CloudObject/StoreLeftovers.h"

#include "Data/AppData.h"
#include "File/FileTools.h"
#include "Utils/Logger.h"
#include "Utils/StringTools.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace Xol {

namespace {

// The id in a store name of the program's own, or empty: "_<id>oocbin" (folder),
// "_tmp<id>.oocbin" (file), "_tmp<id>" (folder), "<id>.oocbin" (file). `working` tells a
// working store of an import, which no entry names once no import runs.
QString store_leftover_id(const QFileInfo& info, bool& working)
{
    const QString name = info.fileName();
    QString id;
    working = true;
    if (info.isDir() && !info.isSymLink()) {
        if (name.startsWith(QLatin1String("_tmp")))
            id = name.mid(4);
        else if (name.startsWith(QLatin1Char('_')) && name.endsWith(QLatin1String("oocbin")))
            id = name.mid(1, name.size() - 7);
    } else if (info.isFile() && !info.isSymLink() && name.endsWith(QLatin1String(".oocbin"))) {
        id = name.chopped(7);
        working = id.startsWith(QLatin1String("_tmp"));
        if (working)
            id = id.mid(4);
    }
    return is_file_name_id(id.toStdString()) ? id : QString();
}

}  // namespace

QStringList remove_store_leftovers(const AppData& project)
{
    QStringList removed;
    const QString folder = project.dataDirectory();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return removed;
    QSet<QString> named;
    const DataObjects& objects = project.data_objects;
    for (int i = 0; i < objects.size(); ++i)
        named.insert(objects.at(i)->hash_id());
    // An entry kept unread names its store only while its point file is there (under its
    // name, or staged by a save that the next load finishes): the entry that an import
    // killed part-way wrote into the project file at its start has none, and never will.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    auto has_point_file = [&](const QString& id) {
        for (const QString& name : names)
            if (name.startsWith(id + QLatin1Char('.')) && name.endsWith(QLatin1String(".bin")) &&
                (name.size() == id.size() + 4 || name.startsWith(id + QLatin1String(".staged-"))))
                return true;
        return false;
    };
    for (const DataObjects::UnreadEntry& entry : objects.unreadEntries()) {
        const QString id = entry.element.value(QLatin1String("HashId")).toString();
        if (has_point_file(id))
            named.insert(id);
    }

    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        bool working = false;
        const QString id = store_leftover_id(info, working);
        // A working store is left over whatever its id; a cloud store only without its entry.
        if (id.isEmpty() || (!working && named.contains(id)))
            continue;
        const QString path = info.absoluteFilePath();
        const bool gone = info.isDir() ? remove_directory(path) : remove_file(path);
        if (gone) {
            LOG_INFO("Removed point-store data of an unfinished import: {}", path.toStdString());
            removed.append(path);
        } else {
            LOG_WARNING("Could not remove point-store data of an unfinished import: {}", path.toStdString());
        }
    }
    return removed;
}

}  // namespace Xol
