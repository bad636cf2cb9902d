#pragma once
// A persisted parameter bound to a number or text member of its owner: JSON under its key,
// the settings store under its key, INI files in the section of its group.

#include "Data/ParameterBase.h"
#include "File/INIFile.h"

#include <QJsonValue>
#include <QSettings>

#include <type_traits>

namespace Xol {

template <class T>
class ParameterImpl : public ParameterBase
{
    static_assert(std::is_arithmetic_v<T>, "numbers only");

public:
    ParameterImpl(const QString& key, const QString& group, bool selected, T* value)
        : ParameterBase(key, group, selected), mp_value(value)
    {
    }

    void fromJson(const QJsonObject& group) override { *mp_value = T(group.value(m_key).toDouble(0.0)); }
    void fromSettings(QSettings& settings) override { *mp_value = T(settings.value(m_key).toDouble()); }
    void fromIniFile(const INIFile& file) override
    {
        double value = 0.0;
        if (file.get_double(value, m_group.toStdString(), m_key.toStdString())) *mp_value = T(value);
    }
    void toJson(QJsonObject& group) const override { group[m_key] = double(*mp_value); }
    void toSettings(QSettings& settings) const override { settings.setValue(m_key, double(*mp_value)); }
    void toIniFile(INIFile& file) const override
    {
        file.set_double(m_group.toStdString(), m_key.toStdString(), double(*mp_value));
    }

    T* value() const { return mp_value; }

private:
    T* mp_value;
};

}  // namespace Xol
