#include "Data/SurfaceElement.h"

#include "Data/RenderObjectFactory.h"
#include "Data/UserLabels.h"
#include "Geometry/Polygon3D.h"
#include "Utils/Logger.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <iostream>

namespace Xol {

namespace {

QString boundary_key(size_t index)
{
    return QString::asprintf("Boundary%06d", static_cast<int>(index));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// SurfaceBoundary

SurfaceBoundary::SurfaceBoundary()
{
    create_render_object(SurfaceBoundaryEntry, true);
}

SurfaceBoundary::SurfaceBoundary(const std::vector<ConstraintVertex>& v)
{
    create_render_object(SurfaceBoundaryEntry, true);
    set_vertices(v);
}

SurfaceBoundary::SurfaceBoundary(const SurfaceBoundary& other) : DrawableData()
{
    create_render_object(SurfaceBoundaryEntry, true);
    *this = other;
}

SurfaceBoundary& SurfaceBoundary::operator=(const SurfaceBoundary& other)
{
    if (this == &other)
        return *this;
    vertices = other.vertices;
    m_vertexState = other.m_vertexState;
    m_edgeState = other.m_edgeState;
    recount(m_vertexState, m_vertexStateCounts);
    recount(m_edgeState, m_edgeStateCounts);
    m_hovered = other.m_hovered;
    m_textsVisible = other.m_textsVisible;
    return *this;
}

SurfaceBoundary::~SurfaceBoundary() = default;

void SurfaceBoundary::set_vertices(const std::vector<ConstraintVertex>& v)
{
    if (&v != &vertices)
        vertices = v;
    m_vertexState.assign(vertices.size(), 0);
    m_edgeState.assign(vertices.size(), 0);
    recount(m_vertexState, m_vertexStateCounts);
    recount(m_edgeState, m_edgeStateCounts);
}

void SurfaceBoundary::recount(const std::vector<uint8_t>& state, std::array<uint64_t, 3>& counts)
{
    counts = {0, 0, 0};
    for (const uint8_t b : state) {
        counts[1] += b & 1u;
        counts[2] += (b >> 1) & 1u;
    }
}

bool SurfaceBoundary::apply_bits(std::vector<uint8_t>& state, uint8_t bits, bool on)
{
    bool changed = false;
    for (uint8_t& b : state) {
        const uint8_t next = on ? static_cast<uint8_t>(b | bits) : static_cast<uint8_t>(b & ~bits);
        if (next != b) {
            b = next;
            changed = true;
        }
    }
    return changed;
}

void SurfaceBoundary::set_state_bits(uint8_t bits, bool on)
{
    const bool vertexChanged = apply_bits(m_vertexState, bits, on);
    const bool edgeChanged = apply_bits(m_edgeState, bits, on);
    if (!vertexChanged && !edgeChanged)
        return;
    recount(m_vertexState, m_vertexStateCounts);
    recount(m_edgeState, m_edgeStateCounts);
    update_render_object();
}

void SurfaceBoundary::set_vertex_state_bits(uint8_t bits, bool on)
{
    if (!apply_bits(m_vertexState, bits, on))
        return;
    recount(m_vertexState, m_vertexStateCounts);
    update_render_object();
}

void SurfaceBoundary::set_edge_state_bits(uint8_t bits, bool on)
{
    if (!apply_bits(m_edgeState, bits, on))
        return;
    recount(m_edgeState, m_edgeStateCounts);
    update_render_object();
}

void SurfaceBoundary::set_vertex_flag(size_t index, uint8_t bits, bool on)
{
    if (index >= m_vertexState.size())
        return;
    uint8_t& b = m_vertexState[index];
    const uint8_t next = on ? static_cast<uint8_t>(b | bits) : static_cast<uint8_t>(b & ~bits);
    if (next == b)
        return;
    b = next;
    recount(m_vertexState, m_vertexStateCounts);
    update_render_object();
}

bool SurfaceBoundary::has_state_bits(size_t index, uint8_t bits) const
{
    return index < m_vertexState.size() && (m_vertexState[index] & bits) != 0;
}

bool SurfaceBoundary::has_edge_state_bits(size_t index, uint8_t bits) const
{
    return index < m_edgeState.size() && (m_edgeState[index] & bits) != 0;
}

uint64_t SurfaceBoundary::vertex_state_count(int bit) const
{
    return bit == 1 || bit == 2 ? m_vertexStateCounts[static_cast<size_t>(bit)] : 0;
}

uint64_t SurfaceBoundary::edge_state_count(int bit) const
{
    return bit == 1 || bit == 2 ? m_edgeStateCounts[static_cast<size_t>(bit)] : 0;
}

bool SurfaceBoundary::set_hovered(bool value)
{
    const bool changed = m_hovered != value;
    m_hovered = value;
    return changed;
}

bool SurfaceBoundary::set_texts_visible(bool value)
{
    const bool changed = m_textsVisible != value;
    m_textsVisible = value;
    return changed;
}

void SurfaceBoundary::to_polygon3d(Polygon3D& out) const
{
    boundary_to_polygon3d(vertices, out);
}

// ---------------------------------------------------------------------------------------
// SurfaceElement

SurfaceElement::SurfaceElement(int32_t elementId) : id(elementId)
{
    create_render_object(SurfaceElementEntry, true);
}

SurfaceElement::SurfaceElement(int32_t elementId, Scratch) : id(elementId) {}

SurfaceElement::SurfaceElement(int32_t elementId, const SurfaceElement& other) : SurfaceElement(elementId)
{
    architectural_info = other.architectural_info;
    properties = other.properties;
    label_hashes = other.label_hashes;
    if (!copy_boundaries_from(other))
        LOG_ERROR("SurfaceElement could not be constructed from other instance");
    update_triangulation();
}

SurfaceElement::~SurfaceElement() = default;

std::shared_ptr<SurfaceElement> SurfaceElement::record_copy() const
{
    std::shared_ptr<SurfaceElement> copy(new SurfaceElement(id, Scratch{}));
    copy->architectural_info = architectural_info;
    copy->properties = properties;
    copy->label_hashes = label_hashes;
    copy->boundaries.reserve(boundaries.size());
    for (const SurfaceBoundary& b : boundaries) {
        copy->boundaries.emplace_back();
        copy->boundaries.back().set_vertices(b.vertices);
    }
    copy->area = area;
    return copy;
}

std::shared_ptr<SurfaceElement> SurfaceElement::from_record_copy(const SurfaceElement& record)
{
    auto element = std::make_shared<SurfaceElement>(record.id);
    element->architectural_info = record.architectural_info;
    element->properties = record.properties;
    element->label_hashes = record.label_hashes;
    element->boundaries.reserve(record.boundaries.size());
    for (const SurfaceBoundary& b : record.boundaries) {
        element->boundaries.emplace_back();
        element->boundaries.back().set_vertices(b.vertices);
    }
    element->update_triangulation();
    return element;
}

bool SurfaceElement::copy_boundaries_from(const SurfaceElement& other)
{
    // Own boundaries are reused so that they keep their render-object sets.
    if (boundaries.size() > other.boundaries.size())
        boundaries.erase(boundaries.begin() + static_cast<std::ptrdiff_t>(other.boundaries.size()), boundaries.end());
    boundaries.reserve(other.boundaries.size());
    while (boundaries.size() < other.boundaries.size())
        boundaries.emplace_back();
    for (size_t i = 0; i < other.boundaries.size(); ++i)
        boundaries[i].set_vertices(other.boundaries[i].vertices);
    return update_triangulation();
}

std::unique_ptr<SurfaceElement> SurfaceElement::backup() const
{
    std::unique_ptr<SurfaceElement> copy(new SurfaceElement(0, Scratch{}));
    if (!copy->copy_boundaries_from(*this))
        LOG_ERROR("Backup own boundaries failed. This should not happen.");
    return copy;
}

void SurfaceElement::restore(const SurfaceElement& saved)
{
    if (!copy_boundaries_from(saved))
        LOG_ERROR("Restore own boundaries failed. This should not happen.");
}

bool SurfaceElement::set_boundaries(const std::vector<std::vector<ConstraintVertex>>& polygons)
{
    if (polygons.size() != boundaries.size()) {
        LOG_WARNING("set_boundaries: size mismatch");
        return false;
    }
    if (polygons.empty() || polygons.front().size() < 3) {
        LOG_WARNING("set_boundaries: primary boundary < 3");
        return false;
    }
    const std::unique_ptr<SurfaceElement> saved = backup();

    boundaries.clear();
    boundaries.reserve(polygons.size());
    for (const auto& polygon : polygons) {
        if (polygon.size() < 3)
            continue;
        boundaries.emplace_back();
        boundaries.back().set_vertices(polygon);
    }
    if (update_triangulation())
        return true;
    restore(*saved);
    return false;
}

bool SurfaceElement::replace_boundary(const std::vector<ConstraintVertex>& vertices, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= boundaries.size())
        return false;
    const std::unique_ptr<SurfaceElement> saved = backup();
    boundaries[static_cast<size_t>(index)].set_vertices(vertices);
    if (update_triangulation())
        return true;
    restore(*saved);
    return false;
}

bool SurfaceElement::remove_boundaries(const std::vector<bool>& remove)
{
    // A list shorter than the boundaries keeps the boundaries it does not mention.
    size_t kept = 0;
    for (size_t a = 0; a < boundaries.size(); ++a) {
        if (a < remove.size() && remove[a])
            continue;
        if (kept != a)
            boundaries[kept] = boundaries[a];
        ++kept;
    }
    boundaries.erase(boundaries.begin() + static_cast<std::ptrdiff_t>(kept), boundaries.end());
    return update_triangulation();
}

bool SurfaceElement::flip_orientation()
{
    for (auto& boundary : boundaries) {
        std::vector<ConstraintVertex> reversed(boundary.vertices.rbegin(), boundary.vertices.rend());
        boundary.set_vertices(reversed);
    }
    return update_triangulation();
}

void SurfaceElement::set_all_state_bit1(bool on)
{
    for (auto& boundary : boundaries)
        boundary.set_all_state_bit1(on);
}

void SurfaceElement::set_all_state_bit2(bool on)
{
    for (auto& boundary : boundaries)
        boundary.set_all_state_bit2(on);
}

// ---------------------------------------------------------------------------------------
// Stored form

void SurfaceElement::to_json(QJsonObject& json) const
{
    json.insert("NumBoundaries", static_cast<qint64>(boundaries.size()));
    for (size_t i = 0; i < boundaries.size(); ++i) {
        QJsonArray array;
        for (const auto& vertex : boundaries[i].vertices) {
            QJsonObject v;
            vertex.to_json(v);
            array.append(v);
        }
        json.insert(boundary_key(i), array);
    }

    write_labelled_properties(properties, label_hashes, json);

    QJsonObject info;
    if (architectural_info.to_json(info) && !info.isEmpty())
        json.insert("ArchitecturalInfo", info);
}

bool SurfaceElement::from_json(const QJsonObject& json)
{
    boundaries.clear();
    if (!json.contains("NumBoundaries"))
        return false;
    // Every boundary beyond the object's member count would be missing and empty; such a
    // count is refused instead of allocating for it.
    const qint64 count = std::max<qint64>(0, json.value("NumBoundaries").toInteger(0));
    if (count > json.size()) {
        LOG_ERROR("SurfaceElement: NumBoundaries {} exceeds the stored boundaries", count);
        return false;
    }

    boundaries.reserve(static_cast<size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        boundaries.emplace_back();
        const QJsonArray array = json.value(boundary_key(static_cast<size_t>(i))).toArray();
        std::vector<ConstraintVertex> vertices;
        vertices.reserve(static_cast<size_t>(array.size()));
        for (const QJsonValue& entry : array) {
            ConstraintVertex vertex;
            vertex.from_json(entry.toObject());
            vertices.push_back(std::move(vertex));
        }
        boundaries.back().set_vertices(vertices);
    }

    read_labelled_properties(json, properties, label_hashes);

    architectural_info.clear();
    if (json.contains("ArchitecturalInfo"))
        return architectural_info.from_json(json.value("ArchitecturalInfo").toObject());
    return true;
}

}  // namespace Xol
