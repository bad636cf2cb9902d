#pragma once
// The files a floor plan is exported to, chosen by the suffix of the export path:
//   "svg"  the plan's graphics scene as an SVG drawing (254 dpi: one scene unit, 0.1 mm on
//          paper, is one drawing unit);
//   "dxf"  a release-12 DXF drawing in plan metres: walls, stairs, windows, doors, contour
//          points and lines, measurements and area stamps, each kind on its own layer;
//   "csv"  the area report as semicolon-separated text;
//   "xlsx" the area report as a workbook with formulas for the totals;
//   "fml"  the plan's rooms, windows and doors as an XML project of an outside floor-plan
//          design program (not offered in the export dialog).
// Suffixes compare case-insensitively; any other suffix writes nothing and fails. Every writer
// returns false when its file could not be written completely.
//
// Threads: the GUI thread (the SVG writer paints the plan's scene).

#include "Data/FileTypeFilter.h"

#include <QString>

namespace Xol {

class FloorPlan;
struct ExportTransform;

// "Scalable Vector Graphics" (svg), "Drawing Interchange File" (dxf), "Excel File" (xlsx),
// "Comma-separated values" (csv), each with id 0.
FileTypeFilterList floor_plan_file_formats();

// The writer the export path's suffix names; false for another suffix.
bool export_floor_plan(FloorPlan& plan, const ExportTransform& options);

// The scene rectangle of the plan's scene rendered into an SVG file with title
// "Floorplan - <complete base name>".
bool export_floor_plan_svg(FloorPlan& plan, const QString& path);
// Qt's SVG writer puts each run of one script of a text line into a <text> of its own, placed
// at the x Qt's own font measured ("Salle à manger " and "Δ"); other renderers measure
// otherwise and show a gap or an overlap. Joins such runs of one line (same group, same
// position and style apart from x) into the first run's <text>.
QByteArray join_svg_text_runs(const QByteArray& svg);

// The DXF drawing; coordinates (p + T) * S with S and the unit from ExportTransform::unit_scale
// and T the scene translation in the base plane's axes when the options apply it. Prints
// "Transformation: ..." lines (and the names of the door swings) to the log. Returns
// the writer's result. Needs a model.
bool export_floor_plan_dxf(const FloorPlan& plan, const ExportTransform& options);

// The area report: columns "Name", "Living Area", "Usable Area", "Total Area",
// "Area 1m Contour", "Area 2m Contour", "Ceiling Contour", "Volume"; one row per room or
// balcony in area order, then "Total". Needs a model.
bool export_floor_plan_csv(const FloorPlan& plan, const QString& path);
bool export_floor_plan_xlsx(const FloorPlan& plan, const QString& path);

// The XML project: one wall line per edge of each area's outer outline, one object per wall
// window and door. Needs a model.
bool export_floor_plan_fml(const FloorPlan& plan, const QString& path);

// Replaces the umlauts and sharp s of a text by their two-letter forms ("Tueren").
QString floor_plan_fold_umlauts(const QString& text);

}  // namespace Xol
