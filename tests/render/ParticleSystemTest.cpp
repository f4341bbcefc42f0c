/*
 * Drives a particle effect through its life in fixed frames: bursts and a stream on play, the pool
 * limit, the finished callback, and the quads built for a camera. Play emits the bursts due at
 * time zero at once, and later emission and ageing happen as the host steps. An effect can have
 * stopped playing and still be alive, and it finishes when its last particle is gone or when it is
 * stopped with clearing.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"

using namespace Platform;

namespace {

class Particles : public ::testing::Test {
protected:
    HeadlessHost host;  // 1/60 s frames
    ParticleSystem* fx = nullptr;
    int finished = 0;
    void SetUp() override {
        Object* o = Object::Create("fx");
        fx = o->AddComponent<ParticleSystem>();
        // A new system on an active object plays by itself, so it is stopped and emptied before
        // being set up. The callback is attached last, which keeps this stop out of the count.
        fx->Stop(true);
        fx->SetPlayOnAwake(false);
        fx->SetDuration(0.5f);
        fx->SetStartLifetime(1.f);
        fx->Bursts() = {{0.f, 12}};
        fx->SetFinishedCallback([this] { ++finished; });
    }
};

TEST_F(Particles, ABurstComesOutOnPlayAndTheEffectFinishesOnceItsParticlesDie) {
    finished = 0;
    fx->Play();
    EXPECT_EQ(fx->ParticleCount(), 12);
    EXPECT_TRUE(fx->IsAlive());
    host.Step(45);  // 0.75 s: emission over, particles alive
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_TRUE(fx->IsAlive());
    EXPECT_EQ(finished, 0);
    host.Step(20);  // past 1 s of life
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_EQ(fx->ParticleCount(), 0);
    EXPECT_EQ(finished, 1);
    host.Step(10);
    EXPECT_EQ(finished, 1);
}

TEST_F(Particles, BurstsAtLaterTimesAndAStreamAddUp) {
    // Listed latest first: the burst at time zero must come out on Play whatever its place in the
    // list.
    fx->Bursts() = {{0.2f, 5}, {0.f, 3}};
    fx->SetEmissionRate(20.f);
    fx->Play();
    EXPECT_EQ(fx->ParticleCount(), 3);
    host.Step(15);  // 0.25 s: the second burst and about five streamed
    // 20 a second for 0.25 s streams about 5, so 13 are expected with the bursts; one either way
    // allows for rounding at frame edges.
    EXPECT_GE(fx->ParticleCount(), 3 + 5 + 4);
    EXPECT_LE(fx->ParticleCount(), 3 + 5 + 6);
}

TEST_F(Particles, StoppingWithClearEndsAtOnce) {
    fx->Play();
    fx->Stop(true);
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_EQ(finished, 1);
}

TEST_F(Particles, PoolLimitsTheCount) {
    fx->SetMaxParticles(8);
    fx->Play();
    // The burst asks for 12, and the 4 that find no room are dropped.
    EXPECT_EQ(fx->ParticleCount(), 8);
}

TEST_F(Particles, StartColourAndThreeDimensionalSizeReachTheQuads) {
    Object* cam = Object::Create("camera");
    cam->GetTransform().SetPosition(Vector3(0.f, 0.f, -10.f));
    Camera* camera = cam->AddComponent<Camera>();
    fx->SetStartColor(Color(0.2f, 0.4f, 0.6f, 1.f));
    fx->SetStartSize3D(Vector3(2.f, 0.5f, 1.f));
    fx->SetStartSpeed(0.f);
    fx->SetShapeRadius(0.f);
    fx->Bursts() = {{0.f, 1}};
    fx->Play();
    // Quads are built for a given camera, so the mesh is ready to read only after this call.
    fx->PrepareForCamera(*camera, true);
    const Mesh* mesh = fx->RenderMesh();
    ASSERT_NE(mesh, nullptr);
    int shown = 0;
    for (size_t q = 0; q < mesh->VertexCount(); q += 4) {
        // The mesh may hold more quads than live particles; the spare ones have zero alpha and are
        // passed over.
        if (mesh->Colors()[q].a == 0.f) continue;
        ++shown;
        EXPECT_EQ(Vector3(mesh->Colors()[q]), Vector3(0.2f, 0.4f, 0.6f));
        // The first edge of a quad is its width and the second its height, matching x = 2 and y =
        // 0.5 of the start size.
        EXPECT_FLOAT_EQ(glm::distance(mesh->Vertices()[q], mesh->Vertices()[q + 1]), 2.f);
        EXPECT_FLOAT_EQ(glm::distance(mesh->Vertices()[q + 1], mesh->Vertices()[q + 2]), 0.5f);
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(Particles, OnlyALiveEffectIsDrawn) {
    // Back from the effect at the origin: what a camera cannot see is not drawn.
    Object* camera = Object::Create("camera");
    camera->GetTransform().SetPosition(Vector3(0.f, 0.f, -10.f));
    // A solid background keeps the sky out of the draw count, so 0 and 1 below are the effect
    // alone.
    camera->AddComponent<Camera>()->SetClearFlags(CameraClear::SolidColor);
    host.Step(1);
    EXPECT_EQ(Engine::Current().System<RenderSystem>().LastFrameStats().drawCalls, 0);
    fx->Play();
    host.Step(1);
    EXPECT_EQ(Engine::Current().System<RenderSystem>().LastFrameStats().drawCalls, 1);
}

TEST_F(Particles, PlayOnAwakePlaysWhenTheObjectIsEnabled) {
    Object* o = Object::Create("awake");
    // Inactive before the component is added, so that enabling the object is what starts it.
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    EXPECT_FALSE(p->IsPlaying());
    o->SetActive(true);
    EXPECT_TRUE(p->IsPlaying());
    o->SetActive(false);
    // Disabling the object also drops its live particles at once, without waiting out their
    // lifetime.
    EXPECT_FALSE(p->IsAlive());
}

}  // namespace
