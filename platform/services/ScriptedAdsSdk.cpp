/*
 * Initialize keeps copies of its arguments for a test to inspect, and Count compares whole
 * strings, so "LoadBanner" alone does not match the recorded "LoadBanner(top)".
 */
#include "platform/services/ScriptedAdsSdk.h"

#include <algorithm>

namespace Platform {

void ScriptedAdsSdk::Initialize(const std::string& appKey, const std::vector<AdUnit>& units) {
    m_appKey = appKey;
    m_units = units;
    Record("Initialize");
}

void ScriptedAdsSdk::LoadBanner(BannerPosition position) {
    Record(position == BannerPosition::Top ? "LoadBanner(top)" : "LoadBanner(bottom)");
}

int ScriptedAdsSdk::Count(const std::string& call) const {
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

}  // namespace Platform
