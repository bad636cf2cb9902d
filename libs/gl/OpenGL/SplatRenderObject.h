#pragma once
// The GPU side of one splat cloud: the object the splat renderer draws, with its optional
// level-of-detail data, flat vertex array, colour table and projected textures.

#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLMatrix.h"
#include "OpenGL/GLTexture.h"
#include "OpenGL/SplatLOD.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Xol {

class PointData;
namespace GLSL {
class Program;
}

// The whole cloud as one array of 24-byte vertices.
class SplatArrayData {
public:
    struct Settings
    {
        bool m_linearizeColors = true;
        int m_indexMode = 1;
        bool m_pickColors = false;  // per-point pick colours (attribute bit 128)
    };

    SplatArrayData() = default;
    explicit SplatArrayData(const Settings& settings) : m_settings(settings) {}

    // Packs and uploads the cloud (threads < 1: the OpenMP maximum).
    void upload(const PointData& cloud, bool verbose = false, int threads = 0);
    // Draws every point as a point, or instanced as a 4-vertex strip per point.
    void draw(int mask, bool instanced);
    void bindAttributes(int mask, std::int64_t firstVertex, GLuint divisor);
    // Deletes the buffers, count 0, default settings.
    void release();

    Settings& settings() { return m_settings; }
    std::int64_t pointCount() const { return m_pointCount; }

private:
    Settings m_settings;
    std::int64_t m_pointCount = 0;
    ArrayBuffer m_vertices;
    ArrayBuffer m_pickColors;
    VertexArrayObject m_vao;
};

// A colour lookup table of up to 256 RGB entries, on texture unit 7.
class SplatColorTable : public Texture1D {
public:
    SplatColorTable() : Texture1D(GL_TEXTURE7) {}
    // RGB byte triples; more than 256 entries are logged as an error and uploaded anyway.
    void upload(const std::vector<Vec3uc>& colors);
    void setUniforms(const std::shared_ptr<GLSL::Program>& program) const;
    int entryCount() const { return m_entries; }

private:
    int m_entries = 0;
};

// Textures projected onto the splats: a projection texture on unit 4 and four image stacks.
class SplatTextures : public Texture2D {
public:
    SplatTextures();
    void setUniforms(const std::shared_ptr<GLSL::Program>& program) const;
    void bindStacks();

    std::array<std::unique_ptr<Texture2DArray>, 4> m_stacks;
    int m_tileWidth = 256;
    int m_tileHeight = 256;
    int m_nxTiles = 0;
    int m_nyTiles = 0;
    int m_nTiles = 0;
    int m_nxMatrices = 0;
    int m_nyMatrices = 0;
    int m_layerWidth = 0;
    int m_layerHeight = 0;
    int m_nImageStacks = 0;
    int m_nLayerPerStack = 0;
    int m_texFormat = 0;
};

class SplatRenderObject : public RenderObjectProperties {
public:
    // A new level-of-detail data object with a copy of the settings (not yet uploaded).
    void createLODData(const LODSettings& settings);
    void createArrayData(const SplatArrayData::Settings& settings);
    void createColorTable();

    std::shared_ptr<SplatLODData> m_lodData;
    std::shared_ptr<SplatTextures> m_textures;
    std::shared_ptr<SplatArrayData> m_arrayData;
    std::shared_ptr<SplatColorTable> m_colorTable;
    int m_pointSize = -1;
    float m_radiusDistanceScaling = -1.0f;
    float m_colorBlend = 0.0f;
    int m_indexMinimum = 0;
    int m_indexMaximum = 65535;
};

}  // namespace Xol
