#pragma once
// Registers the templates "UI/<name>" of the game's HUDs and dialogs built here.

namespace Tavrin::Screens {

void RegisterTemplates();

}  // namespace Tavrin::Screens
