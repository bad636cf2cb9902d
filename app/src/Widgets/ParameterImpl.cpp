#include "Widgets/ParameterImpl.h"

#include "File/INIFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonValue>
#include <QSettings>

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

// int

void ParameterImpl<int>::fromJson(const QJsonObject& group) { *mp_value = group.value(m_key).toInt(); }
void ParameterImpl<int>::fromSettings(QSettings& settings) { *mp_value = settings.value(m_key).toInt(); }
void ParameterImpl<int>::fromIniFile(const INIFile& file)
{
    int value = 0;
    if (file.get_int(value, parameter_utf8(m_group), parameter_utf8(m_key))) *mp_value = value;
}
void ParameterImpl<int>::toJson(QJsonObject& group) const { group[m_key] = *mp_value; }
void ParameterImpl<int>::toSettings(QSettings& settings) const { settings.setValue(m_key, *mp_value); }
void ParameterImpl<int>::toIniFile(INIFile& file) const
{
    file.set_int(parameter_utf8(m_group), parameter_utf8(m_key), *mp_value);
}

// float

void ParameterImpl<float>::fromJson(const QJsonObject& group) { *mp_value = float(group.value(m_key).toDouble()); }
void ParameterImpl<float>::fromSettings(QSettings& settings) { *mp_value = float(settings.value(m_key).toDouble()); }
void ParameterImpl<float>::fromIniFile(const INIFile& file)
{
    double value = 0.0;
    if (file.get_double(value, parameter_utf8(m_group), parameter_utf8(m_key))) *mp_value = float(value);
}
void ParameterImpl<float>::toJson(QJsonObject& group) const { group[m_key] = double(*mp_value); }
void ParameterImpl<float>::toSettings(QSettings& settings) const { settings.setValue(m_key, *mp_value); }
void ParameterImpl<float>::toIniFile(INIFile& file) const
{
    file.set_double(parameter_utf8(m_group), parameter_utf8(m_key), double(*mp_value));
}

// QString

void ParameterImpl<QString>::fromJson(const QJsonObject& group) { *mp_value = group.value(m_key).toString(); }
void ParameterImpl<QString>::fromSettings(QSettings& settings) { *mp_value = settings.value(m_key).toString(); }
void ParameterImpl<QString>::fromIniFile(const INIFile& file)
{
    std::string stored;
    if (!file.get_string(stored, parameter_utf8(m_group), parameter_utf8(m_key))) return;
    *mp_value = ini_text_to_value(QString::fromStdString(stored), ini_file_name_of(file));
}
void ParameterImpl<QString>::toJson(QJsonObject& group) const { group[m_key] = *mp_value; }
void ParameterImpl<QString>::toSettings(QSettings& settings) const { settings.setValue(m_key, *mp_value); }
void ParameterImpl<QString>::toIniFile(INIFile& file) const
{
    file.set_string(parameter_utf8(m_group), parameter_utf8(m_key),
                    parameter_utf8(ini_text_to_store(*mp_value, ini_file_name_of(file))));
}

// QAction: the checked state; every state read is announced by the action's changed().

void ParameterImpl<QAction>::fromJson(const QJsonObject& group)
{
    if (!group.contains(m_key)) return;
    mp_value->setChecked(group.value(m_key).toBool(false));
    emit mp_value->changed();
}
void ParameterImpl<QAction>::fromSettings(QSettings& settings)
{
    if (!settings.contains(m_key)) return;
    mp_value->setChecked(settings.value(m_key).toBool());
    emit mp_value->changed();
}
void ParameterImpl<QAction>::fromIniFile(const INIFile& file)
{
    bool checked = false;
    if (!file.get_bool(checked, parameter_utf8(m_group), parameter_utf8(m_key))) return;
    mp_value->setChecked(checked);
    emit mp_value->changed();
}
void ParameterImpl<QAction>::toJson(QJsonObject& group) const { group[m_key] = mp_value->isChecked(); }
void ParameterImpl<QAction>::toSettings(QSettings& settings) const { settings.setValue(m_key, mp_value->isChecked()); }
void ParameterImpl<QAction>::toIniFile(INIFile& file) const
{
    file.set_bool(parameter_utf8(m_group), parameter_utf8(m_key), mp_value->isChecked());
}

}  // namespace Xol
