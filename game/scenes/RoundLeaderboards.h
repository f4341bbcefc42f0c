#pragma once
// The leaderboard reports at the end of a round, from the profile's values: the best score only
// when the round set it, the other three after every round, in this order.
namespace Tavrin {

class Player;

class RoundLeaderboards {
public:
    // After Player::UpdateScore reported a new best.
    static void ReportBestScore(const Player& player);
    // After Player::IncPerfect: best perfect count, cumulative score, cumulative perfect count.
    static void ReportRound(const Player& player);
};

}  // namespace Tavrin
