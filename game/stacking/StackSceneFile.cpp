/*
 * Turns two JSON files into one StackSceneValues, starting from the struct's built-in defaults and
 * replacing only what the files supply in a usable form. Read settles the two paths, then
 * ReadBoard and ReadCamera each parse their own file, split it into named sections and pass each
 * current value back in as the fallback of its own read. A missing file, section or member
 * therefore needs no special case, because the value already in the struct stays. Problems are
 * logged as warnings and reading goes on with the next member.
 */
#include "game/stacking/StackSceneFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "framework/core/Log.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/StackAssets.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin {

using nlohmann::json;
using Platform::Color;
using Platform::JsonFields;
using Platform::Vector3;

namespace {

// The file's top-level object, or an empty one (every value then keeps its built-in default)
// after one warning saying why.
json ReadObject(const std::string& path) {
    const Platform::FileRead read = Platform::ReadWholeFile(path, StackAssets::MAX_FILE_BYTES);
    // The reason is prepared before parsing, so a failed read already has its text; ParseJson gets
    // the same string to fill in for bytes that do not parse.
    std::string error = read.status == Platform::ReadStatus::Missing ? path + " is missing" : read.reason;
    std::optional<json> value = read.Ok() ? Platform::ParseJson(read.bytes, &error) : std::nullopt;
    if (!value || !value->is_object()) {
        // A file holding [1, 2] parses but is no object, so it lands here with a value set. A file
        // that could not be read takes neither branch and keeps the text prepared above.
        if (value) error = path + " is not a JSON object";
        else if (read.Ok()) error = path + " is " + error;
        Orvix::Log::Warning(fmt::format("Scene file {}; using built-in values", error));
        return json::object();
    }
    // The object lives inside the optional, so without the explicit move the whole tree would be
    // copied.
    return std::move(*value);
}

std::string Shown(const Vector3& v) { return fmt::format("[{}, {}, {}]", v.x, v.y, v.z); }

// Clamped first, so each channel fits two hex digits, then rounded to the nearest byte: 0.96 * 255
// is 244.8, which gives 245 and prints as f5. Alpha is not shown.
std::string Shown(const Color& c) {
    auto byte = [](float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f)); };
    return fmt::format("\"#{:02x}{:02x}{:02x}\"", byte(c.r), byte(c.g), byte(c.b));
}

// A section of the file: an object member, warned about when it is something else.
JsonFields Section(const JsonFields& file, const char* name) {
    // Static, so the empty object outlives this call and the returned reader may go on referring
    // to it.
    static const json s_empty = json::object();
    const json* section = file.Object(name);
    return file.Nested(section ? *section : s_empty, name);
}

// Three numbers, each within [min, max]: a wrong shape is the fallback, a component out of range
// is clamped; either with one warning.
Vector3 Vec(const JsonFields& fields, const char* name, const Vector3& fallback, float min, float max) {
    if (!fields.Has(name)) return fallback;
    // Indexing a const json by a key it lacks is undefined behaviour, so the Has check above has
    // to come first.
    const json& value = fields.Json()[name];
    // The array test matters on its own: {"x": 1, "y": 2, "z": 3} also has a size of 3.
    const bool shaped = value.is_array() && value.size() == 3 &&
                        std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); });
    if (!shaped) {
        fields.Warn()(fmt::format("{}: \"{}\" must be three numbers, not {}; using {}", fields.Where(), name,
                                  value.is_array() ? fmt::format("an array of {}", value.size()) : Platform::JsonTypeName(value),
                                  Shown(fallback)));
        return fallback;
    }
    Vector3 v;
    bool clamped = false;
    for (int i = 0; i < 3; ++i) {
        const double component = value[static_cast<size_t>(i)].get<double>();
        const double used = std::clamp(component, static_cast<double>(min), static_cast<double>(max));
        // Compared as doubles, before narrowing: 0.1 changes when it becomes a float, and
        // comparing after that would report a clamp that never happened. With limits 0.01 to 100,
        // [2, 500, 2] becomes [2, 100, 2] and sets the flag once for the warning below.
        clamped = clamped || used != component;
        v[i] = static_cast<float>(used);
    }
    if (clamped) {
        fields.Warn()(fmt::format("{}: \"{}\" is {}, outside {} to {}; using {}", fields.Where(), name, value.dump(), min, max, Shown(v)));
    }
    return v;
}

Color ColorOf(const JsonFields& fields, const char* name, const Color& fallback) {
    if (!fields.Has(name)) return fallback;
    Color c = fallback;
    // ReadColor writes into a copy, so whatever it leaves there on failure is dropped and the
    // untouched fallback is returned.
    if (ColorController::ReadColor(fields.Json()[name], c)) return c;
    fields.Warn()(fmt::format("{}: \"{}\" must be a colour (\"#rrggbb\" or [r, g, b] in 0 to 1), not {}; using {}", fields.Where(),
                              name, fields.Json()[name].dump(), Shown(fallback)));
    return fallback;
}

// Positions and sizes are in world units: a scene a thousand units across is already far past
// the camera's reach.
constexpr float WORLD = 1000.f;
// One full turn in degrees, used as both the negative and the positive limit, so the same heading
// may be written as -45 or 315.
constexpr float ANGLE = 360.f;

void ReadBoard(const std::string& path, StackSceneValues& v) {
    // The tree stays in a local for the whole function, because the list pointer and the entries
    // used below point into it.
    const json root = ReadObject(path);
    const JsonFields file(root, path, Orvix::Log::Warning);
    const JsonFields board = Section(file, "PlayStack");
    v.comboSfxVolume = board.Float("m_comboSfxVolume", v.comboSfxVolume, 0.f, 1.f);
    // Scales the perfect-drop tolerance: 0 makes no drop perfect, 10 makes nearly every one.
    v.cheatRandomisation = board.Float("m_cheatRandomisation", v.cheatRandomisation, 0.f, 10.f);
    v.pieceLifeTime = Section(file, "Piece").Float("m_lifeTime", v.pieceLifeTime, 0.05f, 60.f);
    // A block of no size has no faces to cut and no collider to land on.
    const JsonFields blocks = Section(file, "blocks");
    v.startBlockScale = Vec(blocks, "m_startBlockScale", v.startBlockScale, 0.01f, 100.f);
    v.firstPlinthScale = Vec(blocks, "m_firstPlinthScale", v.firstPlinthScale, 0.01f, 100.f);
    v.secondPlinthScale = Vec(blocks, "m_secondPlinthScale", v.secondPlinthScale, 0.01f, 100.f);
    // Entries belong to layers by position, and the loop stops at the shorter of the two: a single
    // entry changes layer 0 only, and entries from the fourth on are not read.
    if (const json* list = file.Array("perfectEffects")) {
        for (size_t i = 0; i < list->size() && i < v.perfectEffects.size(); ++i) {
            const std::string name = fmt::format("perfectEffects[{}]", i);
            StackSceneValues::EffectLayer& layer = v.perfectEffects[i];
            if (!(*list)[i].is_object()) {
                Orvix::Log::Warning(fmt::format("{}: {} must be an object, not {}; using the built-in effect", path, name,
                                                Platform::JsonTypeName((*list)[i])));
                // Only this layer keeps its built-in values; later entries still go to the layer
                // of their own index.
                continue;
            }
            const JsonFields e = file.Nested((*list)[i], name);
            layer.duration = e.Float("m_duration", layer.duration, 0.01f, 10.f);
            layer.lifetime = e.Float("m_startLifetime", layer.lifetime, 0.01f, 10.f);
            layer.speed = e.Float("m_startSpeed", layer.speed, 0.f, 100.f);
            layer.count = e.Int("m_count", layer.count, 0, StackSceneValues::MAX_EFFECT_COUNT);
        }
    }
}

void ReadCamera(const std::string& path, StackSceneValues& v) {
    const json root = ReadObject(path);
    const JsonFields file(root, path, Orvix::Log::Warning);
    const JsonFields cam = Section(file, "camera");
    v.cameraPosition = Vec(cam, "m_position", v.cameraPosition, -WORLD, WORLD);
    v.cameraEulerAngles = Vec(cam, "m_eulerAngles", v.cameraEulerAngles, -ANGLE, ANGLE);
    // The limits stay clear of 0 and 180 degrees, where the tangent of half the angle is zero or
    // infinite and a perspective projection breaks down.
    v.fieldOfView = cam.Float("m_fieldOfView", v.fieldOfView, 1.f, 179.f);
    // Beyond the near plane (0.3), or nothing is drawn at all.
    v.farClip = cam.Float("m_farClip", v.farClip, 1.f, 100000.f);
    v.cameraDuration = cam.Float("m_duration", v.cameraDuration, 0.f, 10.f);
    v.heightDelta = cam.Float("m_heightDelta", v.heightDelta, 0.f, 10.f);
    v.zoomOutFactor = cam.Float("m_zoomOutFactor", v.zoomOutFactor, 0.f, 10.f);

    const JsonFields light = Section(file, "light");
    v.lightEulerAngles = Vec(light, "m_eulerAngles", v.lightEulerAngles, -ANGLE, ANGLE);
    v.lightIntensity = light.Float("m_intensity", v.lightIntensity, 0.f, 8.f);
    v.shadowStrength = light.Float("m_shadowStrength", v.shadowStrength, 0.f, 1.f);
    v.lightColor = ColorOf(light, "m_color", v.lightColor);
    v.ambientColor = ColorOf(light, "m_ambientColor", v.ambientColor);

    const JsonFields fog = Section(file, "fog");
    v.fogStart = fog.Float("m_start", v.fogStart, 0.f, 100000.f);
    v.fogEnd = fog.Float("m_end", v.fogEnd, 0.f, 100000.f);
    // Checked after both reads, since each value can be within its own range while the pair is
    // not. A file that gives only "m_start": 80 leaves the end at 70, so 81 is used. The start is
    // at most 100000, where a float still tells whole numbers apart, so adding 1 gives a larger
    // end.
    if (v.fogEnd <= v.fogStart) {
        // The fog's ramp divides by its length.
        const float used = v.fogStart + 1.f;
        Orvix::Log::Warning(fmt::format("{}: fog: \"m_end\" {} is not beyond \"m_start\" {}; using {}", path, v.fogEnd, v.fogStart, used));
        v.fogEnd = used;
    }

    const JsonFields records = Section(file, "records");
    v.highestPosition = Vec(records, "m_highestPosition", v.highestPosition, -WORLD, WORLD);
    v.recentPosition = Vec(records, "m_recentPosition", v.recentPosition, -WORLD, WORLD);
}

}  // namespace

StackSceneValues StackSceneValues::Read(const std::string& directory) {
    // Joining through a filesystem path adds the separator when the directory does not end with
    // one.
    auto path = [&](const char* file) { return directory.empty() ? StackAssets::Path(file) : (std::filesystem::path(directory) / file).string(); };
    return Read(path("board.json"), path("camera.json"));
}

StackSceneValues StackSceneValues::Read(const std::string& boardPath, const std::string& cameraPath) {
    StackSceneValues v;
    ReadBoard(boardPath, v);
    // The two readers write different members, so neither file can override a value from the
    // other.
    ReadCamera(cameraPath, v);
    return v;
}

}  // namespace Tavrin
