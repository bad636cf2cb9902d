#pragma once
// A registration project as read from its project JSON: project header, cameras, mountings,
// scan positions with their scans, images, panoramic images and geo tags, group geo tags and
// the geo-tag categories. It is read once and then only read (through ScanProjectAccessor),
// so several threads may use it at the same time without locks.
//
// Project JSON: {"ProjectHeader": {...}, "Mountings": [{...}], "Cameras": [{camera}],
//   "ScanPositions": [{"ScanPosHeader": {...}, "Scans": [{"ScanHeader"}],
//                      "Images": [{"ImageHeader", "Layers": [{...}]}],
//                      "PanoramicImages": [{"PanoramicImageHeader"}],
//                      "GeoTags": ["<uuid>" | {"GeoTagHeader"} (older form)]}],
//   "GroupGeoTags": [{...}] (optional)}; every header is a VariantEntryMap object.

#include "Geometry/VariantEntryMap.h"
#include "ScanProject/GeoTag.h"
#include "Utils/VectorTypes.h"

#include <memory>
#include <string>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace Xol {

class Camera;

class ScanProjectData
{
public:
    struct Mounting
    {
        VariantEntryMap header;
    };
    struct Scan
    {
        VariantEntryMap header;
    };
    class ImageLayer
    {
    public:
        explicit ImageLayer(int exposure_step = 0);
        VariantEntryMap header;
    };
    class Image
    {
    public:
        VariantEntryMap header;
        std::vector<std::shared_ptr<ImageLayer>> layers;
    };
    struct PanoramicImage
    {
        VariantEntryMap header;
    };
    struct ScanPos
    {
        // The header starts with a random 8-character "hash".
        ScanPos();
        VariantEntryMap header;
        std::vector<std::shared_ptr<Image>> images;
        std::vector<std::shared_ptr<PanoramicImage>> panoramicImages;
        std::vector<std::shared_ptr<Scan>> scans;
        std::vector<std::shared_ptr<GeoTag>> geoTags;
    };
    struct GroupGeoTag
    {
        VariantEntryMap header;
        std::shared_ptr<GeoTag> geoTag;
    };

    ScanProjectData();
    ~ScanProjectData();

    // Reads the project file and records its absolute path as "projectFile". The folder of
    // `file` is the project folder throughout the read.
    bool load_project(const std::string& file);
    // Clears the model and reads the object. Geo-tag files are found in the folder of
    // `project_file` when given, else in that of the "projectFile" the object's header holds.
    // On failure the model keeps what was read so far.
    bool from_json(const QJsonObject& object, const std::string& project_file = std::string());
    void clear();

    std::size_t num_scan_positions() const { return scanPositions.size(); }
    bool has_scene_translation() const;
    // (0, 0, 0) unless "sceneTranslation" holds exactly three doubles.
    Vec3d scene_translation() const;

    // One value of a header; "" (or an empty list) when absent or of another kind.
    static std::string header_name(const VariantEntryMap& header);
    static std::string header_uuid(const VariantEntryMap& header);
    static std::string header_uri(const VariantEntryMap& header);
    static std::string header_image_format(const VariantEntryMap& header);
    static std::string header_suffix(const VariantEntryMap& header);
    static std::vector<std::string> group_hierarchy(const VariantEntryMap& header);
    // Setters: an empty string (or -1, or an empty list) removes the key.
    static void set_header_uri(VariantEntryMap& header, const std::string& value);
    static void set_header_mimetype(VariantEntryMap& header, const std::string& value);
    static void set_header_uuid(VariantEntryMap& header, const std::string& value);
    static void set_project_file(VariantEntryMap& header, const std::string& value);
    static void set_header_timestamp(VariantEntryMap& header, int64_t value);
    static void set_trajectory_timestamp(VariantEntryMap& header, int64_t value);
    static void set_group_hierarchy(VariantEntryMap& header, const std::vector<std::string>& value);

    // One element of a position's "GeoTags": a uuid string names a geo-tag file (kept even
    // when it does not load); an object of the older form is converted, given its own file
    // and saved. `k` is the position's index in the file's "ScanPositions". Null when an
    // object has no readable "GeoTagHeader".
    static std::shared_ptr<GeoTag> convert_geo_tags(const std::shared_ptr<ScanProjectData>& data,
                                                    const QJsonValue& value, unsigned k);

    VariantEntryMap header;
    std::vector<std::shared_ptr<Camera>> cameras;
    std::vector<std::shared_ptr<Mounting>> mountings;
    std::vector<std::shared_ptr<ScanPos>> scanPositions;
    std::vector<std::shared_ptr<GroupGeoTag>> groupGeoTags;
    GeoTagCategoryManager geoTagCategories;
};

using ScanProjectDataPtr = std::shared_ptr<ScanProjectData>;

}  // namespace Xol
