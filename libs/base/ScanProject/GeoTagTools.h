#pragma once
// Editing of a project's geo tags: delete one attachment, delete one geo tag with its files,
// move a group geo tag into a group of its own. Files are only deleted or written inside the
// project folder.

#include "ScanProject/ScanProjectData.h"

#include <memory>

namespace Xol::GeoTagTools {

// Removes attachment `attachment` of the geo tag, deletes its file and saves the geo tag. An
// index not below the attachment count changes nothing.
void delete_attachments(const std::shared_ptr<ScanProjectData>& data, unsigned position, unsigned index, bool group,
                        unsigned attachment);
// Deletes the files of every attachment and the geo tag's own file, then removes the tag from
// the model.
void delete_geo_tags(const std::shared_ptr<ScanProjectData>& data, unsigned position, unsigned index, bool group);
// Appends ": " and the geo tag's name to the last name of the group geo tag's hierarchy.
void detach_into_new_group(const std::shared_ptr<ScanProjectData>& data, unsigned index);

}  // namespace Xol::GeoTagTools
