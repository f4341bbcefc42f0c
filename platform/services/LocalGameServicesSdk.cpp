#include "platform/services/LocalGameServicesSdk.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/Debug.h"
#include "platform/services/ServiceClock.h"

namespace Platform {
namespace {
LocalGameServicesSdk::View& CurrentView() {
    static LocalGameServicesSdk::View s_view;
    return s_view;
}

// Bytes that are not UTF-8 become '?', so the name reads back as it was written.
std::string ValidUtf8(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = length > 0 && i + length <= text.size() && !(length == 2 && c < 0xC2);
        for (size_t k = 1; ok && k < length; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (ok && length == 3) {
            const unsigned char d = static_cast<unsigned char>(text[i + 1]);
            ok = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d >= 0xA0);  // overlong, surrogates
        }
        if (ok && length == 4) {
            const unsigned char d = static_cast<unsigned char>(text[i + 1]);
            ok = !(c == 0xF0 && d < 0x90) && !(c == 0xF4 && d >= 0x90) && c <= 0xF4;
        }
        if (ok) {
            out.append(text, i, length);
            i += length;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}
}  // namespace

std::string LocalGameServicesSdk::SystemUserName() {
    std::string name;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name) name = entry->pw_name;
    if (name.empty()) {
        if (const char* user = std::getenv("USER")) name = user;
    }
    name = ValidUtf8(name);
    if (name.size() > LocalLeaderboards::MAX_NAME_BYTES) name.resize(LocalLeaderboards::MAX_NAME_BYTES);
    return name.empty() ? "Player" : ValidUtf8(name);
}

LocalGameServicesSdk::LocalGameServicesSdk(const std::string& directory, std::string playerName)
    : m_playerName(playerName.empty() ? SystemUserName() : ValidUtf8(playerName)),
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
