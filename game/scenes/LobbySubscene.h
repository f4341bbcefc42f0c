#pragma once
// The sub-scene "lobby": home between rounds. Each time it becomes active the equipped pet stands
// on the tower and the record towers are rebuilt; the banner is asked for once per run.
#include "framework/core/Subscene.h"

namespace Tavrin {

class LobbySubscene : public Orvix::Subscene {
public:
    void OnActive(const Orvix::SubsceneArgs& args) override;

    static bool IsFirstOpen() { return s_isFirstOpen; }
    // A new run of the application (tests).
    static void ResetFirstOpen() { s_isFirstOpen = true; }

private:
    static inline bool s_isFirstOpen = true;
};

}  // namespace Tavrin
