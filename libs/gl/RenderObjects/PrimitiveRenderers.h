#pragma once
// The renderers of line, marker and grid-plane objects. Each loads its programs from the
// shader folder "PolygonRenderer"; a program's name is also its draw mode. Bind(mode) makes the
// mode's program current (an unknown mode silently keeps the previous one) and sets the frame
// and clip-plane uniforms; the Draw* operations set the object's uniforms and draw it. The
// line and vertex renderers also draw an object into the pick framebuffer: each primitive with
// its own id colour (attachment 0) and the whole object with its id colour (attachment 1).
//
// Line widths and marker sizes travel in the vertices (pixels, times the object's scaling);
// lines are widened into screen-space quads by a geometry stage, and the vertex renderer turns
// on GL_PROGRAM_POINT_SIZE in Bind so that the programs set the marker size.

#include "OpenGL/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace Xol {

class LineRenderObject;
class PickFBO;
class PlaneRenderObject;
class PrimitiveRenderObject;
class VertexRenderObject;

class PrimitiveRendererBase : public Renderer {
public:
    ~PrimitiveRendererBase() override;

    // LoadShaders() and initialised; writes nothing.
    void Initialize() override;
    void LoadShaders() override;
    void Bind(const std::string& mode, const ViewState& viewState) override;

    // The program of a name (empty when unknown or not loaded).
    std::shared_ptr<GLSL::Program> program(const std::string& name) const;

protected:
    struct ProgramSlot
    {
        std::string name;
        std::vector<ProgramBinding> attributes;
        std::vector<ProgramBinding> outputs;
        std::shared_ptr<GLSL::Program> program;
    };
    explicit PrimitiveRendererBase(std::vector<ProgramSlot> programs);

    // Uniforms a renderer adds in Bind after the frame uniforms.
    virtual void SetExtraUniforms() {}
    // "ModelView" = V M of the model matrix.
    void setModelView(const Matrix4x4& model, const ViewState& viewState);
    // "ModelView", "BaseColor", "DepthOffset" and "Scaling" of a line or marker object.
    void setPrimitiveUniforms(const PrimitiveRenderObject& object, float scaling, const ViewState& viewState);
    // The pick pass of one line or marker object with the given pick mode.
    void renderPick(const std::string& mode, PrimitiveRenderObject& object, float scaling, const PickFBO& pickFbo,
                    const ViewState& viewState);

    std::vector<ProgramSlot> m_programs;
};

class LineRenderer : public PrimitiveRendererBase {
public:
    // Programs "lines", "lines_pick".
    LineRenderer();
    // "ModelView", "BaseColor", "DepthOffset", "Scaling", "DashDistance", then the object's draw.
    void DrawLines(const std::shared_ptr<LineRenderObject>& object, const ViewState& viewState);
    void RenderPickIds(const std::shared_ptr<LineRenderObject>& object, const PickFBO& pickFbo,
                       const ViewState& viewState);
};

class VertexRenderer : public PrimitiveRendererBase {
public:
    // Programs "vertex", "vertex_simple", "vertex_threshold", "vertex_pick".
    VertexRenderer();
    void Bind(const std::string& mode, const ViewState& viewState) override;
    // "ModelView", "BaseColor", "DepthOffset", "Scaling", "Thresholds", "VertexShadingMode".
    void DrawVertices(const std::shared_ptr<VertexRenderObject>& object, const ViewState& viewState);
    void RenderPickIds(const std::shared_ptr<VertexRenderObject>& object, const PickFBO& pickFbo,
                       const ViewState& viewState);
};

class PlaneRenderer : public PrimitiveRendererBase {
public:
    // Programs "plane", "plane_depth_clamped".
    PlaneRenderer();
    // "ModelView", "ModelViewProjection", "BaseColor", "DepthOffset", then the object's draw.
    void DrawPlane(const std::shared_ptr<PlaneRenderObject>& object, const ViewState& viewState);
    // Handed as "UnorientedNormals" (its low byte) by the next Bind.
    void SetUnorientedNormals(int value) { m_unorientedNormals = value; }
    int UnorientedNormals() const { return m_unorientedNormals; }

protected:
    // "Texture" = 1 (grid), "DepthTexture" = 0, "NormalTexture" = 2, "UnorientedNormals".
    void SetExtraUniforms() override;

private:
    int m_unorientedNormals = 0;
};

}  // namespace Xol
