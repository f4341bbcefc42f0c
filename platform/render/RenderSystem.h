#pragma once
// The render system: at the rendering step of every frame it draws each camera in ascending
// depth (a camera's sky first, then opaque objects grouped by material, then transparent ones
// far to near, then UI by sorting order and then by place in the transform tree, depth first),
// with one shadow pass for the directional light before.
//
// Drawing is planned the same way with or without a GPU, and the GL device executes the plan when
// the engine has graphics, so the draw-call count a test or benchmark reads is the one the GPU
// sees. Without a GPU nothing is planned until someone asks for the plan or its statistics: a
// headless round spends its frames on the game, not on sorting draws nobody will see. The first
// ask plans the frame just run; from then on every frame is planned at its render step.
//
// Fragments, not draws, are what a software rasteriser pays for, so opaque draws go nearest
// first (hidden pixels then fail the depth test before they are shaded), the sky is drawn
// without a depth test, closed casters draw only their faces toward the light, and the shadow
// map is only as fine as the main camera sees the shadowed objects.
//
// Batching: neighbouring draws of small meshes (up to MAX_BATCH_VERTICES each) whose materials
// draw identically and that agree on shadow receiving are merged into one draw, their vertices
// moved into world space on the CPU. Large meshes (a merged record stack) are one draw each.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FrameSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/DrawState.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

namespace Platform {

class Camera;
class GLDevice;
class Light;
class Material;
class Renderer;

struct RenderStats {
    int drawCalls = 0;        // every draw: skies, batches and shadow casters
    int shadowDrawCalls = 0;  // of which in the shadow pass
    int batchedRenderers = 0; // renderers drawn as part of a merged batch
    int visibleRenderers = 0; // renderer draws over all cameras
    int cameras = 0;
    size_t triangles = 0;
};

// The six planes of a view volume, for telling boxes in view from boxes outside it.
struct Frustum {
    Vector4 planes[6];  // inside where dot(plane.xyz, p) + plane.w >= 0
    static Frustum Of(const Matrix4& viewProjection);
    // False only for a box wholly outside one plane (a box near a corner may pass).
    bool Intersects(const Vector3& lo, const Vector3& hi) const;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class RenderSystem : public FrameSystem {
public:
    static constexpr size_t MAX_BATCH_VERTICES = 600;

    RenderSystem();
    ~RenderSystem() override;

    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);

    Camera* MainCamera() const;
    void SetMainCamera(Camera* camera);

    FogSettings& Fog() { return m_fog; }
    Color& AmbientLight() { return m_ambient; }
    // Only renderers whose bounds centre lies this close to the main camera shape the shadow map.
    float ShadowDistance() const { return m_shadowDistance; }
    void SetShadowDistance(float d) { m_shadowDistance = d; }
    // Share of the screen's width and height the cameras draw at (0.25..1); the picture is then
    // stretched over the screen. Below 1 it trades sharpness for fewer pixels to fill.
    float RenderScale() const { return m_renderScale; }
    void SetRenderScale(float scale);

    const RenderStats& LastFrameStats() {
        KeepStatistics();
        return m_stats;
    }
    // Plan every frame from now on, with or without a GPU (LastFrameStats and LastPlan do this).
    void KeepStatistics();

    // Reads a rectangle of the finished frame (pixels from the bottom left) as RGB rows, top row
    // first. False when there is no GPU or the rectangle is empty.
    bool ReadPixels(const PixelRect& rect, std::vector<uint8_t>& rgbTopDown);

    // Draws each of `states` once ahead of the frames that need them (see GLDevice::Warm), at
    // most `perFrame` of them at each next render step. Nothing happens without a GPU.
    void WarmUp(const std::vector<DrawState>& states, size_t perFrame = SIZE_MAX);
    // Every state the GPU has drawn, warm-ups included, in the order first met; empty without one.
    const std::vector<DrawState>& StatesDrawn() const;

    // Work to run at the end of this frame, after the picture is finished (screen captures).
    void AtEndOfFrame(std::function<void()> work) { m_endOfFrame.push_back(std::move(work)); }

    void OnRender() override;
    void OnEndOfFrame() override;

    // One planned draw of one renderer.
    struct DrawItem {
        Renderer* renderer;
        const Mesh* mesh;
        const Material* material;
        Matrix4 matrix;
        uint64_t key;
        float distance;
        int sortingOrder;
        int sequence;
        bool receiveShadows;
        // The triangles drawn: a combined mesh draws only the span of its parts in view
        // (indexCount 0 draws the whole mesh).
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        // The span is drawn last triangle first: the parts of a combined mesh go nearest first
        // like separate draws do (a tower seen from above, top floors first), so the floors'
        // hidden faces fail the depth test instead of being shaded and then covered.
        bool reversed = false;
        size_t IndexCount() const { return indexCount ? indexCount : mesh->Triangles().size(); }
    };
    // Consecutive items drawn by one draw call.
    struct Batch {
        uint32_t first;
        uint32_t count;
        bool merged;
        // In the shadow pass: every mesh in the batch is closed (Mesh::Closed), so its faces
        // turned away from the light can be culled without changing the map.
        bool closed = false;
    };
    struct CameraPass {
        Camera* camera;
        Matrix4 view;
        Matrix4 projection;
        Vector3 position;
        uint32_t firstBatch;
        uint32_t batchCount;
        bool sky;
    };
    struct ShadowPass {
        bool active = false;
        Light* light = nullptr;
        Matrix4 lightViewProjection{1.f};
        int resolution = 0;  // side of the shadow map in texels
        uint32_t firstBatch = 0;
        uint32_t batchCount = 0;
        // False when the map drawn for the frame before still holds: the same casters in the same
        // places, under the same light box at the same size. Every map drawn is a pass of its own
        // for the rasteriser's threads, so a still board saves one a frame.
        bool redraw = true;
    };
    struct FramePlan {
        std::vector<DrawItem> items;
        std::vector<Batch> batches;
        std::vector<CameraPass> cameras;
        ShadowPass shadow;
        Light* light = nullptr;
    };
    const FramePlan& LastPlan() {
        KeepStatistics();
        return m_plan;
    }

private:
    void Plan();
    void PlanShadows(Camera* main);
    void PlanCamera(Camera& camera);
    // False when none of the mesh's parts is in view; otherwise the item draws the span of them
    // that is, from whichever end of it is nearer `eye`.
    static bool CullParts(const Frustum& view, const Vector3& eye, DrawItem& item);
    void AddBatches(uint32_t firstItem, bool depthOnly);
    // Compares this frame's shadow pass (its casters from `firstCaster` on) with the last one
    // planned, and keeps it for the next frame's comparison.
    bool ShadowCastersChanged(uint32_t firstCaster);

    // What shaped the last planned shadow map.
    struct CasterState {
        uint32_t meshId;
        uint64_t meshVersion;
        Matrix4 matrix;
        bool operator==(const CasterState& o) const {
            return meshId == o.meshId && meshVersion == o.meshVersion && matrix == o.matrix;
        }
    };
    std::vector<CasterState> m_lastCasters;
    Matrix4 m_lastLightViewProjection{1.f};
    int m_lastShadowResolution = 0;
    bool m_lastShadowActive = false;

    std::vector<Renderer*> m_renderers;
    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    std::vector<Camera*> m_sortedCameras;
    Ref<Camera> m_main;
    FogSettings m_fog;
    Color m_ambient{0.5f, 0.5f, 0.55f, 1.f};
    float m_shadowDistance = 40.f;
    float m_renderScale = 1.f;
    int m_shadowResolution = 0;  // the last frame's, which the next keeps unless far off
    FramePlan m_plan;
    RenderStats m_stats;
    std::vector<std::function<void()>> m_endOfFrame;
    std::vector<std::function<void()>> m_endOfFrameWork;
    std::unique_ptr<GLDevice> m_device;
    std::vector<DrawState> m_warmBeforeDevice;  // asked for before the device started
    size_t m_warmPerFrame = SIZE_MAX;
    bool m_deviceFailed = false;
    bool m_keepStatistics = false;
    bool m_planStale = false;  // a frame ran without being planned
};

}  // namespace Platform
