// "tavrin --demo widgets": the framework's widgets at work. The rows come in one by one; tap
// "Cool down" (it rests two seconds, its fill running down), "Count" (the points count up with
// ticks), "Gauge" (the gauge slides to a new value), "Collect" (coins fly from the button to the
// counter at the top); a label rides on the box that moves to and fro, with numbers popping
// over it. With --frames N the demo also presses each button by itself, so a headless run shows
// every widget moving.
#include "app/WidgetsDemo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/Registry.h"
#include "app/Run.h"
#include "framework/core/ObjectPoolManager.h"
#include "framework/core/Scene.h"
#include "framework/services/SoundManager.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "framework/ui/AcquireDisplayer.h"
#include "framework/ui/ButtonCoolTimer.h"
#include "framework/ui/ButtonSound.h"
#include "framework/ui/DelayedActive.h"
#include "framework/ui/Floating.h"
#include "framework/ui/FloatingDigit.h"
#include "framework/ui/FloatingManager.h"
#include "framework/ui/FPSCounter.h"
#include "framework/ui/ProgressivePoint.h"
#include "framework/ui/ProgressiveSlider.h"
#include "framework/ui/SpriteText.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/runtime/Culture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIFactory.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundTable.h"

namespace Tavrin::App {
namespace {

using namespace Platform;

const Color ACCENT{0.26f, 0.55f, 0.96f, 1.f};
const Color GOLD{1.f, 0.78f, 0.22f, 1.f};
const Color INK{0.12f, 0.13f, 0.17f, 1.f};
constexpr const char* COIN_TEMPLATE = "UI/WidgetsCoin";
constexpr const char* FLOAT_LABEL_TEMPLATE = "UI/WidgetsFloatingLabel";

// BuildWidgetsDemo loads and initializes the text table before it builds the page, because each
// text is looked up once, as its label is made, and nothing here looks it up again later.
std::string Text(const char* id) { return Orvix::Table::TextTable::Localize(id, id); }

// What the page's buttons do, and the world box's numbers; also presses the buttons itself on
// a timer when asked (headless runs and screenshots).
class WidgetsPage : public Behaviour {
public:
    // These pointers do not own what they point to. BuildWidgetsPage fills them right after adding
    // this component, and that has to happen before OnStart, which uses the buttons, digits and
    // points straight away.
    Button* cool = nullptr;
    Button* count = nullptr;
    Button* gauge = nullptr;
    Button* collect = nullptr;
    Orvix::UI::Helper::ProgressivePoint* points = nullptr;  // the top counter, fed by the coins
    Object* counterIcon = nullptr;
    Orvix::UI::Helper::ProgressiveSlider* slider = nullptr;
    Orvix::UI::SpriteText* digits = nullptr;
    Label* fps = nullptr;
    Object* box = nullptr;
    bool autoPress = false;

    void OnStart() override {
        Behaviour::OnStart();
        gauge->onClick.AddListener([this] { slider->SetValue(Random::Range(0.05f, 1.f), 0.6f); });
        collect->onClick.AddListener([this] { Collect(); });
        // The increment comes first, so the opening 1234 becomes 1241 on the first click and 1248
        // on the second.
        cool->onClick.AddListener([this] { digits->SetNumber(1234 + 7 * ++m_coolClicks); });
        digits->SetNumber(1234);
        points->InitValue(0);
    }

    void OnUpdate() override {
        Behaviour::OnUpdate();
        // The counter is where the coins go; read each frame, so a resized window redirects them.
        if (counterIcon && Orvix::UI::AcquireDisplayer::IsValidInstance()) {
            Orvix::UI::AcquireDisplayer::Instance()->SetCollectPosition(counterIcon->GetTransform().Position());
        }
        // The first number pops after half a second, later ones at least 0.8 s apart: the timer is
        // reset, not topped up, so a late frame shifts the rhythm instead of causing a burst.
        // While the box or the driver is absent the timer keeps falling, and a number pops on the
        // first frame that has both.
        m_untilPop -= Time::DeltaTime();
        if (m_untilPop <= 0.f && box && Orvix::UI::FloatingDigitDriver::IsValidInstance()) {
            m_untilPop = 0.8f;
            // Measured from the box's position in this frame, so the number starts above wherever
            // the box has moved to; the sideways spread of up to 0.6 keeps successive numbers from
            // stacking exactly.
            const Vector3 above = box->GetTransform().Position() + Vector3(Random::Range(-0.6f, 0.6f), 1.7f, 0.f);
            Orvix::UI::FloatingDigitDriver::Instance()->Activate(above, Random::Range(1, 99), GOLD, 1.f);
        }
        if (fps && Orvix::Helper::FPSCounter::Instance()) {
            const int shown = Orvix::Helper::FPSCounter::Instance()->FPS();
            // The label's text is rebuilt only when the whole number changes, which spares a new
            // string and a label update on every frame. m_fpsShown starts at -1, so even a first
            // reading of 0 is written.
            if (shown != m_fpsShown) {
                m_fpsShown = shown;
                m_fpsText = std::to_string(shown) + " FPS";
                fps->SetText(m_fpsText);
            }
        }
        if (autoPress) AutoPress();
    }

    void OnDestroy() override {
        Behaviour::OnDestroy();
        // A scripted run reports what the widgets reached, for the headless check.
        if (autoPress) {
            std::printf("widgets demo: points %d, counted %s, gauge %.2f, digits %d\n", points->CurrentValue(),
                        m_counted ? m_counted->ShownText().c_str() : "-", static_cast<double>(slider->CurrentValue()),
                        digits->ShownPlaces());
        }
    }

    // The counting row's points, kept here only for the closing report. The Count button's click
    // handler is attached in BuildWidgetsPage, not in OnStart like those of the other three
    // buttons.
    Orvix::UI::Helper::ProgressivePoint* m_counted = nullptr;

private:
    // Sends eight coins from the button and, separately, books one sum of 80 on the counter by a
    // timer. The coins themselves add nothing, so their number and the sum can be changed
    // independently. Without a displayer it returns early and no points are booked either.
    void Collect() {
        if (!Orvix::UI::AcquireDisplayer::IsValidInstance()) return;
        Vector3 corners[4];
        collect->Rect().GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the button's centre.
        // RowButton puts the pivot on the right edge, so the transform's own position would start
        // the coins there.
        const Vector3 from = (corners[0] + corners[2]) * 0.5f;
        for (int i = 0; i < 8; ++i) {
            const Vector3 jitter(Random::Range(-60.f, 60.f), Random::Range(-30.f, 30.f), 0.f);
            // The name must match the item BuildWidgetsPage adds to the displayer. The stagger
            // grows by 0.05 s per coin, from 0 to 0.35 s, and the last argument is true for the
            // first coin alone.
            Orvix::UI::AcquireDisplayer::Instance()->Activate("gamepoints", from + jitter, 0.05f * static_cast<float>(i), i == 0);
        }
        // The counter takes the coins as they land.
        const float landing = Orvix::UI::AcquireDisplayer::POP_SECONDS + Orvix::UI::AcquireDisplayer::Instance()->m_duration;
        // The wait leaves out the stagger, so the counter starts to climb as the first coin
        // arrives, with the others due over the next 0.35 s. CurrentValue is read when the call
        // fires, not when the button is pressed.
        Tween::DelayedCall(landing, [this] { points->SetValue(points->CurrentValue() + 80, 0.5f); });
    }

    // Clicks each button in the frame where the elapsed time passes its mark, comparing the
    // previous frame's time with this one's. Each entry therefore fires once, however uneven the
    // frames are: with frames at 1.58 and 1.83, both cool (1.6) and count (1.8) are pressed in the
    // second, in table order.
    void AutoPress() {
        const float t = Time::Elapsed();
        // The first press waits until the panel's rows have had time to appear. The two cool
        // presses are 2.9 s apart, longer than the 2 s rest set in BuildWidgetsPage; keep that gap
        // if either time changes, or the second press falls into the rest.
        const struct {
            float at;
            Button* button;
        } presses[] = {{1.6f, cool}, {1.8f, count}, {2.0f, gauge}, {2.2f, collect}, {4.5f, cool}, {4.7f, gauge}};
        for (const auto& p : presses) {
            if (m_lastPress < p.at && t >= p.at) p.button->Click();
        }
        // Must stay after the loop: moved before it, m_lastPress would equal t and no entry could
        // pass the test.
        m_lastPress = t;
    }

    float m_untilPop = 0.5f;
    float m_lastPress = 0.f;
    int m_coolClicks = 0;
    int m_fpsShown = -1;
    std::string m_fpsText;
};

// Anchored to the parent's top left corner with the pivot at the label's left middle, so y is the
// height of the text's centre below the top edge. The rows are 170 high, and -85 centres the
// caption in them.
Label* Caption(Transform* parent, const std::string& text, float y) {
    Label* label = UI::CreateLabel(parent, text, 40.f, Vector2(420.f, 70.f), FontStyle::Body);
    label->SetColor(INK);
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->Rect().Place(Vector2(0.f, 1.f), Vector2(60.f, y), Vector2(420.f, 70.f), Vector2(0.f, 0.5f));
    return label;
}

// The mirror of Caption: anchored top right with the pivot on the right edge, so the same y puts
// button and caption on one line.
Button* RowButton(Transform* parent, const std::string& text, float y) {
    Button* b = UI::CreateButton(parent, text, Vector2(380.f, 130.f), ACCENT);
    b->Rect().Place(Vector2(1.f, 1.f), Vector2(-60.f, y), Vector2(380.f, 130.f), Vector2(1.f, 0.5f));
    b->GetObject().AddComponent<Orvix::UI::ButtonSound>()->m_sfxName = "click";
    return b;
}

void RegisterFloatingLabel() {
    // Templates are kept by name, so building the page a second time finds the template already
    // there and skips the registration.
    if (Templates::Has(FLOAT_LABEL_TEMPLATE)) return;
    Templates::Register(FLOAT_LABEL_TEMPLATE, [](Object& root) {
        auto* rect = root.AddComponent<RectTransform>();
        rect->Place(Vector2(0.5f), Vector2(0.f), Vector2(220.f, 80.f));
        Image* tag = root.AddComponent<Image>();
        tag->SetColor(Color(1.f, 1.f, 1.f, 0.94f));
        tag->SetRounded(36.f);
        // The tag and its label take no raycasts, so a tap on them reaches whatever lies beneath.
        tag->SetRaycastTarget(false);
        // This label has to remain the root's first child: BuildWidgetsPage fetches it with
        // GetChild(0) to set the text, which is left empty here.
        Label* label = UI::CreateLabel(&root.GetTransform(), "", 40.f, Vector2(220.f, 80.f));
        label->SetColor(INK);
        label->SetRaycastTarget(false);
        root.AddComponent<Orvix::UI::Floating>();
    });
}

}  // namespace

// Builds in the order things must be drawn on the canvas: floating layer, top strip, title, panel,
// then the coin flights. The WidgetsPage component is created last, when all the widgets it points
// to exist.
void BuildWidgetsPage(Transform& canvas) {
    // The templates come first, since the Templates::Find results further down are dereferenced
    // directly.
    Orvix::UI::FloatingDigit::RegisterDefaultTemplate();
    Orvix::UI::AcquireDisplayer::RegisterRoundIcon(COIN_TEMPLATE, GOLD);
    RegisterFloatingLabel();

    // The world: a camera looking at a box that moves to and fro.
    Object* cameraObject = Object::Create("Widgets Camera");
    cameraObject->GetTransform().SetPosition(Vector3(0.f, 1.5f, -8.f));
    cameraObject->GetTransform().SetEulerAngles(Vector3(8.f, 0.f, 0.f));
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->SetClearFlags(CameraClear::SolidColor);
    camera->SetBackgroundColor(Color(0.55f, 0.74f, 0.95f, 1.f));
    camera->SetAsMain();
    Object* sun = Object::Create("Widgets Sun");
    sun->GetTransform().SetEulerAngles(Vector3(50.f, -30.f, 0.f));
    sun->AddComponent<Light>();
    Object* box = Object::Create("Widgets Box");
    box->GetTransform().SetPosition(Vector3(-2.f, 1.2f, 0.f));
    box->AddComponent<MeshFilter>(Primitives::CreateBox())->GetMesh()->SetColor(Color(0.98f, 0.55f, 0.35f, 1.f));
    box->AddComponent<MeshRenderer>(Material::Create("Tavrin/Lit"));
    // Two seconds each way between x = -2 and x = 2, so a full round trip takes four.
    Tween::MoveX(box->GetTransform(), 2.f, 2.f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    // FastBeyond360 is needed because 0 and 360 degrees are the same orientation, and a
    // shortest-way rotation would not move at all. Linear easing with incremental loops joins one
    // turn to the next without a pause or a jump.
    Tween::LocalRotate(box->GetTransform(), Vector3(0.f, 360.f, 0.f), 4.f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);

    // WidgetsPage reaches the frame counter through its Instance(), so this object is not handed
    // to the page.
    Object* managers = Object::Create("Widgets Managers");
    managers->AddComponent<Orvix::UI::FloatingManager>()->m_mainCamera = camera;
    managers->AddComponent<Orvix::Helper::FPSCounter>();

    // Floating labels sit under the page so the page's panel stays above the world only.
    RectTransform* floatLayer = UI::CreateRect(&canvas, "Floating", Vector2(0.f), true);
    auto* digits = floatLayer->GetObject().AddComponent<Orvix::UI::FloatingDigitDriver>();
    digits->m_anchor = &floatLayer->GetTransform();
    Object* tag = Instantiate(*Templates::Find(FLOAT_LABEL_TEMPLATE), &floatLayer->GetTransform());
    tag->GetTransform().GetChild(0)->GetObject().GetComponent<Label>()->SetText(Text("widgets_demo_floating"));
    auto* follower = tag->GetComponent<Orvix::UI::Floating>();
    follower->m_autoPlayTweener = false;
    // Activate gets the box's position as it is now; Follow then ties the tag to the moving box,
    // 0.95 above its origin.
    follower->Activate(box->GetTransform().Position());
    follower->Follow(*box, Vector3(0.f, 0.95f, 0.f));

    // The top strip: the coin counter (where the coins fly) and a sprite-digit number.
    RectTransform* top = UI::CreateRect(&canvas, "Top", Vector2(1080.f, 200.f));
    top->Place(Vector2(0.5f, 1.f), Vector2(0.f, -150.f), Vector2(1080.f, 200.f), Vector2(0.5f, 0.5f));
    // Made from the same template as the flying coins, so the icon they head for looks like them.
    // Its position is what the page gives the displayer as their target.
    Object* coin = Instantiate(*Templates::Find(COIN_TEMPLATE), &top->GetTransform());
    coin->GetComponent<RectTransform>()->Place(Vector2(1.f, 0.5f), Vector2(-380.f, 0.f), Vector2(96.f));
    Label* pointsLabel = UI::CreateLabel(&top->GetTransform(), "0", 72.f, Vector2(300.f, 110.f));
    pointsLabel->SetAlignment(TextAnchor::MiddleRight);
    pointsLabel->SetShadow(true);
    pointsLabel->Rect().Place(Vector2(1.f, 0.5f), Vector2(-50.f, 0.f), Vector2(300.f, 110.f), Vector2(1.f, 0.5f));
    RectTransform* spriteRoot = UI::CreateRect(&top->GetTransform(), "Sprite Digits", Vector2(10.f));
    spriteRoot->Place(Vector2(0.f, 0.5f), Vector2(220.f, 0.f), Vector2(10.f));
    // Put to sleep while SpriteText is added, so that the component wakes with its reference
    // image, place limit and scale already set.
    spriteRoot->GetObject().SetActive(false);
    Image* place0 = UI::CreateImage(&spriteRoot->GetTransform(), Color(1.f), Vector2(56.f, 96.f), "place_0");
    place0->SetPreserveAspect(true);
    auto* spriteText = spriteRoot->GetObject().AddComponent<Orvix::UI::SpriteText>();
    spriteText->m_refRenderer = place0;
    spriteText->m_maxPlace = 6;
    spriteText->m_unitsPerTexel = 1.3f;
    spriteRoot->GetObject().SetActive(true);
    spriteText->SetColor(Color(1.f));

    Label* title = UI::CreateLabel(&canvas, Text("widgets_demo_title"), 64.f, Vector2(800.f, 100.f));
    title->SetShadow(true);
    title->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -300.f), Vector2(800.f, 100.f));

    // The lower part: a panel with one row per widget, revealed one by one.
    Image* panel = UI::CreatePanel(&canvas, Vector2(980.f, 760.f));
    panel->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 440.f), Vector2(980.f, 760.f));
    // Built asleep: every widget wakes configured, and the reveal starts from nothing.
    panel->GetObject().SetActive(false);
    Transform* p = &panel->GetTransform();
    auto* reveal = panel->GetObject().AddComponent<Orvix::Helper::DelayedActive>();
    // With four rows these times bring them in at about 0.2, 0.38, 0.56 and 0.74 s after the panel
    // wakes.
    reveal->m_delayAtStart = 0.2f;
    reveal->m_interval = 0.18f;
    reveal->m_autoActivate = true;
    // Makes an empty strip in the panel and appends it to the reveal list, so the order of the
    // calls is the order of appearance. The y values below step by 170, the strip's own height, so
    // the rows neither overlap nor leave gaps; a new row needs the next step and a taller panel.
    const auto row = [&](const char* name, float y) {
        RectTransform* r = UI::CreateRect(p, name, Vector2(980.f, 170.f));
        r->Place(Vector2(0.5f, 1.f), Vector2(0.f, y), Vector2(980.f, 170.f));
        reveal->m_targetObjects.emplace_back(&r->GetObject());
        return &r->GetTransform();
    };

    Transform* coolRow = row("Cool Row", -110.f);
    Caption(coolRow, Text("widgets_demo_cooldown"), -85.f);
    Button* cool = RowButton(coolRow, Text("widgets_demo_cooldown"), -85.f);
    // A clock face on the button's left that empties as the rest runs out.
    Image* coolFill = UI::CreateImage(&cool->GetTransform(), Color(1.f, 1.f, 1.f, 0.85f), Vector2(64.f), "Cool Fill");
    coolFill->SetSprite(SpriteAtlas::Shared().Circle());
    coolFill->SetType(ImageType::Filled);
    coolFill->SetFillMethod(FillMethod::Radial360);
    coolFill->SetFillOrigin(static_cast<int>(FillOrigin::Top));
    // Without this the clock face would catch the taps that land on it instead of leaving them to
    // the button.
    coolFill->SetRaycastTarget(false);
    coolFill->Rect().Place(Vector2(0.f, 0.5f), Vector2(40.f, 0.f), Vector2(56.f));
    auto* coolTimer = cool->GetObject().AddComponent<Orvix::UI::ButtonCoolTimer>();
    coolTimer->m_coolTimeImage = coolFill;
    coolTimer->m_intervalTime = 2.f;

    Transform* countRow = row("Count Row", -280.f);
    Label* counting = Caption(countRow, "0", -85.f);
    counting->SetStyle(FontStyle::Display);
    counting->SetFontSize(56.f);
    auto* countingPoints = counting->GetObject().AddComponent<Orvix::UI::Helper::ProgressivePoint>();
    countingPoints->m_sfxClipName = "tick";
    Button* count = RowButton(countRow, Text("widgets_demo_count"), -85.f);

    Transform* gaugeRow = row("Gauge Row", -450.f);
    Slider* slider = UI::CreateSlider(gaugeRow, Vector2(420.f, 60.f));
    slider->Rect().Place(Vector2(0.f, 1.f), Vector2(60.f, -85.f), Vector2(420.f, 60.f), Vector2(0.f, 0.5f));
    // The gauge is for display only: ProgressiveSlider moves it, and a drag by the user would
    // compete with that motion.
    slider->SetInteractable(false);
    auto* sliding = slider->GetObject().AddComponent<Orvix::UI::Helper::ProgressiveSlider>();
    Button* gauge = RowButton(gaugeRow, Text("widgets_demo_gauge"), -85.f);

    Transform* collectRow = row("Collect Row", -620.f);
    Button* collect = RowButton(collectRow, Text("widgets_demo_collect"), -85.f);
    // Uses the free left side of the collect row. It stays empty until the page writes the first
    // frame rate.
    Label* fps = Caption(collectRow, "", -85.f);

    // Coins fly over everything, so the displayer is the canvas's last child.
    RectTransform* flights = UI::CreateRect(&canvas, "Acquire", Vector2(0.f), true);
    auto* displayer = flights->GetObject().AddComponent<Orvix::UI::AcquireDisplayer>();
    // Keep this the first item: BuildWidgetsDemo sets the coin sound on m_items.front().
    displayer->m_items.push_back({"gamepoints", Templates::Find(COIN_TEMPLATE), nullptr});

    // BuildWidgetsDemo finds this object by its name, so the two strings must stay the same.
    auto* page = Object::Create("Widgets Page")->AddComponent<WidgetsPage>();
    page->cool = cool;
    page->count = count;
    page->gauge = gauge;
    page->collect = collect;
    page->slider = sliding;
    page->digits = spriteText;
    page->fps = fps;
    page->box = box;
    page->points = pointsLabel->GetObject().AddComponent<Orvix::UI::Helper::ProgressivePoint>();
    // Wakes the panel only now that its rows, widgets and reveal times are all set.
    panel->GetObject().SetActive(true);
    page->counterIcon = coin;
    page->m_counted = countingPoints;
    // Each click adds a random amount to the value the counter holds at that moment, and the tick
    // sound is switched on before SetValue starts the count.
    count->onClick.AddListener([countingPoints] {
        countingPoints->EnableTickSound = true;
        countingPoints->SetValue(countingPoints->CurrentValue() + Random::Range(150, 2400), 1.f);
    });

    Orvix::Scene::InitializeSingleton();
}

namespace {

// A function-local static keeps the table alive after BuildWidgetsDemo returns. Assigning a new
// table destroys the previous one.
std::unique_ptr<Orvix::Table::TextTable>& Texts() {
    static std::unique_ptr<Orvix::Table::TextTable> s_table;
    return s_table;
}

// Sets up what the page relies on before building it: language and texts, then sound, then the
// object pool. An existing sound manager or pool is kept, not doubled.
void BuildWidgetsDemo(const GlobalOptions& options) {
    // An empty locale leaves the current culture as it is. Culture and language are both chosen
    // before the texts are loaded.
    if (!options.locale.empty()) Culture::SetCurrent(options.locale);
    Orvix::Table::TextTable::SetLanguageOverride(options.lang);
    Texts() = Orvix::Table::TextTableFile::LoadAll();
    if (Texts()) Texts()->Initialize();
    if (!Orvix::Sound::SoundManager::IsValidInstance()) {
        const Audio::SoundTable table = Audio::SoundTable::Load(Audio::SoundTable::DefaultPath());
        auto* sound = Object::Create("SoundManager")->AddComponent<Orvix::Sound::SoundManager>();
        Audio::SoundBank::Shared().Configure(*sound, table);
        sound->Initialize(nullptr);
    }
    if (!Orvix::ObjectPoolManager::IsValidInstance()) Orvix::ObjectPoolManager::CreateInstance();
    Object* canvas = UI::CreateCanvas("Widgets Canvas");
    BuildWidgetsPage(canvas->GetTransform());
    // The coin sound is attached here, after the page has created the displayer, so
    // BuildWidgetsPage itself does not touch the sound bank.
    if (Orvix::UI::AcquireDisplayer::IsValidInstance()) {
        Orvix::UI::AcquireDisplayer::Instance()->m_items.front().m_audioClip = Audio::SoundBank::Shared().Effect("coin");
    }
    // Only a run with a frame limit presses the buttons by itself and prints the closing report;
    // otherwise autoPress stays false.
    if (options.frames > 0) {
        if (Object* page = Engine::Current().FindObject("Widgets Page")) page->GetComponent<WidgetsPage>()->autoPress = true;
    }
}

}  // namespace

TAVRIN_DEMO({"widgets", "The framework widgets: cool-down button, counting points, sliding gauge, flying coins, floating labels",
             [](const GlobalOptions& options) {
                 // The inner lambda holds options by reference, so it must run before the outer
                 // call returns.
                 return RunInHost(options, [&options](Engine&) { BuildWidgetsDemo(options); });
             }});

}  // namespace Tavrin::App
