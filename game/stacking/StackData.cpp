#include "game/stacking/StackData.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

#include "game/stacking/Entity.h"

namespace Tavrin {

StackData::StackData(const Entity& entity)
    : m_position(entity.DeployPosition()), m_scale(entity.DeployScale()), m_color(entity.GetColor()) {}

namespace {

// Shortest text that reads back as the same float; JSON has no infinities or NaN, so those
// (which the board never produces) are written as 0 rather than as an unreadable file.
void AppendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) value = 0.f;
    if (value == 0.f) value = 0.f;  // no "-0"
    fmt::format_to(std::back_inserter(out), "{}", value);
}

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

StackRecordData::ParseResult StackRecordData::FromJson(std::string_view text) {
    m_stackData.clear();
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return ParseResult::Empty;
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return ParseResult::NotJson;
    if (!root.is_object()) return ParseResult::NoStackData;
    const auto list = root.find("m_stackData");
    if (list == root.end() || !list->is_array()) return ParseResult::NoStackData;
    if (list->size() > MAX_BLOCKS) return ParseResult::TooLarge;
    m_stackData.reserve(list->size());
    for (const nlohmann::json& block : *list) {
        // An element that is not an object has no members to match: it reads as a block of
        // zeros, which would be invisible, so it is left out instead.
        if (!block.is_object()) continue;
        m_stackData.emplace_back(VectorMember(block, "m_position"), VectorMember(block, "m_scale"),
                                 ColorMember(block, "m_color"));
    }
    if (m_stackData.empty()) return ParseResult::NoBlocks;
    return ParseResult::Ok;
}

const char* StackRecordData::Describe(ParseResult result) {
    switch (result) {
        case ParseResult::Ok: return "ok";
        case ParseResult::Empty: return "the file is empty";
        case ParseResult::NotJson: return "the file is not valid JSON";
        case ParseResult::NoStackData: return "the file has no \"m_stackData\" array";
        case ParseResult::NoBlocks: return "the record holds no blocks";
        case ParseResult::TooLarge: return "the record holds too many blocks";
    }
    return "unknown";
}

}  // namespace Tavrin
