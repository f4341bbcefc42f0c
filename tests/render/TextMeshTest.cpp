#include <gtest/gtest.h>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"

using namespace Platform;

namespace {

class Text3D : public ::testing::Test {
protected:
    HeadlessHost host;
    TextMesh* text = nullptr;
    void SetUp() override {
        // Back from the text, which stands at the origin: what a camera cannot see is not drawn.
        Object* camera = Object::Create("camera");
        camera->GetTransform().SetPosition(Vector3(0.f, 0.f, -10.f));
        camera->AddComponent<Camera>()->SetClearFlags(CameraClear::SolidColor);
        text = Object::Create("marker")->AddComponent<TextMesh>();
    }
};

TEST_F(Text3D, EmptyTextDrawsNothingAndTextOneDraw) {
    host.Step(1);
    EXPECT_EQ(Engine::Current().System<RenderSystem>().LastFrameStats().drawCalls, 0);
    text->SetText("Best\n1,234");
    host.Step(1);
    EXPECT_EQ(Engine::Current().System<RenderSystem>().LastFrameStats().drawCalls, 1);
    EXPECT_EQ(text->LineCount(), 2);
}

struct AnchorCase {
    TextAnchor anchor;
    Vector2 lowerLeftInUnitsOfSize;  // where the quad's lower-left corner sits, times its size
};

TEST_F(Text3D, TheAnchorPointSitsAtTheObjectsOrigin) {
    text->SetCharacterSize(1.f);
    text->SetText("ab\ncd");
    const AnchorCase cases[] = {
        {TextAnchor::LowerLeft, {0.f, 0.f}},      {TextAnchor::MiddleCenter, {-0.5f, -0.5f}},
        {TextAnchor::UpperRight, {-1.f, -1.f}},   {TextAnchor::UpperLeft, {0.f, -1.f}},
        {TextAnchor::LowerCenter, {-0.5f, 0.f}},
    };
    for (const AnchorCase& c : cases) {
        text->SetAnchor(c.anchor);
        const Vector2 size = text->Size();
        const Vector3 lowerLeft = text->RenderMesh()->Vertices()[0];
        EXPECT_NEAR(lowerLeft.x, c.lowerLeftInUnitsOfSize.x * size.x, 1e-5f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(lowerLeft.y, c.lowerLeftInUnitsOfSize.y * size.y, 1e-5f) << static_cast<int>(c.anchor);
    }
    EXPECT_FLOAT_EQ(text->Size().y, 2.f) << "two lines of one unit";
}

TEST_F(Text3D, ColourIsTheTextMaterialsOwn) {
    TextMesh* other = Object::Create("other")->AddComponent<TextMesh>();
    text->SetColor(Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(text->SharedMaterial()->GetColor(), Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(other->SharedMaterial()->GetColor(), Color(1.f));
}

}  // namespace

// The record towers' labels in every language of the game: each has a face with all its
// characters, Korean too; a character no face has is told, not drawn blank without a word.
TEST(Text3DFaces, EveryLanguagesLabelsHaveAFaceWithAllTheirCharacters) {
    for (const char* text : {"Best\n1,234", "최고 기록", "최근 기록\n12", "Рекорд", "Último", "Höchster"}) {
        EXPECT_TRUE(TextMesh::CanDraw(text)) << text;
    }
    EXPECT_FALSE(TextMesh::CanDraw("Best \xE0\xA4\x95"));  // Devanagari: in none of the faces
}
