#include "Data/DrawableData.h"

#include "Data/RenderObjectFactory.h"
#include "Utils/Logger.h"

#include <stdexcept>
#include <string>

namespace Xol {

RenderObjectBase::RenderObjectBase(DrawableData* element)
    : m_element(element), m_thread(std::this_thread::get_id())
{
}

RenderObjectBase::~RenderObjectBase()
{
    m_element = nullptr;
}

bool RenderObjectBase::updateGL()
{
    return updateGLPart(0);
}

bool RenderObjectBase::updateGLPart(int code)
{
    (void)code;
    return true;
}

void RenderObjectBase::checkThread() const
{
    if (std::this_thread::get_id() != m_thread)
        LOG_ERROR("RenderObjectBase: Expected this operation to run on the same thread where the object was created.");
}

DrawableData::~DrawableData() = default;

void DrawableData::upload_render_object()
{
    if (m_render_object)
        m_render_object->uploadGL(nullptr);
}

void DrawableData::update_render_object()
{
    if (m_render_object)
        m_render_object->updateGL();
}

void DrawableData::create_render_object(int table_entry, bool may_be_empty)
{
    const RenderObjectFactoryTable::Factory factory = RenderObjectFactoryTable::instance().get(table_entry);
    if (!factory)
    {
        if (may_be_empty)
            return;
        throw std::logic_error("RenderObjectFactoryTable: entry " + std::to_string(table_entry) +
                               " is empty; register the render-object factories before creating drawables");
    }
    m_render_object = factory(static_cast<void*>(this));
}

}  // namespace Xol
