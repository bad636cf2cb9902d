#pragma once
// The renderer of mesh render objects: deferred programs that write a colour and a normal
// target, a forward program, and two pick programs writing face and object id colours into
// the pick framebuffer. Calling order of a frame: Bind(mode), DrawMeshObject per object (or
// one DrawObjects), Release().
//
// Draw modes: "pick_triangles", "pick_icons", "flat", "smooth" (forward: "forward_mesh",
// deferred: "deferred_mesh"), and, deferred only, "textured", "textured_screen_icon",
// "hiddenline", "textured hiddenline", "colored".

#include "OpenGL/ObjectManager.h"
#include "OpenGL/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace Xol {

class MeshRenderObject;
class PickFBO;

class MeshRenderer : public Renderer {
public:
    using ObjectManager = ObjectManagerT<MeshRenderObject>;

    MeshRenderer();
    ~MeshRenderer() override;

    // "MeshRenderer::Initialize" on standard output, LoadShaders(), initialised.
    void Initialize() override;
    // Loads the programs whose load flag is set from "PolygonRenderer".
    void LoadShaders() override;
    // Selects the mode's program and sets the frame, mesh and clip-plane uniforms. A mode the
    // current forward switch refuses writes a warning and keeps the previous program.
    void Bind(const std::string& mode, const ViewState& viewState) override;
    // Bind, every object in name order, Release; nothing for an empty or null collection.
    virtual void DrawObjects(std::shared_ptr<ObjectManager> objects, const std::string& mode,
                             const ViewState& viewState);

    // The pick pass of a list of objects into both colour attachments of the pick framebuffer
    // (mode "pick_triangles" or "pick_icons"). Depth test on with GL_LEQUAL and blending off
    // stay set afterwards.
    void RenderPickIds(const std::vector<std::shared_ptr<MeshRenderObject>>& objects, const PickFBO& pickFbo,
                       const ViewState& viewState, const std::string& mode);
    void RenderPickIds(const std::shared_ptr<ObjectManager>& objects, const PickFBO& pickFbo,
                       const ViewState& viewState, const std::string& mode);

    void SetLineWidth(float width) { m_lineWidth = width; }
    float LineWidth() const { return m_lineWidth; }
    void SetCullFaces(int cull) { m_cullFaces = cull; }
    int CullFaces() const { return m_cullFaces; }
    void SetColorCodeFrontAndBack(bool on) { m_colorCodeFrontAndBack = on; }
    bool ColorCodeFrontAndBack() const { return m_colorCodeFrontAndBack; }

    // The program of a name (empty when unknown or not loaded).
    std::shared_ptr<GLSL::Program> program(const std::string& name) const;

private:
    void pickPass(const std::vector<MeshRenderObject*>& objects, const PickFBO& pickFbo, const ViewState& viewState,
                  const std::string& mode);

    std::shared_ptr<GLSL::Program> m_texturedProgram;
    std::shared_ptr<GLSL::Program> m_meshProgram;
    std::shared_ptr<GLSL::Program> m_coloredProgram;
    std::shared_ptr<GLSL::Program> m_hiddenlineProgram;
    std::shared_ptr<GLSL::Program> m_texturedHiddenlineProgram;
    std::shared_ptr<GLSL::Program> m_screenIconProgram;
    std::shared_ptr<GLSL::Program> m_forwardProgram;
    std::shared_ptr<GLSL::Program> m_trianglePickProgram;
    std::shared_ptr<GLSL::Program> m_iconPickProgram;
    float m_lineWidth = 1.0f;
    int m_cullFaces = 0;
    bool m_colorCodeFrontAndBack = false;
};

}  // namespace Xol
