#pragma once
// One persisted window parameter: a key and a group bound to a variable of the window. The
// open project keeps the registered parameters and writes them into its file under
// "GUISettings" (one object per group, one member per key); they also travel through the
// settings store and INI files. The bound types implement the six operations.

#include <QJsonObject>
#include <QString>

#include <list>
#include <memory>

class QSettings;

namespace Xol {

class INIFile;

class ParameterBase
{
public:
    ParameterBase(const QString& key, const QString& group, bool selected = false)
        : m_key(key), m_group(group), m_selected(selected)
    {
    }
    virtual ~ParameterBase() = default;

    virtual void fromJson(const QJsonObject& group) = 0;
    virtual void fromSettings(QSettings& settings) = 0;
    virtual void fromIniFile(const INIFile& file) = 0;
    virtual void toJson(QJsonObject& group) const = 0;
    virtual void toSettings(QSettings& settings) const = 0;
    virtual void toIniFile(INIFile& file) const = 0;

    const QString& key() const { return m_key; }
    const QString& group() const { return m_group; }
    bool selected() const { return m_selected; }

protected:
    QString m_key;
    QString m_group;
    bool m_selected = false;
};

using ParameterList = std::list<std::shared_ptr<ParameterBase>>;

// Writes the parameters (only the selected ones when selectedOnly) in list order into one
// object per group (a later parameter with the same key wins) and stores each group object
// in `object` under its group name. Always true.
bool parameters_to_json(const ParameterList& list, QJsonObject& object, bool selectedOnly);
// Reads back every parameter (only the selected ones when selectedOnly) whose group is a
// member of `object`. Always true.
bool parameters_from_json(const ParameterList& list, const QJsonObject& object, bool selectedOnly);

}  // namespace Xol
