#include "game/screens/ModelView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"

namespace Tavrin {

using namespace Platform;

namespace {
// Towards the light, in view space: from the upper left of the picture, a little in front.
const Vector3 LIGHT = glm::normalize(Vector3(0.45f, 0.8f, 0.55f));
constexpr float AMBIENT = 0.58f;
constexpr float DIFFUSE = 0.42f;
// Share of the rectangle's smaller side the fitted model spans.
constexpr float FILL = 0.96f;

Matrix4 LocalMatrix(const Transform& t) {
    Matrix4 m = glm::translate(Matrix4(1.f), t.LocalPosition());
    m *= glm::mat4_cast(t.LocalRotation());
    return glm::scale(m, t.LocalScale());
}

// A box-filtered copy no larger than `side` texels a side (RGBA, rows as they come).
std::vector<uint8_t> Shrunk(const Texture& texture, int side, int& width, int& height) {
    const int step = std::max(1, std::max(texture.Width(), texture.Height()) / side);
    width = std::max(1, texture.Width() / step);
    height = std::max(1, texture.Height() / step);
    const std::vector<uint8_t>& in = texture.Pixels();
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < step; ++dy) {
                    for (int dx = 0; dx < step; ++dx) {
                        const size_t at = (static_cast<size_t>(y * step + dy) * texture.Width() + (x * step + dx)) * 4 + c;
                        sum += in[at];
                    }
                }
                out[(static_cast<size_t>(y) * width + x) * 4 + c] = static_cast<uint8_t>(sum / (step * step));
            }
        }
    }
    return out;
}
}  // namespace

void ModelView::SetModel(Object* model) {
    m_model = Ref<Object>(model);
    m_sprites.clear();
    if (model) model->SetLayerRecursively(Layers::NameToLayer("UI"));
    Fit();
    SetGeometryDirty();
}

void ModelView::SetAngles(float yaw, float pitch) {
    m_view = glm::mat4_cast(QuaternionFromEuler(Vector3(pitch, 0.f, 0.f))) * glm::mat4_cast(QuaternionFromEuler(Vector3(0.f, yaw, 0.f)));
    SetGeometryDirty();
}

void ModelView::OnUpdate() {
    // The model animates on its own; its picture is taken anew for every frame drawn.
    if (m_model.Get()) SetGeometryDirty();
}

Matrix4 ModelView::ModelMatrix(const Renderer& renderer) const {
    const Transform* root = &m_model.Get()->GetTransform();
    Matrix4 m(1.f);
    for (const Transform* t = &renderer.GetTransform(); t; t = t->Parent()) {
        m = LocalMatrix(*t) * m;
        if (t == root) break;
    }
    return m;
}

void ModelView::Fit() {
    m_fitRadius = 0.f;
    Object* model = m_model.Get();
    if (!model) return;
    model->GetComponentsInChildren(m_renderers, true);
    Vector3 lo(1e30f), hi(-1e30f);
    for (Renderer* r : m_renderers) {
        const Mesh* mesh = r->RenderMesh();
        if (!mesh || mesh->VertexCount() == 0) continue;
        const Matrix4 m = ModelMatrix(*r);
        for (const Vector3& v : mesh->Vertices()) {
            const Vector3 p(m * Vector4(v, 1.f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    m_renderers.clear();
    if (lo.x > hi.x) return;
    // A sphere round the box: the zoom stays put however the model turns.
    m_fitCentre = (lo + hi) * 0.5f;
    m_fitRadius = glm::length(hi - lo) * 0.5f;
}

const Sprite* ModelView::SpriteFor(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return nullptr;
    for (const TextureSprite& known : m_sprites) {
        if (known.texture == texture.get()) return known.sprite;
    }
    // Named after the texture, so every view of the same texture shares one copy in the atlas.
    const std::string name = "model:" + (texture->Name().empty() ? std::to_string(reinterpret_cast<uintptr_t>(texture.get())) : texture->Name());
    SpriteAtlas& atlas = SpriteAtlas::Shared();
    const Sprite* sprite = atlas.Find(name);
    if (!sprite) {
        int width = 0, height = 0;
        const std::vector<uint8_t> pixels = Shrunk(*texture, TEXTURE_SIZE, width, height);
        sprite = atlas.Add(name, width, height, pixels.data());
    }
    m_sprites.push_back({texture.get(), sprite});
    return sprite;
}

void ModelView::Collect() {
    m_triangles.clear();
    Object* model = m_model.Get();
    if (!model || !model->ActiveInHierarchy()) return;
    model->GetComponentsInChildren(m_renderers, false);
    for (Renderer* r : m_renderers) {
        if (!r->IsActiveAndEnabled()) continue;
        const Mesh* mesh = r->RenderMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const Material* material = r->SharedMaterial().get();
        const Color tint = material ? material->GetColor() : Color(1.f);
        const bool lit = !material || material->GetShader().lit;
        const Sprite* sprite = material ? SpriteFor(material->MainTexture()) : nullptr;
        const Sprite* white = SpriteAtlas::Shared().White();
        const Vector4 area = sprite ? sprite->uv : white->uv;
        const Matrix4 toView = m_view * glm::translate(Matrix4(1.f), -m_fitCentre) * ModelMatrix(*r);
        const glm::mat3 normalToView = glm::transpose(glm::inverse(glm::mat3(toView)));

        const std::vector<Vector3>& vertices = mesh->Vertices();
        const std::vector<Vector3>& normals = mesh->Normals();
        const std::vector<Vector2>& uvs = mesh->UV();
        const std::vector<Color>& colors = mesh->Colors();
        const std::vector<uint32_t>& indices = mesh->Triangles();
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            Triangle t;
            Vector3 normal(0.f);
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = indices[i + static_cast<size_t>(k)];
                t.p[k] = Vector3(toView * Vector4(vertices[v], 1.f));
                if (v < normals.size()) normal += normals[v];
                t.uv[k] = v < uvs.size() ? uvs[v] : Vector2(0.f);
            }
            normal = glm::length(normal) > 0.f ? normalToView * normal : glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
            if (glm::length(normal) <= 0.f) continue;
            normal = glm::normalize(normal);
            if (normal.z <= 0.f) continue;  // facing away
            const float light = lit ? AMBIENT + DIFFUSE * std::max(0.f, glm::dot(normal, LIGHT)) : 1.f;
            // The tile repeats over a large face; a triangle shows one repetition, from its own corner.
            const Vector2 base(std::floor(std::min({t.uv[0].x, t.uv[1].x, t.uv[2].x})),
                               std::floor(std::min({t.uv[0].y, t.uv[1].y, t.uv[2].y})));
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = indices[i + static_cast<size_t>(k)];
                Color c = (v < colors.size() ? colors[v] : Color(1.f)) * tint;
                c = Color(c.r * light, c.g * light, c.b * light, c.a);
                t.color[k] = PackColor(c);
                const Vector2 uv = glm::clamp(t.uv[k] - base, Vector2(0.f), Vector2(1.f));
                t.uv[k] = sprite ? Vector2(area.x + (area.z - area.x) * uv.x, area.y + (area.w - area.y) * uv.y)
                                 : Vector2((area.x + area.z) * 0.5f, (area.y + area.w) * 0.5f);
            }
            // Far to near by the farthest corner: a small box set on a big face then comes after the
            // face however the model is turned, where the centres would put a tilted face on top.
            t.depth = std::min({t.p[0].z, t.p[1].z, t.p[2].z});
            m_triangles.push_back(t);
        }
    }
    m_renderers.clear();
}

void ModelView::BuildGeometry(std::vector<UIVertex>& out, const UIRect& rect, float) {
    Collect();
    m_drawn = m_triangles.size();
    if (m_triangles.empty() || !(m_fitRadius > 0.f)) return;
    const float scale = std::min(rect.width, rect.height) * 0.5f * FILL / m_fitRadius;
    const Vector2 centre = rect.Center();
    m_order.resize(m_triangles.size());
    for (uint32_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
    std::sort(m_order.begin(), m_order.end(), [this](uint32_t a, uint32_t b) { return m_triangles[a].depth < m_triangles[b].depth; });
    const float page = static_cast<float>(UIPage::Sprite);
    for (uint32_t index : m_order) {
        const Triangle& t = m_triangles[index];
        // A triangle is a quad whose last corner repeats its third. The world is left-handed:
        // seen from in front, its +x runs to the left of the picture.
        for (int k : {0, 1, 2, 2}) {
            const Vector2 p = centre + Vector2(-t.p[k].x, t.p[k].y) * scale;
            out.push_back({p.x, p.y, t.uv[k].x, t.uv[k].y, t.color[k], page});
        }
    }
}

}  // namespace Tavrin
