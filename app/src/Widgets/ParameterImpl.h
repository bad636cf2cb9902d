#pragma once
// Persisted parameters bound to a member of their owner: an int, a float, a text or the
// checked state of an action. They travel through the project file's "GUISettings" (JSON,
// under the key inside the object of their group), the settings store (under their key) and
// INI files (in the section of their group).
//
// Per type, a key that is absent resets a number to 0 and a text to ""; an action is left as
// it is. A member of the wrong type converts as Qt converts it (0, false or ""). An action
// whose state was read emits changed(). A text that names an existing file or folder inside
// the INI file's folder tree is stored relative to that folder and read back absolute.

#include "Data/ParameterBase.h"
#include "File/INIFile.h"

#include <QString>

class QAction;

namespace Xol {

// A parameter bound to an object of type T, which is not owned (it must outlive the
// parameter). T is one of int, float, QString and QAction (instantiated in ParameterImpl.cpp).
template <class T>
class ParameterImpl : public ParameterBase
{
public:
    ParameterImpl(const QString& key, const QString& group, bool selected, T* value)
        : ParameterBase(key, group, selected), mp_value(value)
    {
    }
    T* value() const { return mp_value; }

    void fromJson(const QJsonObject& group) override;
    void fromSettings(QSettings& settings) override;
    void fromIniFile(const INIFile& file) override;
    void toJson(QJsonObject& group) const override;
    void toSettings(QSettings& settings) const override;
    void toIniFile(INIFile& file) const override;

protected:
    T* mp_value;
};

extern template class ParameterImpl<int>;
extern template class ParameterImpl<float>;
extern template class ParameterImpl<QString>;
extern template class ParameterImpl<QAction>;

// How a text relates to the folder of an INI file.
struct ResolvedPath
{
    bool is_path = false;   // names an existing file or folder
    bool relative = false;  // found only when taken relative to the INI file's folder
    bool is_folder = false;
};

// Not a path when empty; a path as given when it exists; else a path relative to the absolute
// folder of ini_file_name when that joined path exists; else not a path.
ResolvedPath resolve_existing_path(const QString& text, const QString& ini_file_name);

// The text with "/" appended unless it already ends with one.
QString with_trailing_slash(const QString& path);

// What a text parameter stores in an INI file: an existing path inside the INI file's folder
// tree relative to that folder (folders end with "/"), anything else unchanged.
QString ini_text_to_store(const QString& value, const QString& ini_file_name);
// What a text read from an INI file becomes: a path relative to the INI file's folder made
// absolute, an existing folder given with a trailing "/", anything else unchanged.
QString ini_text_to_value(const QString& stored, const QString& ini_file_name);

}  // namespace Xol
