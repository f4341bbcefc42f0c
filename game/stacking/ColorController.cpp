#include "game/stacking/ColorController.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "framework/core/Log.h"
#include "game/stacking/StackAssets.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin {

using Platform::Color;

namespace {

Color Blend(const Color& a, const Color& b, float t) { return a + (b - a) * Platform::Clamp01(t); }

// Swap pass from the last position down, drawing only below n so every entry leaves its place.
template <class T>
void ShuffleList(std::vector<T>& list) {
    if (list.size() < 2) return;
    for (int n = static_cast<int>(list.size()) - 1; n >= 1; --n) {
        const int other = Platform::Random::Range(0, n);
        std::swap(list[n], list[other]);
    }
}

// Advances a blend position and its index pair; the pair walks the list and wraps.
void Advance(float& time, float delta, int& from, int& to, size_t count) {
    time += delta;
    if (time > 1.f) {
        time = 0.f;
        from = from + 1 >= static_cast<int>(count) ? 0 : from + 1;
        to = from + 1 >= static_cast<int>(count) ? 0 : from + 1;
    }
}

bool ReadColor(const nlohmann::json& value, Color& out) {
    if (value.is_string()) {
        // "#rrggbb" or "#rrggbbaa", as designers copy them from a picker.
        const std::string& s = value.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned parts[4] = {0, 0, 0, 255};
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            const std::string byte = s.substr(i + 1, 2);
            char* end = nullptr;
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
            c[i] = value[i].get<float>();
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    return false;
}

}  // namespace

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
    m_timeForBackground = -m_gradientTransitionDelta;
    m_timeForBlock = m_timeForBlock - m_blockColorTransitionDelta;
    if (!m_colors.empty()) {
        m_curBackgroundTopColor = m_colors[0].m_backgroundTop;
        m_curBackgroundBottomColor = m_colors[0].m_backgroundBottom;
    }
}

Color ColorController::GetRandomBlockColor() const {
    if (m_blockColors.empty()) return Color(1.f);
    return m_blockColors[Platform::Random::Range(0, static_cast<int>(m_blockColors.size()))];
}

void ColorController::OnUpdate() {
    const float dt = Platform::Time::DeltaTime();
    if (!m_isFeverMode) {
        const float t = dt * m_gradientTransitionSpeed;
        m_curBackgroundTopColor = Blend(m_curBackgroundTopColor, m_backgroundTopColor, t);
        m_curBackgroundBottomColor = Blend(m_curBackgroundBottomColor, m_backgroundBottomColor, t);
    } else {
        const float t = dt * m_feverGradientTransitionSpeed;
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

std::string ColorController::DefaultColorsPath() { return StackAssets::Path("colors.json"); }

bool ColorController::LoadColors(const std::string& path) {
    const auto text = Platform::ReadWholeFile(path);
    const nlohmann::json root = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!root.is_object()) {
        Orvix::Log::Warning(fmt::format("Colours file {} is missing or not a JSON object (keeping the configured colours)", path));
        return false;
    }
    std::vector<Palette> palettes;
    if (const auto list = root.find("m_palettes"); list != root.end() && list->is_array()) {
        for (const auto& entry : *list) {
            Palette p;
            if (!entry.is_object() || !ReadColor(entry.value("m_backgroundTop", nlohmann::json()), p.m_backgroundTop) ||
                !ReadColor(entry.value("m_backgroundBottom", nlohmann::json()), p.m_backgroundBottom)) {
                Orvix::Log::Warning(fmt::format("Colours file {}: a palette without a valid top and bottom colour is skipped", path));
                continue;
            }
            p.m_name = entry.value("m_name", std::string());
            ReadColor(entry.value("m_block", nlohmann::json()), p.m_block);
            palettes.push_back(std::move(p));
        }
    }
    std::vector<Color> blocks;
    if (const auto list = root.find("m_blockColors"); list != root.end() && list->is_array()) {
        for (const auto& entry : *list) {
            Color c;
            if (ReadColor(entry, c)) {
                blocks.push_back(c);
            } else {
                Orvix::Log::Warning(fmt::format("Colours file {}: a block colour that is not \"#rrggbb\" or [r,g,b(,a)] is skipped", path));
            }
        }
    }
    if (palettes.size() < 2 || blocks.size() < 2) {
        Orvix::Log::Warning(fmt::format("Colours file {} needs at least two palettes and two block colours (keeping the configured colours)", path));
        return false;
    }
    m_palettes = std::move(palettes);
    m_blockColors = std::move(blocks);
    auto readFloat = [&](const char* name, float& field) {
        if (const auto it = root.find(name); it != root.end() && it->is_number()) field = it->get<float>();
    };
    readFloat("m_gradientTransitionSpeed", m_gradientTransitionSpeed);
    readFloat("m_feverGradientTransitionSpeed", m_feverGradientTransitionSpeed);
    readFloat("m_gradientTransitionDelta", m_gradientTransitionDelta);
    readFloat("m_blockColorTransitionDelta", m_blockColorTransitionDelta);
    m_listsPrepared = false;
    return true;
}

}  // namespace Tavrin
