/*
 * Shows the local leaderboards as an overlay with tabs, and keeps at most one such dialog open at
 * a time. Install hands the game services a view callback that leads to Open, which copies the top
 * entries and the player's rank for each board into the new dialog. Build then creates the widgets
 * once, and SelectBoard refills the same rows from the copies whenever a tab is chosen. Opened
 * holds the current dialog, which Open sets and Close clears. Build must run before SelectBoard,
 * which writes to the tabs, rows and labels without testing them.
 */
#include "game/screens/LeaderboardDialog.h"

#include <ctime>

#include "framework/services/PlatformService.h"
#include "framework/table/TextTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/runtime/Format.h"
#include "platform/services/LocalGameServicesSdk.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {
namespace {
using namespace Platform;
using Orvix::Table::TextTable;

Ref<LeaderboardDialog>& Opened() {
    static Ref<LeaderboardDialog> s_dialog;
    return s_dialog;
}

// Pairs the service's category name with the text table key of the tab's caption.
struct BoardInfo {
    const char* category;
    const char* tabText;
};
// The order here is the order of the tabs, and the index is shared with m_boards, m_ranks and
// m_tabs. The first entry is the board shown on opening. A list shorter than BOARDS would still
// compile but leave null names in the last places.
constexpr BoardInfo BOARD_INFO[LeaderboardDialog::BOARDS] = {
    {Orvix::PlatformService::SCORE, "leaderboard_tab_score"},
    {Orvix::PlatformService::PERFECT, "leaderboard_tab_perfect"},
    {Orvix::PlatformService::CUMULATIVE_SCORE, "leaderboard_tab_cumulative_score"},
    {Orvix::PlatformService::CUMULATIVE_PERFECT, "leaderboard_tab_cumulative_perfect"},
};

constexpr Color TAB_ON{0.26f, 0.55f, 0.96f, 1.f};
constexpr Color TAB_OFF{0.56f, 0.63f, 0.78f, 1.f};
constexpr Color INK{0.16f, 0.19f, 0.28f, 1.f};
constexpr Color OWN_ROW{1.f, 0.93f, 0.72f, 1.f};
constexpr Color ROW{0.93f, 0.95f, 0.99f, 1.f};

// The id the game services file a category under: the configured one, else the category itself.
std::string BoardId(const char* category) {
    if (Orvix::PlatformService::IsValidInstance()) {
        if (const auto* board = Orvix::PlatformService::Instance()->GetLeaderboard(category)) return board->Id();
    }
    return category;
}

// Gives the day in the computer's own time zone, so one moment can show as different dates on two
// machines. A four-digit year makes ten characters plus the terminator, which fits the buffer of
// 16.
std::string DateText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}
// The frame in which Escape last closed a dialog. It starts at the largest value so that no early
// frame, frame 0 included, matches before the key was ever used.
uint64_t s_backKeyFrame = ~uint64_t(0);
}  // namespace

// The second test covers the rest of the closing frame, when Current is already null but other
// code may still see the same key press. Closing by the button records no frame.
bool LeaderboardDialog::HoldsBackKey() { return Current() != nullptr || s_backKeyFrame == Time::FrameCount(); }

void LeaderboardDialog::Install() {
    // The callback captures nothing, so it depends on no dialog being alive.
    LocalGameServicesSdk::SetView([](const LocalLeaderboards& boards, const std::string& player) { Open(boards, player); });
}

LeaderboardDialog* LeaderboardDialog::Current() { return Opened().Get(); }

LeaderboardDialog* LeaderboardDialog::Open(const LocalLeaderboards& boards, const std::string& playerName) {
    // The old dialog goes first, so Opened is empty while the new one is being built; Current
    // returns the new one only once its rows are filled.
    if (LeaderboardDialog* open = Current()) open->Close();
    Object* canvas = UI::CreateCanvas("Leaderboards", Vector2(1080.f, 1920.f), 0.5f, SORTING_ORDER);
    LeaderboardDialog* dialog = canvas->AddComponent<LeaderboardDialog>();
    dialog->m_playerName = playerName;
    for (int i = 0; i < BOARDS; ++i) {
        const std::string id = BoardId(BOARD_INFO[i].category);
        const std::vector<LeaderboardEntry>& entries = boards.Entries(id);
        // Copies no more than ROWS entries: 14 stored entries give 10 rows, 3 give 3. With its own
        // copy the dialog needs nothing from `boards` after Open returns.
        dialog->m_boards[i].assign(entries.begin(), entries.begin() + std::min<size_t>(entries.size(), ROWS));
        // Asked of the full boards and not of the copied rows, which hold only the top entries.
        dialog->m_ranks[i] = boards.Rank(id, playerName);
    }
    dialog->Build();
    dialog->SelectBoard(0);
    Opened() = dialog;
    return dialog;
}

void LeaderboardDialog::Close() {
    // Only the dialog that is registered clears the slot, so closing another one cannot unregister
    // it.
    if (Opened().Get() == this) Opened() = nullptr;
    Object::Destroy(&GetObject());
}

void LeaderboardDialog::Build() {
    Transform* root = &GetTransform();
    Image* dim = UI::CreateImage(root, Color(0.f, 0.f, 0.f, 0.55f), Vector2(100.f), "Dim");
    dim->Rect().Stretch();
    // The dim is stretched over the whole canvas and takes the raycasts, so taps beside the panel
    // do not reach the screens below. It has no click handler, so such a tap does not close the
    // dialog.
    dim->SetRaycastTarget(true);
    Image* panel = UI::CreatePanel(root, Vector2(980.f, 1560.f));
    panel->SetColor(Color(0.97f, 0.97f, 0.99f, 1.f));  // opaque: the board's overlay must not show through
    Transform* p = &panel->GetTransform();

    Label* title = UI::CreateLabel(p, TextTable::Localize("leaderboard_title"), 84.f, Vector2(860.f, 120.f));
    title->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -100.f), Vector2(860.f, 120.f));
    title->SetColor(INK);

    for (int i = 0; i < BOARDS; ++i) {
        Button* tab = UI::CreateButton(p, TextTable::Localize(BOARD_INFO[i].tabText), Vector2(215.f, 110.f), TAB_OFF, "Tab");
        // Four tabs 230 apart, centred on the panel: x is -345, -115, 115 and 345. With a width of
        // 215 that leaves gaps of 15.
        tab->Rect().Place(Vector2(0.5f, 1.f), Vector2(-345.f + i * 230.f, -250.f), Vector2(215.f, 110.f));
        // One size for the four captions, wrapping onto two lines rather than one shrinking alone.
        if (Label* caption = tab->GetObject().GetComponentInChildren<Label>(true)) {
            caption->SetFontSize(38.f);
            caption->SetWrap(true);
        }
        // The index is captured by value, so each tab keeps its own board after the loop has moved
        // on.
        tab->onClick.AddListener([this, i] { SelectBoard(i); });
        m_tabs[i] = tab;
    }

    for (int r = 0; r < ROWS; ++r) {
        // Rows step down by 96 from the panel's top edge, from -370 for the first to -1234 for the
        // tenth; at 86 high they stand 10 apart.
        const float y = -370.f - r * 96.f;
        Image* back = UI::CreateImage(p, ROW, Vector2(900.f, 86.f), "Row");
        back->SetRounded(18.f);
        back->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, y), Vector2(900.f, 86.f));
        m_rowBacks[r] = back;
        Transform* row = &back->GetTransform();
        // Rank, name, score and date, with x measured from the row's centre. SelectBoard fills the
        // cells by these column numbers, so the order must stay the same in both.
        const struct {
            float x, width;
            TextAnchor align;
            FontStyle style;
        } columns[4] = {{-385.f, 70.f, TextAnchor::MiddleRight, FontStyle::Display},
                        {-160.f, 340.f, TextAnchor::MiddleLeft, FontStyle::Body},
                        {130.f, 220.f, TextAnchor::MiddleRight, FontStyle::Display},
                        {345.f, 190.f, TextAnchor::MiddleRight, FontStyle::Body}};
        for (int c = 0; c < 4; ++c) {
            Label* cell = UI::CreateLabel(row, "", c == 3 ? 30.f : 42.f, Vector2(columns[c].width, 70.f), columns[c].style);
            cell->Rect().Place(Vector2(0.5f, 0.5f), Vector2(columns[c].x, 0.f), Vector2(columns[c].width, 70.f));
            cell->SetAlignment(columns[c].align);
            cell->SetColor(INK);
            m_rows[r][c] = cell;
        }
    }
    // Lies over the area of the rows; SelectBoard shows it only when the board has no entries.
    m_empty = UI::CreateLabel(p, TextTable::Localize("leaderboard_empty"), 54.f, Vector2(860.f, 120.f), FontStyle::Body);
    m_empty->Rect().Place(Vector2(0.5f, 1.f), Vector2(0.f, -700.f), Vector2(860.f, 120.f));
    m_empty->SetColor(INK);
    m_rank = UI::CreateLabel(p, "", 52.f, Vector2(860.f, 90.f));
    m_rank->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 250.f), Vector2(860.f, 90.f));
    m_rank->SetColor(INK);
    Button* close = UI::CreateButton(p, TextTable::Localize("leaderboard_close"), Vector2(420.f, 130.f));
    close->Rect().Place(Vector2(0.5f, 0.f), Vector2(0.f, 110.f), Vector2(420.f, 130.f));
    close->onClick.AddListener([this] { Close(); });
}

void LeaderboardDialog::SelectBoard(int index) {
    // An index out of range changes nothing, so m_selected stays valid for ShownEntries.
    if (index < 0 || index >= BOARDS) return;
    m_selected = index;
    for (int i = 0; i < BOARDS; ++i) {
        if (Graphic* face = m_tabs[i]->TargetGraphic()) face->SetColor(i == index ? TAB_ON : TAB_OFF);
    }
    const std::vector<LeaderboardEntry>& entries = m_boards[index];
    for (int r = 0; r < ROWS; ++r) {
        const bool used = r < static_cast<int>(entries.size());
        // Spare rows are hidden, not destroyed, so a fuller board chosen later can use them again.
        m_rowBacks[r]->GetObject().SetActive(used);
        if (!used) continue;
        const LeaderboardEntry& e = entries[r];
        // The player is recognised by name alone, so every entry under that name is highlighted.
        m_rowBacks[r]->SetColor(e.name == m_playerName ? OWN_ROW : ROW);
        m_rows[r][0]->SetText(std::to_string(r + 1));
        m_rows[r][1]->SetText(e.name);
        m_rows[r][2]->SetText(Platform::Format("{0:n0}", e.score));
        m_rows[r][3]->SetText(DateText(e.time));
    }
    m_empty->GetObject().SetActive(entries.empty());
    // A rank of zero or below counts as unranked and gets its own text.
    m_rankText = m_ranks[index] > 0 ? TextTable::FormattedLocalize("leaderboard_rank", m_ranks[index]) : TextTable::Localize("leaderboard_unranked");
    m_rank->SetText(m_rankText);
}

void LeaderboardDialog::OnUpdate() {
    if (!Input::GetKeyDown(Key::Escape)) return;
    // Noted before Close, which empties Current; from then on this frame number is what keeps
    // HoldsBackKey true.
    s_backKeyFrame = Time::FrameCount();
    Close();
}

}  // namespace Tavrin
