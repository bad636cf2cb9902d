#pragma once
// The clouds a cleanup works on, as the cleanup tool, the cleanup files and the selection
// clipboard see them. The project implements it over its point-cloud entries; the tool never
// touches a cloud except through it.
//
// Per cloud i (0 .. size() - 1) it hands out the point data, the region graph, the cloud-to-
// world transform, the committed cleanup steps (a SelectionOpsList), the selection state and
// the current selection (a SelectionOps held here, one per cloud).
//
// Threads: used on the GUI thread, or by one worker at a time on its own instance.

#include "Interaction/SelectionOps.h"

#include <cstddef>
#include <memory>
#include <vector>

class QString;

namespace Xol {

class Matrix4x4;
class PointData;
class SplatDataSelection;
class VSARegionGraph;

class CleanupDataInterface
{
public:
    virtual ~CleanupDataInterface();

    // Number of clouds.
    virtual size_t size() const = 0;
    // Only selectable clouds receive selections.
    virtual bool is_selectable(size_t i) const = 0;
    // Clouds whose committed steps are re-applied when the steps are replayed.
    virtual bool is_replayable(size_t i) const = 0;
    // The points of cloud i (status bits, kd-tree, normals, labels); null when unavailable.
    virtual PointData* point_data(size_t i) = 0;
    // Tells the owner that cloud i's selected or deleted bits changed (it refreshes the
    // display); the owner's result.
    virtual bool update(size_t i) = 0;
    // The region graph of cloud i, or null.
    virtual VSARegionGraph* region_graph(size_t i) = 0;
    // Cloud-to-world transform of cloud i.
    virtual const Matrix4x4& transform(size_t i) const = 0;
    // The committed cleanup steps of cloud i.
    virtual SelectionOpsList& selection_ops(size_t i) = 0;
    // The current selection of cloud i: element i of the interface's own vector, which the
    // implementation sizes to the cloud count (resize_current_ops); it grows when i is beyond.
    virtual SelectionOps& current_ops(size_t i);
    // The selection state of cloud i.
    virtual std::shared_ptr<SplatDataSelection> selection_data(size_t i) = 0;
    // Clears all steps and the deleted and selected bits of every cloud.
    virtual void reset() = 0;
    // Reads the steps of every cloud from a cleanup file and applies them.
    virtual bool steps_from_json(const QString& path) = 0;
    // Writes the committed steps of every cloud to a cleanup file; with only_if_modified and
    // no modified collection nothing is written (true). False when writing fails.
    virtual bool steps_to_json(const QString& path, bool only_if_modified) = 0;

    // True when the committed steps of some cloud hold a step.
    bool has_steps();

    // --- selection clipboard (the project owns the vector; null pointers do nothing) -------
    // Resizes the vector to the cloud count and copies every cloud's current selection into
    // it (operations cloned).
    void copySelectionOps(std::vector<SelectionOps>* clipboard);
    // True when the current selection of some cloud holds an operation.
    bool hasSelectionOps();
    // True when the vector has exactly one entry per cloud, there is a cloud and some entry
    // holds an operation.
    bool canPasteSelectionOps(const std::vector<SelectionOps>* clipboard);
    // With canPasteSelectionOps: copies every entry into its cloud's current selection
    // (operations cloned) and returns true; otherwise changes nothing and returns false.
    bool pasteSelectionOps(const std::vector<SelectionOps>* clipboard);

protected:
    // Sizes the current selections to n clouds (new ones select nothing).
    void resize_current_ops(size_t n) { m_current_ops.resize(n); }

    std::vector<SelectionOps> m_current_ops;
};

}  // namespace Xol
