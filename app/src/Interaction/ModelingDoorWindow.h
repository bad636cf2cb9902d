#pragma once
// The two kinds of wall opening the elements tool places: doors and windows. Each owns the
// opening's dimensions and settings, builds the opening box from them, decides which face the
// cursor is on, moves faces under the cursor (onto planar regions of the cloud or freely along
// constrained directions), reads the element configuration panel, writes the tool's
// status-bar hints and hands its door or window properties to the surface elements that the
// integration into the walls makes. Doors also draw the plan symbols of their leaves.
// GUI thread, no GL.

#include "Interaction/ModelingElementBase.h"

#include <cstdint>

class QString;

namespace Xol {

// The values of the element configuration panel that doors and windows read.
struct ElementConfigValues
{
    int doorType = 0;  // 0 hinged, 1 sliding, 2 lifting sliding, 3 garage door
    bool frontLeft = false, frontRight = false, backLeft = false, backRight = false;
    bool left = false, right = false;
    bool inwards = false;
    double openingAngle = 90.0;
    int doorWalls = 2;
    bool doorFixDepth = false;
    double doorDepth = 0.15;
    bool doorFixWidth = false;
    double doorWidth = 0.8;
    int windowType = 0;  // 0 plain, 1 dormer
    int windowWalls = 1;
    int windowParts = 1;
    bool windowFixDepth = false;
    double windowDepth = 0.15;
    bool windowFixWidth = false;
    double windowWidth = 0.5;
};

// Reads the panel's controls by their object names ("mp_cb_door_type", "mp_sb_door_walls",
// ...). False, with the values untouched, when a control is missing.
bool read_element_config(const QWidget* configWidget, ElementConfigValues& values);

// What doors and windows share: the dimensions, the fixed depth and width, the sub type and
// the drags of the box faces. The subclasses supply the back plane and their texts.
class OpeningElement : public ModelingElementBase
{
public:
    OpeningElement(PointData* pointData, RegionGraphView* regionGraph, const ReferenceFrame* frameSource,
                   int requiredInterfaces, double width, double height, double depth);

    void initializeGeometry() override;
    void updateGeometry() override;
    void updateHover(const ElementPick& pick, int modifiers) override;
    void drag(const ElementPick& pick, int modifiers) override;
    void applyConfig(QWidget* configWidget, bool& changed) override;
    // The settings of the panel; changed tells that the number of walls changed (the tool
    // then rebuilds the element). New dimensions take effect at the next updateGeometry.
    virtual void applyConfigValues(const ElementConfigValues& values, bool& changed) = 0;

    // The plane the back takes at the element's depth (world). False when the front (or a
    // plane it needs) has none.
    virtual bool back_plane(Vec3d& point, Vec3d& normal) const = 0;

    // The first wall's x axis, turned to point like the left face's normal (to the right).
    bool drag_x_axis(Vec3d& x) const;
    // Re-centres the box under the cursor on the front plane and snaps the sides to planar
    // regions found along their normals; with fixWidth the left and right sides keep the width.
    bool snap_sides_to_regions(const ElementPick& pick, const Vec3d& x, bool fixWidth);
    // Moves the active side region: with Shift or Control along its normal (Shift: its part in
    // the first wall) to the cursor ray, else onto the planar region under the picked point.
    bool move_side(const ElementPick& pick, int modifiers, const Vec3d& x, bool fixWidth);
    // Moves the back: with Control along the back normal to the cursor ray, else onto the
    // planar region under the picked point, keeping the back normal.
    bool move_back(const ElementPick& pick, int modifiers, const Vec3d& backPoint, const Vec3d& backNormal);
    // Puts the back onto the planar region found behind the sides along v, trying the regions
    // with the fewest members first; without one, at the depth where the reveals the sides
    // are attached to end (the deepest of those that agree).
    bool snap_back_to_region(const Vec3d& v);
    // The planar region whose plane the line (origin, direction) meets nearest to origin, for t
    // in [-before, after], that is nearly parallel to the plane the line is normal to, faces
    // along the direction (its normal within 30 degrees of it) and has
    // member points within `reach` of the meeting point behind the front (at most
    // kMaxRevealDepth; a floor or ceiling meeting the wall in the room is no side). For reveals
    // too sparsely scanned for the density search. -1 for none.
    int find_region_plane_along_line(const Vec3d& origin, const Vec3d& direction, double before, double after,
                                     double reach) const;
    // How deep behind the front (along the first wall's normal) the planar region's deepest
    // point near the given one lies, at most kMaxRevealDepth; -1 without members there.
    double region_depth_behind_front(int region, const Vec3d& near, double reach) const;
    // The plane of the side's face fitted from the points of the planar region that belong to
    // it: those behind the front (at most kMaxRevealDepth) within kRevealBand of the region's
    // plane and near the side's middle `near` along the side, less the ones within
    // kCornerMargin of the face's ends (the corners it shares with the front, the back and
    // the neighbouring sides, where the region picks up a few of their points) and those the
    // fit leaves far off. The region's own plane tilts with every such corner point. False,
    // point and normal untouched, with fewer than kMinRevealPoints points left or a fit more
    // than kMaxRefitAngleDeg off the region's plane. Points along a single line give the plane
    // through it square to the wall. The normal keeps the region's sign.
    bool fit_side_plane(int side, int region, const Vec3d& near, Vec3d& point, Vec3d& normal) const;

    static constexpr double kMaxRevealDepth = 0.6;
    // How far beyond the next deeper reveal a reveal may end and still be taken for one of
    // the opening's (deeper, it runs on past the wall).
    static constexpr double kRunOnDepth = 0.02;
    static constexpr double kRevealBand = 0.05;
    static constexpr double kCornerMargin = 0.03;
    static constexpr int kMinRevealPoints = 8;
    // The least spread (rms, m) of a side's points across their main direction for a plane.
    static constexpr double kMinRevealSpread = 0.005;
    static constexpr double kMaxRefitAngleDeg = 25.0;

    double width() const { return m_width; }
    double height() const { return m_height; }
    double depth() const { return m_depth; }
    bool fixDepth() const { return m_fixDepth; }
    bool fixWidth() const { return m_fixWidth; }
    int subType() const { return m_subType; }

protected:
    // Records what the region's face was put on: kind, planar region and plane (world).
    void set_region_state(int region, int kind, int regionIndex, const Vec3d& point, const Vec3d& normal);
    // Places the left and right sides as a pair, width apart along x, the left through
    // leftPoint moved onto the front plane (or the right through rightPoint when leftSide is
    // false). Both become free. The template is unchanged on failure.
    bool place_side_pair(const Vec3d& point, bool leftSide, const Vec3d& x);
    // Appends the hints once every wall is chosen: the drag hints and the undefined sides
    // when more than one region is defined, else frameText.
    void add_drag_hints(ToolPanel* hud, const QString& frameText) const;
    // Re-places the box's vertices (the window's dormer tilts its back here).
    virtual void place_box();

    double m_width;
    double m_height;
    double m_depth;
    bool m_fixDepth = false;
    bool m_fixWidth = false;
    int m_subType = 0;
};

class DoorElement : public OpeningElement
{
public:
    static constexpr double kDefaultWidth = 0.8, kDefaultHeight = 2.1, kDefaultDepth = 0.15;
    // Sub types: 0 hinged, 3 sliding, 4 lifting sliding, 5 garage door.
    static constexpr int kHinged = 0, kSliding = 3, kLiftingSliding = 4, kGarage = 5;
    // Opening directions.
    static constexpr int kInwards = 7, kOutwards = 8;
    // Attached bits: sliding leaves on the left and right; hinged leaves per quadrant.
    static constexpr std::uint64_t kLeftLeaf = 0x4, kRightLeaf = 0x8;
    static constexpr std::uint64_t kFrontLeft = 0x40, kFrontRight = 0x80, kBackLeft = 0x400, kBackRight = 0x800;

    DoorElement(PointData* pointData, RegionGraphView* regionGraph, const ReferenceFrame* frameSource,
                int requiredInterfaces = 2);

    bool integrate(SurfaceElementMap& map) override;
    void updateHelpText(ToolPanel* hud) override;
    void applyConfigValues(const ElementConfigValues& values, bool& changed) override;
    void getSymbolPolygons(std::vector<Polygon3D>& polygons) const override;
    bool back_plane(Vec3d& point, Vec3d& normal) const override;

    double openingAngle() const { return m_openingAngle; }
    std::uint64_t attachedFlags() const { return m_attachedFlags; }
    int elementDirection() const { return m_elementDirection; }

protected:
    // A leaf face turned by 45 degrees about its hinge (element coordinates), in world.
    void door_swing_polygon(const std::vector<OpenMesh::VertexHandle>& corners, const Vec3d& hingePoint,
                            const Vec3d& hingeAxis, bool positive, Polygon3D& polygon) const;

    double m_openingAngle = 90.0;
    std::uint64_t m_attachedFlags = 0;
    int m_elementDirection = 0;
};

class WindowElement : public OpeningElement
{
public:
    static constexpr double kDefaultWidth = 0.5, kDefaultHeight = 1.0, kDefaultDepth = 0.15;
    // Sub types: 0 plain, 1 dormer (vertical back).
    static constexpr int kPlain = 0, kDormer = 1;

    WindowElement(PointData* pointData, RegionGraphView* regionGraph, const ReferenceFrame* frameSource);

    bool integrate(SurfaceElementMap& map) override;
    void updateHelpText(ToolPanel* hud) override;
    void applyConfigValues(const ElementConfigValues& values, bool& changed) override;
    // Plain: parallel to the front at the depth. Dormer: vertical, facing against the
    // horizontal part of the front normal, through the front's bottom edge moved by the depth.
    bool back_plane(Vec3d& point, Vec3d& normal) const override;

    int subElements() const { return m_subElements; }

protected:
    void place_box() override;

    int m_subElements = 1;
};

}  // namespace Xol
