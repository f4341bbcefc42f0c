/*
 * Turns sound names into shared audio clips for the rest of the game. The constructor renders the
 * effects and combo notes up front, and those containers are only read afterwards; music loops are
 * rendered on demand into a map guarded by a mutex. Resolve ties the sources together, trying
 * effects, then music, then a file on disk. The table-driven methods go through it, so a table
 * entry may name any of the three.
 */
#include "game/audio/SoundBank.h"

#include <algorithm>

#include "framework/core/Log.h"
#include "framework/services/SoundManager.h"
#include "game/audio/SoundRecipes.h"

namespace Tavrin::Audio {

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    // The size test must come first: the sizes are unsigned, so a text shorter than the tail would
    // wrap the subtraction.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A plain file name: no folders, so a table cannot reach outside the sound folder.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

}  // namespace

SoundBank::SoundBank() {
    for (const std::string& name : EffectNames()) {
        m_effects[name] = Platform::AudioClip::FromSamples(name, RenderEffect(name), 1, SAMPLE_RATE);
    }
    for (int i = 0; i < ComboNoteCount(); ++i) {
        m_combo.push_back(Platform::AudioClip::FromSamples("combo_" + std::to_string(i), RenderComboNote(i), 1, SAMPLE_RATE));
    }
}

const SoundBank& SoundBank::Shared() {
    static const SoundBank s_bank;
    return s_bank;
}

SoundBank::ClipPtr SoundBank::Effect(std::string_view recipe) const {
    const auto it = m_effects.find(recipe);
    return it == m_effects.end() ? nullptr : it->second;
}

SoundBank::ClipPtr SoundBank::Music(std::string_view name) const {
    // Held through the render as well, so two threads asking for the same loop render it once; a
    // request for another loop waits too.
    const std::lock_guard<std::mutex> lock(m_musicLock);
    if (const auto it = m_music.find(name); it != m_music.end()) return it->second;
    const auto& names = MusicNames();
    // Unknown names leave here before anything is rendered or stored, which lets Resolve probe
    // with file names.
    if (std::find(names.begin(), names.end(), name) == names.end()) return nullptr;
    ClipPtr clip = Platform::AudioClip::FromSamples("music_" + std::string(name), RenderMusic(name), 1, SAMPLE_RATE);
    m_music.emplace(std::string(name), clip);
    return clip;
}

void SoundBank::PrepareMusic() const {
    for (const std::string& name : MusicNames()) Music(name);
}

SoundBank::ClipPtr SoundBank::Resolve(std::string_view sound) const {
    if (ClipPtr clip = Effect(sound)) return clip;
    if (ClipPtr clip = Music(sound)) return clip;
    // The suffix match is case-sensitive, so click.WAV ends in the error below. The bank keeps no
    // reference to clips loaded here.
    if ((EndsWith(sound, ".wav") || EndsWith(sound, ".ogg")) && IsPlainFileName(sound)) {
        return Platform::AudioClip::Load(SoundTable::Folder() + std::string(sound));
    }
    Orvix::Log::Error("Sound '" + std::string(sound) + "' is neither a generated sound nor a .wav/.ogg file in the sound folder; it stays silent");
    return nullptr;
}

std::vector<Orvix::Sound::UISfx> SoundBank::NamedEffects(const SoundTable& table) const {
    std::vector<Orvix::Sound::UISfx> effects;
    effects.reserve(table.effects.size());
    for (const SoundTable::Effect& e : table.effects) {
        ClipPtr clip = Resolve(e.sound);
        if (!clip) continue;
        effects.push_back({e.name, e.volume, std::move(clip)});
    }
    return effects;
}

SoundBank::ClipPtr SoundBank::MusicFor(const SoundTable& table, std::string_view subscene) const {
    const auto it = table.music.find(subscene);
    return it == table.music.end() ? nullptr : Resolve(it->second);
}

void SoundBank::Configure(Orvix::Sound::SoundManager& manager, const SoundTable& table) const {
    manager.m_uiSfx = NamedEffects(table);
    manager.m_bgmVolume = table.musicVolume;
    manager.m_fxVolume = table.effectsVolume;
}

}  // namespace Tavrin::Audio
