#include "framework/core/StateMachine.h"

#include <utility>

#include "framework/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace Orvix {

StateMachine::State::State(std::string name, Action enterCallback, onUpdateState updateCallback, Action leaveCallback)
    : m_name(std::move(name)),
      m_enterCallback(std::move(enterCallback)),
      m_updateCallback(std::move(updateCallback)),
      m_leaveCallback(std::move(leaveCallback)) {}

void StateMachine::State::OnEnter() {
    m_stateTime = 0.0;
    if (m_enterCallback) m_enterCallback();
}

void StateMachine::State::OnLeave() {
    if (m_leaveCallback) m_leaveCallback();
}

bool StateMachine::State::OnUpdate(float deltaTime) {
    m_stateTime += static_cast<double>(deltaTime);
    return m_updateCallback ? m_updateCallback(m_stateTime) : false;
}

StateMachine::StateMachine() = default;
StateMachine::~StateMachine() = default;

StateMachine::State* StateMachine::AddState(const std::string& name, Action enterCallback, onUpdateState updateCallback,
                                            Action leaveCallback) {
    if (m_stateTable.count(name) != 0) return nullptr;
    auto state = std::make_shared<State>(name, std::move(enterCallback), std::move(updateCallback), std::move(leaveCallback));
    State* result = state.get();
    m_stateTable.emplace(name, std::move(state));
    return result;
}

bool StateMachine::RemoveState(const std::string& name) {
    auto it = m_stateTable.find(name);
    if (it == m_stateTable.end()) return false;
    StatePtr removed = it->second;  // alive until its leave callback is done
    m_stateTable.erase(it);
    if (m_curState == removed) {
        m_curState.reset();
        removed->OnLeave();
    }
    return true;
}

StateMachine::State* StateMachine::SetState(const std::string& stateName) {
    auto it = m_stateTable.find(stateName);
    if (it == m_stateTable.end()) {
        Log::Error("[" + GetObject().Name() + "] Not registered state - " + stateName);
        return nullptr;
    }
    if (m_curState && m_curState->Name() == stateName) {
        Log::Error("[" + GetObject().Name() + "] Already set start - " + stateName);
        return nullptr;
    }
    StatePtr next = it->second;
    // Each state is detached before its leave callback runs: a leave callback that changes state
    // itself must not leave this state a second time (and recurse without end). A state such a
    // callback entered is overtaken by the one asked for here, so it is left in turn; leave
    // callbacks that keep handing on in a circle are cut off after one round of the table.
    for (size_t left = 0; m_curState && m_curState != next; ++left) {
        if (left > m_stateTable.size()) {
            Log::Error("[" + GetObject().Name() + "] Leave callbacks keep changing state - " + stateName);
            break;
        }
        StatePtr leaving = std::move(m_curState);
        m_curState.reset();
        leaving->OnLeave();
    }
    // A leave callback already made the requested state current.
    if (m_curState == next) return m_curState.get();
    m_curStateName = stateName;
    m_curState = next;
    next->OnEnter();
    // A nested SetState in the enter callback already made its state current.
    return m_curState.get();
}

bool StateMachine::IsState(std::optional<std::string_view> stateName) const {
    if (!stateName || !m_curStateName) return !stateName && !m_curStateName;
    return *stateName == *m_curStateName;
}

void StateMachine::ResetStateTime() {
    if (m_curState) m_curState->ResetStateTime();
}

void StateMachine::PushState() {
    if (m_curState) m_statckTable.push_back(m_curState);
}

void StateMachine::PopState() {
    if (m_statckTable.empty()) return;
    StatePtr top = std::move(m_statckTable.back());
    m_statckTable.pop_back();
    SetState(top->Name());
}

float StateMachine::DeltaTime() const { return Platform::Time::DeltaTime(); }

void StateMachine::OnCreate() {
    Behaviour::OnCreate();
    if (m_initialized) return;
    PreInitialize();
    if (Initialize()) PostInitialize();
}

bool StateMachine::Initialize() {
    m_initialized = true;
    return true;
}

void StateMachine::OnDisable() {
    Behaviour::OnDisable();
    // Dropped without its leave callback; the last name stays for IsState.
    m_curState.reset();
}

void StateMachine::OnLateUpdate() {
    Behaviour::OnLateUpdate();
    if (!m_curState) return;
    StatePtr current = m_curState;  // the update callback may remove its own state
    current->OnUpdate(DeltaTime());
}

}  // namespace Orvix
