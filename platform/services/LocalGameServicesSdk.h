#pragma once
// The game services of a computer without an online service: the person logged in is the local
// player and is signed in as soon as asked; scores go to the leaderboards kept in the data
// directory; showing the leaderboards hands them to the view the UI installs.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/GameServicesSdk.h"
#include "platform/services/LocalLeaderboards.h"

namespace Platform {

class LocalGameServicesSdk : public GameServicesSdk {
public:
    // What draws the leaderboards; empty: they are listed in the log.
    using View = std::function<void(const LocalLeaderboards& boards, const std::string& playerName)>;

    // Leaderboards in `directory` (ending with a slash); the player is `playerName`, or the
    // system's user name when empty.
    explicit LocalGameServicesSdk(const std::string& directory, std::string playerName = {});

    void Configure() override {}
    void SetDebugLog(bool) override {}
    void ActivateAsSocialPlatform() override {}
    bool IsAuthenticated() override { return m_signedIn; }
    void Authenticate(Completion completion) override;
    void SetPopupsAtBottom() override {}
    void SignOut() override { m_signedIn = false; }
    void ReportScore(const std::string& leaderboardId, int64_t score, Completion completion) override;
    void ShowLeaderboards() override;
    void Tick() override;

    const std::string& PlayerName() const { return m_playerName; }
    const LocalLeaderboards& Boards() const { return m_boards; }

    static void SetView(View view);
    // The login name of the user running the game, as valid UTF-8; "Player" when there is none.
    static std::string SystemUserName();

private:
    std::string m_playerName;
    LocalLeaderboards m_boards;
    bool m_signedIn = false;
    std::deque<std::function<void()>> m_pending;  // completions for the next tick
};

}  // namespace Platform
