/*
 * Checks geo tags from their JSON form up to the files on disk: type codes, category and field
 * lookups, reading and saving, path building, conversion of older entries and deletion. Tests of
 * the pure reading rules use a small in-memory category manager, while the others load a fresh
 * project into a temporary folder and change it there. Categories and field labels are compared by
 * pointer, so a tag must be read with the same manager its expected values come from. Failure
 * cases check the message as well as the result, through a log collector or captured output
 * streams.
 */
#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "ScanProject/GeoTag.h"
#include "ScanProject/GeoTagTools.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "ScanProject/ScanProjectData.h"
#include "Utils/tests/LogLines.h"
#include "ScanProject/tests/RegistrationProjectFixture.h"
#include "Utils/Logger.h"
#include "Utils/tests/StreamCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonValue>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Xol;
namespace SPA = Xol::ScanProjectAccessor;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Turns a header map into the JSON object the readers take, so tests need not spell out the entry
// format.
QJsonObject typed(const VariantEntryMap& map)
{
    QJsonObject o;
    map.to_json(o);
    return o;
}

// Without a name the key is left out, which differs from storing an empty name.
VariantEntryMap with_uuid(const char* uuid, const char* name = nullptr)
{
    VariantEntryMap m;
    m.set_string("uuid", uuid);
    if (name)
        m.set_name(name);
    return m;
}

// Holds three categories in spite of its name: c1 with values v1 and v2, c2 without values, and a
// second c1 that lookups must not reach. The labels are f1 and one without a uuid. Tests index
// into these lists, so their order matters.
GeoTagCategoryManager two_categories()
{
    QJsonObject c1{{"CategoryHeader", typed(with_uuid("c1"))},
                   {"CategoryValues", QJsonArray{typed(with_uuid("v1")), typed(with_uuid("v2"))}}};
    QJsonObject c2{{"CategoryHeader", typed(with_uuid("c2"))}};
    QJsonObject c1again{{"CategoryHeader", typed(with_uuid("c1", "second"))}};
    GeoTagCategoryManager m;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(m.from_json(QJsonObject{{"Categories", QJsonArray{c1, c2, c1again}},
                                        {"FieldLabels", QJsonArray{typed(with_uuid("f1")), typed(VariantEntryMap())}}}));
    return m;
}

// A fresh copy of the registration project in its own folder, loaded.
struct LoadedProject
{
    // Declared first and so destroyed last: the folder on disk outlives the project that points
    // into it.
    QTemporaryDir dir;
    RegistrationProjectFixture fixture;
    std::shared_ptr<ScanProjectData> project = std::make_shared<ScanProjectData>();

    bool load()
    {
        // The project is read only when the fixture was written completely.
        return fixture.write(dir.path(), false) && project->load_project(fixture.projectJson.toStdString());
    }
    std::string data() const { return fixture.dataFolder.toStdString(); }
};

}  // namespace

TEST(GeoTag, TypeCodes)
{
    struct Case
    {
        const char* text;
        int code;
    };
    // MIME strings are recognised by a part such as "image/", wherever it stands, but the type
    // names must match in case: "PICTURE" gives 4 and "picture" gives 0. The two forms need not
    // agree, as "text/plain" gives 0 and "TEXT" gives 5.
    const Case cases[] = {
        {"image/jpeg", 4},
        {"PICTURE", 4},
        {"application/x-metadata", 12},
        {"application/x-multiattachment-tag", 16},
        {"application/x-gappointcloud-ply", 11},
        {"text/plain", 0},
        {"TEXT", 5},
        {"URL", 17},
        {"UNDEFINED", 0},
        {"audio/mpeg", 3},
        {"video/mp4", 2},
        {"x-image/audio/", 4},  // "image/" is tested before "audio/"
        {"picture", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeoTag::Attachment::mime_class(c.text), c.code) << c.text;
    EXPECT_EQ(GeoTag::type_name(0), "UNDEFINED");
    // 17 is the highest code with a name of its own. The codes just outside the range, 18 and -1,
    // must fall back instead of indexing past the table.
    EXPECT_EQ(GeoTag::type_name(18), "UNDEFINED");
    EXPECT_EQ(GeoTag::type_name(-1), "UNDEFINED");
    EXPECT_EQ(GeoTag::type_name(9), "TARGET_REFERENCE_FILE");
    EXPECT_EQ(GeoTag::type_name(17), "URL");
}

TEST(GeoTag, CategoryLookups)
{
    const GeoTagCategoryManager m = two_categories();
    ASSERT_EQ(m.categories.size(), 3u);
    EXPECT_EQ(m.category("c1"), m.categories[0]);  // the first match wins
    EXPECT_EQ(m.category_value("c1", "v2"), m.categories[0]->values[1]);
    // v1 exists, but under c1; a value is looked up only within the category that was asked for.
    EXPECT_EQ(m.category_value("c2", "v1"), nullptr);
    EXPECT_EQ(m.category_value("c9", "v1"), nullptr);
    EXPECT_EQ(m.field_label(""), m.fieldLabels[1]);  // a label without uuid has the empty one
    EXPECT_EQ(m.field_label("f9"), nullptr);

    GeoTagCategoryManager bad;
    // The second label is not a typed header and fails the read, yet f1, read before it, stays in
    // the list.
    QJsonObject broken{{"FieldLabels", QJsonArray{typed(with_uuid("f1")), QJsonObject{{"x", 1}}}}};
    EXPECT_FALSE(bad.from_json(broken));
    EXPECT_EQ(bad.fieldLabels.size(), 1u);

    CaptureStderr();
    EXPECT_FALSE(bad.load("/nonexistent/geoTagCategories.json"));
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Could not load project: /nonexistent/geoTagCategories.json"), std::string::npos);
}

TEST(GeoTag, ReadRules)
{
    const GeoTagCategoryManager m = two_categories();
    const QJsonObject head = typed(with_uuid("t1", "Tag"));
    struct Case
    {
        const char* what;
        QJsonObject json;
        bool ok;
        std::size_t categories;
        std::size_t fields;
        const char* error;
    };
    // A null value leaves the key out, while "" writes it empty. The reader has to accept both as
    // a category without a value.
    const auto cat = [](const char* c, const char* v) {
        QJsonObject o{{"CategoryUUID", c}};
        if (v)
            o.insert("CategoryValueUUID", v);
        return o;
    };
    const auto field = [](const char* f, const char* v) { return QJsonObject{{"FieldLabelUUID", f}, {"FieldValue", v}}; };
    // Rows 4 and 7 are used again by index after the loop, so a row inserted before them shifts
    // those checks. An empty error text means that nothing may be logged.
    const Case cases[] = {
        {"header only", QJsonObject{{"GeoTagHeader", head}}, true, 0, 0, ""},
        {"no header", QJsonObject{{"Attachments", QJsonArray{}}}, false, 0, 0, ""},
        {"empty value uuid", QJsonObject{{"GeoTagHeader", head}, {"Categories", QJsonArray{cat("c2", nullptr)}}}, true, 1, 0, ""},
        {"empty value uuid of a category with values",
         QJsonObject{{"GeoTagHeader", head}, {"Categories", QJsonArray{cat("c1", "")}}}, true, 1, 0, ""},
        {"first entry wins",
         QJsonObject{{"GeoTagHeader", head}, {"Categories", QJsonArray{cat("c1", "v1"), cat("c1", "v2")}}}, true, 1, 0, ""},
        {"unknown category", QJsonObject{{"GeoTagHeader", head}, {"Categories", QJsonArray{cat("c9", "v1")}}}, false, 0, 0,
         "Could not find category or category value for geo tag category UUID c9 and value UUID v1"},
        {"unknown value", QJsonObject{{"GeoTagHeader", head}, {"Categories", QJsonArray{cat("c1", "v9")}}}, false, 0, 0,
         "Could not find category or category value for geo tag category UUID c1 and value UUID v9"},
        {"fields, the first wins",
         QJsonObject{{"GeoTagHeader", head}, {"Fields", QJsonArray{field("f1", "a"), field("f1", "b")}}}, true, 0, 1, ""},
        {"unknown field label", QJsonObject{{"GeoTagHeader", head}, {"Fields", QJsonArray{field("f9", "x")}}}, false, 0, 0,
         "Could not find field label for geo tag field label UUID f9with value x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Collector and tag are new for each row, so lines and entries of an earlier row cannot
        // count towards this one.
        LogLines errors(-2);
        GeoTag tag;
        EXPECT_EQ(tag.from_json(c.json, m), c.ok);
        EXPECT_EQ(tag.categories.size(), c.categories);
        EXPECT_EQ(tag.fields.size(), c.fields);
        if (*c.error) {
            ASSERT_EQ(errors.lines.size(), 1u);
            EXPECT_EQ(errors.lines[0], c.error);
        } else {
            EXPECT_TRUE(errors.lines.empty());
        }
    }
    // The counts above cannot tell which of two duplicates was kept, so both rows are read again
    // and the stored value is checked: v1 rather than v2, and "a" rather than "b".
    GeoTag first;
    ASSERT_TRUE(first.from_json(cases[4].json, m));
    EXPECT_EQ(first.categories.begin()->second, m.categories[0]->values[0]);
    GeoTag fields;
    ASSERT_TRUE(fields.from_json(cases[7].json, m));
    EXPECT_EQ(fields.fields.begin()->second, "a");
}

TEST(GeoTag, SavedFileReadsBackTheSame)
{
    const GeoTagCategoryManager m = two_categories();
    GeoTag tag;
    tag.header = with_uuid("t1", "Tag");
    tag.header.set_int("timestamp", 42);
    auto a = std::make_shared<GeoTag::Attachment>();
    a->header = with_uuid("a1", "photo");
    a->header.set_string("Uri", "photo.jpg");
    tag.attachments.push_back(a);
    // A null value stands for a category chosen without a value; the next line adds one with a
    // value, so both forms go through the file.
    tag.categories.emplace(m.categories[1], nullptr);
    tag.categories.emplace(m.categories[0], m.categories[0]->values[1]);
    tag.fields.emplace(m.fieldLabels[0], "value");

    QTemporaryDir dir;
    // The folder "sub" does not exist yet, so saving has to create it.
    const std::string path = (dir.path() + "/sub/t1.json").toStdString();
    ASSERT_TRUE(tag.save(path));
    QJsonObject root;
    ASSERT_TRUE(loadJsonRoot(QString::fromStdString(path), root));
    // The category without a value is written without "CategoryValueUUID".
    int without_value = 0;
    // The entries are keyed by pointer, so their order in the file is not known beforehand; the
    // loop looks for the one without a value instead of using an index.
    for (const QJsonValue& v : root.value("Categories").toArray())
        if (!v.toObject().contains("CategoryValueUUID")) {
            ++without_value;
            EXPECT_EQ(v.toObject().value("CategoryUUID").toString(), "c2");
        }
    EXPECT_EQ(without_value, 1);

    GeoTag back;
    // Read with the same manager on purpose: the comparisons below match category, value and label
    // pointers, and equal content from another manager would not be equal.
    ASSERT_TRUE(back.load(path, m));
    // The headers are compared in their JSON form, which covers keys, types and values at once.
    QJsonObject h1, h2;
    tag.header.to_json(h1);
    back.header.to_json(h2);
    EXPECT_EQ(h1, h2);
    ASSERT_EQ(back.attachments.size(), 1u);
    EXPECT_EQ(SPA::path_stem(ScanProjectData::header_uri(back.attachments[0]->header)), "photo");
    EXPECT_EQ(back.categories, tag.categories);
    EXPECT_EQ(back.fields, tag.fields);

    CaptureStderr();
    EXPECT_FALSE(back.load((dir.path() + "/missing.json").toStdString(), m));
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Could not load geo tag: "), std::string::npos);
}

TEST(GeoTag, AccessorFunctions)
{
    LoadedProject lp;
    ASSERT_TRUE(lp.load());
    const auto& p = lp.project;
    const std::string data = lp.data();
    const int M = ScanProjectFolder::GeoTagsMetadata;
    const int I = ScanProjectFolder::GeoTagsInput;

    // Both lists hold one tag, so index 1 is the first one out of range and must give null.
    EXPECT_EQ(SPA::geo_tag(p, 0, 1, true), nullptr);
    EXPECT_EQ(SPA::geo_tag(p, 0, 1, false), nullptr);
    EXPECT_NE(SPA::geo_tag(p, 9, 0, true), nullptr);  // the position is ignored for groups
    EXPECT_EQ(SPA::group_geo_tag(p, 1), nullptr);
    // Position -1 stands for no position and leads to the same path as a group tag: the file lies
    // directly in the metadata folder, without a position folder between.
    EXPECT_EQ(SPA::geo_tag_file(p, "u", -1, false, M), data + "/GeoTags/Metadata/u.json");
    EXPECT_EQ(SPA::geo_tag_file(p, "u", 0, true, M), data + "/GeoTags/Metadata/u.json");
    EXPECT_EQ(SPA::geo_tag_file(p, "u", 1, false, M), data + "/GeoTags/Metadata/Pos2_Ef56Gh78/u.json");
    EXPECT_EQ(SPA::geo_tag_folder(p, 1, false, I), data + "/GeoTags/Input/Pos2_Ef56Gh78/");
    EXPECT_EQ(SPA::geo_tag_folder(p, 1, true, I), data + "/GeoTags/Input/");
    EXPECT_EQ(SPA::geo_tag_categories_file(p, M), data + "/GeoTags/Metadata/geoTagCategories.json");
    // The uuid becomes a file name, so one with a separator, a drive prefix or "..", or an empty
    // one, gives no path at all.
    for (const char* uuid : {"../../x", "a/b", "C:evil", "..", ""})
        EXPECT_EQ(SPA::geo_tag_file(p, uuid, 0, false, M), "") << uuid;

    // Group hierarchies: exact lists; the empty list finds tags without one.
    EXPECT_TRUE(SPA::group_hierarchies(p, {"Floor 1"}).empty());
    // The tag's list is "Floor 1", "Kitchen". Neither its first part alone nor the empty list
    // matches it; once the key is removed, the empty list finds tag 0.
    EXPECT_TRUE(SPA::group_hierarchies(p, {}).empty());
    p->groupGeoTags[0]->header.remove("groupHierarchy");
    EXPECT_EQ(SPA::group_hierarchies(p, {}), std::vector<unsigned>{0});

    // Attachment names: a link, a missing "Uri", a bad index, a "Uri" that leaves the folder.
    const auto door = SPA::geo_tag(p, 0, 0, false);
    // The tag already has a file at index 0 and a link at 1. These two become 2 and 3, which makes
    // 4 the first index out of range.
    auto no_uri = std::make_shared<GeoTag::Attachment>();
    auto escaping = std::make_shared<GeoTag::Attachment>();
    escaping->header.set_string("Uri", "../../../outside.txt");
    door->attachments.push_back(no_uri);
    door->attachments.push_back(escaping);
    LogLines warnings(-1);
    EXPECT_EQ(SPA::geoTagAttachmentFilename(p, 0, 0, 1, false, I), "");
    EXPECT_EQ(SPA::geoTagAttachmentFilename(p, 0, 0, 2, false, I), "");
    EXPECT_EQ(SPA::geoTagAttachmentFilename(p, 0, 0, 3, false, I), "");
    // Three calls but two lines: the name that leaves the folder is refused without a warning
    // here.
    ASSERT_EQ(warnings.lines.size(), 2u);
    EXPECT_EQ(warnings.lines[0],
              "GeoTag Door (id: 0)  Attachment 1: Attachment is a URL, not a file, geoTagAttachmentFilename() not possible");
    EXPECT_EQ(warnings.lines[1], "GeoTag Door (id: 0)  Attachment 2: No filename available");
    // An index out of range is reported on standard output and not through the logger, hence the
    // other kind of capture.
    CaptureStdout();
    EXPECT_EQ(SPA::geoTagAttachmentFilename(p, 0, 0, 4, false, I), "");
    EXPECT_EQ(GetCapturedStdout(), "WARNING: _attachment_id 4 out of range.\n");

    // A name relative to the folder ("./name", as a rename stores it) is the same file; only that
    // one leading step is taken off.
    const std::string folder = SPA::geo_tag_folder(p, 0, false, I);
    // One "./" or ".\" is taken off and the rest must be a plain file name. "././x" leaves "./x"
    // and "./a/b" leaves "a/b", which still hold a separator and are refused; "./" leaves nothing.
    const std::pair<const char*, std::string> relative[] = {
        {"./photo.jpg", folder + "photo.jpg"}, {".\\photo.jpg", folder + "photo.jpg"},
        {"./", ""}, {"./../x", ""}, {"././x", ""}, {"./a/b", ""}};
    for (const auto& [uri, expected] : relative) {
        // The tag shares this attachment object, so changing it here is enough for the next lookup
        // to see the new name.
        escaping->header.set_string("Uri", uri);
        EXPECT_EQ(SPA::geoTagAttachmentFilename(p, 0, 0, 3, false, I), expected) << uri;
    }
}

TEST(GeoTag, ConversionOfOlderEntries)
{
    LoadedProject lp;
    ASSERT_TRUE(lp.load());
    const auto& p = lp.project;
    // Wraps a header the way the older project form stored a tag: as an object within the position
    // instead of a uuid.
    const auto old_entry = [](VariantEntryMap h) { return QJsonValue(QJsonObject{{"GeoTagHeader", typed(h)}}); };

    VariantEntryMap with_id = with_uuid("u1", "Crack");
    with_id.set_string("suffix", "png");
    // The last argument is the position index and decides the folder; index 0 leads to
    // Pos1_Ab12Cd34.
    const auto a = ScanProjectData::convert_geo_tags(p, old_entry(with_id), 0);
    ASSERT_NE(a, nullptr);
    // The older form named its file by uuid and suffix. The conversion turns that into one
    // attachment with the tag's own uuid and the name "u1" + "." + "png".
    ASSERT_EQ(a->attachments.size(), 1u);
    EXPECT_EQ(ScanProjectData::header_uuid(a->attachments[0]->header), "u1");
    EXPECT_EQ(ScanProjectData::header_uri(a->attachments[0]->header), "u1.png");
    EXPECT_FALSE(a->attachments[0]->header.contains("type"));
    EXPECT_TRUE(path_exists(QString::fromStdString(lp.data() + "/GeoTags/Metadata/Pos1_Ab12Cd34/u1.json")));

    // Without a suffix there is no file to attach. This header also pairs a scan point timestamp
    // of -1 with a trajectory timestamp of 5, and the latter must be gone afterwards.
    VariantEntryMap no_suffix = with_uuid("u2", "Note");
    no_suffix.set_int("scanPointTimestamp", -1);
    no_suffix.set_int("trajectoryTimestamp", 5);
    const auto b = ScanProjectData::convert_geo_tags(p, old_entry(no_suffix), 0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->attachments.empty());
    EXPECT_FALSE(b->header.contains("trajectoryTimestamp"));
    EXPECT_TRUE(path_exists(QString::fromStdString(lp.data() + "/GeoTags/Metadata/Pos1_Ab12Cd34/u2.json")));

    // A uuid entry whose file is missing gives an empty tag that stays.
    CaptureStderr();
    const auto c = ScanProjectData::convert_geo_tags(p, QJsonValue("missing-uuid"), 0);
    ::Xol::Testing::log_messages(testing::internal::GetCapturedStderr());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->attachments.empty());

    // A header uuid that would leave the folder is not written anywhere.
    VariantEntryMap escaping = with_uuid("../../../escaped", "x");
    CaptureStderr();
    // Only the writing is refused; the converted tag is still returned and stays usable in memory.
    EXPECT_NE(ScanProjectData::convert_geo_tags(p, old_entry(escaping), 0), nullptr);
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Refused to write geo tag outside the project folder"), std::string::npos);
    EXPECT_FALSE(QFile::exists(lp.dir.path() + "/escaped.json"));

    // Without a project file nothing is written at the file system's root.
    ScanProjectData::set_project_file(p->header, "");
    CaptureStderr();
    // The uuid "u3" is a valid file name, so the refusal comes from the missing project folder
    // alone.
    EXPECT_NE(ScanProjectData::convert_geo_tags(p, old_entry(with_uuid("u3", "y")), 0), nullptr);
    EXPECT_NE(::Xol::Testing::log_messages(testing::internal::GetCapturedStderr()).find("Refused to write geo tag"), std::string::npos);
    EXPECT_FALSE(QFile::exists("/GeoTags/Metadata/u3.json"));
}

TEST(GeoTagTools, DeleteAttachments)
{
    LoadedProject lp;
    ASSERT_TRUE(lp.load());
    const auto& p = lp.project;
    const auto door = SPA::geo_tag(p, 0, 0, false);
    ASSERT_EQ(door->attachments.size(), 2u);
    // The third attachment goes to index 2, so that after a deletion the test can see both
    // remaining entries move down.
    auto third = std::make_shared<GeoTag::Attachment>();
    third->header = with_uuid("a3", "third");
    third->header.set_string("Uri", "third.txt");
    door->attachments.push_back(third);
    const QString input = lp.fixture.dataFolder + "/GeoTags/Input/Pos1_Ab12Cd34/";
    // Checked beforehand, since the later test for absence proves nothing if the file was missing
    // from the start.
    ASSERT_TRUE(QFile::exists(input + "door.jpg"));

    // An index beyond the list leaves everything as it is.
    GeoTagTools::delete_attachments(p, 0, 0, false, 3);
    EXPECT_EQ(door->attachments.size(), 3u);

    // Deleting index 0 shifts the rest: the link moves to 0 and the third attachment to 1. The
    // file is removed and the tag is saved again.
    GeoTagTools::delete_attachments(p, 0, 0, false, 0);
    ASSERT_EQ(door->attachments.size(), 2u);
    EXPECT_EQ(door->attachments[0]->type(), GeoTag::URL);
    EXPECT_EQ(door->attachments[1], third);
    EXPECT_FALSE(QFile::exists(input + "door.jpg"));
    // Read into a separate tag, which shows that the shorter list reached the disk and not just
    // the model.
    GeoTag saved;
    ASSERT_TRUE(saved.load(SPA::geo_tag_file(p, RegistrationProjectFixture::kPositionTagUuid, 0, false,
                                             ScanProjectFolder::GeoTagsMetadata),
                           p->geoTagCategories));
    EXPECT_EQ(saved.attachments.size(), 2u);

    // A "Uri" that leaves the project folder deletes nothing.
    QFile outside(lp.dir.path() + "/outside.txt");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    door->attachments[1]->header.set_string("Uri", "../../../outside.txt");
    GeoTagTools::delete_attachments(p, 0, 0, false, 1);
    // The entry leaves the list although its file was not touched.
    EXPECT_EQ(door->attachments.size(), 1u);
    EXPECT_TRUE(QFile::exists(lp.dir.path() + "/outside.txt"));
}

TEST(GeoTagTools, DeleteGeoTagsAndDetach)
{
    LoadedProject lp;
    ASSERT_TRUE(lp.load());
    const auto& p = lp.project;
    const QString metadata = lp.fixture.dataFolder + "/GeoTags/Metadata/";

    // Detaching appends the tag's name to the last group name; nothing is saved.
    GeoTagTools::detach_into_new_group(p, 0);
    // The tag "Sink" was in "Floor 1", "Kitchen"; only the last name changes, to "Kitchen: Sink",
    // and the level above stays.
    EXPECT_EQ(ScanProjectData::group_hierarchy(p->groupGeoTags[0]->header),
              (std::vector<std::string>{"Floor 1", "Kitchen: Sink"}));
    // An index past the single group tag must be harmless.
    GeoTagTools::detach_into_new_group(p, 5);

    // A group tag: its file directly in the metadata folder, its entry in the list.
    const QString group_file = metadata + RegistrationProjectFixture::kGroupTagUuid + ".json";
    ASSERT_TRUE(QFile::exists(group_file));
    LogLines info(0);
    GeoTagTools::delete_geo_tags(p, 0, 0, true);
    EXPECT_TRUE(p->groupGeoTags.empty());
    EXPECT_FALSE(QFile::exists(group_file));
    // This has to be an ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(info.lines.empty());
    EXPECT_EQ(info.lines.back(), "Deleted geo tag Sink");

    // A position tag: its attachment files and its own file.
    const QString tag_file = metadata + "Pos1_Ab12Cd34/" + RegistrationProjectFixture::kPositionTagUuid + ".json";
    // The position tag lies in its position's folder, unlike the group tag above, so both path
    // forms are covered.
    ASSERT_TRUE(QFile::exists(tag_file));
    GeoTagTools::delete_geo_tags(p, 0, 0, false);
    EXPECT_TRUE(p->scanPositions[0]->geoTags.empty());
    EXPECT_FALSE(QFile::exists(tag_file));
    EXPECT_FALSE(QFile::exists(lp.fixture.dataFolder + "/GeoTags/Input/Pos1_Ab12Cd34/door.jpg"));
    GeoTagTools::delete_geo_tags(p, 0, 0, false);  // nothing left: no change
}

TEST(GeoTag, UnreadableGroupTagFailsTheProjectRead)
{
    QTemporaryDir dir;
    RegistrationProjectFixture fixture;
    ASSERT_TRUE(fixture.write(dir.path(), false));
    const QString group_file =
        fixture.dataFolder + "/GeoTags/Metadata/" + RegistrationProjectFixture::kGroupTagUuid + ".json";
    // The project's categories have no label "unknown", so the file is valid JSON and fails only
    // while its fields are read.
    QJsonObject tag{{"GeoTagHeader", typed(with_uuid(RegistrationProjectFixture::kGroupTagUuid, "Sink"))},
                    {"Fields", QJsonArray{QJsonObject{{"FieldLabelUUID", "unknown"}, {"FieldValue", "v"}}}}};
    ASSERT_TRUE(saveJsonRoot(group_file, tag));
    LogLines errors(-2);
    auto p = std::make_shared<ScanProjectData>();
    EXPECT_FALSE(p->load_project(fixture.projectJson.toStdString()));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "Could not find field label for geo tag field label UUID unknownwith value v");
    EXPECT_TRUE(p->groupGeoTags.empty());
    EXPECT_EQ(p->cameras.size(), 1u);  // what was read before stays

    // A position's tag file that fails the same way is kept and the read goes on.
    ASSERT_TRUE(QFile::remove(group_file));
    // With the group file gone and the group list emptied below, the second read can fail only at
    // the position's tag.
    QJsonObject root;
    ASSERT_TRUE(loadJsonRoot(fixture.projectJson, root));
    root.insert("GroupGeoTags", QJsonArray{});
    ASSERT_TRUE(saveJsonRoot(fixture.projectJson, root));
    const QString position_file = fixture.dataFolder + "/GeoTags/Metadata/Pos1_Ab12Cd34/" +
                                  RegistrationProjectFixture::kPositionTagUuid + ".json";
    // Replaces only the header. The unknown field stays in the object, so this file fails for the
    // same reason.
    tag.insert("GeoTagHeader", typed(with_uuid(RegistrationProjectFixture::kPositionTagUuid, "Door")));
    ASSERT_TRUE(saveJsonRoot(position_file, tag));
    // The model of the failed read is used again; loading clears it first, so one tag in the
    // position means that nothing was left over.
    ASSERT_TRUE(p->load_project(fixture.projectJson.toStdString()));
    ASSERT_EQ(p->scanPositions[0]->geoTags.size(), 1u);
    // The header is read before the fields, so the name is there even though the rest of the file
    // failed.
    EXPECT_EQ(ScanProjectData::header_name(p->scanPositions[0]->geoTags[0]->header), "Door");
}
