#pragma once
// A stand-in entry kind for the collection and project tests: it keeps a text payload in the
// side file "<base>/<hash>.test", written from to_json while modified, and can be told to
// fail its reading or writing.

#include "Data/DataObjects.h"
#include "Data/DataUi.h"
#include "Utils/Logger.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <vector>

namespace appdata_test {

using namespace Xol;

struct TestKindControl
{
    std::set<QString> fail_load;   // hash ids whose load_data fails
    std::set<QString> fail_write;  // hash ids whose to_json fails
    std::set<QString> no_regions;  // hash ids whose finish_project_load fails
    std::vector<QString> finished;  // hash ids in finish_project_load call order
    int loads = 0;
    int writes = 0;
};

inline TestKindControl& control()
{
    static TestKindControl c;
    return c;
}

class TestEntry : public DataObject
{
public:
    TestEntry(const QString& hash, int type) : DataObject(hash, type) {}

    QString side_file(const QString& base) const { return base + QLatin1Char('/') + hash_id() + ".test"; }

    bool from_json(const QJsonObject& entry, const QString& base) override
    {
        modified = false;                     // the data is in the files already
        DataObject::from_json(entry, base);  // the kinds ignore the base result
        label = entry.value("label").toString();
        return !entry.contains("unreadable");
    }
    bool load_data() override
    {
        ++control().loads;
        if (control().fail_load.count(hash_id()))
            return false;
        QFile file(side_file(base_directory));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        payload = QString::fromUtf8(file.readAll());
        modified = false;
        return true;
    }
    void unload_data() override { ++unloads; }
    bool finish_project_load() override
    {
        control().finished.push_back(hash_id());
        return !control().no_regions.count(hash_id());
    }
    bool to_json(QJsonObject& entry, const QString& base) override
    {
        DataObject::to_json(entry, base);
        if (!label.isEmpty())
            entry.insert("label", label);
        if (!modified)
            return true;
        if (control().fail_write.count(hash_id()))
            return false;
        QSaveFile file(side_file(base));
        if (!file.open(QIODevice::WriteOnly) || file.write(payload.toUtf8()) < 0 || !file.commit())
            return false;
        ++control().writes;
        modified = false;
        return true;
    }
    bool delete_data(const QString& base) override
    {
        QFile::remove(side_file(base));
        return !QFile::exists(side_file(base));
    }
    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override
    {
        ExportDialogRequest request{parent, "Export", directory, get_file_formats().filter_string(false), name};
        dialog = make_export_dialog(request);
        dialog->set_user_coordinates_visible(offer_user_coordinates);
    }
    bool export_to_file(const ExportTransform&) override { return false; }
    QString type_name() const override { return name.isEmpty() ? data_object_type_label(type()) : name; }
    void collect_label_hash_sets(std::vector<LabelHashSet*>& sets) override
    {
        if (!labels.empty())
            sets.push_back(&labels);
    }
    bool copy_elements_from(const DataObject& source) override
    {
        const auto* other = dynamic_cast<const TestEntry*>(&source);
        if (!other)
            return false;
        payload = other->payload;
        labels = other->labels;
        return true;
    }

    QString payload;
    QString label;
    LabelHashSet labels;
    int unloads = 0;
};

// Registers TestEntry for every type code while alive (and resets the control).
class TestKinds
{
public:
    explicit TestKinds(std::vector<int> types = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) : m_types(std::move(types))
    {
        control() = TestKindControl{};
        for (int type : m_types)
            DataObjects::register_creator(type, [type](const QString& hash) {
                return std::make_unique<TestEntry>(hash, type);
            });
    }
    ~TestKinds()
    {
        for (int type : m_types)
            DataObjects::register_creator(type, nullptr);
    }

private:
    std::vector<int> m_types;
};

// Records the log lines (warnings and errors, and information lines when asked).
class LogCapture
{
public:
    explicit LogCapture(int max_level = 0)
    {
        m_id = Logging::add_callback([this](const Logging::Message& m) { lines.push_back(m.text); }, max_level);
    }
    ~LogCapture() { Logging::remove_callback(m_id); }
    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int m_id = -1;
};

inline TestEntry* as_test(DataObject* entry)
{
    return dynamic_cast<TestEntry*>(entry);
}

}  // namespace appdata_test
