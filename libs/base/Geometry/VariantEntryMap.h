#pragma once
// An open property bag: text keys mapped to typed values (integers, doubles, strings and
// lists of each). Objects keep one beside their fixed fields and persist it through its own
// JSON form, in which every entry names its type:
//
//   { "<key>": { "type": "int", "value": "42" }, "<key2>": { "type": "double", "value": 1.5 } }
//
// 64-bit integers travel as decimal text so that they survive JSON's double precision.
// The map has no lock; it belongs to whoever owns the object that holds it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

class QJsonObject;

namespace Xol {

class Matrix4x4;

class VariantEntryMap
{
public:
    // The six kinds of value, in this order (the index of the variant is the kind).
    using Value = std::variant<int64_t,                    // "int"
                               std::vector<int64_t>,       // "intvec"
                               double,                     // "double"
                               std::vector<double>,        // "doublevec"
                               std::string,                // "string"
                               std::vector<std::string>>;  // "stringvec"

    // Typed reads: true and the value when the key holds that kind; false otherwise with the
    // out value untouched. Reads never convert between kinds.
    bool get_int(const std::string& key, int64_t& value) const;
    bool get_double(const std::string& key, double& value) const;
    bool get_string(const std::string& key, std::string& value) const;
    bool get_string_vector(const std::string& key, std::vector<std::string>& value) const;
    // True when the key holds a list of exactly 16 doubles, stored row by row.
    bool get_matrix4d(const std::string& key, Matrix4x4& matrix) const;
    // True when the key holds a list of exactly `count` doubles, which are copied to `values`.
    bool get_fixed_array(const std::string& key, double* values, std::size_t count) const;

    // Typed writes: create the key or replace whatever it held.
    void set_int(const std::string& key, int64_t value);
    void set_double(const std::string& key, double value);
    void set_string(const std::string& key, const std::string& value);
    void set_string_vector(const std::string& key, const std::vector<std::string>& value);
    void set_double_vector(const std::string& key, const double* values, std::size_t count);
    // Stores the 16 values row by row (the first four values are the first row).
    void set_matrix4d(const std::string& key, const Matrix4x4& matrix);
    // Non-empty: the string "name"; empty: removes "name".
    void set_name(const std::string& name);

    bool contains(const std::string& key) const;
    void remove(const std::string& key);
    // Removes every entry.
    void clear();

    // Replaces the whole content by the JSON form. False at the first member without "type"
    // and "value" or with an unknown type; the entries read before it stay.
    bool from_json(const QJsonObject& object);
    // Sets one member per entry in `object` (other members stay). An empty map writes nothing.
    bool to_json(QJsonObject& object) const;

private:
    // Keys in ascending byte-wise order (std::string compares its bytes as unsigned).
    std::map<std::string, Value> entries_;
};

}  // namespace Xol
