#pragma once
// Clips: keyframed curves of the local position, rotation and scale of the transforms under an
// animator, plus named events at clip times. A clip is plain data, built in code or read from
// JSON (AnimatorControllerJson.h), and shared by every animator that plays it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Platform {

enum class AnimatedProperty : uint8_t { LocalPosition = 0, LocalRotation = 1, LocalScale = 2 };

// Between two keys: a straight line, an ease in and out (the motion settles on every key), or
// a hold of the earlier key.
enum class KeyInterpolation : uint8_t { Linear = 0, Smooth = 1, Step = 2 };

// One animated property of one transform. `path` names the transform from the animator's
// object by child names joined with '/' ("Body/Head"); empty is the animator's own object.
// Rotation keys are kept as quaternions (x, y, z, w in the vector), positions and scales in
// x, y, z; times increase strictly.
struct TransformTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<float> times;
    std::vector<Vector4> values;
    // Index of the (path, property) channel in the controller; set when the controller is built.
    int channel = -1;

    void AddKey(float time, const Vector3& value);
    // Euler angles in degrees, as Transform::SetLocalEulerAngles takes them.
    void AddRotationKey(float time, const Vector3& eulerDegrees);
    // The value at `time`, holding the first and last keys outside them. A track without keys
    // reads as zero.
    Vector4 Evaluate(float time) const;
};

// A call into the behaviours at a clip time (AnimationEventReceiver.h).
struct AnimationEvent {
    float time = 0.f;
    std::string function;
    float floatParameter = 0.f;
};

struct AnimationClip {
    std::string name;
    float length = 0.f;  // seconds at speed 1
    bool loop = false;
    std::vector<TransformTrack> tracks;
    std::vector<AnimationEvent> events;  // in increasing time

    TransformTrack& AddTrack(std::string path, AnimatedProperty property,
                             KeyInterpolation interpolation = KeyInterpolation::Linear);
    void AddEvent(float time, std::string function, float floatParameter = 0.f);
    // Clip time for a time since the state began: wrapped when looping, else held at the end.
    float LocalTime(double stateTime) const;
};

}  // namespace Platform
