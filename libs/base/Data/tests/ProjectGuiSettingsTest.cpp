// The window parameters in the project file's "GUISettings": groups, members that are no
// objects, unknown groups, and the pass through a saved and reopened project.
#include "Data/AppData.h"
#include "Data/ParameterBase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Xol {
namespace {

// An int bound to a variable: an absent or non-number member gives 0.
class GuiSettingsIntParameter : public ParameterBase
{
public:
    GuiSettingsIntParameter(const QString& key, const QString& group, int* value)
        : ParameterBase(key, group), m_value(value)
    {
    }
    void fromJson(const QJsonObject& group) override
    {
        ++reads;
        *m_value = group.value(m_key).toInt(0);
    }
    void fromSettings(QSettings&) override {}
    void fromIniFile(const INIFile&) override {}
    void toJson(QJsonObject& group) const override { group.insert(m_key, *m_value); }
    void toSettings(QSettings&) const override {}
    void toIniFile(INIFile&) const override {}
    int reads = 0;

private:
    int* m_value;
};

QJsonObject gui_settings_root(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void gui_settings_write_root(const QString& path, const QJsonObject& root)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
}

TEST(ProjectGuiSettings, GroupsAreWrittenByNameAndNonObjectsReadAsEmpty)
{
    int a = 1, b = 2, c = 3;
    auto pa = std::make_shared<GuiSettingsIntParameter>("a", "Zeta", &a);
    auto pb = std::make_shared<GuiSettingsIntParameter>("b", "Alpha", &b);
    auto pc = std::make_shared<GuiSettingsIntParameter>("c", "Zeta", &c);
    const ParameterList list{pa, pb, pc};
    QJsonObject settings{{"Zeta", QJsonObject{{"old", 1}}}, {"Kept", 7}};
    ASSERT_TRUE(parameters_to_json(list, settings, false));
    EXPECT_EQ(settings.keys(), QStringList({"Alpha", "Kept", "Zeta"}));
    EXPECT_EQ(settings.value("Zeta").toObject(), (QJsonObject{{"a", 1}, {"c", 3}})) << "a group is replaced whole";

    // "Alpha" is a number, "Zeta" an array: both read as empty groups; a missing group is
    // not read at all.
    int d = 4;
    auto pd = std::make_shared<GuiSettingsIntParameter>("d", "Missing", &d);
    const ParameterList all{pa, pb, pc, pd};
    ASSERT_TRUE(parameters_from_json(all, QJsonObject{{"Alpha", 5}, {"Zeta", QJsonArray{1, 2}}}, false));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(pb->reads, 1);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(pd->reads, 0);
}

TEST(ProjectGuiSettings, SavedProjectRestoresParametersAndDropsUnknownGroups)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.tmf");
    int number = 12, offset = -3;
    AppData data;
    data.gui_parameters.push_back(std::make_shared<GuiSettingsIntParameter>("m_snapshot_info.number", "General", &number));
    data.gui_parameters.push_back(std::make_shared<GuiSettingsIntParameter>("offset", "View", &offset));
    ASSERT_TRUE(data.createProject(file));
    ASSERT_TRUE(data.saveProject());
    QJsonObject root = gui_settings_root(file);
    EXPECT_EQ(root.value("GUISettings").toObject(),
              (QJsonObject{{"General", QJsonObject{{"m_snapshot_info.number", 12}}}, {"View", QJsonObject{{"offset", -3}}}}));

    // Another program state, then the project's settings again; an unknown group in the
    // file is ignored and gone after the next save.
    QJsonObject gui = root.value("GUISettings").toObject();
    gui.insert("Unknown", QJsonObject{{"x", 1}});
    root.insert("GUISettings", gui);
    gui_settings_write_root(file, root);
    number = 0;
    offset = 0;
    ASSERT_TRUE(data.loadGuiSettings());
    EXPECT_EQ(number, 12);
    EXPECT_EQ(offset, -3);
    ASSERT_TRUE(data.saveProject());
    EXPECT_FALSE(gui_settings_root(file).value("GUISettings").toObject().contains("Unknown"));

    // Without "GUISettings" nothing changes.
    root.remove("GUISettings");
    gui_settings_write_root(file, root);
    number = 99;
    EXPECT_TRUE(data.loadGuiSettings());
    EXPECT_EQ(number, 99);
}

}  // namespace
}  // namespace Xol
