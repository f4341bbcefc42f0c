#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/GLDevice.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace Platform {

namespace {

constexpr int UI_LAYER = 5;

const Material& DefaultMaterial() {
    static const Material s_default(Shader::Lit());
    return s_default;
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// 0 opaque, 1 transparent, 2 UI: the order in which a camera draws them.
int Queue(const Material& m) {
    const Shader& s = m.GetShader();
    if (!s.transparent) return 0;
    return s.depthTest ? 1 : 2;
}

// Depth-first order of the transform tree: a parent before its children, earlier siblings (and
// their children) before later ones. UI draws in this order, so a layer that becomes its
// container's last child draws above the ones before it.
bool HierarchyBefore(const Transform& a, const Transform& b) {
    constexpr int MAX_DEPTH = 64;
    std::array<const Transform*, MAX_DEPTH> pathA{}, pathB{};
    int depthA = 0, depthB = 0;
    for (const Transform* t = &a; t && depthA < MAX_DEPTH; t = t->Parent()) pathA[depthA++] = t;
    for (const Transform* t = &b; t && depthB < MAX_DEPTH; t = t->Parent()) pathB[depthB++] = t;
    // Walk down from the roots to where the two paths part.
    int i = depthA - 1, j = depthB - 1;
    while (i >= 0 && j >= 0 && pathA[i] == pathB[j]) {
        --i;
        --j;
    }
    if (i < 0) return j >= 0;  // a is b's ancestor (or b itself)
    if (j < 0) return false;
    return pathA[i]->SiblingIndex() < pathB[j]->SiblingIndex();
}

void WorldBounds(const Mesh& mesh, const Matrix4& matrix, Vector3& lo, Vector3& hi) {
    const Bounds& b = mesh.GetBounds();
    const Vector3 center = Vector3(matrix * Vector4(b.center, 1.f));
    // Extents of a transformed box: the absolute matrix applied to the local extents.
    const glm::mat3 m(matrix);
    Vector3 extents(0.f);
    for (int axis = 0; axis < 3; ++axis) {
        extents[axis] = std::abs(m[0][axis]) * b.extents.x + std::abs(m[1][axis]) * b.extents.y +
                        std::abs(m[2][axis]) * b.extents.z;
    }
    lo = glm::min(lo, center - extents);
    hi = glm::max(hi, center + extents);
}

}  // namespace

FogSettings& RenderSettings::Fog() { return Engine::Current().System<RenderSystem>().Fog(); }
Color& RenderSettings::AmbientLight() { return Engine::Current().System<RenderSystem>().AmbientLight(); }

RenderSystem::RenderSystem() {
    m_renderers.reserve(512);
    m_cameras.reserve(8);
    m_sortedCameras.reserve(8);
    m_plan.items.reserve(1024);
    m_plan.batches.reserve(256);
    m_plan.cameras.reserve(8);
    m_endOfFrame.reserve(4);
    m_endOfFrameWork.reserve(4);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::Register(Renderer& renderer) {
    if (std::find(m_renderers.begin(), m_renderers.end(), &renderer) == m_renderers.end()) m_renderers.push_back(&renderer);
}
void RenderSystem::Unregister(Renderer& renderer) { RemoveFrom(m_renderers, &renderer); }
void RenderSystem::Register(Camera& camera) {
    if (std::find(m_cameras.begin(), m_cameras.end(), &camera) == m_cameras.end()) m_cameras.push_back(&camera);
}
void RenderSystem::Unregister(Camera& camera) { RemoveFrom(m_cameras, &camera); }
void RenderSystem::Register(Light& light) {
    if (std::find(m_lights.begin(), m_lights.end(), &light) == m_lights.end()) m_lights.push_back(&light);
}
void RenderSystem::Unregister(Light& light) { RemoveFrom(m_lights, &light); }

void RenderSystem::SetMainCamera(Camera* camera) { m_main = Ref<Camera>(camera); }

Camera* RenderSystem::MainCamera() const {
    if (Camera* marked = m_main.Get(); marked && marked->IsActiveAndEnabled()) return marked;
    Camera* best = nullptr;
    for (Camera* c : m_cameras) {
        if (!c->SeesLayer(0)) continue;
        if (!best || c->Depth() < best->Depth()) best = c;
    }
    return best;
}

void RenderSystem::AddBatches(uint32_t firstItem, bool depthOnly) {
    const auto& items = m_plan.items;
    uint32_t i = firstItem;
    while (i < items.size()) {
        Batch batch{i, 1, false};
        const bool small = items[i].mesh->VertexCount() <= MAX_BATCH_VERTICES;
        if (small) {
            while (i + batch.count < items.size()) {
                const DrawItem& next = items[i + batch.count];
                if (next.mesh->VertexCount() > MAX_BATCH_VERTICES) break;
                if (!depthOnly && (next.key != items[i].key || next.receiveShadows != items[i].receiveShadows)) break;
                ++batch.count;
            }
            batch.merged = true;
        }
        m_plan.batches.push_back(batch);
        i += batch.count;
    }
}

void RenderSystem::PlanShadows(Camera* main) {
    ShadowPass& pass = m_plan.shadow;
    Light* light = m_plan.light;
    if (!light || !light->Shadows() || !main) return;

    const Vector3 eye = main->GetTransform().Position();
    const float reach2 = m_shadowDistance * m_shadowDistance;
    Vector3 lo(1e30f), hi(-1e30f);
    const uint32_t first = static_cast<uint32_t>(m_plan.items.size());
    for (Renderer* r : m_renderers) {
        const Object& object = r->GetObject();
        if (object.Layer() == UI_LAYER || !main->SeesLayer(object.Layer())) continue;
        if (!r->CastShadows() && !r->ReceiveShadows()) continue;
        const Material* material = r->SharedMaterial() ? r->SharedMaterial().get() : &DefaultMaterial();
        if (!material->GetShader().lit) continue;
        const Mesh* mesh = r->RenderMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const Matrix4 matrix = r->RenderMatrix();
        const Vector3 center = Vector3(matrix * Vector4(mesh->GetBounds().center, 1.f));
        const Vector3 offset = center - eye;
        if (glm::dot(offset, offset) > reach2) continue;
        WorldBounds(*mesh, matrix, lo, hi);
        if (r->CastShadows()) {
            // Small casters first so they merge into one draw.
            const float large = mesh->VertexCount() > MAX_BATCH_VERTICES ? 1.f : 0.f;
            m_plan.items.push_back({r, mesh, material, matrix, 0, large, 0, 0, false});
        }
    }
    if (m_plan.items.size() == first) return;
    std::sort(m_plan.items.begin() + first, m_plan.items.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });

    // An orthographic box around everything that casts or receives, seen along the light.
    const Vector3 center = (lo + hi) * 0.5f;
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.01f);
    const Vector3 dir = light->Direction();
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0.f, 0.f, 1.f) : Vector3(0.f, 1.f, 0.f);
    const Matrix4 view = glm::lookAt(center - dir * (radius * 2.f), center, up);
    const Matrix4 projection = glm::ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
    pass.active = true;
    pass.light = light;
    pass.lightViewProjection = projection * view;
    pass.firstBatch = static_cast<uint32_t>(m_plan.batches.size());
    AddBatches(first, true);
    pass.batchCount = static_cast<uint32_t>(m_plan.batches.size()) - pass.firstBatch;
}

void RenderSystem::PlanCamera(Camera& camera) {
    const bool graphics = m_device != nullptr;
    const Transform& t = camera.GetTransform();
    const Vector3 eye = t.Position();
    const Vector3 forward = t.Forward();
    const uint32_t first = static_cast<uint32_t>(m_plan.items.size());
    int sequence = 0;
    for (Renderer* r : m_renderers) {
        if (!camera.SeesLayer(r->GetObject().Layer())) continue;
        r->PrepareForCamera(camera, graphics);
        const Mesh* mesh = r->RenderMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const Material* material = r->SharedMaterial() ? r->SharedMaterial().get() : &DefaultMaterial();
        if (material->GetShader().sky) continue;
        const Matrix4 matrix = r->RenderMatrix();
        const Vector3 center = Vector3(matrix * Vector4(mesh->GetBounds().center, 1.f));
        m_plan.items.push_back({r, mesh, material, matrix, material->BatchKey(), glm::dot(center - eye, forward),
                                r->SortingOrder(), sequence++, r->ReceiveShadows()});
    }
    std::sort(m_plan.items.begin() + first, m_plan.items.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = Queue(*a.material), qb = Queue(*b.material);
        if (qa != qb) return qa < qb;
        if (qa == 0) {
            if (a.key != b.key) return a.key < b.key;
            if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
            return a.sequence < b.sequence;
        }
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (qa == 1 && a.distance != b.distance) return a.distance > b.distance;
        if (qa == 2 && a.renderer != b.renderer) {
            const Transform& ta = a.renderer->GetTransform();
            const Transform& tb = b.renderer->GetTransform();
            if (&ta != &tb) return HierarchyBefore(ta, tb);
        }
        return a.sequence < b.sequence;
    });
    AddBatches(first, false);
}

void RenderSystem::KeepStatistics() {
    m_keepStatistics = true;
    if (m_planStale) Plan();
}

void RenderSystem::OnRender() {
    Engine& engine = Engine::Current();
    if (engine.HasGraphics() && !m_device && !m_deviceFailed) {
        m_device = GLDevice::Create();
        if (!m_device) {
            m_deviceFailed = true;
            Debug::LogError("The GL device could not start; frames are planned but not drawn");
        }
    }
    if (!m_device && !m_keepStatistics) {
        m_planStale = true;
        return;
    }
    Plan();
    if (m_device) m_device->Execute(m_plan, m_fog, m_ambient, engine.ScreenWidth(), engine.ScreenHeight());
}

void RenderSystem::Plan() {
    m_planStale = false;
    m_plan.items.clear();
    m_plan.batches.clear();
    m_plan.cameras.clear();
    m_plan.shadow = {};
    m_plan.light = m_lights.empty() ? nullptr : m_lights.front();

    m_sortedCameras.assign(m_cameras.begin(), m_cameras.end());
    std::sort(m_sortedCameras.begin(), m_sortedCameras.end(), [](const Camera* a, const Camera* b) {
        return a->Depth() < b->Depth();
    });

    PlanShadows(MainCamera());
    for (Camera* camera : m_sortedCameras) {
        CameraPass pass{camera, camera->ViewMatrix(), camera->ProjectionMatrix(), camera->GetTransform().Position(),
                        static_cast<uint32_t>(m_plan.batches.size()), 0, camera->ClearFlags() == CameraClear::Sky};
        PlanCamera(*camera);
        pass.batchCount = static_cast<uint32_t>(m_plan.batches.size()) - pass.firstBatch;
        m_plan.cameras.push_back(pass);
    }

    m_stats = {};
    m_stats.cameras = static_cast<int>(m_plan.cameras.size());
    m_stats.shadowDrawCalls = static_cast<int>(m_plan.shadow.batchCount);
    m_stats.drawCalls = static_cast<int>(m_plan.batches.size());
    for (const CameraPass& pass : m_plan.cameras) {
        if (pass.sky) ++m_stats.drawCalls;
        for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            const Batch& batch = m_plan.batches[b];
            m_stats.visibleRenderers += static_cast<int>(batch.count);
            if (batch.count > 1) m_stats.batchedRenderers += static_cast<int>(batch.count);
            for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
                m_stats.triangles += m_plan.items[i].mesh->Triangles().size() / 3;
            }
        }
    }
}

void RenderSystem::OnEndOfFrame() {
    if (m_endOfFrame.empty()) return;
    // Work may queue more work for the next frame; run only what was queued before.
    std::swap(m_endOfFrame, m_endOfFrameWork);
    for (auto& work : m_endOfFrameWork) work();
    m_endOfFrameWork.clear();
}

bool RenderSystem::ReadPixels(const PixelRect& rect, std::vector<uint8_t>& rgbTopDown) {
    if (!m_device || rect.width <= 0 || rect.height <= 0) return false;
    return m_device->ReadPixels(rect, rgbTopDown);
}

}  // namespace Platform
