// Pointer dispatch: hit order through siblings, alpha groups and images that do not take the
// pointer; clicks on release inside; press and drag cancel; one click per touch; keys moving the
// focus and pressing the focused control.
#include <gtest/gtest.h>

#include "tests/ui/UIFixture.h"

using namespace Platform;
using TestSupport::UIFixture;

namespace {

// Screen point of a rectangle's centre.
Vector2 CentreOf(RectTransform& rect) {
    Vector3 c[4];
    rect.GetWorldCorners(c);
    return Vector2((c[0] + c[2]) * 0.5f);
}

std::vector<std::string> HitNames(UIFixture& ui, const Vector2& at) {
    ui.UI().Refresh();
    std::vector<RaycastHit> hits;
    ui.UI().Raycast(at, hits);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(h.object->Name());
    return names;
}

// Takes drags, as a scrolling list does.
class DragArea : public Component, public IPointerHandler {
public:
    DragArea() : Component(NONE) {}
    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEvent&) override { ++began; }
    void OnEndDrag(const PointerEvent&) override { ++ended; }
    int began = 0, ended = 0;
};

}  // namespace

TEST(UIPointer, HitOrderIsTopmostFirstThroughGroupsAndNonTargets) {
    UIFixture ui;
    Image* back = UI::CreateImage(ui.Root(), Color(1.f), Vector2(400.f), "Back");
    Image* middle = UI::CreateImage(ui.Root(), Color(1.f), Vector2(400.f), "Middle");
    Image* decoration = UI::CreateImage(&middle->GetTransform(), Color(1.f), Vector2(400.f), "Decoration");
    decoration->SetRaycastTarget(false);
    Image* top = UI::CreateImage(ui.Root(), Color(1.f), Vector2(400.f), "Top");
    const Vector2 at = CentreOf(back->Rect());

    EXPECT_EQ(HitNames(ui, at), (std::vector<std::string>{"Top", "Middle", "Back"}));

    // A group that lets raycasts pass removes its whole subtree; one faded to nothing still blocks.
    AlphaGroup* group = middle->GetObject().AddComponent<AlphaGroup>();
    group->SetBlocksRaycasts(false);
    decoration->SetRaycastTarget(true);
    EXPECT_EQ(HitNames(ui, at), (std::vector<std::string>{"Top", "Back"}));
    group->SetBlocksRaycasts(true);
    group->SetAlpha(0.f);
    EXPECT_EQ(HitNames(ui, at), (std::vector<std::string>{"Top", "Decoration", "Middle", "Back"}));

    // Sibling order decides; an inactive object is not there; a point outside hits nothing.
    top->GetTransform().SetAsFirstSibling();
    middle->GetObject().SetActive(false);
    EXPECT_EQ(HitNames(ui, at), (std::vector<std::string>{"Back", "Top"}));
    EXPECT_TRUE(HitNames(ui, at + Vector2(500.f, 0.f)).empty());

    // A rotated rectangle is hit by its turned shape, not its box.
    top->GetTransform().SetLocalEulerAngles(Vector3(0.f, 0.f, 45.f));
    EXPECT_EQ(HitNames(ui, at + Vector2(270.f, 0.f)), (std::vector<std::string>{"Top"}));
    EXPECT_EQ(HitNames(ui, at + Vector2(190.f, 190.f)), (std::vector<std::string>{"Back"}));
}

TEST(UIPointer, ClickOnReleaseInsideAndOnlyThere) {
    UIFixture ui;
    Button* button = UI::CreateButton(ui.Root(), "OK");
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    ui.host.Step();
    const Vector2 at = CentreOf(button->Rect());

    ui.host.Tap(at.x, at.y);
    ui.host.Step(3);
    EXPECT_EQ(clicks, 1);

    // Pressed, then released outside: no click, and the button does not stay pressed.
    ui.host.PressPointer(at.x, at.y);
    ui.host.Step();
    EXPECT_TRUE(button->IsPressed());
    ui.host.MovePointer(at.x + 600.f, at.y);
    ui.host.Step();
    EXPECT_FALSE(button->IsPressed());
    ui.host.ReleasePointer();
    ui.host.Step();
    EXPECT_EQ(clicks, 1);

    // Pressed outside, released inside: not a click either.
    ui.host.PressPointer(at.x + 600.f, at.y);
    ui.host.Step();
    ui.host.MovePointer(at.x, at.y);
    ui.host.ReleasePointer();
    ui.host.Step(2);
    EXPECT_EQ(clicks, 1);

    // Not interactable: nothing; an alpha group that is not interactable locks it as well.
    button->SetInteractable(false);
    ui.host.Tap(at.x, at.y);
    ui.host.Step(3);
    button->SetInteractable(true);
    AlphaGroup* group = ui.canvasObject->AddComponent<AlphaGroup>();
    group->SetInteractable(false);
    ui.host.Tap(at.x, at.y);
    ui.host.Step(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsInteractable());
}

TEST(UIPointer, FramesThatNeedNoHitsListNoneAndATapFindsTheButtonWhereItNowIs) {
    UIFixture ui;
    Button* button = UI::CreateButton(ui.Root(), "OK");
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    ui.host.Step(5);
    EXPECT_TRUE(ui.canvas->Entries().empty()) << "no press, no key, nothing drawn: no hit list";
    const Vector3 laidOut = button->GetTransform().LocalPosition();
    const Vector2 before = CentreOf(button->Rect());

    // Moved between frames: laid out again by the next frame, and found there by the pointer.
    button->Rect().SetAnchoredPosition(Vector2(0.f, 500.f));
    ui.host.Step(2);
    EXPECT_EQ(button->GetTransform().LocalPosition().y - laidOut.y, 500.f);
    const Vector2 at = CentreOf(button->Rect());
    ui.host.Tap(before.x, before.y);
    ui.host.Step(3);
    EXPECT_EQ(clicks, 0) << "nothing is left where the button was";
    ui.host.Tap(at.x, at.y);
    ui.host.Step(3);
    EXPECT_EQ(clicks, 1);
    // Keys find it too.
    ui.host.TapKey(Key::Tab);
    ui.host.Step(2);
    ui.host.TapKey(Key::Return);
    ui.host.Step(3);
    EXPECT_EQ(clicks, 2);
}

TEST(UIPointer, DragCancelsThePressAndATouchClicksOnce) {
    UIFixture ui;
    RectTransform* list = UI::CreateRect(ui.Root(), "List", Vector2(800.f, 800.f));
    DragArea* area = list->GetObject().AddComponent<DragArea>();
    Button* button = UI::CreateButton(&list->GetTransform(), "Item");
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    ui.host.Step();
    const Vector2 at = CentreOf(button->Rect());

    // A short wobble stays a click; a drag past the threshold goes to the list.
    ui.host.PressPointer(at.x, at.y);
    ui.host.Step();
    ui.host.MovePointer(at.x + EventSystem::DRAG_THRESHOLD * 0.5f, at.y);
    ui.host.Step();
    ui.host.ReleasePointer();
    ui.host.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(area->began, 0);

    ui.host.PressPointer(at.x, at.y);
    ui.host.Step();
    ui.host.MovePointer(at.x, at.y + EventSystem::DRAG_THRESHOLD * 3.f);
    ui.host.Step();
    EXPECT_FALSE(button->IsPressed());
    ui.host.MovePointer(at.x, at.y);
    ui.host.ReleasePointer();
    ui.host.Step();
    EXPECT_EQ(clicks, 1) << "a drag that comes back is still not a click";
    EXPECT_EQ(area->began, 1);
    EXPECT_EQ(area->ended, 1);

    // A finger that the platform also reports as a mouse press clicks once; a second finger
    // down meanwhile adds nothing.
    ui.host.Touch(7, at.x, at.y);
    ui.host.PressPointer(at.x, at.y);
    ui.host.Step();
    ui.host.Touch(8, at.x, at.y);
    ui.host.Step();
    ui.host.ReleaseTouch(8);
    ui.host.ReleaseTouch(7);
    ui.host.ReleasePointer();
    ui.host.Step(2);
    EXPECT_EQ(clicks, 2);
    // A finger alone clicks too.
    ui.host.Touch(9, at.x, at.y);
    ui.host.Step();
    ui.host.ReleaseTouch(9);
    ui.host.Step();
    EXPECT_EQ(clicks, 3);
}

TEST(UIPointer, TogglesSlidersAndKeys) {
    UIFixture ui;
    ToggleGroup* group = ui.canvasObject->AddComponent<ToggleGroup>();
    Toggle* a = UI::CreateToggle(ui.Root(), "A");
    Toggle* b = UI::CreateToggle(ui.Root(), "B");
    a->Rect().SetAnchoredPosition(Vector2(0.f, 300.f));
    a->SetGroup(group);
    b->SetGroup(group);
    std::vector<bool> changes;
    a->onValueChanged.AddListener([&changes](bool on) { changes.push_back(on); });
    Slider* slider = UI::CreateSlider(ui.Root());
    slider->Rect().SetAnchoredPosition(Vector2(0.f, -300.f));
    ui.host.Step();

    const Vector2 atA = CentreOf(a->Rect());
    ui.host.Tap(atA.x, atA.y);
    ui.host.Step(3);
    EXPECT_TRUE(a->IsOn());
    ui.host.Tap(atA.x, atA.y);  // the group keeps one on
    ui.host.Step(3);
    EXPECT_TRUE(a->IsOn());
    b->SetIsOn(true);
    EXPECT_FALSE(a->IsOn());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // The check fades out over its duration of real time.
    ui.host.Step(12);
    EXPECT_EQ(a->CheckGraphic()->Tint().a, 0.f);
    EXPECT_EQ(b->CheckGraphic()->Tint().a, 1.f);
    // And each knob has slid to its end: left for off, right for on.
    auto knobX = [](Toggle* t) {
        Vector3 c[4];
        t->GetTransform().Find("Track")->Find("Knob")->GetObject().GetComponent<RectTransform>()->GetWorldCorners(c);
        return (c[0].x + c[2].x) * 0.5f;
    };
    EXPECT_LT(knobX(a), CentreOf(a->CheckGraphic()->Rect()).x);
    EXPECT_GT(knobX(b), CentreOf(b->CheckGraphic()->Rect()).x);

    // The slider follows a press and a drag along its track; not interactable, it ignores them.
    Vector3 corners[4];
    slider->Rect().GetWorldCorners(corners);
    const float y = (corners[0].y + corners[1].y) * 0.5f;
    const float left = corners[0].x, width = corners[3].x - corners[0].x;
    ui.host.PressPointer(left + width * 0.25f, y);
    ui.host.Step();
    EXPECT_NEAR(slider->Value(), 0.25f, 0.01f);
    ui.host.MovePointer(left + width * 0.8f, y + 40.f);
    ui.host.Step();
    ui.host.ReleasePointer();
    ui.host.Step();
    EXPECT_NEAR(slider->Value(), 0.8f, 0.01f);
    EXPECT_NEAR(slider->FillRect()->AnchorMax().x, 0.8f, 0.01f);
    slider->SetInteractable(false);
    ui.host.Tap(left + width * 0.1f, y);
    ui.host.Step(3);
    EXPECT_NEAR(slider->Value(), 0.8f, 0.01f);
    slider->SetInteractable(true);

    // Keys: the first arrow focuses, Tab moves on in drawing order, Return presses.
    EventSystem& events = ui.UI().Events();
    EXPECT_EQ(events.Focused(), nullptr);
    ui.host.TapKey(Key::Tab);
    ui.host.Step(2);
    EXPECT_EQ(events.Focused(), a);
    ui.host.TapKey(Key::Return);
    ui.host.Step(2);
    EXPECT_TRUE(a->IsOn());
    ui.host.TapKey(Key::Down);
    ui.host.Step(2);
    EXPECT_EQ(events.Focused(), b);
    ui.host.TapKey(Key::Down);
    ui.host.Step(2);
    EXPECT_EQ(events.Focused(), slider);
    ui.host.TapKey(Key::Left);
    ui.host.Step(2);
    EXPECT_NEAR(slider->Value(), 0.7f, 0.01f);
    // Shift+Tab goes back, also when both keys go down and up between two frames.
    ui.host.PressKey(Key::LeftShift);
    ui.host.PressKey(Key::Tab);
    ui.host.ReleaseKey(Key::Tab);
    ui.host.ReleaseKey(Key::LeftShift);
    ui.host.Step(2);
    EXPECT_EQ(events.Focused(), b);
    // Keys stay inside the focus root.
    events.SetFocusRoot(&b->GetTransform());
    ui.host.TapKey(Key::Tab);
    ui.host.Step(2);
    EXPECT_EQ(events.Focused(), b);
}
