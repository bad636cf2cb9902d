#include "Widgets/ParameterImpl.h"

#include "File/INIFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonValue>
#include <QSettings>

#include <type_traits>

namespace Xol {

namespace {

QString ini_folder(const QString& ini_file_name) { return QFileInfo(ini_file_name).absolutePath(); }

QString ini_file_name_of(const INIFile& file) { return QString::fromStdString(file.file_name()); }

std::string parameter_utf8(const QString& text) { return text.toStdString(); }

}  // namespace

ResolvedPath resolve_existing_path(const QString& text, const QString& ini_file_name)
{
    ResolvedPath result;
    if (text.isEmpty()) return result;
    const QFileInfo given(text);
    if (given.exists()) {
        result.is_path = true;
        result.is_folder = given.isDir();
        return result;
    }
    const QFileInfo joined(QDir(ini_folder(ini_file_name)).filePath(text));
    if (joined.exists()) {
        result.is_path = true;
        result.relative = true;
        result.is_folder = joined.isDir();
    }
    return result;
}

QString with_trailing_slash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString ini_text_to_value(const QString& stored, const QString& ini_file_name)
{
    const ResolvedPath resolved = resolve_existing_path(stored, ini_file_name);
    if (!resolved.is_path) return stored;
    const QString text = resolved.is_folder ? with_trailing_slash(stored) : stored;
    return resolved.relative ? QDir(ini_folder(ini_file_name)).filePath(text) : text;
}

QString ini_text_to_store(const QString& value, const QString& ini_file_name)
{
    const ResolvedPath resolved = resolve_existing_path(value, ini_file_name);
    if (!resolved.is_path) return value;
    const QDir folder(ini_folder(ini_file_name));
    const QString absolute = resolved.relative ? folder.filePath(value) : QFileInfo(value).absoluteFilePath();
    QString relative = folder.relativeFilePath(absolute);
    if (relative.startsWith(QLatin1String("../")) || relative == QLatin1String("..") || QDir::isAbsolutePath(relative))
        return value;
    if (relative.isEmpty()) relative = QStringLiteral(".");
    return resolved.is_folder ? with_trailing_slash(relative) : relative;
}

// --- the parameters, per bound type ----------------------------------------------------

namespace {

template <class T>
constexpr bool kIsAction = std::is_same_v<T, QAction>;

// A state read into an action, announced by its changed().
void parameter_check(QAction* action, bool checked)
{
    action->setChecked(checked);
    emit action->changed();
}

// What the JSON or settings value under the key (present or not) makes of the bound object.
template <class T, class Value>
void parameter_read(T* target, bool present, const Value& value)
{
    if constexpr (kIsAction<T>) {
        if (present) parameter_check(target, value.toBool());
    } else if constexpr (std::is_same_v<T, int>) {
        *target = value.toInt();
    } else if constexpr (std::is_same_v<T, float>) {
        *target = float(value.toDouble());
    } else {
        *target = value.toString();
    }
}

}  // namespace

template <class T>
void ParameterImpl<T>::fromJson(const QJsonObject& group)
{
    parameter_read(mp_value, group.contains(m_key), group.value(m_key));
}

template <class T>
void ParameterImpl<T>::fromSettings(QSettings& settings)
{
    parameter_read(mp_value, settings.contains(m_key), settings.value(m_key));
}

template <class T>
void ParameterImpl<T>::fromIniFile(const INIFile& file)
{
    const std::string section = parameter_utf8(m_group), key = parameter_utf8(m_key);
    if constexpr (kIsAction<T>) {
        bool checked = false;
        if (file.get_bool(checked, section, key)) parameter_check(mp_value, checked);
    } else if constexpr (std::is_same_v<T, int>) {
        int value = 0;
        if (file.get_int(value, section, key)) *mp_value = value;
    } else if constexpr (std::is_same_v<T, float>) {
        double value = 0.0;
        if (file.get_double(value, section, key)) *mp_value = float(value);
    } else {
        std::string stored;
        if (file.get_string(stored, section, key))
            *mp_value = ini_text_to_value(QString::fromStdString(stored), ini_file_name_of(file));
    }
}

template <class T>
void ParameterImpl<T>::toJson(QJsonObject& group) const
{
    if constexpr (kIsAction<T>)
        group[m_key] = mp_value->isChecked();
    else if constexpr (std::is_same_v<T, float>)
        group[m_key] = double(*mp_value);
    else
        group[m_key] = *mp_value;
}

template <class T>
void ParameterImpl<T>::toSettings(QSettings& settings) const
{
    if constexpr (kIsAction<T>)
        settings.setValue(m_key, mp_value->isChecked());
    else
        settings.setValue(m_key, *mp_value);
}

template <class T>
void ParameterImpl<T>::toIniFile(INIFile& file) const
{
    const std::string section = parameter_utf8(m_group), key = parameter_utf8(m_key);
    if constexpr (kIsAction<T>)
        file.set_bool(section, key, mp_value->isChecked());
    else if constexpr (std::is_same_v<T, int>)
        file.set_int(section, key, *mp_value);
    else if constexpr (std::is_same_v<T, float>)
        file.set_double(section, key, double(*mp_value));
    else
        file.set_string(section, key, parameter_utf8(ini_text_to_store(*mp_value, ini_file_name_of(file))));
}

template class ParameterImpl<int>;
template class ParameterImpl<float>;
template class ParameterImpl<QString>;
template class ParameterImpl<QAction>;

}  // namespace Xol
