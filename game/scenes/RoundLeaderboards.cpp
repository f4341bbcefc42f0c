#include "game/scenes/RoundLeaderboards.h"

#include "framework/services/PlatformService.h"
#include "game/progression/Player.h"

namespace Tavrin {
namespace {
// A board without the game services (a test scene, a tool) reports nothing and logs nothing.
Orvix::PlatformService* Services() {
    return Orvix::PlatformService::IsValidInstance() ? Orvix::PlatformService::Instance() : nullptr;
}
}  // namespace

void RoundLeaderboards::ReportBestScore(const Player& player) {
    if (auto* services = Services()) services->ReportLeaderboard(Orvix::PlatformService::SCORE, player.HighestScore());
}

void RoundLeaderboards::ReportRound(const Player& player) {
    auto* services = Services();
    if (!services) return;
    services->ReportLeaderboard(Orvix::PlatformService::PERFECT, player.HighestPerfect());
    services->ReportLeaderboard(Orvix::PlatformService::CUMULATIVE_SCORE, player.CumulativeScore());
    services->ReportLeaderboard(Orvix::PlatformService::CUMULATIVE_PERFECT, player.CumulativePerfect());
}

}  // namespace Tavrin
