// Whole bot runs as `tavrin --headless --autoplay` plays them: many seeds, ten rounds each, the
// next round started at once. Every round must be played out, take no more frames than its
// drops explain, and later rounds must not wither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "BoardFixture.h"
#include "game/stacking/AutoplayBot.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/StackRound.h"

using namespace Tavrin;

namespace {

struct PlayedRound {
    RoundReport report;
    // Frames from the round's start to its first sliding block.
    int framesToFirstBlock = -1;
    bool ended = false;
};

constexpr int ROUNDS = 10;
// Far above anything the bound allows; a round past it counts as stalled and the run stops.
constexpr int STALL_FRAMES = 200000;

struct PlayedRun {
    std::vector<PlayedRound> rounds;
    int lostTaps = 0;
    int giveUps = 0;
};

PlayedRun PlayRun(uint64_t seed, const AutoplayMix& mix) {
    Platform::HeadlessConfig config;
    config.dataDir = StackTest::FreshDirectory("runs");
    config.seed = seed;
    Platform::HeadlessHost host(config);
    Player::ResetInstance();
    StackBoard scene = StackBoard::Build();
    Player::Create(config.dataDir + "player.dat");
    StackRound::Settings settings;
    settings.saveFiles = false;
    StackRound round(scene, settings);
    AutoplayBot bot(round, mix, seed);
    PlayStack& board = *scene.board;

    PlayedRun played;
    round.Begin();
    for (int r = 0; r < ROUNDS; ++r) {
        PlayedRound p;
        for (int frame = 1; frame <= STALL_FRAMES && !round.IsOver(); ++frame) {
            host.Step(1);
            round.Update();
            bot.Update();
            if (p.framesToFirstBlock < 0 && board.IsState(PlayStack::STATE_BRING_NEW_BLOCK) && board.EnableTouch()) {
                p.framesToFirstBlock = frame;
            }
        }
        p.ended = round.IsOver();
        p.report = round.Report();
        played.rounds.push_back(p);
        if (!p.ended) break;
        round.Next();
    }
    played.lostTaps = bot.LostTaps();
    played.giveUps = bot.GiveUps();
    Player::ResetInstance();
    return played;
}

// The bound a round's frames keep, with the shipped tuning at 60 frames per second:
// - the start state waits 1 s: 61 frames;
// - a block slides at 7 units/s or faster over a path of at most 2 x 3.4 units, so one pass
//   takes at most 59 frames; the bot taps by the end of its fourth pass or after 4 s (241
//   frames), the tap drops the block in the next frame and the landing waits 0.1 s (7 frames):
//   250 frames a drop, landed or missed;
// - fever waits 1 s, 50 x 0.05 s and 0.5 s, each wait up to a frame late: 300 frames;
// - a continue shows 7 blocks 0.1 s apart and then waits 2.1 s: 180 frames.
// Fever and continue floors cost 6 and 26 frames each, so no floor costs more than a drop.
constexpr uint64_t START_FRAMES = 61;
constexpr uint64_t FRAMES_PER_DROP = 250;
constexpr uint64_t FRAMES_PER_FEVER = 300;
constexpr uint64_t FRAMES_PER_CONTINUE = 180;

uint64_t FrameBound(const RoundReport& r) {
    return START_FRAMES + FRAMES_PER_DROP * static_cast<uint64_t>(r.Drops()) +
           FRAMES_PER_FEVER * static_cast<uint64_t>(r.fevers) + FRAMES_PER_CONTINUE * static_cast<uint64_t>(r.continues);
}

struct RunCase {
    const char* name;
    AutoplayMix mix;
    uint64_t firstSeed;
    int seeds;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name << " from seed " << c.firstSeed; }

// One case per process, so the runs of a full test pass share the machine's cores.
class AutoplayRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(AutoplayRuns, EveryRoundIsPlayedOutWithinItsFrameBound) {
    const RunCase& c = GetParam();
    StackTest::LogLines quiet;
    const ContentConfigure tuning;
    double earlyFloors = 0.0, lateFloors = 0.0, worstShare = 0.0;
    int earlyRounds = 0, lateRounds = 0;
    for (uint64_t seed = c.firstSeed; seed < c.firstSeed + static_cast<uint64_t>(c.seeds); ++seed) {
        const PlayedRun run = PlayRun(seed, c.mix);
        ASSERT_EQ(run.rounds.size(), static_cast<size_t>(ROUNDS)) << "seed " << seed << ": a round stalled";
        EXPECT_EQ(run.lostTaps, 0) << "seed " << seed;
        EXPECT_EQ(run.giveUps, 0) << "seed " << seed;
        for (size_t i = 0; i < run.rounds.size(); ++i) {
            const PlayedRound& p = run.rounds[i];
            const RoundReport& r = p.report;
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << r.round << ": " << r.ToJson());
            ASSERT_TRUE(p.ended);
            EXPECT_EQ(r.round, static_cast<int>(i) + 1);
            EXPECT_GE(p.framesToFirstBlock, 60) << "the start state waits a second";
            EXPECT_LE(p.framesToFirstBlock, 61);
            EXPECT_LE(r.frames, FrameBound(r));
            worstShare = std::max(worstShare, static_cast<double>(r.frames) / static_cast<double>(FrameBound(r)));
            // No frame limit is set here, so a round ends on a miss, and only far drops miss.
            EXPECT_TRUE(r.end == RoundEnd::Miss || r.end == RoundEnd::DeclinedContinue);
            ASSERT_GE(r.farDrops, 1);
            // Each drop is of the kind the bot aimed at (perfect ones land perfect, slight ones
            // trim) and every landed drop and bonus block is a floor.
            EXPECT_EQ(r.perfectDrops, r.perfect);
            const int misses = 1 + r.continues;
            EXPECT_EQ(r.floors, r.Drops() - misses + PlayStack::FEVER_BLOCK_COUNT * r.fevers +
                                    tuning.m_continueStep * r.continues);
            if (r.floors == 0) { EXPECT_EQ(r.Drops(), 1) << "a round without floors is one far miss"; }
            (i < ROUNDS / 2 ? earlyFloors : lateFloors) += r.floors;
            ++(i < ROUNDS / 2 ? earlyRounds : lateRounds);
        }
    }
    // The gauge carries over between rounds, so later rounds may run longer; they must not run
    // much shorter. (Round lengths have a long tail, so a few dozen rounds differ by chance.)
    const double early = earlyFloors / earlyRounds;
    const double late = lateFloors / lateRounds;
    EXPECT_GT(early, 5.0);
    EXPECT_GT(late, 0.6 * early) << "later rounds average " << late << " floors, the first ones " << early;
    std::printf("%s, seeds %d from %llu: %.1f floors a round in rounds 1-5, %.1f in rounds 6-10; the longest round "
                "took %.0f%% of its bound\n",
                c.name, c.seeds, static_cast<unsigned long long>(c.firstSeed), early, late, 100.0 * worstShare);
}

INSTANTIATE_TEST_SUITE_P(Mixes, AutoplayRuns,
                         ::testing::Values(RunCase{"default mix", AutoplayMix{}, 1000, 50},
                                           RunCase{"default mix", AutoplayMix{}, 1050, 50},
                                           RunCase{"default mix", AutoplayMix{}, 1100, 50},
                                           RunCase{"default mix", AutoplayMix{}, 1150, 50},
                                           RunCase{"mostly perfect", AutoplayMix{20.f, 1.f, 1.f}, 3000, 8},
                                           RunCase{"mostly perfect", AutoplayMix{20.f, 1.f, 1.f}, 3008, 8},
                                           RunCase{"mostly off", AutoplayMix{1.f, 3.f, 2.f}, 5000, 60}));

}  // namespace
