// Floating digits over scene objects: following, hiding off screen, the pop-rest-fade timing,
// and the driver's pool.
#include <vector>

#include "framework/core/Scene.h"
#include "framework/ui/FloatingDigit.h"
#include "framework/ui/FloatingManager.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Label.h"
#include "tests/widgets/UIWidgetFixture.h"

using Orvix::UI::FloatingDigit;
using Orvix::UI::FloatingDigitDriver;
using Orvix::UI::FloatingManager;
using Platform::Object;
using Platform::Vector3;

namespace {

// Places floating labels on the screen from points in the world and follows them from activation
// to the pool. The fixture registers the label template, gives the manager a camera at z = -10 and
// anchors the driver's labels under the UI root. The driver takes labels from its pool or makes
// new ones, each label moves and times itself, and the manager's static functions turn world
// points into pixels through that camera. Tests advance frames, then compare positions, visibility
// and pool counts. Hiding and ending are separate: a hidden label is still in use, while an ended
// one returns to the pool.
struct FloatingFixture : WidgetTests::UIWidgetFixture {
    FloatingFixture() {
        FloatingDigit::RegisterDefaultTemplate();
        Object* cameraObject = Object::Create("Main Camera");
        cameraObject->GetTransform().SetPosition(Vector3(0.f, 0.f, -10.f));
        camera = cameraObject->AddComponent<Platform::Camera>();
        Object* managers = Object::Create("Floating");
        manager = managers->AddComponent<FloatingManager>();
        manager->m_mainCamera = camera;
        driver = managers->AddComponent<FloatingDigitDriver>();
        driver->m_anchor = Root();
        Orvix::Scene::InitializeSingleton();
        box = Object::Create("box");
    }
    static Platform::Label* LabelOf(FloatingDigit* digit) { return digit->GetObject().GetComponent<Platform::Label>(); }

    Platform::Camera* camera = nullptr;
    FloatingManager* manager = nullptr;
    FloatingDigitDriver* driver = nullptr;
    Object* box = nullptr;
};

TEST_F(FloatingFixture, ADigitFollowsAMovingObjectAndHidesWhileItsPointIsOffScreen) {
    // The arguments are the world point, the content, the colour and the scale.
    FloatingDigit* digit = driver->Activate(Vector3(0.f), 25, Platform::Color(1.f), 1.f);
    ASSERT_NE(digit, nullptr);
    digit->m_duration = 0.f;
    const Vector3 offset(0.f, 1.f, 0.f);
    digit->Follow(*box, offset);
    Platform::Tween::MoveX(box->GetTransform(), 3.f, 0.5f).SetEase(Platform::Ease::Linear);
    // 32 frames are the half second of the move. The expected point is computed after the step,
    // from where the box is now, so a label trailing by one frame, about 0.09 world units, would
    // miss the 0.01 tolerance.
    for (int frame = 0; frame < 32; ++frame) {
        host.Step(1);
        const Vector3 expected = FloatingManager::WorldToScreenPosition(box->GetTransform().Position() + offset);
        EXPECT_NEAR(digit->GetTransform().Position().x, expected.x, 0.01f) << frame;
        EXPECT_NEAR(digit->GetTransform().Position().y, expected.y, 0.01f) << frame;
        EXPECT_TRUE(digit->IsShown()) << frame;
    }
    // Shows that the label really travelled: it started at the middle of the screen and is now
    // well to the right.
    EXPECT_GT(digit->GetTransform().Position().x, static_cast<float>(Platform::Application::ScreenWidth()) / 2.f + 10.f);
    box->GetTransform().SetPosition(Vector3(100.f, 0.f, 0.f));  // far off to the right
    host.Step(1);
    EXPECT_FALSE(digit->IsShown());
    // The label component is switched off with it, so the text is not left on the screen.
    EXPECT_FALSE(LabelOf(digit)->IsActiveAndEnabled());
    EXPECT_TRUE(digit->IsValid());  // hidden, not ended
    // The camera is at z = -10 and sees the box at z = 0, so z = -20 is behind it. A projection
    // alone could still land inside the screen, so depth has to count as well.
    box->GetTransform().SetPosition(Vector3(0.f, 0.f, -20.f));  // behind the camera
    host.Step(1);
    EXPECT_FALSE(digit->IsShown());
    box->GetTransform().SetPosition(Vector3(0.f));
    host.Step(1);
    EXPECT_TRUE(digit->IsShown());
    EXPECT_TRUE(LabelOf(digit)->IsActiveAndEnabled());
}

TEST_F(FloatingFixture, ADigitPopsRestsFadesWhileRisingAndEndsAfterOneAndAQuarterSeconds) {
    FloatingDigit* digit = driver->Activate(Vector3(0.f), "+7", Platform::Color(1.f, 0.5f, 0.f, 0.5f), 2.f);
    ASSERT_NE(digit, nullptr);
    EXPECT_EQ(LabelOf(digit)->Text(), "+7");
    EXPECT_FLOAT_EQ(LabelOf(digit)->GetColor().a, 1.f);  // the given alpha does not count
    // The pop starts at three times the requested scale, 3 * 2 = 6, and shrinks to 2.
    EXPECT_FLOAT_EQ(digit->GetTransform().LocalScale().x, 6.f);
    const float startY = digit->GetTransform().Position().y;
    int frames = 0;
    float scaleAtPopEnd = 0.f, alphaAtRestEnd = 0.f;
    // The frame cap ends the loop after about three seconds if the label never finishes.
    while (digit->IsValid() && frames < 200) {
        host.Step(1);
        ++frames;
        const double t = frames * WidgetTests::STEP;
        // Frame 16 falls exactly on 0.25 s, so frame 17, at about 0.266 s, is the first one surely
        // past the pop.
        if (frames == 17) scaleAtPopEnd = digit->GetTransform().LocalScale().x;  // first frame past 0.25 s
        // Overwritten each frame, so it ends up holding the alpha of frame 47, at about 0.734 s,
        // the last sample before the fade.
        if (t <= 0.74) alphaAtRestEnd = LabelOf(digit)->GetColor().a;
        if (t < 0.74) {
            EXPECT_FLOAT_EQ(digit->GetTransform().Position().y, startY) << t;
        }
    }
    EXPECT_FLOAT_EQ(scaleAtPopEnd, 2.f);
    EXPECT_FLOAT_EQ(alphaAtRestEnd, 1.f);
    EXPECT_NEAR(frames * WidgetTests::STEP, 1.25, 3 * WidgetTests::STEP);
    EXPECT_GT(digit->GetTransform().Position().y, startY);  // it rose while fading
    // The label can still be read after its release because the pool keeps the object, with the
    // look it had at the end.
    EXPECT_LT(LabelOf(digit)->GetColor().a, 0.1f);
    EXPECT_FALSE(digit->GetObject().ActiveSelf());  // back in the pool at the end of that frame
    EXPECT_EQ(driver->ActiveCount(), 0u);
    EXPECT_EQ(driver->PooledCount(), 1u);
}

TEST_F(FloatingFixture, ReleasedLabelsAreReusedOldestFirstAndHiddenWhileDisabled) {
    std::vector<FloatingDigit*> made;
    for (int i = 0; i < 3; ++i) made.push_back(driver->Activate(Vector3(0.f, static_cast<float>(i), 0.f), i, Platform::Color(1.f), 1.f));
    // The last label made is released first, so order of release and order of creation give
    // different answers. The frame between the two releases keeps their order in the pool
    // unambiguous.
    made[2]->Release();
    host.Step(1);
    made[0]->Release();
    host.Step(1);
    EXPECT_EQ(driver->ActiveCount(), 1u);
    EXPECT_EQ(driver->Activate(Vector3(0.f), 9, Platform::Color(1.f), 1.f), made[2]);
    EXPECT_EQ(driver->Activate(Vector3(0.f), 9, Platform::Color(1.f), 1.f), made[0]);
    // Both returned labels are in use again, so the pool is empty and a new one has to be made.
    FloatingDigit* fresh = driver->Activate(Vector3(0.f), 9, Platform::Color(1.f), 1.f);
    EXPECT_NE(fresh, nullptr);
    for (FloatingDigit* d : made) EXPECT_NE(fresh, d);
    // Disabling hides the labels but does not refuse new ones: Activate still returns a label,
    // which stays inactive until the driver is enabled again.
    driver->Enable(false);
    FloatingDigit* hidden = driver->Activate(Vector3(0.f), 1, Platform::Color(1.f), 1.f);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->GetObject().ActiveSelf());
    EXPECT_FALSE(made[1]->GetObject().ActiveSelf());
    driver->Enable(true);
    EXPECT_TRUE(hidden->GetObject().ActiveSelf());
    driver->ReleaseAll();
    EXPECT_EQ(driver->ActiveCount(), 0u);
    // Three made at first, then the fresh one and the hidden one: five labels, all back without
    // waiting for a frame.
    EXPECT_EQ(driver->PooledCount(), 5u);
}

TEST_F(FloatingFixture, WorldToScreenMirrorsPointsBehindTheCameraAndNeedsACamera) {
    const Vector3 front = FloatingManager::WorldToScreenPosition(Vector3(2.f, 1.f, 0.f));
    const float w = static_cast<float>(Platform::Application::ScreenWidth());
    const float h = static_cast<float>(Platform::Application::ScreenHeight());
    EXPECT_GT(front.x, w / 2.f);
    EXPECT_GT(front.y, h / 2.f);
    EXPECT_EQ(front.z, 0.f);
    // The same x and y as the point in front, but at z = -20, on the far side of the camera.
    const Platform::Vector3 viewport = camera->WorldToViewportPoint(Vector3(2.f, 1.f, -20.f));
    const Vector3 behind = FloatingManager::WorldToScreenPosition(Vector3(2.f, 1.f, -20.f));
    // Behind the camera the viewport result is scaled to pixels and negated on both axes.
    EXPECT_NEAR(behind.x, -viewport.x * w, 0.01f);
    EXPECT_NEAR(behind.y, -viewport.y * h, 0.01f);
    EXPECT_TRUE(FloatingManager::IsInUICamera(Vector3(w, 0.f, 0.f)));  // edges count
    EXPECT_FALSE(FloatingManager::IsInUICamera(Vector3(w + 1.f, 0.f, 0.f)));
    // With no camera the position falls back to zero. That is also a real screen corner, so a
    // caller cannot recognise the failure from the position alone; IsVisible answers false.
    manager->m_mainCamera.Reset();
    EXPECT_EQ(FloatingManager::WorldToScreenPosition(Vector3(2.f, 1.f, 0.f)), Vector3(0.f));
    EXPECT_FALSE(FloatingManager::IsVisible(Vector3(0.f)));
}

TEST_F(FloatingFixture, WithoutATemplateNoLabelIsMade) {
    // An unknown template path gives null instead of a label, so callers of Activate have to check
    // the result.
    driver->m_templatePathName = "UI/NoSuchLabel";
    EXPECT_EQ(driver->Activate(Vector3(0.f), 1, Platform::Color(1.f), 1.f), nullptr);
}

}  // namespace
