#pragma once
// The base of the entry kinds whose data is one payload in one file of the data folder,
// "<hash id><suffix>": surface models, scene points, measurements, user labels and the
// trajectory. The kind names its suffix and export table (EntryFileKind) and reads and writes
// its payload, which knows its file form (load(path) / save(path)); the base gives every kind
// the same policy:
//   - from_json reads the base keys and clears `modified`; the payload waits for load_data;
//   - load_data reads the file; on failure "Could not load existing file: <path>" is logged;
//   - to_json writes the base keys and, while modified, the file through write_entry_file
//     (written beside the old file and renamed over it, in a project save only after the
//     project file). A write that fails logs "Could not save file: <path>", returns false
//     and keeps `modified` set for the next save;
//   - delete_data removes the file, or refuses (false) for kinds the collection must keep;
//   - get_file_formats lists the export table; kinds without one have no export dialog and
//     no export.

#include "Data/DataObject.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Xol {

struct EntryFileKind
{
    int type = 0;
    const char* suffix = ".json";
    // The payload's own writer keeps older versions in "Versioning" (so does a project save).
    bool keep_versions = false;
    // delete_data removes the file; otherwise it refuses and removes nothing.
    bool deletable = true;
    // Export formats: (description in the context "FileFormat", suffix) rows.
    std::vector<std::pair<const char*, const char*>> formats;
};

class FileEntry : public DataObject
{
public:
    bool from_json(const QJsonObject& entry, const QString& base_directory) override;
    bool load_data() override;
    bool to_json(QJsonObject& entry, const QString& base_directory) override;
    bool delete_data(const QString& base_directory) override;
    FileTypeFilterList get_file_formats() const override;
    // Without an export table: the dialog pointer is emptied and export_to_file fails.
    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    bool export_to_file(const ExportTransform& options) override;

    // "<directory>/<hash id><suffix>".
    QString file_path(const QString& directory) const;
    const EntryFileKind& file_kind() const { return m_kind; }

protected:
    // The flags come from the kind's row of the type table.
    FileEntry(const QString& hash_id, const EntryFileKind& kind);

    // The payload's file: read replaces the payload; write writes the path whole or fails.
    virtual bool read_payload(const QString& path) = 0;
    virtual bool write_payload(const QString& path) const = 0;

    // The entry's name, else the translated label of its type.
    QString name_or_label() const;

private:
    const EntryFileKind& m_kind;
};

// The payload of a kind that reads it only when first needed and may hold none (sketches,
// floor plans): the payload, and whether the one held stands for the file (a payload whose
// file could not be read is never written back over that file). The entry's `modified` flag
// follows the same policy as FileEntry's.
template <class Payload>
class LazyPayload
{
public:
    Payload* get() const { return m_payload.get(); }
    Payload* operator->() const { return m_payload.get(); }
    explicit operator bool() const { return bool(m_payload); }
    // True after a read that failed, until a fresh payload replaces it.
    bool read_failed() const { return m_read_failed; }

    // Reads the file at path through `read` into the payload (a new empty one, which marks the
    // entry modified, when none is held). False when the file could not be read.
    template <class Read>
    bool read(DataObject& entry, const QString& path, Read&& read)
    {
        if (!m_payload) {
            m_payload = std::make_unique<Payload>();
            entry.modified = true;
        }
        m_read_failed = !read(*m_payload, path);
        return !m_read_failed;
    }
    // The entry's own file at load: `modified` is cleared when it was read.
    template <class Read>
    bool load(DataObject& entry, const QString& path, Read&& read)
    {
        const bool ok = this->read(entry, path, std::forward<Read>(read));
        if (ok)
            entry.modified = false;
        return ok;
    }
    // While the entry is modified and holds a payload that stands for its file, writes the
    // payload (Payload::save) through write_entry_file. False, the entry still modified, when
    // that fails; otherwise `modified` is cleared.
    bool save(DataObject& entry, const QString& path) const;
    // Replaces the payload by a new empty one (the old one goes after the new one is in place)
    // and marks the entry modified.
    Payload* reset(DataObject& entry)
    {
        std::unique_ptr<Payload> fresh = std::make_unique<Payload>();
        m_payload.swap(fresh);
        fresh.reset();
        m_read_failed = false;
        entry.modified = true;
        return m_payload.get();
    }

private:
    std::unique_ptr<Payload> m_payload;
    bool m_read_failed = false;
};

// The write of LazyPayload::save, through write_entry_file.
bool save_lazy_payload(DataObject& entry, const QString& path, bool held,
                       const std::function<bool(const QString& path)>& write);

template <class Payload>
bool LazyPayload<Payload>::save(DataObject& entry, const QString& path) const
{
    const Payload* payload = m_payload.get();
    return save_lazy_payload(entry, path, payload && !m_read_failed,
                             [payload](const QString& target) { return payload->save(target); });
}

}  // namespace Xol
