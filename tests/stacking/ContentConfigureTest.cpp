// The gameplay tuning: its defaults, the shipped file, and files a designer got wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/stacking/ContentConfigure.h"
#include "platform/core/Debug.h"

using namespace Tavrin;

namespace {

// Checks the tuning's default values, how JSON text or a file replaces them, and what is logged
// when something is refused. LogCapture collects log lines for as long as it lives, so a test
// creates it before the load it wants to observe. The result of a load tells whether the source
// was usable as a whole; one bad value in a valid object doesn't make it fail. Whether a value was
// applied shows in the field itself.
class LogCapture {
public:
    LogCapture() {
        Platform::Debug::SetStderrEnabled(false);
        // The sink refers to this object, so the destructor has to remove it before the lines go
        // away. Each line arrives as a view and is copied to outlast the call.
        m_sink = Platform::Debug::AddSink([this](Platform::Debug::Severity, std::string_view line) {
            m_lines.emplace_back(line);
        });
    }
    ~LogCapture() {
        Platform::Debug::RemoveSink(m_sink);
        Platform::Debug::SetStderrEnabled(true);
    }
    bool Contains(const std::string& text) const {
        for (const auto& l : m_lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }

private:
    int m_sink;
    std::vector<std::string> m_lines;
};

TEST(ContentConfigure, DefaultsAreTheWorkingSet) {
    ContentConfigure c;
    EXPECT_EQ(c.m_reviewFloor, 100);
    EXPECT_EQ(c.m_minSaveFloor, 5);
    // The speed rule builds on these numbers: 7 plus one step of 0.1 gives 7.1, and the bonuses
    // stop at 11.
    EXPECT_FLOAT_EQ(c.m_defaultBlockSpeed, 7.f);
    EXPECT_FLOAT_EQ(c.m_maxBlockSpeed, 11.f);
    EXPECT_FLOAT_EQ(c.m_blockSpeedDelta, 0.1f);
    EXPECT_EQ(c.m_blockSpeedIncreaseScore, 5);
    EXPECT_EQ(c.m_maxSpeedIncreaseCount, 30);
    EXPECT_FLOAT_EQ(c.m_blockSpeedIncreaseRateByCombo, 0.1f);
    EXPECT_FLOAT_EQ(c.m_perfectScaleBonus, 0.2f);
    EXPECT_FLOAT_EQ(c.m_perfectRange, 0.05f);
    EXPECT_EQ(c.m_feverMaxCount, 100);
    EXPECT_EQ(c.m_initFever, 50);
    EXPECT_EQ(c.m_minContinuableFloor, 20);
    EXPECT_EQ(c.m_continueStep, 7);
    EXPECT_FLOAT_EQ(c.m_continueScale, 1.7f);
}

TEST(ContentConfigure, TheShippedFileLoadsEveryValueWithoutComplaint) {
    LogCapture log;
    ContentConfigure c;
    // The default is already 5, so the field is first spoiled with -1; a 5 afterwards can only
    // have come from the file.
    c.m_minSaveFloor = -1;
    ASSERT_TRUE(c.LoadTuning(ContentConfigure::DefaultTuningPath()));
    EXPECT_EQ(c.m_minSaveFloor, 5);
    EXPECT_FALSE(log.Contains("Tuning file"));
}

TEST(ContentConfigure, AppliesKnownValuesAndSkipsTheRest) {
    LogCapture log;
    ContentConfigure c;
    // The values sit under a "ContentConfigure" key here, while a later test passes them at the
    // top level; both forms are accepted.
    ASSERT_TRUE(c.ApplyTuning(R"({"ContentConfigure":{"m_defaultBlockSpeed":8.5,"m_continueStep":3,
        "m_minSaveFloor":"ten","m_feverMaxCount":2.5,"m_colour":1,"_note":"x"}})",
                              "test"));
    EXPECT_FLOAT_EQ(c.m_defaultBlockSpeed, 8.5f);
    EXPECT_EQ(c.m_continueStep, 3);
    EXPECT_EQ(c.m_minSaveFloor, 5) << "a text is no number";
    EXPECT_EQ(c.m_feverMaxCount, 100) << "a fraction is no integer";
    EXPECT_TRUE(log.Contains("unknown value \"m_colour\""));
    // A key with a leading underscore is passed over without a message, which leaves room for
    // notes in the file.
    EXPECT_FALSE(log.Contains("_note"));
}

TEST(ContentConfigure, AZeroSpeedStepThatWouldDivideByZeroBecomesOne) {
    LogCapture log;
    ContentConfigure c;
    c.ApplyTuning(R"({"m_blockSpeedIncreaseScore":0})", "test");
    // The value is raised to the lowest one allowed, not put back to its default of 5.
    EXPECT_EQ(c.m_blockSpeedIncreaseScore, 1);
    EXPECT_TRUE(log.Contains("test: \"m_blockSpeedIncreaseScore\" is 0, outside 1 to 10000; using 1"));
}

TEST(ContentConfigure, AMissingOrBrokenFileKeepsTheDefaults) {
    LogCapture log;
    ContentConfigure c;
    EXPECT_FALSE(c.LoadTuning("/nonexistent/tuning.json"));
    // This text breaks off in the middle of a value; the next one is valid JSON but an array, and
    // is refused too.
    EXPECT_FALSE(c.ApplyTuning("{\"m_minSaveFloor\": ", "broken"));
    EXPECT_FALSE(c.ApplyTuning("[1]", "array"));
    EXPECT_EQ(c.m_minSaveFloor, 5);
    EXPECT_TRUE(log.Contains("not found"));
    EXPECT_TRUE(log.Contains("is not a JSON object"));
}

}  // namespace
