#pragma once
// Records of the floor-plan JSON: any object with to_json(QJsonObject&) written as a JSON
// object, and lists of them as arrays.

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace Xol {

template <class T>
QJsonObject json_record(const T& value)
{
    QJsonObject object;
    value.to_json(object);
    return object;
}

template <class T>
QJsonObject json_record(const std::shared_ptr<T>& value)
{
    return json_record(*value);
}

// One record per item, in order.
template <class Range>
QJsonArray json_records(const Range& items)
{
    QJsonArray array;
    for (const auto& item : items)
        array.append(json_record(item));
    return array;
}

}  // namespace Xol
