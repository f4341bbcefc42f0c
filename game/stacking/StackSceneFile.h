#pragma once
// The play board's scene values a designer sets without a rebuild: board.json (block sizes, the
// falling pieces, the perfect-drop effects, the board's own values) and camera.json (camera,
// light, fog, the record towers' places). Every member is checked for its type and range; a
// member that fails is one warning naming the file, the member and the value used instead, and
// a file that cannot be read at all leaves every value at its built-in one.
#include <array>
#include <string>

#include "platform/core/Math.h"

namespace Tavrin {

struct StackSceneValues {
    struct EffectLayer {
        float duration;
        float lifetime;
        float speed;
        int count;
    };
    static constexpr int EFFECT_LAYERS = 3;
    // One burst never shows more particles than an effect holds.
    static constexpr int MAX_EFFECT_COUNT = 8;

    // board.json
    float comboSfxVolume = 1.f;
    float cheatRandomisation = 1.f;
    float pieceLifeTime = 1.f;
    Platform::Vector3 startBlockScale{2.f, 0.5f, 2.f};
    Platform::Vector3 firstPlinthScale{2.f, 1.5f, 2.f};
    Platform::Vector3 secondPlinthScale{2.6f, 8.f, 2.6f};
    std::array<EffectLayer, EFFECT_LAYERS> perfectEffects{{{0.45f, 0.45f, 0.f, 1}, {0.6f, 0.55f, 0.4f, 2}, {0.8f, 0.7f, 0.8f, 3}}};

    // camera.json
    Platform::Vector3 cameraPosition{-9.5f, 10.5f, -9.5f};
    Platform::Vector3 cameraEulerAngles{33.f, 45.f, 0.f};
    float fieldOfView = 52.f;
    float farClip = 200.f;
    float cameraDuration = 1.5f;
    float heightDelta = 0.5f;
    float zoomOutFactor = 0.4f;
    Platform::Vector3 lightEulerAngles{52.f, 30.f, 0.f};
    float lightIntensity = 1.f;
    float shadowStrength = 0.55f;
    Platform::Color lightColor{1.f, 0.96f, 0.9f, 1.f};
    Platform::Color ambientColor{0.58f, 0.58f, 0.61f, 1.f};
    float fogStart = 18.f;
    float fogEnd = 70.f;
    Platform::Vector3 highestPosition{3.5f, 0.f, 10.6f};
    Platform::Vector3 recentPosition{10.6f, 0.f, 3.5f};

    // The two files in `directory`, or the shipped ones when it is empty.
    static StackSceneValues Read(const std::string& directory);
    static StackSceneValues Read(const std::string& boardPath, const std::string& cameraPath);
};

}  // namespace Tavrin
