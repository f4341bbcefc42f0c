#include "game/screens/SaveFailureNotice.h"

#include "framework/table/TextTable.h"
#include "framework/ui/UIManager.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/ScreenKit.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/services/SaveFailures.h"

namespace Tavrin {
namespace {
bool s_waiting = false;
Platform::Ref<SaveFailureNotice> s_notice;
}  // namespace

void SaveFailureNotice::Install() {
    // Saves fail at start as well (a fresh profile in a read-only directory), before the main
    // scene has a UI manager: the notice waits for one.
    Platform::SaveFailures::SetListener([](const std::string&) { s_waiting = true; });
    if (s_notice) return;
    Platform::Object* object = Platform::Object::Create("SaveFailureNotice");
    Platform::Object::DontDestroyOnLoad(object);
    s_notice = Platform::Ref<SaveFailureNotice>(object->AddComponent<SaveFailureNotice>());
}

void SaveFailureNotice::Uninstall() {
    Platform::SaveFailures::SetListener(nullptr);
    s_waiting = false;
    if (s_notice) Platform::Object::Destroy(&s_notice->GetObject());
    s_notice = {};
}

bool SaveFailureNotice::Waiting() { return s_waiting; }

void SaveFailureNotice::OnUpdate() {
    if (!s_waiting) return;
    // Over the game's own screens: a box opened over the intro would go with it.
    auto* ui = ScreenKit::Present<Orvix::UI::UIManager>();
    if (!ui || !ui->CurrentHud()) return;
    using Orvix::Table::TextTable;
    if (UIMessageBox::Show(TextTable::Localize("noti"), TextTable::Localize("save_failed"), TextTable::Localize("ok"), nullptr)) {
        s_waiting = false;
    }
}

}  // namespace Tavrin
