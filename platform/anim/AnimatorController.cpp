/*
 * Collects clips, parameters, states and transitions into lists that refer to each other by index,
 * then checks the whole set in Build before it may be played. Adding a clip, parameter or state
 * drops the built flag, so Build has to run again after it. Build also gives each animated pair of
 * path and property one channel, shared by the clips that animate it, and stores the channel index
 * in each track. The name lookups work on the lists as they stand, so they can be used while the
 * controller is still being filled.
 */
#include "platform/anim/AnimatorController.h"

#include <fmt/format.h>

#include <cmath>

namespace Platform {

namespace {
// Scans from the front, so with repeated names the first entry wins; names are only known to be
// unique once Build has passed.
template <class T>
int FindByName(const std::vector<T>& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

template <class T>
bool HasDuplicate(const std::vector<T>& list, std::string* duplicate) {
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (list[i].name == list[j].name) {
                *duplicate = list[i].name;
                return true;
            }
        }
    }
    return false;
}

// Returns false so that a check can record its reason and leave in one return statement; callers
// that pass no string just lose the text.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

bool Finite(float v) { return std::isfinite(v); }
}  // namespace

// The returned index is what states use to refer to the clip. It stays valid because entries are
// only appended.
int AnimatorController::AddClip(AnimationClip clip) {
    m_built = false;
    m_clips.push_back(std::move(clip));
    return static_cast<int>(m_clips.size()) - 1;
}

int AnimatorController::AddParameter(std::string parameterName, AnimatorParameterType type, float defaultValue) {
    m_built = false;
    m_parameters.push_back({std::move(parameterName), type, defaultValue});
    return static_cast<int>(m_parameters.size()) - 1;
}

int AnimatorController::AddState(std::string stateName, int clip, float speed, int speedParameter) {
    m_built = false;
    m_states.push_back({std::move(stateName), clip, speed, speedParameter});
    return static_cast<int>(m_states.size()) - 1;
}

// Stops at the first problem and stays unbuilt, possibly with a partly filled channel list.
// Repeated names are checked first, so later messages that quote a name point to one entry.
bool AnimatorController::Build(std::string* error) {
    m_built = false;
    m_channels.clear();
    std::string duplicate;
    if (HasDuplicate(m_clips, &duplicate)) return Fail(error, fmt::format("two clips are named \"{}\"", duplicate));
    if (HasDuplicate(m_parameters, &duplicate)) return Fail(error, fmt::format("two parameters are named \"{}\"", duplicate));
    if (HasDuplicate(m_states, &duplicate)) return Fail(error, fmt::format("two states are named \"{}\"", duplicate));
    if (m_states.empty()) return Fail(error, "there is no state");
    if (m_defaultState < 0 || m_defaultState >= static_cast<int>(m_states.size())) {
        return Fail(error, "the default state is not one of the states");
    }

    for (AnimationClip& clip : m_clips) {
        if (!Finite(clip.length) || clip.length < 0.f) return Fail(error, fmt::format("clip \"{}\" has a bad length", clip.name));
        for (const AnimationEvent& e : clip.events) {
            // Both ends are allowed: in a clip of 0.6 seconds an event may sit at 0 or at 0.6, but
            // not at 0.61.
            if (!Finite(e.time) || e.time < 0.f || e.time > clip.length) {
                return Fail(error, fmt::format("an event of clip \"{}\" lies outside the clip", clip.name));
            }
            if (e.function.empty()) return Fail(error, fmt::format("an event of clip \"{}\" names no function", clip.name));
        }
        for (TransformTrack& track : clip.tracks) {
            if (track.times.size() != track.values.size() || track.times.empty()) {
                return Fail(error, fmt::format("a track of clip \"{}\" ({}) has no keys", clip.name, track.path));
            }
            for (size_t k = 0; k < track.times.size(); ++k) {
                const Vector4& v = track.values[k];
                if (!Finite(track.times[k]) || !Finite(v.x) || !Finite(v.y) || !Finite(v.z) || !Finite(v.w)) {
                    return Fail(error, fmt::format("a key of clip \"{}\" ({}) is not a number", clip.name, track.path));
                }
                // Times must strictly rise: 0, 0.3, 0.3 fails at the third key. Equal times would
                // leave a span of zero length between two keys.
                if (k > 0 && !(track.times[k] > track.times[k - 1])) {
                    return Fail(error, fmt::format("the keys of clip \"{}\" ({}) are not in increasing time", clip.name, track.path));
                }
            }
            // An earlier Build may have left an index here. It must be cleared, as the search
            // below runs only while the channel is negative.
            track.channel = -1;
            for (size_t c = 0; c < m_channels.size() && track.channel < 0; ++c) {
                if (m_channels[c].path == track.path && m_channels[c].property == track.property) track.channel = static_cast<int>(c);
            }
            // Channels are numbered in order of first use. If the first clip moves and then turns
            // Body, those get 0 and 1, and a second clip that moves Body finds 0 again.
            if (track.channel < 0) {
                track.channel = static_cast<int>(m_channels.size());
                m_channels.push_back({track.path, track.property});
            }
        }
        // Channels are unique by path and property, so equal indices within a clip mean that two
        // tracks would write the same value.
        for (size_t i = 0; i < clip.tracks.size(); ++i) {
            for (size_t j = i + 1; j < clip.tracks.size(); ++j) {
                if (clip.tracks[i].channel == clip.tracks[j].channel) {
                    return Fail(error, fmt::format("clip \"{}\" animates one property of \"{}\" twice", clip.name, clip.tracks[i].path));
                }
            }
        }
    }

    const int clipCount = static_cast<int>(m_clips.size());
    const int stateCount = static_cast<int>(m_states.size());
    const int parameterCount = static_cast<int>(m_parameters.size());
    for (const AnimatorState& s : m_states) {
        if (s.clip < -1 || s.clip >= clipCount) return Fail(error, fmt::format("state \"{}\" plays a clip that is not there", s.name));
        if (!Finite(s.speed)) return Fail(error, fmt::format("state \"{}\" has a bad speed", s.name));
        // The range tests come before the type test, which would otherwise index outside the
        // parameter list.
        if (s.speedParameter != -1 && (s.speedParameter < 0 || s.speedParameter >= parameterCount ||
                                       m_parameters[s.speedParameter].type != AnimatorParameterType::Float)) {
            return Fail(error, fmt::format("the speed parameter of state \"{}\" is not a float parameter", s.name));
        }
    }
    for (const AnimatorTransition& t : m_transitions) {
        if (t.from < AnimatorTransition::ANY_STATE || t.from >= stateCount || t.to < 0 || t.to >= stateCount) {
            return Fail(error, "a transition joins states that are not there");
        }
        if (t.trigger != -1 && (t.trigger < 0 || t.trigger >= parameterCount ||
                                m_parameters[t.trigger].type != AnimatorParameterType::Trigger)) {
            return Fail(error, fmt::format("the transition to \"{}\" waits for a parameter that is not a trigger", m_states[t.to].name));
        }
        if (t.trigger == -1 && !t.hasExitTime) {
            return Fail(error, fmt::format("the transition to \"{}\" has neither a trigger nor an exit time, so it would fire in every step",
                                           m_states[t.to].name));
        }
        if (t.trigger == -1 && t.from == AnimatorTransition::ANY_STATE) {
            return Fail(error, fmt::format("the transition from any state to \"{}\" needs a trigger", m_states[t.to].name));
        }
        // Exit times have no upper limit, since loops count: 2.5 means halfway through the third
        // pass.
        if (!Finite(t.exitTime) || t.exitTime < 0.f || !Finite(t.duration) || t.duration < 0.f) {
            return Fail(error, fmt::format("the transition to \"{}\" has a bad exit time or duration", m_states[t.to].name));
        }
    }
    m_built = true;
    return true;
}

int AnimatorController::FindClip(std::string_view clipName) const { return FindByName(m_clips, clipName); }
int AnimatorController::FindParameter(std::string_view parameterName) const { return FindByName(m_parameters, parameterName); }
int AnimatorController::FindState(std::string_view stateName) const { return FindByName(m_states, stateName); }

// A result of 0 can also come from a clip whose own length is 0, which Build accepts.
float AnimatorController::ClipLength(std::string_view clipName) const {
    const int clip = FindClip(clipName);
    return clip < 0 ? 0.f : m_clips[clip].length;
}

}  // namespace Platform
