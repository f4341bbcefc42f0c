#pragma once
// The tower's colours: every new block takes the next colour of a slowly shifting block-colour
// sequence and, in step with it, the sky gradient moves through a sequence of palettes. The shown
// gradient, the fog and the record stacks' material follow the palette smoothly every frame; in
// fever they fade toward black.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "framework/core/SingletonBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {
class Material;
class ParticleSystem;
}  // namespace Platform

namespace Tavrin {

struct Palette {
    std::string m_name;
    Platform::Color m_block{1.f};  // not used by the game
    Platform::Color m_backgroundTop{1.f};
    Platform::Color m_backgroundBottom{1.f};
};

class ColorController : public Orvix::Generic::SingletonBehaviour<ColorController> {
public:
    std::vector<Palette> m_palettes;
    float m_gradientTransitionSpeed = 0.16f;
    float m_feverGradientTransitionSpeed = 1.f;
    float m_gradientTransitionDelta = 0.2f;
    std::shared_ptr<Platform::Material> m_gradientBackground;
    Platform::Ref<Platform::ParticleSystem> m_particleSystem;
    std::vector<Platform::Color> m_blockColors;
    float m_blockColorTransitionDelta = 0.1f;
    std::shared_ptr<Platform::Material> m_recordMaterial;

    // A colour as the designer files write it: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with
    // channels in 0..1. False (and `out` unchanged) for anything else.
    static bool ReadColor(const nlohmann::json& value, Platform::Color& out);

    // The next block colour; reading it advances both sequences.
    Platform::Color BlockColor();
    // The background top colour being approached.
    const Platform::Color& TopColor() const { return m_backgroundTopColor; }
    const Platform::Color& ShownTopColor() const { return m_curBackgroundTopColor; }
    const Platform::Color& ShownBottomColor() const { return m_curBackgroundBottomColor; }
    bool IsFeverMode() const { return m_isFeverMode; }

    void PrepareColorList();
    void Shuffle();
    // A new round's colours.
    void Reset();
    Platform::Color GetRandomBlockColor() const;
    void SetFeverMode(bool feverMode) { m_isFeverMode = feverMode; }

    // The working lists, shuffled per round (for tests and tools).
    const std::vector<Palette>& WorkingPalettes() const { return m_colors; }
    const std::vector<Platform::Color>& WorkingBlockColors() const { return m_blockColorList; }
    float TimeForBlock() const { return m_timeForBlock; }
    float TimeForBackground() const { return m_timeForBackground; }

    // Reads palettes, block colours and the transition rates from a colours file; false (with a
    // log line) when it is missing or broken, leaving the configured values.
    bool LoadColors(const std::string& path);
    static std::string DefaultColorsPath();

    void OnUpdate() override;

protected:
    void OnInitialize() override { PrepareColorList(); }

private:
    int m_backgroundIndexFrom = 0, m_backgroundIndexTo = 1;
    int m_blockColorIndexFrom = 0, m_blockColorIndexTo = 1;
    Platform::Color m_curBackgroundTopColor{0.f, 0.f, 0.f, 1.f}, m_curBackgroundBottomColor{0.f, 0.f, 0.f, 1.f};
    Platform::Color m_backgroundTopColor{0.f, 0.f, 0.f, 1.f}, m_backgroundBottomColor{0.f, 0.f, 0.f, 1.f};
    std::vector<Palette> m_colors;
    std::vector<Platform::Color> m_blockColorList;
    bool m_listsPrepared = false;
    float m_timeForBackground = 0.f;
    float m_timeForBlock = 0.f;
    bool m_isFeverMode = false;
};

}  // namespace Tavrin
