/*
 * Files the sub-scenes found under this object by upper-cased name and hands the screen from one
 * to another. Initialize has to run before Activate, because only it fills the lookup table. A
 * request for an unknown name or for the current sub-scene logs an error and changes nothing.
 */
#include "framework/core/SubsceneManager.h"

#include <cctype>
#include <vector>

#include "framework/core/Log.h"
#include "platform/core/Object.h"

namespace Orvix {
namespace {
std::string Upper(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}
}  // namespace

void SubsceneManager::Initialize() {
    std::vector<Subscene*> found;
    GetObject().GetComponentsInChildren(found, true);
    for (Subscene* subscene : found) {
        // "Lobby" and "lobby" both give the key "LOBBY", so emplace keeps whichever comes first in
        // the hierarchy.
        const std::string key = Upper(subscene->Name());
        if (!m_subScenes.emplace(key, Platform::Ref<Subscene>(subscene)).second) {
            // Names differ only in letter case: the second cannot be told apart from the first.
            Log::Error("Subscene name already registered - " + subscene->Name());
            continue;
        }
        subscene->Initialize(this);
    }
}

Subscene* SubsceneManager::FindScene(const std::string& sceneName) const {
    const auto it = m_subScenes.find(Upper(sceneName));
    return it == m_subScenes.end() ? nullptr : it->second.Get();
}

void SubsceneManager::Activate(const std::string& sceneName, float fadeTime, const SubsceneArgs& args) {
    SubsceneHost& host = SubsceneHost::Current();
    if (fadeTime > 0.f && host.fadeCall) {
        // The action may run after this call has returned, so it holds its own copies of the name
        // and arguments and a weak handle to the manager. The name is checked only when the action
        // runs.
        host.fadeCall([self = Platform::Ref<SubsceneManager>(this), sceneName, args] {
            if (SubsceneManager* manager = self.Get()) manager->ActivateImpl(sceneName, args);
        }, fadeTime);
        return;
    }
    ActivateImpl(sceneName, args);
}

void SubsceneManager::ActivateImpl(const std::string& sceneName, const SubsceneArgs& args) {
    Subscene* current = m_curSubscene.Get();
    if (current && Upper(current->Name()) == Upper(sceneName)) {
        Log::Error("Already activated scene - " + sceneName);
        return;
    }
    // Looked up before the current sub-scene is left, so a wrong name does not leave the screen
    // empty.
    Subscene* next = FindScene(sceneName);
    if (!next) {
        Log::Error("Not registered subscene - " + sceneName);
        return;
    }
    if (current) {
        current->OnInactive();
        current->GetObject().SetActive(false);
    }
    m_curSubscene = next;
    next->GetObject().SetActive(true);
    next->OnActive(args);
    // Runs after OnActive, so steps registered there join the chain.
    next->StartSequencedProcess();
}

}  // namespace Orvix
