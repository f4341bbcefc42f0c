/*
 * Turns a click into a request to the UI manager, dropped with a warning when no dialog name is
 * set.
 */
#include "framework/ui/ButtonOpenDialog.h"

#include "framework/core/Log.h"
#include "framework/ui/UIManager.h"

namespace Orvix::UI::Helper {

void ButtonOpenDialog::OnButtonClick() {
    if (m_dialogName.empty()) {
        Log::Warning("Target dialog name not specified.");
        return;
    }
    if (UIManager::IsValidInstance()) UIManager::Instance()->Open(m_dialogName);
}

}  // namespace Orvix::UI::Helper
