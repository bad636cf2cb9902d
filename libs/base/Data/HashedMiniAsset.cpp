#include "Data/HashedMiniAsset.h"

#include "Data/AppData.h"
#include "Data/DataUi.h"
#include "Utils/Logger.h"
#include "Utils/StringTools.h"

#include <QDateTime>
#include <QJsonArray>

#include <iostream>

namespace Xol {

HashedMiniAsset::HashedMiniAsset(const QString& hash_id_, const QString& name_) : hash_id(hash_id_), name(name_) {}

HashedMiniAsset::~HashedMiniAsset() = default;

void HashedMiniAsset::to_json(QJsonObject& object) const
{
    object.insert(QLatin1String("HashId"), hash_id);
    if (!name.isEmpty())
        object.insert(QLatin1String("Name"), name);
    if (!tag.isEmpty())
        object.insert(QLatin1String("Tag"), tag);
    if (timestamp != -1)
        object.insert(QLatin1String("Timestamp"), QString::number(timestamp));
}

bool HashedMiniAsset::from_json(const QJsonObject& object)
{
    if (!object.contains(QLatin1String("HashId")))
        return false;
    hash_id = object.value(QLatin1String("HashId")).toString();
    name = object.value(QLatin1String("Name")).toString();
    tag = object.value(QLatin1String("Tag")).toString();
    timestamp = -1;
    if (!object.contains(QLatin1String("Timestamp")))
        return true;
    bool whole = false;
    timestamp = to_int64(object.value(QLatin1String("Timestamp")).toString().toStdString(), &whole);
    return whole;
}

void HashedMiniAsset::touch()
{
    timestamp = QDateTime::currentMSecsSinceEpoch();
}

// ---------------------------------------------------------------------------------------

HashedMiniAssetMap::HashedMiniAssetMap(bool deletable, const QString& folder) : m_deletable(deletable), m_folder(folder)
{
}

HashedMiniAssetMap::~HashedMiniAssetMap() = default;

void HashedMiniAssetMap::clear()
{
    m_list.clear();
    m_hash_index.clear();
    m_active_hash.clear();
    m_active_index = -1;
}

int HashedMiniAssetMap::add(const HashedMiniAssetPtr& asset, int position)
{
    // The id names the asset's files in the folder (cleanups): one with a folder separator
    // is replaced like a missing one.
    const bool usable = asset->hash_id.size() == 9 && is_file_name_id(asset->hash_id.toStdString());
    if (!usable)
    {
        QString id;
        do
            id = QString::fromStdString(random_string(9));
        while (index_of(id) >= 0);
        asset->hash_id = id;
    }
    m_hash_index[asset->hash_id] = asset;
    if (position < 0 || position > int(m_list.size()))
    {
        m_list.push_back(asset);
        return int(m_list.size()) - 1;
    }
    m_list.insert(m_list.begin() + position, asset);
    m_active_index = index_of(m_active_hash);
    return position;
}

void HashedMiniAssetMap::set_active(int index)
{
    m_active_index = -1;
    m_active_hash.clear();
    for (int i = 0; i < int(m_list.size()); ++i)
    {
        if (i == index)
        {
            m_active_index = i;
            m_active_hash = m_list[std::size_t(i)]->hash_id;
        }
        DataTreeRow* row = m_list[std::size_t(i)]->tree_item;
        if (row && row->has_check_button())
            row->set_checked(i == index);
    }
}

void HashedMiniAssetMap::set_active_hash(const QString& hash)
{
    m_active_hash = hash;
    set_active(index_of(hash));
}

HashedMiniAssetPtr HashedMiniAssetMap::at(int index) const
{
    if (index < 0 || index >= int(m_list.size()))
        return nullptr;
    return m_list[std::size_t(index)];
}

HashedMiniAssetPtr HashedMiniAssetMap::find(const QString& hash) const
{
    auto it = m_hash_index.find(hash);
    return it == m_hash_index.end() ? nullptr : it->second;
}

HashedMiniAssetPtr HashedMiniAssetMap::active() const
{
    return at(m_active_index);
}

int HashedMiniAssetMap::index_of(const QString& hash) const
{
    for (int i = 0; i < int(m_list.size()); ++i)
        if (m_list[std::size_t(i)]->hash_id == hash)
            return i;
    return -1;
}

void HashedMiniAssetMap::remove(int index)
{
    if (index < 0 || index >= int(m_list.size()))
        return;
    const HashedMiniAssetPtr asset = m_list[std::size_t(index)];
    const QString hash = asset->hash_id;
    asset->remove_files(folder());
    m_list.erase(m_list.begin() + index);
    m_hash_index.erase(hash);
    if (hash == m_active_hash)
        set_active_hash(QString());
    else
        m_active_index = index_of(m_active_hash);
}

void HashedMiniAssetMap::remove_hash(const QString& hash)
{
    auto it = m_hash_index.find(hash);
    if (it != m_hash_index.end())
    {
        it->second->remove_files(folder());
        const int index = index_of(hash);
        if (index >= 0)
            m_list.erase(m_list.begin() + index);
        m_hash_index.erase(it);
    }
    if (hash == m_active_hash)
        set_active_hash(QString());
    else
        m_active_index = index_of(m_active_hash);
}

bool HashedMiniAssetMap::from_json(const QJsonObject& object)
{
    clear();
    if (!object.contains(QLatin1String("Data")))
        return false;
    const QJsonArray elements = object.value(QLatin1String("Data")).toArray();
    for (const QJsonValue& value : elements)
    {
        const QJsonObject element = value.toObject();
        HashedMiniAssetPtr asset = create_asset(element);
        if (asset && asset->from_json(element))
            add(asset, -1);
    }
    if (object.contains(QLatin1String("Active")))
        set_active_hash(object.value(QLatin1String("Active")).toString());
    return true;
}

bool HashedMiniAssetMap::to_json(QJsonObject& object) const
{
    QJsonArray elements;
    for (const HashedMiniAssetPtr& asset : m_list)
    {
        QJsonObject element;
        asset->to_json(element);
        if (!element.isEmpty())
            elements.append(element);
    }
    object.insert(QLatin1String("Data"), elements);
    object.insert(QLatin1String("Active"), m_active_hash);
    object.insert(QLatin1String("Version"), 1);
    return true;
}

bool HashedMiniAssetMap::is_deletable(QWidget*)
{
    if (!m_deletable)
        LOG_WARNING("Object not deletable. Overload this function");
    return m_deletable;
}

QString HashedMiniAssetMap::folder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    if (m_default_folder)
        return m_default_folder();
    return AppData::instance().dataDirectory();
}

}  // namespace Xol
