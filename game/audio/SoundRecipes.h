#pragma once
// The game's sounds, as recipes for the synthesizer. Every render is deterministic: the same
// name gives the same samples on every run.
#include <string>
#include <string_view>
#include <vector>

#include "game/audio/Synth.h"

namespace Tavrin::Audio {

// Every effect recipe: the named effects the game plays, the dialog and button sounds, the
// applause and the collect sound.
const std::vector<std::string>& EffectNames();
// Mono samples at SAMPLE_RATE; empty for a name without a recipe.
Buffer RenderEffect(std::string_view name);

// The perfect-drop notes: a rising scale, so a long run of perfect drops climbs.
int ComboNoteCount();
Buffer RenderComboNote(int index);

// "lobby", "play", "shop": loops of whole bars that end where they begin.
const std::vector<std::string>& MusicNames();
Buffer RenderMusic(std::string_view name);

}  // namespace Tavrin::Audio
