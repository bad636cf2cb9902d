#pragma once
// Draws point clouds as splats. A caller names a draw mode ("Billboards", "Billboards Blend",
// "Points", ...); the renderer sets the GL state of the mode, binds its program(s), sets the
// splat uniforms per cloud and lets each cloud's array and level-of-detail data draw
// themselves. The blend modes splat in two passes into the renderer's own float layers (a
// depth pass pushed back by the depth offset bias, then additive accumulation) and resolve
// them with "normalize" into the caller's framebuffer.

#include "OpenGL/FBOLayers.h"
#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLFramebuffer.h"
#include "OpenGL/Renderer.h"
#include "OpenGL/ScreenSpaceRenderer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Xol {

class SplatRenderObject;

class SplatRenderer : public Renderer {
public:
    // The programs, in slot order.
    enum ProgramSlot : int {
        Points,
        PointsSimpleShaded,
        PointsOneColor,
        Billboard,
        BillboardInstancing,
        BillboardIntersect,
        BillboardOneColorIntersect,
        BillboardSpheremap,
        BillboardSimpleShaded,
        BillboardColorTableSimpleShaded,
        BillboardOneColor,
        BillboardDepth,
        BillboardPick,
        BillboardPass1,
        BillboardPass2Tex,
        Normalize,
        ProgramCount
    };
    static const char* programName(int slot);

    SplatRenderer();
    ~SplatRenderer() override;

    void Initialize() override;
    void LoadShaders() override;
    void Resize(std::int32_t width, std::int32_t height) override;

    void CreateFramebuffers();
    void ClearSplatFramebuffer();
    void DrawSplats(const std::string& mode, const std::vector<SplatRenderObject*>& objects, FBO& target,
                    const ViewState& camera);
    void DrawSplatObject(const std::string& mode, SplatRenderObject* object, FBO& target, const ViewState& camera);
    // The splats' nearest surface into the depth of the bound framebuffer ("billboard_depth",
    // no depth offset bias, level of detail and occlusion culling off), in one pass with colour
    // writes off; neither clears nor unbinds. The depth is that of the depth pass of
    // "Billboard Depth".
    void DrawDepthOnly(const std::vector<SplatRenderObject*>& objects, const ViewState& camera);
    // Point index and cloud id of one cloud into a pick framebuffer (not cleared here).
    void RenderPickIds(SplatRenderObject& object, FBO& pickTarget, const ViewState& camera);
    void SetSplatUniforms(std::shared_ptr<GLSL::Program> program, const SplatRenderObject& object,
                          const ViewState& camera, bool applyDepthOffsetBias);

    void SetBackfaceCulling(bool on) { m_backfaceCulling = on; }
    void SetSplatClipping(bool on) { m_splatClipping = on; }
    void SetVisualizeNormals(bool on) { m_visualizeNormals = on; }
    void SetDepthOffsetBias(float bias) { m_depthOffsetBias = bias; }
    void SetHighlightStatus(int status) { m_highlightStatus = status; }
    void SetRadiusBaseFactor(float factor) { m_radiusBaseFactor = factor; }
    // Discs smaller than a pixel on screen grow until they reach a pixel centre, so that a
    // sparse cloud seen from afar shows its points; for the interactive viewer only, off by
    // default so that processing renders keep the discs' true size.
    void SetGrowSubPixelSplats(bool on) { m_growSubPixelSplats = on; }
    void SetDefaultPointSize(int size) { m_defaultPointSize = size; }
    void SetIntersectingPlane(const Vec3f& point, const Vec3f& normal)
    {
        m_planePoint = point;
        m_planeNormal = normal;
    }

    float RadiusBaseFactor() const { return m_radiusBaseFactor; }
    float DepthOffsetBias() const { return m_depthOffsetBias; }
    int Fading() const { return m_fading; }
    const std::shared_ptr<GLSL::Program>& program(int slot) const { return m_programs[std::size_t(slot)]; }
    FBOLayers& layers() { return m_layers; }
    FBO& splatFramebuffer() { return m_splatFBO; }
    int depthLayer() const { return m_depthLayer; }
    int colorLayer() const { return m_colorLayer; }
    int normalLayer() const { return m_normalLayer; }
    int pickPointLayer() const { return m_pickPointLayer; }
    int pickCloudLayer() const { return m_pickCloudLayer; }

private:
    void bindTargetState(FBO& target);
    void setPointSize(const SplatRenderObject& object);
    // Array data then level-of-detail data of one object with a program and mask.
    void drawObject(SplatRenderObject& object, int slot, int mask, const ViewState& camera, bool bias,
                    bool reuseSelection, bool instanced);
    void drawTextured(SplatRenderObject& object, int slot, const ViewState& camera, bool bias, bool reuseSelection);
    void drawDepthSplats(const std::vector<SplatRenderObject*>& objects, const ViewState& camera);
    void drawBlend(const std::vector<SplatRenderObject*>& objects, FBO& target, const ViewState& camera,
                   bool textured);
    void normalizePass(FBO& target, const ViewState& camera);

    bool m_backfaceCulling = false;
    bool m_growSubPixelSplats = false;
    bool m_visualizeNormals = false;
    bool m_splatClipping = false;
    int m_width = -1;
    int m_height = -1;
    float m_radiusBaseFactor = 0.15f;
    float m_depthOffsetBias = 0.05f;
    int m_defaultPointSize = 1;
    int m_fading = 0;
    Vec3f m_planePoint{0.0f, 0.0f, 0.0f};
    Vec3f m_planeNormal{0.0f, 0.0f, 1.0f};
    int m_highlightStatus = 0;
    ScreenQuad m_screenQuad;
    FBO m_splatFBO;
    PickFBO m_pickFBO;
    FBOLayers m_layers;
    int m_depthLayer = -1;
    int m_colorLayer = -1;
    int m_normalLayer = -1;
    int m_pickPointLayer = -1;
    int m_pickCloudLayer = -1;
    std::array<std::shared_ptr<GLSL::Program>, ProgramCount> m_programs;
};

}  // namespace Xol
