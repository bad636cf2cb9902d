#pragma once
// A two-dimensional drawing lying in a plane of the scene: the ortho photo of a slab (image
// tiles), points projected onto the plane (plain and with a density), outlines with area
// labels, open polylines and segments, text labels and the height levels whose scene points
// the sketch shows with their height above the plane.
//
// A sketch coordinate (u, v) names the 3-D point origin + u * x_axis + v * y_axis; the
// producers set the frame from a plane frame, whose axes are orthogonal unit vectors, so
// sketch coordinates are metres. Heights are measured along x_axis x y_axis.
//
// Sketch file (little-endian, f32 floats; a point list is a u32 count n and n (u, v) pairs):
//   u32 format (1..6; written: 6) | origin, x axis, y axis (9 f32) | u32 polygon count,
//   each polygon a point list | segments point list | points point list |
//   format >= 2: u32 density count n, f32 threshold, n (u, v, density) |
//   format >= 3: u64 length L, L bytes CBOR map {"labels": [...], "hashesHeightLevels": [...]} |
//   format >= 4: the ortho tile block of OrthoTileStore |
//   format 6: u32 polyline count, each polyline a point list.
// From format 4 on every byte after the format number is scrambled (xor_scramble with the
// common step). No magic number, no checksum; bytes after the last field are not read.
//
// Threads: no lock. A sketch made by a job is created and filled on the job's thread; the GUI
// thread uses it once the job has reported.

#include "Data/DrawableData.h"
#include "Geometry/VariantEntryMap.h"
#include "Geometry/Polygon2D.h"
#include "Image/OrthoTileStore.h"
#include "Utils/VectorTypes.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Xol {

class PlaneFrame;
class ScenePoint;
class ScenePointObject;
class UserLabelObject;

// Label keys of a sketch label; each setter removes its key instead of storing the neutral
// value (both coordinates 0, radius 0, type 0, value 0).
void set_position(VariantEntryMap& label, double x, double y);
void set_radius(VariantEntryMap& label, double radius);
void set_type(VariantEntryMap& label, std::int64_t type);
void set_numeric_value(VariantEntryMap& label, double value);

// A scene point the sketch shows with its height, and the names of its user labels.
struct AssociatedScenePoint
{
    std::shared_ptr<ScenePoint> point;
    std::vector<std::string> label_names;
};

class Sketch2D : public DrawableData
{
public:
    // Empty lists, threshold 0, no tiles; the render-object set comes from the factory's
    // sketch entry (a process without viewer leaves it empty: the sketch then has no set).
    Sketch2D();
    ~Sketch2D() override;
    Sketch2D(const Sketch2D&) = delete;
    Sketch2D& operator=(const Sketch2D&) = delete;

    std::vector<Polygon2D> polygons;       // closed outlines
    std::vector<Polygon2D> polylines;      // open polylines (a file read gives closed = false)
    std::vector<Vec2f> segments;           // pairs of end points
    std::vector<Vec2f> points;             // plain points
    float density_threshold = 0.0f;        // density points below it are hidden and not exported
    std::vector<Vec3f> density_points;     // (u, v, density)
    std::vector<VariantEntryMap> labels;   // "position", "radius", "type", "numeric_value"
    std::vector<std::string> height_level_hashes;
    OrthoTileStore ortho_tiles;
    std::vector<AssociatedScenePoint> associated_scene_points;  // derived, never stored

    Vec3f origin{0.0f, 0.0f, 0.0f};
    Vec3f x_axis{1.0f, 0.0f, 0.0f};
    Vec3f y_axis{0.0f, 1.0f, 0.0f};

    // Stores the frame; nothing else changes.
    void set_frame(const Vec3f& o, const Vec3f& x, const Vec3f& y)
    {
        origin = o;
        x_axis = x;
        y_axis = y;
    }

    // Tells the set to rebuild everything it draws.
    void update();

    // The 2-D box of polygons, polylines, segments, points, density points (whatever their
    // density) and tiles; labels and scene points do not count. An empty sketch logs "Sketch
    // is empty. Set default bounding box" and gives (-1, -1)..(1, 1).
    void compute_bounding_box(double& min_u, double& min_v, double& max_u, double& max_v) const;
    // The frame from origin and axes (not centred).
    void plane_frame(PlaneFrame& frame) const;

    // Rebuilds associated_scene_points from the scene points whose labels meet the height
    // levels (both empty counts as meeting), in ascending id; true when the list changed
    // (same points by identity and same names count as unchanged). Logs which at debug level.
    bool update_sketch_associated_scene_points(const ScenePointObject* scene_points,
                                               const UserLabelObject* user_labels);

    // Reads a sketch file of format 1 to 6. The content is emptied first (frame and
    // associations stay); a truncated file gives false and keeps what was read.
    bool load(const QString& path);
    // Writes format 6 to a file beside the path that then replaces it; false with "Cannot
    // open file: <path>" when it cannot be written (an existing file stays).
    bool save(const QString& path) const;

    // The byte forms behind load and save (scrambled as in the file).
    bool read_from_bytes(std::vector<std::uint8_t>& bytes);
    void write_to_bytes(std::vector<std::uint8_t>& bytes) const;

    // Converts the label keys of old files ("x", "y", "r", string "type" and "text") into
    // the current ones; false when the object is not a label (it is then dropped).
    static bool read_label(const QJsonObject& object, VariantEntryMap& label);

private:
    void clear_content();
};

}  // namespace Xol
