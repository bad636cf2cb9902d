#pragma once
// The selection state of one cloud and the data interfaces that present points to selection
// operations.
//
// Point status bits live in the cloud's "StatusBits" byte per point: 1 deleted (skipped by
// selections, treated as removed elsewhere), 4 selected. Other bits are never changed here.
//
// Threads: none of these classes is thread-safe. A SelectionDataInterfaceSplatData holds its
// current index as state, so concurrent evaluation needs one interface per thread; the
// parallel application below creates them and writes each point's byte from one thread.
// SplatDataSelection runs on the thread that owns the cloud.
//
// Loops over all points first check that "Points" (and "Labels", when present) and
// "StatusBits" hold an element per point; a cloud that fails the check is left unchanged and
// logged, so no bounds error can arise inside a (parallel) loop.

#include "Interaction/SelectionOps.h"
#include "Utils/VectorTypes.h"

#include <cstdint>
#include <vector>

namespace Xol {

class PointData;

// A movable cursor over the points of a cloud. The owner sets `index` before every query.
class SelectionDataInterfaceSplatData : public SelectionDataInterfaceBase
{
public:
    explicit SelectionDataInterfaceSplatData(PointData* cloud = nullptr) : cloud(cloud) {}

    // "Points" at the index; std::out_of_range for an index outside the property (unless
    // `checked` is false, see below).
    const Vec3f& get_position() const override;
    // "Labels" at the index, -1 for a cloud without labels.
    int get_label() const override;
    // The capture position of the point minus the point (computed in double, narrowed);
    // false for a cloud without capture poses.
    bool get_vector_to_capture_origin(Vec3f& v) const override;

    // True when the properties the queries read hold one element per point, so every index
    // below the point count is valid.
    static bool covers_all_points(const PointData& cloud);

    PointData* cloud = nullptr;  // not owned
    std::int64_t index = -1;
    // Loops that validated the cloud with covers_all_points turn the bounds tests off.
    bool checked = true;
};

// One point whose data lies elsewhere: a position, a label (-1: none) and the position of the
// scanner that captured it (null: no capture origin, outside every occlusion polygon).
class SelectionDataInterfaceSimple : public SelectionDataInterfaceBase
{
public:
    SelectionDataInterfaceSimple() = default;
    SelectionDataInterfaceSimple(const Vec3f* position, int label = -1, const Vec3f* origin = nullptr)
        : position(position), label(label), origin(origin)
    {
    }

    const Vec3f& get_position() const override;
    int get_label() const override { return label; }
    bool get_vector_to_capture_origin(Vec3f& v) const override;

    const Vec3f* position = nullptr;  // not owned; must be set before a query
    int label = -1;
    const Vec3f* origin = nullptr;  // not owned
};

// The selection state of one cloud, kept in its status bits. Construction adds a zeroed
// "StatusBits" when it is missing and clears every selected bit; destruction leaves the bits.
// `changed` arguments are optional (null: not wanted) and become true when a point's bits
// changed.
class SplatDataSelection
{
public:
    explicit SplatDataSelection(PointData* cloud);

    // Adds "StatusBits" when missing; clears the selected bit of every point.
    void clear_selection(bool* changed = nullptr);
    // Sets the deleted bit of every selected point (which stays selected).
    void delete_selected(bool* changed = nullptr);
    // Resizes the mask to the point count (added elements 1, existing ones kept, a longer
    // mask cut), then writes 0 for every selected point.
    void get_unselected_mask(std::vector<unsigned char>& mask) const;
    // Flips the selected bit of every point, deleted points included.
    void invert_selection();
    // For every point that is not deleted: selected = op.apply(point, selected).
    void apply_selection(const SelectionBase& op, bool* changed = nullptr);
    // Sets the selected bit of every non-deleted point within the radius of the centre to
    // value, through the cloud's kd-tree (built with leaf size 10 when missing and left in the
    // cloud). Without a tree (no points) nothing changes.
    void select_sphere(const Vec3f& centre, float radius, bool value, bool* changed = nullptr);
    // True at the first selected point.
    bool has_selection() const;
    // Clears the selected bit of every point that is both selected and deleted.
    void deselect_deleted(bool* changed = nullptr);
    // Sets `bits` on every point the list selects (evaluated without early exit); changed when
    // a point had none of the bits before. Other points keep their bits.
    void apply_selection_ops_list(const SelectionOps& ops, unsigned char bits, bool* changed = nullptr);

    PointData* point_data() const { return m_cloud; }
    SelectionDataInterfaceSplatData& data_interface() { return m_interface; }

private:
    // The status bytes when they cover every point, else null.
    std::vector<unsigned char>* status() const;

    PointData* m_cloud = nullptr;  // not owned
    SelectionDataInterfaceSplatData m_interface;
};

// Marks every point that the collection selects with `bits` (never clearing bits), after
// adding "StatusBits" when missing and clearing every point's selected bit (4).
//   cellSize > 0: grid cache, the first point of each cell (floor(x / cellSize + 0.5) per
//                 axis, in float) decides for the whole cell;
//   parallel:     points divided statically among the threads, one interface per thread;
//   otherwise:    sequential on the calling thread.
// The parallel and sequential modes give the same bits; the grid cache approximates (every
// point of a cell follows its first point). A cloud whose properties do not cover its points
// only gets its selected bits cleared.
void applySelectionOpsLists(SplatDataSelection& selection, const SelectionOpsList& lists, unsigned char bits,
                            double cellSize, bool parallel);

}  // namespace Xol
