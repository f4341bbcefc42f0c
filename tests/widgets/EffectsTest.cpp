// Pooled particle effects, fades of renderer materials, and objects kept upright.
#include "framework/core/ObjectPoolManager.h"
#include "framework/core/Scene.h"
#include "framework/tween/AlphaTweener.h"
#include "framework/ui/ParticleSystemPlayer.h"
#include "framework/ui/RotateLock.h"
#include "platform/core/Templates.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenTargets.h"
#include "tests/widgets/WidgetFixture.h"

using Orvix::ObjectPoolManager;
using Orvix::ParticleSystemPlayer;
using Platform::Object;

namespace {

using PlainFixture = WidgetTests::WidgetFixture;

// Checks effects whose end or isolation depends on shared objects: pooled particles, materials
// used by two renderers, and a child under a turning parent. The fixture registers a template with
// three particle systems of different lengths under one player, and the particle tests draw
// instances of it from the pool. The player starts the systems together and hands the whole object
// back when the longest is done or when it is stopped. The fade and rotation tests build their own
// objects and advance simulated time to look at the result.
struct EffectFixture : WidgetTests::WidgetFixture {
    EffectFixture() {
        Orvix::Scene::InitializeSingleton();
        Platform::Templates::Register("WidgetTest/Burst", [](Object& root) {
            // The longest system is neither first nor last, so a player that timed itself by
            // either end of the list would return too early.
            for (float seconds : {0.5f, 1.2f, 0.25f}) {
                Object* child = Object::Create("system", &root.GetTransform());
                auto* system = child->AddComponent<Platform::ParticleSystem>();
                system->SetDuration(seconds);
                // Nothing starts by itself, so a system found playing was started by the player.
                system->SetPlayOnAwake(false);
            }
            root.AddComponent<ParticleSystemPlayer>();
        });
        burst = Platform::Templates::Find("WidgetTest/Burst");
    }
    const Platform::Template* burst = nullptr;
};

TEST_F(EffectFixture, AParticlePlayerGoesBackToThePoolWhenItsLongestSystemEnds) {
    // The second round covers reuse: a player that kept its finished state from the first round
    // would not start again.
    for (int round = 0; round < 2; ++round) {  // and plays again when the pool hands it out again
        Object* effect = ObjectPoolManager::InstantiateWithPool(burst, Platform::Vector3(0.f));
        ASSERT_NE(effect, nullptr);
        auto* player = effect->GetComponent<ParticleSystemPlayer>();
        EXPECT_TRUE(player->IsPlaying());
        std::vector<Platform::ParticleSystem*> systems;
        effect->GetComponentsInChildren(systems, true);
        for (auto* s : systems) EXPECT_TRUE(s->IsPlaying()) << round;
        // Checked from both sides of 1.2 s: two frames before it the effect is still active, and
        // one frame after it the effect has gone back.
        Seconds(1.2 - 2 * WidgetTests::STEP);
        EXPECT_TRUE(effect->ActiveSelf()) << round;
        Seconds(3 * WidgetTests::STEP);
        EXPECT_FALSE(effect->ActiveSelf()) << round;
        // Being inactive is not enough; the pool must also have it on record as returned.
        EXPECT_FALSE(ObjectPoolManager::Instance()->IsHandedOut(*effect)) << round;
    }
}

TEST_F(EffectFixture, StopReturnsAtOnceAndColourReachesOnlyTheChosenSystems) {
    Object* effect = ObjectPoolManager::InstantiateWithPool(burst, Platform::Vector3(0.f));
    auto* player = effect->GetComponent<ParticleSystemPlayer>();
    std::vector<Platform::ParticleSystem*> systems;
    effect->GetComponentsInChildren(systems, true);
    // Only the listed systems take the colour. The other two still play, with the start colour
    // they had.
    player->m_coloringTargets = {systems[1]};
    const Platform::Color red(1.f, 0.f, 0.f, 1.f);
    player->PlayWithColor(red);
    EXPECT_EQ(systems[1]->StartColor(), red);
    EXPECT_NE(systems[0]->StartColor(), red);
    player->Stop();
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_FALSE(player->IsPlaying());
    // Stopping ends the systems themselves too, so none is still running when the object is next
    // handed out.
    for (auto* s : systems) EXPECT_FALSE(s->IsPlaying());
    player->Stop();  // already back in the pool: nothing more happens
    EXPECT_FALSE(ObjectPoolManager::Instance()->IsHandedOut(*effect));
}

TEST_F(PlainFixture, AFadeOfARendererFadesItsOwnMaterialOnly) {
    // Both renderers start on this one material, so a fade written straight into it would show on
    // both objects.
    auto shared = Platform::Material::Create("Tavrin/Transparent");
    shared->SetColor(Platform::Color(0.2f, 0.4f, 0.6f, 1.f));
    Object* a = Object::Create("a");
    Object* b = Object::Create("b");
    auto* ra = a->AddComponent<Platform::MeshRenderer>(shared);
    auto* rb = b->AddComponent<Platform::MeshRenderer>(shared);
    // The target alpha comes first here and the duration second: down to 0.25 in half a second.
    Platform::TweenHandle fade = Platform::Tween::Fade(*a, 0.25f, 0.5f);
    ASSERT_TRUE(fade.IsActive());
    Seconds(0.6);
    EXPECT_FLOAT_EQ(ra->GetMaterial().GetColor().a, 0.25f);
    EXPECT_FLOAT_EQ(ra->GetMaterial().GetColor().r, 0.2f);  // only the alpha moves
    EXPECT_FLOAT_EQ(shared->GetColor().a, 1.f);
    // Fading a gave only a its own material; b still uses the shared one.
    EXPECT_FALSE(rb->HasOwnMaterial());

    // This call takes the duration before the target, the reverse of Tween::Fade: half a second
    // down to 0.
    auto* tweener = Orvix::Tween::AlphaTweener::Begin(*b, 0.5f, 0.f);
    ASSERT_NE(tweener, nullptr);
    // The start is read from what b shows now, which is still 1 because the fade of a did not
    // reach the shared material.
    EXPECT_FLOAT_EQ(tweener->from, 1.f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(rb->GetMaterial().GetColor().a, 0.f);
    EXPECT_FLOAT_EQ(shared->GetColor().a, 1.f);

    // A fade whose renderer goes away stops instead of touching it.
    Platform::TweenHandle orphan = Platform::Tween::Fade(*a, 1.f, 1.f);
    // The fade has most of its second left when its object goes. From here on ra must not be used,
    // since its renderer went with a.
    Object::Destroy(a);
    Seconds(0.2);
    EXPECT_FALSE(orphan.IsActive());
}

TEST_F(PlainFixture, RotateLockKeepsTheWorldRotationNone) {
    Object* parent = Object::Create("spinner");
    Object* child = Object::Create("label", &parent->GetTransform());
    child->AddComponent<Orvix::UI::Helper::RotateLock>();
    Platform::Tween::Rotate(parent->GetTransform(), Platform::Vector3(0.f, 270.f, 45.f), 1.f);
    for (int i = 0; i < 10; ++i) {
        Seconds(0.1);
        const Platform::Quaternion q = child->GetTransform().Rotation();
        // A unit quaternion with w at 1 or -1 means no rotation; q and -q describe the same one,
        // hence the absolute value.
        EXPECT_NEAR(std::fabs(q.w), 1.f, 1e-5f) << i;
    }
    // Without this check the test would also pass if the parent had stood still.
    EXPECT_GT(std::fabs(parent->GetTransform().Rotation().y), 0.1f);  // the parent did turn
}

}  // namespace
