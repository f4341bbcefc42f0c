// Counting labels and sliding gauges: where they end, how they get there, and the tick sounds.
#include <string>
#include <vector>

#include "framework/services/SoundManager.h"
#include "framework/ui/ProgressivePoint.h"
#include "framework/ui/ProgressiveSlider.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/runtime/Culture.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "tests/widgets/WidgetFixture.h"

using Orvix::Sound::SoundManager;
using Orvix::UI::Helper::ProgressivePoint;
using Orvix::UI::Helper::ProgressiveSlider;
using Platform::Object;

namespace {

// Runs number labels and gauges from one value to another and checks each frame on the way as well
// as the end. The point fixture adds a sound manager, so the ticks of a count can be heard as a
// rise in the number of active voices, and fixes the culture, so the grouping of digits is known.
// A SetValue call shows the start at once, and stepping frames then moves the value until
// IsProgressing turns false. InitValue sets a value with no movement. The sound queries and the
// culture are process-wide and are cleared when the fixture ends.
struct PointFixture : WidgetTests::WidgetFixture {
    PointFixture() {
        SoundManager::SetSoundOptionQuery([] { return true; });
        SoundManager::SetDebugModeQuery([] { return false; });
        Platform::Culture::SetCurrent("en-US");
        host.Step(1);
        sound = Object::Create("Sound")->AddComponent<SoundManager>();
        // Long enough that every tick of a count is still playing when the count ends.
        sound->m_uiSfx = {{"tick", 1.f, Platform::AudioClip::FromSamples("tick", std::vector<float>(8000 * 5, 0.f), 1, 8000)}};
        sound->Initialize(nullptr);
        Object* o = Object::Create("points");
        label = o->AddComponent<Platform::Label>();
        point = o->AddComponent<ProgressivePoint>();  // finds the label beside it
        point->m_sfxClipName = "tick";
    }
    ~PointFixture() override {
        SoundManager::SetSoundOptionQuery(nullptr);
        SoundManager::SetDebugModeQuery(nullptr);
        Platform::Culture::UseSystem();
    }
    // A rise in this count means a new tick only as long as no earlier clip has ended, which is
    // why the test clip lasts five seconds.
    int Voices() { return Platform::Engine::Current().System<Platform::AudioSystem>().ActiveVoices(); }

    SoundManager* sound = nullptr;
    Platform::Label* label = nullptr;
    ProgressivePoint* point = nullptr;
};

TEST_F(PointFixture, CountsUpInAboutTheDurationTickingAtMostEveryInterval) {
    // 1000 over one second is about 15.6 a frame at 64 frames a second, so the shown number
    // changes every frame and only the interval holds the ticks back.
    point->SetValue(100, 1100, 1.f);
    EXPECT_EQ(point->ShownText(), "100");
    std::vector<int> shown;
    int framesWithTick = 0;
    int lastVoices = Voices();
    // Starts above any gap this count can produce, so the first measured one replaces it.
    double tickAt = -1.0, minGap = 10.0;
    while (point->IsProgressing() && shown.size() < 200) {
        host.Step(1);
        shown.push_back(point->CurrentValue());
        if (Voices() > lastVoices) {
            ++framesWithTick;
            if (tickAt >= 0.0) minGap = std::min(minGap, Now() - tickAt);
            tickAt = Now();
        }
        lastVoices = Voices();
    }
    EXPECT_EQ(point->CurrentValue(), 1100);
    EXPECT_EQ(point->ShownText(), "1,100");
    EXPECT_EQ(label->Text(), "1,100");
    // One entry per frame, so 64 entries times the step make the expected second.
    EXPECT_NEAR(static_cast<double>(shown.size()) * WidgetTests::STEP, 1.0, 2 * WidgetTests::STEP);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
    // 0.1 s is 6.4 frames, so ticks are at least 7 frames apart and 64 frames hold at most 1 + 63
    // / 7 = 10.
    EXPECT_GE(framesWithTick, 8);  // the first change ticks, then one per 0.1 s
    EXPECT_LE(framesWithTick, 11);
    // The small allowance covers rounding in the summed frame times.
    EXPECT_GE(minGap, 0.1 - 1e-6);
}

TEST_F(PointFixture, CountsDownWithTheThreeArgumentFormAndEndsSilent) {
    point->SetValue(100, 1100, 1.f);
    Seconds(1.5);
    EXPECT_FALSE(point->EnableTickSound);  // a finished count leaves the ticks off
    point->SetValue(1100, 100, 0.5f);
    std::vector<int> shown;
    // The first count's ticks are still sounding, at most about two seconds into their five by the
    // end of this test. None drops out to hide a new one, so a tick here would raise the count.
    const int voices = Voices();
    while (point->IsProgressing() && shown.size() < 200) {
        host.Step(1);
        shown.push_back(point->CurrentValue());
    }
    EXPECT_EQ(point->CurrentValue(), 100);
    EXPECT_EQ(point->ShownText(), "100");
    EXPECT_NEAR(static_cast<double>(shown.size()) * WidgetTests::STEP, 0.5, 2 * WidgetTests::STEP);
    // Counting down, the value may pause but must not climb.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i], shown[i - 1]);
    EXPECT_LE(Voices(), voices);
}

TEST_F(PointFixture, SlowCountsWaitForAWholeStepAndExtremesDoNotOverflow) {
    // At half a second only half a step is due, so 0 stays; at 1.1 s one whole step has passed.
    point->SetValue(0, 3, 3.f);  // one step a second
    Seconds(0.5);
    EXPECT_EQ(point->CurrentValue(), 0);
    Seconds(0.6);
    EXPECT_EQ(point->CurrentValue(), 1);
    // This replaces the count still running. The distance is 4294967294, about twice INT32_MAX, so
    // it cannot be held in 32 signed bits.
    point->SetValue(INT32_MIN + 1, INT32_MAX, 0.5f);
    Seconds(1.0);
    EXPECT_EQ(point->CurrentValue(), INT32_MAX);
    point->SetValue(-5, 7, 0.f);  // no duration: there at the next frame
    host.Step(1);
    EXPECT_EQ(point->CurrentValue(), 7);
    EXPECT_FALSE(point->IsProgressing());
}

TEST_F(PointFixture, ThousandsSeparatorsFollowTheCulture) {
    for (const char* tag : {"en-US", "de-DE", "fr-FR", "ru-RU", "ko-KR", "pt-BR"}) {
        // A false result from SetCurrent is accepted when the culture in force already has the
        // requested name.
        ASSERT_TRUE(Platform::Culture::SetCurrent(tag) || Platform::Culture::Current().Name() == tag) << tag;
        // Taken again for each culture, since the separator belongs to the current one. It is a
        // string because some separators take more than one byte in UTF-8.
        const std::string& sep = Platform::Culture::Current().GroupSeparator();
        point->InitValue(1234567);
        EXPECT_EQ(point->ShownText(), "1" + sep + "234" + sep + "567") << tag;
        point->InitValue(-1100);
        EXPECT_EQ(point->ShownText(), Platform::Culture::Current().NegativeSign() + "1" + sep + "100") << tag;
        // Three digits make a single group, so no separator may appear.
        point->InitValue(999);
        EXPECT_EQ(point->ShownText(), "999") << tag;
    }
    Platform::Culture::SetCurrent("de-DE");
    point->InitValue(1100);
    // The loop compares against the culture's own data; this literal would also catch a wrong
    // separator in that data.
    EXPECT_EQ(point->ShownText(), "1.100");
}

// The members are built in the order written, after the base fixture: the object first, then the
// gauge, then the component that drives it.
struct SliderFixture : WidgetTests::WidgetFixture {
    Object* gauge = Object::Create("gauge");
    Platform::Slider* shown = gauge->AddComponent<Platform::Slider>();
    ProgressiveSlider* slider = gauge->AddComponent<ProgressiveSlider>();

    // Frames until it stops, checking every value lies between the two ends.
    int RunTo(float from, float to) {
        int frames = 0;
        // The cap, over fifteen seconds of frames, turns a slide that never stops into a failed
        // check instead of a hang.
        while (slider->IsProgressing() && frames < 1000) {
            host.Step(1);
            ++frames;
            // Taking the smaller and larger end lets one check serve both directions; overshooting
            // either end fails.
            EXPECT_GE(slider->CurrentValue(), std::min(from, to) - 1e-6f);
            EXPECT_LE(slider->CurrentValue(), std::max(from, to) + 1e-6f);
        }
        return frames;
    }
};

TEST_F(SliderFixture, ReachesAndStopsExactlyOnTheTargetFromEitherSide) {
    struct Case {
        float from, to, duration;
    };
    // The last case is shorter than a frame: 0.01 s against about 0.0156 s, so it must arrive on
    // its first frame.
    for (const Case c : {Case{0.8f, 0.3f, 0.5f}, Case{0.3f, 0.8f, 0.5f}, Case{0.f, 1.f, 1.f}, Case{1.f, 0.f, 0.3f},
                         Case{0.1f, 0.7f, 0.01f}}) {
        slider->SetValue(c.from, c.to, c.duration);
        EXPECT_EQ(slider->CurrentValue(), c.from);
        const int frames = RunTo(c.from, c.to);
        // Compared exactly: the slide has to end on the target itself, not on a sum of steps close
        // to it.
        EXPECT_EQ(slider->CurrentValue(), c.to) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(shown->Value(), c.to);
        // A slide ends on a whole frame, so 0.3 s, or 19.2 frames, takes about 20; one and a half
        // frames of tolerance cover that.
        EXPECT_NEAR(frames * WidgetTests::STEP, c.duration, 1.5 * WidgetTests::STEP) << c.from << " -> " << c.to;
        Seconds(0.5);
        EXPECT_EQ(slider->CurrentValue(), c.to);  // stays put
    }
}

TEST_F(SliderFixture, NoDistanceChangesNothingAndInitStops) {
    slider->InitValue(0.2f);
    // With equal ends the call is ignored altogether; it does not even jump to 0.5.
    slider->SetValue(0.5f, 0.5f, 1.f);
    EXPECT_FALSE(slider->IsProgressing());
    EXPECT_FLOAT_EQ(shown->Value(), 0.2f);  // the gauge is not touched
    slider->SetValue(0.9f, 0.5f);  // two-argument form starts from where it is
    EXPECT_TRUE(slider->IsProgressing());
    Seconds(0.25);
    // Cuts into the running slide. If it carried on, the value a second later would no longer be
    // 0.4.
    slider->InitValue(0.4f);
    Seconds(1.0);
    EXPECT_EQ(slider->CurrentValue(), 0.4f);
}

}  // namespace
