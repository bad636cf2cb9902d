#pragma once
// Render-object sets that draw nothing, for building scene points, their maps, surface
// elements and measurements without a viewer. While a NoDrawableSets lives, the factory
// table's drawable entries make such sets; the previous entries come back when it goes.
// Elements made meanwhile keep their empty sets.

#include "Data/RenderObjectFactory.h"

#include <vector>

namespace Xol::InteractionTest {

class NoDrawableSets
{
public:
    NoDrawableSets();
    ~NoDrawableSets();
    NoDrawableSets(const NoDrawableSets&) = delete;
    NoDrawableSets& operator=(const NoDrawableSets&) = delete;

private:
    std::vector<RenderObjectFactoryTable::Factory> m_saved;
};

}  // namespace Xol::InteractionTest
