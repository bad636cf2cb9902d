/*
 * Deletes attachments and geo tags from the project model along with their files, and renames the
 * group of a group geo tag. The tag is looked up first, and a failed lookup ends the call with
 * nothing changed. File names are worked out from the position, index and UUID while the model
 * still holds the entry, so the lookups must come before the matching erase.
 */
#include "ScanProject/GeoTagTools.h"

#include "File/FileTools.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <iostream>

namespace Xol::GeoTagTools {

namespace {

// Deletes a file of the project; names outside the project folder are refused.
void delete_project_file(const std::shared_ptr<ScanProjectData>& data, const std::string& path)
{
    // An empty name is skipped without the warning that a name outside the folder gets.
    if (path.empty())
        return;
    if (!ScanProjectAccessor::is_inside_project_folder(data, path)) {
        LOG_WARNING("Refused to delete a file outside the project folder: {}", path);
        return;
    }
    const QString file = QString::fromStdString(path);
    // A file that is already gone is not an error, so the model entry can still be removed.
    if (path_exists(file))
        remove_file(file);
}

}  // namespace

void delete_attachments(const std::shared_ptr<ScanProjectData>& data, unsigned position, unsigned index, bool group,
                        unsigned attachment)
{
    using namespace ScanProjectAccessor;
    const auto tag = geo_tag(data, position, index, group);
    if (!tag || attachment >= tag->attachments.size())
        return;
    // The name must be fetched before the erase below: with three attachments, erasing 1 moves the
    // old 2 to index 1, and the same lookup would then concern the wrong attachment.
    const std::string file = geoTagAttachmentFilename(data, position, index, attachment, group,
                                                      ScanProjectFolder::GeoTagsInput);
    tag->attachments.erase(tag->attachments.begin() + attachment);
    delete_project_file(data, file);
    const std::string tag_file = geo_tag_file(data, ScanProjectData::header_uuid(tag->header),
                                              static_cast<int>(position), group, ScanProjectFolder::GeoTagsMetadata);
    if (is_inside_project_folder(data, tag_file))
        tag->save(tag_file);
    else
        LOG_WARNING("Refused to write geo tag outside the project folder: {}", tag_file);
    LOG_INFO("Deleted attachment {} from geo tag {}", attachment, ScanProjectData::header_name(tag->header));
}

void delete_geo_tags(const std::shared_ptr<ScanProjectData>& data, unsigned position, unsigned index, bool group)
{
    using namespace ScanProjectAccessor;
    const auto tag = geo_tag(data, position, index, group);  // keeps the tag alive to the end
    if (!tag)
        return;
    // Only files are deleted in this loop and the attachment list stays whole, so the index `a`
    // keeps matching its attachment throughout.
    for (unsigned a = 0; a < tag->attachments.size(); ++a)
        delete_project_file(data, geoTagAttachmentFilename(data, position, index, a, group,
                                                           ScanProjectFolder::GeoTagsInput));
    const std::string uuid = ScanProjectData::header_uuid(tag->header);
    delete_project_file(data, geo_tag_file(data, uuid, static_cast<int>(position), group,
                                           ScanProjectFolder::GeoTagsMetadata));
    if (!group) {
        // Later tags of this position move down by one index, so a caller deleting several by
        // index should start with the highest.
        auto& tags = data->scanPositions[position]->geoTags;
        tags.erase(tags.begin() + index);
    } else {
        auto& groups = data->groupGeoTags;
        // The group entry is found by the tag's UUID rather than by `index`. Entries without a geo
        // tag are skipped, and just the first match is removed.
        const auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
            return g->geoTag && ScanProjectData::header_uuid(g->geoTag->header) == uuid;
        });
        if (it != groups.end())
            groups.erase(it);
    }
    LOG_INFO("Deleted geo tag {}", ScanProjectData::header_name(tag->header));
}

// With the hierarchy "Site", "Walls" and a tag named "A1", the last level becomes "Walls: A1". A
// second call appends the name again. Without a geo tag the name is empty and "Walls: " results;
// an empty hierarchy is left alone. No file is saved here.
void detach_into_new_group(const std::shared_ptr<ScanProjectData>& data, unsigned index)
{
    const auto group = ScanProjectAccessor::group_geo_tag(data, index);
    if (!group)
        return;
    std::vector<std::string> hierarchy = ScanProjectData::group_hierarchy(group->header);
    if (hierarchy.empty())
        return;
    const std::string name = group->geoTag ? ScanProjectData::header_name(group->geoTag->header) : std::string();
    hierarchy.back() += ": " + name;
    ScanProjectData::set_group_hierarchy(group->header, hierarchy);
}

}  // namespace Xol::GeoTagTools
