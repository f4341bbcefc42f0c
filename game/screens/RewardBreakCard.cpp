#include "game/screens/RewardBreakCard.h"

#include <algorithm>

#include "framework/table/TextTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/services/DesktopAdsSdk.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {
namespace {
using namespace Platform;

Ref<RewardBreakCard>& Showing() {
    static Ref<RewardBreakCard> s_card;
    return s_card;
}

// The tower of the artwork, bottom to top: the colours of a climb through the palettes.
constexpr Color TOWER[] = {{0.20f, 0.47f, 0.86f, 1.f}, {0.27f, 0.58f, 0.90f, 1.f}, {0.36f, 0.70f, 0.86f, 1.f},
                           {0.46f, 0.80f, 0.74f, 1.f}, {0.62f, 0.86f, 0.58f, 1.f}, {0.86f, 0.86f, 0.46f, 1.f},
                           {0.98f, 0.74f, 0.40f, 1.f}};
constexpr Color BACKDROP{0.06f, 0.08f, 0.15f, 1.f};
constexpr Color TRACK{1.f, 1.f, 1.f, 0.14f};
constexpr Color FILL{0.98f, 0.78f, 0.36f, 1.f};
constexpr Color SOFT_TEXT{0.82f, 0.86f, 0.95f, 1.f};
uint64_t s_backKeyFrame = ~uint64_t(0);
}  // namespace

bool RewardBreakCard::HoldsBackKey() { return Current() != nullptr || s_backKeyFrame == Time::FrameCount(); }

void RewardBreakCard::Install() {
    DesktopAdsSdk::SetView([](DesktopAdsSdk& ads, bool shown) {
        if (shown) {
            Show(ads);
        } else {
            Hide();
        }
    });
}

RewardBreakCard* RewardBreakCard::Current() { return Showing().Get(); }

RewardBreakCard* RewardBreakCard::Show(DesktopAdsSdk& ads) {
    Hide();
    Object* canvas = UI::CreateCanvas("RewardBreak", Vector2(1080.f, 1920.f), 0.5f, SORTING_ORDER);
    RewardBreakCard* card = canvas->AddComponent<RewardBreakCard>();
    card->m_ads = &ads;
    card->Build();
    card->Refresh();
    Showing() = card;
    return card;
}

void RewardBreakCard::Hide() {
    RewardBreakCard* card = Current();
    Showing() = nullptr;
    if (!card) return;
    // The SDK that ran the break may be going away with its manager; the card must not reach it.
    card->m_ads = nullptr;
    if (Engine::HasCurrent()) Object::Destroy(&card->GetObject());
}

void RewardBreakCard::Build() {
    Transform* root = &GetTransform();
    // The backdrop takes every press, so nothing of the game below can be touched.
    Image* backdrop = UI::CreateImage(root, BACKDROP, Vector2(100.f), "Backdrop");
    backdrop->Rect().Stretch();
    backdrop->SetRaycastTarget(true);

    Label* title = UI::CreateLabel(root, Orvix::Table::TextTable::Localize("reward_break_title"), 96.f, Vector2(960.f, 140.f));
    title->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -260.f), Vector2(960.f, 140.f));
    Label* message = UI::CreateLabel(root, Orvix::Table::TextTable::Localize("reward_break_message"), 50.f, Vector2(900.f, 90.f),
                                     FontStyle::Body);
    message->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -380.f), Vector2(900.f, 90.f));
    message->SetColor(SOFT_TEXT);

    // The artwork: a tower of the game's blocks, each a little narrower, the top one overhanging.
    RectTransform* tower = UI::CreateRect(root, "Tower", Vector2(600.f, 560.f));
    tower->Place(Vector2(0.5f, 0.5f), Vector2(0.f, 180.f), Vector2(600.f, 560.f));
    const int floors = static_cast<int>(std::size(TOWER));
    for (int i = 0; i < floors; ++i) {
        const float width = 460.f - i * 34.f;
        const float shift = i == floors - 1 ? 38.f : (i % 2 ? 6.f : -6.f);
        Image* block = UI::CreateImage(&tower->GetTransform(), TOWER[i], Vector2(width, 70.f), "Block");
        block->SetRounded(10.f);
        block->Rect().Place(Vector2(0.5f, 0.f), Vector2(shift, 40.f + i * 72.f), Vector2(width, 70.f), Vector2(0.5f, 0.f));
    }

    // The countdown: a ring that empties as the seconds pass, the seconds inside it.
    RectTransform* clock = UI::CreateRect(root, "Countdown", Vector2(300.f));
    clock->Place(Vector2(0.5f, 0.f), Vector2(0.f, 640.f), Vector2(300.f));
    Image* track = UI::CreateImage(&clock->GetTransform(), TRACK, Vector2(300.f), "Track");
    track->SetSprite(SpriteAtlas::Shared().Ring());
    m_ring = UI::CreateImage(&clock->GetTransform(), FILL, Vector2(300.f), "Ring");
    m_ring->SetSprite(SpriteAtlas::Shared().Ring());
    m_ring->SetType(ImageType::Filled);
    m_ring->SetFillMethod(FillMethod::Radial360);
    m_ring->SetFillOrigin(static_cast<int>(FillOrigin::Top));
    m_ring->SetFillClockwise(false);
    m_countdown = UI::CreateLabel(&clock->GetTransform(), "", 92.f, Vector2(240.f, 130.f));

    Label* hint = UI::CreateLabel(root, Orvix::Table::TextTable::Localize("reward_break_close_hint"), 40.f, Vector2(900.f, 70.f),
                                  FontStyle::Body);
    hint->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 420.f), Vector2(900.f, 70.f));
    hint->SetColor(SOFT_TEXT);
    Button* close = UI::CreateButton(root, Orvix::Table::TextTable::Localize("reward_break_close"), Vector2(440.f, 140.f),
                                     Color(0.32f, 0.36f, 0.48f, 1.f), "Close");
    close->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 220.f), Vector2(440.f, 140.f));
    close->onClick.AddListener([this] { Close(); });
}

void RewardBreakCard::Refresh() {
    if (!m_ads) return;
    const float seconds = std::max(m_ads->BreakSeconds(), 0.001f);
    const float remaining = std::max(m_ads->BreakRemaining(), 0.f);
    m_ring->SetFillAmount(remaining / seconds);
    // Whole seconds, counted up: "5 s" the moment the break starts, "1 s" in its last second.
    const int shown = static_cast<int>(std::ceil(remaining));
    if (shown == m_shownSeconds) return;
    m_shownSeconds = shown;
    m_countdown->SetText(Orvix::Table::TextTable::FormattedLocalize("reward_break_countdown", shown));
}

void RewardBreakCard::Close() {
    DesktopAdsSdk* ads = m_ads;
    if (ads) ads->CloseBreak();  // the SDK hides the card through its view
}

void RewardBreakCard::OnUpdate() {
    // The back key closes the card like its button.
    if (Input::GetKeyDown(Key::Escape)) {
        s_backKeyFrame = Time::FrameCount();
        Close();
        return;
    }
    Refresh();
}

}  // namespace Tavrin
