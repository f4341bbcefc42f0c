/*
 * Turns the hooks a behaviour receives into short text entries, so that a test can compare a whole
 * call order as one string. Recorders given the same log append to it in call order, their tags
 * tell them apart, and Join flattens the log for the comparison.
 */
#pragma once
// A behaviour that writes every hook it receives into a shared log, for order tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace TestSupport {

class Recorder : public Platform::Behaviour {
public:
    // The log is held by reference, so it must outlive the component, teardown hooks included.
    Recorder(std::vector<std::string>& log, std::string tag = "") : m_log(log), m_tag(std::move(tag)) {}

    std::function<void(Recorder&)> onUpdate;

    void OnCreate() override { Write("create"); }
    void OnEnable() override { Write("enable"); }
    void OnStart() override { Write("start"); }
    void OnUpdate() override {
        Write("update");
        if (onUpdate) onUpdate(*this);
    }
    void OnLateUpdate() override { Write("late"); }
    void OnDisable() override { Write("disable"); }
    void OnDestroy() override { Write("destroy"); }
    void OnApplicationPause(bool paused) override { Write(paused ? "pause" : "resume"); }
    void OnTriggerContact(Platform::Object& other) override { Write("trigger:" + other.Name()); }

private:
    // With the tag "intro", "create" is logged as "intro.create"; without a tag the bare hook name
    // is logged.
    void Write(const std::string& hook) { m_log.push_back(m_tag.empty() ? hook : m_tag + "." + hook); }
    std::vector<std::string>& m_log;
    std::string m_tag;
};

inline std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : " ") + s;
    return out;
}

}  // namespace TestSupport
