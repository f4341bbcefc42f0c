#include "platform/services/LocalGameServicesSdk.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Debug.h"
#include "platform/runtime/NrbfText.h"
#include "platform/services/ServiceClock.h"

namespace Platform {
namespace {
LocalGameServicesSdk::View& CurrentView() {
    static LocalGameServicesSdk::View s_view;
    return s_view;
}

// Well-formed UTF-8 of at most the longest name a board keeps, cut between characters, so the
// name reads back from the file as it was written.
std::string BoardName(const std::string& text) {
    std::string name = Nrbf::ToValidUtf8(text);
    size_t cut = std::min(name.size(), LocalLeaderboards::MAX_NAME_BYTES);
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
    return name;
}
}  // namespace

std::string LocalGameServicesSdk::SystemUserName() {
    std::string name;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name) name = entry->pw_name;
    if (name.empty()) {
        if (const char* user = std::getenv("USER")) name = user;
    }
    name = BoardName(name);
    return name.empty() ? "Player" : name;
}

LocalGameServicesSdk::LocalGameServicesSdk(const std::string& directory, std::string playerName)
    : m_playerName(playerName.empty() ? SystemUserName() : BoardName(playerName)),
      m_boards(directory + LocalLeaderboards::FILE_NAME) {}

void LocalGameServicesSdk::SetView(View view) { CurrentView() = std::move(view); }

void LocalGameServicesSdk::Authenticate(Completion completion) {
    m_signedIn = true;
    if (completion) m_pending.push_back([completion = std::move(completion)] { completion(true); });
}

void LocalGameServicesSdk::ReportScore(const std::string& leaderboardId, int64_t score, Completion completion) {
    if (!m_signedIn) {
        if (completion) m_pending.push_back([completion = std::move(completion)] { completion(false); });
        return;
    }
    m_boards.Report(leaderboardId, m_playerName, score, static_cast<int64_t>(ServiceClock::NowSeconds()));
    if (completion) m_pending.push_back([completion = std::move(completion)] { completion(true); });
}

void LocalGameServicesSdk::ShowLeaderboards() {
    if (CurrentView()) {
        CurrentView()(m_boards, m_playerName);
        return;
    }
    Debug::Log("Leaderboards are kept in " + m_boards.Path() + "; there is no screen to show them on");
}

void LocalGameServicesSdk::Tick() {
    // Completions queued by a completion wait for the next tick.
    // Most frames have nothing pending; a deque made for nothing would allocate every frame.
    if (m_pending.empty()) return;
    std::deque<std::function<void()>> now;
    now.swap(m_pending);
    for (auto& completion : now) completion();
}

}  // namespace Platform
