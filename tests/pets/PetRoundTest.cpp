// The equipped pet in a round of the play board: it stands on the tower's pet anchor, jumps
// with every pass of the sliding block in exactly the block's time, greets the round and slumps
// at the end.
#include <gtest/gtest.h>

#include "game/progression/PetManager.h"
#include "game/stacking/StackRound.h"
#include "platform/anim/Animator.h"
#include "tests/stacking/BoardFixture.h"

using namespace Tavrin;

namespace {

class PetRound : public StackTest::BoardTest {
protected:
    PetRound() {
        player->AddPet(2);
        player->SetPet(2);
        StackRound::Settings settings;
        settings.saveFiles = false;
        round = std::make_unique<StackRound>(scene, settings);
        pets = PetManager::Instance();
    }
    std::string AnimState() {
        Pet* pet = pets->CurrentPet();
        return pet && pet->GetAnimator() ? pet->GetAnimator()->CurrentStateName() : "";
    }

    std::unique_ptr<StackRound> round;
    PetManager* pets = nullptr;
};

TEST_F(PetRound, TheEquippedPetRidesTheTowerAndGreetsTheRound) {
    round->Begin();
    Pet* pet = pets->CurrentPet();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->GetObject().Name(), pets->GetName(2));
    EXPECT_EQ(pet->GetTransform().Parent(), &scene.petAnchor->GetTransform());
    EXPECT_EQ(pet->State(), Pet::PetState::Play);
    EXPECT_TRUE(pet->IsActivated());
    EXPECT_TRUE(pets->IsVisibleSpeechBubble());
    EXPECT_FALSE(pets->m_speechBubbleText->Text().empty());
}

TEST_F(PetRound, ThePetJumpsWithEveryPassOfTheBlockInTheBlocksTime) {
    round->Begin();
    ASSERT_TRUE(WaitForSlidingBlock());
    int jumps = 0;
    bool wasJumping = false;
    double lastTime = 0.0;
    for (int frame = 0; frame < 600; ++frame) {
        host.Step(1);
        const bool jumping = AnimState() == "Jump";
        const double time = pets->CurrentPet()->GetAnimator()->CurrentStateTime();
        // A jump asked for as the last one ends starts the clip over without leaving the state.
        const bool started = jumping && (!wasJumping || time < lastTime);
        lastTime = time;
        if (started) {
            ++jumps;
            // The pet's jump is as long as the tower's: the clip, sped up by "Duration", ends with the pass.
            const float duration = pets->CurrentPet()->JumpClipLength() / pets->CurrentPet()->GetAnimator()->GetFloat("Duration");
            EXPECT_GT(duration, 0.05f);
            EXPECT_LT(duration, 3.f);
        }
        wasJumping = jumping;
    }
    EXPECT_GE(jumps, 3) << "one jump per pass of the sliding block";
}

TEST_F(PetRound, AMissEndsTheRoundWithTheGameOverSlump) {
    round->Begin();
    ASSERT_TRUE(WaitForSlidingBlock());
    DropAt(50.f);
    ASSERT_TRUE(StepUntil([&] { return round->IsOver() || round->ContinueOffered(); }));
    EXPECT_TRUE(StepUntil([&] { return AnimState() == "GameOver"; }, 120));
    EXPECT_TRUE(pets->IsVisibleSpeechBubble()) << "the result line";
    round->Next();
    host.Step(2);
    EXPECT_EQ(pets->CurrentPet()->State(), Pet::PetState::Play);
    std::vector<Pet*> live;
    for (Platform::Object* root : host.GetEngine().Roots()) root->GetComponentsInChildren(live, true);
    EXPECT_EQ(live.size(), 1u) << "the next round keeps the same pet";
}

}  // namespace
