#include "Data/ParameterBase.h"

#include <map>
#include <vector>

namespace Xol {

bool parameters_to_json(const ParameterList& list, QJsonObject& object, bool selectedOnly)
{
    std::vector<QString> order;
    std::map<QString, QJsonObject> groups;
    for (const auto& parameter : list) {
        if (!parameter || (selectedOnly && !parameter->selected())) continue;
        if (!groups.count(parameter->group())) order.push_back(parameter->group());
        parameter->toJson(groups[parameter->group()]);
    }
    for (const QString& group : order) object.insert(group, groups[group]);
    return true;
}

bool parameters_from_json(const ParameterList& list, const QJsonObject& object, bool selectedOnly)
{
    for (const auto& parameter : list) {
        if (!parameter || (selectedOnly && !parameter->selected())) continue;
        if (object.contains(parameter->group()))
            parameter->fromJson(object.value(parameter->group()).toObject());
    }
    return true;
}

}  // namespace Xol
