/*
 * Defines the picking interface's virtual destructor, its one out-of-line member.
 */
#include "Interaction/PickingObjectBase.h"

namespace Xol {

PickingObjectBase::~PickingObjectBase() = default;

}  // namespace Xol
