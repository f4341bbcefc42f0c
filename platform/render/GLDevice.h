#pragma once
// The GPU side of the render system: executes a frame plan with OpenGL ES 3.0-level calls
// through libepoxy on whatever context is current (the window host's). Meshes and textures are
// uploaded when first drawn and again when their version changes; merged batches are streamed
// through one vertex buffer per frame that only grows.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/DrawState.h"
#include "platform/render/RenderSystem.h"

namespace Platform {

class Texture;

class GLDevice {
public:
    // Null (with a logged error) when the shaders do not build on the current context.
    static std::unique_ptr<GLDevice> Create();
    ~GLDevice();
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    // `scale` below 1 draws the cameras into a smaller picture that is then stretched over the
    // screen: fewer pixels to fill where the rasteriser is the bottleneck.
    void Execute(const RenderSystem::FramePlan& plan, const FogSettings& fog, const Color& ambient, int width, int height,
                 float scale = 1.f);
    bool ReadPixels(const PixelRect& rect, std::vector<uint8_t>& rgbTopDown);

    // Every state drawn so far, in the order first met (see DrawState).
    const std::vector<DrawState>& StatesDrawn() const { return m_statesDrawn; }
    // Draws each state not drawn yet once, covering no pixel, into the target the cameras draw
    // into now (the casters' into the shadow map), so the driver's code for it is built here
    // and not in the frame that first needs it. Defined in Warmup.cpp.
    void Warm(const std::vector<DrawState>& states);
    // The same at the next frames, at most `perFrame` states a frame, so loading frames stay short.
    void WarmSoon(const std::vector<DrawState>& states, size_t perFrame);

    // A linked program from the two stages behind the context's version prefix, or 0 with the
    // driver's log line. The UI pass builds its program through this too.
    static GLuint Compile(const char* vertex, const char* fragment, bool desktop);

private:
    GLDevice() = default;

    struct Program {
        GLuint id = 0;
        GLint model = -1, normalMatrix = -1, viewProjection = -1, lightViewProjection = -1, cameraPosition = -1;
        GLint mainTex = -1, shadowMap = -1, shadowScale = -1, color = -1, lit = -1, shadowStrength = -1;
        GLint lightDirection = -1, lightColor = -1, ambient = -1, fogColor = -1, fog = -1;
        GLint topColor = -1, bottomColor = -1;
        // Locations of material properties by uniform name, filled as they are met.
        std::vector<std::pair<std::string, GLint>> extra;
        GLint Extra(const std::string& uniform);
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        GLsizei indexCount = 0;
        // A mesh in parts holds its triangles a second time, last first, after the first copy.
        bool reversedCopy = false;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    struct Range {
        GLsizei firstIndex = 0;
        GLsizei indexCount = 0;
    };

    bool Build();
    static void Locate(Program& p);
    static void SetVertexLayout();
    void WarmQueued();
    void ReleaseFreed();
    GpuMesh& Upload(const Mesh& mesh);
    GLuint Bind(const Texture* texture);
    // Levels 1 .. n of the bound texture from its level 0.
    void UploadMipLevels(int width, int height, const uint8_t* pixels);
    // The map is drawn in the corner `size` texels square of a texture that only grows: the
    // wanted size changes with every zoom, and a texture made anew each time left the heap
    // fragmented by megabytes of depth storage over a long session.
    void EnsureShadowMap(int size);
    // The scaled picture's framebuffer at this size (made or remade when the size changes).
    void EnsureScaledTarget(int width, int height);
    void DrawSky(const RenderSystem::CameraPass& pass);
    void StreamBatches(const RenderSystem::FramePlan& plan);
    // False when the plan keeps the map this device drew for the frame before.
    bool ShadowMapNeeded(const RenderSystem::FramePlan& plan) const;
    void DrawShadowPass(const RenderSystem::FramePlan& plan);
    void DrawCamera(const RenderSystem::FramePlan& plan, const RenderSystem::CameraPass& pass, const FogSettings& fog,
                    const Color& ambient, int width, int height);
    void ApplyMaterial(Program& p, const Material& material);
    // The blend, depth and face state of a surface draw, of the sky and of the casters' pass.
    static void SetSurfaceState(bool transparent, bool depthTest);
    static void SetSkyState();
    void SetCasterState();
    // Whether `state` (on the cameras' present target unless it is the shadow map's) was drawn.
    bool Drawn(DrawState state) const;
    void Note(DrawState state);

    bool m_desktop = true;
    // Surfaces without and with the shadow lookup (see ShaderSources::SURFACE_FRAGMENT).
    Program m_surface, m_shadowed, m_depth, m_sky;
    GLuint m_emptyVao = 0;
    GLuint m_streamVao = 0, m_streamVbo = 0, m_streamIbo = 0;
    size_t m_streamVboBytes = 0, m_streamIboBytes = 0;
    std::vector<float> m_streamVertices;
    std::vector<uint32_t> m_streamIndices;
    std::vector<Range> m_ranges;
    std::vector<float> m_uploadScratch;
    std::vector<uint32_t> m_indexScratch;
    std::vector<uint8_t> m_mipScratch[2];
    GLuint m_shadowFbo = 0, m_shadowTexture = 0;
    int m_shadowSize = 0, m_shadowStorage = 0;
    bool m_shadowHeld = false;  // the map holds the last frame's casters
    GLuint m_scaledFbo = 0, m_scaledColor = 0, m_scaledDepth = 0;
    int m_scaledWidth = 0, m_scaledHeight = 0;
    GLint m_targetFramebuffer = 0;
    std::unordered_map<uint32_t, GpuMesh> m_meshes;
    std::unordered_map<uint32_t, GpuTexture> m_textures;
    std::vector<uint32_t> m_released;
    bool m_reportedError = false;
    DrawState::Target m_cameraTarget = DrawState::Target::Screen;
    DrawState::Target m_warmedTarget = DrawState::Target::Screen;
    std::vector<DrawState> m_statesDrawn;
    GLuint m_warmVao = 0, m_warmVbo = 0, m_warmIbo = 0;
    std::vector<DrawState> m_warmQueue, m_warmNow;
    size_t m_warmPerFrame = 0;
};

}  // namespace Platform
