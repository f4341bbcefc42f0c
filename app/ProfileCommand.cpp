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
};

std::string ProfilePath(const GlobalOptions& options, const ProfileArgs& args) {
    if (!args.file.empty()) return args.file;
    // The data directory belongs to an engine; a short-lived one answers for the platform.
    Platform::EngineConfig config;
    config.dataDir = options.dataDir;
    Platform::Engine engine(config);
    return Player::DefaultFilePath();
}

// Prints the profile exactly as the file stores it, before any repair.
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
        std::fprintf(stderr, "tavrin: %s is not a readable profile (%s); it is kept aside and a fresh profile takes its place\n",
                     path.c_str(), error.c_str());
        Player::LoadOrCreate(path);
        std::error_code ec;
        return std::filesystem::exists(path, ec) ? 0 : 1;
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
    CLI::App* show = sub.add_subcommand("show", "Print the profile as JSON; a bad file prints the format error and exits 1");
    show->add_option("FILE", showArgs->file, "A profile file (default: player.dat in the data directory)");
    CLI::App* repair = sub.add_subcommand("repair", "Repair the profile and save it back; a bad file is kept aside and replaced by a fresh profile");
    repair->add_option("FILE", repairArgs->file, "A profile file (default: player.dat in the data directory)");
    return [show, showArgs, repairArgs](const GlobalOptions& options) {
        return show->parsed() ? Show(options, *showArgs) : Repair(options, *repairArgs);
    };
}});

}  // namespace Tavrin::App
