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

// The lobby shows, settled, with no dialog over it: the first screen a player acts in.
bool LobbyTakesPress() {
    auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
    Orvix::UI::UILayer* hud = ui ? ui->CurrentHud() : nullptr;
    return hud && hud->IsShown() && !ui->IsFading() && !ui->TopDialog();
}

// Wall-clock marks of a start, for tools/launch_figure.sh: the first frame, the start of the
// intro's loading, the first lobby frame that takes a press, and the longest frames (all of them
// after the first, and those from the loading's start on).
class LaunchClock {
public:
    // True once the lobby takes a press (the line is printed then).
    bool Frame(Platform::Engine& engine) {
        const auto now = std::chrono::steady_clock::now();
        if (m_frames++ == 0) {
            m_firstFrame = WallNs();
        } else {
            const double ms = std::chrono::duration<double, std::milli>(now - m_last).count();
            m_longest = std::max(m_longest, ms);
            if (m_loadingStart) m_longestLoading = std::max(m_longestLoading, ms);
        }
        m_last = now;
        if (!m_loadingStart) {
            const auto* intro = engine.FindObjectOfType<IntroScene>();
            if (intro && intro->IsLoading()) m_loadingStart = WallNs();
        }
        if (!LobbyTakesPress()) return false;
        std::printf("launch first-frame-ns %lld loading-start-ns %lld lobby-interactive-ns %lld longest-frame-ms %.1f "
                    "longest-loading-frame-ms %.1f frames %d\n",
                    m_firstFrame, m_loadingStart, WallNs(), m_longest, m_longestLoading, m_frames);
        std::fflush(stdout);
        return true;
    }

private:
    static long long WallNs() {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    }

    std::chrono::steady_clock::time_point m_last;
    long long m_firstFrame = 0, m_loadingStart = 0;
    double m_longest = 0.0, m_longestLoading = 0.0;
    int m_frames = 0;
};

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
        if (options.frameStats && LobbyTakesPress()) App::MarkFirstInteractiveFrame();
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
        everyFrame = [everyFrame, clock = std::make_shared<LaunchClock>()](Platform::Engine& engine) {
            if (clock->Frame(engine)) {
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
