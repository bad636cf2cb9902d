#pragma once
// The pieces of the 3-D floor model that a floor-plan generation run cuts out of it: one record
// per selected area (room or balcony) and per stairs element, each holding its part of the full
// model as a sub-model with links back into it; the corner record of doors and windows; the
// vocabulary of element kinds, box sides and face flags; and the texts of the generation's
// error codes.

#include "FloorPlans/FPSubModel.h"
#include "Geometry/MeshTypes.h"

#include <QString>

#include <memory>
#include <set>
#include <string>

namespace Xol {

class SurfaceElement;

// Element kinds ("Type" of an element's architectural record; any other value is a plain
// surface).
enum FPElementType : int { kFPPlain = 0, kFPWindow = 1, kFPDoor = 2, kFPStairs = 3 };

// Sides of a window or door box ("BoxSide"); plain surfaces have none.
enum FPBoxSide : int {
    kFPBoxLeft = 0,
    kFPBoxBottom = 1,
    kFPBoxRight = 2,
    kFPBoxTop = 3,
    kFPBoxFront = 4,
    kFPBoxBack = 5,
    kFPBoxNone = 6
};

// Bits of the face property "FaceHandleFlags" of the full model.
enum FPFaceFlag : unsigned char {
    kFPSeparatorFace = 1,  // window or door face that the area growing does not cross
    kFPRoomFloorFace = 2,  // face of an element selected as a room
    kFPStairsFace = 8      // face of an element selected as stairs
};

// One selected area of the full model. Polymorphic: a room or a balcony, told apart by a
// dynamic cast (room first).
class FPAreaBase
{
public:
    FPAreaBase() = default;
    virtual ~FPAreaBase() = default;

    // The area's faces of the full model, linked to it.
    FPSubModel sub_model;
    // The selected floor element the area stands for, shared with the element map; empty when
    // the selected id names no element.
    std::shared_ptr<SurfaceElement> element;
    // The element's single label hash; empty until the full model is built.
    std::string name;
};

class AreaSection;
class PlaneFrame;

class FPAreaRoom : public FPAreaBase
{
public:
    // The closed volume of the room without the niches of removed doors and windows.
    TriMeshd room_mesh;

    // The section of the room in the plane: the room mesh cut by the plane, clipped to the
    // floor element's outer boundary (grown by 0.02), triangulated into the section's area
    // mesh in world coordinates with the wall normal and kind (outer, hole) of every boundary
    // edge, its projected mesh and its area. False, with a line in the log,
    // when no cut loop lies in the plane or a part cannot be triangulated; the area is 0 then.
    bool intersection_area_room_mesh(const PlaneFrame& plane, const SurfaceElement& floor, AreaSection& section);
};

class FPAreaBalcony : public FPAreaBase
{
public:
    FPAreaBalcony() = default;
};

// One stairs piece of the full model.
class FPStairs
{
public:
    FPStairs() = default;
    virtual ~FPStairs() = default;

    FPSubModel sub_model;
};

// One corner of a door's or window's bottom element.
struct CornerPoint {
    // Box sides (6 left out) of the elements around the corner vertex in the full model.
    std::set<int> sides;
    // Area of the faces around the vertex; -1 when there is none or more than one.
    int area = -1;
    // The full-model vertex.
    int vertex = -1;
};

// Error codes of the full-model construction.
enum FPIntegrationError : int {
    kFPIntegrationOk = 0,
    kFPOneNamePerFloorElement = 1,
    kFPInputModelWithHoles = 2,
    kFPDegeneratedAreaModel = 3,
    kFPRoomModelWithHoles = 4,
    kFPLivingSpaceModelWithHoles = 5,
    kFPRoomsDirectlyConnected = 6
};

// "Ok" for 0 (never translated), the translated text (context "FPIntegrationErrors") for 1 to
// 6, the empty string for any other code.
QString fp_integration_error_text(int code);

}  // namespace Xol
