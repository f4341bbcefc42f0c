/*
 * Draws a RenderSystem::FramePlan with OpenGL. Execute runs a frame in a fixed order: it frees the
 * GL objects of released meshes and textures, streams the merged batches into one shared vertex
 * and index buffer, redraws the shadow map when needed, and then draws the cameras. The cameras go
 * to the framebuffer the caller had bound, or to a smaller picture that is stretched onto it at
 * the end. Single meshes and textures are uploaded when first drawn and again when their version
 * changes. GL state carries over between passes, so each sets what it depends on.
 */
#include "platform/render/GLDevice.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/Texture.h"

namespace Platform {

namespace {

constexpr int FLOATS_PER_VERTEX = 12;  // position 3, normal 3, uv 2, colour 4
// 48 bytes. The offsets in SetVertexLayout (0, 12, 24 and 32 bytes) and the order of values
// written by AppendVertices must change together with it.
constexpr GLsizei STRIDE = FLOATS_PER_VERTEX * sizeof(float);

// Appends the mesh's vertices, placed by `matrix` (identity keeps them as they are).
void AppendVertices(const Mesh& mesh, const Matrix4& matrix, bool transform, std::vector<float>& out) {
    const auto& positions = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& uv = mesh.UV();
    const auto& colors = mesh.Colors();
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale: with
    // scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0). The length is not restored here.
    const glm::mat3 normalMatrix = transform ? glm::transpose(glm::inverse(glm::mat3(matrix))) : glm::mat3(1.f);
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vector3 p = transform ? Vector3(matrix * Vector4(positions[i], 1.f)) : positions[i];
        // Attribute arrays may be shorter than the positions or empty. The gaps are filled with an
        // upward normal, uv (0, 0) and white, so every vertex has all 12 floats.
        const Vector3 n = i < normals.size() ? normalMatrix * normals[i] : Vector3(0.f, 1.f, 0.f);
        const Vector2 t = i < uv.size() ? uv[i] : Vector2(0.f);
        const Color c = i < colors.size() ? colors[i] : Color(1.f);
        const float v[FLOATS_PER_VERTEX] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a};
        out.insert(out.end(), v, v + FLOATS_PER_VERTEX);
    }
}

// Refills a buffer from its start and reallocates only when the data outgrows it. The capacity
// belongs to the caller and must stay paired with the same buffer. An index buffer's binding is
// part of the bound vertex array, so the caller binds the right one first.
void UploadBuffer(GLenum target, GLuint buffer, size_t bytes, const void* data, size_t& capacity) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // At least doubling keeps reallocations rare as scenes grow: from 1000 bytes, a need of
        // 1500 allocates 2000, and a need of 5000 allocates 5000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// Records the layout in the vertex array bound now, reading from the GL_ARRAY_BUFFER bound now, so
// both must be bound before the call.
void GLDevice::SetVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, STRIDE, reinterpret_cast<void*>(8 * sizeof(float)));
}

// Looks up a material's uniform by name and remembers the answer. A location of -1 is remembered
// too, so a uniform the program lacks is asked of the driver once, and callers must test for it.
GLint GLDevice::Program::Extra(const std::string& uniform) {
    for (const auto& [name, location] : extra) {
        if (name == uniform) return location;
    }
    const GLint location = glGetUniformLocation(id, uniform.c_str());
    extra.emplace_back(uniform, location);
    return location;
}

// Gives null when a shader program cannot be built. The partly built device is then destroyed on
// return, so the destructor has to cope with objects that were never made.
std::unique_ptr<GLDevice> GLDevice::Create() {
    std::unique_ptr<GLDevice> device(new GLDevice());
    if (!device->Build()) return nullptr;
    return device;
}

// Needs the GL context to be current still. GL ignores the name 0 when deleting vertex arrays,
// buffers and textures, which covers a device whose Build stopped early.
GLDevice::~GLDevice() {
    for (auto& [id, m] : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : m_textures) glDeleteTextures(1, &t.id);
    glDeleteVertexArrays(1, &m_emptyVao);
    glDeleteVertexArrays(1, &m_streamVao);
    glDeleteBuffers(1, &m_streamVbo);
    glDeleteBuffers(1, &m_streamIbo);
    if (m_warmVao) {
        glDeleteVertexArrays(1, &m_warmVao);
        glDeleteBuffers(1, &m_warmVbo);
        glDeleteBuffers(1, &m_warmIbo);
    }
    if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
    if (m_shadowTexture) glDeleteTextures(1, &m_shadowTexture);
    if (m_scaledFbo) glDeleteFramebuffers(1, &m_scaledFbo);
    if (m_scaledColor) glDeleteRenderbuffers(1, &m_scaledColor);
    if (m_scaledDepth) glDeleteRenderbuffers(1, &m_scaledDepth);
    for (Program* p : {&m_surface, &m_shadowed, &m_depth, &m_sky}) {
        if (p->id) glDeleteProgram(p->id);
    }
}

// Compiles both stages and links them. Any failure is logged with the driver's message and gives
// 0, with the objects made so far deleted.
GLuint GLDevice::Compile(const char* vertex, const char* fragment, bool desktop) {
    auto stage = [desktop](GLenum kind, const char* body) -> GLuint {
        const GLuint shader = glCreateShader(kind);
        // GLSL wants the version line before everything else, so it goes in as a separate first
        // string and the bodies must not carry their own.
        const char* parts[2] = {ShaderSources::VersionPrefix(desktop), body};
        glShaderSource(shader, 2, parts, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            Debug::LogError(fmt::format("A {} shader does not compile: {}", kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vs = stage(GL_VERTEX_SHADER, vertex);
    const GLuint fs = stage(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        // One stage may have compiled although the other failed, and nothing else would delete it.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them here and drops them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Debug::LogError(fmt::format("A shader program does not link: {}", log));
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// All four programs share one struct of locations. A uniform that a program does not have gets -1,
// which GL silently ignores when it is set, so shared code can set the whole group on either
// surface program.
void GLDevice::Locate(Program& p) {
    auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
    p.model = at("u_Model");
    p.normalMatrix = at("u_NormalMatrix");
    p.viewProjection = at("u_ViewProjection");
    p.lightViewProjection = at("u_LightViewProjection");
    p.cameraPosition = at("u_CameraPosition");
    p.mainTex = at("u_MainTex");
    p.shadowMap = at("u_ShadowMap");
    p.shadowScale = at("u_ShadowScale");
    p.color = at("u_Color");
    p.lit = at("u_Lit");
    p.shadowStrength = at("u_ShadowStrength");
    p.lightDirection = at("u_LightDirection");
    p.lightColor = at("u_LightColor");
    p.ambient = at("u_Ambient");
    p.fogColor = at("u_FogColor");
    p.fog = at("u_Fog");
    p.topColor = at("u_TopColor");
    p.bottomColor = at("u_BottomColor");
}

bool GLDevice::Build() {
    m_desktop = epoxy_is_desktop_gl();
    m_surface.id = Compile(ShaderSources::SURFACE_VERTEX, ShaderSources::SURFACE_FRAGMENT, m_desktop);
    // The shadowed program is the same fragment source with a define in front. Since Compile
    // passes the version line as its own string, the define still comes after it.
    const std::string shadowed = std::string(ShaderSources::SHADOWED_DEFINE) + ShaderSources::SURFACE_FRAGMENT;
    m_shadowed.id = Compile(ShaderSources::SURFACE_VERTEX, shadowed.c_str(), m_desktop);
    m_depth.id = Compile(ShaderSources::DEPTH_VERTEX, ShaderSources::DEPTH_FRAGMENT, m_desktop);
    m_sky.id = Compile(ShaderSources::SKY_VERTEX, ShaderSources::SKY_FRAGMENT, m_desktop);
    if (!m_surface.id || !m_shadowed.id || !m_depth.id || !m_sky.id) return false;
    for (Program* p : {&m_surface, &m_shadowed, &m_depth, &m_sky}) Locate(*p);
    for (Program* p : {&m_surface, &m_shadowed}) {
        glUseProgram(p->id);
        // Texture unit 0 holds the main texture and unit 1 the shadow map. Sampler units are
        // stored in the program, so setting them once is enough; DrawCamera and ApplyMaterial must
        // keep to the same units.
        glUniform1i(p->mainTex, 0);
        glUniform1i(p->shadowMap, 1);
    }

    glGenVertexArrays(1, &m_emptyVao);
    glGenVertexArrays(1, &m_streamVao);
    glGenBuffers(1, &m_streamVbo);
    glGenBuffers(1, &m_streamIbo);
    glBindVertexArray(m_streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_streamVbo);
    // Bound while the stream vertex array is, so that the array remembers its index buffer and
    // later draws need to bind only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_streamIbo);
    SetVertexLayout();
    // Unbound so that a later index buffer binding cannot change what the stream array remembers.
    glBindVertexArray(0);
    // A sampler2DShadow must always see a depth texture, even before any light casts shadows.
    EnsureShadowMap(1);
    m_streamVertices.reserve(64 * 1024);
    m_streamIndices.reserve(32 * 1024);
    m_ranges.reserve(256);
    return true;
}

// Sets the size in use and grows the texture if needed, but never shrinks it. After a map of 2048,
// asking for 1024 keeps the storage and uses a 1024 corner of it; the shadowScale uniform tells
// the shaders how much that is.
void GLDevice::EnsureShadowMap(int size) {
    m_shadowSize = size;
    if (size <= m_shadowStorage) return;
    if (!m_shadowTexture) glGenTextures(1, &m_shadowTexture);
    if (!m_shadowFbo) glGenFramebuffers(1, &m_shadowFbo);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns how far the reference depth passes the test instead of
    // the depth itself, and linear filtering blends the results of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Whatever framebuffer was bound is put back below, because Build calls this too, before any
    // frame has recorded its target.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth only, so colour drawing and reading are turned off for it.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError(fmt::format("The {}x{} shadow map is not a complete framebuffer; shadows may be missing", size, size));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    m_shadowStorage = size;
}

// Sizes the off-screen picture exactly, for smaller sizes as well as larger ones. It binds
// m_targetFramebuffer at the end, so Execute must have recorded that first.
void GLDevice::EnsureScaledTarget(int width, int height) {
    if (m_scaledFbo && width == m_scaledWidth && height == m_scaledHeight) return;
    if (!m_scaledFbo) {
        glGenFramebuffers(1, &m_scaledFbo);
        glGenRenderbuffers(1, &m_scaledColor);
        glGenRenderbuffers(1, &m_scaledDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, m_scaledColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_scaledDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_scaledFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_scaledColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_scaledDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogError(fmt::format("The {}x{} scaled picture is not a complete framebuffer; drawing at full size", width, height));
        glDeleteFramebuffers(1, &m_scaledFbo);
        // Zero is what Execute tests to fall back to drawing straight into the target at full
        // size.
        m_scaledFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_targetFramebuffer));
    m_scaledWidth = width;
    m_scaledHeight = height;
}

// Deletes the GL side of meshes and textures whose ids were released. An id may belong to
// something that was never drawn and so has no entry here, hence the lookups before deleting.
void GLDevice::ReleaseFreed() {
    Mesh::TakeReleasedIds(m_released);
    for (uint32_t id : m_released) {
        auto it = m_meshes.find(id);
        if (it == m_meshes.end()) continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        m_meshes.erase(it);
    }
    Texture::TakeReleasedIds(m_released);
    for (uint32_t id : m_released) {
        auto it = m_textures.find(id);
        if (it == m_textures.end()) continue;
        glDeleteTextures(1, &it->second.id);
        m_textures.erase(it);
    }
}

// Returns the GPU copy of a mesh, refreshing it when the versions differ. A refresh leaves no
// vertex array bound, so callers bind the returned one afterwards.
GLDevice::GpuMesh& GLDevice::Upload(const Mesh& mesh) {
    GpuMesh& gpu = m_meshes[mesh.Id()];
    if (gpu.version == mesh.Version()) return gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        SetVertexLayout();
    } else {
        // The index upload below goes to the index buffer of the bound vertex array, so this
        // mesh's array must be bound even though its layout is already set.
        glBindVertexArray(gpu.vao);
    }
    m_uploadScratch.clear();
    AppendVertices(mesh, Matrix4(1.f), false, m_uploadScratch);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uploadScratch.size() * sizeof(float)), m_uploadScratch.data(),
                 GL_STATIC_DRAW);
    const auto& indices = mesh.Triangles();
    // A mesh of several parts also gets its triangles in reverse order behind the normal ones: A B
    // C is stored as A B C C B A. Each triangle keeps its own winding; only the order between
    // triangles turns round, for items that ask for reversed drawing.
    gpu.reversedCopy = mesh.Parts().size() >= 2;
    const std::vector<uint32_t>* uploaded = &indices;
    if (gpu.reversedCopy) {
        m_indexScratch.assign(indices.begin(), indices.end());
        for (size_t t = indices.size() / 3; t-- > 0;) m_indexScratch.insert(m_indexScratch.end(), &indices[t * 3], &indices[t * 3] + 3);
        uploaded = &m_indexScratch;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploaded->size() * sizeof(uint32_t)), uploaded->data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    // Counts the normal order only, without the reversed copy, so a plain draw of indexCount
    // covers each triangle once.
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    gpu.version = mesh.Version();
    return gpu;
}

// Binds a texture to the active texture unit, uploading it first if its version changed. Null
// stands for the white texture, so untextured materials need no program of their own.
GLuint GLDevice::Bind(const Texture* texture) {
    if (!texture) texture = Texture::White().get();
    GpuTexture& gpu = m_textures[texture->Id()];
    if (!gpu.id) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    if (gpu.version != texture->Version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A refill of the same size keeps the driver's storage instead of trading it for new.
        if (gpu.width == texture->Width() && gpu.height == texture->Height()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gpu.width, gpu.height, GL_RGBA, GL_UNSIGNED_BYTE, texture->Pixels().data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texture->Pixels().data());
            gpu.width = texture->Width();
            gpu.height = texture->Height();
        }
        const bool smooth = texture->Filter() == TextureFilter::Bilinear;
        // A mipmapping filter needs the complete chain of levels, or GL treats the texture as
        // incomplete. The chain is therefore rebuilt with each new set of pixels.
        if (smooth) UploadMipLevels(texture->Width(), texture->Height(), texture->Pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = texture->Wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gpu.version = texture->Version();
    }
    return gpu.id;
}

// The driver's own mipmap generation draws with a blit program that a software rasteriser builds
// on its first use, over 100 ms in one frame; a box filter here costs a fraction of a
// millisecond for the game's textures and gives the same levels.
void GLDevice::UploadMipLevels(int width, int height, const uint8_t* pixels) {
    const uint8_t* source = pixels;
    int w = width, h = height;
    // Halves both sides until the level is 1x1, with a side that reaches 1 staying there: 8x2
    // gives 4x1, 2x1 and 1x1. The levels go to the texture that Bind has just bound.
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        // Along a side of length 1 the step is 1, so the two samples fall on the same texel rather
        // than past the end.
        const int stepX = w > 1 ? 2 : 1, stepY = h > 1 ? 2 : 1;
        // Two buffers take turns, because the source of this level is the buffer written for the
        // level before.
        std::vector<uint8_t>& target = m_mipScratch[level % 2];
        target.resize(static_cast<size_t>(nw) * nh * 4);
        for (int y = 0; y < nh; ++y) {
            const uint8_t* row0 = source + static_cast<size_t>(y * stepY) * w * 4;
            const uint8_t* row1 = source + static_cast<size_t>(y * stepY + stepY - 1) * w * 4;
            uint8_t* out = &target[static_cast<size_t>(y) * nw * 4];
            for (int x = 0; x < nw; ++x) {
                const size_t a = static_cast<size_t>(x * stepX) * 4, b = static_cast<size_t>(x * stepX + stepX - 1) * 4;
                for (int c = 0; c < 4; ++c) {
                    // Adding 2 rounds the average to nearest instead of down: 1, 1, 2 and 2 sum to
                    // 6, and (6 + 2) / 4 gives 2.
                    out[x * 4 + c] = static_cast<uint8_t>((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, target.data());
        source = target.data();
        w = nw;
        h = nh;
    }
}

// Places the vertices of all merged batches in world space and packs them into the shared stream
// buffers. m_ranges runs parallel to plan.batches, and batches that are not streamed keep an empty
// range.
void GLDevice::StreamBatches(const RenderSystem::FramePlan& plan) {
    m_streamVertices.clear();
    m_streamIndices.clear();
    m_ranges.assign(plan.batches.size(), Range{});
    const bool keptShadow = !ShadowMapNeeded(plan);
    for (size_t b = 0; b < plan.batches.size(); ++b) {
        const RenderSystem::Batch& batch = plan.batches[b];
        if (!batch.merged) continue;
        // When the held shadow map is reused, its caster batches will not be drawn this frame, so
        // streaming them would be wasted work.
        if (keptShadow && b >= plan.shadow.firstBatch && b < plan.shadow.firstBatch + plan.shadow.batchCount) continue;
        m_ranges[b].firstIndex = static_cast<GLsizei>(m_streamIndices.size());
        for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
            const RenderSystem::DrawItem& item = plan.items[i];
            // Mesh indices start at 0, so they are shifted by the vertices already streamed: after
            // a 24-vertex mesh, index 3 of the next one becomes 27.
            const uint32_t base = static_cast<uint32_t>(m_streamVertices.size() / FLOATS_PER_VERTEX);
            AppendVertices(*item.mesh, item.matrix, true, m_streamVertices);
            // A negative determinant means the matrix mirrors, which turns the winding over.
            // Swapping two corners of each triangle turns it back, so one glFrontFace setting
            // serves a whole merged batch.
            const bool mirrored = glm::determinant(glm::mat3(item.matrix)) < 0.f;
            const auto& tris = item.mesh->Triangles();
            for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                m_streamIndices.push_back(base + tris[t]);
                m_streamIndices.push_back(base + (mirrored ? tris[t + 2] : tris[t + 1]));
                m_streamIndices.push_back(base + (mirrored ? tris[t + 1] : tris[t + 2]));
            }
        }
        m_ranges[b].indexCount = static_cast<GLsizei>(m_streamIndices.size()) - m_ranges[b].firstIndex;
    }
    // Must be bound before the uploads, since binding the index buffer changes whichever vertex
    // array is current.
    glBindVertexArray(m_streamVao);
    UploadBuffer(GL_ARRAY_BUFFER, m_streamVbo, m_streamVertices.size() * sizeof(float), m_streamVertices.data(),
                 m_streamVboBytes);
    UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, m_streamIbo, m_streamIndices.size() * sizeof(uint32_t), m_streamIndices.data(),
                 m_streamIboBytes);
    glBindVertexArray(0);
}

// True when shadows are on and the plan wants a redraw or no drawn map is held. StreamBatches and
// Execute both ask this in one frame and must get the same answer, so m_shadowHeld may change only
// after both have.
bool GLDevice::ShadowMapNeeded(const RenderSystem::FramePlan& plan) const {
    return plan.shadow.active && (plan.shadow.redraw || !m_shadowHeld);
}

// Draws the casters' depth as the light sees it into the corner of the shadow map in use. The
// merged batches must have been streamed before this.
void GLDevice::DrawShadowPass(const RenderSystem::FramePlan& plan) {
    const RenderSystem::ShadowPass& pass = plan.shadow;
    EnsureShadowMap(std::max(pass.resolution, 1));
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, m_shadowSize, m_shadowSize);
    // A clear obeys the depth mask, so with writes off the old shadows would stay.
    glDepthMask(GL_TRUE);
    // The whole storage, though only the corner and the texel past it (read by linear filtering at
    // its edge) must be empty: a clear of the whole texture is the driver's fast path, which costs
    // less than a scissored one of a quarter of it.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    SetCasterState();
    if (pass.batchCount > 0) Note(DrawState::ShadowCaster());
    // Sets a uniform of the depth program, which SetCasterState has just put in use.
    glUniformMatrix4fv(m_depth.lightViewProjection, 1, GL_FALSE, &pass.lightViewProjection[0][0]);
    for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
        const RenderSystem::Batch& batch = plan.batches[b];
        if (batch.closed) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        if (batch.merged) {
            glFrontFace(GL_CCW);
            const Matrix4 identity(1.f);
            // Streamed vertices are in world space already, so the model matrix must leave them
            // alone.
            glUniformMatrix4fv(m_depth.model, 1, GL_FALSE, &identity[0][0]);
            glBindVertexArray(m_streamVao);
            glDrawElements(GL_TRIANGLES, m_ranges[b].indexCount, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(m_ranges[b].firstIndex) * sizeof(uint32_t)));
        } else {
            const RenderSystem::DrawItem& item = plan.items[batch.first];
            GpuMesh& gpu = Upload(*item.mesh);
            // A mirroring matrix turns the mesh's winding over (merged batches are rewound as streamed).
            glFrontFace(glm::determinant(glm::mat3(item.matrix)) < 0.f ? GL_CW : GL_CCW);
            glUniformMatrix4fv(m_depth.model, 1, GL_FALSE, &item.matrix[0][0]);
            glBindVertexArray(gpu.vao);
            glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
    // Left on, the offset would shift the depth of the cameras' surfaces too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

// Sets what all casters share and leaves the depth program in use. Face culling is switched per
// batch by DrawShadowPass, as it depends on whether the mesh is closed.
void GLDevice::SetCasterState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // An open mesh casts with both sides (a trimmed block can be flat; a slope offset keeps lit
    // faces clean). Of a closed one only the faces toward the light can be nearest it, so the
    // others are culled: half the caster pixels a depth-only pass would test and throw away.
    // The light's view does not mirror, so outward faces arrive counter-clockwise.
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light by 1.5 times the face's depth slope plus 3 of
    // the smallest depth steps, so that a lit face does not shadow itself.
    glPolygonOffset(1.5f, 3.f);
    glUseProgram(m_depth.id);
}

// Sets blending, depth and culling completely for each batch, so nothing is inherited from the
// batch before, the sky or the shadow pass. Transparent surfaces are tested against depth but do
// not write it, so they do not hide what is drawn after them.
void GLDevice::SetSurfaceState(bool transparent, bool depthTest) {
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets a surface draw over another at exactly the same depth. It has to be
        // set again here because the shadow pass uses GL_LESS.
        glDepthFunc(GL_LEQUAL);
    } else {
        // GL also stops writing depth while the test is disabled, so even an opaque surface drawn
        // this way leaves no depth behind.
        glDisable(GL_DEPTH_TEST);
    }
}

void GLDevice::SetSkyState() {
    // Right after the depth clear every pixel would pass: no test, so no depth read per pixel.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
}

void GLDevice::Note(DrawState state) {
    if (Drawn(state)) return;
    // The state factories do not know where a camera draws, so the target chosen by Execute for
    // this frame is filled in. Shadow casters keep their own target.
    if (state.target != DrawState::Target::ShadowMap) state.target = m_cameraTarget;
    m_statesDrawn.push_back(state);
}

// Sends a material's values to program p, which must be the one in use. Properties are matched by
// uniform name, and those the program does not have are skipped.
void GLDevice::ApplyMaterial(Program& p, const Material& material) {
    glUniform4fv(p.color, 1, &material.GetColor()[0]);
    for (const auto& property : material.ColorProperties()) {
        // Already sent above through its fixed location.
        if (property.name == "_Color") continue;
        const GLint at = p.Extra(property.uniform);
        if (at >= 0) glUniform4fv(at, 1, &property.value[0]);
    }
    for (const auto& property : material.FloatProperties()) {
        const GLint at = p.Extra(property.uniform);
        if (at >= 0) glUniform1f(at, property.value);
    }
    glUniform1f(p.lit, material.GetShader().lit ? 1.f : 0.f);
    // DrawCamera leaves unit 1 active, where the shadow map is bound. Without this line, Bind
    // would put the material's texture in the shadow map's place.
    glActiveTexture(GL_TEXTURE0);
    Bind(material.MainTexture().get());
}

// Fills the camera's rectangle with a gradient from the sky material, or with the background
// colour at both ends, which makes it flat. It leaves the sky program in use, so the caller has to
// select its own again.
void GLDevice::DrawSky(const RenderSystem::CameraPass& pass) {
    const Camera& camera = *pass.camera;
    const Material* sky = camera.SkyMaterial().get();
    const Color top = sky ? sky->GetColor("_TopColor") : camera.BackgroundColor();
    const Color bottom = sky ? sky->GetColor("_BottomColor") : camera.BackgroundColor();
    SetSkyState();
    Note(DrawState::Sky());
    glUseProgram(m_sky.id);
    glUniform4fv(m_sky.topColor, 1, &top[0]);
    glUniform4fv(m_sky.bottomColor, 1, &bottom[0]);
    // The triangle uses no vertex attributes, but a core profile still refuses to draw without a
    // vertex array bound.
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Draws one camera into its rectangle of a width by height target, in the order clear, sky,
// batches. The size passed in is that of the scaled picture when there is one, so the rectangle's
// fractions apply to either.
void GLDevice::DrawCamera(const RenderSystem::FramePlan& plan, const RenderSystem::CameraPass& pass,
                          const FogSettings& fog, const Color& ambient, int width, int height) {
    const Camera& camera = *pass.camera;
    const Vector4& r = camera.Rect();
    const GLint x = static_cast<GLint>(r.x * static_cast<float>(width));
    const GLint y = static_cast<GLint>(r.y * static_cast<float>(height));
    // Sizes are rounded and kept to at least 1 pixel, while the corner is cut down to whole
    // pixels. The right half of an 801-pixel target starts at 400 and is 401 wide, reaching the
    // edge exactly.
    const GLsizei w = std::max(1, static_cast<GLsizei>(r.z * static_cast<float>(width) + 0.5f));
    const GLsizei h = std::max(1, static_cast<GLsizei>(r.w * static_cast<float>(height) + 0.5f));
    glViewport(x, y, w, h);
    // The viewport does not limit glClear, but the scissor does. Without it, one camera's clear
    // would wipe the pictures of cameras drawn elsewhere on the target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // As in the shadow pass, the depth clear needs writes on, and an earlier camera's sky or
    // transparent batches may have turned them off.
    glDepthMask(GL_TRUE);
    switch (camera.ClearFlags()) {
        // The sky is drawn over every pixel before anything else: only depth needs clearing.
        case CameraClear::Sky:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::SolidColor: {
            const Color& c = camera.BackgroundColor();
            glClearColor(c.r, c.g, c.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }
    const Matrix4 viewProjection = pass.projection * pass.view;
    const Light* light = plan.light;
    // Without a light the direction is only a placeholder: the light colour is black, so it adds
    // nothing.
    const Vector3 direction = light ? light->Direction() : Vector3(0.f, -1.f, 0.f);
    const Vector3 lightColor = light ? Vector3(light->GetColor()) * light->Intensity() : Vector3(0.f);
    // Uniforms belong to a program and batches may switch between these two, so both get the
    // camera's values up front.
    for (Program* program : {&m_surface, &m_shadowed}) {
        const Program& p = *program;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3fv(p.cameraPosition, 1, &pass.position[0]);
        glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, &plan.shadow.lightViewProjection[0][0]);
        glUniform3fv(p.lightDirection, 1, &direction[0]);
        glUniform3fv(p.lightColor, 1, &lightColor[0]);
        glUniform3fv(p.ambient, 1, &ambient[0]);
        glUniform1f(p.shadowStrength, light ? light->ShadowStrength() : 0.f);
        // The part of the shadow texture in use: a 1024 map in 2048 storage gives 0.5. The max
        // keeps the division away from zero.
        glUniform1f(p.shadowScale, static_cast<float>(m_shadowSize) / static_cast<float>(std::max(m_shadowStorage, 1)));
        glUniform4fv(p.fogColor, 1, &fog.color[0]);
    }
    // The loop above ends with the shadowed program in use, so the first batch may skip selecting
    // it.
    Program* current = &m_shadowed;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    // The view mirrors z (see Camera::ViewMatrix), so outward faces arrive clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // The sky first, as the picture's background: covering every pixel without a depth test costs
    // less than testing its pixels against the opaque draws' depth after them.
    if (pass.sky) {
        DrawSky(pass);
        // The sky program is in use now, and null matches neither surface program, so the first
        // batch has to select one.
        current = nullptr;
    }
    for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
        const RenderSystem::Batch& batch = plan.batches[b];
        const RenderSystem::DrawItem& item = plan.items[batch.first];
        const Shader& shader = item.material->GetShader();
        SetSurfaceState(shader.transparent, shader.depthTest);
        // Shadows need all three: an item that receives them, an active shadow pass and a lit
        // shader. Anything else takes the plain program, which spares the shadow lookup.
        Program* wanted = item.receiveShadows && plan.shadow.active && shader.lit ? &m_shadowed : &m_surface;
        Note(DrawState::Surface(wanted == &m_shadowed, shader.transparent, shader.depthTest,
                                TextureKind::Of(item.material->MainTexture().get())));
        if (wanted != current) {
            current = wanted;
            glUseProgram(current->id);
        }
        Program& p = *current;
        ApplyMaterial(p, *item.material);
        // The third component switches fog on or off; both the scene's setting and the shader have
        // to want it.
        glUniform3f(p.fog, fog.start, fog.end, fog.enabled && shader.fog ? 1.f : 0.f);
        if (batch.merged) {
            const Matrix4 identity(1.f);
            const glm::mat3 normalIdentity(1.f);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, &identity[0][0]);
            // AppendVertices has already transformed the normals of merged batches, so they must
            // not be transformed again.
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normalIdentity[0][0]);
            glBindVertexArray(m_streamVao);
            glDrawElements(GL_TRIANGLES, m_ranges[b].indexCount, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(m_ranges[b].firstIndex) * sizeof(uint32_t)));
        } else {
            GpuMesh& gpu = Upload(*item.mesh);
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.matrix)));
            glUniformMatrix4fv(p.model, 1, GL_FALSE, &item.matrix[0][0]);
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
            glBindVertexArray(gpu.vao);
            // An index count of 0 in the item stands for the whole mesh.
            const GLsizei count = item.indexCount ? static_cast<GLsizei>(item.indexCount) : gpu.indexCount;
            // In the reversed copy the span [first, first + count) lies mirrored about the middle.
            const size_t first = item.reversed && gpu.reversedCopy
                                     ? static_cast<size_t>(2 * gpu.indexCount - count) - item.firstIndex
                                     : item.firstIndex;
            // With 36 indices, the span of 12 from 6 starts at 72 - 12 - 6 = 54 in the reversed
            // copy. That copy begins at 36, and its last-to-first order puts the span's final
            // triangle there. GL takes the offset in bytes.
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(first * sizeof(uint32_t)));
        }
    }
    glBindVertexArray(0);
    // A scissor left on would also clip the next frame's work and the blit of the scaled picture.
    glDisable(GL_SCISSOR_TEST);
}

void GLDevice::Execute(const RenderSystem::FramePlan& plan, const FogSettings& fog, const Color& ambient, int width,
                       int height, float scale) {
    // The framebuffer bound by the caller is the frame's final target. It is read before anything
    // below binds another, and ReadPixels uses it later.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_targetFramebuffer);
    ReleaseFreed();
    // Must come before the shadow pass and the cameras, as both draw ranges of the stream buffers.
    StreamBatches(plan);
    if (ShadowMapNeeded(plan)) DrawShadowPass(plan);
    // Set only after both uses of ShadowMapNeeded. A frame without shadows drops the held map, so
    // the next frame with them draws it afresh even if the plan asks for no redraw.
    m_shadowHeld = plan.shadow.active;

    // Scaled pictures are whole pixels, never larger than the screen.
    const int drawWidth = std::clamp(static_cast<int>(static_cast<float>(width) * scale + 0.5f), 1, std::max(width, 1));
    // A height of 1080 at scale 0.5 gives 540; scale 2 is held at 1080, and scale 0 still leaves 1
    // pixel.
    const int drawHeight = std::clamp(static_cast<int>(static_cast<float>(height) * scale + 0.5f), 1, std::max(height, 1));
    const bool scaled = drawWidth < width || drawHeight < height;
    if (scaled) EnsureScaledTarget(drawWidth, drawHeight);
    // If the scaled framebuffer could not be made, its name is 0 and the frame is drawn at full
    // size instead.
    const bool offscreen = scaled && m_scaledFbo != 0;
    const int w = offscreen ? drawWidth : width, h = offscreen ? drawHeight : height;
    m_cameraTarget = offscreen ? DrawState::Target::Scaled : DrawState::Target::Screen;
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? m_scaledFbo : static_cast<GLuint>(m_targetFramebuffer));
    // No camera means no clear either, so the target is made black here rather than keeping old
    // contents.
    if (plan.cameras.empty()) {
        glViewport(0, 0, w, h);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    WarmQueued();
    for (const RenderSystem::CameraPass& pass : plan.cameras) DrawCamera(plan, pass, fog, ambient, w, h);
    if (offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scaledFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_targetFramebuffer));
        // Stretches the small picture over the whole target with smoothing. Only colour is copied,
        // so the target's depth buffer does not hold this frame's depth.
        glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_targetFramebuffer));
    }
    // Writes are turned back on because a later depth clear would otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(0);
    // Once is enough to know the device and the driver disagree; every frame would flood the log.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR && !m_reportedError) {
        m_reportedError = true;
        Debug::LogError(fmt::format("The GL driver reported error 0x{:04x} while drawing a frame", error));
    }
}

// Copies a rectangle of the target that the last Execute drew into, as RGB rows from the top down.
// The rectangle itself is in GL's coordinates, measured from the bottom left. On a GL error it
// returns false and leaves the output untouched.
bool GLDevice::ReadPixels(const PixelRect& rect, std::vector<uint8_t>& rgbTopDown) {
    std::vector<uint8_t> rgba(static_cast<size_t>(rect.width) * rect.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_targetFramebuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Clears errors left by earlier calls, so that the check after glReadPixels speaks for the
    // read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgbTopDown.resize(static_cast<size_t>(rect.width) * rect.height * 3);
    for (int row = 0; row < rect.height; ++row) {
        // GL returns the bottom row first, so rows are taken from the end: with a height of 3,
        // output row 0 comes from row 2. The alpha byte is dropped on the way.
        const uint8_t* src = &rgba[static_cast<size_t>(rect.height - 1 - row) * rect.width * 4];
        uint8_t* dst = &rgbTopDown[static_cast<size_t>(row) * rect.width * 3];
        for (int x = 0; x < rect.width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return true;
}

}  // namespace Platform
