#pragma once
// Small scenes for the polygon, line and screen-space renderer tests and benchmarks: an
// orthographic or perspective camera, quad meshes and a pick target laid out as the viewer's
// (depth layer, primitive-id and object-id RGBA8 layers on a PickFBO).

#include "Geometry/MeshTypes.h"
#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/testing/GLTestFixture.h"
#include "Geometry/ViewState.h"
#include "Utils/ColorConversion.h"

#include <QCoreApplication>
#include <QOpenGLFunctions_4_3_Core>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Xol::Testing {

// A GL test that loads programs from the "Shader" folder beside the test binary (the folder
// before is restored afterwards).
class ShaderFolderTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        m_previousShaderDirectory = shaderDirectory();
        setShaderDirectory(QCoreApplication::applicationDirPath() + "/Shader/");
    }
    void TearDown() override
    {
        setShaderDirectory(m_previousShaderDirectory);
        GLTest::TearDown();
    }

private:
    QString m_previousShaderDirectory;
};

// What a piece of code wrote to standard output and standard error.
struct CapturedOutput
{
    std::string out;
    std::string err;
};
template <class Function>
CapturedOutput captureOutput(Function function)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    function();
    CapturedOutput captured;
    captured.out = testing::internal::GetCapturedStdout();
    captured.err = testing::internal::GetCapturedStderr();
    return captured;
}

// The camera at (0, 0, eyeZ) looking down -z; the view shows x in [-halfWidth, halfWidth] and
// y in [-halfHeight, halfHeight] (orthographic), near 0.5, far 20.
inline ViewState orthoCamera(int width, int height, double halfWidth = 1.0, double halfHeight = 1.0,
                             double eyeZ = 5.0)
{
    const double n = 0.5, f = 20.0;
    Matrix4x4 view = Matrix4x4::translation(Vec3d(0.0, 0.0, -eyeZ));
    Matrix4x4 projection;
    projection(0, 0) = 1.0 / halfWidth;
    projection(1, 1) = 1.0 / halfHeight;
    projection(2, 2) = -2.0 / (f - n);
    projection(2, 3) = -(f + n) / (f - n);
    ViewState vs;
    setRenderCamera(vs, view, projection, width, height, float(n), float(f), 0.0f, 0.0f, 0);
    return vs;
}

// A perspective camera at eye looking at the origin with y up (vertical field of view in degrees).
inline ViewState perspectiveCamera(int width, int height, const Vec3d& eye, double fovY = 45.0, double n = 0.5,
                                   double f = 50.0)
{
    const Vec3d forward = (-eye).normalized();
    Vec3d right = OpenMesh::cross(forward, Vec3d(0.0, 1.0, 0.0));
    if (right.norm() < 1e-9)
        right = Vec3d(1.0, 0.0, 0.0);
    right.normalize();
    const Vec3d up = OpenMesh::cross(right, forward);
    Matrix4x4 view;
    for (int c = 0; c < 3; ++c) {
        view(0, c) = right[c];
        view(1, c) = up[c];
        view(2, c) = -forward[c];
    }
    view(0, 3) = -OpenMesh::dot(right, eye);
    view(1, 3) = -OpenMesh::dot(up, eye);
    view(2, 3) = OpenMesh::dot(forward, eye);
    const double aspect = double(width) / double(height);
    const double t = 1.0 / std::tan(fovY * M_PI / 360.0);
    Matrix4x4 projection;
    projection(0, 0) = t / aspect;
    projection(1, 1) = t;
    projection(2, 2) = -(f + n) / (f - n);
    projection(2, 3) = -2.0 * f * n / (f - n);
    projection(3, 2) = -1.0;
    projection(3, 3) = 0.0;
    ViewState vs;
    setRenderCamera(vs, view, projection, width, height, float(n), float(f), float(fovY * aspect), float(fovY), 0);
    return vs;
}

// An axis-parallel rectangle at height z as two triangles (0, 1, 2) and (0, 2, 3), counter-
// clockwise seen from +z, with texture coordinates 0..1 and normals.
inline TriMeshd quadMesh(double x0, double y0, double x1, double y1, double z)
{
    TriMeshd mesh;
    mesh.request_vertex_texcoords2D();
    const TriMeshd::VertexHandle v[4] = {mesh.add_vertex(Vec3d(x0, y0, z)), mesh.add_vertex(Vec3d(x1, y0, z)),
                                         mesh.add_vertex(Vec3d(x1, y1, z)), mesh.add_vertex(Vec3d(x0, y1, z))};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        mesh.set_texcoord2D(v[i], OpenMesh::Vec2f(uv[i][0], uv[i][1]));
    mesh.add_face(v[0], v[1], v[2]);
    mesh.add_face(v[0], v[2], v[3]);
    mesh.update_normals();
    return mesh;
}

// A grid of n x n cells over [-1, 1]^2 at z = 0, two triangles per cell.
inline TriMeshd gridMesh(int n)
{
    TriMeshd mesh;
    std::vector<TriMeshd::VertexHandle> v;
    v.reserve(std::size_t(n + 1) * std::size_t(n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            v.push_back(mesh.add_vertex(Vec3d(-1.0 + 2.0 * i / n, -1.0 + 2.0 * j / n, 0.0)));
    auto at = [&](int i, int j) { return v[std::size_t(j) * std::size_t(n + 1) + std::size_t(i)]; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            mesh.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            mesh.add_face(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    mesh.update_normals();
    return mesh;
}

// The viewer's pick buffer layout: depth, primitive ids (attachment 0), object ids (1).
class PickTarget {
public:
    PickTarget(int width, int height)
    {
        m_depth = m_layers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
        m_primitive = m_layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA8);
        m_object = m_layers.addLayer(GL_TEXTURE0, FBOLayers::RGBA8);
        m_layers.resize(width, height);
        m_fbo.create();
        m_fbo.attachDepthTexture(m_layers.textureName(m_depth));
        m_fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, m_layers.textureName(m_primitive));
        m_fbo.attachColorTexture(GL_COLOR_ATTACHMENT1, m_layers.textureName(m_object));
        currentGLFunctions->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void clear() { m_fbo.clear(); }
    // Reads both layers (bottom row first).
    void read()
    {
        currentGLFunctions->glFinish();
        m_layers.getPickImages(m_primitive, m_object, primitiveIds, objectIds);
    }
    // Decoded ids at pixel (x, y) of the read images, y counted from the top.
    int primitiveAt(int x, int y) const { return decode(primitiveIds, x, y); }
    int objectAt(int x, int y) const { return decode(objectIds, x, y); }

    PickFBO& fbo() { return m_fbo; }
    FBOLayers& layers() { return m_layers; }
    int width() const { return m_layers.width(); }
    int height() const { return m_layers.height(); }

    std::vector<std::uint8_t> primitiveIds;
    std::vector<std::uint8_t> objectIds;

private:
    int decode(const std::vector<std::uint8_t>& image, int x, int y) const
    {
        const std::size_t o = 4 * (std::size_t(x) + std::size_t(width()) * std::size_t(height() - 1 - y));
        return pick_color_to_id(image[o], image[o + 1], image[o + 2], image[o + 3]);
    }
    FBOLayers m_layers;
    PickFBO m_fbo;
    int m_depth = 0;
    int m_primitive = 0;
    int m_object = 0;
};

}  // namespace Xol::Testing
