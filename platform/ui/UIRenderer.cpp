/*
 * Draws a sealed UIDrawPlan with OpenGL. Create runs Build once, which compiles a program for each
 * page and sets up the vertex array, a fixed index buffer and two textures. Each Draw first
 * refreshes the atlas textures whose version changed, then sets the blending state, streams all
 * vertices into one buffer and issues one indexed draw per batch. Everything, the destructor
 * included, needs the GL context that was current at creation.
 */
#include "platform/ui/UIRenderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/render/GLDevice.h"
#include "platform/render/ShaderSources.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/SpriteAtlas.h"

namespace Platform {

namespace {

// Maps screen pixels to clip space with the origin at the bottom left: on a screen 1080 wide, x =
// 0, 540 and 1080 become -1, 0 and 1. Depth is constant, so the order of the quads alone decides
// what covers what.
const char* const UI_VERTEX = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_Screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program per page (UI_PAGE is defined in front of it): the sprite atlas's colour, the glyph
// atlas's coverage, or that coverage blurred by a 5x5 box for soft shadows. The blur takes nine
// linear taps: a tap halfway between two texels weighs both alike, so per axis taps at -1.5, 0 and
// +1.5 texels, weighted 2/5, 1/5 and 2/5, give each of the five texels its 1/5.
const char* const UI_FRAGMENT = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_Atlas;
uniform float u_Texel;
out vec4 o_color;
void main() {
#if UI_PAGE == 0
    o_color = texture(u_Atlas, v_uv) * v_color;
#elif UI_PAGE == 1
    o_color = vec4(v_color.rgb, v_color.a * texture(u_Atlas, v_uv).r);
#else
    const vec3 offsets = vec3(-1.5, 0.0, 1.5);
    const vec3 weights = vec3(0.4, 0.2, 0.4);
    float a = 0.0;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            a += weights[x] * weights[y] * texture(u_Atlas, v_uv + vec2(offsets[x], offsets[y]) * u_Texel).r;
        }
    }
    o_color = vec4(v_color.rgb, v_color.a * a);
#endif
}
)";

// Applies to the texture bound at the moment. No mipmaps are uploaded, so the minifying filter
// must be one that needs none, or the texture would count as incomplete. Linear filtering is also
// what the blur's taps between texels rely on.
void SetTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

std::unique_ptr<UIRenderer> UIRenderer::Create() {
    std::unique_ptr<UIRenderer> renderer(new UIRenderer());
    // A failed Build leaves a partly filled renderer; its destructor releases whatever was made.
    if (!renderer->Build()) return nullptr;
    return renderer;
}

UIRenderer::~UIRenderer() {
    for (const PageProgram& program : m_programs) {
        if (program.id) glDeleteProgram(program.id);
    }
    // OpenGL ignores the name 0 in these calls, so they also hold when Build stopped before
    // creating the objects.
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
    glDeleteTextures(1, &m_spriteTexture);
    glDeleteTextures(1, &m_glyphTexture);
}

bool UIRenderer::Build() {
    const bool desktop = epoxy_is_desktop_gl();
    // The array index is the page number, both in the shader's UI_PAGE and in Draw's lookup, so
    // the order of UIPage and the shader's branches must stay in step.
    for (size_t page = 0; page < m_programs.size(); ++page) {
        const std::string fragment = fmt::format("#define UI_PAGE {}\n{}", page, UI_FRAGMENT);
        PageProgram& program = m_programs[page];
        program.id = GLDevice::Compile(UI_VERTEX, fragment.c_str(), desktop);
        if (!program.id) {
            Debug::LogError("The UI shader program could not be built; the UI is not drawn");
            return false;
        }
        program.screen = glGetUniformLocation(program.id, "u_Screen");
        // Only the blur branch uses u_Texel; elsewhere the location is -1, and OpenGL ignores
        // values set there.
        program.texel = glGetUniformLocation(program.id, "u_Texel");
        // glUniform1i acts on the program in use, so it has to be bound first. The sampler stays
        // on texture unit 0 from here on.
        glUseProgram(program.id);
        glUniform1i(glGetUniformLocation(program.id, "u_Atlas"), 0);
    }
    glUseProgram(0);

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    constexpr GLsizei stride = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: the four colour bytes reach the shader as 0 to 1, red first because PackColor
    // puts it in the lowest byte on a little-endian machine.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    // Every quad is two triangles of its four corners: one index buffer serves every draw.
    std::vector<uint16_t> indices(static_cast<size_t>(UIDrawPlan::MAX_QUADS_PER_BATCH) * 6);
    for (uint32_t q = 0; q < UIDrawPlan::MAX_QUADS_PER_BATCH; ++q) {
        // The last quad has base 16383 * 4 = 65532 and its last corner is 65535, the largest
        // 16-bit index; a larger batch limit would wrap around.
        const auto base = static_cast<uint16_t>(q * 4);
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<long>(q) * 6);
    }
    // The vertex array records the index buffer binding, so this must happen while m_vao is bound;
    // Draw then gets the indices by binding m_vao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);

    glGenTextures(1, &m_spriteTexture);
    glGenTextures(1, &m_glyphTexture);
    return true;
}

// Compares version numbers and touches a texture only when its atlas has moved on. It binds
// textures as it goes, so Draw calls it before binding any for its batches.
void UIRenderer::UploadAtlases() {
    const SpriteAtlas& sprites = SpriteAtlas::Shared();
    if (sprites.Version() != m_spriteVersion) {
        glBindTexture(GL_TEXTURE_2D, m_spriteTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpriteAtlas::WIDTH, SpriteAtlas::HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     sprites.Pixels().data());
        SetTextureParameters();
        m_spriteVersion = sprites.Version();
    }
    FontLibrary& fonts = FontLibrary::Shared();
    if (fonts.AtlasVersion() != m_glyphVersion) {
        glBindTexture(GL_TEXTURE_2D, m_glyphTexture);
        // One byte per pixel, with rows packed tightly: the default alignment of 4 would misread
        // rows whose length is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const int size = fonts.AtlasSize();
        int first = 0, last = size - 1;
        const bool rows = fonts.TakeDirtyRows(first, last);
        // The whole atlas is sent the first time, when its generation changed, or when no dirty
        // rows are reported; otherwise the existing texture is patched.
        if (m_glyphVersion == 0 || m_glyphGeneration != fonts.Generation() || !rows) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, fonts.AtlasPixels().data());
            SetTextureParameters();
        } else {
            // `last` is inclusive, hence the + 1: rows 10 to 14 are five rows, read from byte 10 *
            // size.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, size, last - first + 1, GL_RED, GL_UNSIGNED_BYTE,
                            fonts.AtlasPixels().data() + static_cast<size_t>(first) * size);
        }
        m_glyphVersion = fonts.AtlasVersion();
        m_glyphGeneration = fonts.Generation();
    }
}

void UIRenderer::Draw(const UIDrawPlan& plan) {
    if (plan.batches.empty() || plan.screenWidth <= 0 || plan.screenHeight <= 0) return;
    UploadAtlases();
    glViewport(0, 0, plan.screenWidth, plan.screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, but alpha itself is added at full weight: 0.5 over 0.5 gives
    // 0.75, the combined coverage, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to a program, so each gets the current screen and texel size, whether or not
    // a batch uses it.
    for (const PageProgram& program : m_programs) {
        glUseProgram(program.id);
        glUniform2f(program.screen, static_cast<float>(plan.screenWidth), static_cast<float>(plan.screenHeight));
        glUniform1f(program.texel, 1.f / static_cast<float>(FontLibrary::Shared().AtlasSize()));
    }
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const size_t bytes = plan.vertices.size() * sizeof(UIVertex);
    // The buffer only grows, at least doubling, so a slowly growing UI does not reallocate every
    // frame. Passing null allocates without data; the upload follows.
    if (bytes > m_vboBytes) {
        m_vboBytes = std::max(bytes, m_vboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), plan.vertices.data());
    // Starts empty, so the first batch always binds its program and texture; later ones do so only
    // when the page changes, not when a long run was merely split.
    std::optional<UIPage> page;
    for (const UIBatch& batch : plan.batches) {
        // Each batch starts its vertices at its own offset so 16-bit indices reach them all.
        const GLintptr offset = static_cast<GLintptr>(batch.firstQuad) * 4 * sizeof(UIVertex);
        constexpr GLsizei stride = sizeof(UIVertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + offsetof(UIVertex, x)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset + offsetof(UIVertex, u)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offset + offsetof(UIVertex, color)));
        if (batch.page != page) {
            page = batch.page;
            glUseProgram(m_programs[static_cast<size_t>(*page)].id);
            glBindTexture(GL_TEXTURE_2D, page == UIPage::Sprite ? m_spriteTexture : m_glyphTexture);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    glBindVertexArray(0);
    // Depth writes go back on because glClear obeys the mask too: left off, a later clear would
    // not reset the depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

}  // namespace Platform
