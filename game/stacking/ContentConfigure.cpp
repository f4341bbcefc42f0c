/*
 * Fills the tuning fields from JSON text through one table that pairs each key with a member
 * pointer and its limits. LoadTuning reads the file and hands its text to ApplyTuning, which
 * parses it, picks the object holding the values, warns about unknown keys and then walks the
 * table to overwrite fields one by one. Two cross-checks run last because they compare fields the
 * walk may have changed. The result tells whether the text was usable as a whole; one bad value
 * does not make it false.
 */
#include "game/stacking/ContentConfigure.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "framework/core/Log.h"
#include "game/stacking/StackAssets.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin {

std::string ContentConfigure::DefaultTuningPath() { return StackAssets::Path("tuning.json"); }

bool ContentConfigure::LoadTuning(const std::string& path) {
    const Platform::FileRead file = Platform::ReadWholeFile(path, StackAssets::MAX_FILE_BYTES);
    if (!file.Ok()) {
        // Only the missing case gets its own wording with the path; other read failures pass on
        // the reason from the reader.
        const std::string why = file.status == Platform::ReadStatus::Missing ? "Tuning file not found: " + path : file.reason;
        Orvix::Log::Warning(why + " (using the built-in values)");
        return false;
    }
    return ApplyTuning(file.bytes, path);
}

// Each row sets exactly one of the two member pointers, and ApplyTuning picks the field's type
// from the one that is not null. A new tuning field needs a row here, or its key is reported as
// unknown and ignored.
const std::vector<ContentConfigure::Range>& ContentConfigure::Ranges() {
    // Wide enough for any sensible retune, narrow enough that no value hangs a frame (a continue
    // of 2^31 blocks), ends no round (a speed of 0) or never ends fever (a gauge of 0).
    static const std::vector<Range> s_ranges = {
        {"m_reviewFloor", &ContentConfigure::m_reviewFloor, nullptr, 0, 100000},
        {"m_minSaveFloor", &ContentConfigure::m_minSaveFloor, nullptr, 0, 10000},
        {"m_defaultBlockSpeed", nullptr, &ContentConfigure::m_defaultBlockSpeed, 0.5, 100},
        {"m_maxBlockSpeed", nullptr, &ContentConfigure::m_maxBlockSpeed, 0.5, 100},
        {"m_blockSpeedDelta", nullptr, &ContentConfigure::m_blockSpeedDelta, 0, 10},
        {"m_blockSpeedIncreaseScore", &ContentConfigure::m_blockSpeedIncreaseScore, nullptr, 1, 10000},
        {"m_maxSpeedIncreaseCount", &ContentConfigure::m_maxSpeedIncreaseCount, nullptr, 1, 10000},
        {"m_blockSpeedIncreaseRateByCombo", nullptr, &ContentConfigure::m_blockSpeedIncreaseRateByCombo, 0, 10},
        {"m_perfectScaleBonus", nullptr, &ContentConfigure::m_perfectScaleBonus, 0, 10},
        {"m_perfectRange", nullptr, &ContentConfigure::m_perfectRange, 0.001, 2},
        {"m_feverMaxCount", &ContentConfigure::m_feverMaxCount, nullptr, 1, 100000},
        {"m_initFever", &ContentConfigure::m_initFever, nullptr, 0, 100000},
        {"m_minContinuableFloor", &ContentConfigure::m_minContinuableFloor, nullptr, 0, 100000},
        {"m_continueStep", &ContentConfigure::m_continueStep, nullptr, 0, 100},
        {"m_continueScale", nullptr, &ContentConfigure::m_continueScale, 0.1, 20},
    };
    return s_ranges;
}

bool ContentConfigure::ApplyTuning(const std::string& jsonText, const std::string& nameForLog) {
    std::string error;
    const std::optional<nlohmann::json> root = Platform::ParseJson(jsonText, &error);
    // Two failures meet here: text that does not parse is logged with the parser's error, while
    // text such as [1, 2] parses but is logged as not a JSON object.
    if (!root || !root->is_object()) {
        Orvix::Log::Warning(fmt::format("Tuning file {} is {} (using the built-in values)", nameForLog,
                                        root ? "not a JSON object" : error));
        return false;
    }
    const auto section = root->find("ContentConfigure");
    // The values may sit under "ContentConfigure" or directly at the top level. Once the section
    // exists, its siblings are not looked at, not even for the unknown-key warning.
    const nlohmann::json& values = section != root->end() ? *section : *root;
    if (!values.is_object()) {
        Orvix::Log::Warning(fmt::format("Tuning file {}: \"ContentConfigure\" is not an object", nameForLog));
        return false;
    }
    const Platform::JsonFields fields(values, nameForLog, Orvix::Log::Warning);
    // This pass only warns. The table walk below asks for known names alone, so without it a
    // misspelt key would go unnoticed.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!it.key().empty() && it.key()[0] == '_') continue;  // designer's notes
        bool known = false;
        for (const Range& range : Ranges()) known = known || it.key() == range.name;
        if (!known) Orvix::Log::Warning(fmt::format("Tuning file {}: unknown value \"{}\" ignored", nameForLog, it.key()));
    }
    for (const Range& range : Ranges()) {
        if (range.i) {
            // The current value is passed as the fallback, so a second tuning file layers over the
            // first. The integer rows have whole-number limits, so the casts lose nothing.
            this->*range.i = fields.Int(range.name, this->*range.i, static_cast<int>(range.min), static_cast<int>(range.max));
        } else {
            this->*range.f = fields.Float(range.name, this->*range.f, static_cast<float>(range.min), static_cast<float>(range.max));
        }
    }
    // Pairs that only make sense in one order.
    if (m_maxBlockSpeed < m_defaultBlockSpeed) {
        // Logged before the assignment, so the message still shows the rejected value.
        Orvix::Log::Warning(fmt::format("Tuning file {}: \"m_maxBlockSpeed\" {} is below \"m_defaultBlockSpeed\"; using {}",
                                        nameForLog, m_maxBlockSpeed, m_defaultBlockSpeed));
        // The cap is raised rather than the default lowered: a default of 12 with a maximum of 11
        // gives a maximum of 12.
        m_maxBlockSpeed = m_defaultBlockSpeed;
    }
    if (m_initFever > m_feverMaxCount) {
        Orvix::Log::Warning(fmt::format("Tuning file {}: \"m_initFever\" {} is above \"m_feverMaxCount\"; using {}",
                                        nameForLog, m_initFever, m_feverMaxCount));
        // Both fields may reach 100000 on their own, so the row limits cannot catch a start of 150
        // in a gauge of 100; it becomes 100 here.
        m_initFever = m_feverMaxCount;
    }
    return true;
}

}  // namespace Tavrin
