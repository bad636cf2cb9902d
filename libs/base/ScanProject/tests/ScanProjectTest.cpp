/*
 * Tests the loading of scan projects from JSON and the accessor functions that derive file paths,
 * camera matrices, mountings and poses from the loaded data. Small builders put project JSON
 * together in memory, while the RegistrationProject suite writes one project to a temporary
 * directory and loads it from disk. Either way the result is a ScanProjectData, which the tests
 * inspect directly or through SPA, the alias of the accessor namespace. Log output is part of the
 * checked behaviour, so a capture must be started before the call under test and fetched after it;
 * gtest allows one open capture per stream.
 */
#include "Image/Camera.h"
#include "PointCloud/IO/PointDataIO.h"
#include "PointCloud/PointData.h"
#include "Image/ColorGrading.h"
#include "PointCloud/PointFilterMask.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "ScanProject/ScanProjectData.h"
#include "Utils/tests/LogLines.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"
#include "Utils/Logger.h"
#include "Geometry/Trajectory.h"
#include "Utils/tests/StreamCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Xol;
namespace SPA = Xol::ScanProjectAccessor;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

QJsonObject header_json(std::initializer_list<std::pair<const char*, QJsonObject>> entries)
{
    QJsonObject o;
    for (const auto& [key, value] : entries)
        o.insert(key, value);
    return o;
}

// Gives the typed form in which header entries are stored: str("A") becomes {"type": "string",
// "value": "A"}.
QJsonObject str(const char* v)
{
    return QJsonObject{{"type", "string"}, {"value", v}};
}

// A null argument leaves the key out altogether instead of storing an empty value. That is how a
// position without a name or without a hash is made.
QJsonObject position_json(const char* name, const char* hash)
{
    QJsonObject h;
    if (name)
        h.insert("name", str(name));
    if (hash)
        h.insert("hash", str(hash));
    return QJsonObject{{"ScanPosHeader", h}};
}

// Holds just enough for from_json() to succeed, even with no positions. Tests start from this and
// add or remove a single thing, so a failed read can be traced to that change.
QJsonObject minimal_project(const QJsonArray& positions)
{
    return QJsonObject{{"ProjectHeader", QJsonObject{}},
                       {"Mountings", QJsonArray{}},
                       {"Cameras", QJsonArray{}},
                       {"ScanPositions", positions}};
}

// A project built in memory with the given positions, project file and cameras.
std::shared_ptr<ScanProjectData> project_with(const QJsonArray& positions, const std::string& project_file,
                                              const QJsonArray& cameras = {})
{
    // insert() replaces the empty "Cameras" array that minimal_project() has put there.
    QJsonObject o = minimal_project(positions);
    o.insert("Cameras", cameras);
    auto p = std::make_shared<ScanProjectData>();
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. A
    // failed read is recorded and the partly filled project is still returned.
    EXPECT_TRUE(p->from_json(o));
    // The JSON has an empty ProjectHeader, so the path has to be set after reading. The accessors
    // take the project folder from it, as in "/survey/ScanProject.json" giving paths below
    // "/survey".
    ScanProjectData::set_project_file(p->header, project_file);
    return p;
}

// Sends a "sop" matrix, given row by row, through JSON and back out as the pose of position 0. The
// vector may be shorter than 16 to test a missing pose. The text of scene is not used: any
// non-null pointer sets the scene translation to (1, 2, 3), and add tells the accessor whether to
// apply it.
Matrix4x4 pose_of(std::vector<double> rows, const char* scene = nullptr, bool add = true)
{
    VariantEntryMap h;
    h.set_name("P");
    h.set_string("hash", "h");
    h.set_double_vector("sop", rows.data(), rows.size());
    // Writing the header with to_json() keeps the vector in the same format that from_json()
    // expects.
    QJsonObject hj;
    h.to_json(hj);
    auto p = project_with(QJsonArray{QJsonObject{{"ScanPosHeader", hj}}}, "/p/x.json");
    if (scene) {
        const double t[3] = {1, 2, 3};
        p->header.set_double_vector("sceneTranslation", t, 3);
    }
    return SPA::scan_position_pose(p, 0, add);
}

// Shares one project on disk among the tests of this suite, while each test loads its own
// ScanProjectData. The directory is not untouched between tests, since loading also writes a
// converted geo tag into it.
class RegistrationProject : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the project is written a single time. The
    // directory has to exist before the fixture can write to it.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        fixture_ = new RegistrationProjectFixture();
        ASSERT_TRUE(fixture_->write(dir_->path()));
    }
    // Deleting the QTemporaryDir also removes the directory and the project in it.
    static void TearDownTestSuite()
    {
        delete fixture_;
        delete dir_;
    }
    // Static because gtest creates a new fixture object for each test. As pointers they stay null
    // until SetUpTestSuite() runs, so no directory is created at program start.
    static QTemporaryDir* dir_;
    static RegistrationProjectFixture* fixture_;
};
QTemporaryDir* RegistrationProject::dir_ = nullptr;
RegistrationProjectFixture* RegistrationProject::fixture_ = nullptr;

}  // namespace

TEST_F(RegistrationProject, LoadsEveryItemAndResolvesItsFiles)
{
    auto p = std::make_shared<ScanProjectData>();
    ASSERT_TRUE(p->load_project(fixture_->projectJson.toStdString()));
    const std::string folder = fixture_->dataFolder.toStdString();
    EXPECT_EQ(SPA::project_file(p), fixture_->projectJson.toStdString());
    EXPECT_EQ(SPA::project_folder(p), folder);

    // ASSERT is used where later lines index into a container or follow a pointer, as going on
    // after a failure would read out of bounds. EXPECT is used where the test can continue.
    ASSERT_EQ(p->num_scan_positions(), 2u);
    ASSERT_EQ(p->cameras.size(), 1u);
    EXPECT_EQ(p->cameras[0]->nx, 4000);
    ASSERT_NE(p->cameras[0]->distortion, nullptr);
    ASSERT_EQ(p->mountings.size(), 1u);
    EXPECT_EQ(SPA::num_images(p, 0), 2u);
    EXPECT_EQ(SPA::num_images(p, 1), 1u);
    EXPECT_EQ(SPA::num_panoramic_images(p, 1), 1u);
    // The folder of a position is its name and its hash joined by an underscore.
    EXPECT_EQ(SPA::scan_position_folder(p, 0), "Pos1_Ab12Cd34");
    EXPECT_EQ(SPA::main_scan_id(p, 0), 0);
    // 0 is a valid scan index, so the absence of a main scan is told by -1.
    EXPECT_EQ(SPA::main_scan_id(p, 1), -1);
    int64_t step = 0;
    EXPECT_TRUE(SPA::image(p, 0, 0)->layers.at(0)->header.get_int("exposureStep", step));
    EXPECT_EQ(step, 2);

    // Scan files written by the program's own writers, read back through their names.
    const std::string pos_folder = folder + "/PointClouds/Input/Pos1_Ab12Cd34/";
    EXPECT_EQ(SPA::point_cloud_file(p, 0, 0, ScanProjectFolder::PointCloudsInput), pos_folder + "scan0.rbin");
    EXPECT_EQ(SPA::point_filter_file(p, 0, 0, ScanProjectFolder::PointCloudsInput), pos_folder + "scan0.pcfm");
    EXPECT_EQ(SPA::trajectory_file(p, 0, 0, ScanProjectFolder::PointCloudsInput), pos_folder + "scan0.traj");
    EXPECT_EQ(SPA::main_scan_point_cloud(p, 0, "filtered", ScanProjectFolder::PointCloudsInput),
              pos_folder + "scan0_filtered.rbin");
    EXPECT_EQ(SPA::thumbnail_file(p, 0), pos_folder + "scan0_thumb.bin");
    PointData cloud;
    ASSERT_TRUE(PointDataIO::load_point_data(cloud, SPA::point_cloud_file(p, 0, 0, ScanProjectFolder::PointCloudsInput)));
    EXPECT_EQ(cloud.size(), fixture_->pointCount);
    // The lower limit keeps the comparison before it from being met by two tiny or empty clouds.
    EXPECT_GT(cloud.size(), 1000u);
    PointFilterMask mask;
    ASSERT_TRUE(mask.load(SPA::point_filter_file(p, 0, 0, ScanProjectFolder::PointCloudsInput)));
    // The filter file holds one entry per point, so its size has to agree with that of the cloud
    // from the same scan.
    EXPECT_EQ(mask.size(), cloud.size());
    EXPECT_TRUE(mask.test(0, 0xFFFF));
    EXPECT_FALSE(mask.test(1, 0xFFFF));
    Trajectory trajectory;
    ASSERT_TRUE(trajectory.load(QString::fromStdString(SPA::trajectory_file(p, 0, 0, ScanProjectFolder::PointCloudsInput))));
    EXPECT_EQ(trajectory.size(), 3u);

    EXPECT_EQ(SPA::image_name(p, 0, 1, ScanProjectFolder::ImagesUndistorted),
              folder + "/Images/3_Undistorted/Pos1_Ab12Cd34/img1.jpg");
    EXPECT_EQ(SPA::panoramic_image_file(p, 1, 0, ScanProjectFolder::PanoramicImagesInput),
              folder + "/PanoramicImages/Input/Pos2_Ef56Gh78/pano0.pano");

    // Mountings: "matrix" x inverse("cop"); the image's own "mounting" without a mounting id.
    EXPECT_DOUBLE_EQ(SPA::mounting_matrix(p, 0, 0)(2, 3), 1.0);
    EXPECT_DOUBLE_EQ(SPA::mounting_matrix(p, 0, 1)(1, 3), 0.2);
    EXPECT_DOUBLE_EQ(SPA::panoramic_image_mounting(p, 0, 0)(2, 3), 1.5);

    const auto grading = SPA::color_grading(p, 0, 0);
    ASSERT_NE(grading, nullptr);
    EXPECT_FLOAT_EQ(grading->exposure_bias, 0.5f);
    // The active operator is kept as an index. Looking it up by name keeps the test independent of
    // the order of the operators.
    EXPECT_EQ(grading->active_operator_index, grading->operator_index("Reinhard"));
    EXPECT_EQ(grading->chromatic_adaptation, 2);

    const Matrix4x4 pose = SPA::scan_position_pose(p, 0, true);
    // The first matrix includes the scene translation and the last one does not: 1010 against 10
    // in x, so the scene contributes 1000.
    EXPECT_DOUBLE_EQ(pose(0, 3), 1010.0);
    EXPECT_DOUBLE_EQ(pose(1, 3), 2020.0);
    EXPECT_DOUBLE_EQ(SPA::scan_position_pose(p, 0, false)(0, 3), 10.0);

    // Geo tags: the group tag, the position tag from its file, the converted older tag.
    ASSERT_EQ(p->groupGeoTags.size(), 1u);
    // The last argument chooses the list: true reads the tags of the group, false those of the
    // position.
    EXPECT_EQ(ScanProjectData::header_name(SPA::geo_tag(p, 0, 0, true)->header), "Sink");
    // The result holds indices of group tags, not names; 0 is the one group tag checked above.
    EXPECT_EQ(SPA::group_hierarchies(p, {"Floor 1", "Kitchen"}), std::vector<unsigned>{0});
    const auto door = SPA::geo_tag(p, 0, 0, false);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->attachments.size(), 2u);
    EXPECT_EQ(door->categories.size(), 1u);
    EXPECT_EQ(door->fields.size(), 1u);
    EXPECT_EQ(SPA::geoTagAttachmentFilename(p, 0, 0, 0, false, ScanProjectFolder::GeoTagsInput),
              folder + "/GeoTags/Input/Pos1_Ab12Cd34/door.jpg");
}

// Position 1 carries its geo tag inside the project JSON in the older layout. Loading converts it
// in memory and writes it as a file of its own, and the test checks both results against each
// other.
TEST_F(RegistrationProject, OlderEmbeddedGeoTagIsConvertedSavedAndReloads)
{
    auto p = std::make_shared<ScanProjectData>();
    // The captured text is dropped. The capture only keeps the output of the load out of the test
    // log.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(p->load_project(fixture_->projectJson.toStdString()));
    GetCapturedStdout();
    const auto tag = SPA::geo_tag(p, 1, 0, false);
    ASSERT_NE(tag, nullptr);
    // The id is not known beforehand, so the test checks its length, 32 hex digits and 4 hyphens,
    // and then uses it to build the expected file name.
    const std::string uuid = ScanProjectData::header_uuid(tag->header);
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_FALSE(tag->header.contains("suffix"));
    EXPECT_FALSE(tag->header.contains("scanPointTimestamp"));
    // The variable is used again for the attachment's timestamp. Checking the return value of
    // get_int() each time keeps a value left from the previous read from being taken for a new
    // one.
    int64_t t = 0;
    EXPECT_TRUE(tag->header.get_int("trajectoryTimestamp", t));
    EXPECT_EQ(t, 12);
    ASSERT_EQ(tag->attachments.size(), 1u);
    const VariantEntryMap& a = tag->attachments[0]->header;
    // The older tag's suffix is gone from the tag header; the file extension now shows up in the
    // uri of the attachment, while the attachment's name stays "Window".
    EXPECT_EQ(ScanProjectData::header_uri(a), "Window.png");
    EXPECT_EQ(ScanProjectData::header_uuid(a), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(ScanProjectData::header_name(a), "Window");
    EXPECT_EQ(tag->attachments[0]->type(), GeoTag::PICTURE);
    EXPECT_TRUE(a.get_int("timestamp", t));
    EXPECT_EQ(t, 1600000000);

    const std::string file = SPA::geo_tag_file(p, uuid, 1, false, ScanProjectFolder::GeoTagsMetadata);
    EXPECT_EQ(file, fixture_->dataFolder.toStdString() + "/GeoTags/Metadata/Pos2_Ef56Gh78/" + uuid + ".json");
    GeoTag reread;
    // The categories come from the project, not from the tag file, so they have to be passed in.
    ASSERT_TRUE(reread.load(file, p->geoTagCategories));
    EXPECT_EQ(ScanProjectData::header_name(reread.header), "Window");
    ASSERT_EQ(reread.attachments.size(), 1u);
    EXPECT_EQ(ScanProjectData::header_uri(reread.attachments[0]->header), "Window.png");
}

// The project JSON contains the path under which it was saved elsewhere. Geo tag files are looked
// up while reading, so the real path must be known before from_json() gets to them and cannot be
// set afterwards.
TEST_F(RegistrationProject, ProjectFolderComesFromTheLoadedPathNotTheStoredOne)
{
    QJsonObject root;
    ASSERT_TRUE(loadJsonRoot(fixture_->projectJson, root));

    // Read with the stored path of the other machine, the geo-tag files are not found.
    ScanProjectData stored;
    CaptureStderr();
    EXPECT_FALSE(stored.from_json(root));
    // The folder keeps its backslashes while the parts added to it use "/". Only the start of the
    // message is searched for, as the file name follows it.
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Could not load geo tag: C:\\Users\\surveyor\\Survey.data/GeoTags/Metadata/"),
              std::string::npos);
    std::string file;
    // The header is still readable after the failed read: what was read before the failure is
    // kept.
    EXPECT_TRUE(stored.header.get_string("projectFile", file));
    EXPECT_EQ(file, RegistrationProjectFixture::kStoredProjectFile);

    // Given the file being read, they are.
    ScanProjectData given;
    EXPECT_TRUE(given.from_json(root, fixture_->projectJson.toStdString()));
    EXPECT_EQ(given.groupGeoTags.size(), 1u);

    // A relative path is made absolute with "/" separators.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(fixture_->root));
    auto relative = std::make_shared<ScanProjectData>();
    // The result is stored and checked only after the working directory has been restored. That
    // directory belongs to the whole process, and an ASSERT returning here would leave it changed
    // for all later tests.
    const bool ok = relative->load_project("Survey.data/ScanProject.json");
    QDir::setCurrent(cwd);
    ASSERT_TRUE(ok);
    EXPECT_EQ(SPA::project_file(relative), fixture_->projectJson.toStdString());
}

TEST(ScanProjectData, ReadRulesAndPartialState)
{
    // positions is checked for failed reads too, because a failure leaves the positions read so
    // far in place. err is compared with the whole log text, so "" demands that nothing is logged.
    struct Case
    {
        const char* what;
        QJsonObject json;
        bool ok;
        std::size_t positions;
        const char* err;
    };
    // Integer values are stored as strings in the JSON, here "2", with the type given next to
    // them.
    const QJsonObject layer{{"exposureStep", QJsonObject{{"type", "int"}, {"value", "2"}}}};
    QJsonObject no_layers = position_json("A", "a");
    no_layers.insert("Images", QJsonArray{QJsonObject{{"ImageHeader", QJsonObject{}}}});
    QJsonObject empty_layers = position_json("A", "a");
    empty_layers.insert("Images", QJsonArray{QJsonObject{{"ImageHeader", QJsonObject{}}, {"Layers", QJsonArray{}}}});
    // Has the same hash as position A and a scan without a header. It is dropped as a duplicate,
    // but its contents are still read, so the broken scan makes the whole load fail.
    QJsonObject bad_scan = position_json("B", "a");
    bad_scan.insert("Scans", QJsonArray{QJsonObject{}});
    QJsonObject missing_mountings = minimal_project({});
    missing_mountings.remove("Mountings");
    QJsonObject unknown_type = minimal_project({});
    unknown_type.insert("ProjectHeader", QJsonObject{{"x", QJsonObject{{"type", "float"}, {"value", 1}}}});
    // Version 0 is accepted, as the camera tests further down show; version 1 is refused and fails
    // the load.
    QJsonObject refused_camera = minimal_project({});
    refused_camera.insert("Cameras", QJsonArray{QJsonObject{{"version", 1}, {"name", "c"}}});
    QJsonObject no_pano_header = position_json("A", "a");
    no_pano_header.insert("PanoramicImages", QJsonArray{QJsonObject{}});
    QJsonObject refused_old_tag = position_json("A", "a");
    refused_old_tag.insert("GeoTags", QJsonArray{QJsonObject{{"name", "x"}}});

    // A position counts once its header and hash are accepted, before its images, scans and tags
    // are read. So an image without "Layers" fails with 1 position, while a position without
    // "ScanPosHeader" fails with 0. A duplicated hash alone is no failure: of A, B and C with
    // hashes a, a and c two remain and the read succeeds.
    const Case cases[] = {
        {"empty project", minimal_project({}), true, 0, ""},
        {"missing Mountings", missing_mountings, false, 0, ""},
        {"unknown value type", unknown_type, false, 0, "VariantEntryMap: unknown type for key: x\n"},
        {"refused camera", refused_camera, false, 0, "Unsupported version.\n"},
        {"position without hash after one good",
         minimal_project({position_json("A", "a"), position_json("NoHash", nullptr)}), false, 1,
         "Could not get hash of scanpos NoHash\n"},
        {"duplicate hash dropped", minimal_project({position_json("A", "a"), position_json("B", "a"), position_json("C", "c")}),
         true, 2, "Detected duplicated hash a for scanpos B\n"},
        {"dropped duplicate still read to its end", minimal_project({position_json("A", "a"), bad_scan}), false, 1,
         "Detected duplicated hash a for scanpos B\n"},
        {"image without Layers", minimal_project({no_layers}), false, 1, ""},
        {"image with empty Layers", minimal_project({empty_layers}), true, 1, ""},
        {"panoramic image without header", minimal_project({no_pano_header}), false, 1, ""},
        {"position without ScanPosHeader", minimal_project({QJsonObject{}}), false, 0, ""},
        {"older geo tag without GeoTagHeader", minimal_project({refused_old_tag}), false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so that no positions from the case before are counted.
        ScanProjectData p;
        CaptureStderr();
        EXPECT_EQ(p.from_json(c.json), c.ok);
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.err);
        EXPECT_EQ(p.num_scan_positions(), c.positions);
    }

    // The duplicate's successor moves up one place.
    ScanProjectData p;
    CaptureStderr();
    ASSERT_TRUE(p.from_json(minimal_project({position_json("A", "a"), position_json("B", "a"), position_json("C", "c")})));
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    // An index into scanPositions therefore need not match the index in the JSON array: C is entry
    // 2 there and entry 1 here.
    EXPECT_EQ(ScanProjectData::header_name(p.scanPositions[1]->header), "C");

    // A layer object is a whole header map; the constructor's 0 does not survive.
    QJsonObject with_layer = position_json("A", "a");
    with_layer.insert("Images", QJsonArray{QJsonObject{{"ImageHeader", QJsonObject{}}, {"Layers", QJsonArray{layer}}}});
    // Reads into the same object, which still holds A and C without images. Finding an image at
    // position 0 afterwards shows that a new read replaces the old positions and does not add to
    // them.
    ASSERT_TRUE(p.from_json(minimal_project({with_layer})));
    int64_t step = 0;
    EXPECT_TRUE(p.scanPositions[0]->images[0]->layers[0]->header.get_int("exposureStep", step));
    EXPECT_EQ(step, 2);
}

TEST(ScanProjectData, LoadProjectFailures)
{
    QTemporaryDir dir;
    // One object serves for both loads, so a failed load must not keep a later one from
    // succeeding.
    ScanProjectData p;
    CaptureStderr();
    EXPECT_FALSE(p.load_project((dir.path() + "/missing.json").toStdString()));
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Could not load project: " + (dir.path() + "/missing.json").toStdString()),
              std::string::npos);

    ASSERT_TRUE(saveJsonRoot(dir.path() + "/empty.json", minimal_project({})));
    ASSERT_TRUE(p.load_project((dir.path() + "/empty.json").toStdString()));
    std::string file;
    // The saved JSON has an empty ProjectHeader, so this path can only come from the argument of
    // load_project().
    EXPECT_TRUE(p.header.get_string("projectFile", file));
    EXPECT_EQ(file, (dir.path() + "/empty.json").toStdString());
}

// The setters treat one value as "not set" and remove the key for it: "" for the uuid, -1 for the
// timestamp and an empty list for the group hierarchy. A timestamp of 0 is a real value and is
// kept.
TEST(ScanProjectData, HeaderFunctions)
{
    VariantEntryMap h;
    ScanProjectData::set_header_uuid(h, "u");
    EXPECT_EQ(ScanProjectData::header_uuid(h), "u");
    ScanProjectData::set_header_uuid(h, "");
    EXPECT_FALSE(h.contains("uuid"));
    EXPECT_EQ(ScanProjectData::header_uuid(h), "");
    ScanProjectData::set_header_timestamp(h, 0);
    // Starts at a value that is neither 0 nor -1, so the 0 checked next must have come from the
    // header.
    int64_t t = -5;
    EXPECT_TRUE(h.get_int("timestamp", t));
    EXPECT_EQ(t, 0);
    ScanProjectData::set_header_timestamp(h, -1);
    EXPECT_FALSE(h.contains("timestamp"));
    // An entry of another type is not converted to text; the name reads as empty.
    h.set_int("name", 3);
    EXPECT_EQ(ScanProjectData::header_name(h), "");
    ScanProjectData::set_group_hierarchy(h, {"a", "b"});
    EXPECT_EQ(ScanProjectData::group_hierarchy(h), (std::vector<std::string>{"a", "b"}));
    ScanProjectData::set_group_hierarchy(h, {});
    EXPECT_FALSE(h.contains("groupHierarchy"));

    ScanProjectData p;
    // Presence and content are judged separately. Four values make has_scene_translation() true,
    // but scene_translation() wants exactly three and falls back to zero.
    const double four[4] = {1, 2, 3, 4};
    p.header.set_double_vector("sceneTranslation", four, 4);
    EXPECT_TRUE(p.has_scene_translation());
    EXPECT_EQ(p.scene_translation(), Vec3d(0, 0, 0));
}

// Stem and extension together always give back the file name: "b.tar" and ".gz" for "b.tar.gz",
// "c" and "." for "c.". Both "/" and "\" separate folders, repeated separators before the name are
// dropped, and a root keeps its slash. A leading dot does not start an extension, so ".hidden" and
// ".." are all stem.
TEST(ScanProjectAccessor, PathParts)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* extension;
        const char* stem;
    };
    const Case cases[] = {
        {"C:/p.json", "C:/", ".json", "p"},
        {"C:/a/p.json", "C:/a", ".json", "p"},
        {"C:\\a\\b\\p.json", "C:\\a\\b", ".json", "p"},
        {"/p.json", "/", ".json", "p"},
        {"/a//b.tar.gz", "/a", ".gz", "b.tar"},
        {"/a/.hidden", "/a", "", ".hidden"},
        {"/a/..", "/a", "", ".."},
        {"/a/noext", "/a", "", "noext"},
        {"p.json", "", ".json", "p"},
        {"/a\\b/c.", "/a\\b", ".", "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SPA::path_folder(c.path), c.folder);
        EXPECT_EQ(SPA::path_extension(c.path), c.extension);
        EXPECT_EQ(SPA::path_stem(c.path), c.stem);
    }
    // A plain name is a single path component. Empty names, "." and "..", both separators and the
    // colon of a drive are refused, since joining such a name could lead out of the intended
    // folder. "..a" passes because the dots matter only when they are the whole name.
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "C:x", "../up", "/abs"})
        EXPECT_FALSE(SPA::is_plain_name(name)) << name;
    for (const char* name : {"Pos1_Ab12Cd34", "a.b", "..a", "6f1c2e4a-0000"})
        EXPECT_TRUE(SPA::is_plain_name(name)) << name;

    EXPECT_EQ(SPA::folder_name(0), "Images/0_Layers");
    // The number inside a folder name is not the index: index 2 is the folder that starts with
    // "1_".
    EXPECT_EQ(SPA::folder_name(2), "Images/1_MergedLayers");
    EXPECT_EQ(SPA::folder_name(16), "GeoTags/Metadata");
    // 16 is the last valid index. Values outside the range give an empty string.
    EXPECT_EQ(SPA::folder_name(17), "");
    EXPECT_EQ(SPA::folder_name(-1), "");
}

TEST(ScanProjectAccessor, FolderAndFileNames)
{
    // Three scans that differ in their type. Only the exact spelling "RangeData" leads to ".rbin";
    // the lower-case form and a missing type both give ".bin".
    VariantEntryMap scan_rd, scan_lower, scan_none;
    scan_rd.set_name("s0");
    scan_rd.set_string("type", "RangeData");
    scan_lower.set_name("s1");
    scan_lower.set_string("type", "rangedata");
    scan_none.set_name("s2");
    QJsonObject a, b, c, d;
    scan_rd.to_json(a);
    scan_lower.to_json(b);
    scan_none.to_json(c);
    // The fourth scan has an empty header. It is in range but has no name, which is a different
    // case from an index past the end.
    QJsonArray scans{QJsonObject{{"ScanHeader", a}}, QJsonObject{{"ScanHeader", b}}, QJsonObject{{"ScanHeader", c}},
                     QJsonObject{{"ScanHeader", d}}};
    QJsonObject named = position_json("Pos1", "Ab12Cd34");
    named.insert("Scans", scans);
    QJsonObject no_hash = position_json("Pos1", "h1");
    no_hash.insert("Scans", scans);
    QJsonObject no_name = position_json(nullptr, "h2");
    no_name.insert("Scans", scans);
    QJsonObject unsafe = position_json("..", "h3");
    unsafe.insert("Scans", scans);
    QJsonObject unsafe2 = position_json("x/../../etc", "h4");
    unsafe2.insert("Scans", scans);
    // The order fixes the indices used below: 0 complete, 1 to lose its hash, 2 without a name, 3
    // named "..", 4 with separators in its name.
    auto p = project_with({named, no_hash, no_name, unsafe, unsafe2}, "C:\\survey\\ScanProject.json");
    // Every position of a file has a "hash"; drop it (and a name) afterwards for the folder rules.
    p->scanPositions[1]->header.remove("hash");
    p->scanPositions[2]->header.remove("name");

    struct Case
    {
        unsigned i;
        const char* folder;
        const char* s0;
        const char* s1;
        const char* s2;
    };
    // Without a hash the folder is the name alone, but without a usable name there is no folder,
    // and each file name below it is empty as well. The expected paths mix separators because the
    // project folder is kept as written and the rest is joined with "/".
    const Case cases[] = {
        {0, "Pos1_Ab12Cd34", "C:\\survey/PointClouds/Input/Pos1_Ab12Cd34/s0.rbin",
         "C:\\survey/PointClouds/Input/Pos1_Ab12Cd34/s1.bin", "C:\\survey/PointClouds/Input/Pos1_Ab12Cd34/s2.bin"},
        {1, "Pos1", "C:\\survey/PointClouds/Input/Pos1/s0.rbin", "C:\\survey/PointClouds/Input/Pos1/s1.bin",
         "C:\\survey/PointClouds/Input/Pos1/s2.bin"},
        {2, "", "", "", ""},
        {4, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(SPA::scan_position_folder(p, c.i), c.folder);
        EXPECT_EQ(SPA::point_cloud_file(p, c.i, 0, ScanProjectFolder::PointCloudsInput), c.s0);
        EXPECT_EQ(SPA::point_cloud_file(p, c.i, 1, ScanProjectFolder::PointCloudsInput), c.s1);
        EXPECT_EQ(SPA::point_cloud_file(p, c.i, 2, ScanProjectFolder::PointCloudsInput), c.s2);
    }
    // The check applies to the joined folder name, not to the position name alone. Position 4
    // still contains separators after joining and is refused.
    EXPECT_EQ(SPA::scan_position_folder(p, 3), ".._h3");  // a plain name once joined to its hash
    EXPECT_EQ(SPA::trajectory_file(p, 0, 0, ScanProjectFolder::PointCloudsInput),
              "C:\\survey/PointClouds/Input/Pos1_Ab12Cd34/s0.traj");

    CaptureStderr();
    EXPECT_EQ(SPA::point_filter_file(p, 0, 3, ScanProjectFolder::PointCloudsInput), "");
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "scan_name: No base name for scan\n");
    EXPECT_EQ(SPA::point_filter_file(p, 0, 9, ScanProjectFolder::PointCloudsInput), "");

    // One warning per call for a bad position; scan_type stays silent.
    CaptureStdout();
    // Range warnings go to stdout, while the message about a missing name above goes to stderr, so
    // the other stream is captured here.
    EXPECT_EQ(SPA::point_cloud_file(p, 7, 0, ScanProjectFolder::PointCloudsInput), "");
    EXPECT_EQ(SPA::scan_type(p, 7, 0), "");
    EXPECT_EQ(SPA::image(p, 0, 3), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "WARNING: scanposid 7 out of range.\n"
                                   "WARNING: imageid 3 of scanposid 0 out of range (#images=0)\n");

    // No project file: scan names are "".
    ScanProjectData::set_project_file(p->header, "");
    EXPECT_EQ(SPA::project_folder(p), "");
    EXPECT_EQ(SPA::point_cloud_file(p, 0, 0, ScanProjectFolder::PointCloudsInput), "");
    CaptureStderr();
    EXPECT_EQ(SPA::thumbnail_file(p, 0), "");
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Need an associated mainScan to get point cloud\n");
}

TEST(ScanProjectAccessor, ImageNamesAndCameraSizes)
{
    // The first camera scales evenly, the second has no size to scale from, and the third, 1000 x
    // 333, makes rounding visible.
    const QJsonArray cameras{
        QJsonObject{{"version", 0},
                    {"name", "c"},
                    {"PinholeModel",
                     QJsonObject{{"nx", 4000}, {"ny", 3000}, {"fx", 2000}, {"fy", 2100}, {"cx", 1990}, {"cy", 1490}, {"skew", 2}}}},
        QJsonObject{{"version", 0}, {"name", "sizeless"}, {"PinholeModel", QJsonObject{{"nx", 0}, {"ny", 0}, {"fx", 1}, {"fy", 1}, {"cx", 1}, {"cy", 1}}}},
        QJsonObject{{"version", 0},
                    {"name", "odd"},
                    {"PinholeModel", QJsonObject{{"nx", 1000}, {"ny", 333}, {"fx", 1}, {"fy", 1}, {"cx", 1}, {"cy", 1}}}},
    };
    // Null pointers leave their key out. A camera id of -1 is still written; a smaller number
    // would omit the entry.
    const auto image_header = [](const char* name, const char* suffix, int camera) {
        VariantEntryMap h;
        if (name)
            h.set_name(name);
        if (suffix)
            h.set_string("suffix", suffix);
        if (camera >= -1)
            h.set_int("cameraId", camera);
        QJsonObject o;
        h.to_json(o);
        return QJsonObject{{"ImageHeader", o}, {"Layers", QJsonArray{}}};
    };
    QJsonObject pos = position_json("Pos1", "Ab12Cd34");
    // By index: 0 is complete, 1 uses the camera without a size, 2 the odd-sized one, 3 has no
    // name, 4 no suffix, and 5 refers to a camera id beyond the three that exist.
    pos.insert("Images", QJsonArray{image_header("img", "jpg", 0), image_header("img", "jpg", 1),
                                    image_header("img", "jpg", 2), image_header(nullptr, "jpg", 0),
                                    image_header("img", nullptr, 0), image_header("img", "jpg", 5)});
    auto p = project_with({pos}, "/survey/ScanProject.json", cameras);
    const std::string base = "/survey/Images/3_Undistorted/Pos1_Ab12Cd34/img";
    const int U = ScanProjectFolder::ImagesUndistorted;

    struct NameCase
    {
        unsigned j;
        const char* tag;
        int width;
        const char* suffix;
        std::string name;
        const char* err;
    };
    // Underscores at both ends of a tag are removed before one is put in front, so "_left_" gives
    // "_left" and "__" gives nothing. A given suffix replaces the image's own, with or without its
    // dot. A width of 2000 on the 4000 x 3000 camera adds "_2000x1500", while the camera's own
    // width adds nothing. The camera matters only if a width is requested.
    const NameCase names[] = {
        {0, "", -1, "", base + ".jpg", ""},
        {0, "_left_", -1, "", base + "_left.jpg", ""},
        {0, "_", -1, "", base + ".jpg", ""},
        {0, "__", -1, "", base + ".jpg", ""},
        {0, "", -1, "png", base + ".png", ""},
        {0, "", -1, ".png", base + ".png", ""},
        {0, "dev", 2000, "", base + "_dev_2000x1500.jpg", ""},
        {0, "", 4000, "", base + ".jpg", ""},
        {1, "", 2000, "", "", "Requested different image size, but no camera was assigned\n"},
        {5, "", 2000, "", "", "Requested different image size, but no camera was assigned\n"},
        {3, "", -1, "", "", "image_name(): No base name for image\n"},
        {4, "", -1, "", "", "No suffix available.\n"},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.name + " " + c.tag);
        CaptureStderr();
        EXPECT_EQ(SPA::image_name(p, 0, c.j, U, c.tag, c.width, c.suffix), c.name);
        EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), c.err);
    }

    struct SizeCase
    {
        unsigned j;
        int width;
        const char* name;
        int height;
    };
    // The height follows the aspect ratio and is rounded to the nearest integer: 1001 * 3000 /
    // 4000 = 750.75 gives 751, and 500 * 333 / 1000 = 166.5 gives 167. A width of -1 means the
    // camera's own size.
    const SizeCase sizes[] = {
        {0, -1, "4000x3000", 3000}, {0, 4000, "4000x3000", 3000}, {0, 2000, "2000x1500", 1500},
        {0, 1001, "1001x751", 751},  {2, 500, "500x167", 167},    {2, 1000, "1000x333", 333},
        {1, 2000, "", -7},           {5, 2000, "", -7},
    };
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SPA::image_size_name(p, 0, c.j, c.width), c.name);
        // -7 cannot be a height. Finding it unchanged shows that image_camera() leaves the output
        // alone if it has no usable camera.
        int h = -7;
        SPA::image_camera(p, 0, c.j, c.width, &h);
        EXPECT_EQ(h, c.height);
    }
    const auto own = SPA::image_camera(p, 0, 0, -1);
    // The nine values are stored row by row: fx, skew, cx, then 0, fy, cy, then 0, 0, 1.
    EXPECT_EQ(own, (SPA::CameraMatrix{2000, 2, 1990, 0, 2100, 1490, 0, 0, 1}));
    EXPECT_EQ(SPA::image_camera(p, 0, 0, 4000), own);
    const auto half = SPA::image_camera(p, 0, 0, 2000);
    // Half the width halves the first two rows, the skew included: cx goes from 1990 to 995 and
    // the skew from 2 to 1. The last row stays 0, 0, 1.
    EXPECT_EQ(half, (SPA::CameraMatrix{1000, 1, 995, 0, 1050, 745, 0, 0, 1}));
    EXPECT_EQ(SPA::image_camera(p, 0, 1), SPA::CameraMatrix{});

    // Without a project file image_name still builds its name, starting with "/".
    ScanProjectData::set_project_file(p->header, "");
    // point_cloud_file() returns "" in the same state, so an empty result is not a general sign of
    // a missing project file.
    EXPECT_EQ(SPA::image_name(p, 0, 0, U), "/Images/3_Undistorted/Pos1_Ab12Cd34/img.jpg");
}

TEST(ScanProjectAccessor, MountingFallbacks)
{
    VariantEntryMap mounting;
    Matrix4x4 m;
    // A new matrix is the identity, so this is a shift by 4 in x. The image's own matrix shifts by
    // 9, which lets the expected value tell which of the two was used.
    m(0, 3) = 4;
    std::vector<double> rows;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows.push_back(m(r, c));
    mounting.set_double_vector("matrix", rows.data(), 16);
    QJsonObject mj;
    mounting.to_json(mj);
    // The header has both a mounting id and a matrix of its own, so only the id decides between
    // them.
    const auto image_with = [&](int id) {
        VariantEntryMap h;
        h.set_int("mountingId", id);
        std::vector<double> own(16, 0.0);
        own[0] = own[5] = own[10] = own[15] = 1.0;
        own[3] = 9;  // row 0, column 3
        h.set_double_vector("mounting", own.data(), 16);
        QJsonObject o;
        h.to_json(o);
        return QJsonObject{{"ImageHeader", o}, {"Layers", QJsonArray{}}};
    };
    QJsonObject pos = position_json("P", "h");
    pos.insert("Images", QJsonArray{image_with(0), image_with(-1), image_with(1)});
    QJsonObject o = minimal_project({pos});
    // Only one mounting exists, so id 0 is valid and id 1 is already past the end.
    o.insert("Mountings", QJsonArray{mj});
    auto p = std::make_shared<ScanProjectData>();
    ASSERT_TRUE(p->from_json(o));
    // Id 0 resolves but the image has no "cop": identity. -1 and 1 fall back to "mounting".
    EXPECT_DOUBLE_EQ(SPA::mounting_matrix(p, 0, 0)(0, 3), 0.0);
    EXPECT_DOUBLE_EQ(SPA::mounting_matrix(p, 0, 1)(0, 3), 9.0);
    EXPECT_DOUBLE_EQ(SPA::mounting_matrix(p, 0, 2)(0, 3), 9.0);
}

TEST(ScanProjectAccessor, PoseValidationAndRepair)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Bad
    {
        std::vector<double> rows;
        const char* message;
    };
    // The message names row and column: entry 5 of the list is M(1, 1) and entry 3 is M(0, 3).
    // 1e25 is finite but still refused for its size. It sits in the bottom row, so the values are
    // checked before that row is overwritten. Three values are too few for a matrix and count as
    // no pose.
    const Bad bad[] = {
        {{1, 0, 0, 5, 0, nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "ScanPosition 0: Matrix contains invalid value M(1, 1) = nan. Reset to identity."},
        {{1, 0, 0, inf, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "ScanPosition 0: Matrix contains invalid value M(0, 3) = inf. Reset to identity."},
        {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1e25}, "ScanPosition 0: Matrix contains invalid value M(3, 3) = 1e+25. Reset to identity."},
        {{1, 0, 0}, "ScanPosition 0 has no pose. set to identity."},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.message);
        // A new collector for each case, so the number of lines belongs to this call alone.
        LogLines errors(-2);
        const Matrix4x4 m = pose_of(c.rows, "scene", true);
        EXPECT_EQ(m, Matrix4x4());  // no scene translation either
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(errors.lines[0], c.message);
    }

    // A rotation with uniform scale 2 is kept; the bottom row is forced; scene translation added.
    const double c30 = 2 * std::cos(0.5), s30 = 2 * std::sin(0.5);
    {
        LogLines errors(-2);
        const Matrix4x4 m = pose_of({c30, -s30, 0, 7, s30, c30, 0, 8, 0, 0, 2, 9, 1, 2, 3, 4}, "scene", true);
        EXPECT_TRUE(errors.lines.empty());
        EXPECT_DOUBLE_EQ(m(0, 0), c30);
        EXPECT_DOUBLE_EQ(m(1, 0), s30);
        // The scene translation (1, 2, 3) is added to the position: 7 + 1 = 8 here and 9 + 3 = 12
        // in z.
        EXPECT_DOUBLE_EQ(m(0, 3), 8);
        EXPECT_DOUBLE_EQ(m(2, 3), 12);
        // The input row was 1, 2, 3, 4; it is replaced by 0, 0, 0, 1.
        EXPECT_EQ(m(3, 0), 0.0);
        EXPECT_EQ(m(3, 3), 1.0);
    }
    // A zero first row: identity block, translation kept.
    {
        LogLines errors(-2);
        const Matrix4x4 m = pose_of({0, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1});
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(errors.lines[0], "ScanPosition 0: Rotational part broken. Set to identity.");
        EXPECT_EQ(m(0, 0), 1.0);
        // pose_of() sets no scene translation without its second argument, so 5 comes back
        // unchanged.
        EXPECT_EQ(m(0, 3), 5.0);
    }
    // Dependent rows of good length take the same path instead of giving NaN.
    {
        LogLines errors(-2);
        CaptureStdout();
        // The first two rows are both (1, 0, 0). Each has length 1, so a test of the lengths alone
        // would let them through, but no direction is left for the second once the first is taken
        // out of it.
        const Matrix4x4 m = pose_of({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        GetCapturedStdout();
        // One message more than for the zero row. Only the last is compared, and it is the same as
        // there.
        ASSERT_EQ(errors.lines.size(), 2u);
        EXPECT_EQ(errors.lines[1], "ScanPosition 0: Rotational part broken. Set to identity.");
        EXPECT_EQ(m, Matrix4x4());
    }
    // A sheared block is made orthogonal, row lengths kept, and the correction printed.
    {
        LogLines errors(-2);
        CaptureStdout();
        // The first two rows have a dot product of 0.1 where a rotation has 0. The third row has
        // length 3, so a repair that also normalised the rows would show.
        const Matrix4x4 m = pose_of({1, 0.1, 0, 0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1});
        const std::string out = GetCapturedStdout();
        ASSERT_EQ(errors.lines.size(), 1u);
        // rfind() with position 0 tests whether the text starts this way. The numbers that follow
        // are left open.
        EXPECT_EQ(errors.lines[0].rfind("ScanPosition 0: Rotational part not orthonormal: ", 0), 0u);
        EXPECT_EQ(out.rfind("Correction: \n", 0), 0u);
        // Three lines of three right-aligned numbers of one width.
        std::vector<std::string> lines;
        std::size_t start = std::string("Correction: \n").size();
        while (start < out.size()) {
            const std::size_t end = out.find('\n', start);
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].size(), lines[1].size());
        EXPECT_EQ(lines[1].size(), lines[2].size());
        // Visits the row pairs (0, 1), (0, 2) and (1, 2); the rows are orthogonal if all three dot
        // products vanish.
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                const double dot = m(a, 0) * m(b, 0) + m(a, 1) * m(b, 1) + m(a, 2) * m(b, 2);
                EXPECT_NEAR(dot, 0.0, 1e-12);
            }
        EXPECT_NEAR(std::hypot(m(2, 0), m(2, 1), m(2, 2)), 3.0, 1e-12);
    }
}

TEST(ScanProjectAccessor, HdrImagesAndColorGrading)
{
    const auto image_with = [](const char* key, const char* value) {
        VariantEntryMap h;
        h.set_string(key, value);
        QJsonObject o;
        h.to_json(o);
        return QJsonObject{{"ImageHeader", o}, {"Layers", QJsonArray{}}};
    };
    // A null pointer leaves "ColorGrading" out, which is a different case from a text that cannot
    // be parsed.
    const auto pano_with = [](const char* grading) {
        VariantEntryMap h;
        if (grading)
            h.set_string("ColorGrading", grading);
        QJsonObject o;
        h.to_json(o);
        return QJsonObject{{"PanoramicImageHeader", o}};
    };
    QJsonObject a = position_json("A", "a"), b = position_json("B", "b"), c = position_json("C", "c");
    a.insert("Images", QJsonArray{image_with("imageFormat", "rgb8"), image_with("suffix", "y16uv8")});
    // The capitalised "Float" is not taken for an HDR format. Position c has no images at all and
    // gives false as well.
    b.insert("Images", QJsonArray{image_with("imageFormat", "Float")});
    a.insert("PanoramicImages",
             QJsonArray{pano_with(R"({"ColorFilter": [1, 1, 1], "TonemapOperators": {"Active": "Gamma"}})"),
                        pano_with("not json"), pano_with(nullptr)});
    auto p = project_with({a, b, c}, "/x/p.json");
    EXPECT_TRUE(SPA::has_hdr_images(p, 0));
    EXPECT_FALSE(SPA::has_hdr_images(p, 1));
    EXPECT_FALSE(SPA::has_hdr_images(p, 2));
    CaptureStdout();
    CaptureStderr();
    const auto g = SPA::color_grading(p, 0, 0);
    GetCapturedStdout();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->active_operator_index, g->operator_index("Gamma"));
    // Null is returned alike for unreadable text, a missing entry and an index past the end, so a
    // caller has to check the pointer but cannot tell the reason from it.
    EXPECT_EQ(SPA::color_grading(p, 0, 1), nullptr);
    EXPECT_EQ(SPA::color_grading(p, 0, 2), nullptr);
    EXPECT_EQ(SPA::color_grading(p, 0, 3), nullptr);
    // All the calls together may log just this one message on stderr, so a null result does not
    // mean that an error was logged there.
    EXPECT_EQ(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()), "Error parsing color filter\n");
}
