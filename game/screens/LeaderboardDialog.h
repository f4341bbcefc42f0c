#pragma once
// The leaderboards of this computer on screen: a dialog with a tab for each of the four boards,
// the best entries of the board chosen (rank, name, score, date) and the player's own rank. It
// shows what the local game services hand it when the player asks for the leaderboards.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/services/LocalLeaderboards.h"

namespace Platform {
class Button;
class Label;
class Image;
}  // namespace Platform

namespace Tavrin {

class LeaderboardDialog : public Platform::Behaviour {
public:
    static constexpr int SORTING_ORDER = 900;
    static constexpr int ROWS = 10;
    static constexpr int BOARDS = 4;

    // Makes the local game services open this dialog when the leaderboards are asked for.
    static void Install();
    static LeaderboardDialog* Current();
    // Opens the dialog on the first board; a dialog already open is replaced.
    static LeaderboardDialog* Open(const Platform::LocalLeaderboards& boards, const std::string& playerName);
    void Close();

    void SelectBoard(int index);
    int SelectedBoard() const { return m_selected; }
    // What the rows show now, top first (for tests and tools).
    const std::vector<Platform::LeaderboardEntry>& ShownEntries() const { return m_boards[m_selected]; }
    const std::string& RankText() const { return m_rankText; }

    // True while the overlay is up and in the frame the back key closed it: the UI manager's own
    // back key must then leave the dialogs below alone.
    static bool HoldsBackKey();

    void OnUpdate() override;

private:
    void Build();

    std::array<std::vector<Platform::LeaderboardEntry>, BOARDS> m_boards;
    std::array<int, BOARDS> m_ranks{};
    std::array<Platform::Button*, BOARDS> m_tabs{};
    std::array<std::array<Platform::Label*, 4>, ROWS> m_rows{};
    std::array<Platform::Image*, ROWS> m_rowBacks{};
    Platform::Label* m_rank = nullptr;
    Platform::Label* m_empty = nullptr;
    std::string m_rankText;
    std::string m_playerName;
    int m_selected = 0;
};

}  // namespace Tavrin
