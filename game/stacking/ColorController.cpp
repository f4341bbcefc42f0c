/*
 * Supplies block colours and keeps the background, fog and record material in matching tones. The
 * configured lists, which LoadColors can replace, are copied by PrepareColorList into working
 * lists that Reset shuffles. Each BlockColor call moves along both working lists and sets the
 * background's target colours; OnUpdate eases the displayed colours toward those targets, or
 * toward near black in fever mode. The blend therefore advances per call, while the easing runs on
 * time.
 */
#include "game/stacking/ColorController.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <cctype>
#include <utility>

#include "framework/core/Log.h"
#include "game/stacking/StackAssets.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin {

using Platform::Color;

namespace {

// The clamp matters to callers: a negative position gives plain `a`, and a large time step stops
// at `b` instead of passing it.
Color Blend(const Color& a, const Color& b, float t) { return a + (b - a) * Platform::Clamp01(t); }

// Swap pass from the last position down, drawing only below n so every entry leaves its place.
template <class T>
void ShuffleList(std::vector<T>& list) {
    if (list.size() < 2) return;
    for (int n = static_cast<int>(list.size()) - 1; n >= 1; --n) {
        // The upper bound is exclusive. With two entries the only possible draw is 0, so they
        // change places at every shuffle.
        const int other = Platform::Random::Range(0, n);
        std::swap(list[n], list[other]);
    }
}

// Advances a blend position and its index pair; the pair walks the list and wraps.
void Advance(float& time, float delta, int& from, int& to, size_t count) {
    time += delta;
    // The excess over 1 is dropped: with a delta of 0.4 the position runs 0.4, 0.8, then 0 on the
    // next pair. The new `from` is the old `to`, so the colour carries on from there. With three
    // entries the pairs go 0-1, 1-2, 2-0 and back to 0-1.
    if (time > 1.f) {
        time = 0.f;
        from = from + 1 >= static_cast<int>(count) ? 0 : from + 1;
        to = from + 1 >= static_cast<int>(count) ? 0 : from + 1;
    }
}

}  // namespace

// Not a plain getter: each call takes one step along the block and background blends, so call it
// once per colour needed. It also sets the targets that OnUpdate eases toward.
Color ColorController::BlockColor() {
    if (m_blockColorList.size() < 2 || m_colors.size() < 2) {
        // Fewer than two entries is a content error; keep giving a colour instead of reading
        // past the lists.
        PrepareColorList();
        if (m_blockColorList.empty()) return Color(1.f);
        if (m_blockColorList.size() < 2) return m_blockColorList[0];
    }
    Advance(m_timeForBlock, m_blockColorTransitionDelta, m_blockColorIndexFrom, m_blockColorIndexTo,
            m_blockColorList.size());
    // The block list can be long enough while the palettes are not; the background targets then
    // stay as they were.
    if (m_colors.size() >= 2) {
        Advance(m_timeForBackground, m_gradientTransitionDelta, m_backgroundIndexFrom, m_backgroundIndexTo,
                m_colors.size());
        const Palette& from = m_colors[m_backgroundIndexFrom];
        const Palette& to = m_colors[m_backgroundIndexTo];
        m_backgroundTopColor = Blend(from.m_backgroundTop, to.m_backgroundTop, m_timeForBackground);
        m_backgroundBottomColor = Blend(from.m_backgroundBottom, to.m_backgroundBottom, m_timeForBackground);
    }
    const Color color =
        Blend(m_blockColorList[m_blockColorIndexFrom], m_blockColorList[m_blockColorIndexTo], m_timeForBlock);
    if (Platform::ParticleSystem* particles = m_particleSystem.Get()) particles->SetStartColor(m_backgroundBottomColor);
    return color;
}

// Works on copies so that shuffling leaves the configured order alone. Short lists are reported
// but still copied, which is why readers check sizes themselves. Later calls return at once until
// LoadColors clears the flag.
void ColorController::PrepareColorList() {
    if (m_listsPrepared) return;
    if (m_palettes.size() < 2 || m_blockColors.size() < 2) {
        Orvix::Log::Error(fmt::format("ColorController needs at least two palettes and two block colours (has {} and {})",
                                      m_palettes.size(), m_blockColors.size()));
    }
    m_colors = m_palettes;
    m_blockColorList = m_blockColors;
    m_listsPrepared = true;
}

void ColorController::Shuffle() {
    ShuffleList(m_colors);
    ShuffleList(m_blockColorList);
}

void ColorController::Reset() {
    m_isFeverMode = false;
    PrepareColorList();
    Shuffle();
    m_backgroundIndexFrom = 0;
    m_backgroundIndexTo = 1;
    m_blockColorIndexFrom = 0;
    m_blockColorIndexTo = 1;
    // One step below zero, so the first BlockColor call brings the position to exactly 0 and the
    // background starts on the first palette unblended.
    m_timeForBackground = -m_gradientTransitionDelta;
    m_timeForBlock = m_timeForBlock - m_blockColorTransitionDelta;
    // The displayed colours jump to the first palette here instead of easing over from the last
    // round.
    if (!m_colors.empty()) {
        m_curBackgroundTopColor = m_colors[0].m_backgroundTop;
        m_curBackgroundBottomColor = m_colors[0].m_backgroundBottom;
    }
}

// Draws from the configured list, so it works before any list is prepared and does not move the
// blend.
Color ColorController::GetRandomBlockColor() const {
    if (m_blockColors.empty()) return Color(1.f);
    return m_blockColors[Platform::Random::Range(0, static_cast<int>(m_blockColors.size()))];
}

void ColorController::OnUpdate() {
    const float dt = Platform::Time::DeltaTime();
    if (!m_isFeverMode) {
        // A share of the remaining gap, not a fixed amount: at speed 2 and a 0.05 s frame, a tenth
        // of what is left. The change is quick at first and slows near the target.
        const float t = dt * m_gradientTransitionSpeed;
        m_curBackgroundTopColor = Blend(m_curBackgroundTopColor, m_backgroundTopColor, t);
        m_curBackgroundBottomColor = Blend(m_curBackgroundBottomColor, m_backgroundBottomColor, t);
    } else {
        const float t = dt * m_feverGradientTransitionSpeed;
        // The palette targets are not overwritten, so the background eases back to them once fever
        // mode ends.
        m_curBackgroundTopColor = Blend(m_curBackgroundTopColor, Color(0.f, 0.f, 0.f, 1.f), t);
        m_curBackgroundBottomColor = Blend(m_curBackgroundBottomColor, Color(0.1f, 0.1f, 0.1f, 1.f), t);
    }
    if (m_gradientBackground) {
        m_gradientBackground->SetColor("_TopColor", m_curBackgroundTopColor);
        m_gradientBackground->SetColor("_BottomColor", m_curBackgroundBottomColor);
    }
    if (m_recordMaterial) m_recordMaterial->SetColor("_Color", m_curBackgroundBottomColor);
    Platform::RenderSettings::SetFogColor(m_curBackgroundBottomColor);
}

// Writes `out` only on success, so a caller's default survives a value that is not a colour.
bool ColorController::ReadColor(const nlohmann::json& value, Color& out) {
    if (value.is_string()) {
        // "#rrggbb" or "#rrggbbaa", as designers copy them from a picker.
        const std::string& s = value.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned parts[4] = {0, 0, 0, 255};
        // `i` counts hex digits and the + 1 skips the '#': "#ff8000" gives the pairs ff, 80 and
        // 00, stored as 255, 128 and 0. Alpha stays 255 unless a fourth pair follows.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            const std::string byte = s.substr(i + 1, 2);
            char* end = nullptr;
            // strtoul alone would accept a sign or a leading space, as in "+f", so both characters
            // must be hex digits. The casts keep isxdigit defined for bytes above 127.
            if (!std::isxdigit(static_cast<unsigned char>(byte[0])) || !std::isxdigit(static_cast<unsigned char>(byte[1]))) return false;
            const unsigned long v = std::strtoul(byte.c_str(), &end, 16);
            if (end != byte.c_str() + 2) return false;
            parts[i / 2] = static_cast<unsigned>(v);
        }
        out = Color(parts[0] / 255.f, parts[1] / 255.f, parts[2] / 255.f, parts[3] / 255.f);
        return true;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        float c[4] = {0.f, 0.f, 0.f, 1.f};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return false;
            // Channels are fractions; a huge or negative one would blow the fog and the blend.
            const double channel = value[i].get<double>();
            // Byte values are refused, not scaled: [255, 0, 0] is no colour, [1, 0, 0] is red. The
            // negated test also turns away NaN.
            if (!(channel >= 0.0 && channel <= 1.0)) return false;
            c[i] = static_cast<float>(channel);
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    return false;
}

std::string ColorController::DefaultColorsPath() { return StackAssets::Path("colors.json"); }

// Gathers everything in local lists and changes members only after both have passed the size
// check, so a false return leaves the colours as they were.
bool ColorController::LoadColors(const std::string& path) {
    const Platform::FileRead file = Platform::ReadWholeFile(path, StackAssets::MAX_FILE_BYTES);
    std::string error = file.status == Platform::ReadStatus::Missing ? path + " is missing" : file.reason;
    const std::optional<nlohmann::json> parsed = file.Ok() ? Platform::ParseJson(file.bytes, &error) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        // Three failures share one warning: a file that could not be read keeps the error set
        // above, unparsable text gets the parser's message, and valid JSON of another type is
        // named here.
        if (parsed) error = path + " is not a JSON object";
        else if (file.Ok()) error = path + " is " + error;
        Orvix::Log::Warning(fmt::format("Colours file {} (keeping the configured colours)", error));
        return false;
    }
    const nlohmann::json& root = *parsed;
    const Platform::JsonFields fields(root, path, Orvix::Log::Warning);
    // A static null value, so the lambda can return a reference for an absent key. ReadColor
    // refuses null, which makes a missing colour count as an invalid one.
    static const nlohmann::json s_none;
    auto member = [](const nlohmann::json& object, const char* name) -> const nlohmann::json& {
        const auto it = object.find(name);
        return it == object.end() ? s_none : *it;
    };
    std::vector<Palette> palettes;
    if (const nlohmann::json* list = fields.Array("m_palettes")) {
        for (size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& entry = (*list)[i];
            Palette p;
            // The is_object test must come first, because `member` looks up keys in the entry.
            if (!entry.is_object() || !ReadColor(member(entry, "m_backgroundTop"), p.m_backgroundTop) ||
                !ReadColor(member(entry, "m_backgroundBottom"), p.m_backgroundBottom)) {
                Orvix::Log::Warning(fmt::format("Colours file {}: palette {} has no valid top and bottom colour; it is skipped", path, i + 1));
                continue;
            }
            const Platform::JsonFields palette = fields.Nested(entry, fmt::format("m_palettes[{}]", i));
            p.m_name = palette.String("m_name", std::string());
            // Optional, unlike the two background colours: a bad value costs only this field and
            // the palette is still kept.
            if (palette.Has("m_block") && !ReadColor(member(entry, "m_block"), p.m_block)) {
                Orvix::Log::Warning(fmt::format("Colours file {}: palette {} has an \"m_block\" that is not a colour; it is ignored", path, i + 1));
            }
            palettes.push_back(std::move(p));
        }
    }
    std::vector<Color> blocks;
    if (const nlohmann::json* list = fields.Array("m_blockColors")) {
        for (const auto& entry : *list) {
            Color c;
            if (ReadColor(entry, c)) {
                blocks.push_back(c);
            } else {
                Orvix::Log::Warning(fmt::format("Colours file {}: a block colour that is not \"#rrggbb\" or [r,g,b(,a)] is skipped", path));
            }
        }
    }
    // Counts what survived the checks: three palettes of which two were skipped leave one, and the
    // whole file is refused.
    if (palettes.size() < 2 || blocks.size() < 2) {
        Orvix::Log::Warning(fmt::format("Colours file {} needs at least two palettes and two block colours (keeping the configured colours)", path));
        return false;
    }
    m_palettes = std::move(palettes);
    m_blockColors = std::move(blocks);
    // Speeds are blend factors per second, deltas fractions of a blend step.
    m_gradientTransitionSpeed = fields.Float("m_gradientTransitionSpeed", m_gradientTransitionSpeed, 0.f, 100.f);
    m_feverGradientTransitionSpeed = fields.Float("m_feverGradientTransitionSpeed", m_feverGradientTransitionSpeed, 0.f, 100.f);
    m_gradientTransitionDelta = fields.Float("m_gradientTransitionDelta", m_gradientTransitionDelta, 0.f, 1.f);
    m_blockColorTransitionDelta = fields.Float("m_blockColorTransitionDelta", m_blockColorTransitionDelta, 0.f, 1.f);
    // Makes the next Reset copy the new lists, and Reset also restarts the index pairs. Until then
    // BlockColor goes on with the old working lists if both hold two entries or more.
    m_listsPrepared = false;
    return true;
}

}  // namespace Tavrin
