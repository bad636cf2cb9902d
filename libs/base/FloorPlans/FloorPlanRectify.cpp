// The staged rectification of a floor plan over its merged model.

#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/Rectifier.h"
#include "Utils/LogStream.h"

#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace Xol {

namespace {

using RectifyState = FloorPlanRectifier::VertexState;

// The layer of a layout vertex; none for an index outside the model's mesh or a vertex that no
// face touches (such a vertex belongs to no wall and never takes part).
std::optional<int> rectify_layout_layer(FloorModel2D& model, int vertex)
{
    const RectifyableMesh& mesh = model.mesh();
    if (vertex < 0 || vertex >= static_cast<int>(mesh.n_vertices()))
        return std::nullopt;
    const OpenMesh::VertexHandle vh(vertex);
    bool hasFace = false;
    for (auto vf = mesh.cvf_iter(vh); vf.is_valid(); ++vf) {
        hasFace = true;
        break;
    }
    if (!hasFace)
        return std::nullopt;
    return model.vertex_layer_id(vertex).value;
}

// Stage 1 (0) the ground layout, stage 2 (1) the other layout layers, stages 3..5 (2..4) the
// room sections 0..2.
uint8_t rectify_stage_state(int stage, const FPMergedModel::VertexLink& link, const std::optional<int>& layer)
{
    if (link.area == -1) {
        if (!layer)
            return RectifyState::Deactivated;
        if (stage == 0)
            return *layer == 0 ? RectifyState::Free : RectifyState::Deactivated;
        if (stage == 1)
            return *layer == 0 ? RectifyState::Locked : RectifyState::Free;
        return (*layer == 0 || *layer == 1) ? RectifyState::Locked : RectifyState::Deactivated;
    }
    if (stage < 2)
        return RectifyState::Deactivated;
    return link.section == stage - 2 ? RectifyState::Free : RectifyState::Deactivated;
}

}  // namespace

bool FloorPlan::rectify(FPMergedModel& merged, int maxIterations)
{
    if (!m_floorModel)
        return false;
    const auto start = std::chrono::steady_clock::now();

    FloorModel2D& model = *m_floorModel;
    model.set_use_rectified_positions(false);
    model.pull_merged_positions(merged);
    if (m_userConstraints.empty())
        return false;

    FloorPlanRectifier rectifier(merged);
    rectifier.add_constraints(m_userConstraints);

    // The layer of every layout vertex, read once: the stages do not change faces.
    const int vertexCount = static_cast<int>(merged.n_vertices());
    std::vector<std::optional<int>> layers(static_cast<std::size_t>(vertexCount));
    for (int v = 0; v < vertexCount; ++v) {
        const auto& link = merged.vertex_link(OpenMesh::VertexHandle(v));
        if (link.area == -1)
            layers[static_cast<std::size_t>(v)] = rectify_layout_layer(model, link.index);
    }

    std::vector<uint8_t> states(static_cast<std::size_t>(vertexCount), RectifyState::Deactivated);
    for (int stage = 0; stage < 5; ++stage) {
        if (stage == 0)
            rectifier.set_laplace_weight(0.01);
        for (int v = 0; v < vertexCount; ++v)
            states[static_cast<std::size_t>(v)] = rectify_stage_state(
                stage, merged.vertex_link(OpenMesh::VertexHandle(v)), layers[static_cast<std::size_t>(v)]);
        if (stage == 0)
            LOG_DEBUG_STREAM("Rectify Layer == 0" << std::endl);
        else if (stage == 1)
            LOG_DEBUG_STREAM("Rectify Layer >= 1" << std::endl);
        else
            LOG_DEBUG_STREAM("Rectify Section " << (stage - 2) << std::endl);
        rectifier.set_vertex_states(states);
        rectifier.solve(model, maxIterations);
        if (stage == 1)
            rectifier.set_laplace_weight(0.1);
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    LOG_DEBUG_STREAM("Rectified after: " << seconds << "s" << std::endl);
    rectifier.timers().print_all();
    return true;
}

}  // namespace Xol
