// The device's warm-up: one draw of each state asked for, with a scissor box of no pixel, so
// nothing on the screen or in the shadow map changes while the driver builds its code.
#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "platform/render/GLDevice.h"
#include "platform/render/Texture.h"

namespace Platform {

uint8_t TextureKind::Of(const Texture* texture) {
    if (!texture) texture = Texture::White().get();
    const auto pot = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    const bool bilinear = texture->Filter() == TextureFilter::Bilinear;
    uint8_t kind = 0;
    if (bilinear) kind |= BILINEAR;
    if (texture->Wrap() == TextureWrap::Clamp) kind |= CLAMP;
    if (pot(texture->Width())) kind |= POT_WIDTH;
    if (pot(texture->Height())) kind |= POT_HEIGHT;
    // Only bilinear textures get levels below the first (see GLDevice::Bind).
    if (!bilinear || (texture->Width() <= 1 && texture->Height() <= 1)) kind |= SINGLE_LEVEL;
    return kind;
}

std::string DrawState::Describe() const {
    static const char* const PROGRAMS[] = {"surface", "shadowed surface", "shadow caster", "sky"};
    static const char* const TARGETS[] = {"screen", "scaled picture", "shadow map"};
    return fmt::format("{}{}{} texture {} on the {}", PROGRAMS[static_cast<int>(program)], transparent ? " transparent" : "",
                       depthTest ? "" : " without depth test", texture, TARGETS[static_cast<int>(target)]);
}

namespace {

// A texture of `kind`, as small as the kind allows: a side that is a power of two is 2 (1 when
// the texture has a single level and filters linearly), any other side is 3.
std::shared_ptr<Texture> TextureOfKind(uint8_t kind) {
    const bool tiny = (kind & TextureKind::BILINEAR) && (kind & TextureKind::SINGLE_LEVEL);
    const int width = (kind & TextureKind::POT_WIDTH) ? (tiny ? 1 : 2) : 3;
    const int height = (kind & TextureKind::POT_HEIGHT) ? (tiny ? 1 : 2) : 3;
    auto texture = std::make_shared<Texture>(width, height);
    texture->SetFilter((kind & TextureKind::BILINEAR) ? TextureFilter::Bilinear : TextureFilter::Point);
    texture->SetWrap((kind & TextureKind::CLAMP) ? TextureWrap::Clamp : TextureWrap::Repeat);
    return texture;
}

}  // namespace

void GLDevice::Warm(const std::vector<DrawState>& states) {
    GLint cameraTarget = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &cameraTarget);
    if (!m_warmVao) {
        glGenVertexArrays(1, &m_warmVao);
        glGenBuffers(1, &m_warmVbo);
        glGenBuffers(1, &m_warmIbo);
        glBindVertexArray(m_warmVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_warmVbo);
        const float vertices[3 * 12] = {0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f,
                                        1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 1.f, 1.f, 1.f, 1.f,
                                        0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 1.f};
        glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_warmIbo);
        const uint32_t indices[3] = {0, 1, 2};
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
        SetVertexLayout();
    }
    // Textures of the kinds met here, kept to the end so each is made and uploaded once.
    std::vector<std::pair<uint8_t, std::shared_ptr<Texture>>> textures;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (const DrawState& wanted : states) {
        if (Drawn(wanted)) continue;
        DrawState state = wanted;
        if (state.target != DrawState::Target::ShadowMap) state.target = m_cameraTarget;
        switch (state.program) {
            case DrawState::Program::Depth:
                glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
                SetCasterState();
                glBindVertexArray(m_warmVao);
                glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
                glDisable(GL_POLYGON_OFFSET_FILL);
                glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(cameraTarget));
                break;
            case DrawState::Program::Sky:
                SetSkyState();
                glUseProgram(m_sky.id);
                glBindVertexArray(m_emptyVao);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                break;
            case DrawState::Program::Surface:
            case DrawState::Program::Shadowed: {
                SetSurfaceState(state.transparent, state.depthTest);
                glUseProgram(state.program == DrawState::Program::Shadowed ? m_shadowed.id : m_surface.id);
                auto known = std::find_if(textures.begin(), textures.end(), [&](const auto& t) { return t.first == state.texture; });
                if (known == textures.end()) known = textures.insert(textures.end(), {state.texture, TextureOfKind(state.texture)});
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
                glActiveTexture(GL_TEXTURE0);
                Bind(known->second.get());
                glBindVertexArray(m_warmVao);
                glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
                break;
            }
        }
        m_statesDrawn.push_back(state);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

void GLDevice::WarmSoon(const std::vector<DrawState>& states, size_t perFrame) {
    m_warmQueue.insert(m_warmQueue.end(), states.begin(), states.end());
    m_warmPerFrame = std::max<size_t>(perFrame, 1);
}

bool GLDevice::Drawn(DrawState state) const {
    if (state.target != DrawState::Target::ShadowMap) state.target = m_cameraTarget;
    return std::find(m_statesDrawn.begin(), m_statesDrawn.end(), state) != m_statesDrawn.end();
}

void GLDevice::WarmQueued() {
    // The first frame on the other camera target (the render scale crossed 1) would meet every
    // state again: it draws them all at once, as a frame that changes the picture's size does
    // its other first-time work.
    if (m_cameraTarget != m_warmedTarget) {
        m_warmedTarget = m_cameraTarget;
        if (!m_statesDrawn.empty()) {
            m_warmNow = m_statesDrawn;
            Warm(m_warmNow);
        }
    }
    if (m_warmQueue.empty()) return;
    // States drawn meanwhile (by a frame, or twice in the queue) do not count against the frame's share.
    size_t taken = 0;
    m_warmNow.clear();
    while (taken < m_warmQueue.size() && m_warmNow.size() < m_warmPerFrame) {
        const DrawState& state = m_warmQueue[taken++];
        if (!Drawn(state) && std::find(m_warmNow.begin(), m_warmNow.end(), state) == m_warmNow.end()) m_warmNow.push_back(state);
    }
    m_warmQueue.erase(m_warmQueue.begin(), m_warmQueue.begin() + static_cast<std::ptrdiff_t>(taken));
    Warm(m_warmNow);
}

}  // namespace Platform
