// tavrin: the game as a player installs it. The intro loads the main scene behind its bar; the
// lobby, a round with its HUD, the continue and result dialogs, and back to the lobby.
//
// With --autoplay the bot plays --rounds rounds through the screens' own buttons (pointer
// presses where a finger would press) and prints one JSON line per round; it answers the
// consent dialog, goes through the first-run guide, takes every continue offered and rates later. Without --data-dir a bot's run keeps its files in a fresh temporary
// directory, so it never touches the player's own profile.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Registry.h"
#include "app/Run.h"
#include "game/progression/Player.h"
#include "game/scenes/GameBot.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/IntroScene.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/render/ScreenCapture.h"
#include "framework/ui/UIManager.h"

using namespace Tavrin;
using Tavrin::App::GlobalOptions;

namespace {

struct GameSession {
    GameScene scene;
    std::unique_ptr<GameBot> bot;
    int frame = 0;
    int since = 0;  // frames the current screen has shown
    std::string shown;
    int taken = 0;
};

constexpr int PICTURES = 6;

// The screen to picture now, or null: each of them once, after it has settled.
const char* PictureDue(GameSession& s) {
    auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
    std::string now = "intro";
    if (ui && Platform::Engine::Current().Scenes().ActiveSceneName() != IntroScene::SCENE_NAME) {
        if (Orvix::UI::UILayer* top = ui->TopDialog()) {
            now = top->IsShown() ? top->LayerName() : "";
        } else if (Orvix::UI::UILayer* hud = ui->CurrentHud(); hud && !ui->IsFading()) {
            now = hud->LayerName();
        } else {
            now.clear();
        }
    }
    if (now != s.shown) {
        s.shown = now;
        s.since = 0;
    }
    ++s.since;
    struct Due {
        const char* screen;
        int frames;
        const char* file;
        int order;
    };
    static const Due DUE[] = {{"intro", 100, "intro.png", 0},       {"Tutorial", 100, "tutorial.png", 1},
                              {"Lobby", 60, "lobby.png", 2},        {"Play", 300, "play.png", 3},
                              {"Continue", 60, "continue.png", 4},  {"Result", 50, "result.png", 5}};
    for (const Due& d : DUE) {
        if (d.order == s.taken && now == d.screen && s.since == d.frames) {
            ++s.taken;
            return d.file;
        }
    }
    return nullptr;
}

std::string TemporaryDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-bot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

int RunGame(const GlobalOptions& given) {
    GlobalOptions options = given;
    AutoplayMix mix;
    std::string error;
    if (!options.autoplayMix.empty() && !AutoplayMix::Parse(options.autoplayMix, mix, &error)) {
        std::fprintf(stderr, "tavrin: --mix %s: %s\n", options.autoplayMix.c_str(), error.c_str());
        return 2;
    }
    // Pictures are done when all the screens were seen, however many rounds that takes.
    if (!options.pictures.empty()) options.rounds = 1000;
    std::string temporary;
    if (options.autoplay && options.dataDir.empty()) options.dataDir = temporary = TemporaryDataDir();
    const bool printRounds = options.autoplay;
    if (printRounds && options.headless) Platform::Debug::SetStderrEnabled(false);
    auto session = std::make_shared<GameSession>();
    GameSceneOptions sceneOptions;
    sceneOptions.withSound = !options.headless;

    auto setup = [session, sceneOptions, mix, &options](Platform::Engine&) {
        Player::ResetInstance();
        // The bot is there from the intro on: a consent dialog may come first.
        if (options.autoplay) session->bot = std::make_unique<GameBot>(session->scene, mix, options.seed);
        if (session->bot && !options.pictures.empty()) session->bot->m_lookFrames = 120;
        GameScene::StartGame(sceneOptions, [session](GameScene& scene) { session->scene = scene; });
    };
    std::function<void(Platform::Engine&)> everyFrame = [session, printRounds, &options](Platform::Engine&) {
        GameBot* bot = session->bot.get();
        if (!bot) return;
        if (!bot->onRoundEnd) {
            bot->onRoundEnd = [printRounds, rounds = options.rounds, bot](const RoundReport& report) {
                if (printRounds) {
                    std::printf("%s\n", report.ToJson().c_str());
                    std::fflush(stdout);
                }
                if (bot->RoundsDone() >= rounds) Platform::Application::Quit();
            };
        }
        bot->Update();
    };
    if (options.launchTime) {
        everyFrame = [session, everyFrame, last = std::chrono::steady_clock::now(), longest = 0.0](Platform::Engine& engine) mutable {
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
            Orvix::UI::UILayer* hud = ui ? ui->CurrentHud() : nullptr;
            if (hud && hud->IsShown() && !ui->IsFading() && !ui->TopDialog()) {
                const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch());
                std::printf("launch lobby-interactive-ns %lld longest-frame-before-ms %.1f\n", static_cast<long long>(wall.count()), longest);
                std::fflush(stdout);
                Platform::Application::Quit();
                return;
            }
            everyFrame(engine);
        };
    }
    if (!options.pictures.empty()) {
        std::filesystem::create_directories(options.pictures);
        everyFrame = [session, everyFrame, dir = options.pictures](Platform::Engine& engine) {
            // The capture is read at the end of the next frame: the last one needs that frame.
            if (session->taken == PICTURES && ++session->since > 3) Platform::Application::Quit();
            if (const char* file = PictureDue(*session)) Platform::ScreenCapture::CapturePng(dir + "/" + file);
            everyFrame(engine);
        };
    }
    const int code = App::RunInHost(options, setup, everyFrame);
    session->bot.reset();
    Player::ResetInstance();
    if (!temporary.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporary, ignored);
    }
    return code;
}

}  // namespace

TAVRIN_DEMO({"game", "the game (--autoplay: the bot plays through the screens)", RunGame});
