#pragma once
// A chain of start-up steps run strictly one after another. A step either finishes at once
// (returns true) or returns false and calls its next-trigger callback when it is done; completion
// is noticed at the end of the frame in which it happened. When the chain is empty the end
// callback runs at the end of the following frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"

namespace Platform {
class Transform;
}

namespace Orvix::Sys {

class Sequencer : public Platform::Behaviour {
public:
    using NextTriggerCallback = std::function<void()>;
    using Processor = std::function<bool(Sequencer& sequencer, NextTriggerCallback next)>;
    using EndCallback = std::function<void()>;

    Sequencer() : Behaviour(NONE) {}

    // A running sequencer on a new object "[Sequence processor]" under `parent`, with the steps
    // in order; null when the object cannot be made.
    static Sequencer* Start(Platform::Transform& parent, EndCallback endCallback, const std::vector<Processor>& processorList);

    void Initialize(EndCallback endCallback) { m_endCallback = std::move(endCallback); }
    void AddProcessor(Processor processor) { m_processorList.push_back(std::move(processor)); }
    // Does nothing while already running.
    void Run();
    // Ends the step in progress, as its next-trigger callback would.
    void OnEndProcess() { m_curProcessor = 0; }

    bool IsRunning() const { return m_isRunning; }
    bool HasCurrentStep() const { return m_curProcessor != 0; }
    size_t PendingCount() const { return m_processorList.size(); }

private:
    Platform::Routine RunProcessor();

    std::deque<Processor> m_processorList;
    EndCallback m_endCallback;
    bool m_isRunning = false;
    // Serial of the step in progress, 0 for none. A trigger from an earlier step, called late,
    // cannot end a later one.
    uint32_t m_curProcessor = 0;
    uint32_t m_stepSerial = 0;
};

}  // namespace Orvix::Sys
