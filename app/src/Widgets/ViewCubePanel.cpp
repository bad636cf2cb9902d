#include "Widgets/ViewCubePanel.h"

#include "Geometry/GeneratedMeshes.h"
#include "Geometry/MeshBoundaryLoops.h"
#include "Interaction/MeshPickingObject.h"
#include "Interaction/ObjectPrimitiveColorPicking.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/MeshRenderer.h"
#include "RenderObjects/PrimitiveRenderers.h"
#include "OpenGL/Renderer.h"
#include "OpenGL/ScreenSpaceRenderer.h"
#include "OpenGL/MeshRenderObject.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "Utils/ColorConversion.h"
#include "Utils/ColorPalette.h"
#include "Utils/LogStream.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace Xol {

namespace {

constexpr double kViewCubeSnapTolerance = 1e-6;

Vec3i viewCubeCross(const Vec3i& a, const Vec3i& b)
{
    return Vec3i(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

Vec3d viewCubeDouble(const Vec3i& v) { return Vec3d(double(v[0]), double(v[1]), double(v[2])); }

bool viewCubeIsVertical(const Vec3i& v) { return v[0] == 0 && v[1] == 0 && (v[2] == 1 || v[2] == -1); }

int viewCubeNonZero(const Vec3i& v) { return int(v[0] != 0) + int(v[1] != 0) + int(v[2] != 0); }

// R'' of the click table: R' in a plan view, else the horizontal right of the new direction.
Vec3d viewCubeRightFor(const Vec3i& d, const Vec3i& r)
{
    if (viewCubeIsVertical(d)) return viewCubeDouble(r).normalized();
    return Vec3d(-double(d[1]), double(d[0]), 0.0).normalized();
}

Vec4f viewCubePaletteColor(int index)
{
    const Vec3uc c = ColorPalette::instance().m_fixedColors[std::size_t(index)];
    return Vec4f(float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f, 1.0f);
}

}  // namespace

bool snapToCubeDirection(const Vec3d& v, Vec3i& out)
{
    int n = 0;
    for (int i = 0; i < 3; ++i) n += std::fabs(v[i]) >= kViewCubeSnapTolerance;
    const double s = n == 2 ? std::sqrt(2.0) : n == 3 ? std::sqrt(3.0) : 1.0;
    Vec3i result(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const double w = v[i] * s;
        const double a = std::fabs(w);
        if (!(a <= kViewCubeSnapTolerance || std::fabs(a - 1.0) <= kViewCubeSnapTolerance)) {
            out = Vec3i(0, 0, 0);
            return false;
        }
        result[i] = int(std::lround(w));
    }
    out = result;
    return true;
}

ViewCubeIntMatrix quarterTurnMatrix(const Vec3i& axis, int sign)
{
    int k = 0;
    for (int c = 2; c >= 0; --c)
        if (axis[c] != 0) {
            k = c;
            break;
        }
    const int v = axis[k] * sign;
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    ViewCubeIntMatrix m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[std::size_t(4 * i + i)] = 0;
    m[std::size_t(4 * j + j)] = 0;
    m[std::size_t(4 * i + j)] = v;   // row j, column i
    m[std::size_t(4 * j + i)] = -v;  // row i, column j
    return m;
}

Vec3i viewCubeTurn(const ViewCubeIntMatrix& q, const Vec3i& v)
{
    Vec3i out(0, 0, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r] += q[std::size_t(4 * c + r)] * v[c];
    return out;
}

Vec3i nearestHorizontalAxis(const Vec3d& r)
{
    static const Vec3i candidates[4] = {Vec3i(1, 0, 0), Vec3i(-1, 0, 0), Vec3i(0, 1, 0), Vec3i(0, -1, 0)};
    Vec3i best = candidates[0];
    double bestAngle = std::numeric_limits<double>::max();
    for (const Vec3i& c : candidates) {
        const Vec3d cd = viewCubeDouble(c);
        const double angle = std::atan2(OpenMesh::cross(cd, r).norm(), OpenMesh::dot(cd, r));
        if (angle < bestAngle) {
            bestAngle = angle;
            best = c;
        }
    }
    return best;
}

ViewCubeView::ViewCubeView(const Matrix4x4& model) : first(model[0], model[4], model[8])
{
    dSnaps = snapToCubeDirection(Vec3d(model[2], model[6], model[10]), d);
    rSnaps = snapToCubeDirection(first, r);
}

bool ViewCubeView::topOrBottom() const { return dSnaps && viewCubeIsVertical(d); }

bool ViewCubeView::sideButtons(std::array<Vec4f, 4>* colors) const
{
    if (!dSnaps || viewCubeNonZero(d) != 1) return false;
    if (viewCubeIsVertical(d) && !rSnaps) return false;
    if (colors) {
        const Vec3i dxr = viewCubeCross(d, r);
        const ViewCubeIntMatrix turns[4] = {quarterTurnMatrix(dxr, 1), quarterTurnMatrix(r, 1),
                                            quarterTurnMatrix(dxr, -1), quarterTurnMatrix(r, -1)};
        for (int b = 0; b < 4; ++b) {
            const Vec3i t = viewCubeTurn(turns[b], d);
            Vec4f c(1.0f, 1.0f, 1.0f, 1.0f);
            for (int ch = 0; ch < 3; ++ch) c[ch] = t[ch] != 0 ? 1.0f : 50.0f / 255.0f;
            (*colors)[std::size_t(b)] = c;
        }
    }
    return true;
}

ViewCubeRequest viewCubeClick(int objectId, const Vec3i& p, const ViewCubeView& view)
{
    ViewCubeRequest request;
    const auto fly = [&](const Vec3d& direction, const Vec3d& right) {
        request.kind = ViewCubeRequest::FlyToPose;
        request.direction = direction;
        request.right = right;
    };
    switch (objectId) {
    case 0:
        if (viewCubeNonZero(p) == 0) break;
        if (viewCubeIsVertical(p))
            fly(viewCubeDouble(p), viewCubeDouble(nearestHorizontalAxis(view.first)));
        else
            fly(viewCubeDouble(p).normalized(), Vec3d(-double(p[1]), double(p[0]), 0.0).normalized());
        break;
    case 1:
    case 3: {
        if (!view.dSnaps || !view.rSnaps) break;
        const ViewCubeIntMatrix q = quarterTurnMatrix(viewCubeCross(view.d, view.r), objectId == 1 ? 1 : -1);
        const Vec3i d = viewCubeTurn(q, view.d), r = viewCubeTurn(q, view.r);
        fly(viewCubeDouble(d).normalized(), viewCubeRightFor(d, r));
        break;
    }
    case 2:
    case 4: {
        if (!view.dSnaps || !view.rSnaps) break;
        const ViewCubeIntMatrix q = quarterTurnMatrix(view.r, objectId == 2 ? -1 : 1);
        const Vec3i d = viewCubeTurn(q, view.d);
        fly(viewCubeDouble(d).normalized(), viewCubeRightFor(d, view.r));
        break;
    }
    case 5:
    case 6: {
        if (!view.topOrBottom()) break;
        const ViewCubeIntMatrix q = quarterTurnMatrix(view.d, objectId == 5 ? 1 : -1);
        const Vec3i r = viewCubeTurn(q, view.rSnaps ? view.r : nearestHorizontalAxis(view.first));
        fly(viewCubeDouble(view.d), viewCubeDouble(r).normalized());
        break;
    }
    case 7:
        request.kind = ViewCubeRequest::ViewAll;
        break;
    default:
        break;
    }
    return request;
}

// ---------------------------------------------------------------------------------------------

ViewCubePanel::ViewCubePanel() : mp_picking(std::make_unique<ObjectPrimitiveColorPicking>())
{
    m_camera.set_near(0.001f);
    m_camera.set_far(10.0f);
}

ViewCubePanel::~ViewCubePanel() = default;

int ViewCubePanel::pickedObject() const { return mp_picking->object_id(); }

int ViewCubePanel::pickedPrimitive() const { return mp_picking->primitive_id(); }

const Matrix4x4& ViewCubePanel::cubeModel() const
{
    static const Matrix4x4 identity;
    return mp_cubeFaces ? mp_cubeFaces->m_modelMatrix : identity;
}

Vec4f ViewCubePanel::homeColor() const
{
    return m_homeButton.object ? m_homeButton.object->m_baseColor : Vec4f(1, 1, 1, 1);
}

Vec4f ViewCubePanel::turnColor(int index) const
{
    const auto& b = m_turnButtons[std::size_t(std::clamp(index, 0, 1))];
    return b.object ? b.object->m_baseColor : Vec4f(1, 1, 1, 1);
}

void ViewCubePanel::initializeGL()
{
    mp_quadProgram = loadBoundProgram("PostProcess", "quad", {{0, "Vertex"}, {1, "TexCoord"}}, {{0, "FragColor"}});
    mp_quad = std::make_unique<ScreenQuad>();
    mp_quad->create(true, Vec2f(-1.0f, -1.0f), Vec2f(1.0f, 1.0f));

    // Targets: the supersampled colour image and the pick images. Their completeness is
    // checked once they have storage (setPanelHeight).
    m_renderLayers.clear();
    m_renderDepth = m_renderLayers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    m_renderColor = m_renderLayers.addLayer(GL_TEXTURE1, FBOLayers::RGBA16F);
    m_renderFBO.create();
    m_renderFBO.attachDepthTexture(m_renderLayers.textureName(m_renderDepth));
    m_renderFBO.attachColorTexture(GL_COLOR_ATTACHMENT0, m_renderLayers.textureName(m_renderColor));
    m_renderFBO.release();
    m_pickLayers.clear();
    m_pickDepth = m_pickLayers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    m_pickPrimitives = m_pickLayers.addLayer(GL_TEXTURE1, FBOLayers::RGBA8);
    m_pickObjects = m_pickLayers.addLayer(GL_TEXTURE2, FBOLayers::RGBA8);
    m_pickFBO.create();
    m_pickFBO.attachDepthTexture(m_pickLayers.textureName(m_pickDepth));
    m_pickFBO.attachColorTexture(GL_COLOR_ATTACHMENT0, m_pickLayers.textureName(m_pickPrimitives));
    m_pickFBO.attachColorTexture(GL_COLOR_ATTACHMENT1, m_pickLayers.textureName(m_pickObjects));
    m_pickFBO.release();

    const double big = 3.4028234663852886e38;
    Vec3d lo(big, big, big), hi(-big, -big, -big);
    const auto grow = [&](const TriMeshd& mesh) {
        for (auto v : mesh.vertices()) {
            const Vec3d& p = mesh.point(v);
            lo.minimize(p);
            hi.maximize(p);
        }
    };
    mp_picking->clear();

    buildCubeMesh();
    mp_cubeFaces->m_pickId = 0;
    mp_picking->add_object(std::make_shared<MeshPickingObject>(mp_cube.get()), 0);

    for (int i = 0; i < 4; ++i) {
        Button& b = m_sideButtons[std::size_t(i)];
        b.mesh = make_view_cube_side_mesh(0.2, 1.4, i);
        b.object = std::make_shared<MeshRenderObject>();
        b.object->uploadMesh(*b.mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal);
        b.object->uploadPickIds(*b.mesh);
        b.object->m_pickId = i + 1;
        grow(*b.mesh);
        mp_picking->add_object(std::make_shared<MeshPickingObject>(b.mesh.get()), i + 1);
    }

    // The home icon at the upper left, left of the side buttons' box.
    m_homeButton.mesh = make_view_cube_home_icon(0.6);
    {
        TriMeshd& home = *m_homeButton.mesh;
        Vec3d hlo(big, big, big), hhi(-big, -big, -big);
        for (auto v : home.vertices()) {
            hlo.minimize(home.point(v));
            hhi.maximize(home.point(v));
        }
        const double height = (hi[1] - lo[1] - 0.4) / 3.0 * 0.7;
        const double scale = (hhi[1] - hlo[1]) > 0.0 ? height / (hhi[1] - hlo[1]) : 1.0;
        const double width = (hhi[0] - hlo[0]) * scale;
        const Vec3d centre = (hlo + hhi) * 0.5;
        const Vec3d goal(lo[0] - 0.2 - width / 2.0, hi[1] - height / 2.0, 0.0);
        for (auto v : home.vertices()) home.set_point(v, (home.point(v) - centre) * scale + goal);
    }
    m_homeButton.object = std::make_shared<MeshRenderObject>();
    m_homeButton.object->uploadMesh(*m_homeButton.mesh, AttribInterpolation::Flat,
                                    MeshAttrib::Vertex | MeshAttrib::Normal | MeshAttrib::Color);
    m_homeButton.object->uploadPickIds(*m_homeButton.mesh);
    m_homeButton.object->m_pickId = 7;
    grow(*m_homeButton.mesh);
    mp_picking->add_object(std::make_shared<MeshPickingObject>(m_homeButton.mesh.get()), 7);

    for (int s = 0; s < 2; ++s) {
        Button& b = m_turnButtons[std::size_t(s)];
        b.mesh = make_view_cube_turn_mesh(0.38, 0.3, 1.4, s == 0 ? -1.0 : 1.0);
        b.object = std::make_shared<MeshRenderObject>();
        b.object->uploadMesh(*b.mesh, AttribInterpolation::Flat, MeshAttrib::Vertex | MeshAttrib::Normal);
        b.object->uploadPickIds(*b.mesh);
        b.object->m_pickId = 5 + s;
        grow(*b.mesh);
        mp_picking->add_object(std::make_shared<MeshPickingObject>(b.mesh.get()), 5 + s);
        addBoundaryOutline(b);
    }

    // The fixed panel camera looks down -z onto the box's centre.
    const Vec3d c = (lo + hi) * 0.5;
    const double w = hi[0] - lo[0] + 0.25, h = hi[1] - lo[1] + 0.25;
    m_aspect = float(w / h);
    m_camera.set_ortho_size(Vec2d(w, h));
    m_camera.set_projection_mode(GLCamera::Orthographic);
    m_camera.set_pose(Matrix4x4::translation(Vec3d(-c[0], -c[1], -4.0)));
    m_enabled = true;
    m_initialized = true;
}

void ViewCubePanel::buildCubeMesh()
{
    mp_cube = make_view_cube_mesh();
    TriMeshd& mesh = *mp_cube;
    OpenMesh::FPropHandleT<Vec3i> dirs;
    mesh.get_property_handle(dirs, kViewCubeDirectionsProperty);
    mesh.request_face_colors();
    for (auto f : mesh.faces()) {
        const Vec3i p = mesh.property(dirs, f);
        TriMeshd::Color color(255, 255, 255);
        if (viewCubeNonZero(p) == 1)
            for (int a = 0; a < 3; ++a) color[a] = p[a] != 0 ? 255 : 50;
        mesh.set_color(f, color);
    }
    mp_cubeFaces = std::make_shared<MeshRenderObject>();
    mp_cubeFaces->uploadMesh(mesh, AttribInterpolation::Flat,
                             MeshAttrib::Vertex | MeshAttrib::Normal | MeshAttrib::Color);
    mp_cubeFaces->uploadPickIds(mesh);
    mp_cubeFaces->m_baseColor = Vec4f(1.0f, 1.0f, 1.0f, 0.4f);

    // Lines where the face direction changes: the outlines of faces, bevels and corners.
    const Vec4f edgeColor = viewCubePaletteColor(3);
    std::vector<RenderVertex> lines;
    for (auto e : mesh.edges()) {
        const auto h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
        const auto f0 = mesh.face_handle(h0), f1 = mesh.face_handle(h1);
        if (!f0.is_valid() || !f1.is_valid() || mesh.property(dirs, f0) == mesh.property(dirs, f1)) continue;
        lines.emplace_back(Vec3f(mesh.point(mesh.from_vertex_handle(h0))), edgeColor, 2.0f);
        lines.emplace_back(Vec3f(mesh.point(mesh.to_vertex_handle(h0))), edgeColor, 2.0f);
    }
    mp_cubeEdges = std::make_shared<LineRenderObject>();
    mp_cubeEdges->addLines(lines);
    mp_cubeEdges->m_depthOffset = 0.02f;
    buildAxisTriad();
}

void ViewCubePanel::buildAxisTriad()
{
    std::vector<RenderVertex> lines;
    for (int i = 0; i < 3; ++i) {
        Vec4f color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
        color[i] = 1.0f;
        Vec3f axis(0.0f, 0.0f, 0.0f);
        axis[i] = 1.0f;
        lines.emplace_back(Vec3f(0.0f, 0.0f, 0.0f), color, 3.0f);
        lines.emplace_back(axis * 0.48f, color, 3.0f);
        lines.emplace_back(axis * 0.48f, color, 8.0f);
        lines.emplace_back(axis * 0.6f, color, 1.0f);
    }
    mp_axes = std::make_shared<LineRenderObject>();
    mp_axes->addLines(lines);
}

void ViewCubePanel::addBoundaryOutline(Button& button)
{
    std::vector<std::vector<OpenMesh::HalfedgeHandle>> loops;
    get_boundary_loops(*button.mesh, loops);
    const Vec4f color = viewCubePaletteColor(4);
    std::vector<RenderVertex> lines;
    if (!loops.empty())
        for (OpenMesh::HalfedgeHandle h : loops.front()) {
            lines.emplace_back(Vec3f(button.mesh->point(button.mesh->from_vertex_handle(h))), color, 2.0f);
            lines.emplace_back(Vec3f(button.mesh->point(button.mesh->to_vertex_handle(h))), color, 2.0f);
        }
    button.outline = std::make_shared<LineRenderObject>();
    button.outline->addLines(lines);
    button.outline->m_depthOffset = 0.02f;
}

void ViewCubePanel::setFromSetting(const QString& setting)
{
    m_enabled = true;
    if (setting == QLatin1String("Small"))
        setPanelHeight(100);
    else if (setting == QLatin1String("Normal"))
        setPanelHeight(160);
    else if (setting == QLatin1String("Large"))
        setPanelHeight(220);
    else if (setting == QLatin1String("Deactivated"))
        m_enabled = false;
    else
        LOG_DEBUG_STREAM("ViewCubePanel::setFromSetting(): Unknown setting " << setting.toStdString() << std::endl);
}

void ViewCubePanel::setPanelHeight(int height)
{
    if (!m_initialized || height <= 0) return;
    const int width = int(m_aspect * float(height) + 0.5f);
    m_width = width;
    m_height = height;
    m_camera.set_viewport(width, height);
    m_renderLayers.resize(m_supersampling * width, m_supersampling * height);
    m_pickLayers.resize(width, height);
    mp_picking->resize(std::uint64_t(width), std::uint64_t(height));
    mp_picking->pick_pixel(-1, -1);
    LOG_DEBUG_STREAM("Checking FBO splats... ");
    m_renderFBO.checkStatus();
    m_renderFBO.release();
    LOG_DEBUG_STREAM("Checking Pick FBO... ");
    m_pickFBO.checkStatus();
    m_pickFBO.release();
    setRenderCamera(m_viewState, m_camera.world_to_object_matrix(), m_camera.projection_matrix(), width, height,
                    m_camera.near_plane(), m_camera.far_plane(), m_camera.fov(), m_camera.vertical_fov(), 0);
}

void ViewCubePanel::applyViewRotation(const ViewState& viewer)
{
    Matrix4x4 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m(r, c) = double(viewer.m_view[4 * c + r]);
    if (mp_cubeFaces) mp_cubeFaces->m_modelMatrix = m;
    if (mp_cubeEdges) mp_cubeEdges->m_modelMatrix = m;
    if (mp_axes) mp_axes->m_modelMatrix = m;
}

bool ViewCubePanel::updateSideButtons()
{
    std::array<Vec4f, 4> colors;
    const bool shown = ViewCubeView(cubeModel()).sideButtons(&colors);
    if (shown)
        for (int b = 0; b < 4; ++b)
            if (m_sideButtons[std::size_t(b)].object) m_sideButtons[std::size_t(b)].object->m_baseColor = colors[std::size_t(b)];
    return shown;
}

void ViewCubePanel::draw(FBO& target, const std::shared_ptr<MeshRenderer>& meshes,
                         const std::shared_ptr<LineRenderer>& lines, const ViewState& viewer)
{
    if (!m_enabled || !m_initialized || m_width <= 0 || !meshes || !lines) return;
    auto* f = glFunctions("ViewCubePanel::draw");
    if (!f) return;
    applyViewRotation(viewer);
    const bool shown = updateSideButtons();
    const bool turn = ViewCubeView(cubeModel()).topOrBottom();

    f->glViewport(0, 0, m_supersampling * m_width, m_supersampling * m_height);
    f->glClearDepth(1.0);
    f->glDepthMask(GL_TRUE);
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthFunc(GL_LEQUAL);
    f->glEnable(GL_BLEND);
    f->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_renderFBO.bind();
    f->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    lines->Bind("lines", m_viewState);
    lines->DrawLines(mp_cubeEdges, m_viewState);
    lines->Release();

    // The shared mesh renderer gets its culling and forward switch back afterwards.
    const int cull = meshes->CullFaces();
    const std::int32_t forward = meshes->ForwardRendering();
    meshes->SetCullFaces(1);
    meshes->SetForwardRendering(0);
    meshes->Bind("colored", m_viewState);
    f->glDepthMask(GL_FALSE);
    meshes->DrawMeshObject(mp_cubeFaces, m_viewState);
    f->glDepthMask(GL_TRUE);
    meshes->DrawMeshObject(m_homeButton.object, m_viewState);
    meshes->Release();
    meshes->Bind("flat", m_viewState);
    if (shown)
        for (const Button& b : m_sideButtons) meshes->DrawMeshObject(b.object, m_viewState);
    if (turn)
        for (const Button& b : m_turnButtons) meshes->DrawMeshObject(b.object, m_viewState);
    meshes->Release();
    meshes->SetCullFaces(cull);
    meshes->SetForwardRendering(forward);

    lines->Bind("lines", m_viewState);
    lines->DrawLines(mp_axes, m_viewState);
    if (shown)
        for (const Button& b : m_sideButtons)
            if (b.outline) lines->DrawLines(b.outline, m_viewState);
    if (turn)
        for (const Button& b : m_turnButtons)
            if (b.outline) lines->DrawLines(b.outline, m_viewState);
    lines->Release();

    // Into the lower right corner of the target.
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.bind();
    f->glDisable(GL_DEPTH_TEST);
    f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
    f->glEnable(GL_BLEND);
    f->glViewport(viewer.m_width - m_width, 0, m_width, m_height);
    Texture2D& color = *m_renderLayers.layer(m_renderColor).texture;
    color.bind();
    if (mp_quadProgram) {
        mp_quadProgram->use();
        mp_quadProgram->set_uniform_mat4("ModelViewProjection", GLMatrix4f(), false);
        mp_quadProgram->set_uniform_int("Texture", int(color.unit() - GL_TEXTURE0));
        mp_quadProgram->set_uniform_float("alpha", 1.0f);
        mp_quadProgram->set_uniform_int("copyDepth", 0);
        mp_quadProgram->set_uniform_int("GammaCorrection", 0);
        mp_quad->draw();
        mp_quadProgram->release();
    }
    color.release();
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glViewport(0, 0, viewer.m_width, viewer.m_height);
}

void ViewCubePanel::renderPickIds(const std::shared_ptr<MeshRenderer>& meshes, const ViewState& viewer)
{
    if (!m_enabled || !m_initialized || m_width <= 0 || !meshes) return;
    auto* f = glFunctions("ViewCubePanel::renderPickIds");
    if (!f) return;
    applyViewRotation(viewer);
    m_pickFBO.clear();
    std::vector<std::shared_ptr<MeshRenderObject>> objects{mp_cubeFaces, m_homeButton.object};
    if (updateSideButtons())
        for (const Button& b : m_sideButtons) objects.push_back(b.object);
    if (ViewCubeView(cubeModel()).topOrBottom())
        for (const Button& b : m_turnButtons) objects.push_back(b.object);
    f->glViewport(0, 0, m_width, m_height);
    const int cull = meshes->CullFaces();
    const std::int32_t forward = meshes->ForwardRendering();
    meshes->SetForwardRendering(0);
    meshes->SetCullFaces(1);
    meshes->RenderPickIds(objects, m_pickFBO, m_viewState, "pick_triangles");
    meshes->SetCullFaces(cull);
    meshes->SetForwardRendering(forward);
    f->glFinish();
    m_pickLayers.getPickImages(m_pickPrimitives, m_pickObjects, mp_picking->primitive_id_image(),
                               mp_picking->object_id_image());
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glViewport(0, 0, viewer.m_width, viewer.m_height);
    const double W = viewer.m_width, H = viewer.m_height;
    m_viewerToPanel = {W, 0, 0, 0, H, 0, -(W - m_width), -(H - m_height), 1};
}

bool ViewCubePanel::containsPoint(float x, float y)
{
    if (!m_enabled || !m_initialized) return false;
    if (m_homeButton.object) m_homeButton.object->m_baseColor = Vec4f(1, 1, 1, 1);
    const std::array<double, 9>& m = m_viewerToPanel;
    const int px = int(std::lround(m[0] * x + m[3] * y + m[6]));
    const int py = int(std::lround(m[1] * x + m[4] * y + m[7]));
    // Outside the pick images the ids are -1.
    mp_picking->pick_pixel(px, py);
    for (Button& b : m_turnButtons)
        if (b.object) b.object->m_baseColor = Vec4f(1, 1, 1, 1);
    const Vec4f hover = viewCubePaletteColor(8);
    const int id = mp_picking->object_id();
    if (id == 7 && m_homeButton.object) m_homeButton.object->m_baseColor = hover;
    if ((id == 5 || id == 6) && m_turnButtons[std::size_t(id - 5)].object)
        m_turnButtons[std::size_t(id - 5)].object->m_baseColor = hover;
    return px >= 0 && px < m_width && py >= 0 && py < m_height;
}

void ViewCubePanel::handleClick()
{
    if (!m_enabled || !m_initialized) return;
    const int id = mp_picking->object_id();
    Vec3i p(0, 0, 0);
    if (id == 0 && mp_cube) {
        OpenMesh::FPropHandleT<Vec3i> dirs;
        const int f = mp_picking->primitive_id();
        if (!mp_cube->get_property_handle(dirs, kViewCubeDirectionsProperty) || f < 0 ||
            std::size_t(f) >= mp_cube->n_faces())
            return;
        p = mp_cube->property(dirs, TriMeshd::FaceHandle(f));
    }
    const ViewCubeRequest request = viewCubeClick(id, p, ViewCubeView(cubeModel()));
    if (request.kind == ViewCubeRequest::FlyToPose) emit flyToPose(request.direction, request.right);
    else if (request.kind == ViewCubeRequest::ViewAll) emit viewAll();
}

}  // namespace Xol
