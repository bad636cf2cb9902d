#pragma once
// The copy of an extracted mesh into PoissonOutput.
//
// CopyPolygons appends (it never clears): first the mesh data's in-core vertices in array order,
// then its out-of-core vertices in reading order, each through the vertex transform and
// CopyVertex; then every polygon, whatever its size, with in-core entries kept and out-of-core
// entry j renumbered to in-core count + j. Only positions and colours reach the output.
// A mesh of more than 4294967295 vertices is refused before anything is reserved or appended
// ("number of vertices exceeds max index type value ", function "CopyPolygons"). Mesh data that
// cannot be read back or names a vertex it does not hold is an error too; on every failure the
// output keeps exactly what it held before the call. Runs on the reconstruction's thread.

#include "PRLib/PRInterface.h"
#include "PRLib/PRKitServices.h"
#include "PoissonKit/CoredMeshData.h"
#include "PoissonKit/Messages.h"
#include "PoissonKit/VertexFactory.h"

#include <cstdint>
#include <utility>

namespace Xol {

// A colour component on the kit's scale 0 to 255 as a byte: c + 0.5, then at least 255 → 255,
// then at most 0 → 0, truncated. 254.4 → 254, 254.5 → 255, -3 → 0, 300 → 255, NaN → 255.
inline std::uint8_t color_byte(float c)
{
    double v = double(c) + 0.5;
    if (!(v < 255.0))
        v = 255.0;
    if (!(v > 0.0))
        v = 0.0;
    return std::uint8_t(v);
}

template <class Factory>
void CopyVertex(const Factory& factory, const typename Factory::VertexType& vertex)
{
    (void)factory;
    PoissonOutput& output = PoissonOutput::instance();
    const auto& position = vertex.template get<0>();
    output.vertices.insert(output.vertices.end(), {position[0], position[1], position[2]});
    if constexpr (prkit::VertexFactory::has_color_v<Factory>)
    {
        const auto& color = vertex.template get<Factory::part_count - 1>();
        output.colors.insert(output.colors.end(), {color_byte(color[0]), color_byte(color[1]), color_byte(color[2])});
    }
}

template <class Factory, class Index, class Transform>
void CopyPolygons(const Factory& factory, prkit::CoredMeshData<typename Factory::VertexType, Index>* mesh,
                  Transform transform)
{
    constexpr const char* kFunction = "CopyPolygons";
    const std::uint64_t inCore = mesh->in_core_points.size();
    const std::uint64_t outOfCore = mesh->out_of_core_point_count();
    check_vertex_count(inCore, outOfCore);
    const std::uint64_t polygonCount = mesh->polygon_count();

    PoissonOutput& output = PoissonOutput::instance();
    const std::size_t vertexFloats = output.vertices.size();
    const std::size_t colorBytes = output.colors.size();
    const std::size_t polygons = output.polygons.size();
    try
    {
        const std::uint64_t vertexCount = inCore + outOfCore;
        output.vertices.reserve(vertexFloats + 3 * vertexCount);
        if constexpr (prkit::VertexFactory::has_color_v<Factory>)
            output.colors.reserve(colorBytes + 3 * vertexCount);
        output.polygons.reserve(polygons + polygonCount);

        mesh->reset_iterator();
        for (const auto& vertex : mesh->in_core_points)
            CopyVertex(factory, transform(vertex));
        for (std::uint64_t j = 0; j < outOfCore; ++j)
        {
            auto vertex = factory();
            if (!mesh->next_out_of_core_point(vertex))
                PRKIT_ERROR(kPRInterfaceModule, kFunction, "Failed to read out-of-core vertex ", j, " of ", outOfCore);
            CopyVertex(factory, transform(vertex));
        }

        typename prkit::CoredMeshData<typename Factory::VertexType, Index>::Polygon polygon;
        for (std::uint64_t k = 0; k < polygonCount; ++k)
        {
            if (!mesh->next_polygon(polygon))
                PRKIT_ERROR(kPRInterfaceModule, kFunction, "Failed to read polygon ", k, " of ", polygonCount);
            std::vector<std::uint32_t> indices(polygon.size());
            for (std::size_t e = 0; e < polygon.size(); ++e)
            {
                const std::uint64_t idx = std::uint64_t(polygon[e].idx);
                if (idx >= (polygon[e].inCore ? inCore : outOfCore))
                    PRKIT_ERROR(kPRInterfaceModule, kFunction, "Polygon names a missing vertex: ", idx,
                                polygon[e].inCore ? " (in core)" : " (out of core)");
                indices[e] = std::uint32_t(polygon[e].inCore ? idx : inCore + idx);
            }
            output.polygons.push_back(std::move(indices));
        }
    }
    catch (...)
    {
        output.vertices.resize(vertexFloats);
        output.colors.resize(colorBytes);
        output.polygons.resize(polygons);
        throw;
    }
}

}  // namespace Xol
