#pragma once
// User labels: named tags defined once per project and attached to scene points, surface
// elements and measurements. A label is named by a 9-character random hash id; elements
// keep only the hash ids of their labels, in an ordered set (a label-hash set), and the
// texts live in the project's user-label entry (UserLabelObject).
//
// The user-label file (JSON text; the CBOR forms are read as well), no "Version":
//   { "UserLabels": [ { "hash": "<id>", "data": { <VariantEntryMap form> } }, ... ] }
// in ascending hash order; "data" holds "label" as {"type": "string", "value": text} and
// passes every other key through unchanged.

#include "Geometry/VariantEntryMap.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QJsonObject;

namespace Xol {

// The hash ids of the labels of one element, in ascending byte order.
using LabelHashSet = std::set<std::string>;

class UserLabel : public VariantEntryMap
{
public:
    // The string under "label"; empty when there is none.
    std::string get_label() const;
    void set_label(const std::string& text);
};

class UserLabelMap
{
public:
    using Map = std::map<std::string, std::shared_ptr<UserLabel>>;

    // The label with that hash, or null. The pointer does not share ownership.
    UserLabel* find(const std::string& hash) const;
    // Stores a label under hash (replacing one stored there); a null label is refused.
    bool insert(const std::string& hash, std::shared_ptr<UserLabel> label);
    // Removes the label; false when there is none.
    bool remove(const std::string& hash);
    void clear() { m_labels.clear(); }
    std::size_t size() const { return m_labels.size(); }
    bool empty() const { return m_labels.empty(); }
    bool contains(const std::string& hash) const { return m_labels.count(hash) != 0; }
    Map::const_iterator begin() const { return m_labels.begin(); }
    Map::const_iterator end() const { return m_labels.end(); }

    // A new random hash id that is not a key of the map.
    std::string create_hash_id() const;

    // Replaces out by the hashes of all labels: sorted by label text (equal texts by hash)
    // when sort_by_text, else in hash order.
    void ordered_hashes(std::vector<std::string>& out, bool sort_by_text) const;
    // Replaces out by the texts of the labels whose hashes are in the set, in ascending hash
    // order; hashes without a label are skipped.
    void label_texts(const LabelHashSet& hashes, std::vector<std::string>& out) const;
    // "[text] " for each hash of the list that has a label, in list order, with the
    // trailing white space removed; empty when no hash has a label.
    std::string labels_text(const std::vector<std::string>& hashes) const;

    // Replaces the map by the content of a user-label file. On failure (logged) the labels
    // read before the failing element stay.
    bool load(const QString& path);
    // Writes the user-label file atomically (JSON text, 50 older versions in "Versioning"
    // beside it). A label that cannot be written fails the save without touching the file.
    bool save(const QString& path) const;

private:
    Map m_labels;
};

// Empties the set, then inserts every hash of the list, printing "Insert tag: <hash>" for
// each in the log.
void label_hashes_from_vector(LabelHashSet& set, const std::vector<std::string>& hashes);
// Replaces out by the set's hashes in ascending order.
void label_hashes_to_vector(const LabelHashSet& set, std::vector<std::string>& out);
// Inserts the "properties" member of a labelled element: the property map with the label set
// stored in it as "LabelHashes" (left out when the set is empty); the map is not changed.
void write_labelled_properties(const VariantEntryMap& properties, const LabelHashSet& labels, QJsonObject& json);
// Clears both, then reads the "properties" member (when present) and the label set from its
// "LabelHashes" with label_hashes_from_vector. The map keeps its "LabelHashes" entry.
void read_labelled_properties(const QJsonObject& json, VariantEntryMap& properties, LabelHashSet& labels);
// insert: prints "Insert tag: <hash>" and adds the hash when missing. Otherwise removes the
// hash when present, printing "Remove tag: <hash>" first; nothing is printed when absent.
void update_tags(LabelHashSet& set, const std::string& hash, bool insert);
// True when both sets are empty or when they share a hash; false when only one is empty.
bool label_sets_intersect(const LabelHashSet& a, const LabelHashSet& b);
// Removes every hash that is not a key of labels.
void remove_unknown_label_hashes(LabelHashSet& set, const UserLabelMap& labels);
// Prints labels_text of the set's hashes and a line end in the log, when not empty.
void print_label_texts(const LabelHashSet& set, const UserLabelMap& labels);

}  // namespace Xol
