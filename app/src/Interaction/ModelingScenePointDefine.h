#pragma once
// The tool that collects scene points: each point is a corner of the picker base (three
// planes or a fine-adjusted point; a snapped point only when snapping targets were handed
// over). The points stay pending until the user accepts them; accepting attaches the keys of
// the checked user labels to every pending point and emits the list, and the receiver
// creates the scene points and resets the tool.

#include "Interaction/ModelingTools.h"

#include <functional>
#include <string>
#include <vector>

namespace Xol {

class ToolPanel;

class ModelingScenePointDefine : public CornerPickingTool
{
    Q_OBJECT
public:
    // The keys of the user labels checked in the HUD's label list.
    using CheckedLabels = std::function<std::vector<std::string>()>;

    // Every pointer is optional and not owned.
    explicit ModelingScenePointDefine(const ViewState* view = nullptr, const PointData* data = nullptr,
                                      const RegionGraphView* graph = nullptr,
                                      ObjectPrimitiveColorPicking* picking = nullptr, ToolPanel* panel = nullptr);
    ~ModelingScenePointDefine() override;

    void setCheckedLabels(CheckedLabels source) { m_checkedLabels = std::move(source); }

    // Constraints and pending points dropped.
    void reset() override;
    void mousePress() override;
    // Backspace takes back a constraint (true); Return accepts (false).
    bool keyPress(int key) override;
    bool consumesKey(int key) const override;
    void updateHelpText() override;

    const std::vector<ConstraintVertex>& points() const { return m_points; }

signals:
    void signalScenePointsAccepted(const std::vector<Xol::ConstraintVertex>& points);

public slots:
    void slotReset();
    void slotScenePointPositionSet(const Xol::ConstraintVertex& point);
    void slotScenePointsAccept();

protected:
    ToolPanel* mp_hud = nullptr;
    std::vector<ConstraintVertex> m_points;
    CheckedLabels m_checkedLabels;
};

}  // namespace Xol
