/*
 * Runs the program's executable with its profile show and profile repair commands and checks the
 * exit code, the printed text and the files left behind. Tests prepare a profile through Player or
 * as raw bytes, then name it by path or through --data-dir. The command runs outside this process
 * and shares only files with it, so a profile must be saved before the call, and Player reset and
 * loaded again to see a repair.
 */
#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/progression/PlayerSerializer.h"
#include "platform/runtime/NrbfWriter.h"
#include "tests/progression/ProfileFixture.h"
#include "tests/progression/RunCommand.h"

using ProfileTest::Quote;
using ProfileTest::RunCommand;
using Tavrin::Player;

namespace {

class ProfileCommand : public ProfileTest::Fixture {
protected:
    // Only the executable is quoted here; callers quote each path in args themselves. The method
    // shares its name with the namespace, but a name before :: skips functions, so
    // Tavrin::PlayerSerializer still resolves inside the tests.
    ProfileTest::CommandResult Tavrin(const std::string& args) { return RunCommand(Quote(TAVRIN_EXE) + " " + args); }
    static nlohmann::json Json(const std::string& out) {
        // The JSON is the printed object; log lines on standard error may come before it.
        const size_t start = out.find("{\n");
        // Parsing with exceptions off turns missing or broken JSON into a discarded value, which
        // is not an object, so a test can fail with the program's output instead of a throw.
        return nlohmann::json::parse(start == std::string::npos ? std::string() : out.substr(start), nullptr, false);
    }
};

TEST_F(ProfileCommand, ShowPrintsEveryFieldAndWhichEntryEachCurrentAssetIs) {
    const auto r = Tavrin("profile show " + Quote(std::string(TAVRIN_SOURCE_DIR) + "/tests/nrbf/data/runtime_rich.dat"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const nlohmann::json j = Json(r.out);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j.size(), 23u);
    EXPECT_EQ(j["m_gamePoints"], 2147483000);
    EXPECT_EQ(j["m_cumulativeMissionStart"], "2009-06-15 \xec\x98\xa4\xed\x9b\x84 1:45:30");
    EXPECT_EQ(j["m_petAssets"]["capacity"], 300);
    EXPECT_EQ(j["m_skinAssets"]["entries"].size(), 5u);
    // A current asset is printed with its own fields and with the list and index of the entry it
    // refers to.
    EXPECT_EQ(j["m_curPetAsset"]["entry"]["list"], "m_petAssets");
    EXPECT_EQ(j["m_curPetAsset"]["entry"]["index"], 1);
    EXPECT_EQ(j["m_curSkinAsset"]["entry"]["index"], 2);
    EXPECT_EQ(j["m_curSkinAsset"]["m_id"], 5);
}

TEST_F(ProfileCommand, ShowOfTheDataDirectorysProfileAndOfABadFile) {
    ASSERT_TRUE(CreateRich()->Save());
    const auto good = Tavrin("--data-dir " + Quote(m_dir) + " profile show");
    ASSERT_EQ(good.exitCode, 0) << good.out;
    EXPECT_EQ(Json(good.out)["m_gamePoints"], 1234);

    // A string of 20 bytes at byte 281 would reach 301, past the 300 kept. The expected position
    // depends on the saved layout, so a serializer change can move it.
    WriteFile(ReadFile().substr(0, 300));
    const auto bad = Tavrin("--data-dir " + Quote(m_dir) + " profile show");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find("is not a readable profile: at byte 281: a string of 20 bytes"), std::string::npos) << bad.out;
    EXPECT_EQ(ReadFile().size(), 300u);  // showing never changes the file

    const auto missing = Tavrin("profile show " + Quote(Path("none.dat")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("there is no profile"), std::string::npos) << missing.out;
}

TEST_F(ProfileCommand, RepairFixesAGoodFileAndReplacesABadOneKeepingItAside) {
    // A file without lists: the repair puts them back and saves.
    Platform::Nrbf::Graph graph;
    Tavrin::PlayerSerializer::ToGraph(*CreateRich(), graph);
    auto& root = graph.objects[graph.root];
    // Only the list reference is cleared. Pet 4 was the equipped one, and the check below expects
    // it back in the restored list.
    root.values[graph.LayoutOf(root).Find("m_petAssets")] = Platform::Nrbf::Value::Null();
    std::string bytes;
    ASSERT_TRUE(Platform::Nrbf::WriteGraph(graph, bytes));
    WriteFile(bytes);
    const auto fixed = Tavrin("profile repair " + Quote(Path()));
    ASSERT_EQ(fixed.exitCode, 0) << fixed.out;
    // CreateRich left a full profile current in this process; dropping it makes the checks read
    // what the command wrote.
    Player::ResetInstance();
    ASSERT_NE(Player::Load(Path()), nullptr);
    EXPECT_TRUE(Player::Instance()->HasPet(4));
    EXPECT_EQ(Player::Instance()->GamePoints(), 1234);

    WriteFile("not a profile");
    const auto replaced = Tavrin("profile repair " + Quote(Path()));
    EXPECT_EQ(replaced.exitCode, 3) << "a replaced profile is not a repaired one: " << replaced.out;
    EXPECT_NE(replaced.out.find("it was moved to " + Path() + ".bad"), std::string::npos) << replaced.out;
    EXPECT_EQ(ReadFile("player.dat.bad"), "not a profile");
    Player::ResetInstance();
    ASSERT_NE(Player::Load(Path()), nullptr);
    // 0 points show a fresh profile in place of the bad file, not the earlier one with 1234.
    EXPECT_EQ(Player::Instance()->GamePoints(), 0);
}

}  // namespace
