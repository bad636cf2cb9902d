#include "Data/ArchitecturalElementProperties.h"

#include <QJsonObject>

namespace Xol {

namespace {

const char* const kAttachedFlags = "AttachedFlags";
const char* const kSubType = "SubType";

}  // namespace

void ArchitecturalElementProperties::clear()
{
    m_elementType = 0;
    m_properties.clear();
}

bool ArchitecturalElementProperties::to_json(QJsonObject& out) const
{
    out = QJsonObject();
    QJsonObject properties;
    if (!m_properties.to_json(properties))
        return false;
    out.insert("Type", m_elementType);
    out.insert("Properties", properties);
    out.insert("Version", 2);
    return true;
}

bool ArchitecturalElementProperties::from_json(const QJsonObject& in)
{
    m_properties.clear();
    m_elementType = in.contains("Type") ? in.value("Type").toInt(0) : 0;
    if (in.contains("Properties") && !m_properties.from_json(in.value("Properties").toObject()))
        return false;
    if (in.value("Version").toInt(0) != 1)
        return true;

    // Version 1 knew only the attached sides; a swing door (sub type 0) opens into every
    // quadrant formed by an attached front or back side and an attached left or right side.
    int64_t flags = 0;
    m_properties.get_int(kAttachedFlags, flags);
    int64_t subType = 0;
    if (!m_properties.get_int(kSubType, subType) || subType == 0) {
        if ((flags & 0x1) && (flags & 0x4)) flags |= 0x40;
        if ((flags & 0x1) && (flags & 0x8)) flags |= 0x80;
        if ((flags & 0x2) && (flags & 0x4)) flags |= 0x400;
        if ((flags & 0x2) && (flags & 0x8)) flags |= 0x800;
    }
    m_properties.set_int(kAttachedFlags, flags);
    return true;
}

}  // namespace Xol
