#pragma once
// Base of the primitive renderers. A renderer owns named shader programs, selects one as the
// active program for a stretch of drawing (Bind ... Release) and feeds it the uniforms every
// program shares: the per-frame camera values and the clip planes. The shader load map lets
// the owner restrict which programs LoadShaders() loads.

#include "Geometry/ViewState.h"
#include "OpenGL/GLSLProgram.h"

#include <cstdint>
#include <vector>
#include <map>
#include <memory>
#include <string>

namespace Xol {

class ClipPlaneList;
class MeshRenderObject;

// The matrices of one object under a camera: MV = V M, N = transpose(inverse(MV)) (the
// transpose of MV itself when MV is singular), MVP = P MV.
struct ObjectMatrices
{
    GLMatrix4f modelView;
    GLMatrix4f normalMatrix;
    GLMatrix4f modelViewProjection;
};
ObjectMatrices objectMatrices(const Matrix4x4& model, const ViewState& viewState);

// A program's attribute or output name and the location or colour number it is bound to.
struct ProgramBinding
{
    GLuint index;
    const char* name;
};
// Loads <folder>/<name> (loadProgramFromFiles), then, with the program in use, binds the
// attributes and then the fragment outputs in the given order. Null when the files are missing.
std::shared_ptr<GLSL::Program> loadBoundProgram(const QString& folder, const std::string& name,
                                                const std::vector<ProgramBinding>& attributes,
                                                const std::vector<ProgramBinding>& outputs);

// id_to_pick_color of the id with every byte divided by 255: the pick programs' id uniform.
Vec4f pickColorUniform(int id);

class Renderer {
public:
    // forwardRendering: 0 draws into the deferred buffers, 1 draws directly.
    explicit Renderer(std::int32_t forwardRendering = 0) : m_forwardRendering(forwardRendering) {}
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads the programs, creates the GPU resources and sets the initialised flag.
    virtual void Initialize() = 0;
    // Loads every program whose load flag is set (see IsShaderLoadRequested).
    virtual void LoadShaders() = 0;
    virtual void Resize(std::int32_t width, std::int32_t height) {}
    // Records the program name as active; reports a renderer that is not initialised.
    virtual void Bind(const std::string& programName, const ViewState& viewState);
    // Ends the use of the active program.
    virtual void Release();

    void SetShaderLoad(const std::string& programName, bool load);
    void SetAllShadersLoad(bool load);
    // The program's load flag; false with "Shader <name> not added to shader load map." on
    // standard error for a name that no constructor registered.
    bool IsShaderLoadRequested(const std::string& programName) const;

    void SetClipPlaneState(const ClipPlaneList* clipPlanes) { m_clipPlanes = clipPlanes; }
    const ClipPlaneList* ClipPlaneState() const { return m_clipPlanes; }
    void SetForwardRendering(std::int32_t forward) { m_forwardRendering = forward; }
    std::int32_t ForwardRendering() const { return m_forwardRendering; }

    bool IsInitialized() const { return m_initialized; }
    const std::string& ActiveProgramName() const { return m_activeProgramName; }
    const std::shared_ptr<GLSL::Program>& ActiveProgram() const { return m_activeProgram; }
    const std::map<std::string, bool>& ShaderLoadMap() const { return m_shaderLoad; }

    // "EyeZToDepth", "Projection", "InvProjection", "ScreenSize", "InvScreenSize", "NearFar"
    // on a program that is in use.
    static void SetFrameUniforms(const std::shared_ptr<GLSL::Program>& program, const ViewState& viewState);
    // "NumClipPlanes" and "ClipPlanes": the planes of the clip-plane state in eye coordinates.
    void SetClipPlaneUniforms(const std::shared_ptr<GLSL::Program>& program, const ViewState& viewState) const;

    // Draws one mesh object with the active program after setting "BaseColor",
    // "SecondaryBaseColor", "ModelView", "ModelViewProjection", "InvTransModelView",
    // "DepthOffset", "IconSize" and "IconOrigin". Nothing when the renderer is not initialised,
    // no program is active or the object is null; the visible flag is the caller's.
    void DrawMeshObject(const std::shared_ptr<MeshRenderObject>& object, const ViewState& viewState);

protected:
    // "ModelView", "ModelViewProjection", "InvTransModelView", "DepthOffset", "IconSize" and
    // "IconOrigin" of a mesh object on the program.
    static void SetMeshPlacementUniforms(GLSL::Program& program, const MeshRenderObject& object,
                                         const ViewState& viewState);
    // Binds a pick framebuffer for a pick pass: depth function GL_LEQUAL, every colour channel
    // writable, both colour attachments (primitive ids, object ids) drawn.
    static void BindPickTargets(GLuint pickFramebuffer);

public:

protected:
    std::string m_activeProgramName;
    std::shared_ptr<GLSL::Program> m_activeProgram;
    bool m_initialized = false;
    std::int32_t m_forwardRendering = 0;
    std::map<std::string, bool> m_shaderLoad;
    const ClipPlaneList* m_clipPlanes = nullptr;
};

}  // namespace Xol
