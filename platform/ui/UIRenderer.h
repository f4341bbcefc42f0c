#pragma once
// The GPU side of the UI pass: draws a frame's quad stream over the picture the cameras left,
// with both atlases bound at once, in as many draws as the plan has batches (one for any
// ordinary screen). Atlases are uploaded when they change: the glyph atlas only in the rows that
// got new glyphs. OpenGL ES 3.0-level calls on the current context.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>

#include "platform/ui/UIDrawList.h"

namespace Platform {

class UIRenderer {
public:
    // Null (with a logged error) when the shader does not build on the current context.
    static std::unique_ptr<UIRenderer> Create();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    void Draw(const UIDrawPlan& plan);

private:
    UIRenderer() = default;
    bool Build();
    void UploadAtlases();

    GLuint m_program = 0;
    GLint m_screen = -1, m_sprites = -1, m_glyphs = -1, m_glyphTexel = -1;
    GLuint m_vao = 0, m_vbo = 0, m_ibo = 0;
    size_t m_vboBytes = 0;
    GLuint m_spriteTexture = 0, m_glyphTexture = 0;
    uint64_t m_spriteVersion = 0, m_glyphVersion = 0;
    uint32_t m_glyphGeneration = 0;
};

}  // namespace Platform
