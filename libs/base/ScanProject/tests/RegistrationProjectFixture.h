/*
 * Writes a small but complete project to disk and keeps the paths and the point count that tests
 * compare with. write() sets the paths first, because the later steps build on them, then writes
 * the scan files, the geo-tag files and finally the project JSON from project_json(), returning
 * false at the first file that fails. Files and JSON refer to each other by the names and uuids
 * held as constants here, so both sides must use the same ones. Most headers are filled as typed
 * maps and converted by the program's own to_json.
 */
#pragma once
// A small registration project written by the tests themselves:
//
//   <root>/Survey.trf                        the project file of the registration tool
//   <root>/Survey.data/ScanProject.json      the scan-project JSON
//   <root>/Survey.data/PointClouds/Input/Pos1_Ab12Cd34/scan0.{rbin,pcfm,traj}
//   <root>/Survey.data/GeoTags/Metadata/geoTagCategories.json
//   <root>/Survey.data/GeoTags/Metadata/<group uuid>.json
//   <root>/Survey.data/GeoTags/Metadata/Pos1_Ab12Cd34/<uuid>.json
//   <root>/Survey.data/GeoTags/Input/Pos1_Ab12Cd34/door.jpg
//
// Two positions (Pos1_Ab12Cd34 with two images, a panoramic image, the scan and a geo tag in
// its own file; Pos2_Ef56Gh78 with one image, a panoramic image and an older geo tag embedded
// in the JSON), one camera (4000 x 3000), one mounting, one group geo tag. The stored
// "projectFile" is a Windows path of another machine. The scan's points come from the shared
// test file e57/bunnyInt32.e57 and are written with the program's own writers.

#include "Geometry/VariantEntryMap.h"
#include "File/JsonFile.h"
#include "Geometry/Matrix4x4.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "Geometry/Trajectory.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <string>
#include <vector>

namespace Xol {

// Only write() fills the paths and the point count; before it runs they are empty and 0. Nothing
// is deleted on destruction, so the caller owns the folder and its removal.
struct RegistrationProjectFixture
{
    QString root;
    QString trfFile;        // <root>/Survey.trf
    QString dataFolder;     // <root>/Survey.data
    QString projectJson;    // <root>/Survey.data/ScanProject.json
    // Number of points in scan0.rbin and of entries in scan0.pcfm; stays 0 in a new fixture
    // written without points.
    std::uint64_t pointCount = 0;

    // Does not match the folder that write() uses, so a reader that followed it would not reach
    // these files.
    static constexpr const char* kStoredProjectFile = "C:\\Users\\surveyor\\Survey.data\\ScanProject.json";
    // Position name and hash joined by an underscore, as used for folders. The JSON stores "Pos1"
    // and "Ab12Cd34" separately, so a change here must be made there too.
    static constexpr const char* kPos1 = "Pos1_Ab12Cd34";
    static constexpr const char* kPos2 = "Pos2_Ef56Gh78";
    // Serves as the file name of the group tag, as the uuid inside that file and as the reference
    // in "GroupGeoTags".
    static constexpr const char* kGroupTagUuid = "6f1c2e4a-0000-4000-8000-000000000001";
    static constexpr const char* kPositionTagUuid = "6f1c2e4a-0000-4000-8000-000000000002";
    // The category file defines these three uuids, and the position tag refers to its category,
    // value and field label through them.
    static constexpr const char* kCategoryUuid = "c0000000-0000-4000-8000-000000000001";
    static constexpr const char* kCategoryValueUuid = "c0000000-0000-4000-8000-000000000002";
    static constexpr const char* kFieldLabelUuid = "f0000000-0000-4000-8000-000000000001";

    // The typed-map JSON of a header.
    static QJsonObject map_json(const VariantEntryMap& map)
    {
        QJsonObject o;
        map.to_json(o);
        return o;
    }

    // Gives 16 values row after row, so a translation ends up at indices 3, 7 and 11. Callers pass
    // the length 16 with the data pointer, which this size has to match.
    static std::vector<double> row_major(const Matrix4x4& m)
    {
        std::vector<double> v;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                v.push_back(m(r, c));
        return v;
    }

    // Sets only the first three entries of the last column, so the result is a pure translation as
    // long as a default matrix is the identity.
    static Matrix4x4 translation(double x, double y, double z)
    {
        Matrix4x4 m;
        m(0, 3) = x;
        m(1, 3) = y;
        m(2, 3) = z;
        return m;
    }

    // Creates missing parent folders first, since QFile does not. An existing file is overwritten.
    static bool write_text(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // Compares the count because write() returns -1 on an error; an empty array succeeds with
        // 0 == 0.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // A 4-byte zero, the 8-byte count and one 2-byte word per point, 12 + 2n bytes in total. With
    // n = 0 just the 12 leading bytes remain.
    static QByteArray pcfm_bytes(std::uint64_t n)
    {
        QByteArray bytes;
        const std::uint32_t header = 0;
        // Copies the number as it lies in memory, so the file has the byte order of the machine
        // running the test.
        bytes.append(reinterpret_cast<const char*>(&header), 4);
        bytes.append(reinterpret_cast<const char*>(&n), 8);
        for (std::uint64_t i = 0; i < n; ++i) {
            // Index 0 is the first one filtered: of 25 points, those at 0, 10 and 20 get a 1.
            const std::uint16_t word = (i % 10 == 0) ? 1 : 0;  // every tenth point filtered
            bytes.append(reinterpret_cast<const char*>(&word), 2);
        }
        return bytes;
    }

    // The colour grading text of a panoramic image.
    static QString color_grading_text()
    {
        // The two adjacent raw literals are joined into one JSON object, so the comma that ends
        // the first one is needed.
        return QStringLiteral(
            R"({"WhiteBalance": {"ChromaticAdaptation": 2, "RgbWorkingSpace": 1, "ColorFilter": [1.1, 1.0, 0.9]},)"
            R"( "ExposureBias": 0.5, "TonemapOperators": {"Active": "Reinhard", "Reinhard": {"Gamma": 2.0}}})");
    }

    // Writes the project below `root` (created when missing). False when a file could not be
    // written or the scan's points could not be read.
    bool write(const QString& root_folder, bool with_points = true)
    {
        // Made absolute so that the stored paths still hold if the current directory changes.
        root = QDir(root_folder).absolutePath();
        trfFile = root + "/Survey.trf";
        dataFolder = root + "/Survey.data";
        projectJson = dataFolder + "/ScanProject.json";
        QDir().mkpath(dataFolder);
        if (!write_text(trfFile, R"({"CleanupFiles": [], "DataObjects": []})"))
            return false;

        // Scan files of Pos1.
        const QString scan_folder = dataFolder + "/PointClouds/Input/" + kPos1;
        QDir().mkpath(scan_folder);
        // Without points no scan0.rbin is written and the shared test file is not needed, yet the
        // project JSON still lists scan0.
        if (with_points) {
            PointData cloud;
            E57Reader reader;
            if (!reader.open(XOL_TESTDATA_DIR "/e57/bunnyInt32.e57") || !reader.get_range_data(0, &cloud))
                return false;
            pointCount = cloud.size();
            if (!PointDataIO::save_point_data(cloud, (scan_folder + "/scan0.rbin").toStdString()))
                return false;
        }
        // Has to follow the reading of the points, because pointCount sets how many filter words
        // are written.
        if (!write_text(scan_folder + "/scan0.pcfm", pcfm_bytes(pointCount)))
            return false;
        Trajectory trajectory;
        // Three poses at times 0, 1 and 2: (0, 0, 0), (1, 0.5, 0) and (2, 1, 0).
        for (int k = 0; k < 3; ++k) {
            Pose pose;
            pose.position = Vec3d(k, 0.5 * k, 0.0);
            pose.timestamp = k;
            trajectory.add_pose(pose);
        }
        if (!trajectory.save(scan_folder + "/scan0.traj"))
            return false;

        // Categories and geo-tag files.
        VariantEntryMap category, value, label;
        // The names "Defects", "Crack" and "Note" are stored only in this file; a tag gives just
        // the uuids, so a reader has to look the names up here.
        category.set_string("uuid", kCategoryUuid);
        category.set_name("Defects");
        value.set_string("uuid", kCategoryValueUuid);
        value.set_name("Crack");
        label.set_string("uuid", kFieldLabelUuid);
        label.set_name("Note");
        QJsonObject categories;
        QJsonObject category_entry;
        category_entry.insert("CategoryHeader", map_json(category));
        category_entry.insert("CategoryValues", QJsonArray{map_json(value)});
        categories.insert("Categories", QJsonArray{category_entry});
        categories.insert("FieldLabels", QJsonArray{map_json(label)});
        const QString metadata = dataFolder + "/GeoTags/Metadata";
        // Creates Metadata and the folder of the position in one call, before the tag files go
        // into them.
        QDir().mkpath(metadata + "/" + kPos1);
        if (!saveJsonRoot(metadata + "/geoTagCategories.json", categories))
            return false;

        // The plainest tag: a header and an empty attachment list, with no "Categories" or
        // "Fields" key at all.
        VariantEntryMap group_tag_header;
        group_tag_header.set_string("uuid", kGroupTagUuid);
        group_tag_header.set_name("Sink");
        QJsonObject group_tag;
        group_tag.insert("GeoTagHeader", map_json(group_tag_header));
        group_tag.insert("Attachments", QJsonArray{});
        // Group tags lie directly in Metadata, position tags one folder deeper under the
        // position's name.
        if (!saveJsonRoot(metadata + "/" + kGroupTagUuid + ".json", group_tag))
            return false;

        VariantEntryMap position_tag_header, attachment, link;
        position_tag_header.set_string("uuid", kPositionTagUuid);
        position_tag_header.set_name("Door");
        position_tag_header.set_int("timestamp", 1700000000);
        attachment.set_name("door photo");
        attachment.set_string("uuid", "a0000000-0000-4000-8000-000000000001");
        // A bare file name, matching the file written below GeoTags/Input/<position>. The link's
        // "Uri" is a full address and has no file here.
        attachment.set_string("Uri", "door.jpg");
        attachment.set_string("mimetype", "image/jpeg");
        attachment.set_int("type", 4);
        link.set_name("manual");
        link.set_string("Uri", "https://example.com/manual");
        link.set_int("type", 17);
        QJsonObject position_tag;
        position_tag.insert("GeoTagHeader", map_json(position_tag_header));
        position_tag.insert("Attachments", QJsonArray{map_json(attachment), map_json(link)});
        position_tag.insert("Categories",
                            QJsonArray{QJsonObject{{"CategoryUUID", kCategoryUuid}, {"CategoryValueUUID", kCategoryValueUuid}}});
        position_tag.insert("Fields", QJsonArray{QJsonObject{{"FieldLabelUUID", kFieldLabelUuid}, {"FieldValue", "check"}}});
        if (!saveJsonRoot(metadata + "/" + kPos1 + "/" + kPositionTagUuid + ".json", position_tag))
            return false;
        // The content is not an image, so tests can check that the file is found or copied, but
        // not decode it.
        if (!write_text(dataFolder + "/GeoTags/Input/" + kPos1 + "/door.jpg", "jpeg bytes"))
            return false;

        // Comes last, so in a new folder the project JSON exists only if the steps before it
        // succeeded. JsonText is requested here, while the geo-tag files use the default of
        // saveJsonRoot.
        return saveJsonRoot(projectJson, project_json(), JsonText);
    }

    // Uses no member that write() sets, so a test can take this object, alter it and save it
    // itself.
    static QJsonObject project_json()
    {
        VariantEntryMap project;
        project.set_string("projectFile", kStoredProjectFile);
        project.set_name("Survey");
        const double scene[3] = {1000.0, 2000.0, 30.0};
        project.set_double_vector("sceneTranslation", scene, 3);

        VariantEntryMap mounting;
        // Kept in a variable because data() points into the vector, which must live until the
        // values have been handed over.
        const auto mount = row_major(translation(0.0, 0.0, 1.5));
        mounting.set_double_vector("matrix", mount.data(), 16);

        // Plain JSON, not a typed map. The principal point is the image centre (4000 / 2, 3000 /
        // 2), and with fx = 2000 the half width equals the focal length, which gives a horizontal
        // view of 90 degrees.
        QJsonObject camera{{"version", 0},
                           {"name", "Front"},
                           {"hash", "cam0"},
                           {"PinholeModel",
                            QJsonObject{{"nx", 4000},
                                        {"ny", 3000},
                                        {"fx", 2000.0},
                                        {"fy", 2000.0},
                                        {"cx", 2000.0},
                                        {"cy", 1500.0},
                                        {"distortionModel", "RadiusSquared"},
                                        {"radialParameter", QJsonArray{0.01}},
                                        {"tangentialParameter", QJsonArray{0.001, 0.002}}}}};

        // Covers both ways of placing an image: with a mounting it names entry 0 of "Mountings"
        // and adds a "cop" matrix; without one it carries its own "mounting" matrix and no
        // "mountingId".
        const auto image_entry = [](const char* name, bool with_mounting) {
            VariantEntryMap h;
            h.set_name(name);
            h.set_string("suffix", "jpg");
            h.set_int("cameraId", 0);
            if (with_mounting) {
                h.set_int("mountingId", 0);
                const auto cop = row_major(translation(0.0, 0.0, 0.5));
                h.set_double_vector("cop", cop.data(), 16);
            } else {
                const auto own = row_major(translation(0.1, 0.2, 0.3));
                h.set_double_vector("mounting", own.data(), 16);
            }
            VariantEntryMap layer;
            layer.set_int("exposureStep", 2);
            return QJsonObject{{"ImageHeader", map_json(h)}, {"Layers", QJsonArray{map_json(layer)}}};
        };
        const auto pano_entry = [](const char* name) {
            VariantEntryMap h;
            h.set_name(name);
            h.set_int("mountingId", 0);
            // Stored as a string inside the map, so a reader has to parse this JSON text
            // separately.
            h.set_string("ColorGrading", color_grading_text().toStdString());
            return QJsonObject{{"PanoramicImageHeader", map_json(h)}};
        };

        VariantEntryMap pos1;
        pos1.set_name("Pos1");
        pos1.set_string("hash", "Ab12Cd34");
        // The first and only scan of this position; Pos2 has neither this key nor a "Scans" list.
        pos1.set_int("mainScan", 0);
        const auto sop1 = row_major(translation(10.0, 20.0, 1.0));
        pos1.set_double_vector("sop", sop1.data(), 16);
        VariantEntryMap scan0;
        scan0.set_name("scan0");
        scan0.set_string("type", "RangeData");
        // "GeoTags" holds just the uuid here; the tag's data is in the file of that name.
        QJsonObject position1{{"ScanPosHeader", map_json(pos1)},
                              {"Scans", QJsonArray{QJsonObject{{"ScanHeader", map_json(scan0)}}}},
                              {"Images", QJsonArray{image_entry("img0", true), image_entry("img1", false)}},
                              {"PanoramicImages", QJsonArray{pano_entry("pano0")}},
                              {"GeoTags", QJsonArray{kPositionTagUuid}}};

        VariantEntryMap pos2;
        pos2.set_name("Pos2");
        pos2.set_string("hash", "Ef56Gh78");
        const auto sop2 = row_major(translation(-5.0, 3.0, 0.0));
        pos2.set_double_vector("sop", sop2.data(), 16);
        VariantEntryMap old_tag;  // the older form: metadata and one attachment in the JSON
        old_tag.set_name("Window");
        old_tag.set_string("suffix", "png");
        // In this form "type" is the MIME type as text, while attachments in tag files have
        // "mimetype" for it and an int as "type".
        old_tag.set_string("type", "image/png");
        old_tag.set_int("timestamp", 1600000000);
        old_tag.set_int("scanPointTimestamp", 12);
        // The tag is an object without a uuid, where Pos1 has a string, so a reader must handle
        // both. "img0" and "pano0" occur in Pos1 too: image names are unique only within a
        // position.
        QJsonObject position2{{"ScanPosHeader", map_json(pos2)},
                              {"Images", QJsonArray{image_entry("img0", true)}},
                              {"PanoramicImages", QJsonArray{pano_entry("pano0")}},
                              {"GeoTags", QJsonArray{QJsonObject{{"GeoTagHeader", map_json(old_tag)}}}}};

        // Gives only the uuid and the group path; the tag's name, "Sink", is found in its own
        // file.
        VariantEntryMap group;
        group.set_string("uuid", kGroupTagUuid);
        group.set_string_vector("groupHierarchy", {"Floor 1", "Kitchen"});

        return QJsonObject{{"ProjectHeader", map_json(project)},
                           {"Mountings", QJsonArray{map_json(mounting)}},
                           {"Cameras", QJsonArray{camera}},
                           {"ScanPositions", QJsonArray{position1, position2}},
                           {"GroupGeoTags", QJsonArray{map_json(group)}}};
    }
};

}  // namespace Xol
