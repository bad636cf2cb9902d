#pragma once
// The process-wide table of creation functions of render-object sets, 13 entries at fixed
// positions. The viewer fills it when the main window is constructed; the data elements
// call their kind's entry from their constructors (see DrawableData).
//
// Entries 0 to 8 receive the element (a DrawableData*), entries 9 to 12 the data item of
// their kind (not a drawable). Each returns a new set whose back pointer is the item and
// whose thread is the calling thread.

#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace Xol {

class DrawableData;
class RenderObjectBase;

enum RenderObjectEntry : int {
    TexturedMeshEntry = 0,           // TexturedMeshDrawable
    MeshEntry = 1,                   // MeshDrawable
    Sketch2DEntry = 2,               // Sketch2D
    ScenePointEntry = 3,             // ScenePoint
    ScenePointMapEntry = 4,          // ScenePointPtrMap
    SurfaceBoundaryEntry = 5,        // SurfaceBoundary (may stay empty)
    SurfaceElementEntry = 6,         // SurfaceElement (may stay empty)
    MeasurementEntry = 7,            // every measurement kind
    DrawableSplatDataEntry = 8,      // DrawableSplatData
    ScanDataEntry = 9,
    RegistrationBasePlaneEntry = 10,
    GeoreferencedTargetsEntry = 11,
    PanoCorrespondencesEntry = 12,
};

class RenderObjectFactoryTable
{
public:
    static constexpr int kEntryCount = 13;

    // `item` is a DrawableData* for entries 0 to 8.
    using Factory = std::function<std::shared_ptr<RenderObjectBase>(void* item)>;

    // The process-wide table, created with every entry empty on first use.
    static RenderObjectFactoryTable& instance();

    // Sets one entry (an empty function empties it). False for a position outside 0..12.
    bool set(int entry, Factory factory);
    // Convenience for entries 0 to 8: the set is built as Set(static_cast<Element*>(drawable)).
    template <class Element, class Set>
    bool set_drawable(int entry)
    {
        return set(entry, [](void* item) -> std::shared_ptr<RenderObjectBase> {
            return std::make_shared<Set>(static_cast<Element*>(static_cast<DrawableData*>(item)));
        });
    }

    // A copy of the entry; empty when unset or out of range.
    Factory get(int entry) const;
    bool is_set(int entry) const;
    // Empties every entry.
    void clear();

    // Calls the entry; null when it is empty or out of range.
    std::shared_ptr<RenderObjectBase> create(int entry, void* item) const;

private:
    RenderObjectFactoryTable() = default;

    mutable std::mutex m_mutex;  // the table is filled on the GUI thread, read by workers too
    std::array<Factory, kEntryCount> m_entries;
};

}  // namespace Xol
