#pragma once
// A callback that may hold several subscribers, invoked in the order they were added. Adding
// allocates; invoking does not, so the board can report every floor without touching the heap.
#include <functional>
#include <utility>
#include <vector>

namespace Tavrin {

template <class... Args>
class StackCallback {
public:
    using Function = std::function<void(Args...)>;

    StackCallback& operator+=(Function f) {
        if (f) m_subscribers.push_back(std::move(f));
        return *this;
    }
    void Clear() { m_subscribers.clear(); }
    bool HasSubscribers() const { return !m_subscribers.empty(); }
    size_t Count() const { return m_subscribers.size(); }

    void operator()(Args... args) const {
        // By index: a subscriber may add another while it runs.
        for (size_t i = 0; i < m_subscribers.size(); ++i) m_subscribers[i](args...);
    }

private:
    std::vector<Function> m_subscribers;
};

}  // namespace Tavrin
