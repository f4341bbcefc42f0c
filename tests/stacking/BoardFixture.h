#pragma once
// A play board in a headless engine, with a fresh in-memory profile and its own data directory,
// and helpers that drop blocks through the real input path.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/progression/Player.h"
#include "game/stacking/Block.h"
#include "game/stacking/PlayStack.h"
#include "game/stacking/StackBoard.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Random.h"

namespace StackTest {

inline std::string FreshDirectory(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tavrin_stack_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

class LogLines {
public:
    LogLines() {
        Platform::Debug::SetStderrEnabled(false);
        m_sink = Platform::Debug::AddSink([this](Platform::Debug::Severity, std::string_view line) { m_lines.emplace_back(line); });
    }
    ~LogLines() {
        Platform::Debug::RemoveSink(m_sink);
        Platform::Debug::SetStderrEnabled(true);
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& l : m_lines) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    int m_sink;
    std::vector<std::string> m_lines;
};

class BoardTest : public ::testing::Test {
protected:
    static Platform::HeadlessConfig Config() {
        Platform::HeadlessConfig c;
        c.dataDir = FreshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
        c.seed = 7;
        return c;
    }

    explicit BoardTest(bool withRecordStacks = false) : host(Config()) {
        Platform::Debug::SetStderrEnabled(false);
        Tavrin::Player::ResetInstance();
        Tavrin::StackBoardOptions options;
        options.withRecordStacks = withRecordStacks;
        scene = Tavrin::StackBoard::Build(options);
        player = Tavrin::Player::Create(host.GetEngine().DataPath() + "player.dat");
        board = scene.board;
        host.Step(1);
    }
    ~BoardTest() override {
        Tavrin::Player::ResetInstance();
        Platform::Debug::SetStderrEnabled(true);
    }

    double Now() { return host.GetEngine().GameTime(); }

    bool InState(const std::string& name) const { return board->IsState(name); }

    // Steps until the predicate holds; false when it did not within `limit` frames.
    template <class F>
    bool StepUntil(F predicate, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (predicate()) return true;
            host.Step(1);
        }
        return predicate();
    }

    bool WaitForSlidingBlock(int limit = 2000) {
        return StepUntil([&] { return InState(Tavrin::PlayStack::STATE_BRING_NEW_BLOCK) && board->EnableTouch(); }, limit);
    }

    void Start() {
        board->StartGame();
        ASSERT_TRUE(WaitForSlidingBlock());
    }

    // Holds the sliding block at `offset` from the block below (along its axis) and taps Space:
    // the drop happens in the next frame, through the board's own input handling.
    void DropAt(float offset) {
        ASSERT_TRUE(WaitForSlidingBlock());
        Tavrin::Block* block = board->CurrentBlock();
        ASSERT_NE(block, nullptr);
        block->SetEnabled(false);
        Platform::Vector3 p = block->Position();
        const Platform::Vector3 base = board->BaseBlock()->Position();
        const int axis = board->IsFromX() ? 0 : 2;
        p[axis] = base[axis] + offset;
        block->GetTransform().SetLocalPosition(p);
        host.TapKey(Platform::Key::Space);
        host.Step(1);
    }

    // Lands `count` perfect drops.
    void DropPerfect(int count) {
        for (int i = 0; i < count; ++i) DropAt(0.f);
    }

    Platform::HeadlessHost host;
    Tavrin::StackBoard scene;
    Tavrin::Player* player = nullptr;
    Tavrin::PlayStack* board = nullptr;
};

}  // namespace StackTest
