/*
 * Parks the social and analytics completions, one slot each, until the test ends them. Starting
 * again before that replaces the waiting completion, which then never runs.
 */
#include "platform/services/ScriptedSystemSdk.h"

namespace Platform {

void ScriptedSystemSdk::InitializeSocial(std::function<void()> completion) {
    ++m_socialStarts;
    m_socialCompletion = std::move(completion);
}

void ScriptedSystemSdk::CompleteSocial(bool success) {
    // Set before the completion runs: it receives no result and has to ask IsSocialInitialized.
    m_socialInitialized = success;
    std::function<void()> completion = std::move(m_socialCompletion);
    m_socialCompletion = nullptr;
    if (completion) completion();
}

void ScriptedSystemSdk::CheckAnalyticsDependencies(std::function<void(AnalyticsStatus)> completion) {
    m_calls.push_back("CheckAnalyticsDependencies");
    m_analyticsCompletion = std::move(completion);
}

void ScriptedSystemSdk::CompleteAnalytics(AnalyticsStatus status) {
    // Moved out and cleared first, so a completion that starts another check leaves that one
    // pending.
    std::function<void(AnalyticsStatus)> completion = std::move(m_analyticsCompletion);
    m_analyticsCompletion = nullptr;
    if (completion) completion(status);
}

std::string ScriptedSystemSdk::RemoteConfigValue(const std::string& key) {
    // The defaults stand in for remote values.
    auto found = m_remoteDefaults.find(key);
    return found == m_remoteDefaults.end() ? std::string() : found->second;
}

void ScriptedSystemSdk::StartUsageAnalytics(const std::string& key, bool verbose) {
    m_usageKey = key;
    m_usageVerbose = verbose;
}

}  // namespace Platform
