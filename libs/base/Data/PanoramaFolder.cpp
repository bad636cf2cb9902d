#include "Data/PanoramaFolder.h"

#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "Utils/Logger.h"
#include "Utils/LogStream.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <iostream>
#include <map>

namespace Xol {

void PanoramaFolder::scan(const QString& data_folder)
{
    path = QFileInfo(QFileInfo(data_folder).absoluteFilePath() + QLatin1Char('/') + name).absoluteFilePath();
    // The name comes from the project file: a folder outside the data folder, by its name or
    // through a symbolic link, is neither listed nor given an "Info.db".
    if (!path_inside(path, data_folder))
    {
        LOG_WARNING("Panorama folder outside the data folder: {}", name.toStdString());
        path.clear();
        images.clear();
        return;
    }
    LOG_DEBUG_STREAM("Folder: " << path.toStdString() << std::endl);
    images.clear();
    const QDir dir(path);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.pano")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
    {
        if (!path_inside(file.absoluteFilePath(), path))
        {
            LOG_WARNING("Panorama outside the data folder: {}", file.absoluteFilePath().toStdString());
            continue;
        }
        LOG_DEBUG_STREAM("\t" << file.fileName().toStdString() << std::endl);
        Image image;
        image.file = file.absoluteFilePath();
        images.push_back(image);
    }
    LOG_DEBUG_STREAM("Found " << images.size() << " images (" << name.toStdString() << ")" << std::endl);
    load_info();
}

void PanoramaFolder::load_info()
{
    const QString file = path + QStringLiteral("/Info.db");
    if (path.isEmpty() || !QFileInfo(file).isFile() || !path_inside(file, path))
        return;
    QJsonObject root;
    if (!loadJsonRoot(file, root) || !root.contains(name))
        return;
    std::map<QString, QJsonObject> by_name;
    for (const QJsonValue& value : root.value(name).toArray())
    {
        const QJsonObject item = value.toObject();
        if (item.contains(QLatin1String("FileName")))
            by_name[item.value(QLatin1String("FileName")).toString()] = item;
    }
    for (Image& image : images)
    {
        auto it = by_name.find(QFileInfo(image.file).completeBaseName());
        if (it == by_name.end())
            continue;
        const QJsonObject& item = it->second;
        if (item.contains(QLatin1String("Enabled")))
            image.enabled = item.value(QLatin1String("Enabled")).toBool(false);
        if (item.contains(QLatin1String("UseForTexturing")))
            image.use_for_texturing = item.value(QLatin1String("UseForTexturing")).toBool(false);
        if (item.contains(QLatin1String("UseForLocations")))
            image.use_for_locations = item.value(QLatin1String("UseForLocations")).toBool(false);
    }
}

bool PanoramaFolder::save_info() const
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
    {
        LOG_WARNING("Not existing folder path: {}", path.toStdString());
        return false;
    }
    QJsonArray items;
    for (const Image& image : images)
    {
        QJsonObject item;
        item.insert(QLatin1String("FileName"), QFileInfo(image.file).completeBaseName());
        item.insert(QLatin1String("Enabled"), image.enabled);
        item.insert(QLatin1String("UseForTexturing"), image.use_for_texturing);
        item.insert(QLatin1String("UseForLocations"), image.use_for_locations);
        items.append(item);
    }
    QJsonObject root;
    root.insert(name, items);
    if (!saveJsonRoot(path + QStringLiteral("/Info.db"), root, JsonText))
    {
        LOG_ERROR("Error storing meta data");
        return false;
    }
    return true;
}

}  // namespace Xol
