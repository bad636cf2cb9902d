#pragma once
// Draws the panorama of the scan position the camera stands in as one full-screen pass: each
// pixel looks up the panorama's cube map in its viewing direction ("Panorama",
// "PanoramaNoParalax") or in the direction from the panorama centre to the scene point it
// shows ("PanoramaParalax", from the scene's linear depth), with the invalid pixels marked in
// the brush colour; then the panorama's image points. The caller sets blending and depth
// state around the call.

#include "OpenGL/GLBuffers.h"
#include "OpenGL/Renderer.h"
#include "OpenGL/ScreenSpaceRenderer.h"

#include <map>
#include <memory>
#include <string>

namespace Xol {

class PanoramaImageRenderObject;
class Texture;

class PanoramaImageRenderer : public Renderer
{
public:
    // The texture unit on which the parallax pass samples the scene depth.
    static constexpr int kDepthTextureUnit = 3;

    // A brush over the panorama; loaded with the renderer, drawn by no pass.
    struct PanoramaBrush
    {
        bool enabled = false;
        Vec3f vector{1.0f, 0.0f, 0.0f};
        float radius = 0.5f;
        GLMatrix4f model;
        ArrayBuffer buffer;
        VertexArrayObject vertexArray;
    };

    PanoramaImageRenderer();
    ~PanoramaImageRenderer() override;

    void Initialize() override;
    // (Re)loads the five programs of "ImageViewer".
    void LoadShaders() override;

    // The camera and panorama uniforms of a program (put in use). Nothing before Initialize.
    void SetViewUniforms(const std::shared_ptr<GLSL::Program>& program, const PanoramaImageRenderObject& object,
                         const ViewState& vs);
    // "CubeMapTexture" and "BaseColor"; with a matte also "CubeMapMatte" and "BrushColor".
    static void SetPanoramaUniforms(const PanoramaImageRenderObject& object, GLSL::Program& program);
    // The panorama pass of the mode ("Panorama", "PanoramaNoParalax", "PanoramaParalax"; any
    // other name draws none), then the image points. `depthTexture` is read by the parallax
    // mode only. Nothing for a null object.
    void BindPanoramaProgram(const std::string& mode, const std::shared_ptr<PanoramaImageRenderObject>& object,
                             const ViewState& vs, const Texture* depthTexture);

    std::shared_ptr<GLSL::Program> program(const std::string& name) const;
    const PanoramaBrush& brush() const { return m_brush; }

private:
    std::map<std::string, std::shared_ptr<GLSL::Program>> m_programs;
    ScreenQuad m_quad;
    PanoramaBrush m_brush;
};

}  // namespace Xol
