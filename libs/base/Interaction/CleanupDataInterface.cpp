/*
 * Keeps one current selection per cloud, in a vector that grows on demand, and copies the whole
 * set to and from a clipboard vector. Clipboard entries belong to clouds by index alone, so a
 * paste needs exactly as many entries as there are clouds.
 */
#include "Interaction/CleanupDataInterface.h"

namespace Xol {

CleanupDataInterface::~CleanupDataInterface() = default;

SelectionOps& CleanupDataInterface::current_ops(size_t i)
{
    // Growing may move the elements, so a reference from an earlier call holds only until a larger
    // index is asked for.
    if (i >= m_current_ops.size())
        m_current_ops.resize(i + 1);
    return m_current_ops[i];
}

bool CleanupDataInterface::has_steps()
{
    const size_t n = size();
    for (size_t i = 0; i < n; ++i)
        if (!selection_ops(i).lists.empty())
            return true;
    return false;
}

void CleanupDataInterface::copySelectionOps(std::vector<SelectionOps>* clipboard)
{
    if (!clipboard)
        return;
    const size_t n = size();
    clipboard->resize(n);
    for (size_t i = 0; i < n; ++i)
        (*clipboard)[i] = current_ops(i);
}

bool CleanupDataInterface::hasSelectionOps()
{
    const size_t n = size();
    for (size_t i = 0; i < n; ++i)
        if (!current_ops(i).operations.empty())
            return true;
    return false;
}

bool CleanupDataInterface::canPasteSelectionOps(const std::vector<SelectionOps>* clipboard)
{
    const size_t n = size();
    if (!clipboard || n == 0 || clipboard->size() != n)
        return false;
    for (const SelectionOps& ops : *clipboard)
        if (!ops.operations.empty())
            return true;
    return false;
}

bool CleanupDataInterface::pasteSelectionOps(const std::vector<SelectionOps>* clipboard)
{
    if (!canPasteSelectionOps(clipboard))
        return false;
    // Entries without operations are copied too, which empties the current selection of those
    // clouds.
    for (size_t i = 0; i < clipboard->size(); ++i)
        current_ops(i) = (*clipboard)[i];
    return true;
}

}  // namespace Xol
