/*
 * Turns JSON text into a built AnimatorController, or into null and one message that says what is
 * wrong. Reader walks the parsed tree with one method per kind of object, which checks the fields
 * and then adds the result to its owner. Parameters and clips are read before states, and states
 * before transitions, because names are turned into indices as they are met. The finished set then
 * goes through Build, which checks what the reader leaves alone, such as repeated names and key
 * order. LoadAnimatorController wraps this for files and logs the failure.
 */
#include "platform/anim/AnimatorControllerJson.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Platform {

namespace {

using Json = nlohmann::json;

// The first problem found, with where it is.
struct Reader {
    // Empty means nothing has failed so far; Clip and List read it to tell a list that is absent
    // from one that is malformed.
    std::string error;

    // Later failures do not replace the first. With a place, the text reads like
    // clips[0].tracks[2]: "keys" is empty; problems of the whole text pass an empty place and get
    // no prefix.
    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where.empty() ? what : fmt::format("{}: {}", where, what);
        return false;
    }

    // A field set to null counts as absent, so it gets the default or the missing error. The
    // pointer leads into the parsed tree and is good only while that tree lives.
    const Json* Field(const Json& object, const char* key) {
        const auto it = object.find(key);
        return it == object.end() || it->is_null() ? nullptr : &*it;
    }

    // An absent optional field succeeds and leaves the output as it was, so callers put the
    // default there beforehand. Empty text is refused only for required fields.
    bool String(const Json& object, const char* key, const std::string& where, std::string& out, bool required = true) {
        const Json* v = Field(object, key);
        if (!v) return !required || Fail(where, fmt::format("\"{}\" is missing", key));
        if (!v->is_string()) return Fail(where, fmt::format("\"{}\" must be text", key));
        out = v->get<std::string>();
        if (required && out.empty()) return Fail(where, fmt::format("\"{}\" is empty", key));
        return true;
    }

    bool Number(const Json& object, const char* key, const std::string& where, float& out, bool required = false) {
        const Json* v = Field(object, key);
        if (!v) return !required || Fail(where, fmt::format("\"{}\" is missing", key));
        if (!v->is_number()) return Fail(where, fmt::format("\"{}\" must be a number", key));
        out = v->get<float>();
        return true;
    }

    bool Bool(const Json& object, const char* key, const std::string& where, bool& out) {
        const Json* v = Field(object, key);
        if (!v) return true;
        if (!v->is_boolean()) return Fail(where, fmt::format("\"{}\" must be true or false", key));
        out = v->get<bool>();
        return true;
    }

    // Null covers both an absent list and a wrong type. An absent optional list records no error,
    // so callers must look at the error to tell the two apart.
    const Json* Array(const Json& object, const char* key, const std::string& where, bool required) {
        const Json* v = Field(object, key);
        if (!v) {
            if (required) Fail(where, fmt::format("\"{}\" is missing", key));
            return nullptr;
        }
        if (!v->is_array()) {
            Fail(where, fmt::format("\"{}\" must be a list", key));
            return nullptr;
        }
        return v;
    }

    // Checks the words and the key list before adding the track, then fills it key by key. A bad
    // key leaves a half-filled track in the clip, but Clip then returns before AddClip, so it does
    // not reach the controller.
    bool Track(const Json& j, const std::string& where, AnimationClip& clip) {
        if (!j.is_object()) return Fail(where, "a track must be an object");
        std::string path, property, interpolation = "linear";
        if (!String(j, "path", where, path, false) || !String(j, "property", where, property) ||
            !String(j, "interpolation", where, interpolation, false)) {
            return false;
        }
        AnimatedProperty p;
        if (property == "position") p = AnimatedProperty::LocalPosition;
        else if (property == "rotation") p = AnimatedProperty::LocalRotation;
        else if (property == "scale") p = AnimatedProperty::LocalScale;
        else return Fail(where, fmt::format("\"property\" must be position, rotation or scale, not \"{}\"", property));
        KeyInterpolation k;
        if (interpolation == "linear") k = KeyInterpolation::Linear;
        else if (interpolation == "smooth") k = KeyInterpolation::Smooth;
        else if (interpolation == "step") k = KeyInterpolation::Step;
        else return Fail(where, fmt::format("\"interpolation\" must be linear, smooth or step, not \"{}\"", interpolation));
        const Json* keys = Array(j, "keys", where, true);
        if (!keys) return false;
        if (keys->empty()) return Fail(where, "\"keys\" is empty");
        TransformTrack& track = clip.AddTrack(path, p, k);
        for (size_t i = 0; i < keys->size(); ++i) {
            const Json& key = (*keys)[i];
            const std::string at = fmt::format("{}.keys[{}]", where, i);
            if (!key.is_array() || key.size() != 4) return Fail(at, "a key must be [time, x, y, z]");
            for (const Json& n : key) {
                if (!n.is_number()) return Fail(at, "a key must hold numbers only");
            }
            const float t = key[0].get<float>();
            const Vector3 v(key[1].get<float>(), key[2].get<float>(), key[3].get<float>());
            if (p == AnimatedProperty::LocalRotation) track.AddRotationKey(t, v);
            else track.AddKey(t, v);
        }
        return true;
    }

    // Builds the clip as a local and hands it over only at the end, so a failure anywhere inside
    // adds nothing to the controller.
    bool Clip(const Json& j, const std::string& where, AnimatorController& controller) {
        if (!j.is_object()) return Fail(where, "a clip must be an object");
        AnimationClip clip;
        if (!String(j, "name", where, clip.name) || !Number(j, "length", where, clip.length, true) ||
            !Bool(j, "loop", where, clip.loop)) {
            return false;
        }
        if (const Json* tracks = Array(j, "tracks", where, false)) {
            for (size_t i = 0; i < tracks->size(); ++i) {
                if (!Track((*tracks)[i], fmt::format("{}.tracks[{}]", where, i), clip)) return false;
            }
        }
        if (const Json* events = Array(j, "events", where, false)) {
            for (size_t i = 0; i < events->size(); ++i) {
                const Json& e = (*events)[i];
                const std::string at = fmt::format("{}.events[{}]", where, i);
                if (!e.is_object()) return Fail(at, "an event must be an object");
                float time = 0.f, parameter = 0.f;
                std::string function;
                if (!Number(e, "time", at, time, true) || !String(e, "function", at, function) ||
                    !Number(e, "float", at, parameter)) {
                    return false;
                }
                clip.AddEvent(time, function, parameter);
            }
        }
        // Catches tracks or events that are present but not lists: Array recorded the error and
        // returned null, which the blocks above pass over as if the field were absent.
        if (!error.empty()) return false;
        controller.AddClip(std::move(clip));
        return true;
    }

    // The default is read as a number for each type, so a bool that starts true is written as 1;
    // the JSON word true would be refused.
    bool Parameter(const Json& j, const std::string& where, AnimatorController& controller) {
        if (!j.is_object()) return Fail(where, "a parameter must be an object");
        std::string name, type;
        float value = 0.f;
        if (!String(j, "name", where, name) || !String(j, "type", where, type) || !Number(j, "default", where, value)) {
            return false;
        }
        AnimatorParameterType t;
        if (type == "float") t = AnimatorParameterType::Float;
        else if (type == "bool") t = AnimatorParameterType::Bool;
        else if (type == "trigger") t = AnimatorParameterType::Trigger;
        else return Fail(where, fmt::format("\"type\" must be float, bool or trigger, not \"{}\"", type));
        controller.AddParameter(name, t, value);
        return true;
    }

    // Looks names up among the clips and parameters added so far, so both lists must be read
    // before this one. Whether the speed parameter is a float is left to Build.
    bool State(const Json& j, const std::string& where, AnimatorController& controller) {
        if (!j.is_object()) return Fail(where, "a state must be an object");
        std::string name, clip, speedParameter;
        float speed = 1.f;
        if (!String(j, "name", where, name) || !String(j, "clip", where, clip, false) || !Number(j, "speed", where, speed) ||
            !String(j, "speedParameter", where, speedParameter, false)) {
            return false;
        }
        int clipIndex = -1, parameter = -1;
        // With no clip named, the lookup is skipped and the index stays -1, which plays nothing.
        if (!clip.empty() && (clipIndex = controller.FindClip(clip)) < 0) {
            return Fail(where, fmt::format("there is no clip \"{}\"", clip));
        }
        if (!speedParameter.empty() && (parameter = controller.FindParameter(speedParameter)) < 0) {
            return Fail(where, fmt::format("there is no parameter \"{}\"", speedParameter));
        }
        controller.AddState(name, clipIndex, speed, parameter);
        return true;
    }

    // Needs the states and parameters in place. Whether the trigger parameter has the trigger
    // type, and whether trigger and exit time make a usable pair, is for Build to decide.
    bool Transition(const Json& j, const std::string& where, AnimatorController& controller) {
        if (!j.is_object()) return Fail(where, "a transition must be an object");
        std::string from, to, trigger;
        AnimatorTransition t;
        if (!String(j, "from", where, from) || !String(j, "to", where, to) || !String(j, "trigger", where, trigger, false) ||
            !Number(j, "duration", where, t.duration)) {
            return false;
        }
        // Mere presence turns the exit time on, even at 0. Without the field the flag stays false
        // and t.exitTime just keeps its default of 1.
        if (Field(j, "exitTime")) {
            t.hasExitTime = true;
            if (!Number(j, "exitTime", where, t.exitTime)) return false;
        }
        // The word any leaves t.from at ANY_STATE, so it cannot name a state as a source. A failed
        // lookup also gives -1, the value of ANY_STATE, so it must be refused here or a misspelt
        // name would match every state.
        if (from != "any" && (t.from = controller.FindState(from)) < 0) return Fail(where, fmt::format("there is no state \"{}\"", from));
        if ((t.to = controller.FindState(to)) < 0) return Fail(where, fmt::format("there is no state \"{}\"", to));
        if (!trigger.empty() && (t.trigger = controller.FindParameter(trigger)) < 0) {
            return Fail(where, fmt::format("there is no parameter \"{}\"", trigger));
        }
        controller.AddTransition(t);
        return true;
    }

    template <class F>
    bool List(const Json& root, const char* key, bool required, F each) {
        const Json* list = Array(root, key, "", required);
        // True for an absent optional list, false when Array has just recorded a missing or
        // mistyped one.
        if (!list) return error.empty();
        for (size_t i = 0; i < list->size(); ++i) {
            if (!each((*list)[i], fmt::format("{}[{}]", key, i))) return false;
        }
        return true;
    }
};

}  // namespace

std::shared_ptr<AnimatorController> ReadAnimatorController(std::string_view jsonText, std::string* error) {
    std::string parseError;
    // A failed parse becomes a discarded value, which the check below tells apart from a text that
    // is just null.
    const Json root = ParseJson(jsonText, &parseError).value_or(Json(Json::value_t::discarded));
    Reader r;
    auto controller = std::make_shared<AnimatorController>();
    auto fail = [&]() -> std::shared_ptr<AnimatorController> {
        if (error) *error = r.error;
        return nullptr;
    };
    if (root.is_discarded()) {
        r.Fail("", parseError);
        return fail();
    }
    if (!root.is_object()) {
        r.Fail("", "the controller must be a JSON object");
        return fail();
    }
    AnimatorController& c = *controller;
    std::string defaultState;
    // An empty states list passes here and is refused by Build. The default state is only read as
    // text at this point and looked up once the states are in.
    if (!r.String(root, "name", "", c.name, false) ||
        !r.List(root, "parameters", false, [&](const Json& j, const std::string& w) { return r.Parameter(j, w, c); }) ||
        !r.List(root, "clips", false, [&](const Json& j, const std::string& w) { return r.Clip(j, w, c); }) ||
        !r.List(root, "states", true, [&](const Json& j, const std::string& w) { return r.State(j, w, c); }) ||
        !r.List(root, "transitions", false, [&](const Json& j, const std::string& w) { return r.Transition(j, w, c); }) ||
        !r.String(root, "defaultState", "", defaultState, false)) {
        return fail();
    }
    // Without this field the default stays at index 0, the first state in the list.
    if (!defaultState.empty()) {
        const int state = c.FindState(defaultState);
        if (state < 0) {
            r.Fail("defaultState", fmt::format("there is no state \"{}\"", defaultState));
            return fail();
        }
        c.SetDefaultState(state);
    }
    std::string reason;
    if (!c.Build(&reason)) {
        r.Fail("", reason);
        return fail();
    }
    return controller;
}

std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path) {
    // The limit is 1 << 20, that is 1048576 bytes; an oversized file fails here, before any
    // parsing.
    const FileRead file = ReadWholeFile(path, ANIMATOR_CONTROLLER_MAX_BYTES);
    if (!file.Ok()) {
        Debug::LogError(fmt::format("Animator controller {} could not be read: {}", path, file.reason));
        return nullptr;
    }
    std::string error;
    auto controller = ReadAnimatorController(file.bytes, &error);
    if (!controller) Debug::LogError(fmt::format("Animator controller {} is not usable: {}", path, error));
    return controller;
}

}  // namespace Platform
