#include "game/stacking/ContentConfigure.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "framework/core/Log.h"
#include "game/stacking/StackAssets.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin {

namespace {

template <class T>
bool ReadNumber(const nlohmann::json& value, T& out) {
    if constexpr (std::is_same_v<T, int>) {
        if (!value.is_number_integer()) return false;
        const auto v = value.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int>(v);
    } else {
        if (!value.is_number()) return false;
        out = value.get<float>();
    }
    return true;
}
}  // namespace

std::string ContentConfigure::DefaultTuningPath() { return StackAssets::Path("tuning.json"); }

bool ContentConfigure::LoadTuning(const std::string& path) {
    const auto text = Platform::ReadWholeFile(path);
    if (!text) {
        Orvix::Log::Warning(fmt::format("Tuning file not found: {} (using the built-in values)", path));
        return false;
    }
    return ApplyTuning(*text, path);
}

bool ContentConfigure::ApplyTuning(const std::string& jsonText, const std::string& nameForLog) {
    const nlohmann::json root = nlohmann::json::parse(jsonText, nullptr, false);
    if (!root.is_object()) {
        Orvix::Log::Warning(fmt::format("Tuning file {} is not a JSON object (using the built-in values)", nameForLog));
        return false;
    }
    const nlohmann::json& values = root.contains("ContentConfigure") ? root["ContentConfigure"] : root;
    if (!values.is_object()) {
        Orvix::Log::Warning(fmt::format("Tuning file {}: \"ContentConfigure\" is not an object", nameForLog));
        return false;
    }
    struct Field {
        const char* name;
        int* i;
        float* f;
    };
    const Field fields[] = {
        {"m_reviewFloor", &m_reviewFloor, nullptr},
        {"m_minSaveFloor", &m_minSaveFloor, nullptr},
        {"m_defaultBlockSpeed", nullptr, &m_defaultBlockSpeed},
        {"m_maxBlockSpeed", nullptr, &m_maxBlockSpeed},
        {"m_blockSpeedDelta", nullptr, &m_blockSpeedDelta},
        {"m_blockSpeedIncreaseScore", &m_blockSpeedIncreaseScore, nullptr},
        {"m_maxSpeedIncreaseCount", &m_maxSpeedIncreaseCount, nullptr},
        {"m_blockSpeedIncreaseRateByCombo", nullptr, &m_blockSpeedIncreaseRateByCombo},
        {"m_perfectScaleBonus", nullptr, &m_perfectScaleBonus},
        {"m_perfectRange", nullptr, &m_perfectRange},
        {"m_feverMaxCount", &m_feverMaxCount, nullptr},
        {"m_initFever", &m_initFever, nullptr},
        {"m_minContinuableFloor", &m_minContinuableFloor, nullptr},
        {"m_continueStep", &m_continueStep, nullptr},
        {"m_continueScale", nullptr, &m_continueScale},
    };
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!it.key().empty() && it.key()[0] == '_') continue;  // designer's notes
        const Field* field = nullptr;
        for (const Field& f : fields) {
            if (it.key() == f.name) field = &f;
        }
        if (!field) {
            Orvix::Log::Warning(fmt::format("Tuning file {}: unknown value \"{}\" ignored", nameForLog, it.key()));
            continue;
        }
        bool ok;
        if (field->i) {
            int v = 0;
            ok = ReadNumber(it.value(), v);
            if (ok && field->i == &m_blockSpeedIncreaseScore && v == 0) {
                Orvix::Log::Warning(fmt::format("Tuning file {}: m_blockSpeedIncreaseScore must not be 0; keeping {}",
                                                nameForLog, m_blockSpeedIncreaseScore));
                continue;
            }
            if (ok) *field->i = v;
        } else {
            float v = 0.f;
            ok = ReadNumber(it.value(), v);
            if (ok) *field->f = v;
        }
        if (!ok) {
            Orvix::Log::Warning(fmt::format("Tuning file {}: \"{}\" must be a{} number; ignored", nameForLog, it.key(),
                                            field->i ? "n integer" : ""));
        }
    }
    return true;
}

}  // namespace Tavrin
