#include "Widgets/HudToolPanel.h"

#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/StatusBar.h"

#include <QObject>

#include <map>

namespace Xol {

namespace {

using HudToolButtonFactory = HudPushButton* (HudWidget::*)();

// The buttons the picking tools use, by factory name.
HudPushButton* hud_tool_button(HudWidget* hud, const std::string& name)
{
    static const std::map<std::string, HudToolButtonFactory> factories = {
        {"button_reset", &HudWidget::button_reset},
        {"button_accept", &HudWidget::button_accept},
        {"button_negate_axis", &HudWidget::button_negate_axis},
        {"button_remove_plane_constraint", &HudWidget::button_remove_plane_constraint},
        {"button_remove_line_constraint", &HudWidget::button_remove_line_constraint},
        {"button_construction_by_points", &HudWidget::button_construction_by_points},
        {"button_construction_by_region_and_base", &HudWidget::button_construction_by_region_and_base},
        {"button_set_as_x_axis", &HudWidget::button_set_as_x_axis},
        {"button_set_as_y_axis", &HudWidget::button_set_as_y_axis},
        {"button_set_as_z_axis", &HudWidget::button_set_as_z_axis},
        {"button_set_identiy", &HudWidget::button_set_identiy},
        {"button_end_polygon", &HudWidget::button_end_polygon},
        {"button_grab_plane_constraint", &HudWidget::button_grab_plane_constraint},
        {"button_rolling_plane_constraint", &HudWidget::button_rolling_plane_constraint},
        {"button_perpendicular_plane_constraint", &HudWidget::button_perpendicular_plane_constraint},
        {"button_remove_last_vertex", &HudWidget::button_remove_last_vertex},
        {"button_extrude_perpendicular", &HudWidget::button_extrude_perpendicular},
        {"button_flip_orientation", &HudWidget::button_flip_orientation},
        {"button_scene_point_accept", &HudWidget::button_scene_point_accept},
        {"button_delete_objects", &HudWidget::button_delete_objects},
        {"button_floor_plan_select_room", &HudWidget::button_floor_plan_select_room},
        {"button_floor_plan_select_balcony", &HudWidget::button_floor_plan_select_balcony},
        {"button_floor_plan_select_stairs", &HudWidget::button_floor_plan_select_stairs},
    };
    const auto it = factories.find(name);
    return hud && it != factories.end() ? (hud->*(it->second))() : nullptr;
}

}  // namespace

HudToolPanel::HudToolPanel(HudWidget* hud) : mp_hud(hud) {}

void HudToolPanel::resetHud()
{
    if (mp_hud) mp_hud->reset();
}

void HudToolPanel::addButton(const std::string& name, QObject* receiver, std::function<void()> onClick)
{
    if (HudPushButton* b = hud_tool_button(mp_hud, name))
        QObject::connect(b, &QPushButton::clicked, receiver, [onClick = std::move(onClick)] { onClick(); });
}

void HudToolPanel::setButtonVisible(const std::string& name, bool visible)
{
    if (HudPushButton* b = hud_tool_button(mp_hud, name)) b->set_visible(visible);
}

void HudToolPanel::setButtonEnabled(const std::string& name, bool enabled)
{
    if (HudPushButton* b = hud_tool_button(mp_hud, name)) b->setEnabled(enabled);
}

void HudToolPanel::setButtonChecked(const std::string& name, bool checked)
{
    // setChecked emits no clicked(), so the tool's own handler does not run again.
    if (HudPushButton* b = hud_tool_button(mp_hud, name); b && b->isCheckable()) b->setChecked(checked);
}

void HudToolPanel::addInfoBox()
{
    if (mp_hud) mp_hud->info_widget()->set_visible(false);
}

void HudToolPanel::setInfoText(const QString& richText)
{
    if (!mp_hud) return;
    HudTextWidget* info = mp_hud->info_widget();
    info->setText(richText);
    info->adjustSize();
    info->set_visible(!richText.isEmpty());
}

void HudToolPanel::showHud()
{
    if (mp_hud) mp_hud->show_over_parent();
}

QObject* HudToolPanel::addPanel(const std::string& name)
{
    return mp_hud && name == "elements_config_widget" ? mp_hud->elements_config_widget() : nullptr;
}

void HudToolPanel::setPanelVisible(const std::string& name, bool visible)
{
    if (mp_hud && name == "elements_config_widget") mp_hud->elements_config_widget()->set_visible(visible);
}

void HudToolPanel::setPanelTab(const std::string& name, int index)
{
    if (mp_hud && name == "elements_config_widget") mp_hud->elements_config_widget()->setCurrentTab(index);
}

void HudToolPanel::removeHints()
{
    if (mp_hud && mp_hud->statusBar()) mp_hud->statusBar()->remove_infos(false);
}

void HudToolPanel::addHint(const Hint& hint)
{
    if (!mp_hud || !mp_hud->statusBar()) return;
    mp_hud->statusBar()->add_info(
        StatusBar::Info(hint.text, hint.modifier, hint.mouseButton, hint.keyText, hint.placement, hint.minimumWidth),
        0);
}

}  // namespace Xol
