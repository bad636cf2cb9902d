#pragma once
// Measurements: 3-D measuring elements placed with the measurement tool. Each keeps only
// the points, line or plane that define it; its render-object set computes the value it
// shows. Four kinds:
//   0 angle        the angle at `vertex` between the legs to `point_1` and `point_2`
//   1 point-plane  the distance of `point` from `plane`
//   2 point-line   the distance of `point` from the line through `line_origin` along
//                  `line_direction` (kept as given, not normalised)
//   3 point-point  the distance between `point_1` and `point_2`
// Ids start at 0x30000. The four display flags are neither stored nor cloned.
//
// Stored form of one measurement (an element of the "Measurements" array):
//   { "Type": 3, "properties": {...}, "PointData": [{"position": [0, 0, 0]}, {"position": [1, 0, 0]}] }
// "PointData" is an array for angles and point-point distances and one object for
// point-plane and point-line distances; see the readers for the other keys.
//
// The "Measurements" file (Snappy-compressed CBOR, older versions in "Versioning" beside it):
//   { "Version": 1, "Data": <coded payload of {"Measurements": [measurement objects]}> }
// Ids are not stored: a read map is numbered 0x30000, 0x30001, ... in array order.
//
// Everything here belongs to the GUI thread.

#include "Data/DrawableData.h"
#include "Data/LowestFreeIdMap.h"
#include "Data/UserLabels.h"
#include "Geometry/VariantEntryMap.h"
#include "Geometry/Plane.h"
#include "Utils/VectorTypes.h"

#include <QString>

#include <memory>
#include <vector>

class QJsonObject;

namespace Xol {

enum MeasurementType : int {
    MeasurementTypeAngle = 0,
    MeasurementTypePointPlane = 1,
    MeasurementTypePointLine = 2,
    MeasurementTypePointPoint = 3,
};

class MeasurementBase;
using MeasurementPtr = std::shared_ptr<MeasurementBase>;

class MeasurementBase : public DrawableData
{
public:
    static constexpr int kFirstId = 0x30000;

    MeasurementBase(const MeasurementBase&) = delete;
    MeasurementBase& operator=(const MeasurementBase&) = delete;
    ~MeasurementBase() override;

    // Writes "Type" and "properties" ("LabelHashes" in it from label_hashes, left out when
    // the set is empty). The kinds add their own keys.
    virtual void to_json(QJsonObject& entry) const;
    // Clears and reads "properties" and the label set (from "LabelHashes", printing
    // "Insert tag: <hash>" per hash). The kinds then read their own keys.
    virtual bool from_json(const QJsonObject& entry);
    // Component-wise minimum and maximum over the measurement's characteristic points.
    virtual void compute_bounding_box(Vec3d& min, Vec3d& max) const = 0;
    // Copies type, properties, labels and the id (-1: this id) to target; flags and the
    // kind's members are not touched.
    virtual void copy_base_to(MeasurementBase& target, int id) const;
    // A new object of the same kind with its own set, default flags, the base copied by
    // copy_base_to(id) and the kind's members copied.
    virtual MeasurementPtr clone(int id) const = 0;

    bool is_enabled() const { return enabled; }
    bool is_highlighted() const { return highlighted; }
    bool is_selected() const { return selected; }
    bool is_unpickable() const { return unpickable; }
    // Store the flag and refresh the set (always).
    void set_highlighted(bool value);
    void set_selected(bool value);

    LabelHashSet label_hashes;
    int type = 0;
    VariantEntryMap properties;
    int id = 0;
    bool enabled = true;
    bool highlighted = false;
    bool selected = false;
    bool unpickable = false;

protected:
    // Base members and the render-object set of the measurement entry of the table.
    MeasurementBase(int id, int type);
};

class MeasurementAngle : public MeasurementBase
{
public:
    explicit MeasurementAngle(int id);
    void to_json(QJsonObject& entry) const override;
    // Needs "PointData" (three objects with "position") and "AngleCompletion".
    bool from_json(const QJsonObject& entry) override;
    void compute_bounding_box(Vec3d& min, Vec3d& max) const override;
    MeasurementPtr clone(int id) const override;

    Vec3d vertex{0.0, 0.0, 0.0};
    Vec3d point_1{0.0, 0.0, 0.0};
    Vec3d point_2{0.0, 0.0, 0.0};
    // 1: the viewer also draws the completion of the angle to 360 degrees.
    int angle_completion = 1;
};

class MeasurementPointPlane : public MeasurementBase
{
public:
    explicit MeasurementPointPlane(int id);
    void to_json(QJsonObject& entry) const override;
    // Needs "PlaneData" ({"origin", "normal"}) and "PointData" ({"position"}).
    bool from_json(const QJsonObject& entry) override;
    void compute_bounding_box(Vec3d& min, Vec3d& max) const override;
    MeasurementPtr clone(int id) const override;

    Plane plane;  // through (0, 0, 0) with normal (0, 0, 1) at construction
    Vec3d point{0.0, 0.0, 0.0};
};

class MeasurementPointLine : public MeasurementBase
{
public:
    explicit MeasurementPointLine(int id);
    void to_json(QJsonObject& entry) const override;
    // Needs "LineData" ({"origin", "direction"}) and "PointData" ({"position"}).
    bool from_json(const QJsonObject& entry) override;
    void compute_bounding_box(Vec3d& min, Vec3d& max) const override;
    MeasurementPtr clone(int id) const override;

    Vec3d point{0.0, 0.0, 0.0};
    Vec3d line_origin{0.0, 0.0, 0.0};
    Vec3d line_direction{1.0, 0.0, 0.0};
};

class MeasurementPointPoint : public MeasurementBase
{
public:
    explicit MeasurementPointPoint(int id);
    void to_json(QJsonObject& entry) const override;
    // Needs "PointData" (two objects with "position").
    bool from_json(const QJsonObject& entry) override;
    void compute_bounding_box(Vec3d& min, Vec3d& max) const override;
    MeasurementPtr clone(int id) const override;

    Vec3d point_1{0.0, 0.0, 0.0};
    Vec3d point_2{0.0, 0.0, 0.0};
};

// The measurements of one entry, ordered by id; every iteration runs in ascending id order.
class MeasurementMap : public LowestFreeIdMap<MeasurementPtr>
{
public:
    MeasurementMap() : LowestFreeIdMap<MeasurementPtr>(MeasurementBase::kFirstId) {}

    // Construct the kind with next_free_id(), store it, set out and return the id.
    int create_angle(std::shared_ptr<MeasurementAngle>& out);
    int create_point_plane(std::shared_ptr<MeasurementPointPlane>& out);
    int create_point_line(std::shared_ptr<MeasurementPointLine>& out);
    int create_point_point(std::shared_ptr<MeasurementPointPoint>& out);

    // Empty for an unknown id.
    MeasurementPtr get_measurement(int id) const;

    // Clears out, then appends the ids of the selected measurements in ascending order.
    void selected_ids(std::vector<int>& out) const;
    // Set the flag of every measurement and refresh each set.
    void set_all_highlighted(bool value);
    void set_all_selected(bool value);
    // Set the flag of every measurement, no refresh.
    void set_all_enabled(bool value);
    void set_all_unpickable(bool value);

    // Clears out, then appends clone(-1) of every measurement in ascending id order.
    void clone_all(std::vector<MeasurementPtr>& out) const;
    // Clears the map, then stores clone(-1) of each measurement of the list under its id
    // (a later one replaces an earlier one of the same id) and rebuilds its set.
    void assign_clones(const std::vector<MeasurementPtr>& measurements);

    // Replaces the map by the content of a "Measurements" file. An element that fails stops
    // the reading with false (after "Failed: <Kind>" or "Unknown measurement type" in
    // the log); the measurements read before it, and the failing one, stay.
    bool load(const QString& path);
    // Writes the "Measurements" file atomically; false with "Couldn't open save file." logged.
    bool save(const QString& path) const;
};

}  // namespace Xol
