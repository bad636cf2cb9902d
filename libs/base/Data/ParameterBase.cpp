#include "Data/ParameterBase.h"

#include <map>

namespace Xol {

bool parameters_to_json(const ParameterList& list, QJsonObject& object, bool selectedOnly)
{
    // One object per group, ordered by group name.
    std::map<QString, QJsonObject> groups;
    for (const auto& parameter : list) {
        if (!parameter || (selectedOnly && !parameter->selected())) continue;
        parameter->toJson(groups[parameter->group()]);
    }
    for (const auto& [group, members] : groups) object.insert(group, members);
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
