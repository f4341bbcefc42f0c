/*
 * Plays a controller's states onto the transforms below the animator's object. SetController fills
 * the parameter values and enters the default state; Rebind ties each controller channel to an
 * object and its rest value, which needs the object tree and so waits for OnCreate. Step takes at
 * most one transition, clears the triggers, moves the clip times, delivers events and writes the
 * blended pose. Values run parallel to the controller's parameters, bindings and poses to its
 * channels, so controller indices address them directly. m_epoch lets a running step notice that a
 * receiver called Play or SetController.
 */
#include "platform/anim/Animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace Platform {

namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Follows "a/b/c" down the children; null when a step is missing.
Transform* FindPath(Transform& root, std::string_view path) {
    Transform* at = &root;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        Transform* next = nullptr;
        // The first child with the name wins; a later sibling of the same name is not reached.
        for (size_t i = 0; i < at->ChildCount() && !next; ++i) {
            Transform* child = at->GetChild(i);
            if (child->GetObject().Name() == step) next = child;
        }
        at = next;
        // "a/b" leaves "b", and the last step leaves an empty path, which ends the loop. A path
        // that is empty from the start yields the root itself.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

Vector4 Read(const Transform& t, AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::LocalPosition: return Vector4(t.LocalPosition(), 0.f);
        case AnimatedProperty::LocalScale: return Vector4(t.LocalScale(), 0.f);
        case AnimatedProperty::LocalRotation: {
            const Quaternion& q = t.LocalRotation();
            return Vector4(q.x, q.y, q.z, q.w);
        }
    }
    return Vector4(0.f);
}

void Write(Transform& t, AnimatedProperty property, const Vector4& v) {
    switch (property) {
        case AnimatedProperty::LocalPosition: t.SetLocalPosition(Vector3(v)); break;
        case AnimatedProperty::LocalScale: t.SetLocalScale(Vector3(v)); break;
        // The quaternion constructor takes w first, while the vector stores it last.
        case AnimatedProperty::LocalRotation: t.SetLocalRotation(Quaternion(v.w, v.x, v.y, v.z)); break;
    }
}

Vector4 Blend(AnimatedProperty property, const Vector4& from, const Vector4& to, float t) {
    if (property != AnimatedProperty::LocalRotation) return glm::mix(from, to, t);
    // The two rotations can come from different clips, whose keys were not aligned with each
    // other. Blending (0,0,0,1) with (0,0,0,-1), the same rotation, would at t = 0.5 give a zero
    // vector and a division by zero below.
    const Vector4 target = glm::dot(from, to) < 0.f ? -to : to;
    const Vector4 v = glm::mix(from, target, t);
    return v * (1.f / std::sqrt(glm::dot(v, v)));
}

const std::string& EmptyName() {
    static const std::string s_empty;
    return s_empty;
}

const std::vector<AnimationClip>& NoClips() {
    static const std::vector<AnimationClip> s_none;
    return s_none;
}

}  // namespace

Animator::Animator() : Component(NONE) {}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : Component(NONE) {
    SetController(std::move(controller));
}

Animator::~Animator() {
    // The system holds a raw pointer, so an animator destroyed while still registered has to leave
    // the list.
    if (m_system) m_system->Remove(*this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Refused before anything is touched, so the old controller keeps playing. A null controller
    // passes this test and clears the animator.
    if (controller && !controller->IsBuilt()) {
        Debug::LogError(fmt::format("Animator: controller \"{}\" was not built; keeping the previous one", controller->name));
        return;
    }
    m_controller = std::move(controller);
    ++m_epoch;
    m_values.clear();
    m_current = {};
    m_previous = {};
    m_fadeElapsed = m_fadeDuration = 0.f;
    if (!m_controller) {
        m_bindings.clear();
        m_pose.clear();
        m_fromPose.clear();
        return;
    }
    for (const AnimatorParameter& p : m_controller->Parameters()) {
        // A trigger starts unset whatever its default says; otherwise the first step could take a
        // transition nobody asked for.
        m_values.push_back(p.type == AnimatorParameterType::Trigger ? 0.f : p.defaultValue);
    }
    m_pose.assign(m_controller->Channels().size(), Vector4(0.f));
    m_fromPose.assign(m_controller->Channels().size(), Vector4(0.f));
    EnterState(m_controller->DefaultState(), 0.f, 0.f);
    // Rebinding reads the transforms as they stand, so a controller swapped in mid-animation takes
    // the pose left by the old one as its rest pose.
    if (m_created) Rebind();
}

void Animator::Rebind() {
    m_bindings.clear();
    if (!m_controller || !m_created) return;
    Transform& root = GetTransform();
    for (const AnimatorChannel& channel : m_controller->Channels()) {
        Binding binding;
        if (Transform* t = FindPath(root, channel.path)) {
            binding.object = &t->GetObject();
            binding.rest = Read(*t, channel.property);
        }
        // A channel whose transform was not found still gets an empty binding, because bindings
        // are indexed by channel number.
        m_bindings.push_back(binding);
    }
}

int Animator::BoundChannels() const {
    int n = 0;
    for (const Binding& b : m_bindings) n += b.object ? 1 : 0;
    return n;
}

void Animator::OnCreate() {
    Component::OnCreate();
    m_created = true;
    Rebind();
}

void Animator::OnEnable() {
    Component::OnEnable();
    if (!m_system) Engine::Current().System<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    Component::OnDisable();
    if (m_system) m_system->Remove(*this);
}

// Lookup shared by the parameter accessors. The index fits both the controller's list and
// m_values; -1 makes setters do nothing and getters return their zero value.
int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
    if (!m_controller) return -1;
    const int index = m_controller->FindParameter(name);
    if (index < 0) {
        Debug::LogWarning(fmt::format("Animator: parameter \"{}\" does not exist in \"{}\"", name, m_controller->name));
        return -1;
    }
    const AnimatorParameterType actual = m_controller->Parameters()[index].type;
    if (actual != type) {
        Debug::LogWarning(fmt::format("Animator: parameter \"{}\" is a {}, not a {}", name, TypeName(actual), TypeName(type)));
        return -1;
    }
    return index;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) m_values[i] = 1.f;
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0) m_values[i] = 0.f;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Trigger);
    return i >= 0 && m_values[i] != 0.f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, AnimatorParameterType::Float); i >= 0) m_values[i] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Float);
    return i >= 0 ? m_values[i] : 0.f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, AnimatorParameterType::Bool); i >= 0) m_values[i] = value ? 1.f : 0.f;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool);
    return i >= 0 && m_values[i] != 0.f;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!m_controller) return;
    const int index = m_controller->FindState(state);
    if (index < 0) {
        Debug::LogWarning(fmt::format("Animator: state \"{}\" does not exist in \"{}\"", state, m_controller->name));
        return;
    }
    // Bumped even when the state asked for is the current one: it restarts, and a step that is
    // delivering events at this moment stops there.
    ++m_epoch;
    EnterState(index, normalizedTime, 0.f);
}

const std::string& Animator::CurrentStateName() const {
    if (!m_controller || m_current.state < 0) return EmptyName();
    return m_controller->States()[m_current.state].name;
}

float Animator::NormalizedTime() const {
    if (!m_controller || m_current.state < 0) return 0.f;
    const int clip = m_controller->States()[m_current.state].clip;
    const float length = clip < 0 ? 0.f : m_controller->Clips()[clip].length;
    // Time is neither wrapped nor clamped here: 3 seconds into a 2 second clip gives 1.5.
    return length > 0.f ? static_cast<float>(m_current.time / length) : 1.f;
}

const std::vector<AnimationClip>& Animator::Clips() const { return m_controller ? m_controller->Clips() : NoClips(); }

float Animator::ClipLength(std::string_view clipName) const { return m_controller ? m_controller->ClipLength(clipName) : 0.f; }

// Needs m_controller set and a valid state index. The start time is a share of the clip: 0.25 of a
// 2 second clip starts at 0.5 seconds, and a state without a clip starts at 0.
void Animator::EnterState(int state, float normalizedTime, float fade) {
    if (fade > 0.f && m_current.state >= 0) {
        // Only one outgoing state is kept. A transition taken during a fade drops the older state
        // and blends from the one that was fading in.
        m_previous = m_current;
        m_fadeElapsed = 0.f;
        m_fadeDuration = fade;
    } else {
        m_previous = {};
        m_fadeElapsed = m_fadeDuration = 0.f;
    }
    const int clip = m_controller->States()[state].clip;
    const float length = clip < 0 ? 0.f : m_controller->Clips()[clip].length;
    m_current.state = state;
    m_current.time = static_cast<double>(normalizedTime) * length;
    // Tells AdvanceAndDeliver to include events lying exactly on the start time.
    m_stateStarted = false;
}

float Animator::StateSpeed(int state) const {
    const AnimatorState& s = m_controller->States()[state];
    float speed = s.speed * m_speed;
    if (s.speedParameter >= 0) speed *= m_values[s.speedParameter];
    // A negative product becomes 0, so clips stand still rather than run backwards and the event
    // window never reverses. State speed 1.5, animator speed 2 and a parameter of 0.5 give 1.5.
    return speed > 0.f ? speed : 0.f;
}

// The first transition in list order whose trigger and exit time both hold is taken. Loops count
// towards the exit time: 0.9 on a 2 second clip is reached at 1.8 seconds and stays reached in
// later loops.
bool Animator::TryTransition() {
    const auto& transitions = m_controller->Transitions();
    const float normalized = NormalizedTime();
    // Two passes: the "any state" transitions first, then the current state's.
    for (int pass = 0; pass < 2; ++pass) {
        const int from = pass == 0 ? AnimatorTransition::ANY_STATE : m_current.state;
        for (const AnimatorTransition& t : transitions) {
            if (t.from != from) continue;
            if (t.trigger >= 0 && m_values[t.trigger] == 0.f) continue;
            if (t.hasExitTime && normalized < t.exitTime) continue;
            // Used up only once the exit time has passed too, so a rejected transition leaves the
            // trigger for the ones tested after it.
            if (t.trigger >= 0) m_values[t.trigger] = 0.f;
            EnterState(t.to, 0.f, t.duration);
            return true;
        }
    }
    return false;
}

void Animator::Step(float delta) {
    if (!m_controller || m_current.state < 0) return;
    if (delta < 0.f) delta = 0.f;
    // Tested before time advances, so exit times see the time reached by the last step, and a
    // newly entered state already receives this step's delta.
    TryTransition();
    // Triggers nothing took in this step are dropped (see AnimatorController.h).
    const auto& parameters = m_controller->Parameters();
    // Comes before event delivery, so a trigger set by a receiver lasts until the next step's
    // transition test.
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type == AnimatorParameterType::Trigger) m_values[i] = 0.f;
    }
    if (m_fadeDuration > 0.f) {
        // The outgoing state keeps moving while it fades, but its events stay silent, as Deliver
        // handles only m_current. The fade itself counts plain delta, so it ends even at speed 0.
        m_previous.time += static_cast<double>(delta) * StateSpeed(m_previous.state);
        m_fadeElapsed += delta;
        if (m_fadeElapsed >= m_fadeDuration) {
            m_previous = {};
            m_fadeElapsed = m_fadeDuration = 0.f;
        }
    }
    const uint32_t epoch = m_epoch;
    AdvanceAndDeliver(delta);
    // A receiver that switched the state, the controller or the animator itself has already
    // decided what is shown; the pose follows at the next step.
    if (epoch != m_epoch || !IsActiveAndEnabled()) return;
    WritePose();
}

void Animator::AdvanceAndDeliver(float delta) {
    // -1 marks a first step. From time 0 its window is (-1e-9, 0.016] for a 0.016 second step,
    // which includes an event at 0; the next window begins after 0.016.
    const double from = m_stateStarted ? m_current.time : -1.0;
    const double start = m_current.time;
    m_current.time += static_cast<double>(delta) * StateSpeed(m_current.state);
    m_stateStarted = true;
    // An event at the very time the state starts from (0, or the time Play asked for) belongs
    // to the first step.
    Deliver(from < 0.0 ? start - 1e-9 : from, m_current.time);
}

// Delivers events in the window (from, to]. Leaving out the start and including the end makes an
// event on the border of two steps fire once.
void Animator::Deliver(double from, double to) {
    const int clipIndex = m_controller->States()[m_current.state].clip;
    if (clipIndex < 0 || !(to > from)) return;
    // Keep the controller alive while receivers run: one of them may replace it.
    const std::shared_ptr<const AnimatorController> controller = m_controller;
    const AnimationClip& clip = controller->Clips()[clipIndex];
    if (clip.events.empty()) return;
    const double length = clip.length;
    // Which passes over the clip this step covers; a huge step still delivers each event at
    // most once per pass and at most a few passes.
    double firstPass = 0.0, lastPass = 0.0;
    if (clip.loop && length > 0.0) {
        // With length 2 and the window (1.9, 4.6], passes 0 to 2 are walked, and an event at 0.5
        // fires at 2.5 and 4.5. Without the max, the -1e-9 of a first step would floor to pass -1,
        // and an event at the clip's end would fire at its start.
        firstPass = std::floor(std::max(from, 0.0) / length);
        lastPass = std::min(std::floor(to / length), firstPass + 3.0);
    }
    const uint32_t epoch = m_epoch;
    const Ref<Animator> self(this);
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
        for (const AnimationEvent& e : clip.events) {
            const double at = pass * length + e.time;
            if (!(at > from && at <= to)) continue;
            // Receivers on this object, else on the nearest parent that has any.
            for (Transform* t = &GetTransform(); t; t = t->Parent()) {
                bool found = false;
                const Object& o = t->GetObject();
                // Walked by index with a fresh size each turn, since a receiver may add components
                // and invalidate an iterator.
                for (size_t k = 0; k < o.Components().size(); ++k) {
                    Component* c = o.Components()[k].get();
                    auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
                    if (!receiver || !c->IsActiveAndEnabled()) continue;
                    found = true;
                    receiver->OnAnimationEvent(*this, e);
                    // Checked after each call, as the receiver may have changed anything. Events
                    // left in the window are not made up later, because m_current.time already
                    // stands at its end.
                    if (!self || epoch != m_epoch || !IsActiveAndEnabled() || GetObject().IsDestroyed()) return;
                }
                if (found) break;
            }
        }
    }
}

void Animator::Pose(const Playback& playback, std::vector<Vector4>& pose) const {
    // Rest values go in first, so channels the clip has no track for do not keep values from the
    // last pose.
    for (size_t c = 0; c < pose.size(); ++c) pose[c] = m_bindings.size() == pose.size() ? m_bindings[c].rest : Vector4(0.f);
    const int clipIndex = m_controller->States()[playback.state].clip;
    if (clipIndex < 0) return;
    const AnimationClip& clip = m_controller->Clips()[clipIndex];
    const float time = clip.LocalTime(playback.time);
    for (const TransformTrack& track : clip.tracks) pose[track.channel] = track.Evaluate(time);
}

void Animator::WritePose() {
    // Before Rebind has run there are no bindings to index by channel, so time advances but
    // nothing is written.
    if (m_bindings.size() != m_pose.size()) return;
    Pose(m_current, m_pose);
    const auto& channels = m_controller->Channels();
    if (m_fadeDuration > 0.f && m_previous.state >= 0) {
        Pose(m_previous, m_fromPose);
        // A 0.25 second fade that has run 0.1 seconds gives 0.4: four tenths new state, six tenths
        // old.
        const float w = std::min(m_fadeElapsed / m_fadeDuration, 1.f);
        for (size_t c = 0; c < m_pose.size(); ++c) m_pose[c] = Blend(channels[c].property, m_fromPose[c], m_pose[c], w);
    }
    for (size_t c = 0; c < m_pose.size(); ++c) {
        // Channels whose object was not found or no longer exists are skipped.
        if (Object* o = m_bindings[c].object.Get()) Write(o->GetTransform(), channels[c].property, m_pose[c]);
    }
}

}  // namespace Platform
