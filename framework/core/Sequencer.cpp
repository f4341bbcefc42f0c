#include "framework/core/Sequencer.h"

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Orvix::Sys {

Sequencer* Sequencer::Start(Platform::Transform& parent, EndCallback endCallback, const std::vector<Processor>& processorList) {
    Platform::Object* holder = Platform::Object::Create("[Sequence processor]", &parent);
    Sequencer* sequencer = holder ? holder->AddComponent<Sequencer>() : nullptr;
    if (!sequencer) return nullptr;
    sequencer->Initialize(std::move(endCallback));
    for (const auto& processor : processorList) sequencer->AddProcessor(processor);
    sequencer->Run();
    return sequencer;
}

void Sequencer::Run() {
    if (m_isRunning) return;
    m_curProcessor = 0;
    m_isRunning = true;
    StartRoutine(RunProcessor());
}

Platform::Routine Sequencer::RunProcessor() {
    while (!m_processorList.empty()) {
        // The step is moved out before it runs, so a step that adds steps or ends itself at once
        // never destroys the callable that is executing.
        Processor processor = std::move(m_processorList.front());
        m_processorList.pop_front();
        const uint32_t step = ++m_stepSerial;
        m_curProcessor = step;
        NextTriggerCallback next = [self = Platform::Ref<Sequencer>(this), step] {
            Sequencer* sequencer = self.Get();
            if (sequencer && sequencer->m_curProcessor == step) sequencer->m_curProcessor = 0;
        };
        if (processor && processor(*this, std::move(next))) m_curProcessor = 0;
        if (!processor) m_curProcessor = 0;
        while (m_curProcessor != 0) co_await Platform::EndOfFrame();
    }
    m_isRunning = false;
    co_await Platform::EndOfFrame();
    if (m_endCallback) {
        EndCallback end = m_endCallback;  // the callback may destroy this sequencer's object
        end();
    }
}

}  // namespace Orvix::Sys
