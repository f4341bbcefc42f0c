/*
 * Reads the economy's numbers from JSON and holds the settings in force in one static slot. Load
 * begins with the struct's defaults and replaces only what passes its check, so it returns usable
 * settings even when the file fails. Current fills an empty slot from the default file, SetCurrent
 * replaces its content and ResetCurrent empties it. The last two destroy the object held before,
 * so a reference from Current must not be kept across them.
 */
#include "game/progression/EconomySettings.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "framework/core/Log.h"
#include "game/progression/AssetJson.h"
#include "platform/core/AssetPath.h"

namespace Tavrin {
namespace {

using nlohmann::json;

// An empty pointer means that nothing has been loaded or set yet. The static sits inside the
// function, so it is ready at the first call, even one made during static initialisation.
std::unique_ptr<EconomySettings>& CurrentSlot() {
    static std::unique_ptr<EconomySettings> s_current;
    return s_current;
}

// An absent member keeps the field's present value silently; one that is there but unusable, such
// as -5 or 2.5, keeps it too and is logged.
void ReadCount(const json& root, const char* name, int32_t& field, const std::string& path) {
    const auto it = root.find(name);
    if (it == root.end()) return;
    // The type test comes first, as get would throw on a string or an object.
    if (!AssetJson::IsInt32(*it) || it->get<int32_t>() < 0) {
        Orvix::Log::Warning(fmt::format("The economy settings {}: {} = {} is not a whole number of at least 0; {} is used",
                                        path, name, it->dump(), field));
        return;
    }
    field = it->get<int32_t>();
}

// `out` is written only after all three members have passed, so a refused entry leaves it
// untouched.
bool ReadBonus(const json& entry, RewardSetting& out, std::string& error) {
    if (!entry.is_object()) {
        error = "it is not an object";
        return false;
    }
    const auto type = entry.find("m_rewardType");
    if (type == entry.end() || !AssetJson::IsInt32(*type) || type->get<int32_t>() < 0 || type->get<int32_t>() > 2) {
        error = "m_rewardType is not 0 (game points), 1 (skin) or 2 (pet)";
        return false;
    }
    const auto weight = entry.find("m_probability");
    if (weight == entry.end() || !weight->is_number() || !std::isfinite(weight->get<double>()) || weight->get<double>() < 0.0) {
        error = "m_probability is not a weight of at least 0";
        return false;
    }
    const auto value = entry.find("m_rewardValue");
    if (value != entry.end() && !AssetJson::IsInt32(*value)) {
        error = "m_rewardValue is not a whole number";
        return false;
    }
    out.m_rewardType = static_cast<RewardType>(type->get<int32_t>());
    out.m_probability = weight->get<float>();
    // An absent value becomes -1, the same as a -1 written in the file.
    out.m_rewardValue = value == entry.end() ? -1 : value->get<int32_t>();
    return true;
}

}  // namespace

std::string EconomySettings::DefaultPath() { return Platform::AssetPath("economy.json"); }

EconomySettings EconomySettings::Load(const std::string& path) {
    EconomySettings settings;
    json root;
    std::string error;
    if (!AssetJson::ReadFile(path, root, error) || !root.is_object()) {
        // A file that parsed but holds, say, an array at the top leaves `error` empty, so the
        // reason is supplied here.
        if (error.empty()) error = "the top level is not an object";
        Orvix::Log::Error(fmt::format("The economy settings {} are not used: {}; the defaults hold and the daily bonus "
                                      "gives no reward",
                                      path, error));
        return settings;
    }
    ReadCount(root, "m_skinCost", settings.m_skinCost, path);
    ReadCount(root, "m_petCost", settings.m_petCost, path);
    ReadCount(root, "m_minScoreToContinue", settings.m_minScoreToContinue, path);
    ReadCount(root, "m_normalMissionReward", settings.m_normalMissionReward, path);
    ReadCount(root, "m_cumulativeMissionReward", settings.m_cumulativeMissionReward, path);
    ReadCount(root, "m_adRewardGamePoints", settings.m_adRewardGamePoints, path);
    const auto bonuses = root.find("m_dailyBonuses");
    // The counts read above are kept when the table is missing; only the bonuses stay empty.
    if (bonuses == root.end() || !bonuses->is_array()) {
        Orvix::Log::Warning(fmt::format("The economy settings {} have no m_dailyBonuses array; the daily bonus gives no reward", path));
        return settings;
    }
    for (size_t i = 0; i < bonuses->size(); ++i) {
        RewardSetting entry;
        // Entries stand alone: a bad one is logged and dropped and the rest still count. The log
        // numbers them from 1, so index 0 is "daily bonus 1".
        if (ReadBonus((*bonuses)[i], entry, error)) {
            settings.m_dailyBonuses.push_back(entry);
        } else {
            Orvix::Log::Warning(fmt::format("The economy settings {}: daily bonus {} is left out: {}", path, i + 1, error));
        }
    }
    return settings;
}

const EconomySettings& EconomySettings::Current() {
    // A failed load fills the slot with defaults as well, so the file is not tried again until
    // ResetCurrent.
    if (!CurrentSlot()) CurrentSlot() = std::make_unique<EconomySettings>(Load(DefaultPath()));
    return *CurrentSlot();
}

// The copy is complete before the old object goes, so passing the reference that Current returned
// works.
void EconomySettings::SetCurrent(const EconomySettings& settings) { CurrentSlot() = std::make_unique<EconomySettings>(settings); }

void EconomySettings::ResetCurrent() { CurrentSlot().reset(); }

}  // namespace Tavrin
