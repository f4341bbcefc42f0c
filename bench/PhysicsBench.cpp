// One 1/50 s physics step of a busy tower: 80 static boxes and 80 awake dynamic boxes resting
// and colliding on them.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocCounter.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace Platform;

// Drives the physics system's fixed step directly instead of through host frames, so other systems
// stay out of the time. Static and dynamic boxes share a ten by eight grid, and fifty untimed
// steps let the contacts form before the count is taken.
void BM_Physics_Step(benchmark::State& state) {
    HeadlessHost host;
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 80; ++i) {
        Object* o = Object::Create("static");
        o->GetTransform().SetPosition(Vector3((i % 10) * 2.2f, 0.f, (i / 10) * 2.2f));
        o->GetTransform().SetLocalScale(Vector3(2.f, 0.5f, 2.f));
        o->AddComponent<BoxCollider>();
    }
    for (int i = 0; i < 80; ++i) {
        Object* o = Object::Create("dynamic");
        // Box 13 is in column 3, row 1: its static box is at (6.6, 0, 2.2) and this one starts at
        // (6.9, 1.1, 2.2), shifted sideways and raised by 13 % 3 = 1 half unit.
        o->GetTransform().SetPosition(Vector3((i % 10) * 2.2f + 0.3f, 0.6f + (i % 3) * 0.5f, (i / 10) * 2.2f));
        o->GetTransform().SetLocalScale(Vector3(1.f, 0.5f, 1.f));
        o->AddComponent<BoxCollider>();
        bodies.push_back(o->AddComponent<Rigidbody>());
    }
    PhysicsSystem& physics = Physics::System();
    for (int i = 0; i < 50; ++i) physics.OnFixedStep(0.02f);  // settle into resting contacts
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        // Resting bodies could otherwise fall asleep, and the later steps would measure an idle
        // world.
        for (Rigidbody* body : bodies) body->WakeUp();
        physics.OnFixedStep(0.02f);
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(Bench::AllocCount() - before) / static_cast<double>(state.iterations()));
    state.counters["manifold_bodies"] = static_cast<double>(physics.BodyCount() + physics.StaticColliderCount());
}
BENCHMARK(BM_Physics_Step)->Unit(benchmark::kMicrosecond);

}  // namespace
