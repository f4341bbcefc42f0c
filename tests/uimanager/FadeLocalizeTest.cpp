// The fade cover and the label translation: a fade-call runs its action while the screen is
// fully covered and uncovers it afterwards, its waits hold while the time scale is 0, the
// manager without a cover runs actions at once; a Localize label translates its id once.
#include <gtest/gtest.h>

#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "framework/ui/FadeImage.h"
#include "framework/ui/Localize.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "tests/uimanager/UIManagerFixture.h"

using namespace Platform;
using TestSupport::UIManagerFixture;

TEST_F(UIManagerFixture, FadeCallActsWhileCoveredAndUncoversAfter) {
    Orvix::UI::FadeImage* fade = manager->m_fadeController;
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->GetObject().ActiveSelf()) << "hidden after initialisation";
    float alphaAtAction = -1.f;
    bool activeAtAction = false;
    manager->FadeCall([&] {
        alphaAtAction = fade->m_targetImage->Alpha();
        activeAtAction = fade->GetObject().ActiveInHierarchy();
    }, 0.5f);
    host.Step(20);
    EXPECT_EQ(alphaAtAction, -1.f) << "not before the cover is complete";
    host.Step(30);
    EXPECT_FLOAT_EQ(alphaAtAction, 1.f);
    EXPECT_TRUE(activeAtAction);
    host.Step(40);
    EXPECT_FALSE(fade->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(fade->m_targetImage->Alpha(), 0.f);

    // The waits are game time: with the time scale at 0 the action never comes.
    manager->FadeOut(0.3f, [&] { alphaAtAction = 2.f; });
    Time::SetScale(0.f);
    host.Step(60);
    EXPECT_NE(alphaAtAction, 2.f);
    EXPECT_NEAR(fade->m_targetImage->Alpha(), 1.f, 1e-3f) << "the cross-fade itself runs on real time";
    Time::SetScale(1.f);
    host.Step(30);
    EXPECT_EQ(alphaAtAction, 2.f);
    EXPECT_TRUE(fade->GetObject().ActiveSelf()) << "faded out: covering";
    manager->FadeSet(0.f);
    EXPECT_FALSE(fade->GetObject().ActiveSelf());

    // Without a cover the action runs at once.
    manager->m_fadeController = nullptr;
    int calls = 0;
    manager->FadeIn(1.f, [&calls] { ++calls; });
    manager->FadeCall([&calls] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(UIManagerFixture, OpenAndCloseAnimationsRunOnRealTime) {
    Time::SetScale(0.f);
    Orvix::UI::UILayer* reward = manager->Open("Reward");
    AlphaGroup* group = reward->GetObject().GetComponent<AlphaGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
    Settle(60);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.f) << "a paused game still animates its dialogs";
    reward->Close();
    Settle(30);
    EXPECT_FALSE(manager->IsOpen("Reward"));
    Time::SetScale(1.f);
}

TEST(UILocalize, TranslatesTheAuthoredIdOnceBeforeTheFirstFrame) {
    Orvix::Table::TextTable::SetLanguageOverride("de");
    auto table = Orvix::Table::TextTableFile::LoadAll();
    ASSERT_TRUE(table);
    Debug::SetStderrEnabled(false);
    table->Initialize();
    Debug::SetStderrEnabled(true);
    HeadlessHost host;
    Object* canvas = UI::CreateCanvas();
    Label* known = UI::CreateLabel(&canvas->GetTransform(), "ok");
    Label* unknown = UI::CreateLabel(&canvas->GetTransform(), "no_such_text");
    known->GetObject().AddComponent<Orvix::UI::Helper::Localize>();
    unknown->GetObject().AddComponent<Orvix::UI::Helper::Localize>();
    EXPECT_EQ(known->Text(), "ok") << "not before the first frame";
    host.Step();
    EXPECT_EQ(known->Text(), Orvix::Table::TextTable::Localize("ok"));
    EXPECT_NE(known->Text(), "ok");
    EXPECT_EQ(unknown->Text(), "no_such_text");
    known->SetText("changed");
    host.Step(3);
    EXPECT_EQ(known->Text(), "changed") << "translated once";
    Orvix::Table::TextTable::SetLanguageOverride("");
}
