/*
 * Holds a sign-in open until the test ends it, so the state in between can be examined. Scores are
 * recorded without their completion ever being run.
 */
#include "platform/services/ScriptedGameServicesSdk.h"

namespace Platform {

void ScriptedGameServicesSdk::Authenticate(Completion completion) {
    ++m_signInAttempts;
    m_calls.push_back("Authenticate");
    m_pendingSignIn = std::move(completion);
}

void ScriptedGameServicesSdk::CompleteSignIn(bool success) {
    m_authenticated = success;
    // Emptied before the call, so a completion that signs in again keeps its new one pending.
    Completion completion = std::move(m_pendingSignIn);
    m_pendingSignIn = nullptr;
    if (completion) completion(success);
}

void ScriptedGameServicesSdk::SignOut() {
    m_calls.push_back("SignOut");
    m_authenticated = false;
}

void ScriptedGameServicesSdk::ReportScore(const std::string& leaderboardId, int64_t score, Completion) {
    m_reports.push_back({leaderboardId, score});
}

}  // namespace Platform
