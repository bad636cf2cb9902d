/*
 * Owns the entries of a project and takes them from the project file into memory and back.
 * Creators registered per type code build the entries; m_objects keeps them in file order, m_index
 * maps hash ids to positions, and m_active_hash_ids names the active entry of a kind. The public
 * active pointers are derived from the list and that map, so code that changes either has to call
 * updateActivePointers, and removals also need rebuildIndex. Elements that cannot be read are kept
 * as raw JSON in m_unread, anchored to the entry before them, and storeDataObjects weaves them
 * back in at their place.
 */
#include "Data/DataObjects.h"

#include "Data/DataUi.h"

#include "File/EnableableHashes.h"
#include "File/FileTools.h"
#include "Image/ProgressBase.h"
#include "Utils/Logger.h"
#include "Utils/StringTools.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <iostream>
#include <mutex>

namespace Xol {

namespace {

struct CreatorRegistry
{
    std::mutex mutex;
    std::map<int, DataObjects::Creator> creators;
};

CreatorRegistry& registry()
{
    // Created on first use, so creators can be registered during static initialisation of other
    // source files, whatever order that runs in.
    static CreatorRegistry r;
    return r;
}

// Kinds whose entries become active as soon as they are added or loaded, so the last one in the
// list wins until something else is chosen.
bool is_auto_active_type(int type)
{
    return type == SurfaceElementObjectType || type == ScenePointObjectType || type == MeasurementsObjectType;
}

}  // namespace

void DataObjects::register_creator(int type, Creator creator)
{
    // A later creator for the same type replaces the earlier one, and an empty one removes the
    // registration.
    CreatorRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (creator)
        r.creators[type] = std::move(creator);
    else
        r.creators.erase(type);
}

bool DataObjects::has_creator(int type)
{
    CreatorRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.creators.count(type) != 0;
}

DataObjects::DataObjects() = default;

DataObjects::~DataObjects() = default;

bool DataObjects::hash_in_use(const QString& hash_id) const
{
    if (m_index.count(hash_id))
        return true;
    // Unread entries count too: their files may still lie in the data folder under that id and
    // their elements are saved again, so a new entry must not share it.
    for (const UnreadEntry& unread : m_unread)
        if (unread.element.value(QLatin1String("HashId")).toString() == hash_id)
            return true;
    return false;
}

std::unique_ptr<DataObject> DataObjects::createObject(int type, const QString& hash_id) const
{
    if (!data_object_type_info(type))
        return nullptr;
    // The creator is copied out so that the lock is released before it runs. The mutex is not
    // recursive: a creator that called has_creator under the lock would block itself.
    Creator creator;
    {
        CreatorRegistry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.creators.find(type);
        if (it == r.creators.end())
            return nullptr;
        creator = it->second;
    }
    QString id = hash_id;
    if (id.isEmpty())
    {
        // Draws ids until one is free. This happens for an empty id only; a given id is used as it
        // stands, which loading relies on to find the entry's files.
        do
            id = QString::fromStdString(random_string(9));
        while (hash_in_use(id));
    }
    return creator(id);
}

DataObject* DataObjects::add(std::unique_ptr<DataObject> entry)
{
    if (!entry)
        return nullptr;
    // Taken before the move, which empties entry. The pointer stays valid while m_objects grows,
    // because the vector moves the owning pointers and not the entries.
    DataObject* raw = entry.get();
    m_objects.push_back(std::move(entry));
    m_index[raw->hash_id()] = int(m_objects.size()) - 1;  // the later entry wins, as in rebuildIndex
    // Must follow the push_back, since setActiveDataObject walks m_objects to set the check marks
    // and pointers.
    if (is_auto_active_type(raw->type()))
        setActiveDataObject(raw->type(), raw->hash_id(), false);
    // Needed for the other kinds as well: m_active_hash_ids may already name the new entry.
    updateActivePointers();
    return raw;
}

void DataObjects::clear()
{
    m_base_directory.clear();
    m_objects.clear();
    m_unread.clear();
    m_active_hash_ids.clear();
    // With the list empty, this empties m_index and the next call nulls the active pointers, which
    // would otherwise refer to destroyed entries.
    rebuildIndex();
    updateActivePointers();
}

DataObject* DataObjects::find(const QString& hash_id) const
{
    auto it = m_index.find(hash_id);
    // The index stores positions, so after an erase from m_objects it is wrong until rebuildIndex
    // has run.
    return it == m_index.end() ? nullptr : m_objects[std::size_t(it->second)].get();
}

int DataObjects::indexOf(const QString& hash_id) const
{
    auto it = m_index.find(hash_id);
    return it == m_index.end() ? -1 : it->second;
}

DataObject* DataObjects::at(int position) const
{
    if (position < 0 || position >= int(m_objects.size()))
        return nullptr;
    return m_objects[std::size_t(position)].get();
}

DataObject* DataObjects::last() const
{
    return m_objects.empty() ? nullptr : m_objects.back().get();
}

int DataObjects::count(int type) const
{
    // Type 0 is no kind of its own here; it asks for the number of all entries.
    if (type == 0)
        return int(m_objects.size());
    int n = 0;
    for (const auto& entry : m_objects)
        if (entry->type() == type)
            ++n;
    return n;
}

QString DataObjects::activeHashId(int type) const
{
    auto it = m_active_hash_ids.find(type);
    return it == m_active_hash_ids.end() ? QString() : it->second;
}

void DataObjects::setActiveDataObject(int type, const QString& hash_id, bool unload_others)
{
    LOG_DEBUG_STREAM("setActiveDataObject: " << type << ", " << hash_id.toStdString() << std::endl);
    // An empty id means that no entry of this kind is active. The id is not checked against the
    // list, so it may name an entry that is not loaded; the active pointer is then null.
    if (!hash_id.isEmpty())
        m_active_hash_ids[type] = hash_id;
    else
        m_active_hash_ids.erase(type);
    for (const auto& entry : m_objects)
    {
        if (entry->type() != type)
            continue;
        const bool is_active = entry->hash_id() == hash_id;
        if (entry->tree_item && entry->tree_item->has_check_button())
            entry->tree_item->set_checked(is_active);
        // With an empty id no entry with an id of its own counts as active, so unload_others then
        // unloads the whole kind.
        if (unload_others && !is_active)
            entry->unload_data();
    }
    updateActivePointers();
}

void DataObjects::setBaseDirectory(const QString& path)
{
    // Made absolute so that a later change of the working directory does not redirect the entry
    // files. The folder need not exist yet; storeDataObjects creates it.
    m_base_directory = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void DataObjects::updateActivePointers()
{
    // Cleared first so that a removed or deactivated entry leaves no dangling pointer behind; the
    // loop sets only what it finds.
    active_cloud = active_surfaces = active_scene_points = active_mesh = nullptr;
    active_textured_mesh = active_measurements = active_user_labels = active_trajectory = nullptr;
    for (const auto& entry : m_objects)
    {
        DataObject** slot = nullptr;
        switch (entry->type())
        {
        case CloudObjectType: slot = &active_cloud; break;
        case SurfaceElementObjectType: slot = &active_surfaces; break;
        case ScenePointObjectType: slot = &active_scene_points; break;
        case MeshObjectType: slot = &active_mesh; break;
        case TexturedMeshObjectType: slot = &active_textured_mesh; break;
        case MeasurementsObjectType: slot = &active_measurements; break;
        case UserLabelObjectType: slot = &active_user_labels; break;
        case TrajectoryObjectType: slot = &active_trajectory; break;
        // Sketches and floor plans have no active pointer, so slot stays null and the entry is
        // passed over.
        default: break;
        }
        if (slot && entry->hash_id() == activeHashId(entry->type()))
            *slot = entry.get();
    }
}

void DataObjects::rebuildIndex()
{
    m_index.clear();
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        m_index[m_objects[i]->hash_id()] = int(i);
}

bool DataObjects::deleteObject(int position)
{
    DataObject* entry = at(position);
    if (!entry)
        return false;
    // Loaded entries are persistent, so a caller has to clear the flag before it can delete one.
    if (entry->persistent)
    {
        LOG_DEBUG_STREAM("deleteObject failed: persistent" << std::endl);
        return false;
    }
    // The files go first: if they cannot be removed, the entry stays in the list and can be
    // deleted again later.
    if (!entry->delete_data(m_base_directory))
    {
        LOG_DEBUG_STREAM("deleteObject failed: delete data" << std::endl);
        return false;
    }
    // Has to come before the erase, which destroys the entry that is being compared.
    if (activeHashId(entry->type()) == entry->hash_id())
        m_active_hash_ids.erase(entry->type());
    m_objects.erase(m_objects.begin() + position);
    rebuildIndex();
    updateActivePointers();
    return true;
}

// Returns the copy without adding it, so ownership lies with the caller, who can pass it to add.
// It has a fresh id, because createObject is called without one.
std::unique_ptr<DataObject> DataObjects::duplicateObject(int position) const
{
    const DataObject* source = at(position);
    if (!source)
        return nullptr;
    std::unique_ptr<DataObject> copy = createObject(source->type());
    if (!copy)
    {
        LOG_WARNING("Create object copy not implemented for this type");
        return nullptr;
    }
    switch (source->type())
    {
    case SurfaceElementObjectType:
    case ScenePointObjectType:
    case MeasurementsObjectType:
        if (!copy->copy_elements_from(*source))
        {
            LOG_WARNING("Create object copy not implemented for this type");
            return nullptr;
        }
        copy->modified = true;
        break;
    case Sketch2DObjectType:
    case FloorPlanObjectType:
        // These kinds are copied from the files stored under the source's id, whereas the kinds
        // above copy the elements held in memory.
        if (!copy->load_data_from_other_existing(m_base_directory, source->hash_id()))
        {
            LOG_ERROR("{}{}",
                      source->type() == Sketch2DObjectType ? "Failed to create duplicate of sketch "
                                                           : "Failed to create duplicate of floorplan ",
                      source->name.toStdString());
            return nullptr;
        }
        break;
    default:
        LOG_WARNING("Create object copy not implemented for this type");
        return nullptr;
    }
    // The copy starts without the labels of its source, and without its export path, since the
    // copy itself has not been exported.
    copy->name.clear();
    copy->tag.clear();
    copy->exported_to.clear();
    return copy;
}

namespace {

// The entry as the user knows it: its name, else its kind, with its id.
QString unread_label(const DataObject* entry, const QJsonObject& element)
{
    const QString hash_id = element.value(QLatin1String("HashId")).toString();
    QString what = element.value(QLatin1String("name")).toString();
    if (what.isEmpty() && entry)
        what = entry->type_name();
    // Reached when no entry could be created, or its kind gives no name; the type number then
    // stands in, as in "Object of type 12 (id)".
    if (what.isEmpty())
        what = QCoreApplication::translate("DataObject", "Object of type %1")
                   .arg(element.value(QLatin1String("Type")).toInt(0));
    return what + QStringLiteral(" (") + hash_id + QLatin1Char(')');
}

// The names of the links in the data folder that lead out of it (or nowhere). Entry files
// are found by their name in the data folder: read, written or removed through such a link,
// they would be a file of the user's elsewhere.
QStringList links_out_of(const QString& folder)
{
    QStringList out;
    // QDir takes an empty path as the working directory, whose links have nothing to do with the
    // project.
    if (folder.isEmpty())
        return out;
    // The System filter brings in broken links, which lead nowhere and would otherwise be left
    // out; Hidden adds dot names.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
    {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isSymLink() && !path_inside(path, folder))
            out.append(name);
    }
    return out;
}

// The first of `names` that is a file of the entry `hash_id`: "<hash id>" followed by
// nothing, a suffix or a "_" part (layers, tiles). Empty when none is.
QString entry_file_among(const QStringList& names, const QString& hash_id)
{
    for (const QString& name : names)
    {
        if (!name.startsWith(hash_id))
            continue;
        // For the id "abc", the names "abc", "abc.bin" and "abc_0.bin" match, while "abcd.bin"
        // belongs to another id. The size test comes first because at() must not read past the end
        // of a name equal to the id.
        if (name.size() == hash_id.size() || name.at(hash_id.size()) == QLatin1Char('.') ||
            name.at(hash_id.size()) == QLatin1Char('_'))
            return name;
    }
    return QString();
}

}  // namespace

// Turns a loaded entry back into a kept raw element, for instance when its data proves unusable
// later. The object is destroyed but its files are not deleted, and the next save writes the given
// element in the same place.
void DataObjects::keepUnread(int position, const QJsonObject& element)
{
    if (position < 0 || position >= size())
        return;
    const QString hash_id = m_objects[size_t(position)]->hash_id();
    const QString anchor = position > 0 ? m_objects[size_t(position) - 1]->hash_id() : QString();
    // Kept entries that followed this one follow its element now; the element goes before
    // them, or after the kept entries that share its anchor.
    std::size_t insert_at = m_unread.size();
    bool found_follower = false;
    for (std::size_t k = 0; k < m_unread.size(); ++k)
    {
        // Example: entries A, B, C with X kept behind B. Taking out B moves X to anchor A and
        // inserts B before X, so the saved order is still A, B, X, C.
        if (m_unread[k].after_hash_id == hash_id)
        {
            if (!found_follower)
                insert_at = k;
            found_follower = true;
            m_unread[k].after_hash_id = anchor;
        }
    }
    if (!found_follower)
    {
        // No kept entry followed this one, so it goes behind the last one with the same anchor:
        // with W already kept behind A, the order becomes A, W, B.
        for (std::size_t k = 0; k < m_unread.size(); ++k)
            if (m_unread[k].after_hash_id == anchor)
                insert_at = k + 1;
    }
    // Built before the erase below, as the label may need the entry's type_name.
    UnreadEntry kept{anchor, element, unread_label(m_objects[size_t(position)].get(), element)};
    m_unread.insert(m_unread.begin() + std::ptrdiff_t(insert_at), std::move(kept));
    m_objects.erase(m_objects.begin() + position);
    rebuildIndex();
    // The active pointer no longer finds the entry, but its id stays in m_active_hash_ids and is
    // saved again, so the choice survives until the entry can be read.
    updateActivePointers();
}

// Needs the base directory to be set, as entry files are looked up there. Entries are appended to
// those already held. False means that the key is missing or an element is corrupt; a single
// unreadable entry does not fail the load.
bool DataObjects::loadDataObjects(const QJsonObject& root, ProgressBase* progress)
{
    if (!root.contains(QLatin1String("DataObjects")))
        return false;
    const QJsonArray elements = root.value(QLatin1String("DataObjects")).toArray();
    // The maximum is the last index, matching the values of i reported in the loop: five elements
    // run from 0 to 4.
    if (progress)
        progress->start(elements.isEmpty() ? 0 : std::uint64_t(elements.size() - 1), 1, QT_TRANSLATE_NOOP("Progress", "Loading project"));

    QString previous_hash;  // the last readable entry, anchor of unread ones
    const QStringList links_out = links_out_of(m_base_directory);
    for (qsizetype i = 0; i < elements.size(); ++i)
    {
        if (progress)
            progress->set_value(std::uint64_t(i));
        const QJsonObject element = elements.at(i).toObject();
        // Without these two keys an element cannot be identified or kept in place, so the whole
        // load is given up and clear also drops the base directory. A value that is not an object
        // reads as an empty one and ends here too.
        if (!element.contains(QLatin1String("HashId")) || !element.contains(QLatin1String("Type")))
        {
            clear();
            LOG_ERROR("Corrupt entry");
            return false;
        }
        const QString hash_id = element.value(QLatin1String("HashId")).toString();
        const int type = element.value(QLatin1String("Type")).toInt(0);
        // The id names the entry's files in the data folder: one the program would not have
        // written (a folder separator, "..") could read, write or delete files elsewhere.
        const bool usable_id = is_file_name_id(hash_id.toStdString());
        if (!usable_id)
            LOG_WARNING("Entry with an unusable id {}: not an id the program writes", hash_id.toStdString());
        // An entry with a file that is a link out of the data folder is not read: its data
        // would come from (and its next save would replace) a file that is not the project's.
        const QString link_out = usable_id ? entry_file_among(links_out, hash_id) : QString();
        if (!link_out.isEmpty())
            LOG_WARNING("Entry {} not read: its file {} is a link that leads out of the data folder",
                        hash_id.toStdString(), link_out.toStdString());
        std::unique_ptr<DataObject> entry = usable_id && link_out.isEmpty() ? createObject(type, hash_id) : nullptr;
        // The order matters: a null entry stops the test, and from_json sets the base directory
        // before load_data uses it. On-demand kinds are accepted without their heavy data, which
        // is loaded later.
        if (!entry || !entry->from_json(element, m_base_directory) || (!entry->on_demand && !entry->load_data()))
        {
            LOG_WARNING("Unable to load required data: {} (type={})", hash_id.toStdString(), type);
            LOG_WARNING("Keeping the entry {} unchanged in the project file", hash_id.toStdString());
            // previous_hash is left alone, so neighbours share an anchor and keep their order: in
            // A, X, Y, B with X and Y unreadable, both are kept behind A.
            m_unread.push_back(UnreadEntry{previous_hash, element, unread_label(entry.get(), element)});
            continue;
        }
        LOG_INFO("Data loaded: {} (type={} on_demand={})", hash_id.toStdString(), type, entry->on_demand ? 1 : 0);
        // The entry comes from the project file, so it has to be written again on the next save,
        // whatever its kind's default flag is.
        entry->persistent = true;
        previous_hash = hash_id;
        m_objects.push_back(std::move(entry));
        m_index[hash_id] = int(m_objects.size()) - 1;
        if (is_auto_active_type(type))
            setActiveDataObject(type, hash_id, false);
    }
    updateActivePointers();

    // Read after the loop so that the saved choice overrides the entries made active while
    // loading. The ids go straight into the map; the pointers follow in one go at the end.
    if (root.contains(QLatin1String("ActiveDataObjects")))
    {
        const QJsonArray active = root.value(QLatin1String("ActiveDataObjects")).toArray();
        for (const QJsonValue& value : active)
        {
            const QJsonObject item = value.toObject();
            if (!item.contains(QLatin1String("type")) || !item.contains(QLatin1String("HashId")))
            {
                LOG_WARNING("Unable to set active data object.");
                continue;
            }
            m_active_hash_ids[item.value(QLatin1String("type")).toInt()] =
                item.value(QLatin1String("HashId")).toString();
        }
    }

    if (root.contains(QLatin1String("SurfaceElementData")))
    {
        EnableableHashes info(m_base_directory, QStringLiteral("json"));
        if (info.load(root.value(QLatin1String("SurfaceElementData")).toObject()))
        {
            for (const EnableableHashes::Entry& file : info.entries())
            {
                // Names, tags and times given here replace those from the entry's own element; ids
                // without a loaded entry are passed over.
                if (DataObject* entry = find(file.hash_id))
                {
                    entry->name = file.user_tag;
                    entry->tag = file.tag;
                    entry->timestamp = file.timestamp;
                }
            }
            // This block has the last word on the active surface model, after "ActiveDataObjects";
            // an empty id means that none is active.
            if (info.activeHash().isEmpty())
                m_active_hash_ids.erase(SurfaceElementObjectType);
            else
                m_active_hash_ids[SurfaceElementObjectType] = info.activeHash();
        }
    }

    updateActivePointers();
    return true;
}

bool DataObjects::storeDataObjects(QJsonObject& root)
{
    if (m_base_directory.isEmpty())
    {
        LOG_ERROR("Unable to store data objects. No base directory given");
        return false;
    }
    // mkpath also creates missing parent folders.
    if (!QFileInfo(m_base_directory).isDir() && !QDir().mkpath(m_base_directory))
    {
        LOG_ERROR("Unable to create base directory");
        return false;
    }

    // Unread entries go back behind the entry they followed; those whose anchor is gone
    // go to the end.
    std::vector<bool> placed(m_unread.size(), false);
    QJsonArray elements;
    // The placed flags let an element be written once only, even if its anchor id comes up again.
    // Example: entries A, B and kept X behind A, Y at the front, Z behind a deleted entry give Y,
    // A, X, B, Z.
    auto put_unread_after = [&](const QString& anchor) {
        for (std::size_t k = 0; k < m_unread.size(); ++k)
        {
            if (!placed[k] && m_unread[k].after_hash_id == anchor)
            {
                elements.append(m_unread[k].element);
                placed[k] = true;
            }
        }
    };
    // An empty anchor stands for the place before the first entry.
    put_unread_after(QString());
    for (const auto& entry : m_objects)
    {
        if (entry->persistent)
        {
            QJsonObject element;
            element.insert(QLatin1String("HashId"), entry->hash_id());
            element.insert(QLatin1String("Type"), entry->type());
            // Returning here leaves root untouched, since its two keys are inserted only at the
            // end; files that earlier entries have written stay.
            if (!entry->to_json(element, m_base_directory))
                return false;
            elements.append(element);
        }
        else
        {
            LOG_INFO("Skipping non persistent object: {}", entry->hash_id().toStdString());
        }
        // Also done for skipped entries, so that what was kept behind them does not lose its
        // place.
        put_unread_after(entry->hash_id());
    }
    for (std::size_t k = 0; k < m_unread.size(); ++k)
        if (!placed[k])
            elements.append(m_unread[k].element);

    QJsonArray active;
    for (const auto& [type, hash] : m_active_hash_ids)
    {
        QJsonObject item;
        item.insert(QLatin1String("type"), type);
        item.insert(QLatin1String("HashId"), hash);
        active.append(item);
    }
    root.insert(QLatin1String("DataObjects"), elements);
    root.insert(QLatin1String("ActiveDataObjects"), active);
    return true;
}

void DataObjects::collectLabelHashSets(std::vector<LabelHashSet*>& sets) const
{
    // Earlier contents are dropped. The pointers lead into the entries themselves, so changes
    // through them change the entries, and they must not be used once an entry is removed.
    sets.clear();
    for (const auto& entry : m_objects)
        entry->collect_label_hash_sets(sets);
}

void DataObjects::dump() const
{
    // The map sorts the counts by type code; kinds without an entry do not appear in the log.
    std::map<int, int> counts;
    for (const auto& entry : m_objects)
        ++counts[entry->type()];
    LOG_DEBUG_STREAM("AppData data objects:" << std::endl);
    for (const auto& [type, n] : counts)
        LOG_DEBUG_STREAM("\t" << type << ": " << n << std::endl);
}

}  // namespace Xol
