/*
 * Puts pets through their animator, sound, colours and scale on a headless host, reading the
 * result after stepped frames. Tests take a pet either from the manager by id or, where the clip
 * names matter, build one by hand around a controller of their own. A requested animation shows in
 * the state name only once a frame has run, so requests are followed by a step before the state is
 * read. Timings are measured in game seconds and are therefore exact only to about a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/services/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "platform/render/MeshRenderer.h"
#include "tests/pets/PetFixture.h"

using namespace Tavrin;
using PetTests::PetFixture;

namespace {

class PetBehaviour : public PetFixture {
protected:
    // A null pet is reported with EXPECT because gtest's ASSERT macros need a function returning
    // void. The failure therefore doesn't stop the caller.
    Pet* Make(int id = 0) {
        Pet* pet = pets->InstantiatePet(id);
        EXPECT_NE(pet, nullptr);
        host.Step(1);
        return pet;
    }
    static const std::string& StateOf(Pet& pet) { return pet.GetAnimator()->CurrentStateName(); }
    // Game seconds from now until the pet's animator leaves `state` (-1 if it stays `limit` s).
    float SecondsIn(Pet& pet, const char* state, float limit = 10.f) {
        // Time the pet already spent in the state before the call isn't counted, and the result is
        // a whole number of frames. A pet that isn't in the state gives 0 at once.
        const double start = host.GetEngine().GameTime();
        while (StateOf(pet) == state) {
            if (host.GetEngine().GameTime() - start > limit) return -1.f;
            host.Step(1);
        }
        return static_cast<float>(host.GetEngine().GameTime() - start);
    }
};

TEST_F(PetBehaviour, TheAnimatorStaysOffUntilTheStateIsFirstSet) {
    Pet* pet = Make();
    ASSERT_NE(pet->GetAnimator(), nullptr);
    EXPECT_FALSE(pet->GetAnimator()->Enabled());
    EXPECT_EQ(pet->State(), Pet::PetState::Show);
    // Moving the clock on by a second separates creation from the first SetState, so the check of
    // LatestIdleTime shows that SetState itself stamps the current time.
    Run(1.f);
    pet->SetState(Pet::PetState::Play);
    EXPECT_TRUE(pet->GetAnimator()->Enabled());
    EXPECT_EQ(pet->State(), Pet::PetState::Play);
    EXPECT_FLOAT_EQ(pet->LatestIdleTime(), Platform::Time::Elapsed());
}

class JumpDuration : public PetBehaviour, public testing::WithParamInterface<float> {};

TEST_P(JumpDuration, TheJumpLastsExactlyAsLongAsTheTowerJump) {
    const float duration = GetParam();
    Pet* pet = Make();
    pet->SetState(Pet::PetState::Play);
    pet->Jump(duration);
    // "Duration" acts as a playback speed, not a length: the clip's length over the wanted
    // seconds. A 0.4 s clip asked to last 0.5 s would get 0.8.
    EXPECT_FLOAT_EQ(pet->GetAnimator()->GetFloat("Duration"), pet->JumpClipLength() / duration);
    host.Step(1);
    ASSERT_EQ(StateOf(*pet), "Jump");
    // It entered Jump in that frame and leaves on the frame after the clip's end.
    const float inJump = SecondsIn(*pet, "Jump") + 1.f / 60.f;
    // The allowance of two and a half frames is about 0.04 s, small even against the shortest case
    // of 0.25 s.
    EXPECT_NEAR(inJump, duration, 2.5f / 60.f);
}

// The longest jump is eight times the shortest, so a fixed playback speed couldn't satisfy all the
// cases.
INSTANTIATE_TEST_SUITE_P(Seconds, JumpDuration, testing::Values(0.25f, 0.5f, 0.9f, 2.f));

// Zero seconds would divide by zero and negative ones would give a negative speed, so Jump must
// leave both the state and the "Duration" parameter as they were.
TEST_F(PetBehaviour, AJumpOfNoTimePlaysNothing) {
    Pet* pet = Make();
    pet->SetState(Pet::PetState::Play);
    const float before = pet->GetAnimator()->GetFloat("Duration");
    pet->Jump(0.f);
    pet->Jump(-1.f);
    host.Step(1);
    EXPECT_EQ(StateOf(*pet), "Idle");
    EXPECT_FLOAT_EQ(pet->GetAnimator()->GetFloat("Duration"), before);
}

// A pet of one box whose controller has the given clips (each 0.1 s per character of its name).
Pet* PetWithClips(const std::vector<std::string>& clips) {
    auto controller = std::make_shared<Platform::AnimatorController>();
    controller->AddParameter("Jump", Platform::AnimatorParameterType::Trigger);
    controller->AddParameter("Duration", Platform::AnimatorParameterType::Float, 1.f);
    for (const std::string& name : clips) {
        Platform::AnimationClip clip;
        clip.name = name;
        // The length encodes the name, so a test can tell which clip was picked: "Jump" gives 0.4
        // s and "Jump_Big" 0.8 s.
        clip.length = 0.1f * static_cast<float>(name.size());
        controller->AddClip(clip);
    }
    // The clips are only listed in the controller, with no state playing them. This state refers
    // to none of them, so the controller can be built even from an empty list.
    controller->AddState("Still", -1);
    EXPECT_TRUE(controller->Build());
    Platform::Object* root = Platform::Object::Create("pet_test");
    // The root stays inactive until the model and its animator hang under it, so the pet becomes
    // active only as a complete object.
    root->SetActive(false);
    auto* pet = root->AddComponent<Pet>();
    Platform::Object::Create("Model", &root->GetTransform())->AddComponent<Platform::Animator>(controller);
    root->SetActive(true);
    return pet;
}

// A name matches if it is exactly "Jump" or contains "Jump_", with case mattering, and the first
// match in list order wins. In the second case "IdleJump" is passed over and "Jump_Big" beats the
// later "Jump", giving 0.8. "jump" and "Jumping" match neither form, so the length is 0.
TEST_F(PetBehaviour, TheJumpClipIsTheFirstNamedJumpOrHoldingJumpUnderscore) {
    const struct {
        std::vector<std::string> clips;
        float length;
    } cases[] = {
        {{"Idle", "Jump"}, 0.4f},
        {{"IdleJump", "Jump_Big", "Jump"}, 0.8f},
        {{"Pet|Jump_01"}, 1.1f},
        {{"IdleJump", "jump", "Jumping"}, 0.f},
        {{}, 0.f},
    };
    for (const auto& c : cases) {
        Pet* pet = PetWithClips(c.clips);
        EXPECT_NEAR(pet->JumpClipLength(), c.length, 1e-6f) << (c.clips.empty() ? "no clips" : c.clips.front());
    }
}

// With no matching clip the length is 0, and 0 / 0.5 is 0. The parameter starts at 1, so reading 0
// proves that Jump did write it.
TEST_F(PetBehaviour, APetWithoutAJumpClipJumpsWithDurationZero) {
    Pet* pet = PetWithClips({"Idle", "Hop"});
    pet->SetState(Pet::PetState::Play);
    pet->Jump(0.5f);
    EXPECT_FLOAT_EQ(pet->GetAnimator()->GetFloat("Duration"), 0.f);
}

TEST_F(PetBehaviour, IdleHopsOnlyWhileReadyAtMostEveryTwoSecondsAboutHalfTheTime) {
    int checks = 0, hops = 0;
    // Fixed seeds make the random hops repeatable, and the remainder cycles through the pet ids.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Platform::Random::Seed(seed);
        Pet* pet = Make(static_cast<int>(seed % static_cast<uint64_t>(pets->Count())));
        pet->SetState(Pet::PetState::Ready);
        // A time well in the past lets the first hop pass the spacing check.
        double lastHop = -10.0;
        float lastCheck = pet->LatestIdleTime();
        for (int frame = 0; frame < 60 * 40; ++frame) {
            host.Step(1);
            // The pet stamps LatestIdleTime at each idle check, whether or not it hops, so a
            // changed stamp counts one check.
            if (pet->LatestIdleTime() != lastCheck) {
                EXPECT_GE(pet->LatestIdleTime() - lastCheck, Pet::IDLE_CHECK - 1e-4f);
                lastCheck = pet->LatestIdleTime();
                ++checks;
            }
            // Only the first frame of a hop passes the time test. Without it, each frame of the
            // same hop would count as another.
            if (StateOf(*pet) == "IdleJump" && pet->GetAnimator()->CurrentStateTime() <= 1.0 / 60.0 + 1e-6) {
                const double now = host.GetEngine().GameTime();
                EXPECT_GE(now - lastHop, Pet::IDLE_CHECK - 1e-3);
                lastHop = now;
                ++hops;
            }
        }
        // In play the pet never hops by itself (once a hop under way has ended).
        pet->SetState(Pet::PetState::Play);
        Run(1.f);
        for (int frame = 0; frame < 60 * 10; ++frame) {
            host.Step(1);
            ASSERT_NE(StateOf(*pet), "IdleJump");
        }
        Platform::Object::Destroy(&pet->GetObject());
    }
    // Forty seconds hold about twenty checks two seconds apart. One is allowed to fall past the
    // end, leaving 19 for each of the 12 pets, or 228.
    EXPECT_GE(checks, 12 * 19);
    // For 228 even chances the standard deviation of the share is about 0.033, so 0.1 is roughly
    // three of them.
    EXPECT_NEAR(static_cast<double>(hops) / checks, 0.5, 0.1);
}

// Activation is separate from the animation: Rewarded turns it on and Standby turns it off. The
// three-second runs show that cheering and slumping hold instead of falling back to idle.
TEST_F(PetBehaviour, EachReactionPlaysItsAnimation) {
    Pet* pet = Make();
    pet->SetState(Pet::PetState::Show);
    pet->Rewarded();
    host.Step(1);
    EXPECT_TRUE(pet->IsActivated());
    EXPECT_EQ(StateOf(*pet), "Rewarded");
    Run(3.f);
    EXPECT_EQ(StateOf(*pet), "Rewarded") << "the cheering goes on until something else is asked";
    pet->Standby();
    host.Step(1);
    EXPECT_FALSE(pet->IsActivated());
    EXPECT_EQ(StateOf(*pet), "Idle");
    pet->GameOver();
    host.Step(1);
    EXPECT_EQ(StateOf(*pet), "GameOver");
    Run(3.f);
    EXPECT_EQ(StateOf(*pet), "GameOver") << "the pet stays slumped";
}

TEST_F(PetBehaviour, OnlyTheLivePetSoundsItsTakeOff) {
    Orvix::Sound::SoundManager::SetSoundOptionQuery([] { return true; });
    Orvix::Sound::SoundManager::SetDebugModeQuery([] { return false; });
    auto* sound = Platform::Object::Create("Sound")->AddComponent<Orvix::Sound::SoundManager>();
    // The sound is 22050 samples at 22050 Hz, so it lasts one second and is still playing when the
    // voices are counted 0.3 s after the jump.
    sound->m_uiSfx.push_back({"jump", 1.f, Platform::AudioClip::FromSamples("jump", std::vector<float>(22050, 0.1f), 1, 22050)});
    sound->Initialize(nullptr);
    auto& audio = host.GetEngine().System<Platform::AudioSystem>();
    Pet* pet = Make();
    pet->SetState(Pet::PetState::Play);
    const int quiet = audio.ActiveVoices();
    pet->SetActivated(false);
    pet->Jump(0.5f);
    Run(0.6f);
    EXPECT_EQ(audio.ActiveVoices(), quiet) << "a shop element jumps silently";
    pet->SetActivated(true);
    pet->Jump(0.5f);
    Run(0.3f);
    EXPECT_EQ(audio.ActiveVoices(), quiet + 1);
    // The queries are static and would outlast this test, so they are cleared for the tests that
    // follow.
    Orvix::Sound::SoundManager::SetSoundOptionQuery(nullptr);
    Orvix::Sound::SoundManager::SetDebugModeQuery(nullptr);
}

// Both pets have the same id, so a tint written into a material they share would show on the
// second one too.
TEST_F(PetBehaviour, TintingAPetTintsAllOfItsBoxesAndNoOtherPet) {
    Pet* a = Make(0);
    Pet* b = Make(0);
    a->SetColor(Platform::Color(0.f, 0.f, 0.f, 1.f));
    std::vector<Platform::Renderer*> renderers;
    a->GetObject().GetComponentsInChildren(renderers, true);
    // Guards against a loop over no renderers, which would pass without checking anything.
    ASSERT_GT(renderers.size(), 4u);
    for (Platform::Renderer* r : renderers) {
        EXPECT_EQ(r->SharedMaterial()->GetColor("_Color"), Platform::Color(0.f, 0.f, 0.f, 1.f));
        EXPECT_TRUE(r->CastShadows());
    }
    std::vector<Platform::Renderer*> others;
    b->GetObject().GetComponentsInChildren(others, true);
    for (Platform::Renderer* r : others) EXPECT_EQ(r->SharedMaterial()->GetColor("_Color"), Platform::Color(1.f));
    EXPECT_EQ(a->GetColor(), Platform::Color(0.f, 0.f, 0.f, 1.f));
}

// Setting "Duration" to the clip's own length makes the jump last exactly one second. The first
// scale check comes after 55 frames, about 0.92 s, and the second after 79, about 1.32 s, by when
// the crouch must have reached its full shape.
TEST_F(PetBehaviour, ReadyToFeverJumpsForASecondThenCrouches) {
    Pet* pet = Make();
    pet->SetState(Pet::PetState::Play);
    pet->ReadyToFever();
    EXPECT_FLOAT_EQ(pet->GetAnimator()->GetFloat("Duration"), pet->JumpClipLength());
    host.Step(1);
    EXPECT_EQ(StateOf(*pet), "Jump");
    Run(0.9f);
    EXPECT_EQ(pet->GetTransform().LocalScale(), Platform::Vector3(1.f)) << "still the first second";
    Run(0.4f);
    const Platform::Vector3 s = pet->GetTransform().LocalScale();
    EXPECT_NEAR(s.x, 1.1f, 1e-4f);
    EXPECT_NEAR(s.y, 0.8f, 1e-4f);
    EXPECT_NEAR(s.z, 1.f, 1e-4f);
}

}  // namespace
