#pragma once
// Reading JSON the game did not write itself (assets, tuning, stack records, tables): a parse of
// the whole byte range that never throws, and typed member getters that turn a member of the wrong
// type or out of its range into one warning naming the file, the member and the value used.
//
//   const Platform::FileRead file = Platform::ReadWholeFile(path, MAX_BYTES);
//   std::string error;
//   const std::optional<nlohmann::json> root = Platform::ParseJson(file.bytes, &error);
//   if (!root || !root->is_object()) { ...one warning, fallback... }
//   Platform::JsonFields fields(*root, path, Orvix::Log::Warning);
//   m_speed = fields.Float("m_speed", m_speed, 0.1f, 100.f);
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform {

// One JSON value made of all of `bytes`. Anything after the value other than white space is an
// error (a NUL byte too, which the underlying parser would take for the end of the text), as is
// a text that is not UTF-8. Never throws; on failure `error` (when given) says where and why.
std::optional<nlohmann::json> ParseJson(std::string_view bytes, std::string* error = nullptr);

// The JSON type's name as a reader would write it: "a number", "a string", "an object", ...
const char* JsonTypeName(const nlohmann::json& value);

// Typed members of one JSON object. A missing member quietly gives the fallback; a member of the
// wrong type gives the fallback with a warning; a number outside [min, max] is clamped into it
// with a warning. Every warning reads "<where>: \"<name>\" ..." and names the value used instead.
// A value that is not an object reads as an object with no members.
class JsonFields {
public:
    using WarnFunction = void (*)(std::string_view);

    // `where` names the file (and, for a nested object, the place in it: "colors.json: m_palettes[2]").
    JsonFields(const nlohmann::json& object, std::string where, WarnFunction warn);

    bool Has(const char* name) const;
    bool Bool(const char* name, bool fallback) const;
    int Int(const char* name, int fallback, int min = INT32_MIN, int max = INT32_MAX) const;
    float Float(const char* name, float fallback, float min, float max) const;
    std::string String(const char* name, const std::string& fallback) const;
    // The member when it is an object (or an array); nothing when missing, a warning and nothing
    // when of another type.
    const nlohmann::json* Object(const char* name) const;
    const nlohmann::json* Array(const char* name) const;

    const nlohmann::json& Json() const { return *m_object; }
    const std::string& Where() const { return m_where; }
    WarnFunction Warn() const { return m_warn; }
    // Fields of a nested object, named "<where>: <name>" in warnings.
    JsonFields Nested(const nlohmann::json& object, const std::string& name) const;

private:
    const nlohmann::json* Find(const char* name) const;
    void WrongType(const char* name, const nlohmann::json& value, const char* wanted, const std::string& used) const;

    const nlohmann::json* m_object;
    std::string m_where;
    WarnFunction m_warn;
};

}  // namespace Platform
