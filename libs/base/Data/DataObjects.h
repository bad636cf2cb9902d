#pragma once
// The entries of one project: created by type code through a registry of creators (the
// subsystems that define a kind register it), kept in project order, found by hash id, with
// one active entry per type and cached pointers to the active entry of the kinds the tools
// work on. Reads and writes the project file's "DataObjects" and "ActiveDataObjects".
//
// An entry that cannot be read (unknown type, a hash id with a folder separator, failed
// from_json or load_data) is not dropped from the project: its JSON element is kept as it
// was read and written back unchanged at its place by storeDataObjects, so a transient read
// error cannot make the project forget it.
//
// The collection has no lock; it belongs to the GUI thread (a worker adds its result entries
// while the main window runs no tool).

#include "Data/DataObject.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Xol {

class ProgressBase;

class DataObjects
{
public:
    using Creator = std::function<std::unique_ptr<DataObject>(const QString& hash_id)>;

    // Registers the creator of a kind (replacing an earlier one); an empty creator removes
    // the registration. Kinds register once at start, before projects are read.
    static void register_creator(int type, Creator creator);
    static bool has_creator(int type);

    DataObjects();
    ~DataObjects();
    DataObjects(const DataObjects&) = delete;
    DataObjects& operator=(const DataObjects&) = delete;

    // A new entry of the kind (not added), null for a type without a registered creator. An
    // empty hash id is replaced by a fresh random 9-character id not used in the collection.
    std::unique_ptr<DataObject> createObject(int type, const QString& hash_id = QString()) const;

    // Appends; surface models, scene points and measurements become the active entry of their
    // type.
    DataObject* add(std::unique_ptr<DataObject> entry);
    void clear();

    DataObject* find(const QString& hash_id) const;
    int indexOf(const QString& hash_id) const;
    DataObject* at(int position) const;
    DataObject* last() const;
    int size() const { return int(m_objects.size()); }
    // Entries of the type; 0 counts all.
    int count(int type) const;

    QString activeHashId(int type) const;
    const std::map<int, QString>& activeHashIds() const { return m_active_hash_ids; }
    void setActiveDataObject(int type, const QString& hash_id, bool unload_others);

    const QString& baseDirectory() const { return m_base_directory; }
    // Stores the absolute form of the path.
    void setBaseDirectory(const QString& path);

    void updateActivePointers();
    void rebuildIndex();

    // Deletes a non-persistent entry and its files.
    bool deleteObject(int position);
    // A copy with a fresh hash id (surface models, scene points, measurements, sketches,
    // floor plans), not added; null when the kind cannot be copied.
    std::unique_ptr<DataObject> duplicateObject(int position) const;

    // Reads the entries of the project file; an entry that cannot be read, or one with a file
    // in the data folder that is a link leading out of it, is kept unread (unreadEntries).
    bool loadDataObjects(const QJsonObject& root, ProgressBase* progress = nullptr);
    bool storeDataObjects(QJsonObject& root);
    void collectLabelHashSets(std::vector<LabelHashSet*>& sets) const;
    void dump() const;

    // Elements of "DataObjects" that could not be read and are kept as read.
    struct UnreadEntry
    {
        QString after_hash_id;  // the readable entry before it in the file; empty: at the start
        QJsonObject element;
        QString label;          // what the user is told it is: its name or kind, and its id
    };
    const std::vector<UnreadEntry>& unreadEntries() const { return m_unread; }
    // Takes a read entry whose data could not be loaded after all out of the collection and
    // keeps `element` (as read from the file) in its place, like the entries that could not
    // be read. Its files are neither written nor deleted from then on.
    void keepUnread(int position, const QJsonObject& element);

    DataObject* active_cloud = nullptr;
    DataObject* active_surfaces = nullptr;
    DataObject* active_scene_points = nullptr;
    DataObject* active_mesh = nullptr;
    DataObject* active_textured_mesh = nullptr;
    DataObject* active_measurements = nullptr;
    DataObject* active_user_labels = nullptr;
    DataObject* active_trajectory = nullptr;

private:
    bool hash_in_use(const QString& hash_id) const;

    QString m_base_directory;
    std::vector<std::unique_ptr<DataObject>> m_objects;
    std::map<QString, int> m_index;
    std::map<int, QString> m_active_hash_ids;
    std::vector<UnreadEntry> m_unread;
};

}  // namespace Xol
