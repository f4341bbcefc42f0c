// tavrin --demo stack: the play board in a window with the two record towers beside it. Space, a
// click or a tap drops; after a miss C takes the continue (behind a reward break) and N declines;
// after a round Space, Return or a click starts the next one and L shows the leaderboards. With
// --autoplay the bot plays.
//
// tavrin --demo autoplay: the bot plays on the bare board: --rounds rounds with
// the --mix of drops and prints one JSON line per round (with the drops it made by kind and why
// the round ended); headless it runs as fast as it can, in a window the next round starts after
// a two-second pause.
// The player's files are written only when --data-dir names where.
#include <cstdio>
#include <memory>
#include <string>

#include "app/Registry.h"
#include "app/Run.h"
#include "framework/core/Options.h"
#include "framework/services/ADManager.h"
#include "framework/services/PlatformService.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "game/progression/Player.h"
#include "game/scenes/RenderWarmup.h"
#include "game/scenes/SystemServices.h"
#include "game/screens/LeaderboardDialog.h"
#include "game/stacking/AutoplayBot.h"
#include "game/stacking/CameraController.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/PlayStack.h"
#include "game/stacking/StackBoard.h"
#include "game/stacking/StackRound.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/ui/UIFactory.h"
#include "platform/runtime/Culture.h"

using namespace Tavrin;
using Tavrin::App::GlobalOptions;

namespace {

std::unique_ptr<Orvix::Table::TextTable>& Texts() {
    static std::unique_ptr<Orvix::Table::TextTable> s_table;
    return s_table;
}

void PrepareTexts(const GlobalOptions& options) {
    if (!options.locale.empty()) Platform::Culture::SetCurrent(options.locale);
    Orvix::Table::TextTable::SetLanguageOverride(options.lang);
    Texts() = Orvix::Table::TextTableFile::LoadAll();
    if (Texts()) Texts()->Initialize();
}

constexpr uint64_t BOT_ROUND_FRAME_LIMIT = 30 * 60 * 60;
constexpr double NEXT_ROUND_PAUSE_SECONDS = 2.0;

// What one run of the board holds between frames.
struct Session {
    StackBoard scene;
    std::unique_ptr<StackRound> round;
    std::unique_ptr<AutoplayBot> bot;
    // The HUD: the floor big at the top, points, fever and combo under it, and what to press.
    struct Hud {
        Platform::Label* floor = nullptr;
        Platform::Label* points = nullptr;
        Platform::Label* detail = nullptr;
        Platform::Label* status = nullptr;
    } hud;
    // What the HUD shows now; the text is rebuilt only when one of these changes, so a
    // running round composes no strings.
    struct Shown {
        int floor = -1, points = -1, fever = -1, combo = -1;
        bool continueOffered = false, over = false;
        bool operator==(const Shown& o) const {
            return floor == o.floor && points == o.points && fever == o.fever && combo == o.combo &&
                   continueOffered == o.continueOffered && over == o.over;
        }
    } shown;
    bool awaitingReward = false;  // a reward break for the continue is showing
    int roundsDone = 0;
    int overFrames = 0;
    double overSince = 0.0;  // real time the round ended
};

void UpdateOverlay(Session& s) {
    if (!s.hud.floor) return;
    const PlayStack& board = *s.scene.board;
    const Player* player = Player::Instance();
    Session::Shown now;
    now.floor = board.CurrentFloor();
    now.points = board.CurrentPoints();
    now.fever = player ? player->FeverValue() * 100 / std::max(1, ContentConfigure::Instance()->m_feverMaxCount) : 0;
    now.combo = board.ComboCount();
    now.continueOffered = s.round->ContinueOffered();
    now.over = s.round->IsOver();
    if (now == s.shown) return;
    s.shown = now;
    s.hud.floor->SetText(std::to_string(now.floor));
    s.hud.points->SetText(std::to_string(now.points));
    s.hud.detail->SetText("Fever " + std::to_string(now.fever) + "%   Combo " + std::to_string(now.combo));
    std::string status;
    if (now.continueOffered) status = "Missed!\nC: continue   N: end";
    // The bot starts the next round by itself after a pause.
    if (now.over) status = s.bot ? "Round over" : "Round over\nSpace: next round\nL: leaderboards";
    s.hud.status->SetText(status);
}

int RunBoard(const GlobalOptions& options, bool autoplay) {
    AutoplayMix mix;
    std::string error;
    if (!options.autoplayMix.empty() && !AutoplayMix::Parse(options.autoplayMix, mix, &error)) {
        std::fprintf(stderr, "tavrin: --mix %s: %s\n", options.autoplayMix.c_str(), error.c_str());
        return 2;
    }
    const bool printRounds = autoplay && options.headless;
    const bool saveFiles = !autoplay || !options.dataDir.empty();
    if (printRounds) Platform::Debug::SetStderrEnabled(false);
    auto session = std::make_shared<Session>();

    auto setup = [&options, autoplay, saveFiles, session, mix](Platform::Engine& engine) {
        PrepareTexts(options);
        Player::ResetInstance();
        if (saveFiles) {
            Player::LoadOrCreate(Player::DefaultFilePath());
        } else {
            Player::Create(Player::DefaultFilePath());
        }
        // The record towers are shown, and so loaded, only with the quality option on.
        const bool quality = options.quality.empty() ? Orvix::Options::QualityOn() : options.quality == "on";
        StackBoardOptions boardOptions;
        boardOptions.withSound = !options.headless;
        boardOptions.withRecordStacks = quality;
        session->scene = StackBoard::Build(boardOptions);
        session->scene.ApplyQuality(quality);
        // The player's own runs get the system services: leaderboards, reminders, analytics log.
        if (saveFiles) SystemServices::Start();
        StackRound::Settings settings;
        settings.saveFiles = saveFiles;
        // A bot that drops only perfect blocks never misses; its rounds end at half an hour.
        if (autoplay) settings.frameLimit = BOT_ROUND_FRAME_LIMIT;
        session->round = std::make_unique<StackRound>(session->scene, settings);
        if (autoplay) session->bot = std::make_unique<AutoplayBot>(*session->round, mix, options.seed);
        session->round->LoadRecords();
        if (!options.headless) {
            using Platform::Vector2;
            Platform::Transform* root = &Platform::UI::CreateCanvas("Hud")->GetTransform();
            auto label = [root](float size, Vector2 at, Vector2 box) {
                Platform::Label* l = Platform::UI::CreateLabel(root, "", size, box);
                l->Rect().Place(Vector2(0.5f, 1.f), at, box);
                l->SetShadow(true);
                return l;
            };
            Session::Hud& hud = session->hud;
            hud.floor = label(200.f, Vector2(0.f, -300.f), Vector2(800.f, 240.f));
            hud.points = label(64.f, Vector2(0.f, -120.f), Vector2(600.f, 90.f));
            hud.detail = label(48.f, Vector2(0.f, -470.f), Vector2(900.f, 70.f));
            hud.detail->SetStyle(Platform::FontStyle::Body);
            hud.status = label(60.f, Vector2(0.f, -1300.f), Vector2(900.f, 200.f));
            hud.status->SetWrap(true);
        }
        session->round->Begin();
        // All in the first frame, which builds the rest of the GPU side too: play starts with it.
        RenderWarmup::Start(SIZE_MAX);
    };

    auto everyFrame = [&options, autoplay, printRounds, session](Platform::Engine& engine) {
        Session& s = *session;
        s.round->Update();
        if (s.bot) s.bot->Update();
        if (!autoplay && s.round->ContinueOffered() && !s.awaitingReward) {
            if (Platform::Input::GetKeyDown(Platform::Key::C)) {
                // The continue is paid by a rewarded video: on the desktop, a reward break.
                if (Orvix::ADManager::IsValidInstance()) {
                    s.awaitingReward = true;
                    Orvix::ADManager::Instance()->ShowRewardAds([session](bool rewarded) {
                        session->awaitingReward = false;
                        session->round->AnswerContinue(rewarded);
                    });
                } else {
                    s.round->AnswerContinue(true);
                }
            }
            if (Platform::Input::GetKeyDown(Platform::Key::N)) s.round->AnswerContinue(false);
        }
        // Between rounds L shows the leaderboards.
        if (!autoplay && s.round->IsOver() && Platform::Input::GetKeyDown(Platform::Key::L) && Orvix::PlatformService::IsValidInstance() &&
            !LeaderboardDialog::Current()) {
            Orvix::PlatformService::Instance()->OpenLeaderboards();
        }
        if (s.round->IsOver()) {
            if (s.overFrames++ == 0) {
                s.overSince = engine.RealTime();
                ++s.roundsDone;
                if (printRounds || autoplay) {
                    std::printf("%s\n", s.round->Report().ToJson().c_str());
                    std::fflush(stdout);
                }
                if (autoplay && s.roundsDone >= options.rounds) {
                    Platform::Application::Quit();
                    return;
                }
            }
            // The pause is timed, not counted in frames, so a slow display does not stretch it.
            const bool next = autoplay ? (options.headless || engine.RealTime() - s.overSince >= NEXT_ROUND_PAUSE_SECONDS)
                                       : (s.overFrames > 30 && !LeaderboardDialog::Current() &&
                                          (Platform::Input::GetKeyDown(Platform::Key::Space) ||
                                                                Platform::Input::GetKeyDown(Platform::Key::Return) ||
                                                                Platform::Input::GetPointerDown()));
            if (next) {
                s.overFrames = 0;
                s.round->Next();
            }
        }
        UpdateOverlay(s);
    };
    const int code = App::RunInHost(options, setup, everyFrame);
    Player::ResetInstance();
    Texts().reset();
    return code;
}

int RunStack(const GlobalOptions& options) { return RunBoard(options, options.autoplay); }
int RunAutoplay(const GlobalOptions& options) { return RunBoard(options, true); }

}  // namespace

TAVRIN_DEMO({"stack", "the play board with the record towers; Space, a click or a tap drops (--autoplay: the bot plays)",
             RunStack});
TAVRIN_DEMO({"autoplay", "the bot plays --rounds rounds with the --mix of drops, one JSON line per round", RunAutoplay});
