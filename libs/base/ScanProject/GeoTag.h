#pragma once
// Geo tags of a scan project: a header of properties, attachments (files or links),
// category assignments and labelled fields, each tag stored in its own JSON file named after
// its "uuid". The categories and field labels that tags refer to come from the project's
// categories file ("geoTagCategories.json"), which must be loaded before the tags.
//
// Geo-tag file: {"GeoTagHeader": {...}, "Attachments": [{...}],
//   "Categories": [{"CategoryUUID", "CategoryValueUUID" (only with a value)}],
//   "Fields": [{"FieldLabelUUID", "FieldValue"}]}; headers and attachments in the typed-map form.
// Categories file: {"Categories": [{"CategoryHeader": {...}, "CategoryValues": [{...}]}],
//   "FieldLabels": [{...}]}.

#include "Geometry/VariantEntryMap.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class QJsonObject;

namespace Xol {

class GeoTagCategoryManager
{
public:
    struct CategoryValue
    {
        VariantEntryMap header;
    };
    struct Category
    {
        VariantEntryMap header;
        std::vector<std::shared_ptr<CategoryValue>> values;
    };
    struct FieldLabel
    {
        VariantEntryMap header;
    };

    void clear();
    // Replaces both lists; false at the first unreadable header (records read before it stay).
    bool from_json(const QJsonObject& object);
    // "Could not load project: " + path in the log when the file cannot be read.
    bool load(const std::string& path);

    // First record with that "uuid" (a record without one has the empty uuid), or null.
    std::shared_ptr<Category> category(const std::string& uuid) const;
    std::shared_ptr<CategoryValue> category_value(const std::string& category_uuid,
                                                  const std::string& value_uuid) const;
    std::shared_ptr<FieldLabel> field_label(const std::string& uuid) const;

    std::vector<std::shared_ptr<Category>> categories;
    std::vector<std::shared_ptr<FieldLabel>> fieldLabels;
};

class GeoTag
{
public:
    enum Type : int {
        UNDEFINED = 0,
        DOCUMENT = 1,
        VIDEO = 2,
        AUDIO = 3,
        PICTURE = 4,
        TEXT = 5,
        MEASUREMENT = 6,
        CMI = 7,
        TARGET = 8,
        TARGET_REFERENCE_FILE = 9,
        CLIPPING_REGION = 10,
        GAP_POINT_CLOUD = 11,
        METADATA = 12,
        TRAJECTORY_TAG = 13,
        STATIC_SCAN_TAG = 14,
        GNSS_TAG = 15,
        MULTIPLE_ATTACHMENT = 16,
        URL = 17,
    };

    // "name", "uuid", "Uri" (file name in the tag's attachment folder), "mimetype", "type"
    // (a Type code), "timestamp".
    struct Attachment
    {
        VariantEntryMap header;
        // Type code of a type text or MIME type (see the source for the rule order).
        static int mime_class(const std::string& text);
        // The "type" code; UNDEFINED when absent.
        int type() const;
    };

    using CategoryMap = std::map<std::shared_ptr<GeoTagCategoryManager::Category>,
                                 std::shared_ptr<GeoTagCategoryManager::CategoryValue>>;
    using FieldMap = std::map<std::shared_ptr<GeoTagCategoryManager::FieldLabel>, std::string>;

    // Reads a geo-tag object; categories and field labels are resolved through `categories`
    // (an unknown one fails the read with an error in the log). Keeps what was read on failure.
    bool from_json(const QJsonObject& object, const GeoTagCategoryManager& categories);
    bool to_json(QJsonObject& object) const;
    bool load(const std::string& path, const GeoTagCategoryManager& categories);
    // Creates the folder and replaces the file through a temporary one.
    bool save(const std::string& path) const;

    static std::string type_name(int code);

    VariantEntryMap header;
    std::vector<std::shared_ptr<Attachment>> attachments;
    CategoryMap categories;
    FieldMap fields;
};

}  // namespace Xol
