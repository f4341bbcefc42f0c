// tavrin --demo screens: every screen of the game over the sky, one after another, in each state
// a player meets (the mission rows in progress, reached and waiting; the reward of each kind
// revealed). With --frames in a window each screen is written as screens-<name>.png into the
// data directory once its opening animation has settled; tools/screen_pictures.sh collects them.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "app/Run.h"
#include "framework/core/Scene.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "game/progression/MissionManager.h"
#include "game/progression/PetCatalog.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/progression/Rewards.h"
#include "game/progression/SkinManager.h"
#include "game/progression/SkinTextures.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/HudShop.h"
#include "game/screens/RoundDialogs.h"
#include "game/screens/Screens.h"
#include "game/stacking/ColorController.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ScreenCapture.h"

namespace {

using namespace Platform;
using Tavrin::MissionType;
using Tavrin::Player;
using Tavrin::RewardType;

// One step of the run. The name goes to the console and into the picture's file name, `open` is
// called once, and `frames` counts the updates waited between opening and capture.
struct Shot {
    std::string name;
    std::function<void(Orvix::UI::UIManager&)> open;
    int frames = 90;  // long enough for the screen's own opening to settle
};

// Builds the shots in the order they are shown. The mission tables must be loaded before this is
// called, because the goal of the current mission is read here and fixed into the mission shots.
std::vector<Shot> Script() {
    // Each helper returns a function that runs only when its shot opens, so it captures by value.
    // The layer names are string literals, so keeping the bare pointer is enough.
    auto dialog = [](const char* layer) { return [layer](Orvix::UI::UIManager& ui) { ui.Open(layer); }; };
    auto reward = [](RewardType type, int32_t value) {
        // std::any gives a value back only as its exact type, so the reward goes in as RewardType
        // and int32_t, not as plain literals.
        return [type, value](Orvix::UI::UIManager& ui) { ui.Open("Reward", {std::any(type), std::any(value)}); };
    };
    auto missions = [](int32_t normalPoints, bool claimed) {
        return [normalPoints, claimed](Orvix::UI::UIManager& ui) {
            Player* player = Player::Instance();
            player->UpdateMissionPoint(MissionType::Normal, normalPoints);
            player->UpdateMissionPoint(MissionType::Cumulative, 12);
            if (claimed) player->ClaimMissionReward(MissionType::Normal, *Tavrin::MissionManager::CurrentMission(MissionType::Normal));
            ui.Open("Mission");
        };
    };
    // The shop as the sub-scene leaves it: a kind chosen and an element in front.
    auto shop = [](Tavrin::ShopMode mode, int32_t focus) {
        return [mode, focus](Orvix::UI::UIManager& ui) {
            // The lobby is still the current HUD at the first shop shot, as the Director closes
            // dialogs only. At the second one the shop itself is in front and is kept.
            if (Orvix::UI::UILayer* current = ui.CurrentHud(); current && current->LayerName() != Tavrin::HudShop::LAYER_NAME) current->Close();
            auto* hud = dynamic_cast<Tavrin::HudShop*>(ui.Open(Tavrin::HudShop::LAYER_NAME));
            // Null when nothing was opened or the layer is of another class; the shot then goes on
            // without a mode or focus.
            if (!hud) return;
            hud->SetMode(mode);
            hud->OnSetFocusedElement(focus);
        };
    };
    const Tavrin::Mission* first = Tavrin::MissionManager::CurrentMission(MissionType::Normal);
    // With a goal of 10 the three mission shots pass 5, 10 and 10 points, the last one also
    // claiming the reward. With no current mission the goal counts as 1, and half of it rounds
    // down to 0.
    const int32_t goal = first ? first->m_goalPoints : 1;
    // These twenty shots wait 2100 updates in all and spend 33 more each, 2760 together. The last
    // picture is asked for in update 2729, so at one update per frame a smaller --frames leaves it
    // out. Adding a shot or lengthening a wait moves that number.
    return {
        {"lobby", [](Orvix::UI::UIManager& ui) { ui.Open("Lobby"); }, 60},
        {"shop-skins", shop(Tavrin::ShopMode::Skin, 3), 60},
        {"shop-pets", shop(Tavrin::ShopMode::Pet, 2), 60},
        {"settings", dialog("Setting")},
        {"missions-progress", missions(goal / 2, false)},
        {"missions-reached", missions(goal, false)},
        {"missions-waiting", missions(goal, true)},
        {"reward-gamepoints", reward(RewardType::GamePoints, 120), 200},
        {"reward-skin", reward(RewardType::Skin, 3), 200},
        {"reward-pet", reward(RewardType::Pet, 2), 200},
        {"pause", dialog("Pause")},
        {"continue", dialog("Continue")},
        {"result", dialog("Result"), 120},
        {"rateus", dialog("RateUs")},
        {"quit", dialog("Quit")},
        {"tutorial", dialog("Tutorial"), 120},
        {"consent-eu", dialog("EUStipulation")},
        {"consent-kr", dialog("KRStipulation")},
        {"withdraw-consent", dialog("WithdrawConsent")},
        {"message", [](Orvix::UI::UIManager&) {
             // The texts are looked up when the shot opens, not while the list is built. The box
             // opens through its own static call, so the manager passed in goes unused.
             Tavrin::UIMessageBox::Show(Orvix::Table::TextTable::Localize("noti"), Orvix::Table::TextTable::Localize("save_failed"),
                                        Orvix::Table::TextTable::Localize("ok"), nullptr);
         }},
    };
}

// Opens each screen in turn, captures it, closes every dialog, and ends the run after the last.
class Director : public Behaviour {
public:
    Director() : Behaviour(UPDATE) {}
    // Works through one phase per update once the wait has run out. For the lobby with its 60
    // frames: opened in update 1, waited on in 2 to 61, captured in 62, closed in 63, then 30
    // updates of closing, so the next screen opens in update 94.
    void OnUpdate() override {
        auto* ui = Orvix::UI::UIManager::Instance();
        if (m_frames > 0) {
            --m_frames;
            return;
        }
        switch (m_phase) {
            case Phase::Open:
                // The phase stays at Open here, so a further update before the run ends only asks
                // to quit again and never reads past the last shot.
                if (m_index >= m_shots.size()) {
                    Application::Quit();
                    return;
                }
                std::fprintf(stdout, "screens: %s\n", m_shots[m_index].name.c_str());
                m_shots[m_index].open(*ui);
                m_frames = m_shots[m_index].frames;
                m_phase = Phase::Capture;
                return;
            case Phase::Capture:
                // Read back at the end of this frame: the screen stays up until the next one.
                if (m_capture) ScreenCapture::CapturePng(Application::PersistentDataPath() + "/screens-" + m_shots[m_index].name + ".png");
                m_phase = Phase::Close;
                return;
            case Phase::Close:
                // Closed as a player closes them, so each gives back what it took (the paused time).
                for (Orvix::UI::UILayer* top = ui->TopDialog(); top && !top->IsClosing(); top = ui->TopDialog()) {
                    // Cleared before Close, so that what a screen would do after closing cannot
                    // disturb the next shot.
                    top->OnClosedCallback = nullptr;
                    // The top dialog is asked for again after each Close. One that stays on top
                    // while it is closing ends the loop, which would otherwise never finish.
                    top->Close();
                }
                // The pause comes before the next Open, giving the closed dialogs time to leave
                // the picture.
                m_frames = CLOSING_FRAMES;
                m_phase = Phase::Open;
                ++m_index;
                return;
        }
    }

    // Filled by BuildScene before the first update; an empty list ends the run at once.
    std::vector<Shot> m_shots;
    // When false the screens still run with the same timing, but no picture is written.
    bool m_capture = false;

private:
    enum class Phase { Open, Capture, Close };
    static constexpr int CLOSING_FRAMES = 30;
    size_t m_index = 0;
    // Updates still to let pass before the current phase acts.
    int m_frames = 0;
    Phase m_phase = Phase::Open;
};

// Owns the text table for as long as the screens need it. RunScreens empties it explicitly, so its
// end does not wait for the destruction of statics at exit.
std::unique_ptr<Orvix::Table::TextTable>& Texts() {
    static std::unique_ptr<Orvix::Table::TextTable> table;
    return table;
}

// Order matters here: the language is chosen before the texts load, and the managers, mission
// tables and player exist before Script reads the missions and the Director opens a screen.
void BuildScene(const Tavrin::App::GlobalOptions& options) {
    Orvix::Table::TextTable::SetLanguageOverride(options.lang);
    Texts() = Orvix::Table::TextTableFile::LoadAll();
    // Without a table the scene is still built, only with no texts initialised.
    if (Texts()) Texts()->Initialize();

    Object* managers = Object::Create("Managers");
    auto* colors = managers->AddComponent<Tavrin::ColorController>();
    colors->LoadColors(Tavrin::ColorController::DefaultColorsPath());
    auto sky = Material::Create("Tavrin/SkyGradient");
    sky->SetColor("_TopColor", Color(0.42f, 0.66f, 0.95f, 1.f));
    sky->SetColor("_BottomColor", Color(0.98f, 0.86f, 0.74f, 1.f));
    Object* cameraObject = Object::Create("Main Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->SetClearFlags(CameraClear::Sky);
    camera->SetSkyMaterial(sky);
    camera->SetAsMain();

    managers->AddComponent<Orvix::UI::UIManager>();
    managers->AddComponent<Tavrin::SkinManager>()->m_textures = Tavrin::SkinTextures::Shared();
    auto* pets = managers->AddComponent<Tavrin::PetManager>();
    Tavrin::PetCatalog::Load().Configure(*pets);
    auto* missions = managers->AddComponent<Tavrin::MissionManager>();
    missions->LoadTable(MissionType::Normal, Tavrin::MissionManager::DefaultTablePath(MissionType::Normal));
    missions->LoadTable(MissionType::Cumulative, Tavrin::MissionManager::DefaultTablePath(MissionType::Cumulative));

    // A returning player with some history, kept in the run's own data directory.
    Player* player = Player::Create(Application::PersistentDataPath() + "/screens-player.dat");
    // All shots share this one player, so what a shot changes, such as the claimed mission reward,
    // is still there for the later ones.
    player->AddGamePoints(1250);
    player->AddPet(0);
    player->SetPet(0);
    player->AddSkin(3);
    player->UpdateScore(42);
    Tavrin::Screens::RegisterTemplates();
    Tavrin::UIContinue::RegisterTemplate();
    Tavrin::UIResult::RegisterTemplate();

    auto* director = Object::Create("Director")->AddComponent<Director>();
    director->m_shots = Script();
    // Pictures need a window and a limited run; an endless or headless run only steps through the
    // screens.
    director->m_capture = options.frames > 0 && !options.headless;
    Orvix::Scene::InitializeSingleton();
}

int RunScreens(const Tavrin::App::GlobalOptions& options) {
    // The setup runs inside this call, so capturing the options by reference holds. The host is
    // gone when it returns, and only then are the player and the texts released, since the screens
    // may use them until the end. The status is passed on, including the one for a failed save.
    const int code = Tavrin::App::RunInHost(options, [&options](Engine&) { BuildScene(options); });
    Player::ResetInstance();
    Texts().reset();
    return code;
}

}  // namespace

TAVRIN_DEMO({"screens", "every screen of the game in turn, each dialog and the states of the mission rows and the reward", RunScreens});
