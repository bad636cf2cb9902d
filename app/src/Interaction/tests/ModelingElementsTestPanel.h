#pragma once
// The elements tool's HUD in tests: the recording ToolPanel with a stand-in configuration
// panel (a tab setter that always announces the tab, and a settings change on request), and a
// box element that records what the tool hands it.

#include "Interaction/ModelingElementBase.h"
#include "Interaction/ModelingElementsPicker.h"
#include "ToolPanelRecorder.h"

#include <QObject>

#include <map>
#include <string>
#include <vector>

namespace Xol::InteractionTest {

// A plain object: the tests run after others that made a QGuiApplication, where no widget
// can be made.
class ElementsConfigStandIn : public QObject
{
    Q_OBJECT
public:
    // As the real panel: the tab becomes current and is announced even when it already was.
    void setCurrentTab(int index)
    {
        currentTab = index;
        emit signalTabChanged(index);
    }
    // The user changed a setting.
    void change() { emit signalConfigChanged(); }

    int currentTab = -1;
    int walls = 0;  // 0: the element keeps its wall count

signals:
    void signalConfigChanged();
    void signalTabChanged(int index);
};

class ElementsToolPanel : public ToolPanelRecorder
{
public:
    QObject* addPanel(const std::string& name) override
    {
        ++panelRequests[name];
        return name == ModelingElementsPicker::kConfigPanel ? &config : nullptr;
    }
    void setPanelVisible(const std::string& name, bool visible) override { panelVisible[name] = visible; }
    void setPanelTab(const std::string& name, int index) override
    {
        if (name == ModelingElementsPicker::kConfigPanel) config.setCurrentTab(index);
    }

    ElementsConfigStandIn config;
    std::map<std::string, int> panelRequests;
    std::map<std::string, bool> panelVisible;
};

// A 1 x 2 x 0.2 box whose wall count comes from the stand-in panel (when given); it records the picks,
// modifiers and calls it receives and gives one symbol polygon (a triangle at the origin).
class RecordingElement : public ModelingElementBase
{
public:
    RecordingElement(int mode, PointData* cloud, RegionGraphView* graph, const ReferenceFrame* frame, int walls,
                     const ElementsConfigStandIn* config = nullptr)
        : ModelingElementBase(cloud, graph, frame, walls), mode(mode), config(config)
    {
        initializeGeometry();
    }
    void initializeGeometry() override
    {
        build_template_topology(m_mesh);
        updateGeometry();
    }
    void updateGeometry() override
    {
        set_box_geometry(m_mesh, 1.0, 2.0, 0.2);
        storeBackup();
    }
    void updateHover(const ElementPick& pick, int modifiers) override
    {
        hovers.push_back(pick);
        hoverModifiers.push_back(modifiers);
        activeBeforeHover.push_back(m_mesh.m_activeRegion);
        m_mesh.m_activeRegion = hoverRegion;
    }
    void drag(const ElementPick& pick, int modifiers) override
    {
        drags.push_back(pick);
        dragModifiers.push_back(modifiers);
        // A drag moves the active face by one centimetre along x.
        for (auto vh : m_mesh.vertices()) m_mesh.set_point(vh, m_mesh.point(vh) + Vec3d(0.01, 0.0, 0.0));
    }
    bool integrate(SurfaceElementMap&) override { return integrateResult; }
    void updateHelpText(ToolPanel* hud) override
    {
        ++helpTexts;
        if (hud) hud->addHint({QString("element hint %1").arg(int(m_interfaces.size()))});
    }
    void applyConfig(QWidget*, bool& changed) override
    {
        ++applied;
        changed = false;
        if (config && config->walls > 0 && config->walls != m_requiredInterfaces) {
            m_requiredInterfaces = config->walls;
            changed = true;
        }
    }
    void getSymbolPolygons(std::vector<Polygon3D>& polygons) const override
    {
        Polygon3D p;
        p.add_point(Vec3f(0, 0, 0));
        p.add_point(Vec3f(0.5f, 0, 0));
        p.add_point(Vec3f(0, 0.5f, 0));
        polygons.push_back(p);
    }
    int backupEqualsPoints() const
    {
        int same = 0;
        for (auto vh : m_mesh.vertices())
            same += (m_mesh.property(m_mesh.m_backupPointsProperty, vh) - m_mesh.point(vh)).norm() < 1e-12;
        return same;
    }

    int mode;
    const ElementsConfigStandIn* config;
    int hoverRegion = -1;
    bool integrateResult = true;
    int applied = 0;
    int helpTexts = 0;
    std::vector<ElementPick> hovers, drags;
    std::vector<int> hoverModifiers, dragModifiers, activeBeforeHover;
};

}  // namespace Xol::InteractionTest
