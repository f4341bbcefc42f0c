#include "game/screens/Screens.h"

#include "game/screens/ConsentDialogs.h"
#include "game/screens/MissionInfo.h"
#include "game/screens/SmallDialogs.h"

namespace Tavrin::Screens {

void RegisterTemplates() {
    UISetting::RegisterTemplate();
    UIPause::RegisterTemplate();
    UIRateUs::RegisterTemplate();
    UIQuit::RegisterTemplate();
    UIEUStipulation::RegisterTemplate();
    UIKRStipulation::RegisterTemplate();
    UIWithdrawConsent::RegisterTemplate();
    UIMessageBox::RegisterTemplate();
    UIMission::RegisterTemplate();
}

}  // namespace Tavrin::Screens
