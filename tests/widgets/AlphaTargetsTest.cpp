// Fades of the real UI components and of materials through the one alpha-target lookup the
// tween components and the tween facility share.
#include "framework/tween/AlphaTweener.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/widgets/UIWidgetFixture.h"

using Orvix::Tween::AlphaTweener;
using Platform::Object;

namespace {

using AlphaFixture = WidgetTests::UIWidgetFixture;

TEST_F(AlphaFixture, AlphaTweensFadeGroupsImagesLabelsAndMaterialsInThatOrder) {
    Platform::Image* image = Platform::UI::CreateImage(Root());
    Platform::Label* label = Platform::UI::CreateLabel(Root(), "12");
    Platform::Image* grouped = Platform::UI::CreateImage(Root());
    auto* group = grouped->GetObject().AddComponent<Platform::AlphaGroup>();
    Object* mesh = Object::Create("mesh");
    auto* renderer = mesh->AddComponent<Platform::MeshRenderer>(Platform::Material::Create("Tavrin/Transparent"));

    AlphaTweener* a = AlphaTweener::Begin(image->GetObject(), 0.5f, 0.25f);
    AlphaTweener* b = AlphaTweener::Begin(label->GetObject(), 0.5f, 0.f);
    AlphaTweener* c = AlphaTweener::Begin(grouped->GetObject(), 0.5f, 0.5f);
    AlphaTweener* d = AlphaTweener::Begin(*mesh, 0.5f, 0.1f);
    ASSERT_TRUE(a && b && c && d);
    Seconds(0.25);
    EXPECT_NEAR(image->Alpha(), 0.625f, 0.05f);  // half way, linear
    Seconds(0.5);
    EXPECT_FLOAT_EQ(image->Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(label->Alpha(), 0.f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(grouped->Alpha(), 1.f);  // the group comes first; the image under it is left as is
    EXPECT_FLOAT_EQ(renderer->GetMaterial().GetColor().a, 0.1f);

    // The tween facility finds the same targets.
    Platform::Tween::Fade(label->GetObject(), 1.f, 0.2f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(label->Alpha(), 1.f);
}

}  // namespace
