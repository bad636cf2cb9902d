#include "File/EnableableHashes.h"

#include "Utils/LogStream.h"
#include "Utils/StringTools.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <iostream>

namespace Xol {

EnableableHashes::EnableableHashes(const QString& folder, const QString& extension)
    : m_folder(folder), m_extension(extension)
{
}

bool EnableableHashes::load(const QJsonObject& object)
{
    if (!object.contains(QLatin1String("InfoFiles")))
        return false;
    m_entries.clear();
    m_active_hash.clear();
    const QJsonArray files = object.value(QLatin1String("InfoFiles")).toArray();
    for (const QJsonValue& value : files)
    {
        const QJsonObject item = value.toObject();
        if (!item.contains(QLatin1String("hashId")) || !item.contains(QLatin1String("userTag")) ||
            !item.contains(QLatin1String("timestamp")))
            return false;
        Entry entry;
        entry.timestamp = QDateTime::currentMSecsSinceEpoch();
        if (entry.timestamp == 0)
            LOG_ERROR("EnableableHashes: unable to get timestamp");
        entry.hash_id = item.value(QLatin1String("hashId")).toString();
        entry.user_tag = item.value(QLatin1String("userTag")).toString();
        if (item.contains(QLatin1String("Tag")))
            entry.tag = item.value(QLatin1String("Tag")).toString();
        // A number instead of text reads as empty text, which does not parse.
        const std::string text = item.value(QLatin1String("timestamp")).toString().toStdString();
        bool whole = false;
        const std::int64_t parsed = to_int64(text, &whole);
        if (!whole)
            return false;
        entry.timestamp = parsed;
        LOG_DEBUG_STREAM(parsed << " - " << text << std::endl);
        addEntry(std::move(entry));
    }
    if (object.contains(QLatin1String("ActiveFile")))
        setActiveEntry(object.value(QLatin1String("ActiveFile")).toString());
    return true;
}

void EnableableHashes::addEntry(Entry entry)
{
    // The id names the entry's file: one the program would not have written gets a fresh id.
    if (entry.hash_id.size() != 9 || !is_file_name_id(entry.hash_id.toStdString()))
    {
        auto used = [this](const QString& id) {
            return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.hash_id == id; });
        };
        QString id;
        do
            id = QString::fromStdString(random_string(9));
        while (used(id));
        entry.hash_id = id;
    }
    // The list is kept sorted: the entry goes after every entry whose timestamp is not later.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry.timestamp,
                                     [](std::int64_t t, const Entry& e) { return t < e.timestamp; });
    m_entries.insert(at, std::move(entry));
}

bool EnableableHashes::setActiveEntry(const QString& hash)
{
    if (hash.isEmpty())
    {
        m_active_hash.clear();
        LOG_DEBUG_STREAM("setActiveEntry: empty" << std::endl);
        return true;
    }
    for (const Entry& e : m_entries)
    {
        if (e.hash_id == hash)
        {
            m_active_hash = hash;
            LOG_DEBUG_STREAM("setActiveEntry: " << hash.toStdString() << std::endl);
            return true;
        }
    }
    return false;
}

QString EnableableHashes::filePath(const QString& hash) const
{
    for (const Entry& e : m_entries)
        if (e.hash_id == hash)
            return m_folder + QLatin1Char('/') + hash + QLatin1Char('.') + m_extension;
    return QString();
}

}  // namespace Xol
