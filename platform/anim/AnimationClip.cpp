#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
Vector4 PackRotation(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }
}  // namespace

void TransformTrack::AddKey(float time, const Vector3& value) {
    times.push_back(time);
    values.emplace_back(value, 0.f);
}

void TransformTrack::AddRotationKey(float time, const Vector3& eulerDegrees) {
    Vector4 q = PackRotation(QuaternionFromEuler(eulerDegrees));
    // q and -q are one rotation; keep each key on the side of the previous one so the blend
    // between them takes the short way round.
    if (!values.empty() && glm::dot(values.back(), q) < 0.f) q = -q;
    times.push_back(time);
    values.push_back(q);
}

Vector4 TransformTrack::Evaluate(float time) const {
    const size_t n = times.size();
    if (n == 0) return Vector4(0.f);
    if (n == 1 || time <= times[0]) return values[0];
    if (time >= times[n - 1]) return values[n - 1];
    const size_t hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const size_t lo = hi - 1;
    float t = (time - times[lo]) / (times[hi] - times[lo]);
    switch (interpolation) {
        case KeyInterpolation::Step: return values[lo];
        case KeyInterpolation::Smooth: t = t * t * (3.f - 2.f * t); break;
        case KeyInterpolation::Linear: break;
    }
    const Vector4 v = glm::mix(values[lo], values[hi], t);
    // Normalised blend of the two quaternions: for the small steps between keys it follows the
    // arc closely and costs a fraction of a spherical blend.
    if (property == AnimatedProperty::LocalRotation) return v * (1.f / std::sqrt(glm::dot(v, v)));
    return v;
}

TransformTrack& AnimationClip::AddTrack(std::string path, AnimatedProperty property, KeyInterpolation interpolation) {
    TransformTrack& track = tracks.emplace_back();
    track.path = std::move(path);
    track.property = property;
    track.interpolation = interpolation;
    return track;
}

void AnimationClip::AddEvent(float time, std::string function, float floatParameter) {
    AnimationEvent e{time, std::move(function), floatParameter};
    const auto at = std::upper_bound(events.begin(), events.end(), time,
                                     [](float t, const AnimationEvent& other) { return t < other.time; });
    events.insert(at, std::move(e));
}

float AnimationClip::LocalTime(double stateTime) const {
    if (!(length > 0.f)) return 0.f;
    if (stateTime <= 0.0) return 0.f;
    if (!loop) return stateTime >= length ? length : static_cast<float>(stateTime);
    return static_cast<float>(std::fmod(stateTime, static_cast<double>(length)));
}

}  // namespace Platform
