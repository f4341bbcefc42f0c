/*
 * Builds a sound table from JSON text and settles for partial results instead of failing. Load
 * reads the file and passes its bytes to Read, and both fall back to Defaults when there is no
 * JSON object to work with. Once there is one, bad entries are handled one by one and the defaults
 * are not mixed in, so the table lists just what the file names.
 */
#include "game/audio/SoundTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include "framework/core/Log.h"
#include "platform/core/AssetPath.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"
#include "game/audio/SoundRecipes.h"

namespace Tavrin::Audio {

namespace {

using Json = nlohmann::json;

float ReadVolume(const Json& value, float fallback, const std::string& what, const std::string& file) {
    if (!value.is_number()) {
        Orvix::Log::Warning("Sound table " + file + ": " + what + " is not a number; using " + std::to_string(fallback));
        return fallback;
    }
    const float v = value.get<float>();
    if (v < 0.f || v > 1.f) {
        Orvix::Log::Warning("Sound table " + file + ": " + what + " must be within 0..1; clamped");
        return std::clamp(v, 0.f, 1.f);
    }
    return v;
}

}  // namespace

SoundTable SoundTable::Defaults() {
    SoundTable table;
    // The name serves as both key and sound, so SoundBank::Resolve finds the generated effect of
    // that name.
    for (const std::string& name : EffectNames()) table.effects.push_back({name, name, 1.f});
    for (const std::string& name : MusicNames()) table.music[name] = name;
    return table;
}

SoundTable SoundTable::Read(std::string_view text, std::string_view nameForLog) {
    const std::string file(nameForLog);
    std::string error;
    const std::optional<Json> parsed = Platform::ParseJson(text, &error);
    // Valid JSON of another kind, such as a bare array, is refused too, because the key lookups
    // below need an object.
    if (!parsed || !parsed->is_object()) {
        Orvix::Log::Error("Sound table " + file + " is " + (parsed ? std::string("not a JSON object") : error) +
                          "; every generated sound plays under its own name");
        return Defaults();
    }
    const Json& doc = *parsed;
    SoundTable table;
    // An absent key keeps the member's initial 1 without a log line.
    if (doc.contains("musicVolume")) table.musicVolume = ReadVolume(doc["musicVolume"], 1.f, "musicVolume", file);
    if (doc.contains("effectsVolume")) table.effectsVolume = ReadVolume(doc["effectsVolume"], 1.f, "effectsVolume", file);
    if (doc.contains("comboVolume")) table.comboVolume = ReadVolume(doc["comboVolume"], 1.f, "comboVolume", file);
    if (doc.contains("music") && doc["music"].is_object()) {
        for (const auto& [scene, track] : doc["music"].items()) {
            if (track.is_string()) {
                table.music[scene] = track.get<std::string>();
            } else {
                Orvix::Log::Warning("Sound table " + file + ": the music of '" + scene + "' is not a name; it has none");
            }
        }
    }
    if (doc.contains("effects") && doc["effects"].is_array()) {
        size_t index = 0;
        for (const Json& e : doc["effects"]) {
            // Counted before the checks, so the logged number is the entry's position in the file,
            // starting at 1, even after skipped entries.
            ++index;
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
                Orvix::Log::Warning("Sound table " + file + ": effect " + std::to_string(index) + " has no name; left out");
                continue;
            }
            Effect effect;
            effect.name = e["name"].get<std::string>();
            // A missing or non-string sound means the effect plays the sound that shares its name.
            effect.sound = e.contains("sound") && e["sound"].is_string() ? e["sound"].get<std::string>() : effect.name;
            if (e.contains("volume")) effect.volume = ReadVolume(e["volume"], 1.f, "the volume of '" + effect.name + "'", file);
            table.effects.push_back(std::move(effect));
        }
        if (table.effects.empty()) {
            Orvix::Log::Warning("Sound table " + file + " names no effect that can sound; every effect is silent");
        }
    } else {
        Orvix::Log::Error("Sound table " + file + " has no \"effects\" array; no named effect will sound");
    }
    return table;
}

SoundTable SoundTable::Load(const std::string& path) {
    const Platform::FileRead file = Platform::ReadWholeFile(path, MAX_FILE_BYTES);
    if (!file.Ok()) {
        Orvix::Log::Error("Sound table " + (file.status == Platform::ReadStatus::Missing ? path + " is missing" : file.reason) +
                          "; every generated sound plays under its own name");
        return Defaults();
    }
    return Read(file.bytes, path);
}

std::string SoundTable::DefaultPath() { return Platform::AssetPath("sound/sounds.json"); }

std::string SoundTable::Folder() {
    // Strips the 11 characters of sounds.json and keeps the slash before it. The literal must
    // match the end of the path in DefaultPath, or the cut lands in the wrong place.
    const std::string path = DefaultPath();
    return path.substr(0, path.size() - std::string("sounds.json").size());
}

}  // namespace Tavrin::Audio
