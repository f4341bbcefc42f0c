/*
 * Builds a small stack of blocks and dresses it in a skin. Build must come first, since Dress
 * walks the blocks it made and does nothing on an empty list. The static colour functions need no
 * stack and can supply the top colour for Dress.
 */
#include "game/screens/SkinShowcase.h"

#include <string>

#include "game/screens/ScreenKit.h"
#include "game/stacking/BoxUVs.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/Entity.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"

namespace Tavrin {

using namespace Platform;

void SkinShowcase::Build(Transform* parent) {
    // One box mesh is created on the first Build and handed to every block's filter.
    static const std::shared_ptr<Mesh> s_box = Primitives::CreateBox();
    m_blocks.clear();
    m_root = Object::Create("SkinBody", parent);
    m_root->GetTransform().SetLocalEulerAngles(Vector3(0.f, 45.f, 0.f));
    for (int i = 0; i < BLOCKS; ++i) {
        Object* o = Object::Create("Block" + std::to_string(i), &m_root->GetTransform());
        o->AddComponent<MeshFilter>(s_box);
        o->AddComponent<MeshRenderer>(Material::Create("Tavrin/Lit"));
        auto* block = o->AddComponent<Entity>();
        // The sides are 1, 0.88 and 0.76 from the top down. The centres lie at 0.38, 0 and -0.38,
        // so blocks 0.36 high leave a gap of 0.02.
        const float side = 1.f - 0.12f * static_cast<float>(i);
        block->SetScale(Vector3(side, 0.36f, side));
        block->SetPosition(Vector3(0.f, 0.38f * static_cast<float>(1 - i), 0.f));
        m_blocks.push_back(block);
    }
}

void SkinShowcase::Dress(const std::shared_ptr<Texture>& texture, const Color& top) {
    Color color = top;
    std::vector<Vector2> uv;
    for (Entity* block : m_blocks) {
        block->SetColor(color);
        if (texture) {
            block->SetTexture(texture);
            if (Mesh* mesh = block->GetMeshFilter() ? block->GetMeshFilter()->GetMesh() : nullptr) {
                BoxUVs::Layout(block->DeployScale(), TILE, uv);
                mesh->SetUV(uv);
            }
        }
        // A red of 0.98 becomes 0.784 and then 0.627; the alpha is set to 1 below the top block.
        color = Color(color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, 1.f);
    }
}

std::vector<Color> SkinShowcase::BlockColors() {
    if (auto* colors = ScreenKit::Present<ColorController>(); colors && !colors->m_blockColors.empty()) return colors->m_blockColors;
    return {Color(0.98f, 0.55f, 0.24f, 1.f), Color(0.26f, 0.55f, 0.96f, 1.f), Color(0.35f, 0.75f, 0.45f, 1.f),
            Color(0.9f, 0.35f, 0.55f, 1.f)};
}

Color SkinShowcase::ColorFor(int32_t skin) {
    const std::vector<Color> colors = BlockColors();
    // Negative ids count as 0. With four colours, skin 5 takes index 1. BlockColors never returns
    // an empty list, so the modulo has a divisor.
    return colors[static_cast<size_t>(skin < 0 ? 0 : skin) % colors.size()];
}

}  // namespace Tavrin
