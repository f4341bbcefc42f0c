// The daily reward countdown on a scripted wall clock, and the frame-rate counter.
#include <cstdlib>
#include <ctime>
#include <string>

#include "framework/ui/DailyRewardController.h"
#include "framework/ui/FPSCounter.h"
#include "platform/runtime/LocalClock.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "tests/widgets/WidgetFixture.h"

using Orvix::Helper::FPSCounter;
using Orvix::UI::DailyRewardController;
using Platform::LocalClock;
using Platform::Object;

namespace {

using PlainFixture = WidgetTests::WidgetFixture;

// Runs the reward countdown on a wall clock that the test moves by hand. The fixture gives
// LocalClock a function reading its own now member, so changing now and stepping one frame shows
// the controller a new time. The time zone is pinned as well, because the day and the wait until
// midnight are local quantities. The midnight arithmetic is then checked directly in a zone with
// daylight saving, and the frame counter with game time stopped. Clock source, TZ and time scale
// are shared by the whole process, so the tests reset them after use.
int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC whatever TZ says; mktime would shift the result by the zone
    // under test.
    return static_cast<int64_t>(timegm(&tm));
}

// A time zone for the test's lifetime; the previous one comes back afterwards.
struct TimeZone {
    explicit TimeZone(const char* tz) {
        // The value is copied because setenv may invalidate the pointer getenv returned. The flag
        // keeps an unset TZ distinct from one set to an empty string.
        if (const char* old = std::getenv("TZ")) previous = old, hadPrevious = true;
        setenv("TZ", tz, 1);
        // The C library's zone data follows the new TZ only once tzset has run, and the same holds
        // on the way back.
        tzset();
    }
    ~TimeZone() {
        if (hadPrevious) setenv("TZ", previous.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::string previous;
    bool hadPrevious = false;
};

struct DailyFixture : WidgetTests::WidgetFixture {
    DailyFixture() {
        // The lambda captures this, so the source must be cleared before the fixture dies; the
        // destructor body does that before the members go.
        LocalClock::SetSource([this] { return now; });
        rewardGroup = Object::Create("reward");
        countdownGroup = Object::Create("countdown");
        daily = Object::Create("daily")->AddComponent<DailyRewardController>();
        daily->m_rewardGroup = rewardGroup;
        daily->m_countdownGroup = countdownGroup;
        button = rewardGroup->AddComponent<Platform::Button>();
        label = Object::Create("remaining")->AddComponent<Platform::Label>();
        daily->m_rewardButton = button;
        daily->m_remainedTimeText = label;
    }
    ~DailyFixture() override { LocalClock::SetSource(nullptr); }

    TimeZone zone{"UTC0"};
    // Thirty seconds before midnight in the pinned zone.
    int64_t now = Utc(2026, 3, 15, 23, 59, 30);
    Object* rewardGroup = nullptr;
    Object* countdownGroup = nullptr;
    DailyRewardController* daily = nullptr;
    Platform::Button* button = nullptr;
    Platform::Label* label = nullptr;
};

TEST_F(DailyFixture, CountsDownToMidnightThenPopsTheRewardIn) {
    // The number is compared with the day of the month: 15 matches March 15, so the reward counts
    // as claimed today and the wait starts at once, before a frame has run.
    daily->SetDayOfYear(15);
    EXPECT_TRUE(daily->IsCountingDown());
    EXPECT_FALSE(rewardGroup->ActiveSelf());
    EXPECT_TRUE(countdownGroup->ActiveSelf());
    EXPECT_EQ(daily->RemainedTimeText(), "00:00:30");
    EXPECT_EQ(label->Text(), "00:00:30");
    EXPECT_FALSE(button->Interactable());
    // 23:59:59, which leaves one second.
    now += 29;
    host.Step(1);
    EXPECT_EQ(daily->RemainedTimeText(), "00:00:01");
    now += 1;  // midnight: the 16th
    host.Step(1);
    EXPECT_FALSE(daily->IsCountingDown());
    EXPECT_TRUE(rewardGroup->ActiveSelf());
    EXPECT_FALSE(countdownGroup->ActiveSelf());
    EXPECT_TRUE(button->Interactable());
    EXPECT_LT(rewardGroup->GetTransform().LocalScale().x, 0.2f);  // pops in from nothing
    // Long enough for the pop to finish, so the scale must be back at exactly full size.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(rewardGroup->GetTransform().LocalScale().x, 1.f);
}

TEST_F(DailyFixture, AClaimOnAnotherDayIsAvailableAtOnce) {
    daily->SetDayOfYear(14);
    EXPECT_FALSE(daily->IsCountingDown());
    EXPECT_TRUE(rewardGroup->ActiveSelf());
    EXPECT_FALSE(countdownGroup->ActiveSelf());
}

TEST_F(DailyFixture, AClockSetBackShowsTheLongerWaitAndAcrossMidnightTheDayRuleHolds) {
    // Four hours before midnight. The wait is worked out afresh from the clock, so 18:30:05 gives
    // 05:29:55, longer than before.
    now = Utc(2026, 3, 15, 20, 0, 0);
    daily->SetDayOfYear(15);
    EXPECT_EQ(daily->RemainedTimeText(), "04:00:00");
    now = Utc(2026, 3, 15, 18, 30, 5);  // set back within the day
    host.Step(1);
    EXPECT_TRUE(daily->IsCountingDown());
    EXPECT_EQ(daily->RemainedTimeText(), "05:29:55");
    now = Utc(2026, 3, 15, 23, 59, 59);  // and forward again
    host.Step(1);
    EXPECT_EQ(daily->RemainedTimeText(), "00:00:01");
    now = Utc(2026, 3, 14, 12, 0, 0);  // back to the day before: not the claimed day
    host.Step(1);
    EXPECT_FALSE(daily->IsCountingDown());
    daily->SetDayOfYear(14);  // claimed again on the 14th
    EXPECT_EQ(daily->RemainedTimeText(), "12:00:00");
}

TEST(LocalClockTest, MidnightComesAfterTheDaysRealLength) {
    // POSIX zone strings give the offset with the sign reversed: CET-1 is one hour ahead of UTC.
    // Summer time runs from the last Sunday of March to the last Sunday of October.
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        int64_t utc;
        int64_t left;
        int day;
    };
    // On March 29 the clocks skip an hour: one second past midnight leaves 23 * 3600 - 1 = 82799
    // seconds. October 25 repeats an hour, so its midnight has 90000 to go. Exactly at midnight
    // the answer is the whole coming day, not 0.
    const Case cases[] = {
        {Utc(2026, 3, 15, 11, 0, 0), 12 * 3600, 15},            // 12:00 CET
        {Utc(2026, 3, 28, 23, 0, 1), 23 * 3600 - 1, 29},         // 00:00:01 on a 23-hour day
        {Utc(2026, 10, 24, 22, 0, 0), 25 * 3600, 25},            // midnight starting a 25-hour day
        {Utc(2026, 12, 31, 22, 59, 59), 1, 31},                  // a second before the new year
        {Utc(2026, 12, 31, 23, 0, 0), 24 * 3600, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalClock::SecondsToNextMidnight(c.utc), c.left) << c.utc;
        EXPECT_EQ(LocalClock::ToLocal(c.utc).day, c.day) << c.utc;
    }
}

TEST_F(PlainFixture, FrameRateSettlesOnTheRealFrameRateAndIgnoresTimeScale) {
    Object* o = Object::Create("fps");
    FPSCounter* counter = o->AddComponent<FPSCounter>();
    host.Step(1);
    EXPECT_EQ(FPSCounter::Instance(), counter);
    // With scaled time stopped, the counter can only reach 64 by measuring real frame time.
    Platform::Time::SetScale(0.f);
    Seconds(3.0);
    EXPECT_EQ(counter->FPS(), 64);
    host.SetFrameSeconds(1.0 / 32.0);
    host.Step(4);
    EXPECT_GT(counter->FPS(), 32);  // smoothed: it moves towards the new rate, not at once
    EXPECT_LT(counter->FPS(), 64);
    // 200 frames of 1/32 s are 6.25 s, enough for the smoothing to settle on the new rate.
    host.Step(200);
    EXPECT_EQ(counter->FPS(), 32);
    Platform::Time::SetScale(1.f);
    Object::Destroy(o);
    host.Step(1);
    EXPECT_EQ(FPSCounter::Instance(), nullptr);
}

}  // namespace
