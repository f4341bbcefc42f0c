#pragma once
// The sound designer's table (assets/sound/sounds.json): which sound each effect name plays and
// how loud, the music of each sub-scene, and the two master volumes.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::Audio {

struct SoundTable {
    struct Effect {
        std::string name;
        std::string sound;  // a generated sound's name, or a .wav/.ogg file in assets/sound/
        float volume = 1.f;
    };

    float musicVolume = 1.f;
    float effectsVolume = 1.f;
    float comboVolume = 1.f;
    std::vector<Effect> effects;
    std::map<std::string, std::string, std::less<>> music;  // sub-scene name -> track

    // A table file past this size is refused unread (the game's is under 4 KiB).
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    // The table in a file's text. A broken file logs an error naming it and gives Defaults();
    // a broken entry is logged and left out; volumes outside 0..1 are clamped with a warning.
    static SoundTable Read(std::string_view json, std::string_view nameForLog);
    static SoundTable Load(const std::string& path);
    // Every generated effect under its own name, each sub-scene with its own track.
    static SoundTable Defaults();
    // assets/sound/sounds.json from the working directory, else from the source tree.
    static std::string DefaultPath();
    // The folder sound files are taken from, ending with a slash.
    static std::string Folder();
};

}  // namespace Tavrin::Audio
