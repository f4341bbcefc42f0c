/*
 * Switches one screen of a scene on and off together with its environment and HUD, and runs its
 * optional start-up chain. Activation stores the arguments, then opens the HUD, shows the
 * environment and starts the music through the shared host; deactivation hides the environment and
 * closes the HUD but does not stop the music. Registered steps are handed to a sequencer, whose
 * end hook discards both the steps and the sequencer.
 */
#include "framework/core/Subscene.h"

#include <cctype>

#include "framework/core/Log.h"
#include "platform/core/Object.h"

namespace Orvix {

SubsceneHost& SubsceneHost::Current() {
    static SubsceneHost s_host;
    return s_host;
}

const std::string& Subscene::Name() const {
    if (!m_name.empty()) return m_name;
    // Before the creation hook (an object made inactive has not had it yet) the name is the one
    // the hook will give.
    m_defaultName = GetObject().Name();
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined
    // behaviour.
    for (char& c : m_defaultName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return m_defaultName;
}

void Subscene::OnCreate() {
    StateMachine::OnCreate();
    // Fixes the name, so renaming the object later no longer changes it.
    if (m_name.empty()) m_name = Name();
}

void Subscene::Initialize(SubsceneManager* manager) {
    m_manager = manager;
    GetObject().SetActive(false);
    if (m_environment) m_environment->SetActive(false);
}

void Subscene::OnActive(const SubsceneArgs& args) {
    Log::Trace("Activate the Subscene - " + Name());
    m_args = args;
    SubsceneHost& host = SubsceneHost::Current();
    if (!m_hudName.empty() && host.openHud) m_uiHud = host.openHud(m_hudName, m_args);
    if (m_environment) m_environment->SetActive(true);
    if (host.playMusic) host.playMusic(m_bgmAudioClip, MUSIC_FADE_SECONDS);
}

void Subscene::OnInactive() {
    if (m_environment) m_environment->SetActive(false);
    if (Platform::Component* hud = m_uiHud.Get()) {
        if (!hud->GetObject().IsDestroyed() && SubsceneHost::Current().closeHud) SubsceneHost::Current().closeHud(hud);
    }
    m_uiHud.Reset();
    Log::Trace("Inactivate the Subscene - " + Name());
}

void Subscene::RegisterSequencer(Sys::Sequencer::Processor processor) {
    if (!m_processorList) m_processorList = std::make_unique<std::vector<Sys::Sequencer::Processor>>();
    m_processorList->push_back(std::move(processor));
}

bool Subscene::StartSequencedProcess() {
    if (!m_processorList || m_processorList->empty()) return false;
    // Start copies every step before running the first, so the end hook may free this list.
    return StartSequencedProcess([this] { OnEndSequenceProcessor(); }, *m_processorList);
}

bool Subscene::StartSequencedProcess(Sys::Sequencer::EndCallback endCallback,
                                     const std::vector<Sys::Sequencer::Processor>& processorList) {
    // A callback given here replaces the end hook, so the clean-up below then happens only if that
    // callback calls it.
    Sys::Sequencer* sequencer = Sys::Sequencer::Start(
        GetTransform(), endCallback ? std::move(endCallback) : [this] { OnEndSequenceProcessor(); }, processorList);
    if (!sequencer) return false;
    m_sequencer = sequencer;
    return true;
}

void Subscene::OnEndSequenceProcessor() {
    // The steps serve one run: activating again starts no chain unless steps have been registered
    // anew.
    m_processorList.reset();
    if (Sys::Sequencer* sequencer = m_sequencer.Get()) Platform::Object::Destroy(&sequencer->GetObject());
    m_sequencer.Reset();
}

}  // namespace Orvix
