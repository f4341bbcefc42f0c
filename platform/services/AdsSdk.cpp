/*
 * Passes ad events between threads through a mutex-guarded first-in, first-out queue: Post appends
 * and TakeEvent moves out the oldest.
 */
#include "platform/services/AdsSdk.h"

namespace Platform {

bool AdsSdk::TakeEvent(AdEvent& event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_events.empty()) return false;
    event = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

void AdsSdk::Post(AdEvent event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(event));
}

}  // namespace Platform
