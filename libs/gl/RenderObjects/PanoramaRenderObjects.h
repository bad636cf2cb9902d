#pragma once
// The GPU object of one cube-map panorama (colour cube map, optional matte of invalid pixels,
// image points drawn over it) and the small cache of recently used panoramas from which the
// viewer takes the panorama of the scan position the camera stands in.

#include "Geometry/Matrix4x4.h"
#include "OpenGL/GLBuffers.h"
#include "OpenGL/GLTexture.h"
#include "PointCloud/CellCache.h"
#include "Utils/VectorTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Xol {

class PanoramaImage;
class PanoramaLocationList;

class PanoramaImageRenderObject
{
public:
    // A point drawn over the panorama: its direction in the panorama frame and its colour.
    struct ImagePoint
    {
        Vec3f direction;
        Vec3f color;
    };

    PanoramaImageRenderObject();
    ~PanoramaImageRenderObject();
    PanoramaImageRenderObject(const PanoramaImageRenderObject&) = delete;
    PanoramaImageRenderObject& operator=(const PanoramaImageRenderObject&) = delete;

    // Uncompressed colour faces: each side's inner tile as 8-bit RGB, rows from the bottom
    // up (the cube map's own orientation), with the given pixel format (the loader passes
    // GL_RGB). False, leaving the earlier faces uploaded, for a side without colour.
    bool upload(const PanoramaImage& panorama, int pixelFormat);
    // DXT1 faces (sampled as sRGB). False at the first side without DXT1 data; the faces
    // before it stay uploaded.
    bool uploadDXT1(const PanoramaImage& panorama);
    // A new matte cube map on unit 2 (the faces are given their size by loadMatte).
    void createMatte(int size);
    // Each side's mask over the inner tile (the margin left out, as for the colour faces) as
    // one byte per pixel, 255 where one of `bits` is set, rows flipped bottom-up. Stops at the
    // first side without mask.
    void loadMatte(const PanoramaImage& panorama, int bits);
    void setBrushColor(const Vec4f& color) { m_brushColor = color; }
    // Replaces the image points (the next upload empties them again).
    void setImagePoints(const std::vector<ImagePoint>& points);

    void bindTextures();
    void releaseTextures();
    // GL_POINTS of size 5 with the program in use.
    void drawImagePoints();

    bool hasTexture() const { return m_cubeMap.name() != 0; }
    bool hasMatte() const { return bool(mp_matte); }
    int imagePointCount() const { return m_imagePointCount; }
    // The translation of the pose: where the panorama stands in the world.
    Vec3d position() const { return Vec3d(m_pose(0, 3), m_pose(1, 3), m_pose(2, 3)); }

    Matrix4x4 m_pose;                         // panorama to world
    Vec4f m_baseColor{1.0f, 1.0f, 1.0f, 1.0f};  // "BaseColor"; its alpha fades the panorama
    TextureCubeMap m_cubeMap{GL_TEXTURE1};
    std::shared_ptr<TextureCubeMap> mp_matte;  // unit 2, one byte per pixel
    Vec4f m_brushColor{1.0f, 0.0f, 0.0f, 0.5f};

private:
    // Steps shared by both uploads: a fresh cube map name, bound, linear and clamped.
    bool beginCubeMapUpload();
    void endCubeMapUpload();
    void clearImagePoints();

    ArrayBuffer m_imagePointBuffer;
    VertexArrayObject m_imagePointArray;
    int m_imagePointCount = 0;
};

// Panorama objects by file path, least frequently used evicted first (on a tie the most
// recently inserted, never used one). Every look-up and insertion holds the cache's lock.
class PanoramaRenderObjectCache
{
public:
    using ObjectPtr = std::shared_ptr<PanoramaImageRenderObject>;

    explicit PanoramaRenderObjectCache(std::uint64_t capacity = 5) : m_cache(capacity) {}

    // One locked find-and-touch: the cached object with one more use, or nothing.
    std::optional<ObjectPtr> find(const std::string& key) { return m_cache.find(key); }
    // A present key gets the object and one more use; a new key first evicts the policy's
    // candidate when the cache is full.
    void put(const std::string& key, const ObjectPtr& object) { m_cache.put(key, object); }
    bool contains(const std::string& key) const { return m_cache.cached(key); }
    size_t size() const { return m_cache.size(); }
    void clear() { m_cache.clear(); }

    // The object of a location's panorama (loaded on demand) with the location's pose copied
    // in on every call; empty for an index outside the list or a failed load. The cache is
    // not touched for a negative index.
    ObjectPtr getForPanorama(const PanoramaLocationList& locations, const QString& dataFolder, int index);

private:
    caches::Cache<std::string, ObjectPtr> m_cache;
};

// The cached object of a panorama, else a new one from its files: DXT1 colour first, then the
// uncompressed layers, then the matte from mask bit 32. Every load logs its milliseconds. An
// object whose upload failed is returned but not cached; empty when nothing could be loaded.
std::shared_ptr<PanoramaImageRenderObject> loadPanoramaRenderObject(PanoramaRenderObjectCache& cache,
                                                                    const QString& path);

}  // namespace Xol
