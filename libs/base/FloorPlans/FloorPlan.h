#pragma once
// The in-memory floor plan of one floor-plan data object: the 2-D floor model it is drawn from
// (shared with the editor, the rectifier and the 3-D integration), its settings and display
// flags, the transform from plan metres to drawing units with the drawing scale, one graphics
// scene holding every drawn item together with the item groups that track them, the distance
// measurements, the contour point sets of the three sections (1 m, 2 m, ceiling), one text
// stamp per area, the editor's two pickers and the rectification constraints the user placed.
//
// Graphics items are never stored: they are rebuilt from the model and the settings on every
// refresh. The plan file (save/load) holds the model, the transform, the settings, the
// measurements, the user constraints and the contour points.
//
// Threads: the GUI thread only. A worker that computes contour points hands its finished
// lists to the GUI thread, which swaps them in with set_contour_points.

#include "FloorPlans/FloorPlanGraphicsScene.h"
#include "FloorPlans/FloorPlanSettings.h"
#include "FloorPlans/Rectifier.h"
#include "FloorPlans/SceneToSvgTransform.h"
#include "Utils/VectorTypes.h"

#include <QGraphicsScene>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QJsonObject;
class QPainterPath;

namespace Xol {

class FPMergedModel;
class FloorModel2D;
class PointData;
class Polygon2D;
class RectifyableMesh;
class UserLabelMap;

class FloorPlan
{
public:
    class MeasurementBase;
    class PointPointMeasurement;
    class PointLineMeasurement;
    struct MeasurementGeometry;
    class PickItems;
    class MeasurementPickItems;
    class RectifyPickItems;

    // The contour points of one section in plan coordinates, and the items drawn for them.
    class ContourPoints : public FloorPlanGraphicsScene::TrackedGraphicsItems
    {
    public:
        using TrackedGraphicsItems::TrackedGraphicsItems;
        // Empties the set; without "PointData" that is all (true). Otherwise "PointData" is
        // standard base64 of a little-endian block: an unsigned 64-bit count N, then N pairs
        // of 32-bit floats (x, y); bytes behind them are ignored. False (set left empty) for
        // text that is no base64 or a block shorter than its count needs.
        bool from_json(const QJsonObject& object);
        // "Version" 1 and "PointData" (an empty set: the 8 bytes of count 0).
        void to_json(QJsonObject& object) const;

        std::vector<Vec2f> m_points;
    };

    // The label items of one area (drawn by the plan sheet).
    class TextStamp : public FloorPlanGraphicsScene::TrackedGraphicsItems
    {
    public:
        using TrackedGraphicsItems::TrackedGraphicsItems;
    };

    using ConstraintBase = FloorPlanRectifier::ConstraintBase;
    using ConstraintList = FloorPlanRectifier::ConstraintList;

    // Scale 100, default settings, empty lists, three empty contour sets and line groups.
    FloorPlan();
    // Clears the items of every group while the scene still exists.
    ~FloorPlan();
    FloorPlan(const FloorPlan&) = delete;
    FloorPlan& operator=(const FloorPlan&) = delete;

    // Back to a plan that was never loaded: no model, every setting at its default, no
    // measurements, user constraints or contour points, no items, scale 100. Bounds, pickers
    // and the flag descriptors stay.
    void reset();
    // Removes every graphics item: the pickers' items, the measurements' items, the contour
    // sets' and contour lines' items, the layout, the text stamps, then whatever is left in
    // the scene. Measurements, contour points and pickers themselves stay.
    void clear_items();

    // Adds c; every entry equal to it (same kind, same vertices) is replaced by it instead.
    void add_user_constraint(std::shared_ptr<ConstraintBase> c);
    // out becomes a clone of each user constraint, in order.
    void copy_user_constraints(ConstraintList& out) const;
    void clear_user_constraints();
    // Appends the measurement the measurement picker previews and drops the picker; nothing
    // without a picker or a preview.
    void accept_measurement();

    // The box of the model's mesh points (zero for a mesh without vertices), widened by the
    // plan's own bounds unless modelOnly. Needs a model.
    void bounds(Vec3d& min, Vec3d& max, bool modelOnly) const;

    // (Re)draws one measurement into the scene; nothing without a model or for a degenerate
    // measurement.
    void update_measurement_item(MeasurementBase& measurement);
    // The offset a measurement gets when its dimension line is dragged to a scene point:
    // whole standard offsets, at least one, on the side of the point. False without a model
    // or for a degenerate measurement.
    bool snap_measurement_offset(const MeasurementBase& measurement, const QPointF& scenePoint, double& offset) const;

    // The measurement whose label box is the item (item data kMeasurementItemDataKey); null for
    // other items.
    static MeasurementBase* measurement_of_item(const QGraphicsItem* item);

    // Replaces the point list of contour set `section` (0..2) by points, dropping the items
    // drawn for the old list. False for another section.
    bool set_contour_points(int section, std::vector<Vec2f> points);

    // --- Rectification --------------------------------------------------------------------
    // Moves the plan to its measured positions, then (with user constraints) solves them in five
    // stages over merged, which must have been built from the plan's floor model: the ground
    // layout; the other layout layers against it; each of the room sections 0, 1, 2 against the
    // whole layout. maxIterations bounds each stage's iteration. Stage failures are ignored.
    // False without a model, or without user constraints (the measured positions then stay).
    bool rectify(FPMergedModel& merged, int maxIterations);

    // --- Editor picks ---------------------------------------------------------------------
    // The measurement preview of the editor's picks on merged: shows the hovered items (the
    // picked ones only for a pick that is no measurement), redraws the measurement picker, makes
    // the preview once (two picked vertices: point to point; one vertex and one edge: point to
    // line) and redraws it. Nothing without a model or a measurement picker.
    void update_measurement_style(FPMergedModel& merged);
    // Hides every linked vertex of merged that is no vertex of a room section's contour runs,
    // and every linked edge whose ends are not both such vertices; shows all others.
    void hide_non_contour_elements(FPMergedModel& merged);

    // --- Layout (walls, fills, doors, windows, stairs) -------------------------------------
    // Draws the plan's architectural drawing into the layout group; nothing without a model.
    void draw_layout();
    // Draws area outlines, opening outlines and vertex dots in white into the layout group and
    // sets the scene rectangle to 1.75 times the model's box; nothing without a model.
    void draw_rectification_layout();
    // The wall polygons without (uncut) and with (cut) the openings of the layer-0 doors,
    // windows and stairs; both lists are emptied first. Empty without a model.
    void get_wall_pathes(std::vector<Polygon2D>& uncutWalls, std::vector<Polygon2D>& cutWalls) const;
    // The outline of a door, window or stairs element (one-sided openings fitted to the uncut
    // walls, openings widened across the wall by `extension` metres). False for other kinds,
    // an index outside the elements, or a door or window whose corners are not found.
    bool get_element_polygon(const std::vector<Polygon2D>& uncutWalls, int element, Polygon2D& out,
                             double extension) const;
    // Appends one door leaf (hinge to the open leaf end) and its swing arc back to the closed
    // position leafEnd, in scene coordinates; the opening angle in degrees.
    void add_door_swing(const Vec2d& hinge, const Vec2d& leafEnd, QPainterPath& path, bool reverse,
                        double openingAngle) const;

    // --- Area labels --------------------------------------------------------------------
    // The label of area `area`: its name and the value lines its report items choose, with the
    // guideline warnings of a room. superscript selects "m²"/"m³" (scene) over "sqm"/"cqm".
    // False (and nothing written) without a model, for an index outside the areas or the text
    // stamps, for a missing stamp, or for an area that is neither a room nor a balcony.
    bool area_label(int area, QString& title, QStringList& lines, bool superscript) const;

    // --- Sheet, labels, section overlays ------------------------------------------------
    // Rebuilds the paper group (sheet and its shadow when withPaper, scale bar, scale text,
    // legend) and sets the scene rectangle; nothing without a model.
    void update_paper(bool withPaper);
    // One new text stamp per area, each filled by update_room_label; nothing without a model.
    void update_text_stamps();
    // Rebuilds the label items of one area in its stamp; nothing for an index outside the areas
    // or the stamps, a missing stamp, or an area without a label.
    void update_room_label(int area);
    // Names every area "Area_001", "Area_002", ... or the text of the user label its label hash
    // names (when labels are given).
    void update_area_labels(const UserLabelMap* labels);
    // Rebuilds the dashed outlines of room section `section` (0..2); only clears without a model.
    void update_section_areas(int section);
    // Rebuilds the raster tiles of contour set `section` (0..2); only clears without a model.
    void update_contour_points(int section);
    // The stored bounds become the box of the cloud's undeleted points in the model's base-plane
    // frame (x, y in the plane, z the height above it); nothing without a model.
    void update_bounds_from_points(const PointData& cloud);

    // --- Refresh ------------------------------------------------------------------------
    // Rebuilds the whole drawing: names, paper (with its background when withPaper), then as
    // the display flags say the layout, measurements, contour points, section outlines and
    // area labels.
    void updateMeasurementItems(const UserLabelMap* labels, bool withPaper);
    // The rectification drawing with the section outlines the flags ask for.
    void update_layout();
    // Drops the measurements whose only shape item (the label box) is selected in the scene.
    void remove_selected_measurements();
    // Replaces the measurements by the wall measurements of every area: each straight run of
    // an area's boundary (edges within 2 degrees and 5 cm of the run's first edge; edges up to
    // 1 cm join any run) at least "MeasurementDistanceThreshold" long is measured whole, at three
    // standard offsets for a single edge, else at six with its long enough edges at three; a
    // wall measured from both sides is then dropped from both. Prints "auto_measurements: N".
    // Nothing without a model.
    void auto_measurements();

    // Replaces the plan's content by the plan file at path. False, with the reason in why when
    // given, for a file that cannot be read or a document that is not a complete, consistent
    // plan; the plan is then unchanged. Nothing is drawn.
    bool load(const QString& path, QString* why = nullptr);
    // Writes the plan file (Snappy-compressed CBOR, replaced through a temporary file). False
    // without a model (no file is written) or when the file cannot be written ("Could not
    // save: " and the path in the log).
    bool save(const QString& path) const;
    // The document save writes; false without a model.
    bool to_json(QJsonObject& root) const;

    std::shared_ptr<FloorModel2D> m_floorModel;
    std::shared_ptr<MeasurementPickItems> m_measurementPicker;
    std::shared_ptr<RectifyPickItems> m_rectifyPicker;
    FloorPlanSettings m_planSettings;
    Vec3d m_boundsMin;
    Vec3d m_boundsMax;
    SceneToSvgTransform m_sceneToSvg;
    QGraphicsScene m_scene;
    std::vector<std::shared_ptr<MeasurementBase>> m_measurements;
    std::array<ContourPoints, 3> m_contourPoints;
    std::array<FloorPlanGraphicsScene::TrackedGraphicsItems, 3> m_contourLines;
    FloorPlanGraphicsScene::TrackedGraphicsItems m_layoutItems;
    // Sheet, shadow, scale bar, scale text and legend.
    FloorPlanGraphicsScene::TrackedGraphicsItems m_paperItems;
    std::vector<std::shared_ptr<TextStamp>> m_textStamps;
    ConstraintList m_userConstraints;
    // The most raster tiles one contour set gets (each a 500 x 500 image, 1 MB); points that
    // would need further tiles are left out.
    std::size_t m_maxContourCells = 1024;

    static constexpr double kEmptyBound = 3.4028234663852886e38;
    static constexpr double kDefaultScale = 100.0;
    // Item data key (Qt::UserRole + 1) of a measurement's label box: the measurement's address.
    static constexpr int kMeasurementItemDataKey = 257;
    // Item data of a room label's title item: the area index and the area's properties object.
    static constexpr int kAreaIndexItemDataKey = 256;
    static constexpr int kAreaPropertiesItemDataKey = 257;
    // Item data 1 on the scale-bar segments and the scale text (the legend).
    static constexpr int kLegendItemDataKey = 258;
};

}  // namespace Xol
