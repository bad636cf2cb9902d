/*
 * Turns the JSON of a scan project into the in-memory item lists and offers typed getters and
 * setters for header entries. load_project parses the file and hands its root to from_json, which
 * reads the project header first, then mountings, cameras, tag categories, group geo tags and
 * finally the scan positions. That order matters: the names of the geo-tag files are built from
 * the project file stored in the header, and loading a tag takes the categories. Geo tags embedded
 * in the project go through convert_geo_tags, which writes them out as separate files, so a read
 * can also write to disk.
 */
#include "ScanProject/ScanProjectData.h"

#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "Image/Camera.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "Utils/Logger.h"
#include "Utils/StringTools.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <iostream>
#include <unordered_set>

namespace Xol {

namespace {

// A missing key and a stored empty string both come back as "". Where the difference matters, the
// code asks contains() or get_string() itself, as from_json does for "hash".
std::string string_value(const VariantEntryMap& header, const char* key)
{
    std::string value;
    header.get_string(key, value);
    return value;
}

// Keeps the header free of empty entries: setting "" deletes the key, so contains() turns false
// afterwards.
void set_or_remove(VariantEntryMap& header, const char* key, const std::string& value)
{
    if (value.empty())
        header.remove(key);
    else
        header.set_string(key, value);
}

// Here -1 stands for "no value" and deletes the key, while 0 is stored like other numbers. A
// genuine value of -1 therefore can't be kept through this helper.
void set_or_remove(VariantEntryMap& header, const char* key, int64_t value)
{
    if (value == -1)
        header.remove(key);
    else
        header.set_int(key, value);
}

// Qt gives an empty object for a missing key or a value of another type, so callers that require
// the key test it with has() first.
QJsonObject object_of(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toObject();
}

// A missing key or a value that is no array gives an empty array. Loops over it then run zero
// times, which is what makes sections such as "GroupGeoTags", "Scans" or "GeoTags" optional.
QJsonArray array_of(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toArray();
}

// Tests only that the key is present. "Cameras": null passes here, and array_of then yields an
// empty list.
bool has(const QJsonObject& o, const char* key)
{
    return o.contains(QLatin1String(key));
}

// A relative name is resolved against the current working directory. Symbolic links are kept as
// they are, and the result uses "/" as separator.
std::string absolute_path(const std::string& file)
{
    return QDir::fromNativeSeparators(QFileInfo(QString::fromStdString(file)).absoluteFilePath()).toStdString();
}

}  // namespace

// The step is only a starting value: from_json creates layers with 0 and then reads the stored
// header into them.
ScanProjectData::ImageLayer::ImageLayer(int exposure_step)
{
    header.set_int("exposureStep", exposure_step);
}

// Gives a new position a random hash at once, because from_json keeps only the first of several
// positions that share one.
ScanProjectData::ScanPos::ScanPos()
{
    header.set_string("hash", random_string(8));
}

ScanProjectData::ScanProjectData() = default;
ScanProjectData::~ScanProjectData() = default;

void ScanProjectData::clear()
{
    header.clear();
    cameras.clear();
    mountings.clear();
    scanPositions.clear();
    groupGeoTags.clear();
    geoTagCategories.clear();
}

// If the JSON can't be read, the current contents stay untouched, since clearing happens in
// from_json. Once from_json has started, the old project is gone, and a false result leaves
// whatever was read up to the fault.
bool ScanProjectData::load_project(const std::string& file)
{
    QJsonObject root;
    if (!loadJsonRoot(QString::fromStdString(file), root)) {
        LOG_ERROR("Could not load project: {}", file);
        return false;
    }
    // Made absolute before parsing, because from_json already needs the project's location to find
    // the geo-tag files.
    const std::string absolute = absolute_path(file);
    if (!from_json(root, absolute))
        return false;
    set_project_file(header, absolute);
    return true;
}

// The four keys tested first must exist, though their arrays may be empty. After that, most faults
// in a single item end the whole read with false instead of skipping the item.
bool ScanProjectData::from_json(const QJsonObject& object, const std::string& project_file)
{
    clear();
    if (!has(object, "ProjectHeader") || !has(object, "Mountings") || !has(object, "Cameras") ||
        !has(object, "ScanPositions"))
        return false;
    if (!header.from_json(object_of(object, "ProjectHeader")))
        return false;
    // The file being read decides where its geo tags are, not a path stored by the machine
    // that wrote it.
    if (!project_file.empty())
        set_project_file(header, project_file);

    for (const QJsonValue& element : array_of(object, "Mountings")) {
        auto mounting = std::make_shared<Mounting>();
        if (!mounting->header.from_json(element.toObject()))
            return false;
        mountings.push_back(std::move(mounting));
    }
    for (const QJsonValue& element : array_of(object, "Cameras")) {
        auto camera = std::make_shared<Camera>();
        if (!CameraModel::from_json(*camera, element.toObject()))
            return false;
        cameras.push_back(std::move(camera));
    }

    // A non-owning handle for the accessor functions, which take the shared project.
    const std::shared_ptr<ScanProjectData> self(std::shared_ptr<ScanProjectData>(), this);

    // Has to come before any geo tag is read, as each GeoTag::load below is given these
    // categories. A project without the file simply goes on with an empty set.
    const std::string categories_file =
        ScanProjectAccessor::geo_tag_categories_file(self, ScanProjectFolder::GeoTagsMetadata);
    if (path_exists(QString::fromStdString(categories_file)))
        geoTagCategories.load(categories_file);

    for (const QJsonValue& element : array_of(object, "GroupGeoTags")) {
        auto group = std::make_shared<GroupGeoTag>();
        group->header.from_json(element.toObject());  // a failure here alone does not end the read
        // The uuid is what decides whether the group is usable, since it names the file that holds
        // the tag itself.
        const std::string uuid = header_uuid(group->header);
        if (uuid.empty())
            return false;
        auto tag = std::make_shared<GeoTag>();
        // Position -1 puts the file directly in the metadata folder, not below a scan position.
        const std::string file =
            ScanProjectAccessor::geo_tag_file(self, uuid, -1, false, ScanProjectFolder::GeoTagsMetadata);
        // Stricter than for the tags of a position: an unreadable group tag fails the read,
        // whereas convert_geo_tags keeps a tag whose file didn't load.
        if (!tag->load(file, geoTagCategories))
            return false;
        group->geoTag = std::move(tag);
        groupGeoTags.push_back(std::move(group));
    }

    std::unordered_set<std::string> hashes;
    const QJsonArray positions = array_of(object, "ScanPositions");
    for (qsizetype k = 0; k < positions.size(); ++k) {
        const QJsonObject element = positions.at(k).toObject();
        auto position = std::make_shared<ScanPos>();
        if (!has(element, "ScanPosHeader") || !position->header.from_json(object_of(element, "ScanPosHeader")))
            return false;
        std::string hash;
        if (!position->header.get_string("hash", hash)) {
            LOG_ERROR("Could not get hash of scanpos {}", header_name(position->header));
            return false;
        }
        // The first position with a hash wins; with hashes A, B, A the third is left out of the
        // list. The position is added before its contents are read, because the geo-tag file names
        // further down look it up by index. Its scans, images and tags still arrive, as the list
        // shares the same object.
        if (hashes.insert(hash).second)
            scanPositions.push_back(position);
        else
            LOG_WARNING("Detected duplicated hash {} for scanpos {}", hash, header_name(position->header));
        // A dropped duplicate is still read to its end: a fault inside it fails the read.
        for (const QJsonValue& s : array_of(element, "Scans")) {
            const QJsonObject o = s.toObject();
            auto scan = std::make_shared<Scan>();
            if (!has(o, "ScanHeader") || !scan->header.from_json(object_of(o, "ScanHeader")))
                return false;
            position->scans.push_back(std::move(scan));
        }
        for (const QJsonValue& s : array_of(element, "Images")) {
            const QJsonObject o = s.toObject();
            auto img = std::make_shared<Image>();
            // "Layers" must be present even for an image without layers; an empty array is enough.
            if (!has(o, "ImageHeader") || !img->header.from_json(object_of(o, "ImageHeader")) || !has(o, "Layers"))
                return false;
            for (const QJsonValue& l : array_of(o, "Layers")) {
                auto layer = std::make_shared<ImageLayer>(0);
                if (!layer->header.from_json(l.toObject()))
                    return false;
                img->layers.push_back(std::move(layer));
            }
            position->images.push_back(std::move(img));
        }
        for (const QJsonValue& s : array_of(element, "PanoramicImages")) {
            const QJsonObject o = s.toObject();
            auto pano = std::make_shared<PanoramicImage>();
            if (!has(o, "PanoramicImageHeader") || !pano->header.from_json(object_of(o, "PanoramicImageHeader")))
                return false;
            position->panoramicImages.push_back(std::move(pano));
        }
        for (const QJsonValue& g : array_of(element, "GeoTags")) {
            auto tag = convert_geo_tags(self, g, static_cast<unsigned>(k));
            if (!tag)
                return false;
            position->geoTags.push_back(std::move(tag));
        }
    }
    return true;
}

// Accepts two forms of a tag. A string is the uuid of a tag kept in its own metadata file; an
// object is a tag embedded in the project, which is rebuilt and saved to such a file. Null comes
// back only when an embedded tag has no readable "GeoTagHeader", and from_json then fails the
// read.
std::shared_ptr<GeoTag> ScanProjectData::convert_geo_tags(const std::shared_ptr<ScanProjectData>& data,
                                                          const QJsonValue& value, unsigned k)
{
    using namespace ScanProjectAccessor;
    if (value.isString()) {
        auto tag = std::make_shared<GeoTag>();
        tag->load(geo_tag_file(data, value.toString().toStdString(), static_cast<int>(k), false,
                               ScanProjectFolder::GeoTagsMetadata),
                  data->geoTagCategories);
        return tag;  // kept even when its file could not be read
    }
    const QJsonObject object = value.toObject();
    auto tag = std::make_shared<GeoTag>();
    if (!has(object, "GeoTagHeader") || !tag->header.from_json(object_of(object, "GeoTagHeader")))
        return nullptr;
    VariantEntryMap& head = tag->header;

    // A suffix means that the embedded tag describes a file, so the file's details move into an
    // attachment. With uuid "ab12" and suffix "jpg" the Uri becomes "ab12.jpg". Without a uuid but
    // with name "door" it becomes "door.jpg", and the tag gets a fresh uuid, which must be set
    // before the metadata file name is built below.
    const std::string suffix = header_suffix(head);
    if (!suffix.empty()) {
        auto attachment = std::make_shared<GeoTag::Attachment>();
        const std::string name = header_name(head);
        attachment->header.set_name(name);
        const std::string uuid = header_uuid(head);
        if (head.contains("uuid")) {
            set_header_uuid(attachment->header, uuid);
            set_header_uri(attachment->header, uuid + "." + suffix);
        } else {
            set_header_uri(attachment->header, name + "." + suffix);
            attachment->header.set_string("uuid", "00000000-0000-0000-0000-000000000000");
            head.set_string("uuid", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        }
        // In the tag's header "type" is a MIME string, while in the attachment "type" is a number.
        // The string is therefore stored as "mimetype", and the number is written only when
        // mime_class returns something other than 0.
        std::string mimetype;
        if (head.get_string("type", mimetype)) {
            set_header_mimetype(attachment->header, mimetype);
            const int code = GeoTag::Attachment::mime_class(mimetype);
            if (code != 0)
                attachment->header.set_int("type", code);
        }
        int64_t timestamp = 0;
        if (head.get_int("timestamp", timestamp))
            attachment->header.set_int("timestamp", timestamp);
        tag->attachments.push_back(std::move(attachment));
        head.remove("suffix");
    }
    // Renames the entry to "trajectoryTimestamp". A value of -1 ends up as no entry at all,
    // because the setter treats it as unset.
    if (head.contains("scanPointTimestamp")) {
        int64_t t = 0;
        head.get_int("scanPointTimestamp", t);
        set_trajectory_timestamp(head, t);
        head.remove("scanPointTimestamp");
    }
    const std::string file =
        geo_tag_file(data, header_uuid(head), static_cast<int>(k), false, ScanProjectFolder::GeoTagsMetadata);
    // An empty name means that the uuid was refused, for example because it is empty or holds a
    // path separator. The tag is still returned, so the project keeps it in memory even though no
    // file was written.
    if (file.empty() || !is_inside_project_folder(data, file))
        LOG_WARNING("Refused to write geo tag outside the project folder: {}", file);
    else
        tag->save(file);
    LOG_INFO("Converted geo tag metadata (previously stored in project data) to new strcuter and saved it in: {}",
             file);
    return tag;
}

bool ScanProjectData::has_scene_translation() const
{
    return header.contains("sceneTranslation");
}

// Gives the zero vector when the entry is missing or can't be read as three numbers. Use
// has_scene_translation() to tell a missing entry from a stored zero; it checks only that the key
// exists.
Vec3d ScanProjectData::scene_translation() const
{
    double v[3] = {0.0, 0.0, 0.0};
    if (!header.get_fixed_array("sceneTranslation", v, 3))
        return Vec3d(0.0, 0.0, 0.0);
    return Vec3d(v[0], v[1], v[2]);
}

std::string ScanProjectData::header_name(const VariantEntryMap& h) { return string_value(h, "name"); }
std::string ScanProjectData::header_uuid(const VariantEntryMap& h) { return string_value(h, "uuid"); }
std::string ScanProjectData::header_uri(const VariantEntryMap& h) { return string_value(h, "Uri"); }
std::string ScanProjectData::header_image_format(const VariantEntryMap& h) { return string_value(h, "imageFormat"); }
std::string ScanProjectData::header_suffix(const VariantEntryMap& h) { return string_value(h, "suffix"); }

// An empty list means that no hierarchy is stored, matching set_group_hierarchy, which deletes the
// entry for an empty list.
std::vector<std::string> ScanProjectData::group_hierarchy(const VariantEntryMap& h)
{
    std::vector<std::string> value;
    h.get_string_vector("groupHierarchy", value);
    return value;
}

void ScanProjectData::set_header_uri(VariantEntryMap& h, const std::string& v) { set_or_remove(h, "Uri", v); }
void ScanProjectData::set_header_mimetype(VariantEntryMap& h, const std::string& v) { set_or_remove(h, "mimetype", v); }
void ScanProjectData::set_header_uuid(VariantEntryMap& h, const std::string& v) { set_or_remove(h, "uuid", v); }
void ScanProjectData::set_project_file(VariantEntryMap& h, const std::string& v) { set_or_remove(h, "projectFile", v); }
// Passing -1 deletes the timestamp; 0 is kept as a real value.
void ScanProjectData::set_header_timestamp(VariantEntryMap& h, int64_t v) { set_or_remove(h, "timestamp", v); }
void ScanProjectData::set_trajectory_timestamp(VariantEntryMap& h, int64_t v)
{
    set_or_remove(h, "trajectoryTimestamp", v);
}

void ScanProjectData::set_group_hierarchy(VariantEntryMap& h, const std::vector<std::string>& value)
{
    if (value.empty())
        h.remove("groupHierarchy");
    else
        h.set_string_vector("groupHierarchy", value);
}

}  // namespace Xol
