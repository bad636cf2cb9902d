#pragma once
// Small named items of a project beside its data objects (clip-plane sets, cleanups,
// construction planes, saved scene views). Each kind is a HashedMiniAssetMap: an ordered
// list of assets named by random 9-character hash ids, with at most one active asset, its
// own JSON form and an optional clean-up of the files an asset keeps in a folder.
//
// Asset JSON: "HashId" (required), "Name", "Tag" (written when not empty), "Timestamp"
// (milliseconds as decimal text, written when not -1). Collection JSON: "Data" (array of
// assets), "Active" (hash id or ""), "Version" 1.

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace Xol {

class DataTreeRow;

class HashedMiniAsset
{
public:
    explicit HashedMiniAsset(const QString& hash_id = QString(), const QString& name = QString());
    virtual ~HashedMiniAsset();

    virtual void to_json(QJsonObject& object) const;
    // False, changing nothing, without "HashId"; false when "Timestamp" is not whole decimal
    // text (the other members are read).
    virtual bool from_json(const QJsonObject& object);
    // Deletes the files the asset keeps in the folder; the base keeps none.
    virtual void remove_files(const QString& folder) { (void)folder; }

    // Timestamp := now.
    void touch();

    DataTreeRow* tree_item = nullptr;
    QString hash_id;
    QString name;
    QString tag;
    std::int64_t timestamp = -1;
};

using HashedMiniAssetPtr = std::shared_ptr<HashedMiniAsset>;

class HashedMiniAssetMap
{
public:
    HashedMiniAssetMap(bool deletable, const QString& folder);
    virtual ~HashedMiniAssetMap();

    // Empties list and index, nothing active; files are not touched.
    virtual void clear();
    // A new asset of the kind for a JSON element (null when the element names none).
    virtual HashedMiniAssetPtr create_asset(const QJsonObject& element) = 0;
    // Gives the asset a fresh unique id unless it has 9 characters and no folder separator
    // ("/" or "\\"), then appends it (position -1) or inserts it before `position`; returns
    // its index.
    virtual int add(const HashedMiniAssetPtr& asset, int position = -1);
    virtual void set_active_hash(const QString& hash);
    virtual void set_active(int index);
    virtual HashedMiniAssetPtr at(int index) const;
    virtual HashedMiniAssetPtr find(const QString& hash) const;
    virtual HashedMiniAssetPtr active() const;
    // Removes the asset (and its files); the active asset stays active unless removed.
    virtual void remove(int index);
    virtual void remove_hash(const QString& hash);
    virtual bool from_json(const QJsonObject& object);
    virtual bool to_json(QJsonObject& object) const;
    // Asked before the main window deletes an asset; the base answers the deletable flag.
    virtual bool is_deletable(QWidget* parent);

    int size() const { return int(m_list.size()); }
    int index_of(const QString& hash) const;
    const QString& active_hash() const { return m_active_hash; }
    int active_index() const { return m_active_index; }
    const std::vector<HashedMiniAssetPtr>& list() const { return m_list; }

    // The folder given at construction; when empty, the folder of default_folder_provider
    // (AppData sets it to its data folder for its own maps), else the process-wide
    // project's data folder.
    QString folder() const;
    void set_folder(const QString& folder) { m_folder = folder; }
    void set_default_folder_provider(std::function<QString()> provider) { m_default_folder = std::move(provider); }

protected:
    std::vector<HashedMiniAssetPtr> m_list;
    std::map<QString, HashedMiniAssetPtr> m_hash_index;
    QString m_active_hash;
    int m_active_index = -1;
    bool m_deletable = true;
    QString m_folder;
    std::function<QString()> m_default_folder;
};

}  // namespace Xol
