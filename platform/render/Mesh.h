#pragma once
// Triangle meshes: positions, normals, texture coordinates, vertex colours and 32-bit indices.
// A mesh is plain data; renderers share one through a shared_ptr until somebody asks for an
// instance of their own (MeshFilter::GetMesh), so editing one object never changes another.
//
// Setters copy into the storage the mesh already has, so rewriting the same number of texture
// coordinates or colours every placement of a pooled block does not touch the heap.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Platform {

struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
};

class Mesh;

// A run of a mesh's triangles and the box around them. A combined mesh is cut into parts so the
// render system can leave out the parts a camera does not see (most of a tall record tower).
struct MeshPart {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Bounds bounds;
};

// One mesh placed by a matrix, for Mesh::CombineMeshes.
struct CombineInstance {
    const Mesh* mesh = nullptr;
    Matrix4 transform{1.f};
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::shared_ptr<Mesh> Clone() const { return std::make_shared<Mesh>(*this); }

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    size_t VertexCount() const { return m_vertices.size(); }
    const std::vector<Vector3>& Vertices() const { return m_vertices; }
    const std::vector<Vector3>& Normals() const { return m_normals; }
    const std::vector<Vector2>& UV() const { return m_uv; }
    const std::vector<Color>& Colors() const { return m_colors; }
    const std::vector<uint32_t>& Triangles() const { return m_triangles; }

    // Replacing the positions recomputes the bounds; a different vertex count empties the other
    // channels and the triangles, which no longer fit. Other channels must match VertexCount()
    // (or be empty); a mismatched channel is refused with a logged error.
    void SetVertices(const std::vector<Vector3>& vertices);
    bool SetNormals(const std::vector<Vector3>& normals);
    bool SetUV(const std::vector<Vector2>& uv);
    bool SetColors(const std::vector<Color>& colors);
    // Every vertex gets `color`.
    void SetColor(const Color& color);
    // Indices past the vertex count are refused with a logged error.
    bool SetTriangles(const std::vector<uint32_t>& triangles);
    // Copies the texture coordinates into `out` (reusing its storage).
    void GetUV(std::vector<Vector2>& out) const { out.assign(m_uv.begin(), m_uv.end()); }

    void Clear();
    const Bounds& GetBounds() const { return m_bounds; }
    void RecalculateBounds();
    void RecalculateNormals();

    // Appends every instance, transformed into this mesh's space. Meshes without colours
    // contribute white vertices; without normals, zero normals; without UVs, (0, 0). The
    // appended triangles are cut into parts of PART_INSTANCES instances each.
    void CombineMeshes(const std::vector<CombineInstance>& instances);
    static constexpr size_t PART_INSTANCES = 16;
    // In index order, covering the triangles CombineMeshes added; empty for a mesh made any
    // other way (any later edit of the positions or triangles empties it).
    const std::vector<MeshPart>& Parts() const { return m_parts; }

    // True when the triangles enclose space with every face turned outward: as many triangles run
    // each edge one way as the other, and the enclosed volume is positive.
    // Seen from anywhere outside, the nearest of such a mesh's faces then faces the viewer, so
    // the faces turned away can be left out of a depth-only pass. Worked out once per version.
    bool Closed() const;

    // Bumped on every change; the GPU side re-uploads when it differs from what it holds.
    uint64_t Version() const { return m_version; }
    // Unique for the life of the process; GPU buffers are keyed by it.
    uint32_t Id() const { return m_id; }

    // Ids of meshes destroyed since the last call, so the GPU side can free their buffers.
    static void TakeReleasedIds(std::vector<uint32_t>& out);

private:
    void Touch() { ++m_version; }

    std::string m_name;
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Vector2> m_uv;
    std::vector<Color> m_colors;
    std::vector<uint32_t> m_triangles;
    std::vector<MeshPart> m_parts;
    Bounds m_bounds;
    uint64_t m_version = 1;
    mutable uint64_t m_closedVersion = 0;
    mutable bool m_closed = false;
    uint32_t m_id;
};

}  // namespace Platform
