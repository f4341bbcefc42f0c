/*
 * Builds and runs the shop screen, where skins and pets share one set of controls switched by
 * m_mode. The focused element comes in through OnSetFocusedElement, and UpdateButtonStatus then
 * compares it with the Player profile to choose the button, the preview and the count. The screen
 * does not move the carousel or put an element to use itself: it calls the callbacks set on it and
 * refreshes afterwards. A purchase is paid for, added and saved first, then shown in a reward
 * layer, and activated once that layer closes.
 */
#include "game/screens/HudShop.h"

#include "framework/core/EventMessenger.h"
#include "framework/core/Log.h"
#include "framework/core/SubsceneManager.h"
#include "framework/services/SystemConfigure.h"
#include "framework/table/TextTable.h"
#include "framework/ui/AcquireDisplayer.h"
#include "game/progression/EconomySettings.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/progression/RewardedVideo.h"
#include "game/progression/Rewards.h"
#include "game/progression/SkinManager.h"
#include "game/screens/ModelView.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenStyle.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/Format.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UITweenTargets.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Table::TextTable;
using ScreenKit::Present;

namespace {
constexpr const char* CHEVRON_LEFT = "\xee\x97\x8b";   // U+E5CB
constexpr const char* CHEVRON_RIGHT = "\xee\x97\x8c";  // U+E5CC
// Height of the preview's centre above the screen's middle, in canvas units.
constexpr float PREVIEW_Y = 300.f;
// The element in use turns once every five seconds.
constexpr float SPIN_DEGREES_PER_SECOND = 72.f;

// Finishes a running jump first, so the position read as the landing point is the resting one and
// repeated presses do not shift the target. A null target is ignored.
void JumpInPlace(Transform* target, float height) {
    if (!target) return;
    Tween::Complete(*target);
    Tween::LocalJump(*target, target->LocalPosition(), height, 2, 0.5f);
}

// Reads the current settings on each call instead of keeping a price, so the label set in SetMode
// and the charge in Unlock come from the same source.
int32_t Cost(ShopMode mode) {
    const EconomySettings& economy = EconomySettings::Current();
    return mode == ShopMode::Skin ? economy.m_skinCost : economy.m_petCost;
}
}  // namespace

void HudShop::RegisterTemplate() {
    Templates::Register(std::string("UI/") + LAYER_NAME, [](Object& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<AlphaGroup>();
        auto* hud = root.AddComponent<HudShop>();
        hud->m_layerType = UILayer::Type::Hud;
        Transform* top = &root.GetTransform();

        Button* back = UI::CreateIconButton(top, UI::Icons::BACK, 130.f, Color(1.f, 1.f, 1.f, 0.96f), "BackButton");
        back->Rect().Place(Vector2(0.f, 1.f), Vector2(105.f, -105.f), Vector2(130.f));
        // The handlers in this template hold a plain pointer to the HUD. Their buttons are
        // children of its object and go away with it, unlike the reward and video callbacks, which
        // use a Ref.
        ScreenKit::OnClick(back, [hud] { hud->OnBack(); });
        // Kept so that OnUnlock can make the points counter jump when a purchase is refused.
        hud->m_gamePointsAnchor = BuildPointsCounter(*hud, top);

        // The two kinds as tabs of one pill: one of them is always on, filled with the accent.
        auto* group = UI::CreateRect(top, "Tabs", Vector2(760.f, 130.f));
        group->Place(Vector2(0.5f, 1.f), Vector2(0.f, -280.f), Vector2(760.f, 130.f));
        Image* pill = group->GetObject().AddComponent<Image>();
        pill->SetColor(Color(1.f, 1.f, 1.f, 0.3f));
        pill->SetRounded(65.f);
        pill->SetRaycastTarget(false);
        ToggleGroup* tabs = group->GetObject().AddComponent<ToggleGroup>();
        // Builds one tab: an image on the tab itself takes the presses, and the check image above
        // it, with raycasts off, shows which tab is on.
        auto tab = [&](const char* text, const char* name, float x) {
            const Vector2 size(370.f, 114.f);
            RectTransform* rect = UI::CreateRect(&group->GetTransform(), name, size);
            rect->SetAnchoredPosition(Vector2(x, 0.f));
            Image* hit = rect->GetObject().AddComponent<Image>();
            hit->SetColor(Color(0.f));
            Image* check = UI::CreateImage(&rect->GetTransform(), ScreenStyle::ACCENT, size, "Check");
            // Half the height as corner radius gives fully round ends: 114 becomes 57.
            check->SetRounded(size.y * 0.5f);
            check->SetRaycastTarget(false);
            check->Rect().Stretch();
            Label* caption = ScreenStyle::SkyLabel(&rect->GetTransform(), TextTable::Localize(text), 56.f, size);
            caption->Rect().Stretch();
            caption->Rect().SetOffsets(Vector2(24.f, 0.f), Vector2(-24.f, 0.f));
            Toggle* t = rect->GetObject().AddComponent<Toggle>();
            t->SetTargetGraphic(check);
            t->SetCheckGraphic(check);
            t->SetGroup(tabs);
            return t;
        };
        // With a width of 370, centres at -188 and 188 cover -373 to -3 and 3 to 373. That leaves
        // 6 units between the tabs and 7 at either end of the 760 wide pill.
        hud->m_skinTab = tab("skins", "SkinTab", -188.f);
        hud->m_petTab = tab("pets", "PetTab", 188.f);
        ScreenKit::OnToggle(hud->m_skinTab, [hud](bool on) { hud->OnSkinPanel(on); });
        ScreenKit::OnToggle(hud->m_petTab, [hud](bool on) { hud->OnPetPanel(on); });

        // The focused element on a soft disc, between the buttons that move the carousel.
        Image* disc = UI::CreateImage(top, Color(1.f, 1.f, 1.f, 0.2f), Vector2(500.f), "PreviewDisc");
        disc->SetSprite(SpriteAtlas::Shared().Circle());
        disc->SetRaycastTarget(false);
        disc->Rect().SetAnchoredPosition(Vector2(0.f, PREVIEW_Y));
        hud->m_previewDisc = disc;
        RectTransform* preview = UI::CreateRect(top, "Preview", Vector2(560.f));
        preview->SetAnchoredPosition(Vector2(0.f, PREVIEW_Y));
        hud->m_preview = preview->GetObject().AddComponent<ModelView>();
        hud->m_preview->SetRaycastTarget(false);
        hud->m_preview->SetAngles(-25.f, 18.f);
        // The showcase is built once and reused for each skin, switched off until ShowPreview
        // dresses it. Pets are created and destroyed per preview instead.
        hud->m_showcase.Build(&preview->GetTransform());
        hud->m_showcase.Root()->SetActive(false);
        Button* prev = UI::CreateIconButton(top, CHEVRON_LEFT, 140.f, Color(1.f, 1.f, 1.f, 0.9f), "PrevButton");
        prev->Rect().Place(Vector2(0.f, 0.5f), Vector2(110.f, PREVIEW_Y), Vector2(140.f));
        ScreenKit::OnClick(prev, [hud] { hud->OnPrevElement(); });
        Button* next = UI::CreateIconButton(top, CHEVRON_RIGHT, 140.f, Color(1.f, 1.f, 1.f, 0.9f), "NextButton");
        next->Rect().Place(Vector2(1.f, 0.5f), Vector2(-110.f, PREVIEW_Y), Vector2(140.f));
        ScreenKit::OnClick(next, [hud] { hud->OnNextElement(); });
        hud->m_nameText = ScreenStyle::SkyLabel(top, "", 84.f, Vector2(840.f, 120.f));
        hud->m_nameText->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 900.f), Vector2(840.f, 120.f));
        hud->m_scoreText = ScreenStyle::SkyLabel(top, "", 46.f, Vector2(840.f, 70.f));
        hud->m_scoreText->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 810.f), Vector2(840.f, 70.f));
        hud->m_countText = ScreenStyle::SkyLabel(top, "", 40.f, Vector2(400.f, 60.f));
        hud->m_countText->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 745.f), Vector2(400.f, 60.f));

        // Select and buy share the thumb's spot: only one of them is ever shown.
        hud->m_selectButton = UI::CreateButton(top, TextTable::Localize("select"), Vector2(600.f, 180.f), ScreenStyle::SECOND, "SelectButton");
        hud->m_selectButton->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 560.f), Vector2(600.f, 180.f));
        ScreenKit::OnClick(hud->m_selectButton, [hud] { hud->OnSelect(); });
        hud->m_unlockButton = UI::CreateButton(top, TextTable::Localize("unlock"), Vector2(600.f, 180.f), ScreenStyle::ACCENT, "UnlockButton");
        hud->m_unlockButton->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 560.f), Vector2(600.f, 180.f));
        if (Label* caption = hud->m_unlockButton->GetObject().GetComponentInChildren<Label>(true))
            caption->Rect().SetOffsets(Vector2(30.f, 50.f), Vector2(-30.f, -10.f));
        // The price sits centred in its own rectangle, so jumping it in place starts and ends there.
        RectTransform* cost = UI::CreateRect(&hud->m_unlockButton->GetTransform(), "Cost", Vector2(260.f, 56.f));
        cost->SetAnchoredPosition(Vector2(22.f, -48.f));
        hud->m_unlockCostText = UI::CreateLabel(&cost->GetTransform(), "", 44.f, Vector2(180.f, 56.f));
        hud->m_unlockCostText->SetColor(Color(1.f));
        // The coin is a child of the price label, so it jumps together with the number in SetMode.
        Image* costCoin = UI::CreateImage(&hud->m_unlockCostText->GetTransform(), ScreenStyle::GOLD, Vector2(44.f), "CostCoin");
        costCoin->SetSprite(SpriteAtlas::Shared().Circle());
        costCoin->SetRaycastTarget(false);
        costCoin->Rect().SetAnchoredPosition(Vector2(-74.f, 0.f));
        ScreenKit::OnClick(hud->m_unlockButton, [hud] { hud->OnUnlock(); });

        hud->m_adButton = UI::CreateButton(top, TextTable::Localize("free_points"), Vector2(520.f, 140.f), Color(0.3f, 0.72f, 0.42f, 1.f),
                                           "AdButton");
        hud->m_adButton->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 330.f), Vector2(520.f, 140.f));
        if (Label* caption = hud->m_adButton->GetObject().GetComponentInChildren<Label>(true))
            caption->Rect().SetOffsets(Vector2(110.f, 0.f), Vector2(-20.f, 0.f));
        Label* video = UI::CreateLabel(&hud->m_adButton->GetTransform(), UI::Icons::VIDEO, 70.f, Vector2(90.f), FontStyle::Icon, "Video");
        video->SetColor(Color(1.f));
        video->Rect().Place(Vector2(0.f, 0.5f), Vector2(24.f, 0.f), Vector2(90.f), Vector2(0.f, 0.5f));
        ScreenKit::OnClick(hud->m_adButton, [hud] { hud->OnAdvertising(); });
    });
}

void HudShop::OnOpen() {
    PointsHud::OnOpen();
    // Availability is checked again on each open, which is also what brings the button back after
    // OnAdvertising has hidden it.
    if (m_adButton) m_adButton->GetObject().SetActive(RewardedVideo::IsAvailable());
}

// Clearing here destroys a previewed pet and forgets what was shown, so the next open builds the
// preview afresh even for the same element.
void HudShop::OnClose() {
    ClearPreview();
    PointsHud::OnClose();
}

// Scales the turn by frame time, so the speed does not depend on the frame rate: at 60 frames a
// second each step is 1.2 degrees. Just the skin showcase turns, as a pet preview leaves
// m_spinning false.
void HudShop::OnUpdate() {
    PointsHud::OnUpdate();
    if (!m_spinning || !m_showcase.Root()) return;
    Transform& body = m_showcase.Root()->GetTransform();
    body.SetLocalEulerAngles(body.LocalEulerAngles() + Vector3(0.f, SPIN_DEGREES_PER_SECOND * Time::DeltaTime(), 0.f));
}

Pet* HudShop::PreviewPet() const { return m_previewPet.Get(); }

// Returns the preview to empty: the pet is destroyed, while the showcase is merely switched off
// for reuse.
void HudShop::ClearPreview() {
    if (Pet* pet = m_previewPet.Get()) Object::Destroy(&pet->GetObject());
    m_previewPet = Ref<Pet>();
    if (m_showcase.Root()) m_showcase.Root()->SetActive(false);
    if (m_preview) m_preview->SetModel(nullptr);
    m_spinning = false;
    // The id -1 stands for no element, so the next ShowPreview sees a difference and rebuilds.
    m_shown = Shown{m_mode, -1, false, false};
}

// Hiding also clears the model. Showing switches the view and disc on, and the model returns with
// the next ShowPreview call.
void HudShop::SetPreviewShown(bool shown) {
    m_previewShown = shown;
    if (m_preview) m_preview->GetObject().SetActive(shown);
    if (m_previewDisc) m_previewDisc->GetObject().SetActive(shown);
    if (!shown) ClearPreview();
}

// Rebuilds the preview when the mode, element, ownership or active state differs from what is
// shown. Repeated refreshes with the same state leave it alone, so they do not restart a pet or
// reset the turning skin. Buying an element changes the owned part, which replaces the silhouette
// with the coloured model.
void HudShop::ShowPreview(bool owned, bool active) {
    const Shown now{m_mode, m_elementId, owned, active};
    if (!m_previewShown || now == m_shown || !m_preview) return;
    ClearPreview();
    // Must follow ClearPreview, which resets m_shown. The other way round the state would be lost
    // and every refresh would rebuild.
    m_shown = now;
    // Not owned yet: a black silhouette of what can be bought.
    const Color black(0.f, 0.f, 0.f, 1.f);
    if (m_mode == ShopMode::Skin) {
        auto* skins = Present<SkinManager>();
        if (!skins || !skins->GetSkin(m_elementId) || !m_showcase.Root()) return;
        m_showcase.Root()->SetActive(true);
        // Starts each skin at the same angle, and OnUpdate adds its turn to this.
        m_showcase.Root()->GetTransform().SetLocalEulerAngles(Vector3(0.f, 45.f, 0.f));
        m_showcase.Dress(skins->GetSkin(m_elementId), owned ? SkinShowcase::ColorFor(m_elementId) : black);
        m_spinning = active;
        m_preview->SetModel(m_showcase.Root());
        return;
    }
    auto* pets = Present<PetManager>();
    Pet* pet = pets ? pets->InstantiatePet(m_elementId) : nullptr;
    if (!pet) return;
    pet->GetTransform().SetParent(&m_preview->GetTransform(), false);
    // An owned pet is given a state and a reaction, Rewarded for the one in use and Standby for
    // the others. One not owned is just painted black.
    if (owned) {
        pet->SetState(Pet::PetState::Show);
        pet->SetColor(Color(1.f));
        if (active)
            pet->Rewarded();
        else
            pet->Standby();
    } else {
        pet->SetColor(black);
    }
    // The preview owns this pet, and ClearPreview destroys it through this reference.
    m_previewPet = Ref<Pet>(pet);
    m_preview->SetModel(&pet->GetObject());
}

void HudShop::SetMode(ShopMode mode) {
    // Set before the toggles are touched, so a tab handler running from here would find the mode
    // already matching and return. The cost and the refresh below read it too.
    m_mode = mode;
    if (m_skinTab) m_skinTab->SetIsOn(mode == ShopMode::Skin, false);
    if (m_petTab) m_petTab->SetIsOn(mode == ShopMode::Pet, false);
    if (m_unlockCostText) {
        m_unlockCostText->SetText(Format(Culture::Current(), "{0:n0}", Cost(mode)));
        JumpInPlace(&m_unlockCostText->GetTransform(), 20.f);
    }
    // Called before the refresh, so if the listener moves the focus to an element of the new kind,
    // the buttons are set for that one.
    if (OnToggleShopModeCallback) OnToggleShopModeCallback(mode);
    UpdateButtonStatus();
}

// Ignores the tab being switched off, since the other tab reports itself on, and ignores a press
// on the tab already in use.
void HudShop::OnSkinPanel(bool isOn) {
    if (isOn && m_mode != ShopMode::Skin) SetMode(ShopMode::Skin);
}

void HudShop::OnPetPanel(bool isOn) {
    if (isOn && m_mode != ShopMode::Pet) SetMode(ShopMode::Pet);
}

void HudShop::OnSetFocusedElement(int32_t elementId) {
    // Stored first, because UpdateButtonStatus reads the id from the member.
    m_elementId = elementId;
    const bool owned = UpdateButtonStatus();
    std::string name;
    if (m_mode == ShopMode::Pet) {
        if (auto* pets = Present<PetManager>()) name = TextTable::Localize(pets->GetName(elementId));
    } else if (auto* skins = Present<SkinManager>()) {
        name = TextTable::Localize(skins->GetName(elementId));
    }
    if (m_nameText) m_nameText->SetText(name);
    if (!m_scoreText) return;
    const std::string label = TextTable::Localize("highest_score");
    const Player* player = Player::Instance();
    const Player::Asset* asset = !player ? nullptr : (m_mode == ShopMode::Pet ? player->FindOwnedPet(elementId) : player->FindOwnedSkin(elementId));
    // An owned element with a score of 1250 ends in ": 1,250" in an English culture. An element
    // not owned, or a missing profile, gets the "none" text.
    if (owned && asset)
        m_scoreText->SetText(label + Format(Culture::Current(), ": {0:n0}", asset->m_score));
    else
        m_scoreText->SetText(label + ":" + TextTable::Localize("none"));
}

// Chooses between three states: in use shows neither button, owned shows select, not owned shows
// unlock. It returns whether the focused element is owned. Without a profile it returns false and
// leaves the screen as it was.
bool HudShop::UpdateButtonStatus() {
    const Player* player = Player::Instance();
    if (!player) return false;
    const bool pet = m_mode == ShopMode::Pet;
    const bool owned = pet ? player->HasPet(m_elementId) : player->HasSkin(m_elementId);
    const bool active = (pet ? player->Pet() : player->Skin()) == m_elementId;
    if (active) {
        if (m_unlockButton) m_unlockButton->GetObject().SetActive(false);
        if (m_selectButton) m_selectButton->GetObject().SetActive(false);
    } else if (owned) {
        if (m_unlockButton) m_unlockButton->GetObject().SetActive(false);
        // The pop-in plays just when the button was hidden, so a refresh in the same state does
        // not replay it.
        if (m_selectButton && !m_selectButton->GetObject().ActiveSelf()) PopIn(m_selectButton);
    } else {
        if (m_selectButton) m_selectButton->GetObject().SetActive(false);
        if (m_unlockButton && !m_unlockButton->GetObject().ActiveSelf()) PopIn(m_unlockButton);
    }
    ShowPreview(owned, active);
    if (m_countText) {
        const int total = pet ? (Present<PetManager>() ? Present<PetManager>()->Count() : 0)
                              : (Present<SkinManager>() ? Present<SkinManager>()->Count() : 0);
        const size_t have = pet ? player->PetList().Count() : player->SkinList().Count();
        // Owned against available, such as "3 / 12". A missing manager counts as 0 available.
        m_countText->SetText(Format(Culture::Current(), "{0} / {1}", static_cast<int>(have), total));
    }
    return owned;
}

void HudShop::PopIn(Button* button) {
    button->GetObject().SetActive(true);
    // Completing an old tween puts the button at its final scale, so it has to happen before the
    // scale is set to zero for the new one.
    Tween::Complete(button->GetTransform());
    button->GetTransform().SetLocalScale(Vector3(0.f));
    Tween::Scale(button->GetTransform(), 1.f, 0.5f).SetEase(Ease::OutBack);
}

// Checks ownership again before activating. The change itself is made by OnActivate, and the
// refresh afterwards reads the result from the profile.
void HudShop::OnSelect() {
    const Player* player = Player::Instance();
    if (!player) return;
    const bool owned = m_mode == ShopMode::Pet ? player->HasPet(m_elementId) : player->HasSkin(m_elementId);
    if (!owned) return;
    if (OnActivate) OnActivate(m_elementId);
    UpdateButtonStatus();
}

// Takes the payment and adds the element, but does not save: OnUnlock does that on success. The
// ownership check comes before the charge, so an element already owned is not paid for again.
bool HudShop::Unlock() {
    Player* player = Player::Instance();
    if (!player) return false;
    const bool pet = m_mode == ShopMode::Pet;
    const std::string kind = pet ? "pet" : "skin";
    if (pet ? player->HasPet(m_elementId) : player->HasSkin(m_elementId)) {
        Orvix::Log::Error("Already unlocked " + kind + " - " + std::to_string(m_elementId));
        return false;
    }
    auto* system = Present<Orvix::SystemConfigure>();
    // The charge is tried first, and debug mode matters just when it is refused: the element is
    // then granted anyway.
    if (!player->ConsumeGamePoints(Cost(m_mode)) && !(system && system->IsDebugMode())) return false;
    Orvix::Log::Trace("Unlock " + kind + " - " + std::to_string(m_elementId));
    // Listeners run before the element is added, so they see the new point total but not yet the
    // new skin or pet.
    EventMessenger::Broadcast(Message::UpdateGamePoints);
    if (pet)
        player->AddPet(m_elementId);
    else
        player->AddSkin(m_elementId);
    return true;
}

void HudShop::OnUnlock() {
    if (!Unlock()) {
        // A refused purchase shakes both the button and the points counter and changes nothing
        // else.
        JumpInPlace(m_unlockButton ? &m_unlockButton->GetTransform() : nullptr, 10.f);
        JumpInPlace(m_gamePointsAnchor, 20.f);
        return;
    }
    Player* player = Player::Instance();
    // Paid and owned before anything is shown; a failed save is told and the purchase kept.
    ScreenKit::SaveOrTell(*player);
    // Copied because the focus may move while the reward layer is open, and the element to
    // activate is the one just bought.
    const int32_t id = m_elementId;
    Ref<HudShop> self(this);
    auto activate = [self, id] {
        // The shop may be gone by the time the reward layer closes, so the reference is resolved
        // then and not before.
        HudShop* hud = self.Get();
        if (!hud) return;
        if (hud->OnActivate) hud->OnActivate(id);
        hud->UpdateButtonStatus();
    };
    auto* ui = Present<Orvix::UI::UIManager>();
    const RewardType type = m_mode == ShopMode::Pet ? RewardType::Pet : RewardType::Skin;
    Orvix::UI::UILayer* reward = ui ? ui->Open("Reward", {std::any(type), std::any(id)}) : nullptr;
    // The element is now owned but not yet in use, so this refresh swaps the unlock button for
    // select until activation follows.
    UpdateButtonStatus();
    // Activation waits for the reward layer to close. If none could be opened, it happens at once,
    // so the purchase still ends with the element activated.
    if (reward)
        reward->OnClosedCallback = activate;
    else
        activate();
}

void HudShop::OnAdvertising() {
    if (m_videoPending || !RewardedVideo::IsAvailable()) return;
    // Set before Show, so that a callback arriving during that call still leaves the flag cleared.
    // Until the callback comes, further presses are ignored.
    m_videoPending = true;
    Ref<HudShop> self(this);
    RewardedVideo::Show([self](bool rewarded) {
        HudShop* hud = self.Get();
        if (!hud) return;
        // Cleared before the result is checked, so a video that ended without a reward can be
        // tried again.
        hud->m_videoPending = false;
        Player* player = Player::Instance();
        if (!rewarded || !player) return;
        const int32_t points = EconomySettings::Current().m_adRewardGamePoints;
        // Credited and saved before the broadcast, so listeners read the new total.
        player->AddGamePoints(points);
        ScreenKit::SaveOrTell(*player);
        if (hud->m_adButton) hud->m_adButton->GetObject().SetActive(false);
        EventMessenger::Broadcast(Message::UpdateGamePoints);
        // The layer receives a type and an amount as std::any. Reading them back needs the exact
        // stored types, so changing points from int32_t would break the reader.
        if (auto* ui = Present<Orvix::UI::UIManager>()) ui->Open("Reward", {std::any(RewardType::GamePoints), std::any(points)});
        hud->UpdateButtonStatus();
    });
}

// Leaves m_elementId as it is. The shown element changes when OnSetFocusedElement is called with
// the new id.
void HudShop::OnPrevElement() {
    if (OnPrevCallback) OnPrevCallback(false);
}

void HudShop::OnNextElement() {
    if (OnNextCallback) OnNextCallback(false);
}

// Leaves by activating the "lobby" sub-scene and does nothing when no manager is present.
void HudShop::OnBack() {
    if (auto* subscenes = Present<Orvix::SubsceneManager>()) subscenes->Activate("lobby", 0.f);
}

}  // namespace Tavrin
