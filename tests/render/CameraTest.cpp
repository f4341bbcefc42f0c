/*
 * Checks how a camera maps between world, viewport and screen space. The fixture places one camera
 * off the origin and turned on two axes, so a mapping that ignored position or rotation would
 * miss. The tests project points through it, take them back again, and compare a screen ray with
 * the point it was aimed at. A last test covers the default layer mask and the main camera lookup.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

using namespace Platform;

namespace {

class CameraProjection : public ::testing::Test {
protected:
    HeadlessHost host;  // a 720 x 1280 screen
    Camera* camera = nullptr;
    void SetUp() override {
        Object* o = Object::Create("camera");
        o->GetTransform().SetPosition(Vector3(1.f, 2.f, -10.f));
        o->GetTransform().SetEulerAngles(Vector3(10.f, 20.f, 0.f));
        camera = o->AddComponent<Camera>();
    }
};

TEST_F(CameraProjection, TheViewCentreIsStraightAhead) {
    const Transform& t = camera->GetTransform();
    const Vector3 ahead = t.Position() + t.Forward() * 7.f;
    // The third component is depth in world units, so a point 7 units ahead comes back with z = 7.
    const Vector3 v = camera->WorldToViewportPoint(ahead);
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    EXPECT_NEAR(v.z, 7.f, 1e-4f);
}

TEST_F(CameraProjection, RightAndUpOfTheCameraAreRightAndUpInThePicture) {
    const Transform& t = camera->GetTransform();
    const Vector3 ahead = t.Position() + t.Forward() * 7.f;
    EXPECT_GT(camera->WorldToViewportPoint(ahead + t.Right()).x, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint(ahead + t.Up()).y, 0.5f);
    EXPECT_LT(camera->WorldToViewportPoint(ahead - t.Up()).y, 0.5f);
}

TEST_F(CameraProjection, ViewportAndScreenPointsRoundTrip) {
    const Vector3 points[] = {{0.f, 0.f, 5.f}, {0.1f, 0.9f, 20.f}, {0.75f, 0.25f, 1.f}, {1.f, 1.f, 100.f}};
    for (const Vector3& viewport : points) {
        const Vector3 world = camera->ViewportToWorldPoint(viewport);
        const Vector3 back = camera->WorldToViewportPoint(world);
        EXPECT_NEAR(back.x, viewport.x, 1e-4f);
        EXPECT_NEAR(back.y, viewport.y, 1e-4f);
        // The allowed error grows with depth: 0.0001 at depth 1, 0.01 at depth 100.
        EXPECT_NEAR(back.z, viewport.z, viewport.z * 1e-4f);
        const Vector3 screen = camera->WorldToScreenPoint(world);
        // Viewport fractions scale by the host's screen size: (0.1, 0.9) lands on pixel (72,
        // 1152).
        EXPECT_NEAR(screen.x, viewport.x * 720.f, 0.05f);
        EXPECT_NEAR(screen.y, viewport.y * 1280.f, 0.05f);
        const Vector3 again = camera->ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(again, world), 0.f, 1e-3f * viewport.z);
    }
}

TEST_F(CameraProjection, AScreenRayPassesThroughThePointItWasCastAt) {
    const Vector3 world(3.f, 1.f, 4.f);
    const Vector3 screen = camera->WorldToScreenPoint(world);
    const Ray ray = camera->ScreenPointToRay(Vector2(screen));
    const Vector3 toPoint = world - ray.origin;
    // The cross product vanishes for parallel vectors, even opposite ones, so the dot product
    // below must rule out a ray pointing backwards.
    EXPECT_NEAR(glm::length(glm::cross(ray.direction, toPoint)), 0.f, 1e-3f);
    EXPECT_GT(glm::dot(ray.direction, toPoint), 0.f);
}

TEST_F(CameraProjection, TheDefaultMaskLeavesTheUiLayerToTheUiCamera) {
    EXPECT_TRUE(camera->SeesLayer(0));
    EXPECT_FALSE(camera->SeesLayer(Layers::NameToLayer("UI")));
    EXPECT_EQ(Camera::Main(), camera);
}

}  // namespace
