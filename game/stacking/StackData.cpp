/*
 * Turns a recorded tower into compact JSON and back, and decides whether a file may be written
 * over. Writing appends straight into one string; reading parses the whole text first and then
 * picks members by name, replacing bad numbers with 0. LoadFile puts a size-limited read in front
 * of FromJson, and KeepAsideIfUnreadable runs LoadFile on a scratch record, so both share one
 * notion of what counts as a record. A caller about to save has to run that check before writing.
 */
#include "game/stacking/StackData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "framework/core/Log.h"
#include "game/stacking/Entity.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin {

StackData::StackData(const Entity& entity)
    : m_position(entity.DeployPosition()), m_scale(entity.DeployScale()), m_color(entity.GetColor()) {}

namespace {

// Shortest text that reads back as the same float; JSON has no infinities or NaN, so those
// (which the board never produces) are written as 0 rather than as an unreadable file.
void AppendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) value = 0.f;
    if (value == 0.f) value = 0.f;  // no "-0"
    // Without the L flag fmt ignores the locale, so the decimal separator is always a dot, as JSON
    // requires; 0.1f comes out as 0.1.
    fmt::format_to(std::back_inserter(out), "{}", value);
}

// The name is copied without escaping, so it must hold no quotes or backslashes. The first member
// of an object passes true, which leaves out the leading comma.
void AppendMember(std::string& out, const char* name, float value, bool first) {
    if (!first) out += ',';
    out += '"';
    out += name;
    out += "\":";
    AppendNumber(out, value);
}

void AppendVector(std::string& out, const char* name, const Platform::Vector3& v) {
    out += '"';
    out += name;
    out += "\":{";
    AppendMember(out, "x", v.x, true);
    AppendMember(out, "y", v.y, false);
    AppendMember(out, "z", v.z, false);
    out += '}';
}

// Text, null or a missing member also gives 0. For example 1e39 is finite as a double but infinite
// as a float, so it ends as 0.
float NumberMember(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) return 0.f;
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number()) return 0.f;
    // A number beyond the float range reads as 0 like a missing one, so no infinite size or
    // position reaches the meshes.
    const double value = it->get<double>();
    const float narrow = static_cast<float>(value);
    return std::isfinite(narrow) ? narrow : 0.f;
}

// The block must already be known to be an object. If the member exists but is not an object
// itself, each coordinate falls back to 0 in NumberMember.
Platform::Vector3 VectorMember(const nlohmann::json& block, const char* name) {
    const auto it = block.find(name);
    if (it == block.end()) return Platform::Vector3(0.f);
    return {NumberMember(*it, "x"), NumberMember(*it, "y"), NumberMember(*it, "z")};
}

Platform::Color ColorMember(const nlohmann::json& block, const char* name) {
    const auto it = block.find(name);
    if (it == block.end()) return Platform::Color(0.f);
    return {NumberMember(*it, "r"), NumberMember(*it, "g"), NumberMember(*it, "b"), NumberMember(*it, "a")};
}

}  // namespace

void StackRecordData::ToJson(std::string& out) const {
    out.clear();
    // Only a size estimate to avoid repeated growth: 18 characters of wrapper fit in the 32, and
    // 100 blocks reserve 16,032 bytes. Longer text still fits, as the string grows.
    out.reserve(32 + m_stackData.size() * 160);
    out += "{\"m_stackData\":[";
    for (size_t i = 0; i < m_stackData.size(); ++i) {
        const StackData& d = m_stackData[i];
        if (i > 0) out += ',';
        out += '{';
        AppendVector(out, "m_position", d.m_position);
        out += ',';
        AppendVector(out, "m_scale", d.m_scale);
        out += ",\"m_color\":{";
        AppendMember(out, "r", d.m_color.r, true);
        AppendMember(out, "g", d.m_color.g, false);
        AppendMember(out, "b", d.m_color.b, false);
        AppendMember(out, "a", d.m_color.a, false);
        out += "}}";
    }
    out += "]}";
}

std::string StackRecordData::ToJson() const {
    std::string out;
    ToJson(out);
    return out;
}

StackRecordData::ParseResult StackRecordData::FromJson(std::string_view text, size_t* trimmed) {
    // Clearing before any check is what leaves the record empty on every early return below.
    m_stackData.clear();
    if (trimmed) *trimmed = 0;
    // Blank text is told apart from broken JSON because KeepAsideIfUnreadable lets an empty file
    // be overwritten but moves a broken one aside.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return ParseResult::Empty;
    const std::optional<nlohmann::json> parsed = Platform::ParseJson(text);
    if (!parsed) return ParseResult::NotJson;
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) return ParseResult::NoStackData;
    const auto list = root.find("m_stackData");
    if (list == root.end() || !list->is_array()) return ParseResult::NoStackData;
    m_stackData.reserve(std::min(list->size(), MAX_BLOCKS));
    for (const nlohmann::json& block : *list) {
        // The limit counts blocks kept, not places in the list, so skipped elements before it use
        // up none of it. With 3,005 valid blocks, 3,000 are kept and trimmed ends at 5.
        if (m_stackData.size() == MAX_BLOCKS) {
            if (trimmed) ++*trimmed;
            continue;
        }
        // An element that is not an object has no members to match: it reads as a block of
        // zeros, which would be invisible, so it is left out instead.
        if (!block.is_object()) continue;
        m_stackData.emplace_back(VectorMember(block, "m_position"), VectorMember(block, "m_scale"),
                                 ColorMember(block, "m_color"));
    }
    if (m_stackData.empty()) return ParseResult::NoBlocks;
    return ParseResult::Ok;
}

StackRecordData::ParseResult StackRecordData::LoadFile(const std::string& path, std::string* reason, size_t* trimmed) {
    m_stackData.clear();
    if (trimmed) *trimmed = 0;
    const Platform::FileRead file = Platform::ReadWholeFile(path, MAX_FILE_BYTES);
    if (file.status == Platform::ReadStatus::Missing) return ParseResult::Missing;
    if (!file.Ok()) {
        if (reason) *reason = file.reason;
        return ParseResult::Unreadable;
    }
    const ParseResult result = FromJson(file.bytes, trimmed);
    // FromJson drops the parser's message, so the text is parsed a second time to get it, only
    // after a failure and only if the caller wants a reason.
    if (result == ParseResult::NotJson && reason) {
        std::string error;
        Platform::ParseJson(file.bytes, &error);
        *reason = path + " is " + error;
    }
    return result;
}

bool StackRecordData::KeepAsideIfUnreadable(const std::string& path, std::string* error) {
    StackRecordData probe;
    std::string reason;
    const ParseResult result = probe.LoadFile(path, &reason);
    // These three leave nothing to rescue: a readable record is meant to be replaced, and a
    // missing or blank file holds no data.
    if (result == ParseResult::Ok || result == ParseResult::Missing || result == ParseResult::Empty) return true;
    // LoadFile gives a reason only for Unreadable and NotJson; a file such as {"m_stackData":[]}
    // gets its wording from Describe.
    if (reason.empty()) reason = Describe(result);
    std::string keepError;
    if (const std::optional<std::string> aside = Platform::KeepAside(path, &keepError)) {
        Orvix::Log::Warning(fmt::format("Stack record {} holds no record ({}); it is kept as {}", path, reason, *aside));
        return true;
    }
    if (error) *error = fmt::format("it holds no record ({}) and could not be moved aside: {}", reason, keepError);
    return false;
}

const char* StackRecordData::Describe(ParseResult result) {
    switch (result) {
        case ParseResult::Ok: return "ok";
        case ParseResult::Empty: return "the file is empty";
        case ParseResult::NotJson: return "the file is not valid JSON";
        case ParseResult::NoStackData: return "the file has no \"m_stackData\" array";
        case ParseResult::NoBlocks: return "the record holds no blocks";
        case ParseResult::Missing: return "there is no file";
        case ParseResult::Unreadable: return "the file cannot be read";
    }
    // Reached only by a value outside the enumeration. With no default in the switch, compilers
    // can warn when a new result lacks its text.
    return "unknown";
}

}  // namespace Tavrin
