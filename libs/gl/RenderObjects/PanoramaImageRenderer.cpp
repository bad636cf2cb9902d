#include "RenderObjects/PanoramaImageRenderer.h"

#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLMatrix.h"
#include "OpenGL/GLTexture.h"
#include "RenderObjects/PanoramaRenderObjects.h"

#include <QOpenGLFunctions_4_3_Core>

namespace Xol {

namespace {

const char* const kPanoramaFolder = "ImageViewer";
const std::vector<ProgramBinding> kPanoramaOutput = {{0, "FragColor"}};

}  // namespace

PanoramaImageRenderer::PanoramaImageRenderer() : Renderer(1) {}

PanoramaImageRenderer::~PanoramaImageRenderer()
{
    m_activeProgram.reset();
    m_programs.clear();
    m_brush.vertexArray.destroy();
    m_brush.buffer.destroy();
}

void PanoramaImageRenderer::LoadShaders()
{
    for (const char* name : {"panorama", "panorama_paralax", "panorama_no_paralax"})
        m_programs[name] = loadBoundProgram(kPanoramaFolder, name, {{0, "Vertex"}}, kPanoramaOutput);
    m_programs["image_points_panorama"] =
        loadBoundProgram(kPanoramaFolder, "image_points_panorama", {{0, "Vertex"}, {1, "Color"}}, kPanoramaOutput);
    m_programs["panorama_brush"] =
        loadBoundProgram(kPanoramaFolder, "panorama_brush", {{0, "Vertex"}, {1, "TexCoord"}}, kPanoramaOutput);
}

void PanoramaImageRenderer::Initialize()
{
    LoadShaders();
    m_quad.create(false);
    if (auto* f = glFunctions("PanoramaImageRenderer::Initialize")) {
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        std::vector<float> data;
        for (const auto& c : corners)
            data.insert(data.end(), {c[0], c[1], c[0], c[1]});
        m_brush.buffer.bind();
        f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        m_brush.vertexArray.bind();
        f->glEnableVertexAttribArray(0);
        f->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        f->glEnableVertexAttribArray(1);
        f->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
        m_brush.vertexArray.release();
        m_brush.buffer.release();
    }
    m_initialized = true;
}

std::shared_ptr<GLSL::Program> PanoramaImageRenderer::program(const std::string& name) const
{
    auto found = m_programs.find(name);
    return found == m_programs.end() ? nullptr : found->second;
}

void PanoramaImageRenderer::SetPanoramaUniforms(const PanoramaImageRenderObject& object, GLSL::Program& program)
{
    program.set_uniform_int("CubeMapTexture", int(object.m_cubeMap.unit() - GL_TEXTURE0));
    program.set_uniform_vec4("BaseColor", object.m_baseColor);
    if (object.mp_matte) {
        program.set_uniform_int("CubeMapMatte", int(object.mp_matte->unit() - GL_TEXTURE0));
        program.set_uniform_vec4("BrushColor", object.m_brushColor);
    }
}

void PanoramaImageRenderer::SetViewUniforms(const std::shared_ptr<GLSL::Program>& program,
                                            const PanoramaImageRenderObject& object, const ViewState& vs)
{
    if (!m_initialized || !program)
        return;
    GLMatrix4f rotation = vs.m_invView;
    rotation[12] = rotation[13] = rotation[14] = 0.0f;
    invert_matrix4f(rotation);
    GLMatrix4f viewProjection;
    mult(vs.m_projection, viewProjection, rotation);
    GLMatrix4f invViewProjection = viewProjection;
    invert_matrix4f(invViewProjection);
    GLMatrix4f panoramaView;
    to_float_matrix(panoramaView, object.m_pose.inverted());

    program->use();
    program->set_uniform_mat4("ModelViewNoTranslationProjection", viewProjection);
    program->set_uniform_mat4("InvModelViewNoTranslationProjection", invViewProjection);
    program->set_uniform_mat4("PanoramaModelView", panoramaView);
    program->set_uniform_mat4("InvModelView", vs.m_invView);
    SetPanoramaUniforms(object, *program);
    SetFrameUniforms(program, vs);
    SetClipPlaneUniforms(program, vs);
}

void PanoramaImageRenderer::BindPanoramaProgram(const std::string& mode,
                                                const std::shared_ptr<PanoramaImageRenderObject>& object,
                                                const ViewState& vs, const Texture* depthTexture)
{
    if (!object || !m_initialized)
        return;
    auto* f = glFunctions("PanoramaImageRenderer::BindPanoramaProgram");
    if (!f)
        return;
    std::shared_ptr<GLSL::Program> pass;
    if (mode == "Panorama")
        pass = program("panorama");
    else if (mode == "PanoramaNoParalax")
        pass = program("panorama_no_paralax");
    else if (mode == "PanoramaParalax")
        pass = program("panorama_paralax");
    if (pass) {
        SetViewUniforms(pass, *object, vs);
        const bool parallax = mode == "PanoramaParalax";
        if (parallax)
            pass->set_uniform_int("DepthTexture", kDepthTextureUnit);
        object->bindTextures();
        if (parallax && depthTexture) {
            f->glActiveTexture(GL_TEXTURE0 + kDepthTextureUnit);
            f->glBindTexture(GL_TEXTURE_2D, depthTexture->name());
        }
        m_quad.draw();
        object->releaseTextures();
        if (parallax) {
            f->glActiveTexture(GL_TEXTURE0 + kDepthTextureUnit);
            f->glBindTexture(GL_TEXTURE_2D, 0);
            f->glActiveTexture(GL_TEXTURE0);
        }
        pass->release();
    }
    if (object->imagePointCount() != 0) {
        if (std::shared_ptr<GLSL::Program> points = program("image_points_panorama")) {
            SetViewUniforms(points, *object, vs);
            f->glEnable(GL_PROGRAM_POINT_SIZE);
            object->drawImagePoints();
            points->release();
        }
    }
}

}  // namespace Xol
