// "tavrin profile show [FILE]" and "tavrin profile repair [FILE]": the player's profile for
// players and support. Without FILE they use player.dat in the data directory (--data-dir).
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Registry.h"
#include "game/progression/Player.h"
#include "game/progression/PlayerJson.h"
#include "game/progression/PlayerSerializer.h"
#include "platform/core/Engine.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin::App {
namespace {

struct ProfileArgs {
    std::string file;
    bool repaired = false;
};

// "profile repair" found nothing it could read and set the file aside for a fresh profile.
constexpr int REPLACED = 3;

std::string ProfilePath(const GlobalOptions& options, const ProfileArgs& args) {
    if (!args.file.empty()) return args.file;
    // The data directory belongs to an engine; a short-lived one answers for the platform.
    Platform::EngineConfig config;
    config.dataDir = options.dataDir;
    Platform::Engine engine(config);
    return Player::DefaultFilePath();
}

// Prints the profile exactly as the file stores it, before any repair (or, with --repaired, as
// the game would use it once repaired; the file is left as it is either way).
int Show(const GlobalOptions& options, const ProfileArgs& args) {
    const std::string path = ProfilePath(options, args);
    const Platform::FileRead file = Platform::ReadWholeFile(path, PlayerSerializer::MAX_FILE_BYTES);
    if (file.status == Platform::ReadStatus::Missing) {
        std::fprintf(stderr, "tavrin: there is no profile at %s\n", path.c_str());
        return 1;
    }
    if (!file.Ok()) {
        std::fprintf(stderr, "tavrin: %s\n", file.reason.c_str());
        return 1;
    }
    std::string error;
    std::unique_ptr<Player> player = PlayerSerializer::Read(file.bytes, error);
    if (!player) {
        std::fprintf(stderr, "tavrin: %s is not a readable profile: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    if (args.repaired) player->VerifyData();
    std::printf("%s\n", PlayerJson::ToJson(*player).dump(2).c_str());
    return 0;
}

int Repair(const GlobalOptions& options, const ProfileArgs& args) {
    const std::string path = ProfilePath(options, args);
    const Platform::FileRead file = Platform::ReadWholeFile(path, PlayerSerializer::MAX_FILE_BYTES);
    if (file.status == Platform::ReadStatus::Missing) {
        std::fprintf(stderr, "tavrin: there is no profile at %s\n", path.c_str());
        return 1;
    }
    std::string error = file.reason;
    if (!file.Ok() || !PlayerSerializer::Read(file.bytes, error)) {
        std::string keepError;
        const std::optional<std::string> aside = Platform::KeepAside(path, &keepError);
        if (!aside) {
            std::fprintf(stderr, "tavrin: %s is not a readable profile (%s) and cannot be moved aside (%s); nothing was changed\n",
                         path.c_str(), error.c_str(), keepError.c_str());
            return 1;
        }
        std::string saveError;
        if (!Player::Create(path)->Save(&saveError)) return 1;  // the reason is on standard error already
        std::fprintf(stderr, "tavrin: %s is not a readable profile (%s); it was moved to %s and a fresh profile takes its place\n",
                     path.c_str(), error.c_str(), aside->c_str());
        return REPLACED;
    }
    Player* player = Player::Load(path, &error);
    if (!player || !player->Save(&error)) {
        std::fprintf(stderr, "tavrin: the repaired profile cannot be saved to %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s\n", PlayerJson::ToJson(*player).dump(2).c_str());
    return 0;
}

}  // namespace

TAVRIN_COMMAND({"profile", "Show or repair the player profile (player.dat)", [](CLI::App& sub) -> Action {
    sub.require_subcommand(1, 1);
    auto showArgs = std::make_shared<ProfileArgs>();
    auto repairArgs = std::make_shared<ProfileArgs>();
    CLI::App* show = sub.add_subcommand("show", "Print the profile as JSON exactly as the file stores it, before any repair; "
                                                "a bad file prints the format error and exits 1");
    show->add_option("FILE", showArgs->file, "A profile file (default: player.dat in the data directory)");
    show->add_flag("--repaired", showArgs->repaired, "Print the profile as the game uses it after repair (the file is not changed)");
    CLI::App* repair = sub.add_subcommand("repair", "Repair the profile and save it back (exit 0); a bad file is moved aside and "
                                                    "replaced by a fresh profile (exit 3, naming where the old file went)");
    repair->add_option("FILE", repairArgs->file, "A profile file (default: player.dat in the data directory)");
    return [show, showArgs, repairArgs](const GlobalOptions& options) {
        return show->parsed() ? Show(options, *showArgs) : Repair(options, *repairArgs);
    };
}});

}  // namespace Tavrin::App
