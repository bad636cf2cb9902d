#pragma once
// The older form of a list of files named by hash id in one folder ("<folder>/<hash>.<ext>"),
// each with a user tag, a tag and a timestamp, and with one active entry. Only read, to take
// over data from older project files:
//
//   { "InfoFiles": [ { "hashId": "...", "userTag": "...", "timestamp": "<ms>", "Tag": "..." } ],
//     "ActiveFile": "<hash>" }
//
// Entries are kept in ascending timestamp order (stable for equal timestamps).

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace Xol {

class EnableableHashes
{
public:
    struct Entry
    {
        QString hash_id;
        QString user_tag;
        QString tag;
        std::int64_t timestamp = 0;
    };

    EnableableHashes(const QString& folder, const QString& extension);

    // False, changing nothing, without "InfoFiles"; false at the first element that lacks
    // "hashId", "userTag" or "timestamp" or whose timestamp is not whole decimal text (the
    // entries read before it stay).
    bool load(const QJsonObject& object);
    // Adds the entry (a hash id that is not 9 characters long is replaced by a fresh one)
    // and keeps the list sorted by timestamp.
    void addEntry(Entry entry);
    // Empty text: nothing active (true). A listed hash: active (true). Otherwise false.
    bool setActiveEntry(const QString& hash);
    const QString& activeHash() const { return m_active_hash; }
    // "<folder>/<hash>.<extension>" for a listed hash, else empty.
    QString filePath(const QString& hash) const;

    const std::vector<Entry>& entries() const { return m_entries; }
    const QString& folder() const { return m_folder; }
    const QString& extension() const { return m_extension; }

private:
    QString m_folder;
    QString m_extension;
    QString m_active_hash;
    std::vector<Entry> m_entries;
};

}  // namespace Xol
