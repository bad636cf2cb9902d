/*
 * Implements the four kinds of measurement and the map that holds them by id. Each kind writes and
 * reads its geometry as JSON, reports a bounding box and clones itself, leaving the shared fields
 * to MeasurementBase. The map creates elements under the lowest free id, and load and save move
 * the whole set between the map and a file. clone_all and assign_clones copy the set to and from a
 * plain vector. Geometry is filled in after construction, so a render object is uploaded only once
 * its measurement is complete.
 */
#include "Data/Measurements.h"

#include "Data/CodedEntryFile.h"
#include "Data/JsonVec3.h"
#include "Data/MeasurementGeometry.h"
#include "Data/RenderObjectFactory.h"
#include "File/JsonFile.h"
#include "Utils/Logger.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <iostream>

namespace Xol {

namespace {

// Holds an array of position objects for angle and point-point measurements, but a single position
// object for point-plane and point-line. The same constants serve writing and reading, so changing
// one makes existing files unreadable.
const QString kPointData = QStringLiteral("PointData");
const QString kPosition = QStringLiteral("position");
const QString kOrigin = QStringLiteral("origin");

QJsonObject position_json(const Vec3d& p)
{
    QJsonObject object;
    object.insert(kPosition, vec3d_json(p));
    return object;
}

// Reads the "position" of the i-th element of an array.
bool read_position(const QJsonArray& array, qsizetype i, Vec3d& out)
{
    // An element that is not an object converts to an empty one, so the missing key makes this
    // return false.
    return read_vec3d(array.at(i).toObject(), kPosition, out);
}

// Only widens the box, so min and max must already hold a point; the callers start both from the
// first point of the measurement.
void grow_box(const Vec3d& p, Vec3d& min, Vec3d& max)
{
    for (int k = 0; k < 3; ++k)
    {
        min[k] = std::min(min[k], p[k]);
        max[k] = std::max(max[k], p[k]);
    }
}

// Constructs the copy under the source's id, then lets copy_base_to set the final one. The
// geometry of the kind is left to the calling clone method, so a new geometry field has to be
// added there too.
template <class Kind>
std::shared_ptr<Kind> clone_base(const Kind& source, int id)
{
    auto copy = std::make_shared<Kind>(source.id);
    source.copy_base_to(*copy, id);
    return copy;
}

}  // namespace

// --- MeasurementBase ---------------------------------------------------------------------

MeasurementBase::MeasurementBase(int id_, int type_) : type(type_), id(id_)
{
    // Runs for clones as well, because clone_base constructs them. The members of the derived kind
    // do not exist yet at this point, so its geometry cannot be read here.
    create_render_object(MeasurementEntry);
}

MeasurementBase::~MeasurementBase() = default;

void MeasurementBase::to_json(QJsonObject& entry) const
{
    // load switches on this number to choose the class, so the values must stay stable across
    // saved files.
    entry.insert(QLatin1String("Type"), type);
    write_labelled_properties(properties, label_hashes, entry);
}

bool MeasurementBase::from_json(const QJsonObject& entry)
{
    read_labelled_properties(entry, properties, label_hashes);
    // Labelled properties never reject an entry. The kinds call this first, so the properties are
    // read even when their own geometry is then refused.
    return true;
}

// Copies type, properties and label hashes, and sets the id: -1 keeps the source's, another value
// replaces it. The selected, highlighted, enabled and unpickable flags are not copied. With the
// object itself as target only the id can change.
void MeasurementBase::copy_base_to(MeasurementBase& target, int id_) const
{
    target.type = type;
    if (&target != this)
        target.properties = properties;
    target.id = id_ == -1 ? id : id_;
    if (&target != this)
        target.label_hashes = label_hashes;
}

void MeasurementBase::set_highlighted(bool value)
{
    highlighted = value;
    // The flag is set first so that the update sees the new value.
    update_render_object();
}

void MeasurementBase::set_selected(bool value)
{
    selected = value;
    update_render_object();
}

// --- MeasurementAngle --------------------------------------------------------------------

MeasurementAngle::MeasurementAngle(int id_) : MeasurementBase(id_, MeasurementTypeAngle) {}

void MeasurementAngle::to_json(QJsonObject& entry) const
{
    MeasurementBase::to_json(entry);
    // The order is the only thing that tells the three points apart; from_json reads index 0 as
    // the vertex.
    entry.insert(kPointData, QJsonArray{position_json(vertex), position_json(point_1), position_json(point_2)});
    entry.insert(QLatin1String("AngleCompletion"), angle_completion);
}

bool MeasurementAngle::from_json(const QJsonObject& entry)
{
    MeasurementBase::from_json(entry);
    if (!entry.contains(kPointData) || !entry.contains(QLatin1String("AngleCompletion")))
        return false;
    angle_completion = entry.value(QLatin1String("AngleCompletion")).toInt();
    const QJsonArray points = entry.value(kPointData).toArray();
    if (points.size() != 3)
        return false;
    // Stops at the first unreadable position, so after false the earlier points may already be
    // replaced.
    return read_position(points, 0, vertex) && read_position(points, 1, point_1) &&
           read_position(points, 2, point_2);
}

void MeasurementAngle::compute_bounding_box(Vec3d& min, Vec3d& max) const
{
    min = max = vertex;
    grow_box(point_1, min, max);
    grow_box(point_2, min, max);
}

MeasurementPtr MeasurementAngle::clone(int id_) const
{
    auto copy = clone_base(*this, id_);
    copy->vertex = vertex;
    copy->point_1 = point_1;
    copy->point_2 = point_2;
    copy->angle_completion = angle_completion;
    return copy;
}

// --- MeasurementPointPlane ---------------------------------------------------------------

MeasurementPointPlane::MeasurementPointPlane(int id_) : MeasurementBase(id_, MeasurementTypePointPlane)
{
    // Starts as the plane z = 0 with a unit normal, so plane_foot gives a proper foot before other
    // data is set.
    plane.set(Vec3d(0.0, 0.0, 0.0), Vec3d(0.0, 0.0, 1.0));
}

void MeasurementPointPlane::to_json(QJsonObject& entry) const
{
    MeasurementBase::to_json(entry);
    QJsonObject plane_data;
    plane_data.insert(kOrigin, vec3d_json(plane.point()));
    plane_data.insert(QLatin1String("normal"), vec3d_json(plane.normal()));
    entry.insert(QLatin1String("PlaneData"), plane_data);
    entry.insert(kPointData, position_json(point));
}

bool MeasurementPointPlane::from_json(const QJsonObject& entry)
{
    MeasurementBase::from_json(entry);
    if (!entry.contains(QLatin1String("PlaneData")) || !entry.contains(kPointData))
        return false;
    const QJsonObject plane_data = entry.value(QLatin1String("PlaneData")).toObject();
    // Read into locals so that the plane changes only when both vectors are present.
    Vec3d origin, normal;
    if (!read_vec3d(plane_data, kOrigin, origin) || !read_vec3d(plane_data, QStringLiteral("normal"), normal))
        return false;
    plane.set(origin, normal);  // a too short normal is kept as given
    return read_vec3d(entry.value(kPointData).toObject(), kPosition, point);
}

void MeasurementPointPlane::compute_bounding_box(Vec3d& min, Vec3d& max) const
{
    min = max = point;
    // Including the foot makes the box cover the whole perpendicular: point (1, 2, 5) over the
    // plane z = 0 gives (1, 2, 0) to (1, 2, 5).
    grow_box(plane_foot(point, plane), min, max);
}

MeasurementPtr MeasurementPointPlane::clone(int id_) const
{
    auto copy = clone_base(*this, id_);
    copy->plane = plane;
    copy->point = point;
    return copy;
}

// --- MeasurementPointLine ----------------------------------------------------------------

MeasurementPointLine::MeasurementPointLine(int id_) : MeasurementBase(id_, MeasurementTypePointLine) {}

void MeasurementPointLine::to_json(QJsonObject& entry) const
{
    MeasurementBase::to_json(entry);
    QJsonObject line_data;
    line_data.insert(kOrigin, vec3d_json(line_origin));
    line_data.insert(QLatin1String("direction"), vec3d_json(line_direction));
    entry.insert(QLatin1String("LineData"), line_data);
    entry.insert(kPointData, position_json(point));
}

bool MeasurementPointLine::from_json(const QJsonObject& entry)
{
    MeasurementBase::from_json(entry);
    if (!entry.contains(QLatin1String("LineData")) || !entry.contains(kPointData))
        return false;
    const QJsonObject line_data = entry.value(QLatin1String("LineData")).toObject();
    // The direction is taken as stored, without normalising; the reads stop at the first one that
    // fails.
    return read_vec3d(line_data, kOrigin, line_origin) &&
           read_vec3d(line_data, QStringLiteral("direction"), line_direction) &&
           read_vec3d(entry.value(kPointData).toObject(), kPosition, point);
}

void MeasurementPointLine::compute_bounding_box(Vec3d& min, Vec3d& max) const
{
    min = max = point;
    // For a direction too short to define a line the foot is line_origin, so the box then spans
    // from the point to that origin.
    grow_box(line_foot(point, line_origin, line_direction), min, max);
}

MeasurementPtr MeasurementPointLine::clone(int id_) const
{
    auto copy = clone_base(*this, id_);
    copy->point = point;
    copy->line_origin = line_origin;
    copy->line_direction = line_direction;
    return copy;
}

// --- MeasurementPointPoint ---------------------------------------------------------------

MeasurementPointPoint::MeasurementPointPoint(int id_) : MeasurementBase(id_, MeasurementTypePointPoint) {}

void MeasurementPointPoint::to_json(QJsonObject& entry) const
{
    MeasurementBase::to_json(entry);
    entry.insert(kPointData, QJsonArray{position_json(point_1), position_json(point_2)});
}

bool MeasurementPointPoint::from_json(const QJsonObject& entry)
{
    MeasurementBase::from_json(entry);
    if (!entry.contains(kPointData))
        return false;
    const QJsonArray points = entry.value(kPointData).toArray();
    // Exactly two positions are accepted; a longer array is refused rather than cut.
    if (points.size() != 2)
        return false;
    return read_position(points, 0, point_1) && read_position(points, 1, point_2);
}

void MeasurementPointPoint::compute_bounding_box(Vec3d& min, Vec3d& max) const
{
    min = max = point_1;
    grow_box(point_2, min, max);
}

MeasurementPtr MeasurementPointPoint::clone(int id_) const
{
    auto copy = clone_base(*this, id_);
    copy->point_1 = point_1;
    copy->point_2 = point_2;
    return copy;
}

// --- MeasurementMap ----------------------------------------------------------------------

namespace {

// Asking for the free id does not reserve it, so the element is inserted before another id is
// requested. With 0x30000, 0x30001 and 0x30003 taken the new id is 0x30002. The map and the caller
// share the element, which still has its default geometry; the caller fills it and then uploads
// the render object, as load does.
template <class Kind>
int create_kind(MeasurementMap& map, std::shared_ptr<Kind>& out)
{
    const int id = map.next_free_id();
    out = std::make_shared<Kind>(id);
    map.insert_or_assign(id, out);
    return id;
}

// A new measurement of the kind, added to the map under the lowest free id.
template <class Kind>
MeasurementPtr create_measurement(MeasurementMap& map)
{
    // Typed as the concrete kind because create_kind deduces the class to construct from this
    // argument; the return converts it to the base pointer.
    std::shared_ptr<Kind> kind;
    create_kind(map, kind);
    return kind;
}

}  // namespace

int MeasurementMap::create_angle(std::shared_ptr<MeasurementAngle>& out)
{
    return create_kind(*this, out);
}

int MeasurementMap::create_point_plane(std::shared_ptr<MeasurementPointPlane>& out)
{
    return create_kind(*this, out);
}

int MeasurementMap::create_point_line(std::shared_ptr<MeasurementPointLine>& out)
{
    return create_kind(*this, out);
}

int MeasurementMap::create_point_point(std::shared_ptr<MeasurementPointPoint>& out)
{
    return create_kind(*this, out);
}

MeasurementPtr MeasurementMap::get_measurement(int id) const
{
    const auto it = find(id);
    // An unknown id gives a null pointer, which callers must check.
    return it == end() ? MeasurementPtr() : it->second;
}

// Replaces the contents of out; the ids come in ascending order because the map is ordered.
void MeasurementMap::selected_ids(std::vector<int>& out) const
{
    out.clear();
    for (const auto& [id, m] : *this)
        if (m->selected)
            out.push_back(id);
}

void MeasurementMap::set_all_highlighted(bool value)
{
    for (auto& entry : *this)
        entry.second->set_highlighted(value);
}

void MeasurementMap::set_all_selected(bool value)
{
    for (auto& entry : *this)
        entry.second->set_selected(value);
}

void MeasurementMap::set_all_enabled(bool value)
{
    // Writes the flag directly; no render object update is triggered here, in contrast to
    // highlighting and selection.
    for (auto& entry : *this)
        entry.second->enabled = value;
}

void MeasurementMap::set_all_unpickable(bool value)
{
    for (auto& entry : *this)
        entry.second->unpickable = value;
}

// The copies keep their ids (-1) and follow ascending id order, so later changes to the map's
// elements do not reach the geometry in out.
void MeasurementMap::clone_all(std::vector<MeasurementPtr>& out) const
{
    out.clear();
    out.reserve(size());
    for (const auto& entry : *this)
        out.push_back(entry.second->clone(-1));
}

// Replaces the whole map. The elements are cloned again, so the vector stays independent of the
// map and can be assigned repeatedly. Null entries are skipped, and of two entries with the same
// id the later one remains.
void MeasurementMap::assign_clones(const std::vector<MeasurementPtr>& measurements)
{
    clear();
    for (const MeasurementPtr& m : measurements)
    {
        if (!m)
            continue;
        MeasurementPtr copy = m->clone(-1);
        insert_or_assign(copy->id, copy);
        // Uploaded only now because clone fills in the geometry after the constructor has created
        // the render object.
        copy->upload_render_object();
    }
}

// True only when every entry was read. A file that cannot be read, or lacks the version or the
// entries, leaves the map empty; a failure at a later entry leaves the elements created up to
// then.
bool MeasurementMap::load(const QString& path)
{
    clear();
    QJsonObject root;
    if (!loadJsonRoot(path, root))
        return false;
    QJsonArray elements;
    // Only the presence of the version is checked here, not its value.
    if (!root.contains(QLatin1String("Version")) ||
        !read_coded_entries(root, QStringLiteral("Measurements"), elements))
        return false;

    for (const QJsonValue& value : elements)
    {
        if (!value.isObject())
            return false;
        const QJsonObject element = value.toObject();
        if (!element.contains(QLatin1String("Type")))
            return false;
        MeasurementPtr m;
        const char* failure = nullptr;
        // Each case adds an empty element to the map and notes the message for its kind, so one
        // check after the switch serves them all. Ids are handed out anew in file order: elements
        // saved as 0x30000 and 0x30002 come back as 0x30000 and 0x30001.
        switch (element.value(QLatin1String("Type")).toInt())
        {
        case MeasurementTypeAngle:
            m = create_measurement<MeasurementAngle>(*this);
            failure = "Failed: Angle";
            break;
        case MeasurementTypePointPlane:
            m = create_measurement<MeasurementPointPlane>(*this);
            failure = "Failed: PointPlane";
            break;
        case MeasurementTypePointLine:
            m = create_measurement<MeasurementPointLine>(*this);
            failure = "Failed: PointLine";
            break;
        case MeasurementTypePointPoint:
            m = create_measurement<MeasurementPointPoint>(*this);
            failure = "Failed: PointPoint";
            break;
        default:
            LOG_WARNING("Unknown measurement type");
            return false;
        }
        // The virtual call reads the geometry into the element that is already in the map.
        if (!m->from_json(element))
        {
            LOG_WARNING("{}", failure);
            return false;
        }
        // Has to follow from_json, since before it the element holds only default geometry.
        m->upload_render_object();
    }
    return true;
}

bool MeasurementMap::save(const QString& path) const
{
    QJsonArray elements;
    // Entries are written in ascending id order, which load keeps when it numbers them again.
    for (const auto& entry : *this)
    {
        QJsonObject element;
        entry.second->to_json(element);
        elements.append(element);
    }
    return save_coded_entry_file(path, 1, QStringLiteral("Measurements"), elements);
}

}  // namespace Xol
