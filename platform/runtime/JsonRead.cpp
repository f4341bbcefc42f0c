/*
 * Turns a byte range into a JSON value or a readable reason for refusing it, then reads named
 * members out of an object. The getters share one path: Find looks the member up, a missing one
 * returns the fallback in silence, and a mismatch goes through WrongType, which builds the
 * warning. JsonFields holds a pointer to the object rather than a copy, so the parsed document
 * must outlive it and the pointers that Object and Array hand out.
 */
#include "platform/runtime/JsonRead.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

namespace Platform {

using nlohmann::json;

std::optional<json> ParseJson(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The parser stops at a NUL as if the text ended there; no JSON text holds one (a string
    // must escape it), so finding one anywhere is enough.
    if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        return fail(fmt::format("not valid JSON: a NUL byte at offset {}", nul));
    }
    // The last arguments of parse mean no callback, exceptions on and comments refused, so a file
    // with // comments fails here.
    try {
        // A discarded value carries no message, so the parse error is taken from the exception.
        return json::parse(bytes.begin(), bytes.end(), nullptr, true, false);
    } catch (const json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 4: ..." -> the part
        // after the bracketed id reads well in a log line.
        const char* what = e.what();
        // The id ends at the first ']', and adding 2 skips that bracket and the space after it.
        // Without a bracket the whole message is used.
        const char* text = std::strchr(what, ']');
        return fail(fmt::format("not valid JSON: {}", text ? text + 2 : what));
    } catch (const std::exception& e) {
        // Failures that are not syntax errors land here, such as a number like 1e999 that does not
        // fit a double.
        return fail(fmt::format("cannot be read as JSON: {}", e.what()));
    } catch (...) {
        return fail("cannot be read as JSON");
    }
}

const char* JsonTypeName(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        // The parser stores 5 as unsigned and -5 as signed; a reader of the warning sees no
        // difference, so both get one name.
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "a whole number";
        case json::value_t::number_float: return "a number";
        case json::value_t::binary: return "binary data";
        case json::value_t::discarded: return "nothing";
    }
    return "unknown";
}

namespace {
// One shared empty object stands in for values that are not objects, which lets Find run without a
// null check. Being static, it outlives the JsonFields that point to it.
const json& EmptyObject() {
    static const json s_empty = json::object();
    return s_empty;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
}  // namespace

JsonFields::JsonFields(const json& object, std::string where, WarnFunction warn)
    : m_object(object.is_object() ? &object : &EmptyObject()), m_where(std::move(where)), m_warn(warn) {}

JsonFields JsonFields::Nested(const json& object, const std::string& name) const {
    return JsonFields(object, m_where + ": " + name, m_warn);
}

// A member written as null is still found, so it counts as present for Has and as a wrong type for
// the getters.
const json* JsonFields::Find(const char* name) const {
    const auto it = m_object->find(name);
    return it == m_object->end() ? nullptr : &*it;
}

bool JsonFields::Has(const char* name) const { return Find(name) != nullptr; }

// With no warning function set, the getters still fall back or clamp, just without a message.
void JsonFields::WrongType(const char* name, const json& value, const char* wanted, const std::string& used) const {
    if (m_warn) {
        m_warn(fmt::format("{}: \"{}\" must be {}, not {}; using {}", m_where, name, wanted, JsonTypeName(value), used));
    }
}

bool JsonFields::Bool(const char* name, bool fallback) const {
    const json* value = Find(name);
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    WrongType(name, *value, "true or false", fallback ? "true" : "false");
    return fallback;
}

// The fallback is returned as given and is not checked against min and max; clamping applies to
// numbers read from the file.
int JsonFields::Int(const char* name, int fallback, int min, int max) const {
    const json* value = Find(name);
    if (!value) return fallback;
    // Read through the widest type of its sign, so 18446744073709551615 is the huge number it
    // says rather than -1.
    long double wide;
    if (value->is_number_unsigned()) {
        wide = static_cast<long double>(value->get<uint64_t>());
    } else if (value->is_number_integer()) {
        wide = static_cast<long double>(value->get<int64_t>());
    } else {
        // A number with a fraction or exponent is stored as a float, so even 3.0 ends here and
        // gives the fallback.
        WrongType(name, *value, "a whole number", std::to_string(fallback));
        return fallback;
    }
    if (wide >= min && wide <= max) return static_cast<int>(wide);
    // With a range of 0 to 100, 500 gives 100 and -3 gives 0.
    const int used = wide < min ? min : max;
    if (m_warn) {
        m_warn(fmt::format("{}: \"{}\" is {}, outside {} to {}; using {}", m_where, name, value->dump(), min, max, used));
    }
    return used;
}

float JsonFields::Float(const char* name, float fallback, float min, float max) const {
    const json* value = Find(name);
    if (!value) return fallback;
    // Whole numbers are accepted too, so 2 reads as 2.0.
    if (!value->is_number()) {
        WrongType(name, *value, "a number", fmt::format("{}", fallback));
        return fallback;
    }
    // The range is checked on the double, before narrowing, so a value too large for a float is
    // clamped instead of being converted.
    const double wide = value->get<double>();
    if (std::isfinite(wide) && wide >= min && wide <= max) return static_cast<float>(wide);
    // NaN compares false with everything, so the first test sends it to max along with plus
    // infinity; minus infinity falls through to the second test and gives min.
    const float used = !std::isfinite(wide) && !(wide < 0) ? max : (wide < min ? min : max);
    if (m_warn) {
        m_warn(fmt::format("{}: \"{}\" is {}, outside {} to {}; using {}", m_where, name, value->dump(), min, max, used));
    }
    return used;
}

std::string JsonFields::String(const char* name, const std::string& fallback) const {
    const json* value = Find(name);
    if (!value) return fallback;
    if (value->is_string()) return value->get<std::string>();
    WrongType(name, *value, "a string", Quoted(fallback));
    return fallback;
}

// Null comes back both for a missing member and for one of another type; the second case has also
// warned.
const json* JsonFields::Object(const char* name) const {
    const json* value = Find(name);
    if (!value || value->is_object()) return value;
    WrongType(name, *value, "an object", "none");
    return nullptr;
}

const json* JsonFields::Array(const char* name) const {
    const json* value = Find(name);
    if (!value || value->is_array()) return value;
    WrongType(name, *value, "an array", "none");
    return nullptr;
}

}  // namespace Platform
