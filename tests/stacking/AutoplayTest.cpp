// The bot and the round driver: the mix option, whole rounds through the input path, the
// sub-scene's gauge and continue rules, and replaying a seed.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "game/stacking/AutoplayBot.h"
#include "game/stacking/Piece.h"
#include "game/stacking/StackRound.h"

using namespace Tavrin;
using StackTest::BoardTest;

namespace {

// Drives the autoplay bot through whole rounds on a headless host and checks the weight parser,
// the figures in the round's report, the continue rules, the frame limit and seeded replay. After
// Begin, each frame steps the host, then updates the round, then the bot, so the bot acts on a
// round that has already taken in that frame. The loops stop as soon as the round is over. The
// fixture's tests compare the report with the counters of the board that the round plays on.
struct MixCase {
    const char* text;
    bool ok;
    float perfect = 0.f, slight = 0.f, far = 0.f;
};

TEST(AutoplayMixOption, ParsesThreeWeights) {
    // The refused texts cover too few and too many weights, letters, a negative number, an empty
    // field, nan and three zeroes, which would leave no kind of drop to pick. A zero beside a
    // positive weight is fine, as in 1,0,0.
    const MixCase cases[] = {{"6,3,1", true, 6, 3, 1}, {"1,0,0", true, 1, 0, 0}, {"0.5,0.25,0", true, 0.5f, 0.25f, 0},
                             {"0,0,0", false, 0, 0, 0}, {"1,2", false, 0, 0, 0}, {"1,2,3,4", false, 0, 0, 0},
                             {"a,b,c", false, 0, 0, 0}, {"-1,2,3", false, 0, 0, 0}, {"1,,3", false, 0, 0, 0},
                             {"", false, 0, 0, 0}, {"nan,1,1", false, 0, 0, 0}};
    for (const MixCase& c : cases) {
        AutoplayMix mix;
        std::string error;
        EXPECT_EQ(AutoplayMix::Parse(c.text, mix, &error), c.ok) << c.text;
        // The weights are compared only after a successful parse. For a refused text the test asks
        // for a message and leaves open what mix then holds.
        if (c.ok) {
            EXPECT_FLOAT_EQ(mix.perfect, c.perfect) << c.text;
            EXPECT_FLOAT_EQ(mix.slight, c.slight) << c.text;
            EXPECT_FLOAT_EQ(mix.far, c.far) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

class Autoplay : public BoardTest {
protected:
    StackRound::Settings NoFiles() {
        StackRound::Settings s;
        s.saveFiles = false;
        return s;
    }
    // Plays until the round is over (or `frames` ran); true when it ended.
    bool Play(StackRound& round, AutoplayBot& bot, int frames) {
        for (int i = 0; i < frames && !round.IsOver(); ++i) {
            host.Step(1);
            round.Update();
            bot.Update();
        }
        // Asking the round again, instead of looking at the loop counter, also counts a round that
        // ends on the very last frame.
        return round.IsOver();
    }
};

TEST_F(Autoplay, PerfectDropsThroughTheShiftAidLandEveryBlockExactly) {
    StackRound round(scene, NoFiles());
    AutoplayBot bot(round, AutoplayMix{1.f, 0.f, 0.f}, 3);
    round.Begin();
    // The frames must run out before the round does: with only perfect drops there is no miss to
    // end it.
    EXPECT_FALSE(Play(round, bot, 1500));
    EXPECT_GE(board->CurrentFloor(), 20);
    // Every floor is a perfect landing or one of fever's fifty bonus blocks.
    EXPECT_EQ(board->PerfectCount() + 50 * round.Report().fevers, board->CurrentFloor());
    EXPECT_TRUE(board->Pieces().empty());
    // Nothing was cut, so each block still has the full 2 by 2 footprint.
    for (const StackData& d : board->StackDataList()) EXPECT_EQ(d.m_scale, Platform::Vector3(2.f, 0.5f, 2.f));
}

TEST_F(Autoplay, SlightlyOffDropsAlwaysTrim) {
    StackRound round(scene, NoFiles());
    AutoplayBot bot(round, AutoplayMix{0.f, 1.f, 0.f}, 3);
    round.Begin();
    Play(round, bot, 600);
    // Without a minimum number of floors, the two checks below would also pass on a board where
    // nothing had landed.
    ASSERT_GE(board->CurrentFloor(), 5);
    EXPECT_EQ(board->PerfectCount(), 0);
    // Each landed floor leaves exactly one cut-off piece, so both counts have to agree.
    EXPECT_EQ(board->Pieces().size(), static_cast<size_t>(board->CurrentFloor()));
}

TEST_F(Autoplay, AWholeRoundFillsTheGaugeTakesOneContinueAndReportsItself) {
    // Fevers are counted below, so the player's gauge is put into a known state before the round.
    player->ResetFever();
    StackRound round(scene, NoFiles());
    // Weights 9, 0, 1 mean about nine perfect drops to one far drop and no slight ones, which is
    // why slightDrops has to be 0 further down.
    AutoplayBot bot(round, AutoplayMix{9.f, 0.f, 1.f}, 5);
    round.Begin();
    // The checks that follow read a finished report, so a round still running after 60000 frames
    // stops the test here.
    ASSERT_TRUE(Play(round, bot, 60000));
    const RoundReport& r = round.Report();
    EXPECT_EQ(r.round, 1);
    EXPECT_EQ(r.floors, board->CurrentFloor());
    EXPECT_EQ(r.perfect, board->PerfectCount());
    EXPECT_EQ(r.points, board->CurrentPoints());
    EXPECT_LE(r.continues, 1);
    // The default tuning has 20 as the minimum continuable floor and 7 as the continue step. The
    // bound of 21 + 7 = 28 leaves one whole step above the first floor past 20.
    if (r.floors > 21 + 7) { EXPECT_EQ(r.continues, 1) << "a round past floor 20 gets its continue"; }
    if (r.perfect >= 50) { EXPECT_GE(r.fevers, 1); }
    EXPECT_GT(r.frames, 60u);
    // The combo is zero exactly when there was no perfect landing, and it can't exceed their
    // number.
    EXPECT_EQ(r.combo > 0, r.perfect > 0);
    EXPECT_LE(r.combo, r.perfect);
    // The whole text is compared, so the order of the keys, the nested drops object and the
    // absence of spaces are fixed as well.
    EXPECT_EQ(r.ToJson(), "{\"round\":1,\"floors\":" + std::to_string(r.floors) + ",\"perfect\":" + std::to_string(r.perfect) +
                              ",\"combo\":" + std::to_string(r.combo) + ",\"fevers\":" + std::to_string(r.fevers) + ",\"continues\":" + std::to_string(r.continues) +
                              ",\"points\":" + std::to_string(r.points) + ",\"frames\":" + std::to_string(r.frames) +
                              ",\"drops\":{\"perfect\":" + std::to_string(r.perfectDrops) + ",\"slight\":" +
                              std::to_string(r.slightDrops) + ",\"far\":" + std::to_string(r.farDrops) + "},\"end\":\"" +
                              "miss\"}");
    // Every drop was the bot's, of the kind it aimed at: each perfect one landed perfect, and
    // only far ones missed (the last one, and the one before a continue).
    EXPECT_EQ(r.end, RoundEnd::Miss);
    EXPECT_EQ(r.perfectDrops, r.perfect);
    EXPECT_EQ(r.slightDrops, 0);
    EXPECT_GE(r.farDrops, 1 + r.continues);
    // The report's total and the bot's own count have to match, so no drop is lost or counted
    // twice.
    EXPECT_EQ(r.Drops(), bot.Drops());
    // The limit is strict: a round of exactly 5 floors leaves a recent score of 0, one of 6 floors
    // leaves 6.
    EXPECT_EQ(player->RecentScore(), r.floors > 5 ? r.floors : 0);

    // Next alone starts the following round: the number goes up and the board is back at floor 0
    // with no call to Begin.
    round.Next();
    EXPECT_EQ(round.Report().round, 2);
    EXPECT_EQ(board->CurrentFloor(), 0);
    EXPECT_FALSE(round.IsOver());
}

TEST_F(Autoplay, ASecondMissAfterTheContinueEndsTheRound) {
    StackRound round(scene, NoFiles());
    AutoplayBot bot(round, AutoplayMix{0.f, 0.f, 1.f}, 1);
    bot.m_grantContinues = false;
    round.Begin();
    ASSERT_TRUE(Play(round, bot, 20000));
    EXPECT_EQ(round.Report().continues, 0);
}

TEST_F(Autoplay, TheReportSaysHowTheRoundEnded) {
    struct EndCase {
        const char* name;
        int perfectDrops;  // before the miss
        bool answerContinue;
        RoundEnd end;
    };
    const EndCase cases[] = {
        {"a miss too low for a continue", 3, false, RoundEnd::Miss},
        {"a declined continue", 21, false, RoundEnd::DeclinedContinue},
        {"a miss after the continue", 21, true, RoundEnd::Miss},
    };
    StackRound round(scene, NoFiles());
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One round object serves all the cases, so the board is reset and given a frame before
        // each Begin.
        board->Reset();
        host.Step(1);
        round.Begin();
        DropPerfect(c.perfectDrops);
        // An offset of 3 is more than the 2 units of a full-width block, so it misses the block
        // below entirely.
        DropAt(3.f);
        // After only 3 floors nothing is offered and the round is already over; after 21 the offer
        // has to be answered first.
        if (round.ContinueOffered()) {
            round.AnswerContinue(c.answerContinue);
            // The continue is used up by now, so this second miss ends the round as a plain miss.
            if (c.answerContinue) DropAt(3.f);
        }
        ASSERT_TRUE(round.IsOver());
        EXPECT_EQ(round.Report().end, c.end);
        // The closing brace is part of the searched text, so the end reason must be the last key
        // of the report.
        EXPECT_NE(round.Report().ToJson().find(std::string("\"end\":\"") + RoundReport::EndName(c.end) + "\"}"),
                  std::string::npos);
    }
}

TEST_F(Autoplay, ARoundThatNeverMissesIsCutOffAtItsFrameLimit) {
    StackRound::Settings settings = NoFiles();
    settings.frameLimit = 900;
    StackRound round(scene, settings);
    AutoplayBot bot(round, AutoplayMix{1.f, 0.f, 0.f}, 3);
    round.Begin();
    // Play may run 1000 frames, 100 more than the limit, so it is the round that stops at 900 and
    // not the loop.
    EXPECT_TRUE(Play(round, bot, 1000));
    const RoundReport& r = round.Report();
    EXPECT_EQ(r.frames, 900u);
    EXPECT_EQ(r.end, RoundEnd::FrameLimit);
    EXPECT_GT(r.floors, 10);
    EXPECT_EQ(r.floors, board->CurrentFloor());
    // A miss after the cut-off is no longer the round's: nothing is offered, nothing changes.
    DropAt(3.f);
    EXPECT_FALSE(round.ContinueOffered());
    EXPECT_EQ(round.Report().end, RoundEnd::FrameLimit);
    round.Next();
    // Next clears the end reason and the drop counts, so nothing of the cut-off round carries
    // over.
    EXPECT_EQ(round.Report().end, RoundEnd::None);
    EXPECT_EQ(round.Report().Drops(), 0);
}

}  // namespace

// Two hosts with one seed replay one round exactly.
TEST(AutoplayReplay, TheSameSeedGivesTheSameRound) {
    // Builds host, player, board, round and bot anew for each call, so that two runs have only the
    // seed in common.
    auto play = [](uint64_t seed) {
        Platform::HeadlessConfig config;
        // The directory is emptied and created again on each call, which keeps the first run's
        // files away from the second.
        config.dataDir = StackTest::FreshDirectory("replay");
        config.seed = seed;
        Platform::HeadlessHost host(config);
        Platform::Debug::SetStderrEnabled(false);
        Player::ResetInstance();
        StackBoard scene = StackBoard::Build(StackBoardOptions{false, false, std::string()});
        Player::Create(config.dataDir + "player.dat");
        StackRound::Settings settings;
        settings.saveFiles = false;
        StackRound round(scene, settings);
        // The bot gets the same seed as the host, since both have to repeat for the rounds to
        // match.
        AutoplayBot bot(round, AutoplayMix{6.f, 3.f, 1.f}, seed);
        round.Begin();
        for (int i = 0; i < 30000 && !round.IsOver(); ++i) {
            host.Step(1);
            round.Update();
            bot.Update();
        }
        // The player is shared by the whole process, so it is reset while this run's host still
        // exists; the stderr switch is restored by hand for the same reason.
        Player::ResetInstance();
        Platform::Debug::SetStderrEnabled(true);
        return round.Report().ToJson();
    };
    const std::string a = play(42);
    // Comparing the JSON texts covers each reported figure at once, from floors and points to the
    // number of frames.
    EXPECT_EQ(play(42), a);
    EXPECT_NE(a.find("\"frames\":"), std::string::npos);
}
