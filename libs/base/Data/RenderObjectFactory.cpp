#include "Data/RenderObjectFactory.h"

#include "Data/DrawableData.h"

namespace Xol {

RenderObjectFactoryTable& RenderObjectFactoryTable::instance()
{
    static RenderObjectFactoryTable table;
    return table;
}

bool RenderObjectFactoryTable::set(int entry, Factory factory)
{
    if (entry < 0 || entry >= kEntryCount)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[std::size_t(entry)] = std::move(factory);
    return true;
}

RenderObjectFactoryTable::Factory RenderObjectFactoryTable::get(int entry) const
{
    if (entry < 0 || entry >= kEntryCount)
        return {};
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries[std::size_t(entry)];
}

bool RenderObjectFactoryTable::is_set(int entry) const
{
    return bool(get(entry));
}

void RenderObjectFactoryTable::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Factory& f : m_entries)
        f = nullptr;
}

std::shared_ptr<RenderObjectBase> RenderObjectFactoryTable::create(int entry, void* item) const
{
    const Factory factory = get(entry);
    if (!factory)
        return nullptr;
    return factory(item);
}

}  // namespace Xol
