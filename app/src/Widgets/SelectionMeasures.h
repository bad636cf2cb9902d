#pragma once
// What the main window shows about a selection and how it colours clouds: the area and
// enclosed volume of the selected surface elements as status text in the current unit, the
// check state of a label over the selected objects, the sketch density slider's threshold
// mapping, and the View menu's point-colouring choice applied to the viewer and the active
// cloud.

#include "Geometry/MeshMeasures.h"

#include <QString>

#include <map>
#include <string>
#include <utility>
#include <Qt>

class QAction;

namespace Xol {

class AppViewerWidget;
class DataObject;
class MeasurementsObject;
class ScenePointObject;
class SurfaceElementMap;
class SurfaceElementObject;
class UserLabelMap;
namespace Units {
class UnitBase;
}

struct SelectionMeasure
{
    double area = 0.0;          // square metres of the elements whose outer boundary is selected
    bool area_measured = false; // at least one such element
    EnclosedVolume volume;
    QString status_text;        // empty: nothing to show
};

// Sums the areas of the elements whose outer boundary is fully selected and measures the
// volume they enclose (standard output tells why no volume is shown).
SelectionMeasure measure_selected_surfaces(const SurfaceElementMap& elements, const Units::UnitBase& unit);
// "Measure: area = <area>", then "  |  volume = <volume>" when the volume is above 0.0001 m^3
// ("Measure: volume = ..." alone without area); 4 decimals with the unit's symbols.
QString selection_measure_text(double area, bool area_measured, const EnclosedVolume& volume,
                               const Units::UnitBase& unit);

// A label click in the selection's label list: state 2 adds the label hash to every selected
// surface element (any boundary fully selected), scene point and measurement of the given
// objects (each may be null), state 0 removes it, other states change no set; every object
// with a selection is marked modified. True when any selection was not empty: the caller then
// pushes one undo state.
bool update_selection_labels(const std::string& hash, int state, SurfaceElementObject* surfaces,
                             ScenePointObject* points, MeasurementsObject* measurements);

// The label list of a selection: per label hash of the map (in key order), the selected
// objects that carry it and those that do not; the number of selected objects; and whether the
// list is shown (an element with its outer boundary selected, or a selected scene point or
// measurement). A surface element counts when any boundary is fully selected. The objects
// may be null.
struct SelectionLabelCounts
{
    std::map<std::string, std::pair<int, int>> counts;
    int selected = 0;
    bool show_list = false;
};
SelectionLabelCounts count_selection_labels(const UserLabelMap& labels, const SurfaceElementObject* surfaces,
                                            const ScenePointObject* points, const MeasurementsObject* measurements);

// Checked when every counted object carries the label, partially when some do, else unchecked.
Qt::CheckState label_check_state(int carrying, int not_carrying);

// The sketch's point-density threshold of a slider position, t = e^(s/20) - 1, and back.
double density_threshold_from_slider(int s);
int slider_from_density_threshold(double t);

// The viewer's cloud mode for the colour actions: 1 plain white (wins), 3 planar regions, else 2.
int point_coloring_view_mode(bool plainWhite, bool planarRegions);
// Applies the View menu's colour choice: nothing while clouds are not drawn (mode 0); else the
// viewer's mode, and the active cloud's colour source (intensities or RGB) when it has render
// data. Marks the scene for a redraw. True when the viewer's mode was set.
bool apply_point_cloud_coloring(AppViewerWidget& viewer, const QAction* plainWhite, const QAction* planarRegions,
                                const QAction* intensities, DataObject* activeCloud);

}  // namespace Xol
