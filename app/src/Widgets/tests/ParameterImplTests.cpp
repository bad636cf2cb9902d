// Persisted parameters: the JSON list operations with their absent and wrong-type rules, the
// settings store and the INI files with the relative-path rule of text parameters.
#include "Widgets/ParameterImpl.h"
#include "Utils/tests/TestApp.h"

#include "File/INIFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Xol;

namespace {

// One bound value of each type with its parameter list.
struct ParameterSetFixture
{
    // Members are built in the order they are declared, so standing first makes the application
    // exist before the QAction below.
    QApplication* app = Xol::Testing::widget_app();
    int number = 7;
    float size = 1.5f;
    QString name = QStringLiteral("shot.png");
    QAction action{QStringLiteral("Show")};
    // The parameters point at the members above, so a fixture must stay where it was built. A
    // copy's list would still read and write the first one's values.
    ParameterList list;

    // An action ignores setChecked until it is checkable, hence the order of the two calls.
    // "number" sits in a group of its own so that the tests see more than one group.
    ParameterSetFixture()
    {
        action.setCheckable(true);
        action.setChecked(true);
        list.push_back(std::make_shared<ParameterImpl<float>>("m_splat_size_offset", "General", false, &size));
        list.push_back(std::make_shared<ParameterImpl<QString>>("base_name", "General", false, &name));
        list.push_back(std::make_shared<ParameterImpl<int>>("number", "Snapshots", false, &number));
        list.push_back(std::make_shared<ParameterImpl<QAction>>("mp_action", "General", false, &action));
    }
};

}  // namespace

// Writes one fixture and reads the result into a second whose values were changed first, so equal
// values can come only from the JSON.
TEST(ParameterJson, RoundTripThroughGroupObjects)
{
    ParameterSetFixture saved;
    QJsonObject settings;
    EXPECT_TRUE(parameters_to_json(saved.list, settings, false));
    // Parameters of one group share one object.
    ASSERT_EQ(settings.keys(), QStringList({"General", "Snapshots"}));
    const QJsonObject general = settings.value("General").toObject();
    // QJsonObject returns its keys sorted, so this is alphabetical order and not the order of the
    // list.
    EXPECT_EQ(general.keys(), QStringList({"base_name", "m_splat_size_offset", "mp_action"}));
    // An action is stored as its checked state.
    EXPECT_TRUE(general.value("mp_action").isBool());
    EXPECT_TRUE(general.value("m_splat_size_offset").isDouble());
    EXPECT_EQ(settings.value("Snapshots").toObject().value("number").toInt(), 7);

    ParameterSetFixture loaded;
    loaded.number = 0;
    loaded.size = 0.f;
    loaded.name.clear();
    loaded.action.setChecked(false);
    // The spies start after the reset above, so its signals are not counted.
    QSignalSpy changed(&loaded.action, &QAction::changed);
    QSignalSpy toggled(&loaded.action, &QAction::toggled);
    EXPECT_TRUE(parameters_from_json(loaded.list, settings, false));
    EXPECT_EQ(loaded.number, 7);
    EXPECT_FLOAT_EQ(loaded.size, 1.5f);
    EXPECT_EQ(loaded.name, "shot.png");
    EXPECT_TRUE(loaded.action.isChecked());
    // Toggling an action emits changed() by itself, and more emissions are allowed, so this is a
    // lower bound. The state flips once from off to on, so toggled() has an exact count.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(toggled.count(), 1);
}

// The group is present in all cases, but its members are absent or unusable. Numbers and texts
// then fall back to 0 and "", whatever they held before.
TEST(ParameterJson, AbsentAndWrongTypeMembers)
{
    // The members after general are the values expected after loading. The bound values start as
    // 7, 1.5, "shot.png" and checked.
    struct Case
    {
        const char* what;
        QJsonObject general;
        int number;
        float size;
        const char* name;
        bool checked;        // the action's state afterwards (it starts checked)
        bool actionChanged;  // whether changed() was emitted
    };
    // An action differs from the other types: an absent key leaves it alone, while a present
    // member that is no bool, null included, unchecks it. Numbers convert only when they fit, so
    // 2.5 gives 0 for an int, while 2 is fine for a float.
    const Case cases[] = {
        {"group without the keys", QJsonObject{}, 0, 0.f, "", true, false},
        {"wrong types", QJsonObject{{"number", "12"}, {"size", true}, {"base_name", 5}, {"mp_action", "yes"}}, 0, 0.f,
         "", false, true},
        {"fraction for an int", QJsonObject{{"number", 2.5}, {"size", 2}, {"base_name", "x"}, {"mp_action", false}}, 0,
         2.f, "x", false, true},
        {"null members", QJsonObject{{"number", QJsonValue()}, {"mp_action", QJsonValue()}}, 0, 0.f, "", false, true},
    };
    for (const Case& c : cases) {
        ParameterSetFixture f;
        // The fixture's own list keeps "number" in another group and names the float differently,
        // so the cases get a list with all four keys in "General".
        ParameterList list;
        list.push_back(std::make_shared<ParameterImpl<int>>("number", "General", false, &f.number));
        list.push_back(std::make_shared<ParameterImpl<float>>("size", "General", false, &f.size));
        list.push_back(std::make_shared<ParameterImpl<QString>>("base_name", "General", false, &f.name));
        list.push_back(std::make_shared<ParameterImpl<QAction>>("mp_action", "General", false, &f.action));
        QSignalSpy changed(&f.action, &QAction::changed);
        parameters_from_json(list, QJsonObject{{"General", c.general}}, false);
        EXPECT_EQ(f.number, c.number) << c.what;
        EXPECT_FLOAT_EQ(f.size, c.size) << c.what;
        EXPECT_EQ(f.name, c.name) << c.what;
        EXPECT_EQ(f.action.isChecked(), c.checked) << c.what;
        // Compares whether changed() came at all, not how often.
        EXPECT_EQ(changed.count() > 0, c.actionChanged) << c.what;
    }
}

// A group that is missing altogether leaves the values alone, unlike a group that is there without
// the keys, which resets them.
TEST(ParameterJson, MissingGroupLeavesValuesAndSelectionFilters)
{
    ParameterSetFixture f;
    QSignalSpy changed(&f.action, &QAction::changed);
    // "number" exists here in a foreign group. A matching key alone must not be enough.
    parameters_from_json(f.list, QJsonObject{{"Other", QJsonObject{{"number", 3}}}}, false);
    EXPECT_EQ(f.number, 7);
    EXPECT_EQ(f.name, "shot.png");
    EXPECT_EQ(changed.count(), 0);

    // A later parameter with the same key overwrites the earlier one; a selective pass takes
    // only the selected parameters.
    int first = 1, second = 2, selected = 3;
    // The third argument marks a parameter as selected, and here that is "s" alone.
    ParameterList list{std::make_shared<ParameterImpl<int>>("k", "G", false, &first),
                       std::make_shared<ParameterImpl<int>>("k", "G", false, &second),
                       std::make_shared<ParameterImpl<int>>("s", "G", true, &selected)};
    QJsonObject all;
    parameters_to_json(list, all, false);
    EXPECT_EQ(all.value("G").toObject(), (QJsonObject{{"k", 2}, {"s", 3}}));
    QJsonObject some;
    parameters_to_json(list, some, true);
    EXPECT_EQ(some.value("G").toObject(), (QJsonObject{{"s", 3}}));
    // With 9 in all three, the selective pass must take 3 for "s" and leave first at 9, although
    // the object holds 2 for "k".
    first = second = selected = 9;
    parameters_from_json(list, all, true);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(selected, 3);
}

// Saves and loads through two QSettings objects on one file, then loads once more after the store
// was emptied.
TEST(ParameterSettings, StoreAndAbsentKeys)
{
    // Test mode moves the standard locations away from the user's own. It has to come before the
    // paths below are asked for, because the test clears the store it opens.
    QStandardPaths::setTestModeEnabled(true);
    ParameterSetFixture saved;
    {
        // The block ends the writer's life, and its destructor writes out pending changes before
        // the file is opened again.
        QSettings settings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/parameters.conf",
                           QSettings::IniFormat);
        settings.clear();
        for (const auto& p : saved.list) p->toSettings(settings);
    }
    ParameterSetFixture loaded;
    loaded.number = 0;
    loaded.name.clear();
    loaded.action.setChecked(false);
    QSignalSpy changed(&loaded.action, &QAction::changed);
    {
        QSettings settings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/parameters.conf",
                           QSettings::IniFormat);
        for (const auto& p : loaded.list) p->fromSettings(settings);
        EXPECT_EQ(loaded.number, 7);
        EXPECT_FLOAT_EQ(loaded.size, 1.5f);
        EXPECT_EQ(loaded.name, "shot.png");
        EXPECT_TRUE(loaded.action.isChecked());
        EXPECT_GE(changed.count(), 1);
        // Forgets the signals of the first load, so the zero expected below speaks for the pass
        // over the empty store alone.
        changed.clear();
        settings.clear();
        // Absent keys: numbers and texts reset, the action stays.
        for (const auto& p : loaded.list) p->fromSettings(settings);
    }
    EXPECT_EQ(changed.count(), 0);
    // Absent keys reset numbers here, whereas an INI file that lacks them leaves them as they
    // were.
    EXPECT_EQ(loaded.number, 0);
    EXPECT_FLOAT_EQ(loaded.size, 0.f);
    EXPECT_EQ(loaded.name, "");
    EXPECT_TRUE(loaded.action.isChecked());
}

TEST(ParameterIni, NumbersAndActionsInTheirSection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("view.ini");
    ParameterSetFixture saved;
    {
        // The writer goes out of scope before the same path is opened for reading.
        INIFile ini;
        ASSERT_TRUE(ini.open(path, true));
        for (const auto& p : saved.list) p->toIniFile(ini);
    }
    ParameterSetFixture loaded;
    loaded.number = 0;
    loaded.size = 0.f;
    loaded.action.setChecked(false);
    QSignalSpy changed(&loaded.action, &QAction::changed);
    INIFile ini;
    ASSERT_TRUE(ini.open(path));
    for (const auto& p : loaded.list) p->fromIniFile(ini);
    EXPECT_EQ(loaded.number, 7);
    EXPECT_FLOAT_EQ(loaded.size, 1.5f);
    EXPECT_TRUE(loaded.action.isChecked());
    EXPECT_GE(changed.count(), 1);
    changed.clear();

    // Keys the file lacks leave every value as it was.
    INIFile empty;
    ASSERT_TRUE(empty.open(dir.filePath("empty.ini"), true));
    // 4 is neither the stored 7 nor a reset 0, so either mistake would show.
    loaded.number = 4;
    for (const auto& p : loaded.list) p->fromIniFile(empty);
    EXPECT_EQ(loaded.number, 4);
    EXPECT_EQ(loaded.name, "shot.png");
    EXPECT_EQ(changed.count(), 0);
}

// Writes and reads one text parameter per case, with an INI file that lies in folder "a".
TEST(ParameterIni, TextPathsRelativeToTheFileFolder)
{
    QTemporaryDir root;
    const QString a = root.filePath("a");
    ASSERT_TRUE(QDir().mkpath(a + "/b") && QDir().mkpath(a + "/d") && QDir().mkpath(root.filePath("x")));
    // The files must exist, since the rule looks at the disk: a path to a missing file is kept as
    // it is.
    for (const QString& file : {a + "/b/c.txt", root.filePath("x/y.txt")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString ini = a + "/settings.ini";

    // stored and back differ from value where the rule rewrites a path.
    struct Case
    {
        QString value;   // the bound text
        QString stored;  // what the INI file holds
        QString back;    // what reading it gives
    };
    // Files and folders below "a" are stored relative to it: "a/b/c.txt" becomes "b/c.txt" and
    // comes back absolute. Folders gain a closing slash, inside "a" when stored and outside it
    // when read, so "x" is stored unchanged but returns as "x/". Text that names nothing on disk
    // passes through both ways.
    const Case cases[] = {
        {a + "/b/c.txt", "b/c.txt", a + "/b/c.txt"},
        {a + "/d", "d/", a + "/d/"},
        {a + "/d/", "d/", a + "/d/"},
        {root.filePath("x/y.txt"), root.filePath("x/y.txt"), root.filePath("x/y.txt")},
        {root.filePath("x"), root.filePath("x"), root.filePath("x") + "/"},
        {a + "/missing.txt", a + "/missing.txt", a + "/missing.txt"},
        {"plain text", "plain text", "plain text"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini_text_to_store(c.value, ini), c.stored) << c.value.toStdString();
        QString value = c.value;
        {
            // The block ends the writer before the reader below opens the same file.
            INIFile file;
            ASSERT_TRUE(file.open(ini, true));
            ParameterImpl<QString>("file", "Paths", false, &value).toIniFile(file);
        }
        INIFile file;
        ASSERT_TRUE(file.open(ini));
        std::string stored;
        // An empty text is checked through ini_text_to_store alone.
        if (!c.stored.isEmpty()) {
            ASSERT_TRUE(file.get_string(stored, "Paths", "file"));
            EXPECT_EQ(QString::fromStdString(stored), c.stored);
        }
        // Overwrites the text first, so that a read which assigns nothing cannot pass.
        value = "unchanged";
        ParameterImpl<QString>("file", "Paths", false, &value).fromIniFile(file);
        if (!c.stored.isEmpty()) EXPECT_EQ(value, c.back) << c.value.toStdString();
    }
}
