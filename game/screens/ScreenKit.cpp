/*
 * Builds the shared controls of the game's dialogs and wires them up. DialogPanel makes the frame,
 * the text and button helpers fill it, and OnClick and OnToggle put a sound in front of the action
 * a caller hands in. IconSwitch is the most involved: it stacks an "on" face over a normal one and
 * adds a small behaviour that keeps the upper icon's opacity equal to its face's.
 */
#include "game/screens/ScreenKit.h"

#include "framework/services/SoundManager.h"
#include "framework/table/TextTable.h"
#include "game/progression/Player.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/ScreenStyle.h"
#include "framework/ui/UILayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin::ScreenKit {

using namespace Platform;

namespace {
// The toggle fades its check graphic only; the icon drawn on it follows, so a half-faded switch
// never shows a fully opaque icon over the other one.
class SwitchIconFollower : public Behaviour {
public:
    SwitchIconFollower() : Behaviour(UPDATE) {}
    void OnUpdate() override {
        // Both fields are null until IconSwitch fills them in after AddComponent.
        if (!m_face || !m_icon) return;
        Color tint = m_icon->Tint();
        // Only the alpha is copied, so the icon keeps its own colour while it fades.
        tint.a = m_face->Tint().a;
        m_icon->SetTint(tint);
    }
    Graphic* m_face = nullptr;
    Graphic* m_icon = nullptr;
};
}  // namespace

void PlaySound(const char* name) {
    // Without a sound manager the call does nothing, so controls still work where none exists.
    if (auto* sound = Present<Orvix::Sound::SoundManager>()) sound->Play(name);
}

void OnClick(Button* button, std::function<void()> action) {
    // The listener keeps its own copy of the action. An empty action is allowed: the button then
    // only makes its sound.
    button->onClick.AddListener([action = std::move(action)] {
        PlaySound("button_click");
        if (action) action();
    });
}

void OnToggle(Toggle* toggle, std::function<void(bool)> action) {
    toggle->onValueChanged.AddListener([action = std::move(action)](bool isOn) {
        PlaySound("toggle");
        if (action) action(isOn);
    });
}

Image* DialogPanel(Object& root, const Vector2& size) {
    root.AddComponent<RectTransform>()->Stretch();
    root.AddComponent<AlphaGroup>();
    // The scrim is created before the panel so that it lies behind it.
    ScreenStyle::Scrim(&root.GetTransform());
    return UI::CreatePanel(&root.GetTransform(), size, 40.f, "Panel");
}

bool SaveOrTell(Player& player) {
    // A failed save reaches the save-failure notice, which tells the player once for all the
    // saves that fail after it.
    return player.Save();
}

Transform* PanelTransform(Image* panel) { return &panel->GetTransform(); }

Button* SecondaryButton(Transform* parent, std::string_view text, const Vector2& size, const char* name, const Vector2& position) {
    Button* button = UI::CreateButton(parent, text, size, Color(0.9f, 0.91f, 0.94f, 1.f), name);
    button->Rect().SetAnchoredPosition(position);
    // The factory's label gets the dark ink here because the button's face is almost white.
    if (Label* label = button->GetObject().GetComponentInChildren<Label>(true)) label->SetColor(ScreenStyle::INK);
    return button;
}

void ButtonPair(Transform* panel, Button*& no, Button*& yes, std::string_view noText, std::string_view yesText, float y,
                const Color& yesColor) {
    // Buttons 360 wide centred at -200 and 200 span -380 to -20 and 20 to 380, which leaves a gap
    // of 40 and needs a panel wider than 760.
    no = SecondaryButton(panel, noText, Vector2(360.f, 150.f), "NoButton", Vector2(-200.f, y));
    yes = UI::CreateButton(panel, yesText, Vector2(360.f, 150.f), yesColor, "YesButton");
    yes->Rect().SetAnchoredPosition(Vector2(200.f, y));
}

Label* Title(Transform* panel, std::string_view text, float width, float top) {
    // The box leaves 130 units free on each side for the close cross: a 920 wide panel gets a 660
    // wide title. Dialogs without a cross pass their width plus 260 to use the full panel.
    Label* title = ScreenStyle::PanelLabel(panel, text, 76.f, Vector2(width - 260.f, 120.f));
    title->SetStyle(FontStyle::Display);
    title->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -top), Vector2(width - 260.f, 120.f));
    return title;
}

Label* Body(Transform* panel, std::string_view text, const Vector2& box, float y) {
    Label* body = ScreenStyle::PanelLabel(panel, text, 44.f, box);
    body->SetWrap(true);
    body->Rect().SetAnchoredPosition(Vector2(0.f, y));
    return body;
}

Button* CloseButton(Transform* panel, Orvix::UI::UILayer* layer) {
    Button* close = UI::CreateIconButton(panel, UI::Icons::CLOSE, 130.f, Color(0.93f, 0.94f, 0.96f, 1.f), "CloseButton");
    close->Rect().Place(Vector2(1.f, 1.f), Vector2(-90.f, -90.f), Vector2(130.f));
    // The listener holds a plain pointer to the layer, so the button must not outlive it; on the
    // layer's own panel it goes with it.
    OnClick(close, [layer] { layer->Close(); });
    return close;
}

Button* WideButton(Transform* parent, std::string_view text, const Color& color, const char* name, float y, float width, float height) {
    Button* button = UI::CreateButton(parent, text, Vector2(width, height), color, name);
    button->Rect().SetAnchoredPosition(Vector2(0.f, y));
    return button;
}

Toggle* IconSwitch(Transform* parent, std::string_view iconOff, std::string_view iconOn, std::string_view caption, const char* name,
                   const Vector2& position, bool onPanel, float diameter) {
    // The switch object itself carries the disc and the toggle; the icons, the "on" face and the
    // caption are its children.
    Object* o = &UI::CreateRect(parent, name, Vector2(diameter))->GetObject();
    o->GetComponent<RectTransform>()->SetAnchoredPosition(position);
    const Color face = onPanel ? Color(0.93f, 0.94f, 0.96f, 1.f) : Color(1.f, 1.f, 1.f, 0.96f);
    Image* disc = o->AddComponent<Image>();
    disc->SetSprite(SpriteAtlas::Shared().Circle());
    disc->SetColor(face);
    Label* normal = UI::CreateLabel(&o->GetTransform(), iconOff, diameter * 0.55f, Vector2(diameter), FontStyle::Icon, "Icon");
    normal->SetColor(ScreenStyle::INK);
    // The "on" face covers the normal one: its own disc, so the two icons never show together.
    Image* onFace = UI::CreateImage(&o->GetTransform(), Color(0.8f, 0.82f, 0.86f, 1.f), Vector2(diameter), "OnFace");
    onFace->SetSprite(SpriteAtlas::Shared().Circle());
    // The face lies over the disc, so it lets touches through to the disc below.
    onFace->SetRaycastTarget(false);
    Label* on = UI::CreateLabel(&onFace->GetTransform(), iconOn, diameter * 0.55f, Vector2(diameter), FontStyle::Icon, "Icon");
    on->SetColor(Color(0.35f, 0.36f, 0.4f, 1.f));
    const Vector2 box(diameter + 80.f, 50.f);
    Label* text = onPanel ? ScreenStyle::PanelLabel(&o->GetTransform(), caption, 34.f, box)
                          : ScreenStyle::SkyLabel(&o->GetTransform(), caption, 34.f, box);
    // For a diameter of 150 the caption's centre is at -75 - 36 = -111; its box is 50 high, so it
    // starts 11 units below the disc.
    text->Rect().SetAnchoredPosition(Vector2(0.f, -diameter * 0.5f - 36.f));
    Toggle* toggle = o->AddComponent<Toggle>();
    toggle->SetTargetGraphic(disc);
    toggle->SetCheckGraphic(onFace);
    auto* follower = o->AddComponent<SwitchIconFollower>();
    follower->m_face = onFace;
    follower->m_icon = on;
    // Run once by hand so that the icon already matches the face before the first update.
    follower->OnUpdate();
    return toggle;
}

}  // namespace Tavrin::ScreenKit
