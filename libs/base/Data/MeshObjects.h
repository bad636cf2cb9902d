#pragma once
// The two mesh entries the processing jobs generate:
//   MeshObject (type 10, "Mesh"): one triangle mesh in "<hash id>.om".
//   TexturedMeshObject (type 3, "Colored Mesh" / "Distance Mesh" by "render_as"): textured
//   layers in "<hash id>NNNN.om" (with texture coordinates) and "<hash id>NNNN.jpg", and an
//   optional region mesh in "<hash id>.prmesh".
// Both load on demand. Side files are written beside their target and renamed into place; a
// load that fails leaves the entry unmodified, so the unread files are never overwritten.

#include "Data/DataObject.h"
#include "Data/DrawableData.h"
#include "Export/TexturedMeshFiles.h"
#include "Geometry/MeshTypes.h"

#include <QImage>

#include <memory>
#include <vector>

namespace Xol {

class PlanarRegionMesh;

class MeshDrawable : public DrawableData
{
public:
    MeshDrawable();
    ~MeshDrawable() override;
    TriMeshf mesh;
};

// One layer of a textured mesh: a mesh with per-vertex texture coordinates and its texture.
using TexturedMeshLayer = TexturedMesh;

class TexturedMeshDrawable : public DrawableData
{
public:
    TexturedMeshDrawable();
    ~TexturedMeshDrawable() override;
    std::unique_ptr<PlanarRegionMesh> region_mesh;
    std::vector<TexturedMeshLayer> layers;
};

// Writes the layers as OBJ with MTL and JPEG textures (the textured export); the exporter
// library installs one. Without it the textured export fails.
class TexturedMeshExporter
{
public:
    virtual ~TexturedMeshExporter() = default;
    virtual bool write_obj(const std::vector<TexturedMeshLayer>& layers, const QString& folder,
                           const QString& base_name) = 0;
};
void set_textured_mesh_exporter(std::shared_ptr<TexturedMeshExporter> exporter);

// Layer files "<base>NNNN.om" / "<base>NNNN.jpg" in a folder, layers from 0000 up.
QString layer_mesh_file(const QString& folder, const QString& base, int index);
QString layer_image_file(const QString& folder, const QString& base, int index);
// Writes every layer (mesh beside and renamed, then the image); false at the first failure.
bool write_mesh_layers(const std::vector<TexturedMeshLayer>& layers, const QString& folder, const QString& base);
// Reads the layers from 0000 up to the first missing mesh file (none without a first one);
// false when a present mesh file or its texture cannot be read.
bool read_mesh_layers(std::vector<TexturedMeshLayer>& layers, const QString& folder, const QString& base);

class MeshObject : public DataObject
{
public:
    explicit MeshObject(const QString& hash_id);
    ~MeshObject() override;

    bool from_json(const QJsonObject& entry, const QString& base_directory) override;
    bool load_data() override;
    void unload_data() override;
    bool to_json(QJsonObject& entry, const QString& base_directory) override;
    bool delete_data(const QString& base_directory) override;
    FileTypeFilterList get_file_formats() const override;
    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    // OBJ, OFF, PLY, STL by suffix, or a polyface DXF for the suffix "dxf".
    bool export_to_file(const ExportTransform& options) override;
    void reset_bounding_box() override;
    QString type_name() const override;

    MeshDrawable* create_mesh_drawable();
    MeshDrawable* get_drawable();
    MeshDrawable* drawable() const { return m_drawable.get(); }
    QString mesh_file(const QString& directory) const;
    static void register_kind();

private:
    std::unique_ptr<MeshDrawable> m_drawable;
};

class TexturedMeshObject : public DataObject
{
public:
    explicit TexturedMeshObject(const QString& hash_id);
    ~TexturedMeshObject() override;

    // False without "render_as".
    bool from_json(const QJsonObject& entry, const QString& base_directory) override;
    bool load_data() override;
    void unload_data() override;
    bool to_json(QJsonObject& entry, const QString& base_directory) override;
    // Removes the layer files up to the first missing one, then the region mesh.
    bool delete_data(const QString& base_directory) override;
    FileTypeFilterList get_file_formats() const override;
    void show_export_dialog(std::shared_ptr<ExportDialog>& dialog, QWidget* parent, const QString& directory,
                            bool offer_user_coordinates) override;
    bool export_to_file(const ExportTransform& options) override;
    void reset_bounding_box() override;
    QString type_name() const override;

    TexturedMeshDrawable* create_textured_mesh_drawable();
    TexturedMeshDrawable* get_drawable();
    TexturedMeshDrawable* drawable() const { return m_drawable.get(); }
    QString region_mesh_file(const QString& directory) const;
    static void register_kind();

    int32_t render_as = 1;  // 1 coloured mesh, 0 colour-coded distance mesh

private:
    std::unique_ptr<TexturedMeshDrawable> m_drawable;
};

}  // namespace Xol
