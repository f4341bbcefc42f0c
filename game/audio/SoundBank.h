#pragma once
// The game's sounds as clips: every generated effect, the perfect-drop notes and the three music
// loops, rendered once, plus the step that hands them to the sound manager. A music loop holds a
// few MiB, so each is rendered when something first asks for it (or PrepareMusic), not with the
// effects: the board alone never plays one.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/services/UISfx.h"
#include "game/audio/SoundTable.h"
#include "platform/audio/AudioClip.h"

namespace Orvix::Sound {
class SoundManager;
}

namespace Tavrin::Audio {

class SoundBank {
public:
    using ClipPtr = std::shared_ptr<Platform::AudioClip>;

    // Renders the effects and the perfect-drop notes.
    SoundBank();
    // The bank of the process, rendered on first use.
    static const SoundBank& Shared();

    // A generated effect by recipe name ("coin"), or none.
    ClipPtr Effect(std::string_view recipe) const;
    // A music loop by name ("lobby"), or none; rendered here the first time (any thread).
    ClipPtr Music(std::string_view name) const;
    // Renders every music loop now, for a loading screen to cover (a few tenths of a second).
    void PrepareMusic() const;
    // The perfect-drop notes, lowest first: the play board's combo clips.
    const std::vector<ClipPtr>& ComboClips() const { return m_combo; }

    // What a table entry's sound names: a generated sound, else a .wav/.ogg file in the sound
    // folder (no paths outside it). Unknown sounds log an error and give none.
    ClipPtr Resolve(std::string_view sound) const;
    // The table's named effects with their clips; entries without a clip are left out.
    std::vector<Orvix::Sound::UISfx> NamedEffects(const SoundTable& table) const;
    // The track of a sub-scene ("lobby", "play", "shop"), or none.
    ClipPtr MusicFor(const SoundTable& table, std::string_view subscene) const;
    // Gives the manager the table's effects and volumes; call before its Initialize.
    void Configure(Orvix::Sound::SoundManager& manager, const SoundTable& table) const;

private:
    std::map<std::string, ClipPtr, std::less<>> m_effects;
    mutable std::mutex m_musicLock;
    mutable std::map<std::string, ClipPtr, std::less<>> m_music;
    std::vector<ClipPtr> m_combo;
};

}  // namespace Tavrin::Audio
