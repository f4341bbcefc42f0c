#pragma once
// The GPU side of the UI pass: draws a frame's quad stream over the picture the cameras left, in
// as many draws as the plan has batches, each with the program and atlas of its page. Atlases are uploaded when they change: the glyph atlas only in the rows that
// got new glyphs. OpenGL ES 3.0-level calls on the current context.
#include <epoxy/gl.h>

#include <array>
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

    struct PageProgram {
        GLuint id = 0;
        GLint screen = -1, texel = -1;
    };
    std::array<PageProgram, 3> m_programs;  // by UIPage
    GLuint m_vao = 0, m_vbo = 0, m_ibo = 0;
    size_t m_vboBytes = 0;
    GLuint m_spriteTexture = 0, m_glyphTexture = 0;
    uint64_t m_spriteVersion = 0, m_glyphVersion = 0;
    uint32_t m_glyphGeneration = 0;
};

}  // namespace Platform
