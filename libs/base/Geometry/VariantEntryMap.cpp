/*
 * Keeps a map from string keys to values of six kinds and converts it to and from a JSON object.
 * Setters replace whatever the key held, while typed getters succeed only when the stored kind is
 * the one asked for and otherwise return false with the output untouched. Matrices have no kind of
 * their own: they pass through the double-list kind as 16 numbers. In JSON each key maps to an
 * object with a "type" name and a "value", and both directions take the type name from one table
 * indexed by the variant's alternative.
 */
#include "Geometry/VariantEntryMap.h"

#include "Geometry/Matrix4x4.h"
#include "Utils/Logger.h"
#include "Utils/StringTools.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <iostream>

namespace Xol {

namespace {

// The numbers are the alternative positions in VariantEntryMap::Value: they are compared with
// index() and passed to std::get. Reordering the variant without changing them would make reads
// pick the wrong kind.
enum Kind : std::size_t { Int = 0, IntVec = 1, Double = 2, DoubleVec = 3, String = 4, StringVec = 5 };

// Indexed by Kind, so the order must match the enum. The names are also the stored format:
// renaming one makes from_json reject objects written with the old name.
const char* const kTypeNames[] = {"int", "intvec", "double", "doublevec", "string", "stringvec"};

// An int travels as decimal text; a JSON number (or text that is not a whole integer) falls
// back to the value's 32-bit integer reading, 0 when it has none.
int64_t read_int(const QJsonValue& value)
{
    // Text keeps all 64 bits. A JSON number read as a double is exact only up to 2^53, so
    // 9007199254740993 would come back as 9007199254740992.
    if (value.isString()) {
        bool whole = false;
        const int64_t parsed = to_int64(value.toString().toStdString(), &whole);
        if (whole)
            return parsed;
    }
    // The text "12x" ends up here and gives 0, as does the number 3000000000, which does not fit
    // 32 bits.
    return value.toInt(0);
}

double read_double(const QJsonValue& value) { return value.toDouble(0.0); }

std::string read_string(const QJsonValue& value) { return value.toString().toStdString(); }

template <class T, class Reader>
std::vector<T> read_list(const QJsonValue& value, Reader reader)
{
    std::vector<T> list;
    // A value that is not an array reads as an empty list, so from_json still creates the entry
    // instead of failing.
    if (!value.isArray())
        return list;
    const QJsonArray array = value.toArray();
    list.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue& element : array)
        list.push_back(reader(element));
    return list;
}

// Text up to its first zero byte, decoded as UTF-8.
QString to_qstring(const std::string& text) { return QString::fromUtf8(text.c_str()); }

QJsonValue write_variant_value(const VariantEntryMap::Value& value)
{
    switch (value.index()) {
    case Int:
        return QString::number(static_cast<qlonglong>(std::get<Int>(value)));
    case IntVec: {
        QJsonArray array;
        for (int64_t v : std::get<IntVec>(value))
            array.append(QString::number(static_cast<qlonglong>(v)));
        return array;
    }
    case Double:
        return std::get<Double>(value);
    case DoubleVec: {
        QJsonArray array;
        for (double v : std::get<DoubleVec>(value))
            array.append(v);
        return array;
    }
    case String:
        return to_qstring(std::get<String>(value));
    case StringVec: {
        QJsonArray array;
        for (const std::string& v : std::get<StringVec>(value))
            array.append(to_qstring(v));
        return array;
    }
    default:
        // Reached only for a variant without a value, which to_json filters out before calling.
        return QJsonValue();
    }
}

// The value under the key when it is of that kind; false, out untouched, otherwise.
template <std::size_t K, class T>
bool get_kind(const std::map<std::string, VariantEntryMap::Value>& entries, const std::string& key, T& out)
{
    const auto it = entries.find(key);
    // Kinds are not converted: get_double on a key stored with set_int returns false.
    if (it == entries.end() || it->second.index() != K)
        return false;
    out = std::get<K>(it->second);
    return true;
}

}  // namespace

bool VariantEntryMap::get_int(const std::string& key, int64_t& value) const
{
    return get_kind<Int>(entries_, key, value);
}

bool VariantEntryMap::get_double(const std::string& key, double& value) const
{
    return get_kind<Double>(entries_, key, value);
}

bool VariantEntryMap::get_string(const std::string& key, std::string& value) const
{
    return get_kind<String>(entries_, key, value);
}

bool VariantEntryMap::get_string_vector(const std::string& key, std::vector<std::string>& value) const
{
    return get_kind<StringVec>(entries_, key, value);
}

bool VariantEntryMap::get_matrix4d(const std::string& key, Matrix4x4& matrix) const
{
    double rows[16];
    // Reading into a local array first leaves the matrix unchanged when the key is absent, of
    // another kind or not 16 numbers long.
    if (!get_fixed_array(key, rows, 16))
        return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            matrix(r, c) = rows[4 * r + c];
    return true;
}

bool VariantEntryMap::get_fixed_array(const std::string& key, double* values, std::size_t count) const
{
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.index() != DoubleVec)
        return false;
    const std::vector<double>& list = std::get<DoubleVec>(it->second);
    // The length must match exactly, since the caller's buffer is only known to hold count
    // numbers; a shorter list is not padded.
    if (list.size() != count)
        return false;
    std::copy(list.begin(), list.end(), values);
    return true;
}

void VariantEntryMap::set_int(const std::string& key, int64_t value)
{
    entries_[key] = value;
}

void VariantEntryMap::set_double(const std::string& key, double value)
{
    entries_[key] = value;
}

void VariantEntryMap::set_string(const std::string& key, const std::string& value)
{
    entries_[key] = value;
}

void VariantEntryMap::set_string_vector(const std::string& key, const std::vector<std::string>& value)
{
    entries_[key] = value;
}

void VariantEntryMap::set_double_vector(const std::string& key, const double* values, std::size_t count)
{
    // Copies the numbers, so the caller's array may go away afterwards. A count of 0 stores an
    // empty list, which is still an entry.
    entries_[key] = std::vector<double>(values, values + count);
}

void VariantEntryMap::set_matrix4d(const std::string& key, const Matrix4x4& matrix)
{
    std::vector<double> rows(16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows[4 * r + c] = matrix(r, c);
    entries_[key] = std::move(rows);
}

void VariantEntryMap::set_name(const std::string& name)
{
    // An empty name is represented by the missing key, so contains("name") is false afterwards.
    if (name.empty())
        remove("name");
    else
        set_string("name", name);
}

bool VariantEntryMap::contains(const std::string& key) const
{
    return entries_.find(key) != entries_.end();
}

void VariantEntryMap::remove(const std::string& key)
{
    entries_.erase(key);
}

void VariantEntryMap::clear()
{
    entries_.clear();
}

bool VariantEntryMap::from_json(const QJsonObject& object)
{
    // The old contents are dropped before anything is checked. When a later entry is refused, the
    // map keeps those read before it, so a false result does not mean an unchanged map.
    entries_.clear();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A value that is not an object converts to an empty one, which the check for both fields
        // then refuses.
        const QJsonObject entry = it.value().toObject();
        if (!entry.contains("type") || !entry.contains("value"))
            return false;
        const QString type = entry.value("type").toString();
        const QJsonValue value = entry.value("value");
        const std::string key = it.key().toUtf8().toStdString();
        if (type == QLatin1String(kTypeNames[Int]))
            entries_[key] = read_int(value);
        else if (type == QLatin1String(kTypeNames[IntVec]))
            entries_[key] = read_list<int64_t>(value, read_int);
        else if (type == QLatin1String(kTypeNames[Double]))
            entries_[key] = read_double(value);
        else if (type == QLatin1String(kTypeNames[DoubleVec]))
            entries_[key] = read_list<double>(value, read_double);
        else if (type == QLatin1String(kTypeNames[String]))
            entries_[key] = read_string(value);
        else if (type == QLatin1String(kTypeNames[StringVec]))
            entries_[key] = read_list<std::string>(value, read_string);
        else {
            LOG_WARNING("VariantEntryMap: unknown type for key: {}", key);
            return false;
        }
    }
    return true;
}

bool VariantEntryMap::to_json(QJsonObject& object) const
{
    for (const auto& [key, value] : entries_) {
        // Must come before the table lookup: such a variant's index() is variant_npos, far outside
        // kTypeNames.
        if (value.valueless_by_exception()) {
            LOG_WARNING("VariantEntryMap: unknown type for key: {}", key);
            return false;
        }
        QJsonObject entry;
        entry.insert("type", QLatin1String(kTypeNames[value.index()]));
        entry.insert("value", write_variant_value(value));
        // Adds to what the caller's object already holds, replacing equal keys. After a false
        // return, the entries inserted so far remain in it.
        object.insert(to_qstring(key), entry);
    }
    return true;
}

}  // namespace Xol
