#pragma once
// Assembles the stacking play's scene in the current engine from the designer's files in
// assets/stacking/: the gameplay tuning, the colours, the camera and light, the play board with
// its anchors, start and plinth blocks and score markers, the two record towers, and the
// templates of blocks, pieces, game points and perfect effects. The demo, the bot, the tests and
// the benchmarks all play on this one scene, as the main scene will.
#include <string>

namespace Platform {
class Light;
class Object;
}

namespace Tavrin {

class CameraController;
class ColorController;
class ContentConfigure;
class PlayStack;
class RecordStack;

struct StackBoardOptions {
    bool withRecordStacks = true;
    // The sound manager with the generated effects and the combo notes (rendering them takes a
    // few tenths of a second, so tests leave it out).
    bool withSound = false;
    // Directory of the designer files; empty: the shipped assets/stacking/.
    std::string assetDirectory;
    // Part of the main scene, whose controller runs the singletons' initialisation pass and
    // starts the sound manager before the first frame; otherwise Build does both itself.
    bool partOfMainScene = false;
};

class StackBoard {
public:
    static constexpr const char* BLOCK_TEMPLATE = "Stacking/Block";
    static constexpr const char* PIECE_TEMPLATE = "Stacking/Piece";
    static constexpr const char* GAME_POINT_TEMPLATE = "Stacking/GamePoint";
    static constexpr const char* GAME_POINT_ICON_TEMPLATE = "UI/GamePointIcon";
    static constexpr const char* RECORD_BLOCK_TEMPLATE = "Stacking/RecordBlock";
    static constexpr const char* PERFECT_FX_TEMPLATE = "Stacking/PerfectFx";  // followed by the layer
    static constexpr int PERFECT_FX_LAYERS = 3;

    // Builds the scene; the singletons' initialisation pass runs before this returns. The board
    // starts its first reset before the next frame.
    static StackBoard Build(const StackBoardOptions& options = {});

    // The graphics quality option's look. Off, for small machines: the picture is drawn at
    // QUALITY_OFF_RENDER_SCALE of the screen and stretched, the light casts no shadows, and the
    // record towers are hidden (build the board without them to skip loading them too).
    static constexpr float QUALITY_OFF_RENDER_SCALE = 0.75f;
    void ApplyQuality(bool qualityOn) const;

    PlayStack* board = nullptr;
    RecordStack* highest = nullptr;
    RecordStack* recent = nullptr;
    CameraController* camera = nullptr;
    ColorController* colors = nullptr;
    ContentConfigure* tuning = nullptr;
    Platform::Object* petAnchor = nullptr;
    Platform::Light* light = nullptr;
};

}  // namespace Tavrin
