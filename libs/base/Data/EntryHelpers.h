#pragma once
// Pieces the entry kinds share: the JSON data file named by the hash id, removing a side
// file, format lists with one suffix per format, and the undo-record slots of kinds whose
// record type is their nested DataSnapshot.

#include "Data/DataObject.h"

#include <memory>
#include <utility>
#include <vector>

namespace Xol {

// "<directory>/<hash id>.json".
QString entry_json_file(const DataObject& entry, const QString& directory);
// Removes the file when it exists; true when no file is left at the path.
bool remove_entry_file(const QString& path);
// One format per (description, suffix) row, descriptions translated with the context
// "FileFormat", id 0.
FileTypeFilterList single_suffix_formats(const std::vector<std::pair<const char*, const char*>>& rows);

// take_state_snapshot of a kind with take_snapshot(Entry::DataSnapshot&).
template <class Entry>
std::shared_ptr<DataObjectSnapshot> take_entry_snapshot(const Entry& entry)
{
    auto snapshot = std::make_shared<typename Entry::DataSnapshot>();
    entry.take_snapshot(*snapshot);
    return snapshot;
}

// restore_state_snapshot of such a kind: false for a record of another kind.
template <class Entry>
bool restore_entry_snapshot(Entry& entry, const DataObjectSnapshot& snapshot)
{
    const auto* own = dynamic_cast<const typename Entry::DataSnapshot*>(&snapshot);
    if (!own)
        return false;
    entry.restore_snapshot(*own);
    return true;
}

}  // namespace Xol
