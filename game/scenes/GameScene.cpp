/*
 * Builds the main scene in code and registers it and the intro with the engine's scene list.
 * StartGame only registers two builders and loads the intro; the intro later loads the main scene
 * by name, which runs Build. Build installs the hooks through which sub-scenes open screens, fade
 * and play music, then creates the board, the controller and the sub-scenes, and hands the board's
 * pointers to the controller and the play sub-scene. The controller's object is switched on last,
 * once its references are set.
 */
#include "game/scenes/GameScene.h"

#include "framework/core/SubsceneManager.h"
#include "framework/services/SoundManager.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundTable.h"
#include "game/progression/SkinTextures.h"
#include "game/scenes/IntroScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/PlaySubscene.h"
#include "game/scenes/RenderWarmup.h"
#include "game/scenes/ShopSubscene.h"
#include "game/screens/HudLobby.h"
#include "game/stacking/RecordStack.h"
#include "game/screens/HudPlay.h"
#include "game/screens/HudShop.h"
#include "game/screens/RoundDialogs.h"
#include "game/screens/Screens.h"
#include "framework/ui/UIManager.h"
#include "game/screens/SaveFailureNotice.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"

namespace Tavrin {

using Platform::Object;

namespace {
// Checks IsValidInstance before asking for the instance, so the hooks below test a single pointer
// for a manager that may be absent.
template <class T>
T* Present() {
    return T::IsValidInstance() ? T::Instance() : nullptr;
}

// The sub-scenes reach the screens and the music through the scene's managers.
void InstallSubsceneHost() {
    // The hooks capture nothing and look the managers up at each call, so they hold no pointer to
    // a manager that goes away with its scene.
    Orvix::SubsceneHost& host = Orvix::SubsceneHost::Current();
    host.openHud = [](const std::string& name, const Orvix::SubsceneArgs& args) -> Platform::Component* {
        auto* ui = Present<Orvix::UI::UIManager>();
        return ui ? ui->Open(name, args) : nullptr;
    };
    host.closeHud = [](Platform::Component* hud) {
        // The cast gives null for a null hud and for a component that is no UILayer; both are
        // ignored.
        if (auto* layer = dynamic_cast<Orvix::UI::UILayer*>(hud)) layer->Close();
    };
    host.fadeCall = [](std::function<void()> action, float duration) {
        if (auto* ui = Present<Orvix::UI::UIManager>()) {
            ui->FadeCall(std::move(action), duration);
        } else if (action) {
            // With no screen manager there is no fade, but the action still runs, at once;
            // dropping it would lose the change it carries.
            action();
        }
    };
    host.playMusic = [](const std::shared_ptr<Platform::AudioClip>& clip, float fade) {
        if (auto* sound = Present<Orvix::Sound::SoundManager>(); sound && clip) sound->PlayMusic(clip, fade);
    };
}

template <class T>
T* AddSubscene(Platform::Transform* parent, const char* objectName, const char* hud) {
    Object* o = Object::Create(objectName, parent);
    auto* subscene = o->AddComponent<T>();
    subscene->m_hudName = hud;
    // The environment is created without the parent, takes its name from the sub-scene ("Lobby"
    // gives "LobbyEnvironment") and starts switched off.
    Object* environment = Object::Create(std::string(objectName) + "Environment");
    environment->SetActive(false);
    subscene->m_environment = environment;
    return subscene;
}
}  // namespace

// A normal start runs this twice, from StartGame for the intro and again from Build, so whatever
// is added here has to bear being repeated.
void GameScene::RegisterScreens() {
    Screens::RegisterTemplates();
    SaveFailureNotice::Install();
    HudPlay::RegisterTemplate();
    UIContinue::RegisterTemplate();
    UIResult::RegisterTemplate();
}

GameScene GameScene::Build(const GameSceneOptions& options) {
    RegisterScreens();
    InstallSubsceneHost();
    GameScene scene;
    StackBoardOptions boardOptions;
    boardOptions.withSound = options.withSound;
    boardOptions.partOfMainScene = true;
    scene.board = StackBoard::Build(boardOptions);

    // The controller and its sub-scenes are set up while inactive, so their creation hooks
    // see every reference.
    Object* root = Object::Create(SCENE_NAME);
    root->SetActive(false);
    MainScene* main = root->AddComponent<MainScene>();
    main->m_playBoard = scene.board.board;
    main->m_highestStack = scene.board.highest;
    main->m_recentStack = scene.board.recent;
    main->m_board = scene.board;
    if (Orvix::SubsceneManager::IsValidInstance()) {
        main->m_subsceneManager = Orvix::SubsceneManager::Instance();
    }
    Object* subscenes = Object::Create("Subscenes", &root->GetTransform());
    main->m_subsceneManager = subscenes->AddComponent<Orvix::SubsceneManager>();
    scene.lobby = AddSubscene<LobbySubscene>(&subscenes->GetTransform(), "Lobby", HudLobby::LAYER_NAME);
    scene.play = AddSubscene<PlaySubscene>(&subscenes->GetTransform(), "Play", HudPlay::LAYER_NAME);
    scene.play->m_playBoard = scene.board.board;
    auto* shop = AddSubscene<ShopSubscene>(&subscenes->GetTransform(), "Shop", HudShop::LAYER_NAME);
    // Without sound the clips stay unset, and the playMusic hook skips a null clip. With it, the
    // clips come from the same shared bank that the intro's background work prepares.
    if (options.withSound) {
        const Audio::SoundTable table = Audio::SoundTable::Load(Audio::SoundTable::DefaultPath());
        const Audio::SoundBank& bank = Audio::SoundBank::Shared();
        scene.lobby->m_bgmAudioClip = bank.MusicFor(table, "lobby");
        scene.play->m_bgmAudioClip = bank.MusicFor(table, "play");
        shop->m_bgmAudioClip = bank.MusicFor(table, "shop");
    }
    // Has to stay after the assignments above: switching the root on lets the creation hooks run,
    // and they read those references.
    root->SetActive(true);
    scene.main = main;
    return scene;
}

void GameScene::StartGame(const GameSceneOptions& options, std::function<void(GameScene& scene)> onBuilt) {
    // The intro's consent dialogs are among them.
    RegisterScreens();
    // Shared with the registered builder, which outlives this call, so the reference given to
    // onBuilt stays valid as long as the registration. A second load refills the same object.
    auto built = std::make_shared<GameScene>();
    Platform::SceneManager::Register(SCENE_NAME, [options, onBuilt, built] {
        *built = Build(options);
        if (onBuilt) onBuilt(*built);
    });
    // The intro makes what is slow to make behind its bar.
    Platform::SceneManager::Register(IntroScene::SCENE_NAME, [options] {
        // Build has already switched the intro on, but its work lists are read only from OnStart,
        // so the steps can still be added here.
        IntroScene* intro = IntroScene::Build();
        intro->m_preload.push_back([] { SkinTextures::Shared(); });
        intro->m_preload.push_back([] { RenderWarmup::Start(RenderWarmup::LOADING_STATES_PER_FRAME); });
        // Off the main thread: the sounds, and the record towers' files, parsed for the lobby.
        intro->m_backgroundWork = [withSound = options.withSound, highest = RecordStack::FilePath(RecordStack::HIGHEST_DATA),
                                   recent = RecordStack::FilePath(RecordStack::RECENT_DATA)] {
            if (withSound) Audio::SoundBank::Shared().PrepareMusic();
            RecordStack::Prefetch(highest);
            RecordStack::Prefetch(recent);
        };
    });
    // Both builders must be registered by now. The intro finds the main scene through its
    // m_nextScene, whose default text has to match SCENE_NAME.
    Platform::Engine::Current().Scenes().LoadScene(IntroScene::SCENE_NAME);
}

}  // namespace Tavrin
