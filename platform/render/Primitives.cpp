/*
 * Builds a unit box and a unit quad as meshes, with positions, normals, texture coordinates, white
 * vertex colour and triangle indices. The box comes from a vertex table and a face table: a loop
 * over the faces writes the normals and has AddFace split each face into two triangles, with the
 * winding worked out from the face's normal. The vertex, face and texture tables are tied together
 * by index, so reordering one means reordering the others. Both builders return a newly made mesh.
 */
#include "platform/render/Primitives.h"

#include <array>

namespace Platform::Primitives {

namespace {

struct Face {
    std::array<uint32_t, 4> cycle;  // the four corners in order around the face
    Vector3 normal;
};

// Two triangles per face, wound so they face along the face's normal.
void AddFace(const std::vector<Vector3>& v, const Face& face, std::vector<uint32_t>& out) {
    const auto& c = face.cycle;
    // The cross product of two edges shows which way the listed order faces; if that is against
    // the normal, both triangles are reversed. The +z face lists 0, 1, 3, 2, whose cross product
    // points to -z, so it becomes 0, 3, 1 and 0, 2, 3.
    const bool outward = glm::dot(glm::cross(v[c[1]] - v[c[0]], v[c[2]] - v[c[0]]), face.normal) > 0.f;
    const std::array<uint32_t, 6> tris = outward ? std::array<uint32_t, 6>{c[0], c[1], c[2], c[0], c[2], c[3]}
                                                 : std::array<uint32_t, 6>{c[0], c[2], c[1], c[0], c[3], c[2]};
    out.insert(out.end(), tris.begin(), tris.end());
}

}  // namespace

std::shared_ptr<Mesh> CreateBox() {
    constexpr float H = 0.5f;
    const std::vector<Vector3> vertices = {
        {+H, -H, +H}, {-H, -H, +H}, {+H, +H, +H}, {-H, +H, +H},  // 0-3   +z
        {+H, +H, -H}, {-H, +H, -H},                              // 4,5   +y
        {+H, -H, -H}, {-H, -H, -H},                              // 6,7   -z
        {+H, +H, +H}, {-H, +H, +H},                              // 8,9   +y
        {+H, +H, -H}, {-H, +H, -H},                              // 10,11 -z
        {+H, -H, -H}, {+H, -H, +H}, {-H, -H, +H}, {-H, -H, -H},  // 12-15 -y
        {-H, -H, +H}, {-H, +H, +H}, {-H, +H, -H}, {-H, -H, -H},  // 16-19 -x
        {+H, -H, -H}, {+H, +H, -H}, {+H, +H, +H}, {+H, -H, +H},  // 20-23 +x
    };
    // Corners must follow the perimeter, hence 0, 1, 3, 2: in plain order the step from 1 to 2
    // would cut across the diagonal.
    const std::array<Face, 6> faces = {{
        {{0, 1, 3, 2}, {0.f, 0.f, 1.f}},
        {{4, 5, 9, 8}, {0.f, 1.f, 0.f}},
        {{6, 7, 11, 10}, {0.f, 0.f, -1.f}},
        {{12, 13, 14, 15}, {0.f, -1.f, 0.f}},
        {{16, 17, 18, 19}, {-1.f, 0.f, 0.f}},
        {{20, 21, 22, 23}, {1.f, 0.f, 0.f}},
    }};
    std::vector<Vector3> normals(vertices.size());
    std::vector<uint32_t> triangles;
    for (const Face& face : faces) {
        // No vertex belongs to two faces, so no normal is overwritten.
        for (uint32_t i : face.cycle) normals[i] = face.normal;
        AddFace(vertices, face, triangles);
    }
    // A unit tile on every face, in the layout above (X = Y = Z = 1).
    const std::vector<Vector2> uv = {
        {0, 0}, {0, 1}, {1, 0}, {1, 1},  // 0-3
        {0, 0}, {0, 1},                  // 4,5
        {0, 0}, {0, 1},                  // 6,7
        {1, 0}, {1, 1},                  // 8,9
        {1, 0}, {1, 1},                  // 10,11
        {0, 0}, {1, 0}, {1, 1}, {0, 1},  // 12-15
        {0, 1}, {1, 1}, {1, 0}, {0, 0},  // 16-19
        {0, 0}, {1, 0}, {1, 1}, {0, 1},  // 20-23
    };
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Box");
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUV(uv);
    mesh->SetColor(Color(1.f));
    mesh->SetTriangles(triangles);
    return mesh;
}

std::shared_ptr<Mesh> CreateQuad() {
    constexpr float H = 0.5f;
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Quad");
    mesh->SetVertices({{-H, -H, 0.f}, {H, -H, 0.f}, {H, H, 0.f}, {-H, H, 0.f}});
    mesh->SetNormals(std::vector<Vector3>(4, Vector3(0.f, 0.f, -1.f)));
    mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetColor(Color(1.f));
    // Counter-clockwise seen from -z.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

}  // namespace Platform::Primitives
