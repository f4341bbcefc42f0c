#pragma once
// Assembles the main scene the player plays: the play board and its managers, the screen
// manager with the game's screens, the sub-scenes "lobby", "play" and "shop" under their
// manager, and the scene controller that starts them all before the first frame.
#include <functional>

#include "game/stacking/StackBoard.h"

namespace Tavrin {

class MainScene;
class PlaySubscene;
class LobbySubscene;

struct GameSceneOptions {
    // The generated music and effects (a few tenths of a second to make; tests leave them out).
    bool withSound = false;
};

struct GameScene {
    StackBoard board;
    MainScene* main = nullptr;
    PlaySubscene* play = nullptr;
    LobbySubscene* lobby = nullptr;

    // The scene name the intro loads.
    static constexpr const char* SCENE_NAME = "Main Scene";
    // Builds the scene in the current engine; it starts before the next frame.
    static GameScene Build(const GameSceneOptions& options = {});
    // Registers the intro and the main scene with the engine's scene list and loads the intro:
    // the game from its first frame. `onBuilt` sees the main scene once it is built.
    static void StartGame(const GameSceneOptions& options, std::function<void(GameScene& scene)> onBuilt = {});
    // The layer templates of the game's screens.
    static void RegisterScreens();
};

}  // namespace Tavrin
