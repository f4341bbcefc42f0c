// The board's scene files as a designer could get them wrong: every member of the wrong type or
// out of its range is one warning naming the file, the member and the value used, and that value
// is what the board gets.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/stacking/StackSceneFile.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

using Tavrin::StackSceneValues;
using TestSupport::LogCapture;
using TestSupport::TempDir;

namespace {

// Feeds scene files with one mistake each to StackSceneValues::Read and checks both the value that
// comes out and the warning that explains it. Each row of the table names the file to spoil, its
// text, a part of the expected warning and a check on the values read. The parameterised test
// writes both files as empty objects, replaces one with the row's text, and reads the folder while
// the log is captured. The last test turns this round: the shipped files must read without a
// warning and still change some values.
struct HostileValue {
    const char* file;  // "board.json" or "camera.json"
    const char* text;
    // Matched as a part of the line, so a row may leave out what it does not pin down, as the
    // m_farClip row does with its upper limit.
    const char* warning;  // a part of the one warning
    // Gets the whole result, so a row can also check a neighbour of the bad member, such as the
    // effect that follows a bad array element.
    std::function<bool(const StackSceneValues&)> used;
};

// The built-in values. Rows whose member must be left alone compare with these instead of
// repeating the numbers; the lambdas can use the object without capturing it because it is at
// namespace scope.
const StackSceneValues DEFAULTS;

// A wrong type keeps the built-in value, while a number out of range moves to the nearest limit:
// "wide" gives a field of view of 52, and 0 gives 1. Vectors are limited per component, so
// [1e300,0,-2] becomes [1000,0,-2], but one element that is not a number drops the whole vector.
// Colours are not limited: a component of 7 keeps the built-in colour. A count written as 1e9 is
// refused as not whole, before its range matters. The fog end depends on its start: with 50 and 10
// it becomes 51.
const HostileValue CASES[] = {
    {"camera.json", R"({"camera":{"m_fieldOfView":"wide"}})", "camera: \"m_fieldOfView\" must be a number, not a string; using 52",
     [](const StackSceneValues& v) { return v.fieldOfView == 52.f; }},
    {"camera.json", R"({"camera":{"m_fieldOfView":0}})", "camera: \"m_fieldOfView\" is 0, outside 1 to 179; using 1",
     [](const StackSceneValues& v) { return v.fieldOfView == 1.f; }},
    {"camera.json", R"({"camera":{"m_farClip":-5}})", "\"m_farClip\" is -5, outside 1 to",
     [](const StackSceneValues& v) { return v.farClip == 1.f; }},
    {"camera.json", R"({"camera":{"m_position":[1,2]}})", "\"m_position\" must be three numbers, not an array of 2; using [-9.5, 10.5, -9.5]",
     [](const StackSceneValues& v) { return v.cameraPosition == DEFAULTS.cameraPosition; }},
    {"camera.json", R"({"camera":{"m_position":[1,"2",3]}})", "\"m_position\" must be three numbers",
     [](const StackSceneValues& v) { return v.cameraPosition == DEFAULTS.cameraPosition; }},
    {"camera.json", R"({"camera":{"m_eulerAngles":"down"}})", "\"m_eulerAngles\" must be three numbers, not a string",
     [](const StackSceneValues& v) { return v.cameraEulerAngles == DEFAULTS.cameraEulerAngles; }},
    {"camera.json", R"({"camera":{"m_position":[1e300,0,-2]}})", "\"m_position\" is [1e+300,0,-2], outside -1000 to 1000; using [1000, 0, -2]",
     [](const StackSceneValues& v) { return v.cameraPosition == Platform::Vector3(1000.f, 0.f, -2.f); }},
    {"camera.json", R"({"camera":[1,2,3]})", "\"camera\" must be an object, not an array",
     [](const StackSceneValues& v) { return v.fieldOfView == DEFAULTS.fieldOfView; }},
    {"camera.json", R"({"camera":{"m_duration":1e39}})", "\"m_duration\" is 1e+39, outside 0 to 10; using 10",
     [](const StackSceneValues& v) { return v.cameraDuration == 10.f; }},
    {"camera.json", R"({"light":{"m_color":"#ggg000"}})", "light: \"m_color\" must be a colour",
     [](const StackSceneValues& v) { return v.lightColor == DEFAULTS.lightColor; }},
    {"camera.json", R"({"light":{"m_ambientColor":[0,0,7]}})", "\"m_ambientColor\" must be a colour",
     [](const StackSceneValues& v) { return v.ambientColor == DEFAULTS.ambientColor; }},
    {"camera.json", R"({"light":{"m_shadowStrength":5}})", "\"m_shadowStrength\" is 5, outside 0 to 1; using 1",
     [](const StackSceneValues& v) { return v.shadowStrength == 1.f; }},
    {"camera.json", R"({"fog":{"m_start":50,"m_end":10}})", "fog: \"m_end\" 10 is not beyond \"m_start\" 50; using 51",
     [](const StackSceneValues& v) { return v.fogStart == 50.f && v.fogEnd == 51.f; }},
    {"camera.json", R"({"records":{"m_highestPosition":null}})", "records: \"m_highestPosition\" must be three numbers, not null",
     [](const StackSceneValues& v) { return v.highestPosition == DEFAULTS.highestPosition; }},
    {"board.json", R"({"Piece":{"m_lifeTime":-1}})", "Piece: \"m_lifeTime\" is -1, outside 0.05 to 60; using 0.05",
     [](const StackSceneValues& v) { return v.pieceLifeTime == 0.05f; }},
    {"board.json", R"({"blocks":{"m_startBlockScale":[0,0.5,2]}})", "\"m_startBlockScale\" is [0,0.5,2], outside 0.01 to 100",
     [](const StackSceneValues& v) { return v.startBlockScale == Platform::Vector3(0.01f, 0.5f, 2.f); }},
    {"board.json", R"({"perfectEffects":[{"m_count":1e9}]})", "perfectEffects[0]: \"m_count\" must be a whole number, not a number; using 1",
     [](const StackSceneValues& v) { return v.perfectEffects[0].count == 1; }},
    {"board.json", R"({"perfectEffects":[5,{"m_startSpeed":3}]})", "perfectEffects[0] must be an object, not a whole number",
     [](const StackSceneValues& v) { return v.perfectEffects[0].count == 1 && v.perfectEffects[1].speed == 3.f; }},
    {"board.json", R"({"perfectEffects":[{"m_count":-3}]})", "perfectEffects[0]: \"m_count\" is -3, outside 0 to 8; using 0",
     [](const StackSceneValues& v) { return v.perfectEffects[0].count == 0; }},
    {"board.json", R"({"perfectEffects":[{},{"m_count":99}]})", "perfectEffects[1]: \"m_count\" is 99, outside 0 to 8; using 8",
     [](const StackSceneValues& v) { return v.perfectEffects[1].count == 8; }},
    {"board.json", R"({"perfectEffects":{"m_count":2}})", "\"perfectEffects\" must be an array, not an object",
     [](const StackSceneValues& v) { return v.perfectEffects[2].count == DEFAULTS.perfectEffects[2].count; }},
    {"board.json", R"({"PlayStack":{"m_comboSfxVolume":true}})", "PlayStack: \"m_comboSfxVolume\" must be a number, not a boolean; using 1",
     [](const StackSceneValues& v) { return v.comboSfxVolume == 1.f; }},
    {"board.json", R"({"PlayStack":{"m_cheatRandomisation":-2}})", "\"m_cheatRandomisation\" is -2, outside 0 to 10; using 0",
     [](const StackSceneValues& v) { return v.cheatRandomisation == 0.f; }},
};

class SceneFileValues : public ::testing::TestWithParam<HostileValue> {};

TEST_P(SceneFileValues, AreOneWarningAndTheValueItNames) {
    const HostileValue& c = GetParam();
    TempDir dir;
    // Both files exist and are valid before one is replaced, so a warning can only be about the
    // row's own text.
    dir.Write("board.json", "{}");
    dir.Write("camera.json", "{}");
    dir.Write(c.file, c.text);
    // Capturing starts just before the read, because every line caught counts towards the single
    // one allowed.
    LogCapture log;
    const StackSceneValues v = StackSceneValues::Read(dir.Path());
    // Does not stop the test, so a wrong value and a wrong warning show up in the same run.
    EXPECT_TRUE(c.used(v)) << c.text;
    // Has to stop the test on failure: the message below calls front(), which is undefined on an
    // empty list.
    ASSERT_EQ(log.Lines().size(), 1u) << c.text;
    EXPECT_EQ(log.Count(c.warning), 1u) << "expected \"" << c.warning << "\", got: " << log.Lines().front().text;
    // Exactly one line is left at this point, so this asks that line to hold the file's full path
    // followed by a colon.
    EXPECT_EQ(log.Count(dir.File(c.file) + ": "), log.Lines().size()) << "every line names the file";
}

// A new row in CASES becomes a test without further code. The tests are numbered by row, so
// inserting one in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, SceneFileValues, ::testing::ValuesIn(CASES));

TEST(SceneFiles, TheShippedOnesReadWithoutAWarningAndSetTheirValues) {
    LogCapture log;
    const StackSceneValues v = StackSceneValues::Read(std::string());
    // Reports every captured line as its own failure, so one run lists all the warnings rather
    // than the first.
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
    // Values the shipped camera.json sets away from the built-in ones.
    EXPECT_NE(v.lightIntensity, DEFAULTS.lightIntensity);
    // A read that quietly kept the built-in values would pass the loop above; these two
    // comparisons catch it. They also fail if the shipped file is ever set to the built-in values.
    EXPECT_NE(v.highestPosition, DEFAULTS.highestPosition);
}

}  // namespace
