/*
 * Drives PetManager through the fixture: drawing an unowned pet, looking up ids, equipping and
 * swapping pets, and the speech bubble above the anchor. Changes are made through the player's
 * profile, a broadcast or SetPet, and the tests then step frames to see the animations through.
 * State such as the current pet is checked right after the call, while scale, destruction and
 * bubble visibility are checked after a stated time, so these tests depend on the animation
 * lengths.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "framework/core/EventMessenger.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "tests/pets/PetFixture.h"

using namespace Tavrin;
using PetTests::PetFixture;
using Platform::Vector3;

namespace {

TEST_F(PetFixture, TheRandomUnownedPetIsNeverAnOwnedOne) {
    // Four templates with 0 and 2 owned: 1 or 3, and both come up.
    pets->m_petTemplates.resize(4);
    player->AddPet(0);
    player->AddPet(2);
    std::set<int> drawn;
    // With two equally likely ids, the chance that 200 draws miss one of them is negligible, so
    // comparing the whole set checks both that owned pets stay out and that each unowned one can
    // come up.
    for (int i = 0; i < 200; ++i) drawn.insert(pets->GetRandomFromUnownedList());
    EXPECT_EQ(drawn, (std::set<int>{1, 3}));
    player->AddPet(1);
    player->AddPet(3);
    // -1 means there is nothing left to draw, the same value as for an empty template list.
    EXPECT_EQ(pets->GetRandomFromUnownedList(), -1);
    pets->m_petTemplates.clear();
    EXPECT_EQ(pets->GetRandomFromUnownedList(), -1) << "no pets at all";
}

TEST_F(PetFixture, IdsOutsideTheTemplatesYieldNothing) {
    // One below the range, the first id past its end, and one far outside.
    for (int id : {-1, pets->Count(), 1000}) {
        EXPECT_EQ(pets->FindTemplate(id), nullptr) << id;
        EXPECT_EQ(pets->GetName(id), "") << id;
        EXPECT_EQ(pets->InstantiatePet(id), nullptr) << id;
    }
    EXPECT_EQ(pets->GetName(0), pets->FindTemplate(0)->name);
}

TEST_F(PetFixture, ActivatingTwiceWithTheSameEquippedPetMakesItOnce) {
    EXPECT_EQ(pets->CurrentPetId(), -1);
    pets->ActivatePet();
    EXPECT_EQ(pets->CurrentPet(), nullptr) << "a profile without a pet leaves the anchor empty";
    player->AddPet(3);
    player->SetPet(3);
    pets->ActivatePet();
    // The frame between the two calls gives the first pet time to settle in, so the second call
    // meets an existing pet, as it would in play.
    host.Step(1);
    pets->ActivatePet();
    host.Step(1);
    EXPECT_EQ(LivePets(), 1);
    Pet* pet = pets->CurrentPet();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pets->CurrentPetId(), 3);
    EXPECT_EQ(pet->GetObject().Name(), pets->GetName(3));
    EXPECT_EQ(pet->State(), Pet::PetState::Ready);
    EXPECT_TRUE(pet->IsActivated());
    EXPECT_EQ(pet->GetTransform().Parent(), &anchor->GetTransform());
}

TEST_F(PetFixture, ActivatingSetsAPlayingPetBackToReady) {
    player->AddPet(1);
    player->SetPet(1);
    pets->ActivatePet();
    pets->CurrentPet()->SetState(Pet::PetState::Play);
    // State and activation are both spoiled by hand, so the second ActivatePet has to restore each
    // of them even though the equipped id has not changed.
    pets->CurrentPet()->SetActivated(false);
    pets->ActivatePet();
    EXPECT_EQ(pets->CurrentPet()->State(), Pet::PetState::Ready);
    EXPECT_TRUE(pets->CurrentPet()->IsActivated());
}

TEST_F(PetFixture, AnEquippedPetChangeBroadcastSwapsThePet) {
    player->AddPet(0);
    player->SetPet(0);
    // No frame is stepped before the checks: the manager must react within the broadcast itself.
    EventMessenger::Broadcast(Message::UpdatePet);
    ASSERT_NE(pets->CurrentPet(), nullptr);
    EXPECT_EQ(pets->CurrentPetId(), 0);
    player->AddPet(5);
    player->SetPet(5);
    EventMessenger::Broadcast(Message::UpdatePet);
    EXPECT_EQ(pets->CurrentPetId(), 5);
}

TEST_F(PetFixture, SwappingFliesTheOldPetAwayAndPopsTheNewOneIn) {
    pets->SetPet(0);
    Run(0.1f);
    Pet* old = pets->CurrentPet();
    ASSERT_NE(old, nullptr);
    // The reference turns false when the object is destroyed, which the raw pointer old cannot
    // show. Read old only while this still holds.
    const Platform::Ref<Platform::Object> oldObject(&old->GetObject());
    const float startY = old->GetTransform().Position().y;
    // Mid pop-in: the fly-away takes over.
    pets->SetPet(4);
    Pet* fresh = pets->CurrentPet();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(old->IsActivated());
    EXPECT_TRUE(fresh->IsActivated());
    EXPECT_EQ(fresh->State(), Pet::PetState::Ready);
    // The new pet starts at scale zero on the anchor and grows from there, while the old one is
    // still leaving.
    EXPECT_EQ(fresh->GetTransform().LocalScale(), Vector3(0.f));
    EXPECT_EQ(fresh->GetTransform().LocalPosition(), Vector3(0.f));
    // 27 frames after the swap the old pet must still exist, though small and high up; 12 frames
    // later it must be gone. A change to the fly-away time has to keep its end between these two
    // points.
    Run(0.45f);
    ASSERT_TRUE(oldObject);
    EXPECT_LT(old->GetTransform().LocalScale().x, 0.3f);
    EXPECT_GT(old->GetTransform().Position().y, startY + 5.f) << "it flies up";
    Run(0.2f);
    EXPECT_FALSE(oldObject) << "the old pet is destroyed once it has shrunk";
    EXPECT_EQ(fresh->GetTransform().LocalScale(), Vector3(1.f));
    EXPECT_EQ(LivePets(), 1);
}

TEST_F(PetFixture, AnIdWithoutATemplateEmptiesTheAnchor) {
    pets->SetPet(2);
    Run(0.6f);
    pets->SetPet(-1);
    // The manager forgets the pet at once, although its object stays in the scene until the
    // fly-away ends; hence the wait before LivePets is compared with 0.
    EXPECT_EQ(pets->CurrentPet(), nullptr);
    EXPECT_EQ(pets->CurrentPetId(), -1);
    Run(0.6f);
    EXPECT_EQ(LivePets(), 0);
    // Count() is the first id without a template at the upper end.
    pets->SetPet(pets->Count());
    EXPECT_EQ(pets->CurrentPet(), nullptr);
}

// --- the speech bubble ---

class SpeechBubble : public PetFixture {
protected:
    // Replaces the shipped speeches with three situations: Playing has two lines, Result has an
    // entry without lines, and Record has no entry at all.
    SpeechBubble() {
        pets->m_speeches = {{PetManager::SpeechType::Playing, {"speech_playing_1", "speech_playing_2"}},
                            {PetManager::SpeechType::Result, {}}};
    }
    bool Shown() const { return pets->IsVisibleSpeechBubble(); }
    // Works out the bubble's place independently of the manager: a point above the anchor by twice
    // its vertical scale, projected to the canvas. With the anchor at height 3.25 and scale 0.5
    // that point is at 4.25. It is computed afresh on each call, so it follows an anchor that
    // moves.
    Vector3 ExpectedPlace() const {
        const Platform::Transform& a = anchor->GetTransform();
        return Orvix::UI::UIManager::Instance()->WorldToCanvasPosition(a.Position() + Vector3(0.f, 2.f * a.LocalScale().y, 0.f));
    }
};

TEST_F(SpeechBubble, StartsHiddenAndShowsALineOfTheKindAsked) {
    EXPECT_FALSE(bubble->ActiveSelf());
    EXPECT_EQ(bubble->GetTransform().LocalScale(), Vector3(0.f));
    pets->ShowSpeech(PetManager::SpeechType::Playing, 2.f);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(bubble->ActiveSelf());
    const std::string& text = pets->m_speechBubbleText->Text();
    // The line is picked from the two at hand, so either is right.
    EXPECT_TRUE(text == "speech_playing_1" || text == "speech_playing_2") << text;
    Run(0.4f);
    EXPECT_EQ(bubble->GetTransform().LocalScale(), Vector3(1.f));
}

TEST_F(SpeechBubble, AKindWithoutLinesOrWithoutAnEntryShowsNothing) {
    pets->ShowSpeech(PetManager::SpeechType::Result);
    pets->ShowSpeech(PetManager::SpeechType::Record);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(bubble->ActiveSelf());
    EXPECT_EQ(pets->m_speechBubbleText->Text(), "");
}

TEST_F(SpeechBubble, ASecondLineRestartsTheTimer) {
    pets->ShowSpeech(PetManager::SpeechType::Playing, 2.f);
    // The first line would end at 2.0 s and the second, shown at 1.0 s, at 3.0 s. The check at 2.9
    // s therefore fails if the first timer is still running, and the one at 3.1 s fails if the
    // times were added up.
    Run(1.f);
    pets->ShowSpeech(PetManager::SpeechType::Playing, 2.f);
    Run(1.9f);
    EXPECT_TRUE(Shown()) << "2.9 s after the first line, 1.9 s after the second";
    Run(0.2f);
    EXPECT_FALSE(Shown());
    // Shown() turns false when the time is up, but the object stays active until it has shrunk, so
    // the two must be checked separately.
    EXPECT_TRUE(bubble->ActiveSelf()) << "still shrinking";
    Run(0.4f);
    EXPECT_FALSE(bubble->ActiveSelf());
    EXPECT_FLOAT_EQ(pets->VisibleTime(), 0.f);
}

TEST_F(SpeechBubble, ALineRightAfterAHideStaysUp) {
    pets->ShowSpeechBubble("first", 2.f);
    Run(0.5f);
    pets->HideSpeech();
    // Short enough that the second line arrives while the first is still shrinking.
    Run(0.1f);
    pets->ShowSpeechBubble("second", 2.f);
    // Long enough for the interrupted shrinking to have reached its end, where it would have
    // switched the bubble off.
    Run(0.5f);
    EXPECT_TRUE(bubble->ActiveSelf()) << "the shrinking of the hidden line must not switch the new one off";
    EXPECT_EQ(bubble->GetTransform().LocalScale(), Vector3(1.f));
    EXPECT_EQ(pets->m_speechBubbleText->Text(), "second");
}

TEST_F(SpeechBubble, HidingAHiddenBubbleDoesNothing) {
    pets->HideSpeech();
    host.Step(30);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(bubble->ActiveSelf());
}

TEST_F(SpeechBubble, FloatsAboveThePetAnchorWhateverPetIsOnIt) {
    pets->SetPet(0);
    pets->ShowSpeechBubble("hello", 3.f);
    host.Step(2);
    EXPECT_EQ(bubble->GetTransform().LocalPosition(), ExpectedPlace());
    // Equipping another pet while the line shows keeps the bubble where the anchor is.
    pets->SetPet(6);
    // The anchor is moved and scaled while the line is up, so a place computed once when the line
    // was shown would no longer match.
    anchor->GetTransform().SetPosition(Vector3(0.f, 3.25f, 0.f));
    anchor->GetTransform().SetLocalScale(Vector3(0.5f));
    host.Step(2);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(bubble->GetTransform().LocalPosition(), ExpectedPlace());
    // Makes the comparisons above meaningful: a bubble left at the origin would match an expected
    // place of zero.
    EXPECT_NE(ExpectedPlace(), Vector3(0.f));
}

TEST_F(SpeechBubble, IsPlacedInTheFrameItTimesOut) {
    // Shorter than one frame of 1/60 s, so the line runs out in the very step that should also
    // move the bubble to the anchor's new position.
    pets->ShowSpeechBubble("bye", 0.01f);
    anchor->GetTransform().SetPosition(Vector3(1.f, 2.f, 3.f));
    host.Step(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(bubble->GetTransform().LocalPosition(), ExpectedPlace());
}

}  // namespace

namespace {

// The lines are looked up once per language; lines changed since are shown as they are now.
TEST_F(SpeechBubble, NewLinesAreShownNotTheOnesLookedUpBefore) {
    // The first call makes the manager look up the lines, so the replacement below meets an
    // already filled lookup.
    pets->ShowSpeech(PetManager::SpeechType::Playing, 2.f);
    // A single line leaves no choice to chance, so the text can be compared exactly.
    pets->m_speeches = {{PetManager::SpeechType::Playing, {"speech_record_1"}}};
    pets->ShowSpeech(PetManager::SpeechType::Playing, 2.f);
    EXPECT_EQ(pets->m_speechBubbleText->Text(), "speech_record_1");
}

}  // namespace
