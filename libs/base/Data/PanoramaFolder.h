#pragma once
// A folder of panorama files (".pano") inside the project's data folder, with three switches
// per panorama kept in the folder's "Info.db":
//
//   { "<folder name>": [ { "FileName": "<complete base name>", "Enabled": true,
//                          "UseForTexturing": false, "UseForLocations": false }, ... ] }
//
// The project file stores only the folder names ("PanoramaFolders"). The switches are
// written when the folder entry is discarded (the project is cleared or replaced).

#include <QString>

#include <vector>

namespace Xol {

class PanoramaFolder
{
public:
    struct Image
    {
        QString file;  // absolute path of the ".pano" file
        bool enabled = true;
        bool use_for_texturing = false;
        bool use_for_locations = false;
    };

    PanoramaFolder() = default;
    explicit PanoramaFolder(const QString& name) : name(name) {}

    // Lists "<data folder>/<name>/*.pano" by name (printing the folder and each file in
    // the log) and applies the switches of "Info.db". A name that leads out of the data
    // folder ("../x", or a symbolic link to a folder elsewhere) gives no images and an empty
    // path, so no "Info.db" is written; a panorama file that links out is not listed.
    void scan(const QString& data_folder);
    void load_info();
    // Writes "Info.db" ("Not existing folder path: " in the log when the folder does
    // not exist; "Error storing meta data" when the write fails).
    bool save_info() const;

    QString name;
    QString path;
    std::vector<Image> images;
};

}  // namespace Xol
