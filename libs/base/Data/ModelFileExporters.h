#pragma once
// The file writers behind the entries' exports: the textured OBJ/MTL/PNG writer for textured
// meshes and the building-physics geometry ("wps") writer for surface models.

namespace Xol {

// Installs both writers (set_textured_mesh_exporter, set_surface_geometry_exporter).
void install_model_file_exporters();

}  // namespace Xol
