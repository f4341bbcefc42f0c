/*
 * Stores the vertex channels and triangles of meshes, keeps their bounds, and merges many placed
 * meshes into one. A change to the channels or indices bumps the version, which tells the cached
 * closed test and the GPU side that their results are stale. Positions have to be set first: the
 * other channels and the indices are checked against the vertex count, and a new count empties
 * them. Ids are handed out on construction and queued on destruction until TakeReleasedIds
 * collects them.
 */
#include "platform/render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/core/Debug.h"

namespace Platform {

namespace {

// Counts up without taking ids back, so a buffer still held for a destroyed mesh is not mistaken
// for a new mesh's.
uint32_t s_nextMeshId = 1;

// Never destroyed: objects held in statics release their ids during exit, after ordinary
// statics are gone.
std::vector<uint32_t>& ReleasedIds() {
    static auto* s_released = new std::vector<uint32_t>();
    return *s_released;
}

// An empty channel passes, since a mesh may go without it. The setters test before they assign, so
// a refused channel leaves both data and version untouched.
template <class T>
bool CheckChannel(const Mesh& mesh, const std::vector<T>& channel, const char* what) {
    if (channel.empty() || channel.size() == mesh.VertexCount()) return true;
    Debug::LogError(fmt::format("Mesh '{}': {} has {} entries for {} vertices; the channel is left as it was",
                                mesh.Name(), what, channel.size(), mesh.VertexCount()));
    return false;
}

// An edge by the bits of its two end positions: corners shared by faces with vertices of their
// own (a box's 24) meet where their positions are the same values.
using EdgeKey = std::array<uint32_t, 6>;

// Direction is part of the key: Edge(a, b) and Edge(b, a) differ unless both ends coincide.
EdgeKey Edge(const Vector3& from, const Vector3& to) {
    EdgeKey key;
    std::memcpy(key.data(), &from[0], 3 * sizeof(float));
    std::memcpy(key.data() + 3, &to[0], 3 * sizeof(float));
    return key;
}

// Where two faces with matching winding meet, one walks the shared edge from a to b and the other
// from b to a. Over a closed surface the list of directed edges therefore holds the same keys as
// the list of their reverses.
bool EnclosesOutward(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& triangles) {
    if (triangles.empty()) return false;
    // Kept between calls: meshes change at most a few times a round.
    static std::vector<EdgeKey> s_edges, s_reversed;
    s_edges.clear();
    s_reversed.clear();
    double volume = 0.0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3* corner[3] = {&vertices[triangles[t]], &vertices[triangles[t + 1]], &vertices[triangles[t + 2]]};
        for (int e = 0; e < 3; ++e) {
            const Vector3& a = *corner[e];
            const Vector3& b = *corner[(e + 1) % 3];
            s_edges.push_back(Edge(a, b));
            s_reversed.push_back(Edge(b, a));
        }
        // Six times the signed volume of the tetrahedron between the origin and this face: corners
        // (1,0,0), (0,1,0), (0,0,1) give 1 for a volume of 1/6. Over a closed mesh the parts
        // outside it cancel, wherever the origin lies.
        volume += static_cast<double>(glm::dot(*corner[0], glm::cross(*corner[1], *corner[2])));
    }
    // Written as a negation so that a NaN volume fails too, along with flat and inside-out meshes.
    if (!(volume > 0.0)) return false;
    // Sorted, the lists compare without regard to triangle order but still count duplicates. An
    // edge used by one face alone has no partner and makes them differ.
    std::sort(s_edges.begin(), s_edges.end());
    std::sort(s_reversed.begin(), s_reversed.end());
    return s_edges == s_reversed;
}

}  // namespace

bool Mesh::Closed() const {
    // The cached version starts at 0 and the mesh's at 1, so the first call computes the answer.
    if (m_closedVersion != m_version) {
        m_closed = EnclosesOutward(m_vertices, m_triangles);
        m_closedVersion = m_version;
    }
    return m_closed;
}

Mesh::Mesh() : m_id(s_nextMeshId++) {}

// The copy takes a new id, starts again at version 1 and leaves the cached closed result behind,
// so it gets GPU buffers of its own.
Mesh::Mesh(const Mesh& other)
    : m_name(other.m_name),
      m_vertices(other.m_vertices),
      m_normals(other.m_normals),
      m_uv(other.m_uv),
      m_colors(other.m_colors),
      m_triangles(other.m_triangles),
      m_parts(other.m_parts),
      m_bounds(other.m_bounds),
      m_id(s_nextMeshId++) {}

Mesh::~Mesh() { ReleasedIds().push_back(m_id); }

void Mesh::TakeReleasedIds(std::vector<uint32_t>& out) {
    // Cleared before the swap because this storage becomes the new queue; old ids left in it would
    // be reported again.
    out.clear();
    std::swap(out, ReleasedIds());
}

void Mesh::SetVertices(const std::vector<Vector3>& vertices) {
    if (vertices.size() != m_vertices.size()) {
        // The other channels no longer describe these vertices.
        m_normals.clear();
        m_uv.clear();
        m_colors.clear();
        m_triangles.clear();
    }
    m_vertices.assign(vertices.begin(), vertices.end());
    // The parts' boxes were measured on the old positions and could hide triangles that have
    // moved.
    m_parts.clear();
    RecalculateBounds();
    Touch();
}

bool Mesh::SetNormals(const std::vector<Vector3>& normals) {
    if (!CheckChannel(*this, normals, "normals")) return false;
    m_normals.assign(normals.begin(), normals.end());
    Touch();
    return true;
}

bool Mesh::SetUV(const std::vector<Vector2>& uv) {
    if (!CheckChannel(*this, uv, "texture coordinates")) return false;
    m_uv.assign(uv.begin(), uv.end());
    Touch();
    return true;
}

bool Mesh::SetColors(const std::vector<Color>& colors) {
    if (!CheckChannel(*this, colors, "colours")) return false;
    m_colors.assign(colors.begin(), colors.end());
    Touch();
    return true;
}

void Mesh::SetColor(const Color& color) {
    m_colors.assign(m_vertices.size(), color);
    Touch();
}

bool Mesh::SetTriangles(const std::vector<uint32_t>& triangles) {
    const size_t count = m_vertices.size();
    // RecalculateNormals and EnclosesOutward look vertices up without checking, so a bad index
    // must not get in. With 4 vertices, {0, 1, 4} is refused, and so is a list of 5 indices.
    if (triangles.size() % 3 != 0 ||
        std::any_of(triangles.begin(), triangles.end(), [count](uint32_t i) { return i >= count; })) {
        Debug::LogError(fmt::format("Mesh '{}': {} indices are not whole triangles over {} vertices; ignored",
                                    m_name, triangles.size(), count));
        return false;
    }
    m_triangles.assign(triangles.begin(), triangles.end());
    m_parts.clear();
    Touch();
    return true;
}

void Mesh::Clear() {
    m_vertices.clear();
    m_normals.clear();
    m_uv.clear();
    m_colors.clear();
    m_triangles.clear();
    m_parts.clear();
    m_bounds = {};
    Touch();
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x from 2 to 6 gives centre 4
    // and extent 2.
    Vector3 lo = m_vertices[0], hi = m_vertices[0];
    for (const Vector3& v : m_vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    m_bounds.center = (lo + hi) * 0.5f;
    m_bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    m_normals.assign(m_vertices.size(), Vector3(0.f));
    for (size_t t = 0; t + 2 < m_triangles.size(); t += 3) {
        const uint32_t a = m_triangles[t], b = m_triangles[t + 1], c = m_triangles[t + 2];
        // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more
        // in the normal of a shared vertex.
        const Vector3 n = glm::cross(m_vertices[b] - m_vertices[a], m_vertices[c] - m_vertices[a]);
        m_normals[a] += n;
        m_normals[b] += n;
        m_normals[c] += n;
    }
    for (Vector3& n : m_normals) {
        const float length = glm::length(n);
        // A vertex no triangle uses, or whose face normals cancel out, points up instead of
        // dividing by zero.
        n = length > 0.f ? n / length : Vector3(0.f, 1.f, 0.f);
    }
    Touch();
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& instances) {
    size_t vertexTotal = m_vertices.size(), indexTotal = m_triangles.size();
    for (const CombineInstance& instance : instances) {
        if (!instance.mesh) continue;
        vertexTotal += instance.mesh->VertexCount();
        indexTotal += instance.mesh->Triangles().size();
    }
    // Keep every channel the same length, whatever the sources carried.
    const size_t before = m_vertices.size();
    m_normals.resize(before, Vector3(0.f));
    m_uv.resize(before, Vector2(0.f));
    m_colors.resize(before, Color(1.f));
    m_vertices.reserve(vertexTotal);
    m_normals.reserve(vertexTotal);
    m_uv.reserve(vertexTotal);
    m_colors.reserve(vertexTotal);
    m_triangles.reserve(indexTotal);
    // 40 instances make 40 / 16 + 1 = 3 parts, of 16, 16 and 8.
    m_parts.reserve(m_parts.size() + instances.size() / PART_INSTANCES + 1);

    size_t inPart = 0;
    Vector3 partLo(0.f), partHi(0.f);
    // Fills in the open part, whose index count and box are known only once its last instance is
    // in. With inPart at 0 no part is open, so the final call may find nothing to do.
    auto closePart = [&] {
        if (inPart == 0) return;
        MeshPart& part = m_parts.back();
        part.indexCount = static_cast<uint32_t>(m_triangles.size()) - part.firstIndex;
        part.bounds.center = (partLo + partHi) * 0.5f;
        part.bounds.extents = (partHi - partLo) * 0.5f;
        inPart = 0;
    };
    for (const CombineInstance& instance : instances) {
        const Mesh* source = instance.mesh;
        // Appending a mesh to itself would grow the very vectors being read.
        if (!source || source == this) continue;
        // Taken before the source's vertices are appended, to shift its indices: after 24
        // vertices, source index 3 becomes 27.
        const uint32_t base = static_cast<uint32_t>(m_vertices.size());
        if (inPart == 0) {
            m_parts.push_back({static_cast<uint32_t>(m_triangles.size()), 0, {}});
            // An inside-out box, so the first vertex sets both corners.
            partLo = Vector3(1e30f);
            partHi = Vector3(-1e30f);
        }
        // The inverse transpose keeps normals perpendicular to their faces under uneven scale:
        // scaling x by 2 turns (1,1,0) into (0.5,1,0) before normalising.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(instance.transform)));
        const size_t n = source->VertexCount();
        for (size_t i = 0; i < n; ++i) {
            m_vertices.push_back(Vector3(instance.transform * Vector4(source->m_vertices[i], 1.f)));
            partLo = glm::min(partLo, m_vertices.back());
            partHi = glm::max(partHi, m_vertices.back());
            if (i < source->m_normals.size()) {
                const Vector3 normal = normalMatrix * source->m_normals[i];
                const float length = glm::length(normal);
                m_normals.push_back(length > 0.f ? normal / length : normal);
            } else {
                m_normals.push_back(Vector3(0.f));
            }
            m_uv.push_back(i < source->m_uv.size() ? source->m_uv[i] : Vector2(0.f));
            m_colors.push_back(i < source->m_colors.size() ? source->m_colors[i] : Color(1.f));
        }
        // A mirroring matrix turns the faces inside out; swap two corners to keep them facing out.
        const bool mirrored = glm::determinant(glm::mat3(instance.transform)) < 0.f;
        const std::vector<uint32_t>& tris = source->m_triangles;
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            m_triangles.push_back(base + tris[t]);
            m_triangles.push_back(base + (mirrored ? tris[t + 2] : tris[t + 1]));
            m_triangles.push_back(base + (mirrored ? tris[t + 1] : tris[t + 2]));
        }
        if (++inPart == PART_INSTANCES) closePart();
    }
    closePart();
    RecalculateBounds();
    Touch();
}

}  // namespace Platform
