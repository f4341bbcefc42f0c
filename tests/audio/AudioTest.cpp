// Audio as the game sees it, on SDL's dummy driver: what plays follows the frame clock.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"

using namespace Platform;

namespace {

// Makes a mono sine clip at 22050 Hz, peaking at 0.3. The sample count is cut to a whole number:
// 0.5 s gives 11025 samples, 0.25 s gives 5512.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    const int rate = 22050;
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
    return AudioClip::FromSamples(name, std::move(samples), 1, rate);
}

// A fresh fixture, and so a fresh host, for each test. The host is a member, so it is built before
// SetUp runs and Object::Create has an engine to put the speaker in. The object owns the source;
// the fixture keeps a plain pointer to it.
class Sound : public ::testing::Test {
protected:
    HeadlessHost host;  // 1/60 s frames
    AudioSource* source = nullptr;
    void SetUp() override { source = Object::Create("speaker")->AddComponent<AudioSource>(); }
    AudioSystem& System() { return Engine::Current().System<AudioSystem>(); }
};

// Asks SDL rather than the audio system. Mix_QuerySpec returns how many times the mixer has been
// opened, with 0 for not at all, so a subsystem that is initialised but has no open mixer does not
// count.
bool DeviceOpen() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return SDL_WasInit(SDL_INIT_AUDIO) != 0 && Mix_QuerySpec(&frequency, &format, &channels) > 0;
}

// The host's shutdown closes the device even while the worker that opens it is still at work;
// nothing stays open behind it, and a later sound (the next host) opens the device again.
TEST_F(Sound, ClosingTheDeviceLeavesNothingOpenAndALaterSoundOpensItAgain) {
    source->SetClip(Tone("beep", 0.5f));
    source->Play();
    // Playing has to have the device open by the time it returns; without this check the closed
    // checks below would prove nothing.
    ASSERT_TRUE(DeviceOpen());
    source->Stop();
    AudioSystem::CloseDevice();
    EXPECT_FALSE(DeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // Closing straight after the request lets the two overlap: the device must end up closed
    // whether or not the worker had got round to opening it.
    AudioSystem::OpenDeviceSoon();
    AudioSystem::CloseDevice();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the worker's device outlived the shutdown";

    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(DeviceOpen());
    // 40 frames are 0.67 s, past the end of the 0.5 s clip, so the reopened device also sees a
    // sound through to its end.
    host.Step(40);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Sound, AClipMadeFromSamplesKnowsItsLength) {
    auto clip = Tone("beep", 0.5f);
    EXPECT_EQ(clip->Name(), "beep");
    EXPECT_NEAR(clip->Length(), 0.5f, 1e-4f);
}

TEST_F(Sound, APlayedClipPlaysForItsLengthThenStops) {
    source->SetClip(Tone("beep", 0.5f));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // 20 frames are 0.33 s, inside the clip; the 12 more below make 0.53 s, just past its 0.5 s,
    // and its voice must then be free again.
    host.Step(20);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 20.f / 60.f, 1e-3f);
    host.Step(12);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(System().ActiveVoices(), 0);
}

TEST_F(Sound, ALoopingClipPlaysOnUntilStopped) {
    source->SetClip(Tone("music", 0.25f));
    source->SetLoop(true);
    source->Play();
    // 120 frames are 2 s, about eight passes of the clip, so Time has to wrap round to stay below
    // 0.25.
    host.Step(120);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->Time(), 0.25f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Sound, OneShotsOverlapEachOtherAndTheClip) {
    auto coin = Tone("coin", 0.3f);
    source->SetClip(Tone("music", 2.f));
    source->Play();
    source->PlayOneShot(coin);
    source->PlayOneShot(coin, 0.5f);
    // One voice for the clip and one for each one-shot, though both one-shots share the same clip.
    EXPECT_EQ(System().ActiveVoices(), 3);
    source->Stop();
    EXPECT_EQ(System().ActiveVoices(), 2) << "stopping the clip leaves the one-shots";
    // 30 frames are 0.5 s, longer than the 0.3 s one-shots.
    host.Step(30);
    EXPECT_EQ(System().ActiveVoices(), 0);
    EXPECT_FALSE(source->IsPlaying()) << "one-shots are not the source's clip";
}

TEST_F(Sound, PlayRestartsAPlayingClip) {
    source->SetClip(Tone("beep", 1.f));
    source->Play();
    host.Step(30);
    source->Play();
    // No frame has passed since the second Play, so Time is back at 0 instead of 0.5. The single
    // voice below shows that the first playing was ended, not left to overlap.
    EXPECT_LT(source->Time(), 1e-6f);
    EXPECT_EQ(System().ActiveVoices(), 1);
}

TEST_F(Sound, VolumeMuteAndMasterVolumeAreKeptInRange) {
    // Volumes are clamped to 0..1 when set: 1.7 reads back as 1 and -1 as 0.
    source->SetVolume(1.7f);
    EXPECT_EQ(source->Volume(), 1.f);
    source->SetVolume(-1.f);
    EXPECT_EQ(source->Volume(), 0.f);
    source->SetMute(true);
    EXPECT_TRUE(source->Mute());
    Audio::SetMasterVolume(0.f);
    EXPECT_EQ(Audio::MasterVolume(), 0.f);
    Audio::SetMasterVolume(3.f);
    EXPECT_EQ(Audio::MasterVolume(), 1.f);
    source->SetClip(Tone("beep", 0.5f));
    // The source is both muted and at volume 0 here, yet it must take a voice and count as
    // playing.
    source->Play();
    EXPECT_TRUE(source->IsPlaying()) << "a muted source still plays, silently";
}

TEST_F(Sound, SoundsDoNotSlowWithTheGamesTimeScale) {
    source->SetClip(Tone("beep", 0.5f));
    source->Play();
    // Game time stands still from here, while the 40 frames still last 0.67 s, so the 0.5 s clip
    // must run out.
    Engine::Current().SetTimeScale(0.f);
    host.Step(40);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Sound, DisablingTheSourceStopsEverythingItPlays) {
    source->SetClip(Tone("music", 2.f));
    source->Play();
    source->PlayOneShot(Tone("coin", 1.f));
    // Unlike Stop, which leaves one-shots sounding, deactivating the object frees their voices
    // too, and at once: no frame is stepped before the check.
    source->GetObject().SetActive(false);
    EXPECT_EQ(System().ActiveVoices(), 0);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Sound, WithoutAClipPlayDoesNothing) {
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(System().ActiveVoices(), 0);
}

// A 16-bit mono WAV of `frames` frames at 8000 Hz.
void WriteWav(const std::string& path, uint32_t frames) {
    // Both helpers write the value's bytes as they lie in memory, which matches WAV's
    // little-endian fields on a little-endian machine.
    auto put32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes of header and two bytes a frame, so
    // 8036 for 4000 frames.
    put32(f, 36 + frames * 2);
    f.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes: PCM (1), one channel, the rate, bytes a second (8000 * 2),
    // bytes a frame and bits a sample.
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, 8000);
    put32(f, 16000);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, frames * 2);
    // A sawtooth that repeats every 40 frames and climbs to 39 * 400 = 15600, within the positive
    // range of a signed 16-bit sample.
    for (uint32_t i = 0; i < frames; ++i) put16(f, static_cast<uint16_t>((i % 40) * 400));
}

TEST_F(Sound, AWavFileLoadsNamedAfterItselfWithItsLength) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("tavrin-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "landing.wav").string();
    WriteWav(path, 4000);
    auto clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "landing");
    // 4000 frames at 8000 Hz are 0.5 s.
    EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
    source->PlayOneShot(clip);
    EXPECT_EQ(System().ActiveVoices(), 1);
    std::filesystem::remove_all(dir);
}

TEST_F(Sound, MissingOrCorruptFilesAreLoggedAndGiveNoClip) {
    const auto dir = std::filesystem::temp_directory_path() / ("tavrin-audio-bad-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string junk = (dir / "junk.ogg").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(junk) << "this is not a sound";
    std::vector<std::string> errors;
    // The sink writes to the local `errors`, so it has to be removed before that vector goes.
    const int sink = Debug::AddSink([&](Debug::Severity s, std::string_view t) {
        if (s == Debug::Severity::Error) errors.emplace_back(t);
    });
    EXPECT_EQ(AudioClip::Load((dir / "absent.wav").string()), nullptr);
    EXPECT_EQ(AudioClip::Load(junk), nullptr);
    Debug::RemoveSink(sink);
    // An assertion, not an expectation, because the lines below index both entries.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("absent.wav"), std::string::npos);
    EXPECT_NE(errors[1].find("junk.ogg"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(Sound, WhenEveryVoiceIsBusyANewSoundIsDroppedNotAnOldOne) {
    auto clip = Tone("long", 5.f);
    // No frame is stepped in this test, so none of these 5 s sounds can end and free a voice.
    for (int i = 0; i < AudioSystem::VOICES; ++i) source->PlayOneShot(clip);
    source->SetClip(Tone("late", 1.f));
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(System().ActiveVoices(), AudioSystem::VOICES);
}

}  // namespace
