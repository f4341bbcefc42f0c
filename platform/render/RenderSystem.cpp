/*
 * Turns the registered renderers, cameras and lights into a frame plan and hands it to the GL
 * device when there is one. Plan puts shadow casters first and then the items of each camera, by
 * ascending depth, into one shared item list; AddBatches then cuts each newly added stretch into
 * draws. Passes refer to batches, and batches to items, by index, so a stretch must be sorted
 * before it is batched and left in place afterwards. Some state outlives the frame: the last
 * shadow casters, light matrix and map size decide whether the shadow map has to be drawn again.
 */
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
constexpr float MIN_RENDER_SCALE = 0.25f;
// Shadow-map texels per screen pixel across the shadowed box, and the smallest map worth making.
constexpr float SHADOW_TEXELS_PER_PIXEL = 1.25f;
constexpr int MIN_SHADOW_RESOLUTION = 256;

// Texels for a shadow map spanning `span` world units seen by `camera` from `distance`: as many
// as the screen has pixels across that span, a power of two. It grows at once but shrinks only
// when well under half of `current`, so a camera moving about a boundary keeps its map.
int ShadowResolution(const Camera& camera, float span, float distance, float renderScale, int most, int current) {
    const float pixels = static_cast<float>(camera.PixelHeight()) * renderScale;
    // World units the screen's height covers at that distance. An orthographic size of 5 covers 10
    // units, so at 1080 pixels and scale 1 a span of 10 wants 1350 texels, and the size doubles
    // from 256 to 2048 if `most` allows it.
    const float viewHeight = camera.Orthographic()
                                 ? camera.OrthographicSize() * 2.f
                                 : 2.f * std::max(distance, camera.NearClip()) * std::tan(glm::radians(camera.FieldOfView()) * 0.5f);
    const float wanted = span / std::max(viewHeight, 1e-3f) * pixels * SHADOW_TEXELS_PER_PIXEL;
    int size = MIN_SHADOW_RESOLUTION;
    while (size < most && static_cast<float>(size) < wanted) size *= 2;
    // A cap that is not a power of two is used as it stands, and a cap of zero or less still gives
    // a size of 1.
    size = std::min(size, std::max(most, 1));
    // A current size of 2048 is kept until fewer than about 819 texels are wanted, so 900 keeps it
    // and 800 drops it to 1024. A map above a lowered cap is not kept.
    if (size < current && current <= most && wanted > static_cast<float>(current) * 0.4f) return current;
    return size;
}

// Stands in for a renderer without a material. It is built on the first call and shared from then
// on.
const Material& DefaultMaterial() {
    static const Material s_default(Shader::Lit());
    return s_default;
}

// Does nothing when the item is absent. Erasing keeps the order of the rest, which matters because
// Plan takes the first light and PlanCamera numbers renderers in list order.
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// 0 opaque, 1 transparent, 2 UI: the order in which a camera draws them.
int Queue(const Material& m) {
    const Shader& s = m.GetShader();
    if (!s.transparent) return 0;
    // Among transparent shaders, the lack of a depth test is what marks UI.
    return s.depthTest ? 1 : 2;
}

// Depth-first order of the transform tree: a parent before its children, earlier siblings (and
// their children) before later ones. UI draws in this order, so a layer that becomes its
// container's last child draws above the ones before it.
bool HierarchyBefore(const Transform& a, const Transform& b) {
    constexpr int MAX_DEPTH = 64;
    std::array<const Transform*, MAX_DEPTH> pathA{}, pathB{};
    int depthA = 0, depthB = 0;
    // Paths are stored from the transform upwards, so the root ends up at the highest filled
    // index.
    for (const Transform* t = &a; t && depthA < MAX_DEPTH; t = t->Parent()) pathA[depthA++] = t;
    for (const Transform* t = &b; t && depthB < MAX_DEPTH; t = t->Parent()) pathB[depthB++] = t;
    // Walk down from the roots to where the two paths part.
    int i = depthA - 1, j = depthB - 1;
    while (i >= 0 && j >= 0 && pathA[i] == pathB[j]) {
        --i;
        --j;
    }
    // Equal transforms run out together and give false, as a sort comparison must for equal
    // elements.
    if (i < 0) return j >= 0;  // a is b's ancestor (or b itself)
    if (j < 0) return false;
    return pathA[i]->SiblingIndex() < pathB[j]->SiblingIndex();
}

// Grows lo and hi to take in the transformed box, so a caller starts them inverted (1e30 and
// -1e30) and may add several boxes in turn. A unit box turned 45 degrees about z gets x extents of
// 0.5 * 0.707 + 0.5 * 0.707, about 0.707. The matrix must be affine, since w is dropped.
void WorldBounds(const Bounds& b, const Matrix4& matrix, Vector3& lo, Vector3& hi) {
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

// A point is inside when its clip x, y and z lie between -w and w; w + x >= 0, for example, gives
// the first plane. glm stores columns, so the transpose makes t[i] a row. The planes are not
// normalised: their sign tells inside from outside, but their value is not a distance.
Frustum Frustum::Of(const Matrix4& viewProjection) {
    // Each plane is a sum or difference of the matrix's last row with another row.
    const Matrix4 t = glm::transpose(viewProjection);
    Frustum f;
    f.planes[0] = t[3] + t[0];
    f.planes[1] = t[3] - t[0];
    f.planes[2] = t[3] + t[1];
    f.planes[3] = t[3] - t[1];
    f.planes[4] = t[3] + t[2];
    f.planes[5] = t[3] - t[2];
    return f;
}

bool Frustum::Intersects(const Vector3& lo, const Vector3& hi) const {
    for (const Vector4& p : planes) {
        // The box corner farthest along the plane's normal; if even it is outside, all are.
        const Vector3 corner(p.x >= 0.f ? hi.x : lo.x, p.y >= 0.f ? hi.y : lo.y, p.z >= 0.f ? hi.z : lo.z);
        if (p.x * corner.x + p.y * corner.y + p.z * corner.z + p.w < 0.f) return false;
    }
    return true;
}

FogSettings& RenderSettings::Fog() { return Engine::Current().System<RenderSystem>().Fog(); }
Color& RenderSettings::AmbientLight() { return Engine::Current().System<RenderSystem>().AmbientLight(); }

// Reserves capacity to spare the first frames reallocations; these are not limits.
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

// Defined here, where GLDevice is a complete type, because the header only forward-declares it and
// the unique_ptr needs its destructor.
RenderSystem::~RenderSystem() = default;

// Registering twice has no effect, so a renderer is not planned twice for one camera. The list
// holds a plain pointer, so the renderer must be unregistered before it is destroyed; the same
// goes for cameras and lights.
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

void RenderSystem::SetRenderScale(float scale) { m_renderScale = std::clamp(scale, MIN_RENDER_SCALE, 1.f); }

void RenderSystem::SetMainCamera(Camera* camera) { m_main = Ref<Camera>(camera); }

// The marked camera wins while it is active and enabled. Otherwise the lowest depth among cameras
// that see layer 0 is taken, the earliest registered on a tie, and null if there is none.
Camera* RenderSystem::MainCamera() const {
    if (Camera* marked = m_main.Get(); marked && marked->IsActiveAndEnabled()) return marked;
    Camera* best = nullptr;
    for (Camera* c : m_cameras) {
        if (!c->SeesLayer(0)) continue;
        if (!best || c->Depth() < best->Depth()) best = c;
    }
    return best;
}

// Cuts the items from firstItem to the end of the list into draws, so it must run before another
// pass appends its own. Only neighbours merge, which makes the preceding sort decide the result:
// vertex counts 24, 24, 5000, 24 with equal state give batches of 2, 1 and 1.
void RenderSystem::AddBatches(uint32_t firstItem, bool depthOnly) {
    const auto& items = m_plan.items;
    uint32_t i = firstItem;
    while (i < items.size()) {
        Batch batch{i, 1, false, depthOnly && items[i].mesh->Closed()};
        const bool small = items[i].mesh->VertexCount() <= MAX_BATCH_VERTICES;
        if (small) {
            while (i + batch.count < items.size()) {
                const DrawItem& next = items[i + batch.count];
                if (next.mesh->VertexCount() > MAX_BATCH_VERTICES) break;
                // These are the fields PlanCamera sorts opaque items by first, so items that can
                // merge stand side by side. A depth-only pass ignores them and splits on
                // closedness instead.
                if (!depthOnly && (next.key != items[i].key || next.receiveShadows != items[i].receiveShadows)) break;
                if (depthOnly && next.mesh->Closed() != batch.closed) break;
                ++batch.count;
            }
            // Set even for a lone small mesh, so the statistics test the count to see whether
            // renderers shared a draw.
            batch.merged = true;
        }
        m_plan.batches.push_back(batch);
        i += batch.count;
    }
}

void RenderSystem::PlanShadows(Camera* main) {
    ShadowPass& pass = m_plan.shadow;
    Light* light = m_plan.light;
    // The flag is cleared before the early returns, so a frame without shadows forces a redraw
    // when they come back.
    const bool wasActive = m_lastShadowActive;
    m_lastShadowActive = false;
    if (!light || !light->Shadows() || !main) return;

    const Vector3 eye = main->GetTransform().Position();
    const float reach2 = m_shadowDistance * m_shadowDistance;
    const Vector3 dir = light->Direction();
    // lookAt breaks down when the up vector is parallel to the view direction, so a light within
    // about 8 degrees of vertical uses z as up.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(0.f, 0.f, 1.f) : Vector3(0.f, 1.f, 0.f);
    // Light space: a rotation looking along the light. Boxes are fitted there, so the map covers
    // what the light sees of the receivers and nothing around them.
    const Matrix4 lightRotation = glm::lookAt(Vector3(0.f), dir, up);
    const Frustum view = Frustum::Of(main->ProjectionMatrix() * main->ViewMatrix());
    // The boxes start inverted; receivers still inverted after the loop mean that none was in
    // view.
    Vector3 receiversLo(1e30f), receiversHi(-1e30f), castersLo(1e30f), castersHi(-1e30f);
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
        Vector3 lo(1e30f), hi(-1e30f);
        WorldBounds(mesh->GetBounds(), matrix, lo, hi);
        const Vector3 center = (lo + hi) * 0.5f;
        const Vector3 offset = center - eye;
        if (glm::dot(offset, offset) > reach2) continue;
        // Only receivers in view need shadow; a caster matters only where it shades one of them.
        const Bounds world{center, (hi - lo) * 0.5f};
        if (r->ReceiveShadows() && view.Intersects(lo, hi)) WorldBounds(world, lightRotation, receiversLo, receiversHi);
        if (r->CastShadows()) {
            WorldBounds(world, lightRotation, castersLo, castersHi);
            // Small casters first so they merge into one draw, closed ones before open ones.
            const float order = (mesh->VertexCount() > MAX_BATCH_VERTICES ? 1.f : 0.f) + (mesh->Closed() ? 0.f : 0.5f);
            // The distance field carries this order for the sort below: 0 small closed, 0.5 small
            // open, 1 large closed, 1.5 large open.
            m_plan.items.push_back({r, mesh, material, matrix, 0, order, 0, 0, false});
        }
    }
    // Without a caster or a visible receiver the casters are taken out again and the pass stays
    // inactive.
    if (m_plan.items.size() == first || receiversLo.x > receiversHi.x) {
        m_plan.items.resize(first);
        return;
    }
    std::sort(m_plan.items.begin() + first, m_plan.items.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });

    // The map spans the receivers across the light; in depth it reaches back to every caster
    // toward the light (light space looks down -z, so nearer the light is larger z).
    constexpr float MARGIN = 0.05f;
    const Vector2 lo2 = Vector2(receiversLo) - MARGIN, hi2 = Vector2(receiversHi) + MARGIN;
    const float nearZ = std::max(receiversHi.z, castersHi.z) + MARGIN;
    const float farZ = receiversLo.z - MARGIN;
    // ortho takes distances along -z, hence the changed signs. With receivers from z -10 to -4 and
    // casters up to -2, nearZ is -1.95 and farZ -10.05, which gives planes at 1.95 and 10.05.
    const Matrix4 projection = glm::ortho(lo2.x, hi2.x, lo2.y, hi2.y, -nearZ, -farZ);
    pass.active = true;
    pass.light = light;
    pass.lightViewProjection = projection * lightRotation;
    // The resolution is a single side length, so the longer side of the box sets it.
    const float span = std::max(hi2.x - lo2.x, hi2.y - lo2.y);
    const Vector3 receiversCenter = Vector3(glm::inverse(lightRotation) * Vector4((receiversLo + receiversHi) * 0.5f, 1.f));
    pass.resolution = ShadowResolution(*main, span, glm::length(receiversCenter - eye), m_renderScale,
                                       light->ShadowResolution(), m_shadowResolution);
    m_shadowResolution = pass.resolution;
    // ShadowCastersChanged must be the left operand: it also stores this frame's state, and a true
    // left of it would skip the call. It reads the pass's resolution and matrix, so both are set
    // before this line.
    pass.redraw = ShadowCastersChanged(first) || !wasActive;
    m_lastShadowActive = true;
    pass.firstBatch = static_cast<uint32_t>(m_plan.batches.size());
    AddBatches(first, true);
    pass.batchCount = static_cast<uint32_t>(m_plan.batches.size()) - pass.firstBatch;
}

// Casters are compared position by position, so the same set in another order counts as changed
// and costs one redraw.
bool RenderSystem::ShadowCastersChanged(uint32_t firstCaster) {
    const ShadowPass& pass = m_plan.shadow;
    const size_t casters = m_plan.items.size() - firstCaster;
    bool changed = casters != m_lastCasters.size() || pass.resolution != m_lastShadowResolution ||
                   pass.lightViewProjection != m_lastLightViewProjection;
    m_lastCasters.resize(casters);
    // The loop does not stop at the first difference, because the remaining slots must be brought
    // up to date for the next frame.
    for (size_t i = 0; i < casters; ++i) {
        const DrawItem& item = m_plan.items[firstCaster + i];
        const CasterState state{item.mesh->Id(), item.mesh->Version(), item.matrix};
        if (!(state == m_lastCasters[i])) {
            changed = true;
            m_lastCasters[i] = state;
        }
    }
    m_lastShadowResolution = pass.resolution;
    m_lastLightViewProjection = pass.lightViewProjection;
    return changed;
}

bool RenderSystem::CullParts(const Frustum& view, const Vector3& eye, DrawItem& item) {
    const std::vector<MeshPart>& parts = item.mesh->Parts();
    // With fewer than two parts there is nothing to cut, and the caller has already tested the
    // whole mesh.
    if (parts.size() < 2) return true;
    // first starts past the end, which marks that no part in view has been found.
    size_t first = parts.size(), last = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].indexCount == 0) continue;
        Vector3 lo(1e30f), hi(-1e30f);
        WorldBounds(parts[i].bounds, item.matrix, lo, hi);
        if (!view.Intersects(lo, hi)) continue;
        first = std::min(first, i);
        last = i;
    }
    if (first == parts.size()) return false;
    auto distance2 = [&](const MeshPart& part) {
        const Vector3 offset = Vector3(item.matrix * Vector4(part.bounds.center, 1.f)) - eye;
        return glm::dot(offset, offset);
    };
    // Set before the early return below, since a mesh drawn whole also needs its direction. A tie
    // or a single visible part keeps the forward order.
    item.reversed = distance2(parts[last]) < distance2(parts[first]);
    if (first == 0 && last + 1 == parts.size()) return true;
    item.firstIndex = parts[first].firstIndex;
    // The span is one index range, so hidden parts between the first and last visible ones are
    // drawn too. With 36 indices per part laid end to end and parts 3 and 5 in view, it starts at
    // 108 and holds 108 indices, part 4 included.
    item.indexCount = parts[last].firstIndex + parts[last].indexCount - item.firstIndex;
    return true;
}

void RenderSystem::PlanCamera(Camera& camera) {
    const bool graphics = m_device != nullptr;
    const Frustum view = Frustum::Of(camera.ProjectionMatrix() * camera.ViewMatrix());
    const Transform& t = camera.GetTransform();
    const Vector3 eye = t.Position();
    const Vector3 forward = t.Forward();
    // Sorting and batching start here; touching earlier items would break the indices held by
    // batches already planned.
    const uint32_t first = static_cast<uint32_t>(m_plan.items.size());
    int sequence = 0;
    for (Renderer* r : m_renderers) {
        if (!camera.SeesLayer(r->GetObject().Layer())) continue;
        // Called before the mesh, material and matrix are read, so whatever it changes for this
        // camera reaches the plan.
        r->PrepareForCamera(camera, graphics);
        const Mesh* mesh = r->RenderMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const Material* material = r->SharedMaterial() ? r->SharedMaterial().get() : &DefaultMaterial();
        // A sky is not an item; the camera pass carries a flag for it.
        if (material->GetShader().sky) continue;
        const Matrix4 matrix = r->RenderMatrix();
        const Vector3 center = Vector3(matrix * Vector4(mesh->GetBounds().center, 1.f));
        // Distance is measured along the view direction: looking down +z from the origin, a centre
        // at (3, 0, 10) is at 10. A culled renderer still uses up a sequence number, which leaves
        // a harmless gap.
        DrawItem item{r, mesh, material, matrix, material->BatchKey(), glm::dot(center - eye, forward),
                      r->SortingOrder(), sequence++, r->ReceiveShadows()};
        // Out of view a mesh would still be moved into place, shaded per vertex and clipped on the
        // calling thread: the blocks far down a tall stack.
        Vector3 lo(1e30f), hi(-1e30f);
        WorldBounds(mesh->GetBounds(), matrix, lo, hi);
        if (!view.Intersects(lo, hi)) continue;
        // Small meshes skip the test by parts and stay whole.
        if (mesh->VertexCount() > MAX_BATCH_VERTICES && !CullParts(view, eye, item)) continue;
        m_plan.items.push_back(item);
    }
    std::sort(m_plan.items.begin() + first, m_plan.items.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = Queue(*a.material), qb = Queue(*b.material);
        if (qa != qb) return qa < qb;
        if (qa == 0) {
            // State comes before distance so that equal draws become neighbours and merge; nearest
            // first holds within such a group.
            if (a.key != b.key) return a.key < b.key;
            if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
            if (a.distance != b.distance) return a.distance < b.distance;  // nearest first
            return a.sequence < b.sequence;
        }
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (qa == 1 && a.distance != b.distance) return a.distance > b.distance;
        if (qa == 2 && a.renderer != b.renderer) {
            const Transform& ta = a.renderer->GetTransform();
            const Transform& tb = b.renderer->GetTransform();
            // Renderers on the same transform fall through to their sequence, which is
            // registration order.
            if (&ta != &tb) return HierarchyBefore(ta, tb);
        }
        // Sequence numbers are unique within a camera, so ties are settled the same way although
        // std::sort is not stable.
        return a.sequence < b.sequence;
    });
    AddBatches(first, false);
}

// Planning stays on from here. If the last frame was skipped, it is planned now from the scene as
// it stands at this call.
void RenderSystem::KeepStatistics() {
    m_keepStatistics = true;
    if (m_planStale) Plan();
}

void RenderSystem::WarmUp(const std::vector<DrawState>& states, size_t perFrame) {
    if (m_device) {
        m_device->WarmSoon(states, perFrame);
        return;
    }
    // Requests are dropped when no device can come; otherwise they wait for the first render step.
    // The latest perFrame then applies to the whole waiting list.
    if (m_deviceFailed || !Engine::Current().HasGraphics()) return;
    m_warmBeforeDevice.insert(m_warmBeforeDevice.end(), states.begin(), states.end());
    m_warmPerFrame = perFrame;
}

const std::vector<DrawState>& RenderSystem::StatesDrawn() const {
    static const std::vector<DrawState> s_none;
    return m_device ? m_device->StatesDrawn() : s_none;
}

void RenderSystem::OnRender() {
    Engine& engine = Engine::Current();
    // The device is created at the first render step with graphics. A failure is remembered, so it
    // is neither retried nor logged each frame.
    if (engine.HasGraphics() && !m_device && !m_deviceFailed) {
        m_device = GLDevice::Create();
        if (!m_device) {
            m_deviceFailed = true;
            Debug::LogError("The GL device could not start; frames are planned but not drawn");
        } else if (!m_warmBeforeDevice.empty()) {
            m_device->WarmSoon(m_warmBeforeDevice, m_warmPerFrame);
            m_warmBeforeDevice.clear();
        }
    }
    // With nobody to draw or count for, the frame is only marked as unplanned, and KeepStatistics
    // can catch up later.
    if (!m_device && !m_keepStatistics) {
        m_planStale = true;
        return;
    }
    Plan();
    if (m_device) m_device->Execute(m_plan, m_fog, m_ambient, engine.ScreenWidth(), engine.ScreenHeight(), m_renderScale);
}

void RenderSystem::Plan() {
    m_planStale = false;
    // Clearing keeps the vectors' capacity for the next frame.
    m_plan.items.clear();
    m_plan.batches.clear();
    m_plan.cameras.clear();
    m_plan.shadow = {};
    // One light serves the whole frame: the earliest registered of those still listed.
    m_plan.light = m_lights.empty() ? nullptr : m_lights.front();

    // A copy is sorted, so m_cameras keeps the registration order that MainCamera uses to settle
    // ties.
    m_sortedCameras.assign(m_cameras.begin(), m_cameras.end());
    std::sort(m_sortedCameras.begin(), m_sortedCameras.end(), [](const Camera* a, const Camera* b) {
        return a->Depth() < b->Depth();
    });

    PlanShadows(MainCamera());
    for (Camera* camera : m_sortedCameras) {
        // The first batch is noted before PlanCamera appends, and the count is taken from the
        // growth after it.
        CameraPass pass{camera, camera->ViewMatrix(), camera->ProjectionMatrix(), camera->GetTransform().Position(),
                        static_cast<uint32_t>(m_plan.batches.size()), 0, camera->ClearFlags() == CameraClear::Sky};
        PlanCamera(*camera);
        pass.batchCount = static_cast<uint32_t>(m_plan.batches.size()) - pass.firstBatch;
        m_plan.cameras.push_back(pass);
    }

    m_stats = {};
    m_stats.cameras = static_cast<int>(m_plan.cameras.size());
    m_stats.shadowDrawCalls = static_cast<int>(m_plan.shadow.batchCount);
    // The batch list already includes the shadow draws, so 3 shadow batches, 10 camera batches and
    // one sky make 14.
    m_stats.drawCalls = static_cast<int>(m_plan.batches.size());
    for (const CameraPass& pass : m_plan.cameras) {
        if (pass.sky) ++m_stats.drawCalls;
        for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            const Batch& batch = m_plan.batches[b];
            // A renderer seen by two cameras counts twice. Shadow casters add nothing to the
            // renderer and triangle counts.
            m_stats.visibleRenderers += static_cast<int>(batch.count);
            if (batch.count > 1) m_stats.batchedRenderers += static_cast<int>(batch.count);
            for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
                m_stats.triangles += m_plan.items[i].IndexCount() / 3;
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
    // On this early return the output vector is left untouched.
    if (!m_device || rect.width <= 0 || rect.height <= 0) return false;
    return m_device->ReadPixels(rect, rgbTopDown);
}

}  // namespace Platform
