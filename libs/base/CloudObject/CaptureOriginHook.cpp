#include "CloudObject/CaptureOriginHook.h"

#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "Data/AppData.h"
#include "Data/TrajectoryObject.h"
#include "PointCloud/PointTrajectoryTools.h"

namespace Xol {

void installCaptureOriginHook(AppData& project)
{
    project.hooks.compute_capture_origins = [](AppData& data) {
        auto* trajectory = dynamic_cast<TrajectoryObject*>(data.data_objects.active_trajectory);
        auto* cloud = dynamic_cast<CloudObject*>(data.data_objects.active_cloud);
        DrawableSplatData* splats = cloud ? cloud->splat_data() : nullptr;
        if (!trajectory || !splats || !splats->points.has_only_identity_pose()) return;
        TrajectoryTools::capture_origins(trajectory->trajectory, splats->points);
    };
}

}  // namespace Xol
