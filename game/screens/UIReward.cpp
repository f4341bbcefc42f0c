/*
 * Builds the reward dialog's widgets and plays the reveal as a chain of timed routines. Opening
 * reads the arguments, lets PrepareReward pick and fill the one object to show, then starts
 * DropGiftBox; that routine ends in OnOpenBox, which starts ShowResult. m_stage records how far
 * the chain has come, and m_rewardObject carries the choice from PrepareReward to the routine that
 * grows it. The preparation has to come before the drop, since the later steps only animate what
 * is already in place.
 */
#include "game/screens/UIReward.h"

#include <any>

#include "framework/core/Log.h"
#include "framework/services/SoundManager.h"
#include "framework/services/SystemConfigure.h"
#include "framework/table/TextTable.h"
#include "framework/ui/AcquireDisplayer.h"
#include "game/progression/PetManager.h"
#include "game/progression/SkinManager.h"
#include "game/screens/ModelView.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenStyle.h"
#include "game/screens/SkinShowcase.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/Format.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UITweenTargets.h"

namespace Tavrin {

using namespace Platform;
using Orvix::Table::TextTable;
using ScreenKit::Present;

namespace {
// The pointer form of any_cast gives null on a mismatch instead of throwing, so out keeps the
// caller's default. The held type must match exactly: an enum stored in the any is not read as
// int32_t, nor the other way round.
template <class T>
bool AnyAs(const std::any& a, T& out) {
    if (const T* v = std::any_cast<T>(&a)) {
        out = *v;
        return true;
    }
    return false;
}

// Faces start white: the template tints the ribbons and OnCreate the body and lid.
Image* Block(Transform* parent, const char* name, const Vector2& size, const Vector2& position) {
    Image* face = UI::CreateImage(parent, Color(1.f), size, name);
    face->SetRounded(12.f);
    face->SetRaycastTarget(false);
    face->Rect().SetAnchoredPosition(position);
    return face;
}
}  // namespace

UIReward::UIReward() : UILayer(UPDATE) {}

// The captions are localised inside the builder, so they take the language in force when the
// dialog is built, not when the template is registered.
void UIReward::RegisterTemplate() {
    Templates::Register(std::string("UI/") + LAYER_NAME, [](Object& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<AlphaGroup>();
        Image* scrim = ScreenStyle::Scrim(&root.GetTransform());
        scrim->SetColor(Color(0.05f, 0.06f, 0.12f, 0.7f));
        auto* dialog = root.AddComponent<UIReward>();
        Transform* top = &root.GetTransform();
        Label* title = ScreenStyle::SkyLabel(top, TextTable::Localize("reward_title"), 90.f, Vector2(900.f, 140.f));
        title->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -360.f), Vector2(900.f, 140.f));

        // The box: a body, a ribbon and a lid that flies off.
        RectTransform* box = UI::CreateRect(top, "GiftBox", Vector2(360.f, 360.f));
        box->SetAnchoredPosition(Vector2(0.f, 60.f));
        // Body, ribbon and lid all hang under this anchor, so moving or scaling it carries the
        // whole box.
        dialog->m_giftBoxAnchor = &box->GetTransform();
        dialog->m_giftBoxImage = Block(&box->GetTransform(), "Body", Vector2(320.f, 240.f), Vector2(0.f, -60.f));
        Image* ribbon = Block(&box->GetTransform(), "Ribbon", Vector2(60.f, 240.f), Vector2(0.f, -60.f));
        ribbon->SetColor(ScreenStyle::GOLD);
        Image* lid = Block(&box->GetTransform(), "Lid", Vector2(360.f, 90.f), Vector2(0.f, 100.f));
        // A child of the lid, so it flies off with it.
        Image* lidRibbon = Block(&lid->GetTransform(), "LidRibbon", Vector2(60.f, 90.f), Vector2(0.f));
        lidRibbon->SetColor(ScreenStyle::GOLD);
        dialog->m_giftBoxLid = &lid->GetTransform();

        // Starts at alpha 0 and covers the whole screen once stretched, so it must not take the
        // taps meant for the confirm button.
        dialog->m_flash = UI::CreateImage(top, Color(1.f, 1.f, 1.f, 0.f), Vector2(100.f), "Flash");
        dialog->m_flash->Rect().Stretch();
        dialog->m_flash->SetRaycastTarget(false);

        // What the box can hold, each shown only for its kind.
        RectTransform* points = UI::CreateRect(top, "GamePointsReward", Vector2(320.f));
        points->SetAnchoredPosition(Vector2(0.f, 80.f));
        Image* coin = UI::CreateImage(&points->GetTransform(), ScreenStyle::GOLD, Vector2(260.f), "Coin");
        coin->SetSprite(SpriteAtlas::Shared().Circle());
        coin->SetRaycastTarget(false);
        Image* inner = UI::CreateImage(&coin->GetTransform(), Color(1.f, 0.9f, 0.5f, 1.f), Vector2(180.f), "Inner");
        inner->SetSprite(SpriteAtlas::Shared().Circle());
        inner->SetRaycastTarget(false);
        dialog->m_gamePointsObject = &points->GetObject();

        // A skin on three real blocks, each a little smaller and darker than the one above.
        RectTransform* skin = UI::CreateRect(top, "SkinReward", Vector2(520.f));
        skin->SetAnchoredPosition(Vector2(0.f, 80.f));
        dialog->m_skinView = skin->GetObject().AddComponent<ModelView>();
        dialog->m_skinView->SetRaycastTarget(false);
        dialog->m_skinView->SetAngles(0.f, 30.f);
        dialog->m_skinShowcase.Build(&skin->GetTransform());
        // The same root is what the view draws and what OnUpdate turns.
        dialog->m_skinBodyObject = dialog->m_skinShowcase.Root();
        dialog->m_skinView->SetModel(dialog->m_skinBodyObject);

        // A pet won stands here as itself.
        RectTransform* pet = UI::CreateRect(top, "PetReward", Vector2(520.f));
        pet->SetAnchoredPosition(Vector2(0.f, 80.f));
        dialog->m_petView = pet->GetObject().AddComponent<ModelView>();
        dialog->m_petView->SetRaycastTarget(false);
        dialog->m_petView->SetAngles(-25.f, 14.f);
        // This is the transform of the pet view itself, the object ShowResult scales up, so a pet
        // parented here grows with it.
        dialog->m_rewardAnchor = &pet->GetTransform();

        dialog->m_rewardNameText = ScreenStyle::SkyLabel(top, "", 80.f, Vector2(900.f, 130.f));
        dialog->m_rewardNameText->Rect().SetAnchoredPosition(Vector2(0.f, -220.f));
        dialog->m_confirmButton = UI::CreateButton(top, TextTable::Localize("confirm"), Vector2(560.f, 170.f), ScreenStyle::ACCENT,
                                                   "ConfirmButton");
        dialog->m_confirmButton->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 420.f), Vector2(560.f, 170.f));
        ScreenKit::OnClick(dialog->m_confirmButton, [dialog] { dialog->Close(); });
        dialog->m_defaultSelectable = dialog->m_confirmButton;
    });
}

// Hides all that must not be seen before its moment. The box's resting position and scale are
// recorded before they are overwritten, because DropGiftBox animates back to them.
void UIReward::OnCreate() {
    UILayer::OnCreate();
    if (m_rewardNameText) m_rewardNameText->GetObject().SetActive(false);
    if (m_giftBoxAnchor) {
        m_startPosition = m_giftBoxAnchor->LocalPosition();
        m_startScale = m_giftBoxAnchor->LocalScale();
        m_giftBoxAnchor->SetLocalPosition(m_startPosition + Vector3(0.f, GIFTBOX_OFFSET, 0.f));
        m_giftBoxAnchor->SetLocalScale(Vector3(0.f));
    }
    if (m_confirmButton) m_confirmButton->GetObject().SetActive(false);
    // A new colour for every box.
    const std::vector<Color> colors = SkinShowcase::BlockColors();
    // The index has to stay below the palette's size, and the palette needs at least one colour.
    m_rewardColor = colors[static_cast<size_t>(Random::Range(0, static_cast<int>(colors.size())))];
    if (m_giftBoxImage) m_giftBoxImage->SetColor(m_rewardColor);
    if (m_giftBoxLid) {
        // Scaling the colour by 0.85 scales its alpha too; adding 0.15 to alpha alone brings an
        // opaque colour back to 0.85 + 0.15 = 1, so the lid is darker but not see-through.
        if (auto* lid = m_giftBoxLid->GetObject().GetComponent<Image>()) lid->SetColor(m_rewardColor * 0.85f + Color(0.f, 0.f, 0.f, 0.15f));
    }
    for (ModelView* view : {m_skinView, m_petView})
        if (view) view->GetObject().SetActive(false);
    if (m_gamePointsObject) m_gamePointsObject->SetActive(false);
}

void UIReward::OnOpen() {
    UILayer::OnOpen();
    // The back key stays off until ShowResult has finished, so it cannot cut the reveal short.
    m_closeByBackkey = false;
    int32_t type = 0;
    RewardType rewardType = RewardType::GamePoints;
    const auto& args = Arguments();
    if (!args.empty()) {
        // The first argument may be a RewardType or a plain int32_t. The empty branch is
        // deliberate: AnyAs has already written rewardType. With no argument, or one of another
        // type, the reward stays GamePoints.
        if (AnyAs(args[0], rewardType)) {
        } else if (AnyAs(args[0], type)) {
            rewardType = static_cast<RewardType>(type);
        }
    }
    int32_t value = 0;
    // A missing value silently stays 0; one of the wrong type is logged and also stays 0.
    if (args.size() > 1 && !AnyAs(args[1], value)) Orvix::Log::Error("The reward dialog was given a value that is not a number");
    PrepareReward(rewardType, value);
    m_stage = Stage::Dropping;
    StartRoutine("Drop", DropGiftBox());
}

// Chooses the object to reveal, fills in its name or amount and leaves it active at zero scale. An
// id that gives no skin or pet is only logged: the name stays empty and the dialog still runs to
// its end, so the player can close it.
void UIReward::PrepareReward(RewardType type, int32_t value) {
    m_rewardType = type;
    m_rewardValue = value;
    switch (type) {
        case RewardType::GamePoints:
            m_rewardObject = m_gamePointsObject;
            // The format groups digits and drops decimals by the current culture, so 12500 reads
            // 12,500 where the comma is the separator.
            if (m_rewardNameText) m_rewardNameText->SetText(Format(Culture::Current(), "{0:n0}", value));
            break;
        case RewardType::Skin: {
            m_rewardObject = m_skinView ? &m_skinView->GetObject() : nullptr;
            auto* skins = Present<SkinManager>();
            std::shared_ptr<Texture> texture = skins ? skins->GetSkin(value) : nullptr;
            if (!texture) {
                Orvix::Log::Error("Invalid skin: " + std::to_string(value));
            } else if (m_rewardNameText) {
                m_rewardNameText->SetText(TextTable::Localize(skins->GetName(value)));
            }
            // Each lower block a little darker, as on the tower.
            m_skinShowcase.Dress(texture, SkinShowcase::ColorFor(value));
            break;
        }
        case RewardType::Pet: {
            m_rewardObject = m_petView ? &m_petView->GetObject() : nullptr;
            auto* pets = Present<PetManager>();
            Pet* pet = pets ? pets->InstantiatePet(value) : nullptr;
            if (!pet) {
                Orvix::Log::Error("Invalid pet: " + std::to_string(value));
                break;
            }
            if (m_rewardNameText) m_rewardNameText->SetText(TextTable::Localize(pets->GetName(value)));
            pet->SetState(Pet::PetState::Show);
            // The pet does not keep its world pose here; the resets below put it at the anchor's
            // origin at its natural size.
            pet->GetTransform().SetParent(m_rewardAnchor, false);
            pet->GetTransform().SetLocalPosition(Vector3(0.f));
            pet->GetTransform().SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
            pet->GetTransform().SetLocalScale(Vector3(1.f));
            // Kept as a Ref and read through Get(), so ShowResult can find that the pet has gone
            // and skip its cheer.
            m_pet = Ref<Pet>(pet);
            if (m_petView) m_petView->SetModel(&pet->GetObject());
            break;
        }
    }
    if (m_rewardObject) {
        m_rewardObject->SetActive(true);
        // Active but at zero scale: the reward is ready behind the box and stays unseen until
        // ShowResult grows it.
        m_rewardObject->GetTransform().SetLocalScale(Vector3(0.f));
        m_rewardObject->GetTransform().SetLocalEulerAngles(Vector3(0.f));
    }
}

// Timeline from opening: the box settles at 1.0 s, the lid is gone at 1.4 s, the confirm button
// appears at 2.45 s and the back key works from 2.95 s. Each wait here matches the length of the
// tweens started before it, so change them together.
Routine UIReward::DropGiftBox() {
    if (m_giftBoxAnchor) {
        m_giftBoxAnchor->SetLocalPosition(m_startPosition + Vector3(0.f, GIFTBOX_OFFSET, 0.f));
        m_giftBoxAnchor->SetLocalScale(Vector3(0.f));
        Tween::LocalMove(*m_giftBoxAnchor, m_startPosition, 1.f).SetEase(Ease::OutBounce);
        Tween::Scale(*m_giftBoxAnchor, m_startScale, 1.f).SetEase(Ease::OutBounce);
    }
    co_await WaitSeconds(1.f);
    ScreenKit::PlaySound("box_drop");
    // Must be set before OnOpenBox is called, which returns at once in any other stage and would
    // leave the box shut.
    m_stage = Stage::Opening;
    // The lid lifts off and away; the box is open once it has gone.
    if (m_giftBoxLid) {
        // The target is relative to where the lid now rests, so it follows changes to the
        // template's layout.
        Tween::LocalMove(*m_giftBoxLid, m_giftBoxLid->LocalPosition() + Vector3(160.f, 420.f, 0.f), 0.4f).SetEase(Ease::OutQuad);
        Tween::LocalRotate(*m_giftBoxLid, Vector3(0.f, 0.f, -35.f), 0.4f);
    }
    co_await WaitSeconds(0.4f);
    OnOpenBox();
}

// Takes effect once per opening. A call while the box is still dropping does nothing; one made
// while the lid is lifting opens the box early, and the routine's own call then finds the stage at
// Revealing and returns.
void UIReward::OnOpenBox() {
    if (m_stage != Stage::Opening) return;
    Orvix::Log::Trace("Is Opened!!");
    m_stage = Stage::Revealing;
    ScreenKit::PlaySound("box_open");
    if (m_flash) {
        // Full white at once, then faded over half a second, which covers the start of the swap
        // from box to reward.
        m_flash->SetAlpha(1.f);
        UITween::Fade(*m_flash, 0.f, 0.5f);
    }
    if (m_giftBoxAnchor) Tween::Scale(*m_giftBoxAnchor, 0.f, 0.3f).SetEase(Ease::InBack);
    StartRoutine("Result", ShowResult());
    if (auto* system = Present<Orvix::SystemConfigure>()) system->TriggerHaptics(Orvix::SystemConfigure::HapticTypes::HeavyImpact);
}

// Grows the reward, then the name 0.05 s later, and holds the button back until both have
// finished: the reward's tween ends at 0.75 s and the name's at 0.55 s, while the button comes at
// 1.05 s.
Routine UIReward::ShowResult() {
    if (m_rewardNameText) m_rewardNameText->GetObject().SetActive(true);
    if (m_rewardObject) Tween::Scale(m_rewardObject->GetTransform(), 1.f, 0.75f).SetEase(Ease::OutBounce);
    co_await WaitSeconds(0.05f);
    if (m_rewardNameText) {
        m_rewardNameText->GetTransform().SetLocalScale(Vector3(0.f));
        Tween::Scale(m_rewardNameText->GetTransform(), 1.f, 0.5f).SetEase(Ease::OutBack);
    }
    if (Pet* pet = m_pet.Get()) {
        pet->SetState(Pet::PetState::Show);
        pet->Rewarded();
    }
    co_await WaitSeconds(1.f);
    if (m_confirmButton) {
        m_confirmButton->GetObject().SetActive(true);
        m_confirmButton->GetTransform().SetLocalScale(Vector3(0.f));
        Tween::Scale(m_confirmButton->GetTransform(), 1.f, 0.5f).SetEase(Ease::OutBack);
    }
    // Turning starts only after the reward has grown to full size; OnUpdate checks this flag.
    m_rotating = true;
    m_stage = Stage::Shown;
    // As long as the button's own pop, so the back key starts to work when the button is fully
    // grown.
    co_await WaitSeconds(0.5f);
    m_closeByBackkey = true;
}

void UIReward::OnUpdate() {
    UILayer::OnUpdate();
    if (!m_rotating || m_rewardType != RewardType::Skin || !m_skinBodyObject) return;
    Transform& body = m_skinBodyObject->GetTransform();
    // Ten degrees a second whatever the frame rate, a full turn in 36 seconds. Only skins turn.
    body.SetLocalEulerAngles(body.LocalEulerAngles() - Vector3(0.f, 10.f * Time::DeltaTime(), 0.f));
}

Pet* UIReward::RewardPet() const { return m_pet.Get(); }

void UIReward::Close() {
    // A second tap while the dialog is closing stops here; otherwise the game point items would be
    // launched again.
    if (IsClosing()) return;
    if (m_rewardType == RewardType::GamePoints) {
        if (auto* acquire = Present<Orvix::UI::AcquireDisplayer>()) {
            // The number of items is fixed and does not follow the amount won. The third argument
            // rises by 0.05 for each, from 0 to 0.2 for the fifth.
            for (int i = 0; i < GAME_POINT_ITEMS; ++i) acquire->Activate("gamepoints", Vector3(0.f), 0.05f * static_cast<float>(i), true);
        }
    }
    UILayer::Close();
}

}  // namespace Tavrin
