// tavrin --demo ui: the on-screen UI over the play board. A HUD (score, points, a radial fever
// gauge, buttons), dialogs stacked over it (settings with a toggle and a slider, the texts in
// all eight languages, a message box), the fade, and the back key: Escape closes the dialogs in
// order and then asks whether to quit. Mouse and keys both work (Tab or the arrows move the
// focus, Return presses).
//
// With --frames and --data-dir it also plays a short script for the screenshot test: a picture
// of the HUD alone, then one with the languages dialog over it, and where each part was drawn.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Registry.h"
#include "app/Run.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIMessage.h"
#include "game/progression/Player.h"
#include "game/stacking/StackBoard.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"

using namespace Platform;
using Orvix::UI::UILayer;
using Orvix::UI::UIManager;
using Tavrin::App::GlobalOptions;

namespace {

// The order must match the SystemLanguage list in the languages dialog, which reads both by the
// same index. The codes also name that dialog's labels, "Lang_en" and so on, by which RunScript
// finds them.
const char* const LANGUAGES[] = {"en", "ko", "es", "de", "fr", "it", "ru", "pt"};
const Color INK(0.12f, 0.13f, 0.18f, 1.f);
const Color ACCENT(0.26f, 0.55f, 0.96f, 1.f);

// The demo's HUD: counts the frames as its score, a gauge that fills and empties, and buttons.
class DemoHud : public UILayer {
public:
    Label* m_score = nullptr;
    Label* m_points = nullptr;
    Image* m_gauge = nullptr;
    // The score now on screen. It starts at -1, which no score equals, so the first update writes
    // the texts.
    int m_shown = -1;

    void OnUpdate() override {
        UILayer::OnUpdate();
        // The score follows real time and not the frame count: four points a second, back to 0
        // after 250 seconds. At 30.5 s it is 122, with 366 points and the gauge at 0.22.
        const int score = static_cast<int>(Engine::Current().RealTime() * 4.0) % 1000;
        // The texts are set only when the number changes, about four times a second. Only m_score
        // is tested here, so a template that sets it must set m_points too.
        if (score != m_shown && m_score) {
            m_shown = score;
            char text[16];
            std::snprintf(text, sizeof text, "%d", score);
            m_score->SetText(text);
            std::snprintf(text, sizeof text, "%d", score * 3);
            m_points->SetText(text);
        }
        // The gauge shows the score's last two digits: it fills over 25 seconds and then drops
        // back to empty.
        if (m_gauge) m_gauge->SetFillAmount(static_cast<float>(score % 100) / 100.f);
    }
};

// A dialog of the demo: a scrim, a panel with a title and whatever `fill` puts in it, a close
// button; the back key closes it.
template <class Fill>
void RegisterDialog(const std::string& name, const std::string& title, Vector2 size, Fill fill) {
    // The builder runs later, when the dialog is created, so it holds its own copies of title,
    // size and fill. Open takes the name without the "UI/" prefix.
    Templates::Register("UI/" + name, [title, size, fill](Object& root) {
        root.AddComponent<RectTransform>()->Stretch();
        // RunScript reads this group's alpha to tell when the dialog is fully shown. Without the
        // group its second picture would never be taken.
        root.AddComponent<AlphaGroup>();
        Image* scrim = UI::CreateImage(&root.GetTransform(), Color(0.05f, 0.06f, 0.1f, 0.55f), Vector2(0.f), "Scrim");
        scrim->Rect().Stretch();
        Image* panel = UI::CreatePanel(&root.GetTransform(), size);
        Transform* p = &panel->GetTransform();
        Label* caption = UI::CreateLabel(p, title, 72.f, Vector2(size.x - 200.f, 110.f), FontStyle::Display, "Title");
        // Place takes an anchor as fractions of the parent, an offset from it and a size. Y grows
        // upwards, so this caption sits 90 units below the middle of the panel's top edge.
        caption->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -90.f), Vector2(size.x - 220.f, 110.f));
        caption->SetColor(INK);
        Button* close = UI::CreateIconButton(p, UI::Icons::CLOSE, 110.f, Color(0.92f, 0.93f, 0.96f, 1.f), "Close");
        close->Rect().Place(Vector2(1.f, 1.f), Vector2(-80.f, -90.f), Vector2(110.f));
        auto* layer = root.AddComponent<UILayer>();
        layer->m_closeByBackkey = true;
        layer->m_contentTransform = p;
        // The listener holds a Ref and tests it, so a click that comes after the layer has gone
        // does nothing.
        Ref<UILayer> self(layer);
        close->onClick.AddListener([self] {
            if (UILayer* l = self.Get()) l->Close();
        });
        // The content goes in last, under the panel and beside the title and close button.
        fill(*p, size);
    });
}

// Must run after the text table is loaded, because the dialog titles are looked up here and then
// stay fixed, and before anything is opened by name.
void RegisterTemplates() {
    Orvix::UI::UIMessage::RegisterTemplate();
    Templates::Register("UI/DemoHud", [](Object& root) {
        root.AddComponent<RectTransform>()->Stretch();
        auto* hud = root.AddComponent<DemoHud>();
        hud->m_layerType = UILayer::Type::Hud;
        Transform* r = &root.GetTransform();
        // RunScript finds this label by the name "Score" directly under the HUD, so neither its
        // name nor its parent can change alone.
        hud->m_score = UI::CreateLabel(r, "0", 220.f, Vector2(700.f, 260.f), FontStyle::Display, "Score");
        hud->m_score->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -330.f), Vector2(700.f, 260.f));
        hud->m_score->SetShadow(true);
        Image* chip = UI::CreateImage(r, Color(0.f, 0.f, 0.f, 0.22f), Vector2(330.f, 110.f), "PointsChip");
        // The radius is half the chip's height of 110, which makes its ends full half circles.
        chip->SetRounded(55.f);
        // The chip only displays, so it is kept from catching presses meant for what lies beneath.
        chip->SetRaycastTarget(false);
        chip->Rect().Place(Vector2(0.f, 1.f), Vector2(40.f, -60.f), Vector2(330.f, 110.f), Vector2(0.f, 1.f));
        Label* coin = UI::CreateLabel(&chip->GetTransform(), UI::Icons::TROPHY, 64.f, Vector2(90.f), FontStyle::Icon, "Icon");
        coin->Rect().Place(Vector2(0.f, 0.5f), Vector2(70.f, 0.f), Vector2(90.f));
        coin->SetColor(Color(1.f, 0.82f, 0.3f, 1.f));
        hud->m_points = UI::CreateLabel(&chip->GetTransform(), "0", 54.f, Vector2(200.f, 90.f), FontStyle::Display, "Points");
        hud->m_points->Rect().Place(Vector2(0.f, 0.5f), Vector2(220.f, 0.f), Vector2(200.f, 90.f));
        hud->m_points->SetShadow(true);
        Image* track = UI::CreateImage(r, Color(1.f, 1.f, 1.f, 0.3f), Vector2(150.f), "GaugeTrack");
        track->SetSprite(SpriteAtlas::Shared().Ring());
        track->SetRaycastTarget(false);
        track->Rect().Place(Vector2(1.f, 1.f), Vector2(-120.f, -115.f), Vector2(150.f));
        // The gauge uses the same ring and size as its track, so the filled part covers the pale
        // ring exactly. The Filled type makes SetFillAmount visible, starting from the top.
        hud->m_gauge = UI::CreateImage(&track->GetTransform(), Color(1.f, 0.55f, 0.2f, 1.f), Vector2(150.f), "Gauge");
        hud->m_gauge->SetSprite(SpriteAtlas::Shared().Ring());
        hud->m_gauge->SetType(ImageType::Filled);
        hud->m_gauge->SetFillOrigin(static_cast<int>(FillOrigin::Top));
        hud->m_gauge->SetRaycastTarget(false);
        // The lower third belongs to the thumb.
        struct Entry {
            const char* icon;
            const char* dialog;
            float x;
        };
        // Each name must be that of a registered dialog, except "Message", which the listener
        // below turns into a message box. Centres 300 apart leave 130 between buttons 170 wide.
        const Entry buttons[] = {{UI::Icons::SETTINGS, "Settings", -300.f}, {UI::Icons::PLAY, "Languages", 0.f},
                                 {UI::Icons::SHARE, "Message", 300.f}};
        for (const Entry& e : buttons) {
            Button* b = UI::CreateIconButton(r, e.icon, 170.f, Color(1.f, 1.f, 1.f, 0.94f), std::string("Open") + e.dialog);
            b->Rect().Place(Vector2(0.5f, 0.f), Vector2(e.x, 260.f), Vector2(170.f));
            // The listener outlives the local array that e refers to, so it captures its own copy
            // of the name.
            const std::string dialog = e.dialog;
            b->onClick.AddListener([dialog] {
                if (dialog == "Message") {
                    UIManager::MessageBox("noti", "tutorial_tap");
                } else if (UIManager::IsValidInstance()) {
                    UIManager::Instance()->Open(dialog);
                }
            });
        }
    });
    RegisterDialog("Settings", Orvix::Table::TextTable::Localize("settings"), Vector2(900.f, 900.f), [](Transform& p, Vector2) {
        Toggle* sound = UI::CreateToggle(&p, Orvix::Table::TextTable::Localize("sound"), Vector2(700.f, 110.f), "Sound");
        sound->Rect().SetAnchoredPosition(Vector2(0.f, 150.f));
        sound->SetIsOn(true, false);
        Toggle* vibration = UI::CreateToggle(&p, Orvix::Table::TextTable::Localize("vibration", "Vibration"), Vector2(700.f, 110.f), "Vibration");
        vibration->Rect().SetAnchoredPosition(Vector2(0.f, 10.f));
        Slider* volume = UI::CreateSlider(&p, Vector2(700.f, 60.f), "Volume");
        volume->Rect().SetAnchoredPosition(Vector2(0.f, -130.f));
        volume->SetValue(0.7f, false);
        Button* fade = UI::CreateButton(&p, "Fade", Vector2(360.f, 130.f), ACCENT, "FadeButton");
        fade->Rect().Place(Vector2(0.5f, 0.f), Vector2(-200.f, 110.f), Vector2(360.f, 130.f));
        // The callback is empty, so the button shows the fade by itself with nothing happening
        // behind it.
        fade->onClick.AddListener([] {
            if (UIManager::IsValidInstance()) UIManager::Instance()->FadeCall([] {}, 0.4f);
        });
        Button* more = UI::CreateButton(&p, "More", Vector2(360.f, 130.f), Color(0.55f, 0.58f, 0.66f, 1.f), "More");
        more->Rect().Place(Vector2(0.5f, 0.f), Vector2(200.f, 110.f), Vector2(360.f, 130.f));
        more->onClick.AddListener([] {
            // Settings is not closed first, so the languages dialog is stacked over it.
            if (UIManager::IsValidInstance()) UIManager::Instance()->Open("Languages");
        });
    });
    // The title has Latin, Hangul and Cyrillic letters, the three scripts the eight languages use,
    // so one line shows whether the fonts cover them.
    RegisterDialog("Languages", "Aa 가 Жж", Vector2(940.f, 1300.f), [](Transform& p, Vector2) {
        // The same text in every column of the table, one row per language.
        auto* table = Orvix::Table::TextTable::Instance();
        // Looked up when the dialog is built, not when it is registered. Without a table or this
        // id, each row shows its language code instead.
        const auto* row = table ? table->Find("play") : nullptr;
        for (int i = 0; i < 8; ++i) {
            std::string text = LANGUAGES[i];
            if (row) {
                const Orvix::Table::TextData& data = *row;
                const Platform::SystemLanguage order[] = {Platform::SystemLanguage::English, Platform::SystemLanguage::Korean,
                                                          Platform::SystemLanguage::Spanish, Platform::SystemLanguage::German,
                                                          Platform::SystemLanguage::French, Platform::SystemLanguage::Italian,
                                                          Platform::SystemLanguage::Russian, Platform::SystemLanguage::Portuguese};
                text = data.Text(order[i]);
            }
            Label* label = UI::CreateLabel(&p, text, 64.f, Vector2(760.f, 110.f), FontStyle::Display, std::string("Lang_") + LANGUAGES[i]);
            // Rows are 125 apart: the first is 250 below the panel's top and the eighth 1125, in a
            // panel 1300 high. A ninth would land at 1250, so a longer list needs a taller panel.
            label->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -250.f - 125.f * static_cast<float>(i)), Vector2(760.f, 110.f));
            label->SetColor(INK);
        }
    });
    RegisterDialog("Quit", Orvix::Table::TextTable::Localize("quit_title"), Vector2(860.f, 560.f), [](Transform& p, Vector2) {
        Button* yes = UI::CreateButton(&p, Orvix::Table::TextTable::Localize("quit"), Vector2(340.f, 130.f), Color(0.93f, 0.36f, 0.36f, 1.f), "Yes");
        yes->Rect().Place(Vector2(0.5f, 0.f), Vector2(-190.f, 110.f), Vector2(340.f, 130.f));
        yes->onClick.AddListener([] { Application::Quit(); });
        Button* no = UI::CreateButton(&p, Orvix::Table::TextTable::Localize("resume"), Vector2(340.f, 130.f), ACCENT, "No");
        no->Rect().Place(Vector2(0.5f, 0.f), Vector2(190.f, 110.f), Vector2(340.f, 130.f));
        no->onClick.AddListener([] {
            if (UIManager::IsValidInstance()) {
                // The fill function gets only the panel's transform and not the layer, so the
                // button finds the dialog by its registered name when pressed.
                if (UILayer* quit = UIManager::Instance()->Find("Quit")) quit->Close();
            }
        });
    });
}

// The screenshot test's script: pictures, and where things were drawn (pixels from the top left).
struct Script {
    // The stage reached: 0 waits and pictures the HUD, 1 opens the dialog, 2 pictures and measures
    // it, 3 is done.
    int step = 0;
    // Counts calls within a stage and is set back to zero before stage 2 uses it again.
    int wait = 0;
    nlohmann::json probes;
};

// World corners count y from the bottom of the screen, while the test counts from the top. Corner
// 0 is the bottom left and corner 2 the top right: on a screen 1920 high, a box from y 1700 to
// 1800 gets y 120 and height 100.
nlohmann::json TopLeftRect(RectTransform& rect) {
    Vector3 c[4];
    rect.GetWorldCorners(c);
    const float h = static_cast<float>(Engine::Current().ScreenHeight());
    return {{"x", c[0].x}, {"y", h - c[2].y}, {"width", c[2].x - c[0].x}, {"height", c[2].y - c[0].y}};
}

// Called once a frame and moves on by at most one stage per call. A stage that is not ready
// returns and is tried again on the next frame.
void RunScript(Script& s) {
    UIManager* ui = UIManager::IsValidInstance() ? UIManager::Instance() : nullptr;
    if (!ui) return;
    const std::string dir = Application::PersistentDataPath();
    switch (s.step) {
        case 0:
            if (++s.wait < 40) return;
            ScreenCapture::CaptureJpeg(dir + "ui-hud.jpg", ScreenCapture::FullScreen());
            // The dialog is opened on a later call, which keeps it out of the frame in which the
            // HUD's picture is requested.
            s.step = 1;
            return;
        case 1: {
            UILayer* languages = ui->Open("Languages");
            if (!languages) return;
            s.step = 2;
            s.wait = 0;
            return;
        }
        case 2: {
            UILayer* languages = ui->Find("Languages");
            AlphaGroup* group = languages ? languages->GetObject().GetComponent<AlphaGroup>() : nullptr;
            // The order of the tests matters: wait grows only on calls that find the dialog fully
            // opaque, and the twentieth of those takes the picture.
            if (!group || group->Alpha() < 1.f || ++s.wait < 20) return;
            ScreenCapture::CaptureJpeg(dir + "ui-dialog.jpg", ScreenCapture::FullScreen());
            Transform& t = languages->GetTransform();
            for (const char* lang : LANGUAGES) {
                Transform* panel = t.Find("Panel");
                Transform* label = panel ? panel->Find((std::string("Lang_") + lang).c_str()) : nullptr;
                // A label that is not found is left out of the JSON, so the test sees a missing
                // key and not a false position.
                if (label) s.probes["languages"][lang] = TopLeftRect(*label->GetObject().GetComponent<RectTransform>());
            }
            if (Transform* panel = t.Find("Panel")) s.probes["panel"] = TopLeftRect(*panel->GetObject().GetComponent<RectTransform>());
            UILayer* hud = ui->CurrentHud();
            if (Transform* score = hud ? hud->GetTransform().Find("Score") : nullptr) {
                s.probes["score"] = TopLeftRect(*score->GetObject().GetComponent<RectTransform>());
            }
            s.probes["screen"] = {{"width", Engine::Current().ScreenWidth()}, {"height", Engine::Current().ScreenHeight()}};
            const UIStats& stats = Engine::Current().System<UISystem>().LastStats();
            s.probes["drawCalls"] = stats.drawCalls;
            s.probes["graphics"] = stats.graphics;
            // The stream is a temporary, so the file is closed at the end of this statement,
            // before the script is marked as done.
            std::ofstream(dir + "ui-demo.json") << s.probes.dump(2);
            s.step = 3;
            return;
        }
        default: return;
    }
}

// Owns the table beyond the end of setup, since dialogs built later still read from it. RunUIDemo
// empties it.
std::unique_ptr<Orvix::Table::TextTable>& Texts() {
    static std::unique_ptr<Orvix::Table::TextTable> s_table;
    return s_table;
}

int RunUIDemo(const GlobalOptions& options) {
    auto script = std::make_shared<Script>();
    // Both options are needed, so an ordinary interactive run writes no pictures.
    const bool scripted = options.frames > 0 && !options.dataDir.empty();
    // The order matters: the table is loaded before the templates look up their titles, and the
    // templates are registered before the HUD is opened at the end.
    auto setup = [&options](Engine&) {
        Orvix::Table::TextTable::SetLanguageOverride(options.lang);
        Texts() = Orvix::Table::TextTableFile::LoadAll();
        if (Texts()) Texts()->Initialize();
        FontLibrary::Shared().SetLanguage(options.lang);
        RegisterTemplates();
        Tavrin::Player::ResetInstance();
        Tavrin::Player::Create(Tavrin::Player::DefaultFilePath());
        Tavrin::StackBoardOptions board;
        board.withSound = !options.headless;
        Tavrin::StackBoard::Build(board);
        if (UIManager::IsValidInstance()) UIManager::Instance()->Open("DemoHud");
    };
    // The shared Script carries the stage and the measurements from one frame to the next.
    auto everyFrame = [script, scripted](Engine&) {
        if (scripted) RunScript(*script);
    };
    const int code = Tavrin::App::RunInHost(options, setup, everyFrame);
    // The player and the texts are released only after the host has returned, because the board
    // and the dialogs may use them until then.
    Tavrin::Player::ResetInstance();
    Texts().reset();
    return code;
}

}  // namespace

TAVRIN_DEMO({"ui", "the on-screen UI over the board: a HUD, stacked dialogs, a message box, the fade; Escape closes dialogs, then asks to quit",
             RunUIDemo});
