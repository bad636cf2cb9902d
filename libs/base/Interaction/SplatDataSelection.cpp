/*
 * Keeps a selection as one bit in each point's status byte and changes it by single operations,
 * spheres or whole lists of selection steps. Loops that evaluate operations first call
 * status_for_all_points, which checks the array sizes once; the data interface then reads without
 * checks while its index moves from point to point. Deletion is a second bit in the same byte, so
 * a point can be selected and deleted at once: delete_selected leaves the selected bit set and
 * deselect_deleted removes it.
 */
#include "Interaction/SplatDataSelection.h"

#include "Utils/InfSparseGrid.h"
#include "PointCloud/PointData.h"
#include "PointCloud/SplatDataKDTree.h"
#include "Utils/Logger.h"

#include <algorithm>
#include <stdexcept>

namespace Xol {

namespace {

constexpr unsigned char kDeleted = PointStatusDeleted;
constexpr unsigned char kSelected = PointStatusSelected;

// The status bytes of a loop that presents every point to selection operations: null (and
// logged) unless "StatusBits" and the properties the data interface reads cover every point,
// so that no access inside the loop can fail.
std::vector<unsigned char>* status_for_all_points(PointData* cloud)
{
    if (!cloud)
        return nullptr;
    std::vector<unsigned char>* bits = cloud->status_bits();
    // Longer arrays are accepted, shorter ones are not, since the loops index them by point
    // number.
    if (!bits || bits->size() < cloud->size() || !SelectionDataInterfaceSplatData::covers_all_points(*cloud)) {
        LOG_ERROR("Selection: the properties of the cloud do not cover its {} points; nothing selected",
                  cloud->size());
        return nullptr;
    }
    return bits;
}

}  // namespace

// --- data interfaces -------------------------------------------------------------------------

const Vec3f& SelectionDataInterfaceSplatData::get_position() const
{
    const std::vector<Vec3f>* points = cloud ? cloud->points() : nullptr;
    // Unchecked reads need a cloud with points and an index in range. Callers that clear the
    // checked flag get this from covers_all_points and a loop bounded by the cloud's size.
    if (!checked)
        return (*points)[static_cast<size_t>(index)];
    if (!points)
        throw std::out_of_range("SelectionDataInterfaceSplatData: the cloud has no \"Points\"");
    return points->at(static_cast<size_t>(index));
}

int SelectionDataInterfaceSplatData::get_label() const
{
    const std::vector<int>* labels = cloud ? cloud->labels() : nullptr;
    // Labels are optional, so a cloud without them yields -1 in both modes, not an error.
    if (!labels)
        return -1;
    if (!checked)
        return (*labels)[static_cast<size_t>(index)];
    return labels->at(static_cast<size_t>(index));
}

bool SelectionDataInterfaceSplatData::get_vector_to_capture_origin(Vec3f& v) const
{
    if (!cloud || cloud->trajectory().empty())
        return false;
    const Vec3d d = cloud->vector_to_capture_origin(static_cast<size_t>(index));
    v = Vec3f(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
    return true;
}

bool SelectionDataInterfaceSplatData::covers_all_points(const PointData& cloud)
{
    const size_t n = cloud.size();
    const auto* points = cloud.points();
    // An empty cloud may lack the points array because no index would be read. Labels may be
    // absent but not short: 100 points with 90 labels fail, 100 points without labels pass.
    if (n > 0 && (!points || points->size() < n))
        return false;
    const auto* labels = cloud.labels();
    return !labels || labels->size() >= n;
}

const Vec3f& SelectionDataInterfaceSimple::get_position() const
{
    // Static because a reference is returned and the fallback must outlive the call.
    static const Vec3f zero(0.0f, 0.0f, 0.0f);
    return position ? *position : zero;
}

bool SelectionDataInterfaceSimple::get_vector_to_capture_origin(Vec3f& v) const
{
    if (!origin)
        return false;
    // Points from the position towards the origin: origin (0, 0, 10) and position (0, 0, 4) give
    // (0, 0, 6).
    v = *origin - get_position();
    return true;
}

// --- selection state -------------------------------------------------------------------------

SplatDataSelection::SplatDataSelection(PointData* cloud) : m_cloud(cloud), m_interface(cloud)
{
    // Creating a selection changes the cloud: it requests the status bytes the other methods rely
    // on and drops any selection already held there. Deleted bits stay.
    clear_selection();
}

std::vector<unsigned char>* SplatDataSelection::status() const
{
    if (!m_cloud)
        return nullptr;
    std::vector<unsigned char>* bits = m_cloud->status_bits();
    // Too few bytes count as none, so callers can treat each byte as belonging to a point without
    // a further size check.
    if (!bits || bits->size() < m_cloud->size())
        return nullptr;
    return bits;
}

void SplatDataSelection::clear_selection(bool* changed)
{
    if (!m_cloud)
        return;
    m_cloud->request_status_bits();
    bool any = false;
    if (std::vector<unsigned char>* bits = m_cloud->status_bits()) {
        for (unsigned char& b : *bits) {
            any = any || (b & kSelected) != 0;
            b = static_cast<unsigned char>(b & ~kSelected);
        }
    }
    if (changed)
        *changed = any;
}

void SplatDataSelection::delete_selected(bool* changed)
{
    bool any = false;
    if (std::vector<unsigned char>* bits = status()) {
        for (unsigned char& b : *bits) {
            if (b & kSelected) {
                // Reports that a selected point was present, even if it was already deleted.
                any = true;
                b = static_cast<unsigned char>(b | kDeleted);
            }
        }
    }
    if (changed)
        *changed = any;
}

void SplatDataSelection::get_unselected_mask(std::vector<unsigned char>& mask) const
{
    if (!m_cloud)
        return;
    const size_t n = m_cloud->size();
    // Only entries added by the resize become 1; those passed in keep their value and can only be
    // lowered to 0 below. Pass an empty mask for a fresh result: three points with the second
    // selected give 1, 0, 1.
    mask.resize(n, 1);
    const std::vector<unsigned char>* bits = m_cloud->status_bits();
    if (!bits)
        return;
    // Points beyond a short status array count as unselected.
    const size_t m = std::min(n, bits->size());
    for (size_t i = 0; i < m; ++i)
        if ((*bits)[i] & kSelected)
            mask[i] = 0;
}

void SplatDataSelection::invert_selection()
{
    // Deleted points are flipped too, so a deleted point may end up selected until
    // deselect_deleted runs.
    if (std::vector<unsigned char>* bits = status())
        for (unsigned char& b : *bits)
            b = static_cast<unsigned char>(b ^ kSelected);
}

void SplatDataSelection::apply_selection(const SelectionBase& op, bool* changed)
{
    bool any = false;
    if (std::vector<unsigned char>* bits = status_for_all_points(m_cloud)) {
        SelectionDataInterfaceSplatData point(m_cloud);
        point.checked = false;
        const size_t n = m_cloud->size();
        for (size_t i = 0; i < n; ++i) {
            unsigned char& b = (*bits)[i];
            if (b & kDeleted)
                continue;
            point.index = static_cast<std::int64_t>(i);
            const bool current = (b & kSelected) != 0;
            // The operation receives the point's present state to combine with its own test. The
            // result depends on no other point's bit, so writing in place during the loop does not
            // disturb later points.
            const bool result = op.apply(point, current);
            if (result != current) {
                b = static_cast<unsigned char>(result ? (b | kSelected) : (b & ~kSelected));
                any = true;
            }
        }
    }
    if (changed)
        *changed = any;
}

void SplatDataSelection::select_sphere(const Vec3f& centre, float radius, bool value, bool* changed)
{
    bool any = false;
    std::vector<unsigned char>* bits = status();
    // The tree is built on first use and kept by the cloud, so the first sphere costs more than
    // those that follow.
    if (bits && !m_cloud->has_kdtree())
        m_cloud->build_kdtree(10);
    if (bits && m_cloud->has_kdtree()) {
        std::vector<SplatDataKDTree::Match> found;
        // The search takes a squared radius: 0.5 is passed as 0.25.
        m_cloud->kdtree()->radius_search(centre, radius * radius, found);
        for (const auto& match : found) {
            if (match.first >= bits->size())
                continue;
            unsigned char& b = (*bits)[match.first];
            if (b & kDeleted)
                continue;
            const bool before = (b & kSelected) != 0;
            b = static_cast<unsigned char>(value ? (b | kSelected) : (b & ~kSelected));
            // Counts real flips only; selecting a sphere whose points are all selected already
            // reports no change.
            any = any || before != value;
        }
    }
    if (changed)
        *changed = any;
}

bool SplatDataSelection::has_selection() const
{
    if (const std::vector<unsigned char>* bits = status())
        for (unsigned char b : *bits)
            if (b & kSelected)
                return true;
    return false;
}

void SplatDataSelection::deselect_deleted(bool* changed)
{
    bool any = false;
    constexpr unsigned char both = kSelected | kDeleted;
    if (std::vector<unsigned char>* bits = status()) {
        for (unsigned char& b : *bits) {
            // Comparing with the whole mask requires both bits; a plain non-zero test would also
            // match points that are merely selected.
            if ((b & both) == both) {
                b = static_cast<unsigned char>(b & ~kSelected);
                any = true;
            }
        }
    }
    if (changed)
        *changed = any;
}

void SplatDataSelection::apply_selection_ops_list(const SelectionOps& ops, unsigned char bits, bool* changed)
{
    bool any = false;
    if (std::vector<unsigned char>* status_bytes = status_for_all_points(m_cloud)) {
        SelectionDataInterfaceSplatData point(m_cloud);
        point.checked = false;
        const size_t n = m_cloud->size();
        for (size_t i = 0; i < n; ++i) {
            point.index = static_cast<std::int64_t>(i);
            // No early exit, since the list may contain intersections that turn a true result
            // false again. The timestamp is not consulted, so an unfinished list is applied as
            // well, and deleted points are evaluated like the rest.
            if (!ops.evaluate(point, false))
                continue;
            unsigned char& b = (*status_bytes)[i];
            // A point counts as changed if it had none of the requested bits before. Bits are only
            // added here, so repeated calls accumulate.
            if ((b & bits) == 0)
                any = true;
            b = static_cast<unsigned char>(b | bits);
        }
    }
    if (changed)
        *changed = any;
}

// --- applying a collection -------------------------------------------------------------------

void applySelectionOpsLists(SplatDataSelection& selection, const SelectionOpsList& lists, unsigned char bits,
                            double cellSize, bool parallel)
{
    PointData* cloud = selection.point_data();
    if (!cloud)
        return;
    // Computed once for all points. Entry k belongs to list k, so the lists must not change until
    // the loops are done.
    const std::vector<std::int64_t> counts = lists.intersectionCounts();
    cloud->request_status_bits();
    // Runs before the test for finished lists, so a collection without any leaves an empty
    // selection. Only the selected bit is cleared: other flags passed in bits keep what earlier
    // calls set.
    cloud->set_status_all(kSelected, false);

    bool anyFinished = false;
    for (const SelectionOps& ops : lists.lists)
        anyFinished = anyFinished || ops.timestamp != -1;
    if (!anyFinished)
        return;

    std::vector<unsigned char>* status = status_for_all_points(cloud);
    if (!status)
        return;
    const size_t n = cloud->size();
    unsigned char* out = status->data();
    const std::vector<std::int64_t>* countsPtr = &counts;

    // Cell mode trades accuracy for speed: the first point met in a cell decides for all later
    // ones there, so 1000 points in one cell cost one evaluation. The outcome near a selection
    // border thus depends on point order. This branch takes precedence over the parallel flag.
    if (cellSize > 0.0) {
        const float cell = static_cast<float>(cellSize);
        CellMap3<bool> cache;
        // This is the selection's own interface object, so its checked flag is put back after the
        // loop; its index stays at the last point.
        SelectionDataInterfaceSplatData& point = selection.data_interface();
        const bool wasChecked = point.checked;
        point.checked = false;
        for (size_t i = 0; i < n; ++i) {
            point.index = static_cast<std::int64_t>(i);
            Vec3i key;
            bool selected = false;
            if (cell_key(point.get_position(), cell, key)) {
                auto found = cache.find(key);
                if (found == cache.end())
                    found = cache.emplace(key, lists.containsPoint(point, countsPtr)).first;
                selected = found->second;
            } else {
                // A position without a cell (not finite, or far outside the key range) is
                // decided on its own.
                selected = lists.containsPoint(point, countsPtr);
            }
            if (selected)
                out[i] = static_cast<unsigned char>(out[i] | bits);
        }
        point.checked = wasChecked;
        return;
    }

    const std::int64_t count = static_cast<std::int64_t>(n);
    if (parallel) {
#pragma omp parallel
        {
            // Each thread needs its own interface because the index changes with every step. The
            // lists are only read and each iteration writes a different byte, so no locking is
            // needed.
            SelectionDataInterfaceSplatData point(cloud);
            point.checked = false;
#pragma omp for schedule(static)
            for (std::int64_t i = 0; i < count; ++i) {
                point.index = i;
                if (lists.containsPoint(point, countsPtr))
                    out[i] = static_cast<unsigned char>(out[i] | bits);
            }
        }
        return;
    }

    // Serial form of the same loop, again borrowing the selection's interface and restoring its
    // flag.
    SelectionDataInterfaceSplatData& point = selection.data_interface();
    const bool wasChecked = point.checked;
    point.checked = false;
    for (std::int64_t i = 0; i < count; ++i) {
        point.index = i;
        if (lists.containsPoint(point, countsPtr))
            out[i] = static_cast<unsigned char>(out[i] | bits);
    }
    point.checked = wasChecked;
}

}  // namespace Xol
