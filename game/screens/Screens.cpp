/*
 * Registers the screens' templates in two groups, where the full set includes the lobby's dialogs,
 * so a caller needs one of the two functions, not both.
 */
#include "game/screens/Screens.h"

#include "game/screens/ConsentDialogs.h"
#include "game/screens/HudLobby.h"
#include "game/screens/HudShop.h"
#include "game/screens/MissionInfo.h"
#include "game/screens/SmallDialogs.h"
#include "game/screens/UIReward.h"
#include "game/screens/UITutorial.h"

namespace Tavrin::Screens {

void RegisterTemplates() {
    HudLobby::RegisterTemplate();
    HudShop::RegisterTemplate();
    UITutorial::RegisterTemplate();
    UIRateUs::RegisterTemplate();
    RegisterLobbyDialogs();
}

// UISetting opens UIEUStipulation and UIWithdrawConsent by layer name, so they are registered
// together with it.
void RegisterLobbyDialogs() {
    UIReward::RegisterTemplate();
    UISetting::RegisterTemplate();
    UIPause::RegisterTemplate();
    UIQuit::RegisterTemplate();
    UIEUStipulation::RegisterTemplate();
    UIKRStipulation::RegisterTemplate();
    UIWithdrawConsent::RegisterTemplate();
    UIMessageBox::RegisterTemplate();
    UIMission::RegisterTemplate();
}

}  // namespace Tavrin::Screens
