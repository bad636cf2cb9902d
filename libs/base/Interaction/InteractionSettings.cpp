#include "Interaction/InteractionSettings.h"

namespace Xol {

VariantEntryMap& interactionSettings()
{
    static VariantEntryMap settings;
    return settings;
}

}  // namespace Xol
