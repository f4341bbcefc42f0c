#pragma once
// One screen of a scene that shares its loaded objects with others (the lobby, the play board,
// the shop): a state machine that owns its environment group, a HUD layer and a music track and
// is switched on and off as a whole by the SubsceneManager.
//
// The UI and the sound live in libraries above this one, so the HUD, the screen fade and the
// music are reached through SubsceneHost, which the scene that owns them fills in. Without a
// host a sub-scene still switches its objects; it just opens no HUD and plays nothing.
//
// Derived classes extend OnActive (base first) and OnInactive (base last).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Sequencer.h"
#include "framework/core/StateMachine.h"
#include "platform/core/Ref.h"

namespace Platform {
class AudioClip;
class Transform;
}  // namespace Platform

namespace Orvix {

class SubsceneManager;

using SubsceneArgs = std::vector<std::any>;

struct SubsceneHost {
    // Opens the named UI layer with the arguments; returns the layer, or null.
    std::function<Platform::Component*(const std::string& hudName, const SubsceneArgs& args)> openHud;
    std::function<void(Platform::Component* hud)> closeHud;
    // Fades the screen out, runs the action, fades back in.
    std::function<void(std::function<void()> action, float fadeTime)> fadeCall;
    std::function<void(const std::shared_ptr<Platform::AudioClip>& clip, float fadeTime)> playMusic;

    static SubsceneHost& Current();
};

class Subscene : public StateMachine {
public:
    static constexpr float MUSIC_FADE_SECONDS = 2.f;

    // The name the manager files this sub-scene under: m_name, or the object's name in lower case.
    const std::string& Name() const;

    // Stores the manager; switches the sub-scene's object and its environment off.
    virtual void Initialize(SubsceneManager* manager);
    virtual void OnActive(const SubsceneArgs& args);
    virtual void OnInactive();

    const SubsceneArgs& GetArgs() const { return m_args; }
    Platform::Component* Hud() const { return m_uiHud.Get(); }
    SubsceneManager* Manager() const { return m_manager; }

    void RegisterSequencer(Sys::Sequencer::Processor processor);
    // False when no steps are registered.
    bool StartSequencedProcess();
    bool StartSequencedProcess(Sys::Sequencer::EndCallback endCallback, const std::vector<Sys::Sequencer::Processor>& processorList);
    virtual void OnEndSequenceProcessor();

    void OnCreate() override;
    using StateMachine::Initialize;

    std::string m_name;
    std::string m_hudName;
    Platform::Object* m_environment = nullptr;
    std::shared_ptr<Platform::AudioClip> m_bgmAudioClip;

protected:
    Platform::Ref<Platform::Component> m_uiHud;
    SubsceneArgs m_args;
    SubsceneManager* m_manager = nullptr;
    Platform::Ref<Sys::Sequencer> m_sequencer;
    std::unique_ptr<std::vector<Sys::Sequencer::Processor>> m_processorList;

private:
    mutable std::string m_defaultName;
};

}  // namespace Orvix
