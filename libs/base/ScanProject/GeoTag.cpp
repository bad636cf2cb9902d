/*
 * Reads and writes geo tags as JSON and resolves the UUIDs in them to shared category and label
 * records. The manager must be filled first, because GeoTag::from_json() looks up its references
 * there and fails on an unknown one. A tag then holds shared pointers to the manager's records,
 * and to_json() turns them back into UUIDs. Clearing or reloading the manager does not update tags
 * read earlier: they keep the old records alive, and lookups return the new ones.
 */
#include "ScanProject/GeoTag.h"

#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "Utils/Logger.h"

#include <QJsonArray>
#include <QJsonObject>

#include <iostream>

namespace Xol {

namespace {

// Indexed by GeoTag::Type, so the order and number of names must match the enum from UNDEFINED (0)
// to URL (17). mime_class() and type_name() read up to index URL, so a new type needs its name
// here at the same position.
const char* const kTypeNames[] = {"UNDEFINED",
                                  "DOCUMENT",
                                  "VIDEO",
                                  "AUDIO",
                                  "PICTURE",
                                  "TEXT",
                                  "MEASUREMENT",
                                  "CMI",
                                  "TARGET",
                                  "TARGET_REFERENCE_FILE",
                                  "CLIPPING_REGION",
                                  "GAP_POINT_CLOUD",
                                  "METADATA",
                                  "TRAJECTORY_TAG",
                                  "STATIC_SCAN_TAG",
                                  "GNSS_TAG",
                                  "MULTIPLE_ATTACHMENT",
                                  "URL"};

// A header without "uuid" gives the empty string, so lookups for an empty uuid match such a
// record.
std::string uuid_of(const VariantEntryMap& header)
{
    std::string uuid;
    header.get_string("uuid", uuid);
    return uuid;
}

// A missing key and a value that is not a string both give the empty text, which is how
// from_json() sees a category entry without a value UUID.
std::string text_of(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString().toStdString();
}

QString qstr(const std::string& s)
{
    return QString::fromStdString(s);
}

}  // namespace

// ---------------------------------------------------------------------------------------

void GeoTagCategoryManager::clear()
{
    categories.clear();
    fieldLabels.clear();
}

// Missing arrays read as empty lists and still succeed. A category joins the list only after all
// its values were read, so one bad value header leaves out the whole category, while the
// categories before it stay.
bool GeoTagCategoryManager::from_json(const QJsonObject& object)
{
    clear();
    for (const QJsonValue& element : object.value(QLatin1String("Categories")).toArray()) {
        const QJsonObject entry = element.toObject();
        auto category = std::make_shared<Category>();
        if (!category->header.from_json(entry.value(QLatin1String("CategoryHeader")).toObject()))
            return false;
        for (const QJsonValue& v : entry.value(QLatin1String("CategoryValues")).toArray()) {
            auto value = std::make_shared<CategoryValue>();
            if (!value->header.from_json(v.toObject()))
                return false;
            category->values.push_back(std::move(value));
        }
        categories.push_back(std::move(category));
    }
    for (const QJsonValue& element : object.value(QLatin1String("FieldLabels")).toArray()) {
        auto label = std::make_shared<FieldLabel>();
        if (!label->header.from_json(element.toObject()))
            return false;
        fieldLabels.push_back(std::move(label));
    }
    return true;
}

bool GeoTagCategoryManager::load(const std::string& path)
{
    QJsonObject root;
    // A file that cannot be read leaves the current lists as they were, since clear() runs only
    // inside from_json().
    if (!loadJsonRoot(qstr(path), root)) {
        LOG_ERROR("Could not load project: {}", path);
        return false;
    }
    return from_json(root);
}

std::shared_ptr<GeoTagCategoryManager::Category> GeoTagCategoryManager::category(const std::string& uuid) const
{
    for (const auto& c : categories)
        if (uuid_of(c->header) == uuid)
            return c;
    return nullptr;
}

// Searches only inside the given category, so a value UUID that belongs to another category gives
// null, just as an unknown category does.
std::shared_ptr<GeoTagCategoryManager::CategoryValue>
GeoTagCategoryManager::category_value(const std::string& category_uuid, const std::string& value_uuid) const
{
    const auto c = category(category_uuid);
    if (!c)
        return nullptr;
    for (const auto& v : c->values)
        if (uuid_of(v->header) == value_uuid)
            return v;
    return nullptr;
}

std::shared_ptr<GeoTagCategoryManager::FieldLabel> GeoTagCategoryManager::field_label(const std::string& uuid) const
{
    for (const auto& l : fieldLabels)
        if (uuid_of(l->header) == uuid)
            return l;
    return nullptr;
}

// ---------------------------------------------------------------------------------------

int GeoTag::Attachment::mime_class(const std::string& text)
{
    for (int code = 0; code <= URL; ++code)
        if (text == kTypeNames[code])
            return code;
    if (text == "application/x-multiattachment-tag")
        return MULTIPLE_ATTACHMENT;
    if (text == "application/x-metadata")
        return METADATA;
    if (text == "application/x-gappointcloud-ply")
        return GAP_POINT_CLOUD;
    if (text.find("image/") != std::string::npos)
        return PICTURE;
    if (text.find("audio/") != std::string::npos)
        return AUDIO;
    if (text.find("video/") != std::string::npos)
        return VIDEO;
    return UNDEFINED;
}

// The stored code is returned without a range check, so a caller must be ready for numbers outside
// the enum; type_name() maps those to "UNDEFINED".
int GeoTag::Attachment::type() const
{
    int64_t code = UNDEFINED;
    header.get_int("type", code);
    return static_cast<int>(code);
}

std::string GeoTag::type_name(int code)
{
    // Keeps the index inside the table: 17 gives "URL", while 0, -1 and 18 all give "UNDEFINED".
    if (code < 1 || code > URL)
        return kTypeNames[UNDEFINED];
    return kTypeNames[code];
}

// Adds to the tag's lists without clearing them, so a tag that should hold just this object must
// start out empty. The header is required; missing arrays count as empty.
bool GeoTag::from_json(const QJsonObject& object, const GeoTagCategoryManager& manager)
{
    if (!object.contains(QLatin1String("GeoTagHeader")) ||
        !header.from_json(object.value(QLatin1String("GeoTagHeader")).toObject()))
        return false;
    for (const QJsonValue& element : object.value(QLatin1String("Attachments")).toArray()) {
        auto attachment = std::make_shared<Attachment>();
        if (!attachment->header.from_json(element.toObject()))
            return false;
        attachments.push_back(std::move(attachment));
    }
    for (const QJsonValue& element : object.value(QLatin1String("Categories")).toArray()) {
        const QJsonObject entry = element.toObject();
        const std::string category_uuid = text_of(entry, "CategoryUUID");
        const std::string value_uuid = text_of(entry, "CategoryValueUUID");
        const auto category = manager.category(category_uuid);
        const auto value = manager.category_value(category_uuid, value_uuid);
        // The category must always exist, but the value is required only when a UUID is given. An
        // entry with a known category and an empty "CategoryValueUUID" is therefore accepted,
        // normally with a null value.
        if (!category || (!value_uuid.empty() && !value)) {
            LOG_ERROR("Could not find category or category value for geo tag category UUID {} and value UUID {}",
                      category_uuid, value_uuid);
            return false;
        }
        categories.emplace(category, value);  // the first entry of a category wins
    }
    for (const QJsonValue& element : object.value(QLatin1String("Fields")).toArray()) {
        const QJsonObject entry = element.toObject();
        const std::string label_uuid = text_of(entry, "FieldLabelUUID");
        const std::string value = text_of(entry, "FieldValue");
        const auto label = manager.field_label(label_uuid);
        if (!label) {
            LOG_ERROR("Could not find field label for geo tag field label UUID {}with value {}", label_uuid, value);
            return false;
        }
        // As with categories, emplace() keeps the first text when a label occurs twice. The key is
        // the label's pointer, so it is the record's identity that counts, not its contents.
        fields.emplace(label, value);
    }
    return true;
}

// Everything is gathered in local values and inserted at the end, so a header that cannot be
// converted leaves `object` untouched.
bool GeoTag::to_json(QJsonObject& object) const
{
    QJsonObject head;
    if (!header.to_json(head))
        return false;
    QJsonArray attachment_array;
    for (const auto& a : attachments) {
        QJsonObject o;
        if (!a->header.to_json(o))
            return false;
        attachment_array.append(o);
    }
    QJsonArray category_array;
    // The maps are ordered by pointer address, so the order of categories and fields in the output
    // need not follow the file that was read and can differ between runs.
    for (const auto& [category, value] : categories) {
        QJsonObject o;
        o.insert(QLatin1String("CategoryUUID"), qstr(uuid_of(category->header)));
        // Leaving the key out for a null value is what from_json() expects: the missing text reads
        // as empty and the category is accepted without a value.
        if (value)
            o.insert(QLatin1String("CategoryValueUUID"), qstr(uuid_of(value->header)));
        category_array.append(o);
    }
    QJsonArray field_array;
    for (const auto& [label, value] : fields) {
        QJsonObject o;
        o.insert(QLatin1String("FieldLabelUUID"), qstr(uuid_of(label->header)));
        o.insert(QLatin1String("FieldValue"), qstr(value));
        field_array.append(o);
    }
    object.insert(QLatin1String("Attachments"), attachment_array);
    object.insert(QLatin1String("Categories"), category_array);
    object.insert(QLatin1String("Fields"), field_array);
    object.insert(QLatin1String("GeoTagHeader"), head);
    return true;
}

bool GeoTag::load(const std::string& path, const GeoTagCategoryManager& manager)
{
    QJsonObject root;
    if (path.empty() || !loadJsonRoot(qstr(path), root)) {
        LOG_ERROR("Could not load geo tag: {}", path);
        return false;
    }
    return from_json(root, manager);
}

bool GeoTag::save(const std::string& path) const
{
    if (path.empty() || !create_path(qstr(path)))
        return false;
    QJsonObject root;
    // The tag is converted before the file is written, so a failed conversion leaves an existing
    // file as it was.
    if (!to_json(root))
        return false;
    if (!saveJsonRoot(qstr(path), root, JsonText)) {
        LOG_ERROR("Could not save geo tag json: {}", path);
        return false;
    }
    return true;
}

}  // namespace Xol
