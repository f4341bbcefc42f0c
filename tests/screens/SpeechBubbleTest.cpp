// The pet's speech bubble: the panel hugs a short line, a long one wraps at the widest line
// allowed, and a bubble placed at the screen's edge is moved back inside.
#include "game/screens/SpeechBubble.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/screens/ScreenFixture.h"

using namespace Platform;
using namespace Tavrin;

namespace {
// Adds nothing to the shared fixture; the type gives the suite its own name.
class SpeechBubbles : public ScreenTest::Fixture {};
}  // namespace

TEST_F(SpeechBubbles, ThePanelHugsItsLineWrapsALongOneAndStaysOnScreen) {
    SpeechBubble* bubble = SpeechBubble::Create();
    bubble->GetObject().SetActive(true);
    bubble->SetText("Hi!");
    // Kept as a copy, because the same panel is measured again with the long line.
    const Vector2 shortPanel = bubble->Panel()->Rect().SizeDelta();
    EXPECT_EQ(bubble->Line()->LineCount(), 1);
    EXPECT_LT(shortPanel.x, 300.f) << "a short line gets a small panel";
    // The padding counts twice, once on each side of the line.
    EXPECT_NEAR(shortPanel.x, bubble->Line()->Rect().SizeDelta().x + 2.f * SpeechBubble::PADDING, 0.01f);

    bubble->SetText("Every drop fills the fever gauge, and a full gauge sends the tower fifty floors up at once!");
    EXPECT_GT(bubble->Line()->LineCount(), 1);
    EXPECT_FLOAT_EQ(bubble->Line()->Rect().SizeDelta().x, SpeechBubble::MAX_TEXT_WIDTH);
    EXPECT_GT(bubble->Panel()->Rect().SizeDelta().y, shortPanel.y) << "the panel grows with the lines";

    const float width = static_cast<float>(Engine::Current().ScreenWidth());
    // Two units from the left edge and two from the right, so a panel that stayed put would stick
    // out.
    for (const float x : {2.f, width - 2.f}) {
        bubble->GetTransform().SetPosition(Vector3(x, 300.f, 0.f));
        // The corners are read two frames later, which gives the bubble time to move itself.
        host.Step(2);
        Vector3 corners[4];
        bubble->Panel()->Rect().GetWorldCorners(corners);
        // Corner 0 is read for the left edge and corner 2 for the right, with half a unit for
        // rounding.
        EXPECT_GE(corners[0].x, -0.5f) << "at x " << x;
        EXPECT_LE(corners[2].x, width + 0.5f) << "at x " << x;
    }
    // If the bubble hangs under a parent, that one is destroyed and takes the bubble with it;
    // otherwise the bubble itself goes.
    Object::Destroy(bubble->GetObject().GetTransform().Parent() ? &bubble->GetObject().GetTransform().Parent()->GetObject() : &bubble->GetObject());
}
