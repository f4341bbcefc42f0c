// The sound manager: named effects, mute, and the music fade timeline against a stepped clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "framework/core/Log.h"
#include "framework/core/Options.h"
#include "framework/services/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "tests/texts/LogRecorder.h"

using Orvix::Sound::SoundManager;
using Orvix::Sound::UISfx;

namespace {

// Steps of 1/64 s add up exactly, so a 2 s fade is exactly 128 steps.
constexpr double STEP = 1.0 / 64.0;

// Every sample is zero, since the tests read volume, position and voice counts, not waveforms. The
// sample count is seconds x 8000, so the default is 240000 mono samples, which outlasts the few
// seconds a test steps through.
std::shared_ptr<Platform::AudioClip> Clip(const char* name, float seconds = 30.f) {
    return Platform::AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.f), 1, 8000);
}

Platform::HeadlessConfig Config() {
    Platform::HeadlessConfig config;
    config.frameSeconds = STEP;
    return config;
}

class SoundFixture : public ::testing::Test {
protected:
    // The level, the effect table and both queries are in place before Initialize runs. The
    // queries read the fixture's flags through the captured pointer, so a test changes their
    // answer just by setting m_soundOn or m_debug.
    void SetUp() override {
        SoundManager::SetSoundOptionQuery([this] { return m_soundOn; });
        SoundManager::SetDebugModeQuery([this] { return m_debug; });
        m_host.Step(1);
        m_manager = Platform::Object::Create("Sound")->AddComponent<SoundManager>();
        m_manager->m_bgmVolume = 0.8f;
        m_manager->m_uiSfx = {{"coin", 0.5f, Clip("coin", 0.5f)}, {"Jump", 1.f, Clip("jump", 0.5f)}};
        m_manager->Initialize(nullptr);
    }
    // The queries are static and hold a pointer to this fixture, so they must be dropped before it
    // goes away. The tests below that do not use the fixture also need them unset, one of them to
    // reach the real sound option.
    void TearDown() override {
        SoundManager::SetSoundOptionQuery(nullptr);
        SoundManager::SetDebugModeQuery(nullptr);
    }

    // The handle is dereferenced without a check, so call this only once the manager holds its
    // music source.
    Platform::AudioSource& Music() { return *m_manager->m_bgmAudioSource.Get(); }
    // The count covers the whole audio system, not just effects. Tests therefore compare it before
    // and after a call, with no frame stepped in between that could end a voice.
    int Voices() { return Platform::Engine::Current().System<Platform::AudioSystem>().ActiveVoices(); }

    bool m_soundOn = true;
    bool m_debug = false;
    // Built with the fixture, so the engine is already running when SetUp creates the object.
    Platform::HeadlessHost m_host{Config()};
    SoundManager* m_manager = nullptr;
};

TEST_F(SoundFixture, ANewTrackFadesTheOldOneOutAndItselfIn) {
    const auto first = Clip("first");
    const auto second = Clip("second");
    m_manager->PlayMusic(first, 0.f);
    ASSERT_EQ(Music().Clip(), first);
    ASSERT_FLOAT_EQ(Music().Volume(), 0.8f);
    ASSERT_TRUE(Music().IsPlaying());

    // The first step of the fade happens in the frame of the request; step s of the fade-out
    // sets 0.8 x (1 - s/128), so 0 is reached after exactly 2 s.
    m_manager->PlayMusic(second, 2.f);
    // The checks come before the step, so step 1 is seen without running a frame. Halfway, at step
    // 64, the volume is 0.4; at step 128 it is 0 but the old clip is still in place, and only the
    // frame after that switches.
    for (int step = 1; step <= 128; ++step) {
        SCOPED_TRACE(step);
        EXPECT_NEAR(Music().Volume(), 0.8f * (1.f - static_cast<float>(step) / 128.f), 1e-5f);
        EXPECT_EQ(Music().Clip(), first);
        // The current track changes together with the clip, not at the moment of the request.
        EXPECT_EQ(m_manager->CurrentMusic(), first);
        m_host.Step(1);
    }
    // The next frame stops the old track, starts the new one at 0 and takes the first step up.
    for (int step = 1; step <= 128; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Music().Clip(), second);
        // The way up mirrors the way down: 0.00625 after the first step, 0.4 at step 64 and the
        // full 0.8 at step 128.
        EXPECT_NEAR(Music().Volume(), 0.8f * static_cast<float>(step) / 128.f, 1e-5f);
        m_host.Step(1);
    }
    EXPECT_FLOAT_EQ(Music().Volume(), 0.8f);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(m_manager->CurrentMusic(), second);
    // Further frames must leave the level alone once the routine has ended.
    m_host.Step(10);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.8f);
}

TEST_F(SoundFixture, FadesStandStillWhileTheGameIsPaused) {
    m_manager->PlayMusic(Clip("first"), 0.f);
    m_manager->PlayMusic(Clip("second"), 2.f);
    m_host.Step(31);
    const float before = Music().Volume();
    // The request itself took step 1 and the 31 frames took the rest, so 32 of 128 steps are done
    // and the volume is 0.6.
    EXPECT_NEAR(before, 0.8f * (1.f - 32.f / 128.f), 1e-5f);
    // Frames still run at scale 0 but game time does not advance, so the fade must neither
    // progress nor finish.
    Platform::Time::SetScale(0.f);
    m_host.Step(50);
    EXPECT_FLOAT_EQ(Music().Volume(), before);
    Platform::Time::SetScale(1.f);
    m_host.Step(1);
    // One frame after resuming is step 33, about 0.594: the fade goes on from where it stood and
    // does not catch up on the 50 paused frames.
    EXPECT_NEAR(Music().Volume(), 0.8f * (1.f - 33.f / 128.f), 1e-5f);
}

TEST_F(SoundFixture, TheSameTrackDoesNothingUnlessItStopped) {
    const auto track = Clip("track");
    m_manager->PlayMusic(track, 0.f);
    m_host.Step(5);
    const float position = Music().Time();
    m_manager->PlayMusic(Clip("track"), 2.f);  // same name, another clip object
    m_host.Step(1);
    // Had a fade begun, the request and this frame would have taken two steps, leaving 0.7875
    // instead of 0.8.
    EXPECT_FLOAT_EQ(Music().Volume(), 0.8f);
    // A restarted track would be about one frame in, behind the position noted after five.
    EXPECT_GT(Music().Time(), position);

    // Stopped from outside: the track starts again, fading in without a fade-out.
    Music().Stop();
    m_manager->PlayMusic(track, 2.f);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().Clip(), track);
    // The first step up is taken inside the call, so the volume is 0.00625 before any frame runs.
    EXPECT_NEAR(Music().Volume(), 0.8f / 128.f, 1e-5f);
}

TEST_F(SoundFixture, NoFadeTimeSwitchesAtOnceAtFullVolume) {
    m_manager->PlayMusic(Clip("first"), 0.f);
    m_host.Step(3);
    const auto second = Clip("second");
    m_manager->PlayMusic(second, 0.f);
    // No frame is stepped after the request, so the whole switch has to happen inside the call.
    EXPECT_EQ(Music().Clip(), second);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.8f);
    EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(SoundFixture, StopMusic) {
    m_manager->PlayMusic(Clip("first"), 0.f);
    // Without a fade time the stop is complete when the call returns: the source is silent and
    // both the clip and the current track are cleared.
    m_manager->StopMusic();
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(m_manager->CurrentMusic(), nullptr);
    EXPECT_EQ(Music().Clip(), nullptr);

    m_manager->PlayMusic(Clip("second"), 0.f);
    m_manager->StopMusic(1.f);
    // A 1 s fade has 64 steps; the call takes the first and these 63 frames the others. The volume
    // is then 0 while the source still plays, and it takes one more frame to stop it and clear the
    // current track.
    m_host.Step(63);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_NEAR(Music().Volume(), 0.f, 1e-5f);
    m_host.Step(1);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(m_manager->CurrentMusic(), nullptr);
}

TEST_F(SoundFixture, AMissingClipIsIgnored) {
    const auto track = Clip("track");
    m_manager->PlayMusic(track, 0.f);
    m_manager->PlayMusic(nullptr, 2.f);
    // Longer than the 128 steps of a fade-out, so a fade started by the null request would show as
    // a changed clip or volume.
    m_host.Step(200);
    EXPECT_EQ(Music().Clip(), track);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.8f);
}

TEST_F(SoundFixture, DebugModePlaysNoMusic) {
    // Set after Initialize has run, so this also checks that the debug query is asked when music
    // is requested.
    m_debug = true;
    m_manager->PlayMusic(Clip("track"), 0.f);
    m_manager->PlayMusic(Clip("other"), 2.f);
    m_host.Step(10);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(m_manager->CurrentMusic(), nullptr);
}

TEST_F(SoundFixture, EffectsByNameIgnoreLetterCase) {
    const struct {
        const char* name;
        // Number of voices the call should add; an unknown or empty name adds none.
        int voices;
    } cases[] = {{"coin", 1}, {"COIN", 1}, {"jump", 1}, {"JuMp", 1}, {"unknown", 0}, {"", 0}};
    for (const auto& c : cases) {
        const int before = Voices();
        m_manager->Play(c.name);
        EXPECT_EQ(Voices() - before, c.voices) << c.name;
    }
    const int before = Voices();
    // The typed empty pointer selects the overload that takes a clip. It must add nothing, so the
    // one new voice counted below is the direct clip.
    m_manager->Play(std::shared_ptr<Platform::AudioClip>());
    m_manager->Play(Clip("direct", 0.5f), 0.5f);
    EXPECT_EQ(Voices() - before, 1);
}

TEST_F(SoundFixture, MutingSilencesEffectsAndTheMusicAtOnce) {
    const auto track = Clip("track");
    m_manager->PlayMusic(track, 0.f);
    m_host.Step(10);
    m_manager->Mute(true);
    EXPECT_TRUE(m_manager->IsMuted());
    EXPECT_TRUE(Music().Mute());
    // Taken after muting. Muted effects are not started at all, rather than started at zero
    // volume, so the count must not move.
    const int before = Voices();
    m_manager->Play("coin");
    m_manager->Play(Clip("direct", 0.5f));
    EXPECT_EQ(Voices(), before);

    // Unmuting does not restart the music.
    const float position = Music().Time();
    m_manager->Mute(false);
    EXPECT_FALSE(Music().Mute());
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_GE(Music().Time(), position);
    m_manager->Play("coin");
    EXPECT_EQ(Voices(), before + 1);
}

TEST_F(SoundFixture, TheSoundOptionDecidesTheMuteFlag) {
    m_soundOn = false;
    // Unlike Mute, this path changes only the manager's own flag.
    m_manager->OnOptionChanged();
    EXPECT_TRUE(m_manager->IsMuted());
    EXPECT_FALSE(Music().Mute());  // the music source is left alone
    m_soundOn = true;
    m_manager->OnOptionChanged();
    EXPECT_FALSE(m_manager->IsMuted());

    // A track started while muted starts muted.
    m_soundOn = false;
    m_manager->Initialize(nullptr);
    m_manager->PlayMusic(Clip("quiet"), 0.f);
    EXPECT_TRUE(Music().Mute());
}

// The real sound option, in a data folder of the test's own.
TEST(SoundManager, TheSoundOptionMutesAndUnmutesWithoutRestarting) {
    // The process id keeps test processes that run side by side out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tavrin-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Platform::HeadlessConfig config = Config();
    config.dataDir = folder.string();
    {
        // The host lives in an inner block so that it is gone before its data folder is removed.
        Platform::HeadlessHost host(config);
        TextsTest::LogRecorder log;
        Orvix::Options::SetSoundOn(true);
        host.Step(1);
        auto* manager = Platform::Object::Create("Sound")->AddComponent<SoundManager>();
        manager->m_uiSfx = {{"coin", 1.f, Clip("coin", 0.5f)}};
        manager->Initialize(nullptr);
        // Drops whatever was logged while the option was set with no manager yet, so the count at
        // the end covers only the later changes.
        log.Clear();
        EXPECT_FALSE(manager->IsMuted());
        manager->PlayMusic(Clip("track"), 0.f);
        host.Step(10);
        auto& system = Platform::Engine::Current().System<Platform::AudioSystem>();
        Platform::AudioSource& music = *manager->m_bgmAudioSource.Get();

        // The test never calls OnOptionChanged: storing the option has to reach the manager, and
        // here the music source is muted as well.
        Orvix::Options::SetSoundOn(false);
        EXPECT_TRUE(manager->IsMuted());
        EXPECT_TRUE(music.Mute());
        const int voices = system.ActiveVoices();
        manager->Play("coin");
        EXPECT_EQ(system.ActiveVoices(), voices);

        host.Step(5);
        const float position = music.Time();
        Orvix::Options::SetSoundOn(true);
        EXPECT_FALSE(manager->IsMuted());
        EXPECT_FALSE(music.Mute());
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_GE(music.Time(), position);
        EXPECT_EQ(log.Count(Platform::Debug::Severity::Warning, "Sound option set without a sound manager; only the value is stored"), 0);
    }
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(folder, ec);
}

TEST(SoundManager, ARepeatedNameIsReportedAndTheFirstEntryPlays) {
    Platform::HeadlessHost host;
    TextsTest::LogRecorder log;
    auto* manager = Platform::Object::Create("Sound")->AddComponent<SoundManager>();
    manager->m_uiSfx = {{"coin", 1.f, Clip("first", 0.5f)}, {"COIN", 1.f, Clip("second", 0.5f)}};
    manager->Initialize(nullptr);
    // Names are compared without regard to case, and the message quotes the later entry's
    // spelling.
    EXPECT_EQ(log.Count(Platform::Debug::Severity::Error, "Sound effect 'COIN' is in the effect table twice; the first entry plays"), 1);
    const int before = Platform::Engine::Current().System<Platform::AudioSystem>().ActiveVoices();
    manager->Play("coin");
    EXPECT_EQ(Platform::Engine::Current().System<Platform::AudioSystem>().ActiveVoices(), before + 1);
}

}  // namespace
