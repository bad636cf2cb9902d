/*
 * Turns a draw mode name into GL state, a shader program and a vertex attribute mask, then has
 * each cloud's array data and level-of-detail data draw themselves with them. Initialize loads the
 * programs, creates the shared texture layers and builds the framebuffers; until it has run, the
 * drawing calls return without effect. Most modes are a single pass through drawObject, while the
 * blend modes accumulate in the renderer's own framebuffer and resolve into the target through
 * normalizePass. That framebuffer is cleared by ClearSplatFramebuffer and not by the blend pass,
 * so a caller clears it before each blended image. SetSplatUniforms is the common step before each
 * cloud is drawn and reads the fading flag that the passes set.
 */
#include "OpenGL/SplatRenderer.h"

#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLMatrix.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/SplatPointFormats.h"
#include "OpenGL/SplatRenderObject.h"
#include "Utils/LogStream.h"

#include <cmath>
#include <iostream>

namespace Xol {

namespace {

// One row per program slot. The name is both the key for shader load requests and the name the
// program is loaded by; an output's position in the array is its draw buffer, and a null output is
// not bound.
struct ProgramInfo
{
    const char* name;
    int attributes;  // attribute bits bound; the pick colour is bound under the name "Color"
    const char* outputs[2];
};

// Every billboard attribute except the pick colour; the set below is the same without the
// per-point colour, for programs that take their colour from elsewhere or write none.
constexpr int kBillboardAttributes =
    SplatAttrCenter | SplatAttrNormal | SplatAttrIndex | SplatAttrColor | SplatAttrStatus | SplatAttrClipLine;
constexpr int kNoColorAttributes =
    SplatAttrCenter | SplatAttrNormal | SplatAttrIndex | SplatAttrStatus | SplatAttrClipLine;

// Indexed directly by ProgramSlot, so the rows must stay in the order of the enum. A new slot
// without a row would still compile, leaving a zero-filled entry with a null name at the end.
const ProgramInfo kPrograms[SplatRenderer::ProgramCount] = {
    {"points", SplatAttrCenter | SplatAttrColor | SplatAttrStatus, {"FragDataColor", "FragDataNormal"}},
    {"points_simple_shaded", SplatAttrCenter | SplatAttrNormal | SplatAttrStatus, {"FragDataColor", "FragDataNormal"}},
    {"points_one_color", SplatAttrCenter | SplatAttrStatus, {"FragDataColor", nullptr}},
    {"billboard", kBillboardAttributes, {"FragDataColor", "FragDataNormal"}},
    {"billboard_instancing", kBillboardAttributes, {"FragDataColor", "FragDataNormal"}},
    {"billboard_intersect", kBillboardAttributes, {"FragDataColor", "FragDataNormal"}},
    {"billboard_one_color_intersect", kNoColorAttributes, {"FragDataColor", "FragDataNormal"}},
    {"billboard_spheremap", SplatAttrCenter | SplatAttrNormal | SplatAttrColor | SplatAttrStatus,
     {"FragDataColor", "FragDataNormal"}},
    {"billboard_simple_shaded", kBillboardAttributes, {"FragDataColor", "FragDataNormal"}},
    {"billboard_color_table_simple_shaded", kNoColorAttributes, {"FragDataColor", "FragDataNormal"}},
    {"billboard_one_color", kNoColorAttributes, {"FragDataColor", "FragDataNormal"}},
    {"billboard_depth", kNoColorAttributes, {nullptr, nullptr}},
    {"billboard_pick", SplatAttrCenter | SplatAttrNormal | SplatAttrIndex | SplatAttrPickColor | SplatAttrStatus,
     {"FragDataColorPoint", "FragDataColorCloud"}},
    {"billboard_pass1", kNoColorAttributes, {nullptr, nullptr}},
    {"billboard_pass2_tex", kNoColorAttributes, {"FragDataColor", "FragDataNormal"}},
    {"normalize", 0, {"FragDataColor", "FragDataNormal"}},
};

// The shader variable name for one attribute bit. Two bits share the name "Color", so a program
// may ask for the point colour or the pick colour but not both; no row of the table sets both.
const char* attributeName(int bit)
{
    switch (bit) {
    case SplatAttrCenter: return "Center";
    case SplatAttrColor: return "Color";
    case SplatAttrStatus: return "Status";
    case SplatAttrNormal: return "Normal";
    case SplatAttrIndex: return "Index";
    case SplatAttrClipLine: return "ClipLine";
    case SplatAttrPickColor: return "Color";
    default: return "";
    }
}

// Draw buffer k receives the fragment output at position k of a program's table row, so both
// framebuffers attach their colour layers in that same order.
const GLenum kDrawBuffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};

// Attribute masks passed to the draw calls; each must cover the attributes its program reads.
// kMaskNoColor is kMaskAll without bit 4 (126 - 4 = 122), and kMaskPick is 128 + 32 + 16 + 8 + 2 =
// 186, where 128 is the pick colour bit.
constexpr int kMaskPoints = 14;
constexpr int kMaskSimpleShaded = 26;
constexpr int kMaskOneColorPoints = 10;
constexpr int kMaskSpheremap = 30;
constexpr int kMaskAll = 126;
constexpr int kMaskNoColor = 122;
constexpr int kMaskPick = 186;

}  // namespace

// Out-of-range slots, ProgramCount included, give an empty string and never null.
const char* SplatRenderer::programName(int slot)
{
    return slot >= 0 && slot < ProgramCount ? kPrograms[slot].name : "";
}

SplatRenderer::SplatRenderer()
{
    // Requests every program but one. That slot stays null unless its load is requested by name
    // elsewhere, and drawObject skips a cloud whose program is null, so its mode then draws
    // nothing.
    for (int slot = 0; slot < ProgramCount; ++slot) {
        if (slot != BillboardOneColorIntersect)
            SetShaderLoad(kPrograms[slot].name, true);
    }
}

SplatRenderer::~SplatRenderer() = default;

// The layers must exist before CreateFramebuffers, which attaches them by the indices stored here.
// The initialized flag comes last, because the drawing calls and the rebuild in Resize depend on
// it.
void SplatRenderer::Initialize()
{
    LOG_DEBUG_STREAM("SplatRenderer::Initialize" << std::endl);
    LoadShaders();
    m_layers.clear();
    m_depthLayer = m_layers.addLayer(GL_TEXTURE0, FBOLayers::Depth32);
    // The colour and normal layers use texture units 1 and 2, and so do the two pick layers below.
    // Only one of the pairs can be bound for sampling at a time.
    m_colorLayer = m_layers.addLayer(GL_TEXTURE1, FBOLayers::RGBA16F);
    m_normalLayer = m_layers.addLayer(GL_TEXTURE2, FBOLayers::RGBA16FData);
    m_pickPointLayer = m_layers.addLayer(GL_TEXTURE1, FBOLayers::RGBA8);
    m_pickCloudLayer = m_layers.addLayer(GL_TEXTURE2, FBOLayers::RGBA8);
    CreateFramebuffers();
    m_screenQuad.create(true, Vec2f(-1.0f, -1.0f), Vec2f(1.0f, 1.0f));
    m_initialized = true;
}

// Can be called again to reload: each slot is reset first, so a program that is no longer
// requested is dropped and not kept in its old state.
void SplatRenderer::LoadShaders()
{
    for (int slot = 0; slot < ProgramCount; ++slot) {
        const ProgramInfo& info = kPrograms[slot];
        m_programs[std::size_t(slot)].reset();
        if (!IsShaderLoadRequested(info.name))
            continue;
        std::vector<ProgramBinding> attributes;
        std::vector<ProgramBinding> outputs;
        // The resolve program draws the screen quad and not splats, so it has the quad's two
        // attributes at fixed locations and a zero attribute mask in the table.
        if (slot == Normalize) {
            attributes = {{0, "Vertex"}, {1, "TexCoord"}};
        } else {
            // Walks the attribute bits by doubling, which relies on SplatAttrCenter being the
            // lowest single bit and SplatAttrPickColor the highest. The location comes from the
            // bit, so it does not depend on which other attributes a program has.
            for (int bit = SplatAttrCenter; bit <= SplatAttrPickColor; bit <<= 1)
                if (info.attributes & bit)
                    attributes.push_back({GLuint(splat_attribute_location(bit)), attributeName(bit)});
        }
        for (int k = 0; k < 2; ++k)
            if (info.outputs[k])
                outputs.push_back({GLuint(k), info.outputs[k]});
        m_programs[std::size_t(slot)] = loadBoundProgram("SplatRenderer", info.name, attributes, outputs);
    }
    LOG_DEBUG_STREAM("Shader Loaded..." << std::endl);
}

void SplatRenderer::CreateFramebuffers()
{
    LOG_DEBUG_STREAM("SplatRenderer::Creating Framebuffer objects." << std::endl);
    // Both framebuffers share the depth layer. Their completeness is checked once the layers
    // have storage (the first Resize builds them again).
    const bool storage = m_layers.width() > 0 && m_layers.height() > 0;
    // Attachment 0 takes layer0 and attachment 1 takes layer1: colour and normal for splats, point
    // and cloud id for picking, matching the output order of the programs that write them.
    auto build = [this, storage](FBO& fbo, int layer0, int layer1, const char* label) {
        fbo.create();
        fbo.attachDepthTexture(m_layers.textureName(m_depthLayer), GL_TEXTURE_2D);
        fbo.attachColorTexture(GL_COLOR_ATTACHMENT0, m_layers.textureName(layer0));
        fbo.attachColorTexture(GL_COLOR_ATTACHMENT1, m_layers.textureName(layer1));
        if (storage) {
            LOG_DEBUG_STREAM(label);
            fbo.checkStatus();
        }
        fbo.release();
    };
    build(m_splatFBO, m_colorLayer, m_normalLayer, "Checking FBO splats... ");
    build(m_pickFBO, m_pickPointLayer, m_pickCloudLayer, "Checking Pick FBO... ");
}

// Takes the size in pixels and stores it as given, even when zero or negative; code that needs a
// usable size clamps it to at least 1.
void SplatRenderer::Resize(std::int32_t width, std::int32_t height)
{
    GLContextMap::instance().makeCurrent();
    m_width = width;
    m_height = height;
    // Both values have to be read before the layers are resized, as they are compared with the
    // state afterwards to decide whether the framebuffers must be rebuilt.
    const bool hadStorage = m_layers.width() > 0 && m_layers.height() > 0;
    const std::uint64_t generation = m_layers.textureGeneration();
    m_layers.resize(width, height);
    // New storage needs checking, new textures (kept sizes, FBOLayers) attaching.
    if (m_initialized && (!hadStorage || generation != m_layers.textureGeneration()) && m_layers.width() > 0 &&
        m_layers.height() > 0)
        CreateFramebuffers();
}

// Clears colour and normal to zero, the starting value for the additive pass, and depth for the
// depth pass. It belongs before each blended draw, otherwise the sums of the previous image carry
// over.
void SplatRenderer::ClearSplatFramebuffer()
{
    if (!m_initialized)
        return;
    auto* f = glFunctions("SplatRenderer::ClearSplatFramebuffer");
    if (!f)
        return;
    m_splatFBO.bind();
    f->glClearColor(0, 0, 0, 0);
    // glClear obeys the depth write mask and the draw buffer list, so both are set before it; with
    // depth writes off the old depth would survive.
    f->glDepthMask(GL_TRUE);
    f->glDrawBuffers(2, kDrawBuffers);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_splatFBO.release();
}

// Makes the program current and leaves it so: the caller draws and then releases it. With a null
// program, or before Initialize, nothing is bound or set.
void SplatRenderer::SetSplatUniforms(std::shared_ptr<GLSL::Program> program, const SplatRenderObject& object,
                                     const ViewState& camera, bool applyDepthOffsetBias)
{
    if (!m_initialized || !program)
        return;
    // The bias is subtracted from the cloud's own offset. With an offset of 0 and the default bias
    // of 0.05 the shader gets -0.05, which pushes the splats back in the depth pass; the
    // accumulation pass passes 0.
    const float bias = applyDepthOffsetBias ? m_depthOffsetBias : 0.0f;
    GLMatrix4f model;
    to_float_matrix(model, object.m_modelMatrix);
    GLMatrix4f mvp = camera.m_viewProjection;
    multRight(mvp, model);
    GLMatrix4f mv = camera.m_view;
    multRight(mv, model);

    program->use();
    SetFrameUniforms(program, camera);
    program->set_uniform_mat4("ModelView", mv);
    program->set_uniform_mat4("ModelViewProjection", mvp);
    program->set_uniform_float("RadiusBaseFactor", m_radiusBaseFactor);
    program->set_uniform_int("BackfaceCulling", m_backfaceCulling ? 1 : 0);
    program->set_uniform_int("SplatClipping", m_splatClipping ? 1 : 0);
    program->set_uniform_int("VisualizeNormals", m_visualizeNormals ? 1 : 0);
    program->set_uniform_vec4("CloudColor", object.m_baseColor);
    program->set_uniform_float("CloudColorBlend", object.m_colorBlend);
    program->set_uniform_int("Fading", m_fading);
    program->set_uniform_int("HighlightStatus", m_highlightStatus);
    program->set_uniform_float("DepthOffset", object.m_depthOffset - bias);
    program->set_uniform_int("IndexMinimum", object.m_indexMinimum);
    program->set_uniform_int("IndexMaximum", object.m_indexMaximum);
    program->set_uniform_float("RadiusDistanceScaling", object.m_radiusDistanceScaling);
    program->set_uniform_int("GrowSubPixelSplats", m_growSubPixelSplats ? 1 : 0);

    // Moves the plane point into eye space with the column-major view matrix, whose translation is
    // in elements 12 to 14. With no rotation and a translation of (0, 0, -5), the default point
    // (0, 0, 0) becomes (0, 0, -5).
    const GLMatrix4f& view = camera.m_view;
    const Vec3f& p = m_planePoint;
    float x = view[0] * p[0] + view[4] * p[1] + view[8] * p[2] + view[12];
    float y = view[1] * p[0] + view[5] * p[1] + view[9] * p[2] + view[13];
    float z = view[2] * p[0] + view[6] * p[1] + view[10] * p[2] + view[14];
    const float w = view[3] * p[0] + view[7] * p[1] + view[11] * p[2] + view[15];
    // A rigid view matrix gives w = 1 and the division changes nothing; the test only keeps a zero
    // w from producing infinities.
    if (w != 0.0f) {
        x /= w;
        y /= w;
        z /= w;
    }
    program->set_uniform_vec3("IntersectingPlanePosition", Vec3f(x, y, z));
    Vec3f normal;
    transformVector(view, normal, m_planeNormal);
    program->set_uniform_vec3("IntersectingPlaneNormal", normal);

    // Neutral values for a single cell: a 1 by 1 grid, cell 0, radius factor 1. Array data is
    // drawn without access to the program, so it uses exactly these; they are set again for every
    // cloud, so nothing is left over from the one before.
    program->set_uniform_vec3("SptBBmin", Vec3f(0.0f, 0.0f, 0.0f));
    program->set_uniform_int("Spt_nx", 1);
    program->set_uniform_int("Spt_ny", 1);
    program->set_uniform_float("SptCellSize", 1.0f);
    program->set_uniform_int("SptCellId", 0);
    program->set_uniform_float("SptCellRadiusScalingFactor", 1.0f);

    if (object.m_textures)
        object.m_textures->setUniforms(program);
    if (object.m_colorTable)
        object.m_colorTable->setUniforms(program);
    SetClipPlaneUniforms(program, camera);
}

// Leaves the target bound, and the caller releases it. The function pointer is not checked here,
// so callers must have done that already. Nothing is cleared: splats are added to what the target
// holds.
void SplatRenderer::bindTargetState(FBO& target)
{
    auto* f = glFunctions("SplatRenderer::bindTargetState");
    target.bind();
    f->glDrawBuffers(2, kDrawBuffers);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f->glEnable(GL_DEPTH_TEST);
    f->glDisable(GL_BLEND);
}

// A cloud size of -1 selects the renderer's default; any other value is raised to at least 1, so 0
// draws as 1 and 3 stays 3. The program point size must be off, or GL ignores glPointSize.
void SplatRenderer::setPointSize(const SplatRenderObject& object)
{
    auto* f = glFunctions("SplatRenderer::setPointSize");
    f->glDisable(GL_PROGRAM_POINT_SIZE);
    f->glPointSize(float(object.m_pointSize == -1 ? m_defaultPointSize : std::max(1, object.m_pointSize)));
}

// A cloud can have array data, level-of-detail data, both or neither; whatever is present is drawn
// in that order under one set of uniforms. A null program skips the cloud silently.
void SplatRenderer::drawObject(SplatRenderObject& object, int slot, int mask, const ViewState& camera, bool bias,
                               bool reuseSelection, bool instanced)
{
    const auto& program = m_programs[std::size_t(slot)];
    if (!program)
        return;
    auto* f = glFunctions("SplatRenderer::drawObject");
    SetSplatUniforms(program, object, camera, bias);
    if (object.m_arrayData) {
        object.m_arrayData->draw(mask, instanced);
        // Blocks until the GPU has finished the array draw; no other slot waits here.
        if (slot == PointsOneColor)
            f->glFinish();
    }
    if (object.m_lodData)
        object.m_lodData->draw(mask, camera, object, program, reuseSelection, instanced);
    program->release();
}

// Like drawObject with the colourless mask, but it binds the cloud's textures and turns occlusion
// culling off for its draw.
void SplatRenderer::drawTextured(SplatRenderObject& object, int slot, const ViewState& camera, bool bias,
                                 bool reuseSelection)
{
    const auto& program = m_programs[std::size_t(slot)];
    if (!program)
        return;
    SetSplatUniforms(program, object, camera, bias);
    if (object.m_textures) {
        object.m_textures->bind();
        object.m_textures->bindStacks();
    } else {
        // Without textures the samplers still need their own units: samplers of different
        // types on one unit make every draw fail.
        static const SplatTextures unbound;
        unbound.setUniforms(program);
    }
    if (object.m_arrayData)
        object.m_arrayData->draw(kMaskNoColor, false);
    if (object.m_lodData) {
        // A reference into the cloud's own settings, so the change is seen by the draw below and
        // must be undone afterwards, or culling would stay off for later draws.
        bool& occlusion = object.m_lodData->settings().m_occlusionCulling;
        const bool saved = occlusion;
        occlusion = false;
        object.m_lodData->draw(kMaskNoColor, camera, object, program, reuseSelection, false);
        occlusion = saved;
    }
    program->release();
}

void SplatRenderer::DrawSplatObject(const std::string& mode, SplatRenderObject* object, FBO& target,
                                    const ViewState& camera)
{
    DrawSplats(mode, std::vector<SplatRenderObject*>{object}, target, camera);
}

// Null entries in the list are skipped. The blend function, depth function and fading flag are set
// before the empty check, so they change even when nothing is drawn.
void SplatRenderer::DrawSplats(const std::string& mode, const std::vector<SplatRenderObject*>& objects, FBO& target,
                               const ViewState& camera)
{
    if (!m_initialized)
        return;
    auto* f = glFunctions("SplatRenderer::DrawSplats");
    if (!f)
        return;
    f->glBlendFunc(GL_ONE, GL_ONE);
    m_fading = 0;
    f->glDepthFunc(GL_LEQUAL);
    if (objects.empty())
        return;
    std::int64_t total = 0;
    // The size is -1 until the first Resize, hence the clamp to 1. The product is taken in 64 bits
    // so that large sizes cannot overflow an int.
    const std::int64_t pixels = std::int64_t(std::max(m_width, 1)) * std::int64_t(std::max(m_height, 1));
    for (SplatRenderObject* object : objects) {
        if (!object)
            continue;
        if (object->m_lodData && object->m_lodData->pointCount() > 0) {
            // Runs before any drawing, so the occlusion results of the camera's query slot are
            // taken in before this call's draws.
            object->m_lodData->evaluateOcclusionQueries(pixels, camera.m_querySlot);
            total += object->m_lodData->pointCount();
        }
        if (object->m_arrayData)
            total += object->m_arrayData->pointCount();
    }
    // With no points at all the call ends here, before the mode is looked at, so an unknown mode
    // is reported only when there is something to draw.
    if (total == 0)
        return;

    struct SinglePass
    {
        const char* mode;
        int slot;
        int mask;
        bool pointSize;  // fixed point size instead of the program's own
        bool instanced;
    };
    // Mode names are compared exactly, including case and spaces. A new single-pass mode needs
    // only a row here, with a mask that covers the attributes of its program's row in kPrograms.
    static const SinglePass passes[] = {
        {"Points", Points, kMaskPoints, true, false},
        {"Points Simple Shaded", PointsSimpleShaded, kMaskSimpleShaded, true, false},
        {"Points One Color", PointsOneColor, kMaskOneColorPoints, false, false},
        {"Billboards", Billboard, kMaskAll, false, false},
        {"Billboards Instancing", BillboardInstancing, kMaskAll, false, true},
        {"Billboards Intersect", BillboardIntersect, kMaskAll, false, false},
        {"Billboards One Color Intersect", BillboardOneColorIntersect, kMaskNoColor, false, false},
        {"Billboards Spheremap", BillboardSpheremap, kMaskSpheremap, false, false},
        {"Billboards Simple Shaded", BillboardSimpleShaded, kMaskAll, false, false},
        {"Billboards Color Table Simple Shaded", BillboardColorTableSimpleShaded, kMaskNoColor, false, false},
        {"Billboards One Color", BillboardOneColor, kMaskNoColor, false, false},
    };
    for (const SinglePass& pass : passes) {
        if (mode != pass.mode)
            continue;
        bindTargetState(target);
        if (!pass.pointSize)
            f->glEnable(GL_PROGRAM_POINT_SIZE);
        for (SplatRenderObject* object : objects) {
            if (!object)
                continue;
            if (pass.pointSize)
                setPointSize(*object);
            // The table is bound only for the one program that uses it, and per cloud, since each
            // cloud can have its own. Without a table the cloud is still drawn.
            const bool table = pass.slot == BillboardColorTableSimpleShaded && object->m_colorTable;
            if (table)
                object->m_colorTable->bind();
            drawObject(*object, pass.slot, pass.mask, camera, false, false, pass.instanced);
            if (table)
                object->m_colorTable->release();
        }
        target.release();
        return;
    }
    if (mode == "Billboards Textured") {
        bindTargetState(target);
        f->glEnable(GL_PROGRAM_POINT_SIZE);
        for (SplatRenderObject* object : objects)
            if (object)
                drawTextured(*object, BillboardPass2Tex, camera, false, false);
        target.release();
        return;
    }
    // Handled apart from the table because these modes draw into the renderer's own framebuffer
    // first and touch the target only in the resolve.
    if (mode == "Billboards Blend" || mode == "Billboards Textured Blend") {
        drawBlend(objects, target, camera, mode == "Billboards Textured Blend");
        return;
    }
    // Unlike the other modes this one clears the target itself. Colour is cleared to the far
    // distance in all four channels, so pixels without a splat read as far away; the write masks
    // are set first because glClear obeys them.
    if (mode == "Billboard Depth") {
        target.bind();
        f->glDepthFunc(GL_LEQUAL);
        f->glDepthMask(GL_TRUE);
        f->glDrawBuffer(GL_COLOR_ATTACHMENT0);
        f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        f->glClearDepth(1.0);
        f->glClearColor(camera.m_far, camera.m_far, camera.m_far, camera.m_far);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        f->glEnable(GL_DEPTH_TEST);
        f->glDisable(GL_BLEND);
        f->glEnable(GL_PROGRAM_POINT_SIZE);
        drawDepthSplats(objects, camera);
        target.release();
        return;
    }
    LOG_ERROR_STREAM("Unsupported draw mode" << std::endl);
}

// Draws into whatever framebuffer and viewport are current. Colour writes are switched on again at
// the end, but the framebuffer's draw buffer stays GL_NONE, so a caller that wants colour next
// must select its draw buffers again.
void SplatRenderer::DrawDepthOnly(const std::vector<SplatRenderObject*>& objects, const ViewState& camera)
{
    if (!m_initialized)
        return;
    auto* f = glFunctions("SplatRenderer::DrawDepthOnly");
    if (!f)
        return;
    f->glDrawBuffer(GL_NONE);
    f->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    f->glDepthFunc(GL_LEQUAL);
    f->glDepthMask(GL_TRUE);
    f->glEnable(GL_DEPTH_TEST);
    f->glDisable(GL_BLEND);
    f->glEnable(GL_PROGRAM_POINT_SIZE);
    drawDepthSplats(objects, camera);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void SplatRenderer::drawDepthSplats(const std::vector<SplatRenderObject*>& objects, const ViewState& camera)
{
    // Every splat of every object, without level of detail or occlusion culling.
    for (SplatRenderObject* object : objects) {
        if (!object)
            continue;
        if (object->m_lodData) {
            // The settings belong to the cloud and outlive this call, so both flags are saved,
            // switched off for the draw and put back.
            LODSettings& s = object->m_lodData->settings();
            const bool lod = s.m_lodEnabled;
            const bool occlusion = s.m_occlusionCulling;
            s.m_lodEnabled = false;
            s.m_occlusionCulling = false;
            drawObject(*object, BillboardDepth, kMaskNoColor, camera, false, false, false);
            s.m_lodEnabled = lod;
            s.m_occlusionCulling = occlusion;
        } else {
            drawObject(*object, BillboardDepth, kMaskNoColor, camera, false, false, false);
        }
    }
}

// Expects DrawSplats to have set the depth function to GL_LEQUAL and the caller to have cleared
// the splat framebuffer.
void SplatRenderer::drawBlend(const std::vector<SplatRenderObject*>& objects, FBO& target, const ViewState& camera,
                              bool textured)
{
    auto* f = glFunctions("SplatRenderer::drawBlend");
    // 1. Depth pass, pushed back by the bias.
    m_splatFBO.bind();
    f->glEnable(GL_DEPTH_TEST);
    f->glDisable(GL_BLEND);
    f->glDrawBuffer(GL_NONE);
    f->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    f->glDepthMask(GL_TRUE);
    f->glEnable(GL_PROGRAM_POINT_SIZE);
    for (SplatRenderObject* object : objects) {
        if (!object)
            continue;
        if (textured) {
            if (object->m_textures) {
                object->m_textures->bind();
                object->m_textures->bindStacks();
            }
            // The bias flag is on only in this pass. If the front surface lies at distance 2.00
            // and the bias is 0.05, the stored depth is that of 2.05: in the second pass a splat
            // at 2.03 is added and one at 2.10 is rejected.
            drawObject(*object, BillboardPass1, kMaskNoColor, camera, true, false, false);
        } else {
            drawObject(*object, BillboardDepth, kMaskNoColor, camera, true, false, false);
        }
    }
    // 2. Additive accumulation of the splats within the bias of the front surface.
    f->glDrawBuffers(2, kDrawBuffers);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f->glEnable(GL_BLEND);
    // One plus one blending sums the overlapping splats, which the resolve pass then normalizes.
    // Depth writes go off so that the pushed-back surface stays fixed; otherwise the first splats
    // drawn would hide others within the bias.
    f->glBlendFunc(GL_ONE, GL_ONE);
    f->glDepthMask(GL_FALSE);
    // Reaches the shader through SetSplatUniforms and stays 1 after this call, until the next
    // DrawSplats or RenderPickIds sets it back to 0.
    m_fading = 1;
    for (SplatRenderObject* object : objects) {
        if (!object)
            continue;
        if (textured) {
            drawTextured(*object, BillboardPass2Tex, camera, false, true);
            continue;
        }
        const auto& program = m_programs[Billboard];
        if (!program)
            continue;
        SetSplatUniforms(program, *object, camera, false);
        if (object->m_arrayData)
            object->m_arrayData->draw(kMaskAll, false);
        if (object->m_lodData) {
            bool& occlusion = object->m_lodData->settings().m_occlusionCulling;
            const bool saved = occlusion;
            occlusion = false;
            // Passing true reuses the level-of-detail selection made in the depth pass, so both
            // passes work on the same splats; a new selection could add splats that have no
            // matching depth.
            object->m_lodData->draw(kMaskAll, camera, *object, program, true, false);
            occlusion = saved;
        }
        program->release();
    }
    // 3. Resolve into the target.
    f->glDepthMask(GL_TRUE);
    f->glDisable(GL_BLEND);
    m_splatFBO.release();
    normalizePass(target, camera);
}

// Draws one screen-filling quad that reads the summed colour and normal layers and writes the
// result to the target. Without the program the target is left untouched.
void SplatRenderer::normalizePass(FBO& target, const ViewState& camera)
{
    const auto& program = m_programs[Normalize];
    if (!program)
        return;
    auto* f = glFunctions("SplatRenderer::normalizePass");
    target.bind();
    f->glDisable(GL_BLEND);
    f->glDepthMask(GL_TRUE);
    // GL writes depth only while the depth test is enabled, so it stays on, and GL_ALWAYS lets
    // every fragment of the quad through whatever depth the target holds.
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthFunc(GL_ALWAYS);
    const auto& color = m_layers.layer(m_colorLayer).texture;
    const auto& normal = m_layers.layer(m_normalLayer).texture;
    color->bind();
    normal->bind();
    f->glDrawBuffers(2, kDrawBuffers);
    program->use();
    // A sampler uniform takes the unit's index and not its enum: GL_TEXTURE1 - GL_TEXTURE0 gives
    // 1.
    program->set_uniform_int("ColorTex", int(color->unit() - GL_TEXTURE0));
    program->set_uniform_int("NormalTex", int(normal->unit() - GL_TEXTURE0));
    program->set_uniform_vec3("EyeZToDepth", camera.m_eyeZToDepth);
    m_screenQuad.draw();
    program->release();
    // Restores texture unit 0 as the active one and the GL_LEQUAL comparison the splat passes rely
    // on.
    f->glActiveTexture(GL_TEXTURE0);
    f->glDepthFunc(GL_LEQUAL);
    target.release();
}

// The caller clears the pick target beforehand, which lets several clouds be drawn into it one
// after another with the depth test keeping the nearest.
void SplatRenderer::RenderPickIds(SplatRenderObject& object, FBO& pickTarget, const ViewState& camera)
{
    GLContextMap::instance().makeCurrent();
    auto* f = glFunctions("SplatRenderer::RenderPickIds");
    const auto& program = m_programs[BillboardPick];
    if (!f || !m_initialized || !program)
        return;
    pickTarget.bind();
    f->glViewport(0, 0, std::max(m_width, 1), std::max(m_height, 1));
    f->glClearDepth(1.0);
    f->glDepthMask(GL_TRUE);
    f->glDrawBuffers(2, kDrawBuffers);
    f->glEnable(GL_DEPTH_TEST);
    f->glDisable(GL_BLEND);
    f->glDepthFunc(GL_LEQUAL);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f->glEnable(GL_PROGRAM_POINT_SIZE);
    m_fading = 0;
    SetSplatUniforms(program, object, camera, false);
    // Set after SetSplatUniforms, which makes the program current. The cloud id is one value for
    // the whole draw, while the point id comes from the vertex attribute.
    program->set_uniform_vec4("ColorCloudId", pickColorUniform(object.m_pickId));
    // Array data takes part only if its settings ask for pick colours, because the pick mask needs
    // that attribute for every point.
    if (object.m_arrayData && object.m_arrayData->settings().m_pickColors)
        object.m_arrayData->draw(kMaskPick, false);
    if (object.m_lodData)
        object.m_lodData->draw(kMaskPick, camera, object, program, false, false);
    program->release();
    pickTarget.release();
}

}  // namespace Xol
