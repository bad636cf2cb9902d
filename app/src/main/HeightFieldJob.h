#pragma once
// What a height-field job works on and hands back: the surface elements it was started for,
// the meshes it fills (one per element, in the same order, null where it made none) and the
// surface-element object that receives the result.

#include "Data/HeightField.h"
#include "Geometry/MeshTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Xol {

class SurfaceElement;
class Worker;

using HeightFieldSurfaceList = std::vector<std::shared_ptr<SurfaceElement>>;
using HeightFieldMeshList = std::vector<std::shared_ptr<TriMeshd>>;

struct HeightFieldJobContext
{
    // Copies of the chosen elements (boundaries, properties, triangulation), ascending id; the
    // job reads them, never the project's own elements.
    HeightFieldSurfaceList surfaces;
    // Filled by the job before it reports result 9.
    std::shared_ptr<HeightFieldMeshList> meshes;
    // 1 a mesh approximating the surface, 2 a volume closed by the element's polygon.
    int mode = 1;
    HeightFieldConfig config;
    // The surface-element object that receives the new elements.
    QString target;
};

// The job body a height-field launch runs on the job's thread: fills the meshes and ends the
// Worker's job (result 9, or an error).
using HeightFieldJobRunner = std::function<void(Worker&, const HeightFieldConfig&, const HeightFieldSurfaceList&,
                                                const std::shared_ptr<HeightFieldMeshList>&)>;

}  // namespace Xol
