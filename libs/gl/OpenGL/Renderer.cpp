#include "OpenGL/Renderer.h"

#include "Utils/LogStream.h"

#include "Geometry/ClipPlaneList.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLMatrix.h"
#include "OpenGL/MeshRenderObject.h"
#include "Utils/ColorConversion.h"

#include <iostream>

namespace Xol {

ObjectMatrices objectMatrices(const Matrix4x4& model, const ViewState& vs)
{
    ObjectMatrices m;
    GLMatrix4f modelF;
    to_float_matrix(modelF, model);
    mult(vs.m_view, m.modelView, modelF);
    GLMatrix4f inverse = m.modelView;
    invert_matrix4f(inverse);   // unchanged when singular: its transpose is used then
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.normalMatrix[4 * c + r] = inverse[4 * r + c];
    mult(vs.m_projection, m.modelViewProjection, m.modelView);
    return m;
}

std::shared_ptr<GLSL::Program> loadBoundProgram(const QString& folder, const std::string& name,
                                                const std::vector<ProgramBinding>& attributes,
                                                const std::vector<ProgramBinding>& outputs)
{
    std::shared_ptr<GLSL::Program> program = loadProgramFromFiles(folder, QString::fromStdString(name));
    if (!program)
        return program;
    program->use();
    for (const ProgramBinding& b : attributes)
        program->bindAttribLocation(b.index, b.name);
    for (const ProgramBinding& b : outputs)
        program->bindFragDataLocation(b.index, b.name);
    program->release();
    return program;
}

Vec4f pickColorUniform(int id)
{
    const Vec4uc c = id_to_pick_color(id);
    return Vec4f(float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f, float(c[3]) / 255.0f);
}

void Renderer::DrawMeshObject(const std::shared_ptr<MeshRenderObject>& object, const ViewState& vs)
{
    if (!m_initialized || !object || !m_activeProgram)
        return;
    GLSL::Program& p = *m_activeProgram;
    p.set_uniform_vec4("BaseColor", object->m_baseColor);
    p.set_uniform_vec4("SecondaryBaseColor", object->m_secondaryBaseColor);
    SetMeshPlacementUniforms(p, *object, vs);
    object->draw();
}

void Renderer::SetMeshPlacementUniforms(GLSL::Program& p, const MeshRenderObject& object, const ViewState& vs)
{
    const ObjectMatrices m = objectMatrices(object.m_modelMatrix, vs);
    p.set_uniform_mat4("ModelView", m.modelView, false);
    p.set_uniform_mat4("ModelViewProjection", m.modelViewProjection, false);
    p.set_uniform_mat4("InvTransModelView", m.normalMatrix, false);
    p.set_uniform_float("DepthOffset", object.m_depthOffset);
    p.set_uniform_float("IconSize", object.m_iconSize);
    p.set_uniform_vec2("IconOrigin", object.m_iconOrigin);
}

void Renderer::BindPickTargets(GLuint pickFramebuffer)
{
    auto* f = glFunctions("Renderer::BindPickTargets");
    if (!f)
        return;
    f->glBindFramebuffer(GL_FRAMEBUFFER, pickFramebuffer);
    f->glDepthFunc(GL_LEQUAL);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    f->glDrawBuffers(2, buffers);
}

void Renderer::Bind(const std::string& programName, const ViewState& /*viewState*/)
{
    if (!m_initialized)
        LOG_ERROR_STREAM("Renderer: not initialized." << std::endl);
    m_activeProgramName = programName;
}

void Renderer::Release()
{
    if (!m_initialized || !m_activeProgram)
        return;
    m_activeProgram->release();
    m_activeProgram.reset();
    m_activeProgramName.clear();
}

void Renderer::SetShaderLoad(const std::string& programName, bool load)
{
    m_shaderLoad[programName] = load;
}

void Renderer::SetAllShadersLoad(bool load)
{
    for (auto& entry : m_shaderLoad)
        entry.second = load;
}

bool Renderer::IsShaderLoadRequested(const std::string& programName) const
{
    auto it = m_shaderLoad.find(programName);
    if (it == m_shaderLoad.end()) {
        // Programs that load only on request (the one-colour intersect splats) are left out.
        LOG_DEBUG_STREAM("Shader " << programName << " not added to shader load map." << std::endl);
        return false;
    }
    return it->second;
}

void Renderer::SetFrameUniforms(const std::shared_ptr<GLSL::Program>& program, const ViewState& vs)
{
    if (!program)
        return;
    program->set_uniform_vec3("EyeZToDepth", vs.m_eyeZToDepth);
    program->set_uniform_mat4("Projection", vs.m_projection, false);
    program->set_uniform_mat4("InvProjection", vs.m_invProjection, false);
    program->set_uniform_vec2("ScreenSize", Vec2f(float(vs.m_width), float(vs.m_height)));
    program->set_uniform_vec2("InvScreenSize", Vec2f(1.0f / float(vs.m_width), 1.0f / float(vs.m_height)));
    program->set_uniform_vec2("NearFar", Vec2f(vs.m_near, vs.m_far));
}

void Renderer::SetClipPlaneUniforms(const std::shared_ptr<GLSL::Program>& program, const ViewState& vs) const
{
    if (!program)
        return;
    if (!m_clipPlanes || !m_clipPlanes->enabled()) {
        program->set_uniform_int("NumClipPlanes", 0);
        return;
    }
    const GLMatrix4f& v = vs.m_view;
    std::vector<Vec4f> entries;
    entries.reserve(m_clipPlanes->planes().size());
    for (const Plane& plane : m_clipPlanes->planes()) {
        const auto& e = plane.equation();
        const double a = e[0], b = e[1], c = e[2], d = e[3];
        const float nx = static_cast<float>(v[0] * a + v[4] * b + v[8] * c);
        const float ny = static_cast<float>(v[1] * a + v[5] * b + v[9] * c);
        const float nz = static_cast<float>(v[2] * a + v[6] * b + v[10] * c);
        const double dot = double(nx) * v[12] + double(ny) * v[13] + double(nz) * v[14];
        entries.emplace_back(nx, ny, nz, static_cast<float>(d - dot));
    }
    program->set_uniform_int("NumClipPlanes", int(entries.size()));
    program->set_uniform_vec4_array("ClipPlanes", entries);
}

}  // namespace Xol
