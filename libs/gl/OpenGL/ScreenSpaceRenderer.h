#pragma once
// Full-screen passes: colour (and depth) copies between framebuffers, the final letterboxed
// draw into the viewport with optional gamma correction, FXAA, and screen-space ambient
// occlusion with a separable blur. Every pass draws one ScreenQuad with a program of the
// shader folder "PostProcess". The renderer's textures and framebuffers are its own; callers
// pass in the textures of their deferred buffers.
//
// Everything except the constructor runs on the thread whose context initialised it.

#include "Geometry/ViewState.h"
#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/GLTexture.h"
#include "Utils/VectorTypes.h"

#include <array>
#include <memory>
#include <vector>

namespace Xol {

// Two triangles over a rectangle of clip space, with texture coordinates 0..1 (attribute 1)
// or without (then always the clip square).
class ScreenQuad {
public:
    ScreenQuad() = default;
    ~ScreenQuad();
    ScreenQuad(const ScreenQuad&) = delete;
    ScreenQuad& operator=(const ScreenQuad&) = delete;

    void create(bool withTexCoords, const Vec2f& lowerLeft = Vec2f(-1.0f, -1.0f),
                const Vec2f& upperRight = Vec2f(1.0f, 1.0f));
    // Six vertices with the bound program and textures.
    void draw();

private:
    ArrayBuffer m_buffer;
    VertexArrayObject m_vertexArray;
};

class ScreenSpaceRenderer {
public:
    static constexpr int KernelSize = 64;

    // Builds the SSAO kernel and the noise; no OpenGL.
    ScreenSpaceRenderer();
    ScreenSpaceRenderer(const ScreenSpaceRenderer&) = delete;
    ScreenSpaceRenderer& operator=(const ScreenSpaceRenderer&) = delete;

    // Programs, texture names, the three framebuffers and the quad.
    void Initialize();
    // (Re)loads the seven programs from "PostProcess".
    void LoadShaders();
    void CreateTextures();
    // Storage of the result texture (width x height) and the SSAO textures (scaled size).
    void Resize(int width, int height);
    // Ignored when 0; takes effect at the next Resize.
    void SetSsaoResolutionScale(float scale);

    // The colour texture into colour attachment 0 of the target framebuffer.
    void CopyColor(GLuint targetFbo, int width, int height, Texture2D& color, float alpha);
    // The same with the depth texture written as depth (the depth-test state is the caller's).
    void CopyColorAndDepth(GLuint targetFbo, int width, int height, Texture2D& color, Texture2D& depth, float alpha);
    // The texture into the bound framebuffer, letterboxed to keep the image's aspect ratio.
    void DrawToViewport(int viewportWidth, int viewportHeight, int imageWidth, int imageHeight, Texture2D& texture,
                        float alpha, bool gammaCorrection);
    // Source into the intermediate framebuffer, then through FXAA (when on) into the target.
    void DrawWithFxaa(int width, int height, GLuint targetFbo, Texture2D& source, GLuint intermediateFbo,
                      Texture2D& intermediate, bool fxaa);
    // Occlusion from linear depths and eye-space normals at the scaled size, blurred three
    // times; returns the first SSAO texture. Leaves the viewport at the scaled size.
    Texture2D& ComputeSsao(float radius, Texture2D& normals, Texture2D& depths, const ViewState& viewState);

    // The letterboxed viewport (x, y, width, height) of an image in a viewport.
    static std::array<int, 4> letterboxViewport(int viewportWidth, int viewportHeight, int imageWidth, int imageHeight);

    const std::vector<Vec3f>& kernel() const { return m_kernel; }
    const std::vector<Vec3f>& noise() const { return m_noise; }
    float ssaoResolutionScale() const { return m_ssaoScale; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // int(size * scale + 0.5) per axis, in float.
    int ssaoWidth() const;
    int ssaoHeight() const;
    Texture2D& resultTexture() { return m_resultTexture; }
    FBO& resultFbo() { return m_resultFbo; }
    std::shared_ptr<GLSL::Program> program(const std::string& name) const;

private:
    // Reports the completeness of the three framebuffers (their textures need storage).
    void CheckFramebuffers();
    void drawQuadProgram(Texture2D& color, float alpha, bool gamma, Texture2D* depth);

    ScreenQuad m_quad;
    std::shared_ptr<GLSL::Program> m_quadProgram;
    std::shared_ptr<GLSL::Program> m_blurProgram;
    std::shared_ptr<GLSL::Program> m_fxaaProgram;
    std::shared_ptr<GLSL::Program> m_nmSsaoProgram;
    std::shared_ptr<GLSL::Program> m_ssaoProgram;
    std::shared_ptr<GLSL::Program> m_reflectionsProgram;
    std::shared_ptr<GLSL::Program> m_transformerProgram;
    Texture2D m_resultTexture{GL_TEXTURE2};
    Texture2D m_ssaoTexture1{GL_TEXTURE3};
    Texture2D m_ssaoTexture2{GL_TEXTURE4};
    Texture2D m_noiseTexture{GL_TEXTURE3};
    FBO m_resultFbo;
    FBO m_ssaoFbo1;
    FBO m_ssaoFbo2;
    int m_width = 0;
    int m_height = 0;
    std::vector<Vec3f> m_kernel;
    std::vector<Vec3f> m_noise;
    float m_ssaoScale = 1.0f;
};

}  // namespace Xol
