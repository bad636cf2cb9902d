/*
 * Draws mesh objects with a shader program picked by a mode string, either shaded or as id colours
 * for picking. The constructor requests shaders by name, Initialize loads them, and until then the
 * draw and pick passes return at once. Both passes start with Bind, which stores its choice in
 * m_activeProgram and sets the values shared by the whole frame; the objects then follow one by
 * one with their own values, and Release ends the pass.
 */
#include "OpenGL/MeshRenderer.h"

#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/LogStream.h"

#include <QOpenGLFunctions_4_3_Core>

#include <iostream>

namespace Xol {

namespace {

const char* const kFolder = "PolygonRenderer";

}  // namespace

// These names must match the table in LoadShaders exactly: a row whose name is not requested is
// skipped, and its program pointer stays empty.
MeshRenderer::MeshRenderer() : Renderer(0)
{
    for (const char* name : {"deferred_mesh_textured", "deferred_mesh_hiddenline", "deferred_mesh_textured_hiddenline",
                             "deferred_mesh_colored", "deferred_mesh", "deferred_textured_screen_icon", "forward_mesh",
                             "mesh_triangle_pick", "mesh_screen_icon_pick"})
        SetShaderLoad(name, true);
}

MeshRenderer::~MeshRenderer()
{
    // The active program is a second reference to one of the programs below, so it is dropped too.
    // A copy handed out by program() keeps its program alive beyond the renderer.
    m_activeProgram.reset();
    m_texturedProgram.reset();
    m_meshProgram.reset();
    m_coloredProgram.reset();
    m_hiddenlineProgram.reset();
    m_texturedHiddenlineProgram.reset();
    m_screenIconProgram.reset();
    m_forwardProgram.reset();
    m_trianglePickProgram.reset();
    m_iconPickProgram.reset();
}

void MeshRenderer::Initialize()
{
    LOG_DEBUG_STREAM("MeshRenderer::Initialize" << std::endl);
    LoadShaders();
    m_initialized = true;
}

void MeshRenderer::LoadShaders()
{
    struct Slot
    {
        const char* name;
        // Points at the member to fill, so the loop below can assign through a const table.
        std::shared_ptr<GLSL::Program>* program;
        // An attribute keeps its location in every row (position 0, normal 1, colour 2, texture
        // coordinates 3, corner code 5), so one vertex array can serve programs that read
        // different subsets.
        std::vector<ProgramBinding> attributes;
        std::vector<ProgramBinding> outputs;
    };
    const std::vector<ProgramBinding> deferred = {{0, "FragColor"}, {1, "FragNormal"}};
    const std::vector<ProgramBinding> pick = {{0, "FragDataColorFace"}, {1, "FragDataColorMesh"}};
    const Slot table[] = {
        {"deferred_mesh_textured", &m_texturedProgram, {{0, "Vertex"}, {1, "Normal"}, {3, "TexCoords"}}, deferred},
        {"deferred_textured_screen_icon", &m_screenIconProgram, {{0, "Vertex"}, {3, "TexCoords"}}, deferred},
        {"deferred_mesh_hiddenline", &m_hiddenlineProgram, {{0, "Vertex"}, {1, "Normal"}, {5, "BaryCoord"}}, deferred},
        {"deferred_mesh_textured_hiddenline",
         &m_texturedHiddenlineProgram,
         {{0, "Vertex"}, {1, "Normal"}, {3, "TexCoords"}, {5, "BaryCoord"}},
         deferred},
        {"deferred_mesh_colored", &m_coloredProgram, {{0, "Vertex"}, {1, "Normal"}, {2, "VColor"}}, deferred},
        {"deferred_mesh", &m_meshProgram, {{0, "Vertex"}, {1, "Normal"}}, deferred},
        {"forward_mesh", &m_forwardProgram, {{0, "Vertex"}, {1, "Normal"}}, {{0, "FragColor"}}},
        {"mesh_triangle_pick", &m_trianglePickProgram, {{0, "Vertex"}, {1, "Normal"}, {2, "Color"}}, pick},
        {"mesh_screen_icon_pick", &m_iconPickProgram, {{0, "Vertex"}, {3, "TexCoords"}, {2, "Color"}}, pick},
    };
    for (const Slot& slot : table)
        if (IsShaderLoadRequested(slot.name))
            *slot.program = loadBoundProgram(kFolder, slot.name, slot.attributes, slot.outputs);
}

// Takes shader names, not draw modes: "deferred_mesh_textured" finds a program, "textured" gives
// null. A program that was not loaded is null as well.
std::shared_ptr<GLSL::Program> MeshRenderer::program(const std::string& name) const
{
    if (name == "deferred_mesh_textured")
        return m_texturedProgram;
    if (name == "deferred_mesh")
        return m_meshProgram;
    if (name == "deferred_mesh_colored")
        return m_coloredProgram;
    if (name == "deferred_mesh_hiddenline")
        return m_hiddenlineProgram;
    if (name == "deferred_mesh_textured_hiddenline")
        return m_texturedHiddenlineProgram;
    if (name == "deferred_textured_screen_icon")
        return m_screenIconProgram;
    if (name == "forward_mesh")
        return m_forwardProgram;
    if (name == "mesh_triangle_pick")
        return m_trianglePickProgram;
    if (name == "mesh_screen_icon_pick")
        return m_iconPickProgram;
    return {};
}

void MeshRenderer::Bind(const std::string& mode, const ViewState& vs)
{
    Renderer::Bind(mode, vs);
    std::shared_ptr<GLSL::Program> selected;
    bool known = true;
    // The pick modes are tested before the forward flag, so picking works the same in both kinds
    // of rendering.
    if (mode == "pick_triangles")
        selected = m_trianglePickProgram;
    else if (mode == "pick_icons")
        selected = m_iconPickProgram;
    else if (m_forwardRendering) {
        // Flat and smooth share a program because they differ in the uploaded vertex records, not
        // in the shader. Other modes, such as "colored", are refused in forward rendering.
        if (mode == "flat" || mode == "smooth")
            selected = m_forwardProgram;
        else
            known = false;
    } else if (mode == "flat" || mode == "smooth")
        selected = m_meshProgram;
    else if (mode == "textured")
        selected = m_texturedProgram;
    else if (mode == "textured_screen_icon")
        selected = m_screenIconProgram;
    else if (mode == "hiddenline")
        selected = m_hiddenlineProgram;
    else if (mode == "textured hiddenline")
        selected = m_texturedHiddenlineProgram;
    else if (mode == "colored")
        selected = m_coloredProgram;
    else
        known = false;

    if (known) {
        // A known mode without a loaded program clears the active one, whereas an unknown mode
        // keeps the previous choice.
        m_activeProgram = selected;
        if (m_activeProgram)
            m_activeProgram->use();
    } else if (m_forwardRendering) {
        LOG_DEBUG_STREAM("[WARNING] Unsupported draw mode for forward mesh rendering." << std::endl);
    } else {
        LOG_DEBUG_STREAM("[WARNING] Unsupported draw mode for deferred mesh rendering." << std::endl);
    }
    // A refused first mode or a program that was not loaded leaves nothing to set values on.
    if (!m_activeProgram)
        return;
    SetFrameUniforms(m_activeProgram, vs);
    // Texture unit 0, the unit createTextureFromImage uses.
    m_activeProgram->set_uniform_int("Texture", 0);
    m_activeProgram->set_uniform_float("LineWidth", m_lineWidth);
    m_activeProgram->set_uniform_int("CullFaces", m_cullFaces);
    m_activeProgram->set_uniform_int("ColorCodeFrontAndBack", m_colorCodeFrontAndBack ? 1 : 0);
    SetClipPlaneUniforms(m_activeProgram, vs);
}

void MeshRenderer::DrawObjects(std::shared_ptr<ObjectManager> objects, const std::string& mode, const ViewState& vs)
{
    // Returning before Bind keeps Bind and Release paired.
    if (!objects || objects->empty() || !m_initialized)
        return;
    Bind(mode, vs);
    for (const auto& entry : objects->objects())
        DrawMeshObject(entry.second, vs);
    Release();
}

void MeshRenderer::RenderPickIds(const std::vector<std::shared_ptr<MeshRenderObject>>& objects, const PickFBO& pickFbo,
                                 const ViewState& vs, const std::string& mode)
{
    std::vector<MeshRenderObject*> list;
    // Plain pointers suffice because the caller's vector keeps the objects alive during the call.
    // Null entries are passed on and skipped in pickPass.
    list.reserve(objects.size());
    for (const auto& o : objects)
        list.push_back(o.get());
    pickPass(list, pickFbo, vs, mode);
}

void MeshRenderer::RenderPickIds(const std::shared_ptr<ObjectManager>& objects, const PickFBO& pickFbo,
                                 const ViewState& vs, const std::string& mode)
{
    std::vector<MeshRenderObject*> list;
    // A null manager gives an empty list, yet the pass still binds the pick targets and sets the
    // viewport.
    if (objects)
        for (const auto& entry : objects->objects())
            list.push_back(entry.second.get());
    pickPass(list, pickFbo, vs, mode);
}

void MeshRenderer::pickPass(const std::vector<MeshRenderObject*>& objects, const PickFBO& pickFbo, const ViewState& vs,
                            const std::string& mode)
{
    if (!m_initialized)
        return;
    auto* f = glFunctions("MeshRenderer::RenderPickIds");
    if (!f)
        return;
    Bind(mode, vs);
    BindPickTargets(pickFbo.id());
    f->glViewport(0, 0, vs.m_width, vs.m_height);
    f->glEnable(GL_DEPTH_TEST);
    // Ids must arrive unmixed: blending 10 and 20 half and half would store 15, the id of neither.
    f->glDisable(GL_BLEND);
    if (m_activeProgram) {
        GLSL::Program& p = *m_activeProgram;
        for (MeshRenderObject* object : objects) {
            if (!object)
                continue;
            SetMeshPlacementUniforms(p, *object, vs);
            // One id for the whole object; the face ids come from the pick buffer. It must be set
            // before drawPickIds, which draws with the bound program.
            p.set_uniform_vec4("ColorMeshId", pickColorUniform(object->m_pickId));
            object->drawPickIds();
        }
    }
    // Binds framebuffer 0, not the one bound before the pass, so a caller drawing into another
    // must bind it again.
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Release();
}

}  // namespace Xol
