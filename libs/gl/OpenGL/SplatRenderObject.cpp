#include "OpenGL/SplatRenderObject.h"

#include "OpenGL/GLContextMap.h"
#include "OpenGL/GLFunctions.h"
#include "OpenGL/GLSLProgram.h"
#include "OpenGL/SplatPointFormats.h"
#include "PointCloud/PointData.h"
#include "Utils/ColorConversion.h"
#include "Utils/Logger.h"
#include "Utils/StopWatch.h"
#include "Utils/LogStream.h"

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace Xol {

namespace {

// Largest single glBufferSubData of the array data.
constexpr std::int64_t kArrayChunkBytes = std::int64_t(256) << 20;

}  // namespace

// --- SplatArrayData ------------------------------------------------------------------------

void SplatArrayData::release()
{
    m_vertices.destroy();
    m_pickColors.destroy();
    m_vao.destroy();
    m_pointCount = 0;
    m_settings = Settings{};
}

void SplatArrayData::upload(const PointData& cloud, bool verbose, int threads)
{
    GLContextMap::instance().makeCurrent();
    StopWatch watch;
    const Settings requested = m_settings;
    release();
    // The settings chosen at creation stay in effect for this upload.
    m_settings = requested;
    m_pointCount = std::int64_t(cloud.size());
    if (m_pointCount == 0)
        return;
    auto* f = glFunctions("SplatArrayData::upload");
    if (!f)
        return;
    const SplatPointSources sources(cloud, m_settings.m_indexMode, m_settings.m_linearizeColors);
    std::vector<SplatArrayVertex> vertices(static_cast<std::size_t>(m_pointCount));
    const int n = threads < 1 ? omp_get_max_threads() : threads;
#pragma omp parallel for schedule(static) num_threads(n)
    for (std::int64_t i = 0; i < m_pointCount; ++i)
        pack_array_vertex(sources, std::size_t(i), vertices[std::size_t(i)]);
    watch.print("GL converted");

    const std::int64_t bytes = m_pointCount * std::int64_t(sizeof(SplatArrayVertex));
    const auto* data = reinterpret_cast<const std::uint8_t*>(vertices.data());
    m_vertices.bind();
    while (f->glGetError() != GL_NO_ERROR) {
    }
    f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
    if (f->glGetError() != GL_NO_ERROR) {
        LOG_ERROR_STREAM("ERROR: Unable to allocate " << bytes << " bytes of vertex buffer" << std::endl);
        m_vertices.release();
        m_vertices.destroy();
        m_pointCount = 0;
        return;
    }
    for (std::int64_t offset = 0; offset < bytes; offset += kArrayChunkBytes)
        f->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(std::min(kArrayChunkBytes, bytes - offset)),
                           data + offset);
    m_vertices.release();
    watch.print("GL upload");

    if (m_settings.m_pickColors) {
        std::vector<Vec4uc> colors(static_cast<std::size_t>(m_pointCount));
#pragma omp parallel for schedule(static) num_threads(n)
        for (std::int64_t i = 0; i < m_pointCount; ++i)
            colors[std::size_t(i)] = id_to_pick_color(int(i));
        m_pickColors.bind();
        f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_pointCount * 4), colors.data(), GL_STATIC_DRAW);
        m_pickColors.release();
        watch.print("GL pickcolors upload");
    }
    if (verbose) {
        LOG_DEBUG_STREAM("\n=================================================================\n" << std::endl);
        LOG_DEBUG_STREAM("\t uploaded points  : " << m_pointCount << std::endl);
        LOG_DEBUG_STREAM("\t total VBO usage  : " << double(bytes) / (1024.0 * 1024.0) << "MB" << std::endl);
        LOG_DEBUG_STREAM("\t time to upload   : " << watch.elapsedMs() << std::endl);
        LOG_DEBUG_STREAM("\n=================================================================" << std::endl);
    }
}

void SplatArrayData::bindAttributes(int mask, std::int64_t firstVertex, GLuint divisor)
{
    auto* f = glFunctions("SplatArrayData::bindAttributes");
    if (!f)
        return;
    static const SplatAttributeField fields[] = {{SplatAttrCenter, 3, GL_FLOAT, false, 0},
                                                 {SplatAttrColor, 3, GL_UNSIGNED_BYTE, false, 12},
                                                 {SplatAttrStatus, 1, GL_UNSIGNED_BYTE, true, 15},
                                                 {SplatAttrNormal, 2, GL_UNSIGNED_BYTE, false, 16},
                                                 {SplatAttrIndex, 1, GL_UNSIGNED_SHORT, true, 18},
                                                 {SplatAttrClipLine, 2, GL_UNSIGNED_BYTE, false, 20}};
    m_vao.bind();
    f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_vertices.isCreated()) {
        m_vertices.bind();
        set_splat_attributes(mask, fields, 6, GLsizei(sizeof(SplatArrayVertex)), firstVertex, divisor);
        m_vertices.release();
    }
    set_splat_pick_color_attribute(m_settings.m_pickColors ? mask : mask & ~SplatAttrPickColor, m_pickColors,
                                   firstVertex, divisor);
    m_vao.release();
}

void SplatArrayData::draw(int mask, bool instanced)
{
    auto* f = glFunctions("SplatArrayData::draw");
    if (!f || m_pointCount == 0 || !m_vertices.isCreated())
        return;
    bindAttributes(mask, 0, instanced ? 1 : 0);
    m_vao.bind();
    if (instanced)
        f->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(m_pointCount));
    else
        f->glDrawArrays(GL_POINTS, 0, GLsizei(m_pointCount));
    m_vao.release();
}

// --- SplatColorTable -----------------------------------------------------------------------

void SplatColorTable::upload(const std::vector<Vec3uc>& colors)
{
    if (colors.size() > 256)
        LOG_ERROR("Color table exceeds maximum entries (256){}", colors.size());
    GLContextMap::instance().makeCurrent();
    auto* f = glFunctions("SplatColorTable::upload");
    if (!f)
        return;
    m_entries = int(colors.size());
    if (name() == 0)
        f->glGenTextures(1, &name());
    bind();
    f->glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f->glTexImage1D(GL_TEXTURE_1D, 0, GL_SRGB, m_entries, 0, GL_RGB, GL_UNSIGNED_BYTE, colors.data());
    release();
}

void SplatColorTable::setUniforms(const std::shared_ptr<GLSL::Program>& program) const
{
    program->set_uniform_int("SplatColorTable", int(unit() - GL_TEXTURE0));
    program->set_uniform_int("SplatColorTableSize", m_entries);
}

// --- SplatTextures -------------------------------------------------------------------------

SplatTextures::SplatTextures() : Texture2D(GL_TEXTURE4)
{
    for (int i = 0; i < 4; ++i)
        m_stacks[std::size_t(i)] = std::make_unique<Texture2DArray>(GL_TEXTURE0 + 8 + GLenum(i));
}

void SplatTextures::setUniforms(const std::shared_ptr<GLSL::Program>& program) const
{
    char name[32];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof(name), "ImageStack%01d", i);
        program->set_uniform_int(name, int(m_stacks[std::size_t(i)]->unit() - GL_TEXTURE0));
    }
    program->set_uniform_int("ProjectionsSampler", int(unit() - GL_TEXTURE0));
    program->set_uniform_int("nxMatrices", m_nxMatrices);
    program->set_uniform_int("nyMatrices", m_nyMatrices);
    program->set_uniform_int("nTiles", m_nTiles);
    program->set_uniform_int("nTilesPerTexture", m_nxTiles * m_nyTiles);
    program->set_uniform_int("nxTiles", m_nxTiles);
    program->set_uniform_int("nyTiles", m_nyTiles);
    program->set_uniform_int("TileWidth", m_tileWidth);
    program->set_uniform_int("TileHeight", m_tileHeight);
    program->set_uniform_int("LayerWidth", m_layerWidth);
    program->set_uniform_int("LayerHeight", m_layerHeight);
    program->set_uniform_int("NImageStacks", m_nImageStacks);
    program->set_uniform_int("NLayerPerStack", m_nLayerPerStack);
    program->set_uniform_int("TexFormat", m_texFormat);
}

void SplatTextures::bindStacks()
{
    for (int i = 0; i < std::min(m_nImageStacks, 4); ++i)
        m_stacks[std::size_t(i)]->bind();
}

// --- SplatRenderObject ---------------------------------------------------------------------

void SplatRenderObject::createLODData(const LODSettings& settings)
{
    m_lodData = std::make_shared<SplatLODData>();
    m_lodData->settings() = settings;
}

void SplatRenderObject::createArrayData(const SplatArrayData::Settings& settings)
{
    m_arrayData = std::make_shared<SplatArrayData>(settings);
}

void SplatRenderObject::createColorTable() { m_colorTable = std::make_shared<SplatColorTable>(); }

}  // namespace Xol
