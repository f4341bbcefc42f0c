#pragma once
// Registers the templates "UI/<name>" of the game's HUDs and dialogs built here.

namespace Tavrin::Screens {

void RegisterTemplates();
// The dialogs the lobby's buttons open and those they lead to (settings, missions, reward,
// consent, message box, pause, quit), without the first-run guide and the rate-us dialog.
void RegisterLobbyDialogs();

}  // namespace Tavrin::Screens
