/*
 * Draws line, marker and grid-plane objects, and draws lines and markers into the pick
 * framebuffer. Each constructor lists the programs with their attribute and output locations;
 * Initialize loads them, Bind makes one current and keeps it in m_activeProgram, and the draw
 * operations write the object's uniforms into that program before the object draws itself. A draw
 * therefore needs a Bind first and does nothing while no program is active. A pick pass binds its
 * own mode, so a normal draw after it needs a new Bind.
 */
#include "RenderObjects/PrimitiveRenderers.h"

#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLFunctions.h"
#include "RenderObjects/PrimitiveRenderObjects.h"

#include <QOpenGLFunctions_4_3_Core>

namespace Xol {

namespace {

const char* const kPolygonFolder = "PolygonRenderer";
const std::vector<ProgramBinding> kForwardOutput = {{0, "FragColor"}};
// Pick programs read "Color" from location 3, the pick colour bytes of RenderVertex; the line and
// marker programs with the forward output read it from location 1.
const std::vector<ProgramBinding> kPickOutputs = {{0, "FragDataColorPrimitive"}, {1, "FragDataColorObject"}};

}  // namespace

// Requests every listed program, so that Initialize finds them all marked for loading. The loop
// reads m_programs because the parameter has already been moved from.
PrimitiveRendererBase::PrimitiveRendererBase(std::vector<ProgramSlot> programs)
    : Renderer(1), m_programs(std::move(programs))
{
    for (const ProgramSlot& slot : m_programs)
        SetShaderLoad(slot.name, true);
}

PrimitiveRendererBase::~PrimitiveRendererBase()
{
    // m_activeProgram shares ownership with a slot; dropping it first lets the loop release the
    // programs from last to first.
    m_activeProgram.reset();
    for (auto it = m_programs.rbegin(); it != m_programs.rend(); ++it)
        it->program.reset();
}

void PrimitiveRendererBase::Initialize()
{
    LoadShaders();
    m_initialized = true;
}

void PrimitiveRendererBase::LoadShaders()
{
    // A slot whose program is not requested keeps what it had. After a reload m_activeProgram
    // still holds the earlier program until the next Bind.
    for (ProgramSlot& slot : m_programs)
        if (IsShaderLoadRequested(slot.name))
            slot.program = loadBoundProgram(kPolygonFolder, slot.name, slot.attributes, slot.outputs);
}

std::shared_ptr<GLSL::Program> PrimitiveRendererBase::program(const std::string& name) const
{
    for (const ProgramSlot& slot : m_programs)
        if (slot.name == name)
            return slot.program;
    return {};
}

void PrimitiveRendererBase::Bind(const std::string& mode, const ViewState& vs)
{
    Renderer::Bind(mode, vs);
    for (const ProgramSlot& slot : m_programs)
        if (slot.name == mode)
            m_activeProgram = slot.program;
    // An unknown mode before any program was current, or a program that was not loaded,
    // leaves nothing to set values on.
    if (!m_activeProgram)
        return;
    m_activeProgram->use();
    SetFrameUniforms(m_activeProgram, vs);
    // Overrides use m_activeProgram without testing it, so this call has to stay below the null
    // check.
    SetExtraUniforms();
    SetClipPlaneUniforms(m_activeProgram, vs);
}

void PrimitiveRendererBase::setModelView(const Matrix4x4& model, const ViewState& vs)
{
    // mult writes its second argument: modelView = view * model, with the model matrix narrowed to
    // float first. The caller must have checked m_activeProgram.
    GLMatrix4f modelF, modelView;
    to_float_matrix(modelF, model);
    mult(vs.m_view, modelView, modelF);
    m_activeProgram->set_uniform_mat4("ModelView", modelView, false);
}

void PrimitiveRendererBase::setPrimitiveUniforms(const PrimitiveRenderObject& object, float scaling,
                                                 const ViewState& vs)
{
    setModelView(object.m_modelMatrix, vs);
    m_activeProgram->set_uniform_vec4("BaseColor", object.m_baseColor);
    m_activeProgram->set_uniform_float("DepthOffset", object.m_depthOffset);
    m_activeProgram->set_uniform_float("Scaling", scaling);
}

// Bind is virtual, so a marker pass also gets the point-size switch of VertexRenderer. Without an
// active program nothing is drawn, but the framebuffer is still unbound and Release still runs.
void PrimitiveRendererBase::renderPick(const std::string& mode, PrimitiveRenderObject& object, float scaling,
                                       const PickFBO& pickFbo, const ViewState& vs)
{
    if (!m_initialized)
        return;
    auto* f = glFunctions("PrimitiveRenderer::RenderPickIds");
    if (!f)
        return;
    Bind(mode, vs);
    BindPickTargets(pickFbo.id());
    if (m_activeProgram) {
        setModelView(object.m_modelMatrix, vs);
        // The object's id comes from this uniform and the primitive's id from the vertices, so
        // BaseColor is not needed here.
        m_activeProgram->set_uniform_vec4("ColorObjectId", pickColorUniform(object.m_pickId));
        m_activeProgram->set_uniform_float("DepthOffset", object.m_depthOffset);
        m_activeProgram->set_uniform_float("Scaling", scaling);
        object.draw();
    }
    // Framebuffer 0 is bound at the end, not the one bound before the call; a caller with its own
    // target must bind it again.
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Release();
}

// ---------------------------------------------------------------------------------------------

LineRenderer::LineRenderer()
    : PrimitiveRendererBase({
          {"lines", {{0, "Vertex"}, {1, "Color"}, {2, "LineWidth"}}, kForwardOutput, nullptr},
          {"lines_pick", {{0, "Vertex"}, {2, "LineWidth"}, {3, "Color"}}, kPickOutputs, nullptr},
      })
{
}

void LineRenderer::DrawLines(const std::shared_ptr<LineRenderObject>& object, const ViewState& vs)
{
    if (!object || !m_activeProgram)
        return;
    setPrimitiveUniforms(*object, object->m_scaling, vs);
    m_activeProgram->set_uniform_float("DashDistance", object->m_dashDistance);
    object->draw();
}

void LineRenderer::RenderPickIds(const std::shared_ptr<LineRenderObject>& object, const PickFBO& pickFbo,
                                 const ViewState& vs)
{
    if (object)
        renderPick("lines_pick", *object, object->m_scaling, pickFbo, vs);
}

// ---------------------------------------------------------------------------------------------

VertexRenderer::VertexRenderer()
    : PrimitiveRendererBase({
          {"vertex", {{0, "Vertex"}, {1, "Color"}, {2, "VertexSize"}}, kForwardOutput, nullptr},
          {"vertex_simple", {{0, "Vertex"}, {1, "Color"}, {2, "VertexSize"}}, kForwardOutput, nullptr},
          {"vertex_threshold", {{0, "Vertex"}, {1, "Color"}, {2, "VertexSize"}}, kForwardOutput, nullptr},
          {"vertex_pick", {{0, "Vertex"}, {2, "VertexSize"}, {3, "Color"}}, kPickOutputs, nullptr},
      })
{
}

void VertexRenderer::Bind(const std::string& mode, const ViewState& vs)
{
    // The programs set the marker size; without this switch a core context draws 1-pixel points.
    if (auto* f = glFunctions("VertexRenderer::Bind"))
        f->glEnable(GL_PROGRAM_POINT_SIZE);
    // The switch is set before this call, which can return early without a program, and is not
    // turned off here afterwards.
    PrimitiveRendererBase::Bind(mode, vs);
}

void VertexRenderer::DrawVertices(const std::shared_ptr<VertexRenderObject>& object, const ViewState& vs)
{
    if (!object || !m_activeProgram)
        return;
    setPrimitiveUniforms(*object, object->m_scaling, vs);
    m_activeProgram->set_uniform_vec4("Thresholds", object->m_thresholds);
    m_activeProgram->set_uniform_int("VertexShadingMode", object->m_shadingMode);
    object->draw();
}

void VertexRenderer::RenderPickIds(const std::shared_ptr<VertexRenderObject>& object, const PickFBO& pickFbo,
                                   const ViewState& vs)
{
    if (object)
        renderPick("vertex_pick", *object, object->m_scaling, pickFbo, vs);
}

// ---------------------------------------------------------------------------------------------

PlaneRenderer::PlaneRenderer()
    : PrimitiveRendererBase({
          {"plane", {{0, "Vertex"}, {1, "Color"}, {2, "TexCoord"}}, kForwardOutput, nullptr},
          {"plane_depth_clamped", {{0, "Vertex"}, {1, "Color"}, {2, "TexCoord"}, {3, "Normal"}}, kForwardOutput, nullptr},
      })
{
}

void PlaneRenderer::SetExtraUniforms()
{
    // Samplers take unit numbers, so 1 matches the GL_TEXTURE1 of the grid texture in
    // PlaneRenderObject.
    m_activeProgram->set_uniform_int("Texture", 1);
    m_activeProgram->set_uniform_int("DepthTexture", 0);
    m_activeProgram->set_uniform_int("NormalTexture", 2);
    // Only the low byte is passed: 257 arrives as 1 and -1 as 255.
    m_activeProgram->set_uniform_int("UnorientedNormals", m_unorientedNormals & 0xff);
}

void PlaneRenderer::DrawPlane(const std::shared_ptr<PlaneRenderObject>& object, const ViewState& vs)
{
    if (!object || !m_activeProgram)
        return;
    // Planes have no Scaling but also need the matrix with the projection, so setPrimitiveUniforms
    // is not used.
    const ObjectMatrices m = objectMatrices(object->m_modelMatrix, vs);
    m_activeProgram->set_uniform_mat4("ModelView", m.modelView, false);
    m_activeProgram->set_uniform_mat4("ModelViewProjection", m.modelViewProjection, false);
    m_activeProgram->set_uniform_vec4("BaseColor", object->m_baseColor);
    m_activeProgram->set_uniform_float("DepthOffset", object->m_depthOffset);
    object->draw();
}

}  // namespace Xol
