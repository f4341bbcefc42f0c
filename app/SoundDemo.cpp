// tavrin --demo sound: every named effect, the perfect-drop notes, then each music loop in turn.
// With --headless it runs the same sequence on the frame clock without a sound card.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Registry.h"
#include "app/Run.h"
#include "framework/services/SoundManager.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundRecipes.h"
#include "game/audio/SoundTable.h"
#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/services/AtomicFile.h"

namespace {

using namespace Tavrin::App;
using Orvix::Sound::SoundManager;
using Tavrin::Audio::SoundBank;
using Tavrin::Audio::SoundTable;

constexpr float GAP = 0.3f;           // seconds between two effects
constexpr float MUSIC_SECONDS = 8.f;  // of each loop
constexpr float MUSIC_FADE = 1.f;

// Runs the sequence as one routine that hands control back to the engine at each co_await. Tour
// walks the manager's effect list, so the manager has to be configured and initialised before this
// component starts.
class SoundTour : public Platform::Behaviour {
public:
    SoundTable table;

    void OnStart() override {
        Behaviour::OnStart();
        StartRoutine(Tour());
    }

private:
    Platform::Routine Tour() {
        SoundManager* sound = SoundManager::Instance();
        const SoundBank& bank = SoundBank::Shared();
        for (const Orvix::Sound::UISfx& sfx : sound->m_uiSfx) {
            std::printf("effect %-18s %.2f s\n", sfx.m_name.c_str(), sfx.m_clip->Length());
            std::fflush(stdout);
            sound->Play(sfx.m_name);
            // The wait covers the clip and then the gap, so after a 0.5 s effect the next one
            // starts 0.8 s later and the two do not overlap.
            co_await Platform::WaitSeconds(sfx.m_clip->Length() + GAP);
        }
        std::printf("perfect drops in a row: %zu rising notes\n", bank.ComboClips().size());
        std::fflush(stdout);
        for (const auto& clip : bank.ComboClips()) {
            sound->Play(clip, table.comboVolume);
            // Unlike the effects, the notes start at a fixed interval whatever the length of their
            // clips, which gives an even run.
            co_await Platform::WaitSeconds(0.28f);
        }
        co_await Platform::WaitSeconds(0.6f);
        for (const auto& [scene, track] : table.music) {
            std::printf("music %-6s (track %s)\n", scene.c_str(), track.c_str());
            std::fflush(stdout);
            // The eight seconds below count from this call, so the one-second fade is part of
            // them.
            sound->PlayMusic(bank.MusicFor(table, scene), MUSIC_FADE);
            co_await Platform::WaitSeconds(MUSIC_SECONDS);
        }
        sound->StopMusic(MUSIC_FADE);
        // Quit ends the run, so the routine first waits 0.2 s longer than the fade to let the
        // music die away.
        co_await Platform::WaitSeconds(MUSIC_FADE + 0.2f);
        std::printf("sound demo finished\n");
        Platform::Application::Quit();
    }
};

TAVRIN_DEMO({"sound", "every sound effect, the combo notes and the three music loops", [](const GlobalOptions& options) {
    return RunInHost(options, [](Platform::Engine&) {
        const SoundTable table = SoundTable::Load(SoundTable::DefaultPath());
        Platform::Object* root = Platform::Object::Create("Sound");
        auto* sound = root->AddComponent<SoundManager>();
        // The bank fills the manager before Initialize, and the tour is added last because it
        // needs both done.
        SoundBank::Shared().Configure(*sound, table);
        sound->Initialize(nullptr);
        root->AddComponent<SoundTour>()->table = table;
    });
}});

// 16-bit mono PCM in a RIFF container, so the sounds can be auditioned in any player.
std::string Wave(const Tavrin::Audio::Buffer& samples) {
    std::string out;
    // Shifting writes the lowest byte first, as RIFF requires, whatever the byte order of the
    // machine: 0x01020304 goes out as 04 03 02 01.
    auto put32 = [&out](uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto put16 = [&out](uint16_t v) { for (int i = 0; i < 2; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
    const uint32_t rate = Tavrin::Audio::SAMPLE_RATE;
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out the eight bytes up to and including itself. The 36 are "WAVE" (4),
    // the format chunk (24) and the data chunk's header (8): 1000 samples make 2000 data bytes, a
    // size field of 2036 and a file of 2044 bytes.
    put32(36 + bytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    // Bytes per second: the rate times the two bytes of one mono sample. It must change together
    // with the channel count and sample width written around it.
    put32(rate * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(bytes);
    for (float s : samples) {
        const float clamped = s < -1.f ? -1.f : (s > 1.f ? 1.f : s);
        // The clamp above keeps the product within 16 bits. Scaling by 32767 is symmetric: 0.5
        // becomes 16384, 1 becomes 32767 and -1 becomes -32767. The step through int16_t keeps the
        // sign's bit pattern.
        put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.f))));
    }
    return out;
}

int ExportSounds(const std::string& folder) {
    std::error_code ec;
    // The error code keeps this call from throwing. A folder that already exists is fine, and one
    // that could not be made shows up as failed writes below.
    std::filesystem::create_directories(folder, ec);
    int written = 0;
    auto write = [&](const std::string& name, const Tavrin::Audio::Buffer& samples) {
        const std::string path = (std::filesystem::path(folder) / (name + ".wav")).string();
        std::string error;
        // A failed file is reported and not counted, and the export carries on with the rest.
        if (!Platform::WriteFileAtomically(path, Wave(samples), &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return;
        }
        std::printf("%s\n", path.c_str());
        ++written;
    };
    for (const std::string& name : Tavrin::Audio::EffectNames()) write(name, Tavrin::Audio::RenderEffect(name));
    for (int i = 0; i < Tavrin::Audio::ComboNoteCount(); ++i) write("combo_" + std::to_string(i), Tavrin::Audio::RenderComboNote(i));
    for (const std::string& name : Tavrin::Audio::MusicNames()) write("music_" + name, Tavrin::Audio::RenderMusic(name));
    // Counted from the same lists the loops walk, so a single failed write makes the exit code 1.
    const int expected = static_cast<int>(Tavrin::Audio::EffectNames().size() + Tavrin::Audio::MusicNames().size()) +
                         Tavrin::Audio::ComboNoteCount();
    return written == expected ? 0 : 1;
}

TAVRIN_COMMAND({"sounds", "Tools for the game's generated sounds", [](CLI::App& sub) -> Action {
    sub.require_subcommand(1);
    CLI::App* exportCommand = sub.add_subcommand("export", "Write every generated sound as a WAV file, to audition them");
    // Shared because the option writes into this string during parsing and the returned action
    // reads it after this function has ended.
    auto folder = std::make_shared<std::string>("sounds");
    exportCommand->add_option("--dir", *folder, "The folder to write into")->capture_default_str();
    return [exportCommand, folder](const GlobalOptions&) { return exportCommand->parsed() ? ExportSounds(*folder) : 2; };
}});

}  // namespace
