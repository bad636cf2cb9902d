#include "Data/ModelFileExporters.h"

#include "Data/MeshObjects.h"
#include "Data/SurfaceElementGeometryExport.h"
#include "Data/SurfaceElementObject.h"
#include "Export/TexturedMeshFiles.h"

#include <memory>

namespace Xol {

namespace {

// The user's textured export: OBJ, MTL and one PNG per layer, named after the base name.
class ObjTexturedMeshExporter : public TexturedMeshExporter
{
public:
    bool write_obj(const std::vector<TexturedMeshLayer>& layers, const QString& folder,
                   const QString& base_name) override
    {
        return export_textured_meshes(layers, folder, base_name, TexturedMeshExportOptions{1, true, true});
    }
};

// The surface model's "wps" export: flattening (its result is not needed, a partly
// flattened mesh is still written), then the file.
class WufiSurfaceGeometryExporter : public SurfaceGeometryExporter
{
public:
    bool write_geometry(const SurfaceElementMap& elements, const Matrix4x4& matrix, const QString& file_name,
                        bool selected_only) override
    {
        SurfaceElementGeometryExport geometry(elements.elements());
        geometry.export_surface_elements_geometry();
        return geometry.write_wufi_geometry(matrix, file_name, selected_only);
    }
};

}  // namespace

void install_model_file_exporters()
{
    set_textured_mesh_exporter(std::make_shared<ObjTexturedMeshExporter>());
    set_surface_geometry_exporter(std::make_shared<WufiSurfaceGeometryExporter>());
}

}  // namespace Xol
