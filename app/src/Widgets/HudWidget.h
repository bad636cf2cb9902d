#pragma once
// The application's head-up tool bar over the 3-D viewer (and the floor-plan editor while that
// is raised): a catalogue of lazily created HUD elements. Every button or panel a tool may show
// has one factory; the first request after a reset creates the element (printing
// "Xol::HudWidget::<factory>", except for button_delete_objects) below the elements of its
// column, later requests return the same element. Tools connect to the elements and show or
// hide them; the HUD holds no tool logic. Also builds and refreshes the cleanup tool's HUD and
// the user-label list. GUI thread only.

#include "Interaction/CleanupHudTool.h"
#include "Widgets/CustomizableHud.h"
#include "Widgets/HudElements.h"

#include <array>
#include <map>
#include <string>
#include <utility>

namespace Xol {

class InteractionBase;
class UserLabelMap;

class HudWidget : public CustomizableHud
{
    Q_OBJECT
public:
    // Starts hidden with no elements.
    HudWidget(StatusBar* statusBar, QWidget* parent);
    ~HudWidget() override;

    // Removes every element and forgets every cached element ("HudWidget::reset"). The
    // guideline sets of the guidelines panel survive: the next panel created gets them back.
    void reset();

    // Buttons (72 x 72, icon, translated tool tip).
    HudPushButton* button_end_polygon();
    HudPushButton* button_remove_last_vertex();
    HudPushButton* button_remove_plane_constraint();
    HudPushButton* button_remove_line_constraint();
    HudPushButton* button_reset();
    HudPushButton* button_delete_objects();
    HudPushButton* button_compute_height_field();
    HudPushButton* button_modeling_stairs();
    HudPushButton* button_rolling_plane_constraint();
    HudPushButton* button_grab_plane_constraint();
    HudPushButton* button_perpendicular_plane_constraint();
    HudPushButton* button_cleanup_clear();
    HudPushButton* button_cleanup_invert();
    HudPushButton* button_cleanup_delete();
    HudPushButton* button_cleanup_copy();
    HudPushButton* button_cleanup_paste();
    HudPushButton* button_cleanup_separate();
    HudPushButton* button_cleanup_lasso();
    HudPushButton* button_cleanup_sphere();
    HudPushButton* button_cleanup_plane();
    HudPushButton* button_cleanup_extruded_polygon();
    HudPushButton* button_cleanup_ops_delete();
    HudPushButton* button_cleanup_label();
    HudPushButton* button_extrude_perpendicular();
    HudPushButton* button_flip_orientation();
    HudPushButton* button_negate_axis();
    HudPushButton* button_set_as_x_axis();
    HudPushButton* button_set_as_y_axis();
    HudPushButton* button_set_as_z_axis();
    HudPushButton* button_project_in_average_polygon_direction();
    HudPushButton* button_set_identiy();
    HudPushButton* button_accept();
    HudPushButton* button_scene_point_accept();
    HudPushButton* button_construction_by_region_and_base();
    HudPushButton* button_construction_by_points();
    HudPushButton* button_measurements();
    HudPushButton* button_floor_plan_rectify();
    HudPushButton* button_floor_plan_select_room();
    HudPushButton* button_floor_plan_select_stairs();
    HudPushButton* button_floor_plan_select_balcony();
    HudPushButton* button_configure();
    HudPushButton* button_constraint_axes();
    HudPushButton* button_constraint_coincident_lines();
    HudPushButton* button_constraint_offset();
    HudPushButton* button_constraint_orthogonal();
    HudPushButton* button_constraint_point_position();
    HudPushButton* button_auto_rectification();

    // Panels.
    HudFilterWidget* density_point_filter_widget();
    HudMultiSelectWidget* user_labels_widget();
    HudMultiSelectWidget* multi_select_widget();
    HudTextWidget* info_widget();
    HudModelingElementsConfigWidget* elements_config_widget();
    HudFloorPlanBaseConfigWidget* floorplan_base_config_widget();
    // A panel created here starts hidden (the floor-plan tools show it) with the last guideline
    // sets, and its import request is passed on as signalImportGuidelinesRequested.
    HudFloorPlanComputeGuidelinesWidget* floorplan_guidelines_widget();

    // Refills the user-label list with one unchecked entry per label, ordered by text, then id.
    void update_user_labels(const UserLabelMap& labels);

    // The label list of a selection: refills the user-label list (update_user_labels), shows
    // its new-item bar, sets each label's box from its counts of selected objects that carry it
    // and that do not (checked, partially checked or unchecked; labels without counts stay
    // unchecked), shows the list when `show` and hides it otherwise, and refreshes the summary
    // when something is selected. Signals of the list are not connected here.
    HudMultiSelectWidget* show_selection_labels(const UserLabelMap& labels,
                                                const std::map<std::string, std::pair<int, int>>& counts, bool show,
                                                int selectedCount);

    // The cleanup tool's HUD call-backs (InteractionBase::Callback). Tools that are no
    // CleanupHudTool or have no HUD are left alone.
    static void setup_cleanup_hud(InteractionBase* tool);
    static void update_cleanup_hud(InteractionBase* tool);
    // Connects Accept, Clear, Invert, Delete, Copy, Paste and Separate to the tool, creates the
    // remove-steps button and fills the tool's mode-button map (modes 0, 1, 2, 3, 5, 6).
    static void setup_cleanup_hud(CleanupHudTool* cleanup);
    // Checks the current mode's button (the mode buttons act as a radio group), shows the edit
    // buttons by mode, selection and clipboard, and puts the mode's hints in the status bar.
    static void update_cleanup_hud(CleanupHudTool* cleanup);

    static constexpr int button_count = 47;
    static constexpr int panel_count = 7;

signals:
    // The guidelines panel's Import button, from whichever panel a reset left.
    void signalImportGuidelinesRequested();

private:
    HudPushButton* button(int row);
    template <class Element>
    Element* panel(int row);

    std::array<int, button_count> m_buttonIndex;
    std::array<int, panel_count> m_panelIndex;
    // The encoded guideline sets of the last guidelines panel a reset removed ("" none).
    std::string m_guidelinesText;
};

}  // namespace Xol
