/*
 * Wraps the game-services SDK for sign-in and score reports. OnCreateSingleton builds and
 * configures the SDK, Initialize tries the silent sign-in and fills a lookup table from
 * m_leaderBoards, and score reports find their board there by lowercased category. m_leaderBoards
 * therefore has to be filled before Initialize; later changes to it stay unseen until that runs
 * again. OnLateUpdate steps the SDK.
 */
#include "framework/services/PlatformService.h"

#include <cctype>

#include "framework/core/Log.h"
#include "framework/core/Options.h"
#include "framework/services/ProgressIndicator.h"
#include "platform/core/Application.h"

namespace Orvix {
namespace {
PlatformService::SdkFactory& Factory() {
    static PlatformService::SdkFactory s_factory;
    return s_factory;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for most negative values, which a plain char can hold; hence the
    // cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

const std::string& PlatformService::Leaderboard::Id() const {
    return Platform::Application::Platform() == Platform::RuntimePlatform::IPhone ? m_iosId : m_androidId;
}

void PlatformService::SetSdkFactory(SdkFactory factory) { Factory() = std::move(factory); }

void PlatformService::OnCreateSingleton() {
    SystemBehaviour<PlatformService>::OnCreateSingleton();
    Log::Trace("Initialize the game services SDK.");
    if (Factory()) m_sdk = Factory()();
    if (!m_sdk) return;
    m_sdk->Configure();
    m_sdk->SetDebugLog(false);
    m_sdk->ActivateAsSocialPlatform();
}

bool PlatformService::IsAuthenticated() { return m_sdk && m_sdk->IsAuthenticated(); }

void PlatformService::Initialize(InitializeCallback callback) {
    if (Options::AudoSignIn() && m_sdk && !m_sdk->IsAuthenticated()) {
        m_sdk->Authenticate([this](bool success) {
            if (m_sdk) m_sdk->SetPopupsAtBottom();
            // A cancelled silent sign-in is not tried again until the player signs in by hand.
            Options::SetAudoSignIn(success);
        });
    }
    m_leaderBoardTable.clear();
    for (const Leaderboard& board : m_leaderBoards) {
        // Names that differ only in case collide: with Score, Perfect, score, the third fails to
        // insert and the loop ends, leaving out anything after it as well.
        if (!m_leaderBoardTable.emplace(Lower(board.m_category), board).second) {
            Log::Error("Leaderboard '" + board.m_category + "' is configured twice; the later entries are ignored");
            break;
        }
    }
    if (callback) callback(true);
}

void PlatformService::SignIn(std::function<void(bool)> resultCallback) {
    if (IsAuthenticated()) {
        // Even an immediate yes arrives at the end of the frame, not inside this call; the failure
        // without an SDK below does run inside it.
        StartRoutine(SignedInAtEndOfFrame(std::move(resultCallback)));
        return;
    }
    if (!m_sdk) {
        // No service to sign in to: the attempt fails at once.
        Options::SetAudoSignIn(false);
        if (resultCallback) resultCallback(false);
        return;
    }
    m_sdk->Authenticate([resultCallback = std::move(resultCallback)](bool success) {
        Options::SetAudoSignIn(success);
        if (resultCallback) resultCallback(success);
    });
}

Platform::Routine PlatformService::SignedInAtEndOfFrame(std::function<void(bool)> resultCallback) {
    co_await Platform::EndOfFrame();
    if (resultCallback) resultCallback(true);
}

void PlatformService::SignOut() {
    Options::SetAudoSignIn(false);
    // IsAuthenticated is false without an SDK, so a true result also proves that m_sdk is set.
    if (IsAuthenticated()) m_sdk->SignOut();
}

const PlatformService::Leaderboard* PlatformService::GetLeaderboard(std::string_view id) const {
    auto found = m_leaderBoardTable.find(Lower(id));
    // Points into the table, so it is valid until Initialize next clears it.
    return found == m_leaderBoardTable.end() ? nullptr : &found->second;
}

void PlatformService::ReportLeaderboard(std::string_view id, int64_t score) {
    if (score < 1) return;
    if (!IsAuthenticated()) return;
    const Leaderboard* board = GetLeaderboard(id);
    if (!board) return;
    Log::Trace("Report score - id: " + std::string(id) + ", score: " + std::to_string(score));
    m_sdk->ReportScore(board->Id(), score, nullptr);
}

void PlatformService::OpenLeaderboards() {
    if (IsAuthenticated()) {
        m_sdk->ShowLeaderboards();
        return;
    }
    // Shown before SignIn because without an SDK the callback runs inside that call; the other
    // order would leave the indicator on.
    ProgressIndicator::Show();
    SignIn([this](bool success) {
        ProgressIndicator::Hide();
        if (success && m_sdk) m_sdk->ShowLeaderboards();
    });
}

void PlatformService::OnLateUpdate() {
    if (m_sdk) m_sdk->Tick();
}

}  // namespace Orvix
