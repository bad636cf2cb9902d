/*
 * Swaps the drawable entries of the global factory table for ones making empty sets, and puts the
 * saved table back on destruction. Nested instances must end in reverse order, or an older table
 * is overwritten.
 */
#include "Interaction/testing/NoDrawableSets.h"

#include "Data/DrawableData.h"

namespace Xol::InteractionTest {

namespace {

class NoDrawableSetsEmptySet : public RenderObjectBase
{
public:
    using RenderObjectBase::RenderObjectBase;
    // Reports success without touching OpenGL, so no context is needed.
    bool uploadGL(const VariantEntryMap*) override { return true; }
};

}  // namespace

NoDrawableSets::NoDrawableSets()
{
    auto& table = RenderObjectFactoryTable::instance();
    // Saves every entry in order, so the index in m_saved is the entry number.
    for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) m_saved.push_back(table.get(e));
    for (int e : {ScenePointEntry, ScenePointMapEntry, SurfaceBoundaryEntry, SurfaceElementEntry, MeasurementEntry})
        table.set(e, [](void* item) -> std::shared_ptr<RenderObjectBase> {
            return std::make_shared<NoDrawableSetsEmptySet>(static_cast<DrawableData*>(item));
        });
}

NoDrawableSets::~NoDrawableSets()
{
    auto& table = RenderObjectFactoryTable::instance();
    for (int e = 0; e < RenderObjectFactoryTable::kEntryCount; ++e) table.set(e, m_saved[std::size_t(e)]);
}

}  // namespace Xol::InteractionTest
