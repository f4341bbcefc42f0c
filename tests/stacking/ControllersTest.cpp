// The colour sequences and the camera's moves.
#include <gtest/gtest.h>

#include "game/stacking/CameraController.h"
#include "game/stacking/ColorController.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

using namespace Tavrin;
using Platform::Color;
using Platform::Vector3;

namespace {

// Checks the colour sequences of blocks and background, and the camera's descent, rise and zoom.
// Each fixture puts one component on an object in its own headless host, so time passes only when
// a test steps it. The colour phases move on with each BlockColor call, while the fever fade and
// the camera's moves need frames. The camera tests that measure a later move first let the descent
// finish.
class ColorTest : public ::testing::Test {
protected:
    ColorTest() {
        Platform::Object* o = Platform::Object::Create("Colors");
        // The object stays inactive until the lists are filled, so the component first becomes
        // active with its palettes and colours in place.
        o->SetActive(false);
        colors = o->AddComponent<ColorController>();
        colors->m_palettes = {Palette{"a", Color(1.f), Color(1.f, 0.f, 0.f, 1.f), Color(0.f, 0.f, 1.f, 1.f)},
                              Palette{"b", Color(1.f), Color(0.f, 1.f, 0.f, 1.f), Color(1.f, 1.f, 0.f, 1.f)}};
        colors->m_blockColors = {Color(1.f, 0.f, 0.f, 1.f), Color(0.f, 0.f, 1.f, 1.f)};
        o->SetActive(true);
    }
    Platform::HeadlessHost host;
    ColorController* colors = nullptr;
};

// Two entries have only one other order, so the first entry has to change each time. A shuffle
// that could keep the order would probably fail within ten tries.
TEST_F(ColorTest, ShufflingTwoEntriesAlwaysSwapsThem) {
    colors->PrepareColorList();
    for (int i = 0; i < 10; ++i) {
        const Color first = colors->WorkingBlockColors()[0];
        const std::string palette = colors->WorkingPalettes()[0].m_name;
        colors->Shuffle();
        EXPECT_NE(colors->WorkingBlockColors()[0], first);
        EXPECT_NE(colors->WorkingPalettes()[0].m_name, palette);
    }
}

TEST_F(ColorTest, EachBlockPairSpansTenBlocksAndEachPaletteSixWithoutAnEffect) {
    colors->Reset();
    const Color from = colors->WorkingBlockColors()[0];
    const Color to = colors->WorkingBlockColors()[1];
    // The previous round's phase was 0, so the first block of this one sits at 0 again.
    std::vector<float> blockTimes, paletteTimes;
    for (int i = 0; i < 12; ++i) {
        const Color c = colors->BlockColor();
        // The phases are read after the call, so entry i belongs to block i: 0 for the first, 0.5
        // for the sixth and 0.9 for the tenth.
        blockTimes.push_back(colors->TimeForBlock());
        paletteTimes.push_back(colors->TimeForBackground());
        if (i == 0) { EXPECT_EQ(c, from); }
        // The shuffle decides which colour comes first, so the midpoint is worked out from the two
        // working colours instead of a fixed value.
        if (i == 5) { EXPECT_NEAR(c.r, from.r + (to.r - from.r) * 0.5f, 1e-5f); }
    }
    EXPECT_NEAR(blockTimes[9], 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(blockTimes[10], 0.f) << "the eleventh addition passes 1";
    // The palette reaches its end on the sixth block and starts again at 0 on the seventh,
    // independently of the block colours.
    EXPECT_NEAR(paletteTimes[5], 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(paletteTimes[6], 0.f) << "the palette's end colour is held for two blocks";
}

TEST_F(ColorTest, FeverFadesTheSkyTowardBlack) {
    colors->Reset();
    colors->BlockColor();
    colors->SetFeverMode(true);
    // 600 frames give the fade time to settle. The top goes to black, while the bottom keeps 0.1
    // of red.
    host.Step(600);
    EXPECT_NEAR(colors->ShownTopColor().r, 0.f, 1e-3f);
    EXPECT_NEAR(colors->ShownBottomColor().r, 0.1f, 1e-3f);
    colors->Reset();
    EXPECT_FALSE(colors->IsFeverMode());
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        Platform::Object* o = Platform::Object::Create("Camera");
        // The position is set before the component is added, because this is the place the camera
        // comes down to on a reset.
        o->GetTransform().SetPosition(Vector3(0.f, 10.f, -10.f));
        camera = o->AddComponent<CameraController>();
        transform = &o->GetTransform();
    }
    Platform::HeadlessHost host;
    CameraController* camera = nullptr;
    Platform::Transform* transform = nullptr;
};

TEST_F(CameraTest, StartsHighAndComesDownOnReset) {
    // The component has lifted the camera from 10 to 30 before any reset.
    EXPECT_FLOAT_EQ(transform->Position().y, 30.f);
    camera->ResetCamera();
    host.Step(61);
    EXPECT_EQ(transform->Position(), Vector3(0.f, 10.f, -10.f));
    EXPECT_EQ(camera->TargetPosition(), camera->StartPosition());
}

TEST_F(CameraTest, SevenStepsRaiseTheTargetByThreeAndAHalfOverOneAndAHalfSeconds) {
    camera->ResetCamera();
    host.Step(61);
    camera->UpdatePosition(7, 0.f);
    // Each step is worth 0.5, so 7 steps raise the target from 10 to 13.5 at once; the camera
    // itself follows over the next frames.
    EXPECT_FLOAT_EQ(camera->TargetPosition().y, 13.5f);
    host.Step(60);
    EXPECT_LT(transform->Position().y, 13.5f);
    // 60 + 31 makes 91 frames, one more than 1.5 seconds at 60 frames a second.
    host.Step(31);
    EXPECT_FLOAT_EQ(transform->Position().y, 13.5f);
    // A new rise first completes the running one.
    camera->UpdatePosition(1, 0.f);
    // The first call aims at 14 and the second at 14.5. No frame is stepped between them, so a
    // height of 14 shows that the second call finished the first rise.
    camera->UpdatePosition(1, 0.f);
    EXPECT_FLOAT_EQ(transform->Position().y, 14.f);
}

TEST_F(CameraTest, ZoomingOutAfterThirtyFloorsPullsBackTwelveAndDownTwo) {
    camera->ResetCamera();
    host.Step(61);
    // Position and view direction are taken before the zoom, since the expected end point is
    // measured from them.
    const Vector3 before = transform->Position();
    const Vector3 forward = transform->Forward();
    camera->ZoomOut(30);
    // At 60 frames a second this is three seconds and one frame.
    host.Step(181);
    const Vector3 expected = before - forward * 12.f - Vector3(0.f, 2.f, 0.f);
    // The distance is compared with a tolerance, as the move adds up rounding errors.
    EXPECT_NEAR(glm::distance(transform->Position(), expected), 0.f, 1e-4f);
}

}  // namespace
