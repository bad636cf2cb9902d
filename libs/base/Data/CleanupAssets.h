#pragma once
// Named cleanups of a project ("CleanupFiles" in the project file): each a saved set of
// point-cleaning steps whose file is "<folder>/Cleanups/<hash id>.3dedit". This holds the
// collection and its files; reading and writing the steps belongs to the cleanup interface
// of the point clouds.

#include "Data/HashedMiniAsset.h"

namespace Xol {

class AppDataCleanupAsset : public HashedMiniAsset
{
public:
    using HashedMiniAsset::HashedMiniAsset;
    // Deletes the cleanup file; a missing file is no error.
    void remove_files(const QString& folder) override;
};

// "<folder>/Cleanups/<hash id>.3dedit"
QString cleanup_file_path(const HashedMiniAsset& asset, const QString& folder);
// Whether that path stays inside the folder (a "Cleanups" that is a symbolic link to another
// folder does not); an error in the log when not. Cleanup files are written, read and removed
// only then.
bool cleanup_file_confined(const QString& path, const QString& folder);

class AppDataCleanupAssetMap : public HashedMiniAssetMap
{
public:
    AppDataCleanupAssetMap() : HashedMiniAssetMap(false, QString()) {}

    // A new empty cleanup, whatever the element holds.
    HashedMiniAssetPtr create_asset(const QJsonObject& element) override;
    // Asks "Do you really want to delete?" (title "Delete Cleanup") through the installed
    // user prompt; true only for Yes.
    bool is_deletable(QWidget* parent) override;
};

}  // namespace Xol
