#pragma once
// A 3D model drawn as part of the UI: the meshes under a model object, seen from a fixed angle
// without perspective, lit by one light from the upper left, and laid into the canvas's own quad
// stream as triangles sorted far to near. Dialogs are drawn over everything the cameras make, so
// a model that has to stand inside a dialog (the pet a reward brings, a block wearing a new skin)
// is drawn here rather than by a camera: it then fades, scales and stacks with its dialog like
// any other graphic.
//
// The model stays an ordinary scene object that animates as usual. It is put on the "UI" layer,
// which no camera draws, and is meant to hang below the view's object (the canvas skips objects
// without a rectangle). Its own transform is drawn too, so turning the model turns the picture;
// the zoom is fitted once, to the model's size when it is set, and does not change as it turns.
// Textures are copied into the UI's sprite atlas once each, at most TEXTURE_SIZE texels a side.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

namespace Platform {
class Object;
class Renderer;
class Texture;
struct Sprite;
}  // namespace Platform

namespace Tavrin {

class ModelView : public Platform::Graphic {
public:
    static constexpr int TEXTURE_SIZE = 128;

    ModelView() : Graphic(UPDATE) {}

    // The object to draw (none draws nothing). Moves it and everything under it to the "UI"
    // layer and fits its present size into the rectangle.
    void SetModel(Platform::Object* model);
    Platform::Object* Model() const { return m_model.Get(); }
    // Degrees about the vertical axis and down from the horizontal, of the view onto the model.
    void SetAngles(float yaw, float pitch);
    // Triangles facing the view in the last picture.
    size_t DrawnTriangles() const { return m_drawn; }

    void OnUpdate() override;

protected:
    void BuildGeometry(std::vector<Platform::UIVertex>& out, const Platform::UIRect& rect, float pixelsPerUnit) override;

private:
    struct Triangle {
        Platform::Vector3 p[3];  // view space: y up, z towards the viewer, x to the picture's left
        Platform::Vector2 uv[3];
        uint32_t color[3];
        float depth;
    };
    // The matrix from the renderer's mesh space into the model's parent's space.
    Platform::Matrix4 ModelMatrix(const Platform::Renderer& renderer) const;
    const Platform::Sprite* SpriteFor(const std::shared_ptr<Platform::Texture>& texture);
    void Fit();
    void Collect();

    Platform::Ref<Platform::Object> m_model;
    Platform::Matrix4 m_view{1.f};
    Platform::Vector3 m_fitCentre{0.f};  // in the model's parent's space
    float m_fitRadius = 0.f;
    size_t m_drawn = 0;
    std::vector<Triangle> m_triangles;
    std::vector<uint32_t> m_order;
    std::vector<Platform::Renderer*> m_renderers;
    struct TextureSprite {
        const Platform::Texture* texture;
        const Platform::Sprite* sprite;
    };
    std::vector<TextureSprite> m_sprites;
};

}  // namespace Tavrin
