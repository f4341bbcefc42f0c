#pragma once
// A multicast callback of the UI (a button's click, a toggle's or slider's value change).
// Listeners may add or remove listeners while it is being raised: those added wait for the next
// raise, those removed are skipped.
#include <functional>
#include <utility>
#include <vector>

namespace Platform {

template <class... Args>
class UIEvent {
public:
    int AddListener(std::function<void(Args...)> listener) {
        m_listeners.push_back({m_nextId, std::move(listener)});
        return m_nextId++;
    }
    void RemoveListener(int id) {
        for (auto& l : m_listeners) {
            if (l.id == id) l.callback = nullptr;
        }
        if (m_raising == 0) Compact();
    }
    void RemoveAllListeners() {
        for (auto& l : m_listeners) l.callback = nullptr;
        if (m_raising == 0) Compact();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& l : m_listeners) n += l.callback ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        ++m_raising;
        const size_t count = m_listeners.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_listeners[i].callback) {
                auto callback = m_listeners[i].callback;  // the listener may remove itself
                callback(args...);
            }
        }
        if (--m_raising == 0) Compact();
    }

private:
    struct Listener {
        int id;
        std::function<void(Args...)> callback;
    };
    void Compact() {
        size_t out = 0;
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            if (m_listeners[i].callback) m_listeners[out++] = std::move(m_listeners[i]);
        }
        m_listeners.resize(out);
    }
    std::vector<Listener> m_listeners;
    int m_nextId = 1;
    int m_raising = 0;
};

}  // namespace Platform
