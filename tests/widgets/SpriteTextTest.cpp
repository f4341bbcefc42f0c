// Numbers drawn with digit images: which image each place shows, how many places, and the
// layout from right to left.
#include <cstdint>
#include <vector>

#include "framework/ui/SpriteText.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"
#include "tests/widgets/UIWidgetFixture.h"

using Orvix::UI::DigitSprites;
using Orvix::UI::SpriteText;
using Platform::Object;

namespace {

// Builds a number display on the test canvas, gives it numbers and reads back which sprite each
// place shows. Places count from the right, so place 0 holds the lowest digit, and the helper that
// reads them reverses that order to compare with a number as written. The tests cover truncation
// to the available places, the sign, zero, the shared colour and the horizontal layout.
struct SpriteTextFixture : WidgetTests::UIWidgetFixture {
    SpriteText* Make(int places, const Platform::Vector2& at = Platform::Vector2(0.f)) {
        Platform::RectTransform* rect = Platform::UI::CreateRect(Root(), "Score");
        rect->SetAnchoredPosition(at);
        Object* o = &rect->GetObject();
        // Inactive while the component is added and its fields are filled in, so that activation
        // below finds both the place count and the reference image already set.
        o->SetActive(false);
        Platform::Image* ref = Platform::UI::CreateImage(&o->GetTransform(), Platform::Color(1.f, 0.8f, 0.2f, 1.f),
                                                         Platform::Vector2(60.f, 96.f), "place_0");
        auto* text = o->AddComponent<SpriteText>();
        text->m_maxPlace = places;
        text->m_refRenderer = ref;
        o->SetActive(true);
        return text;
    }
    // The digits shown, most significant first; -1 for the minus sign.
    static std::vector<int> Shown(const SpriteText& text) {
        std::vector<int> out;
        for (int i = text.ShownPlaces() - 1; i >= 0; --i) {
            const Platform::Sprite* s = text.ShownSprite(i);
            // -2 marks a sprite that is neither a digit nor the minus sign, so a wrong image fails
            // the comparison instead of passing as some digit.
            int digit = -2;
            for (int d = 0; d < 10; ++d) digit = DigitSprites::Digits()[static_cast<size_t>(d)] == s ? d : digit;
            out.push_back(s == DigitSprites::Minus() ? -1 : digit);
        }
        return out;
    }
};

TEST_F(SpriteTextFixture, ShowsTheDigitsOfEachNumberInItsPlaces) {
    SpriteText* text = Make(8);
    struct Case {
        int64_t number;
        std::vector<int> digits;
    };
    const Case cases[] = {
        {7, {7}}, {10, {1, 0}}, {1234567, {1, 2, 3, 4, 5, 6, 7}}, {-42, {-1, 4, 2}}, {-7, {-1, 7}},
        {99999999, {9, 9, 9, 9, 9, 9, 9, 9}}, {123456789, {2, 3, 4, 5, 6, 7, 8, 9}},
        {-123456789, {-1, 3, 4, 5, 6, 7, 8, 9}},  // the sign keeps its place; the lowest digits show
        {INT64_MIN, {-1, 4, 7, 7, 5, 8, 0, 8}},
    };
    // One text serves all cases, so places left on by a longer number must go off again: -42 after
    // 1234567 drops from seven places to three.
    for (const Case& c : cases) {
        text->SetNumber(c.number);
        EXPECT_EQ(Shown(*text), c.digits) << c.number;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(text->Place(i)->GetObject().ActiveSelf(), i < text->ShownPlaces()) << c.number << " place " << i;
            if (i < text->ShownPlaces()) {
                EXPECT_EQ(text->Place(i)->GetSprite(), text->ShownSprite(i));
            }
        }
        // Right to left: each higher place further left.
        for (int i = 1; i < text->ShownPlaces(); ++i) {
            EXPECT_LT(text->Place(i)->GetTransform().LocalPosition().x, text->Place(i - 1)->GetTransform().LocalPosition().x);
        }
    }
    // The last case left all eight places active, so this also checks that they are switched off.
    text->SetNumber(0);  // an empty counter: nothing shows
    EXPECT_EQ(text->ShownPlaces(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(text->Place(i)->GetObject().ActiveSelf());
}

TEST_F(SpriteTextFixture, FewerPlacesShowTheLowestDigitsAndShareOneColour) {
    SpriteText* text = Make(4);
    text->SetNumber(12345);
    EXPECT_EQ(Shown(*text), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(text->Place(3)->GetObject().Name(), "place_3");
    EXPECT_EQ(text->Place(3)->GetColor(), Platform::Color(1.f, 0.8f, 0.2f, 1.f));  // copied from the first
    text->SetColor(Platform::Color(0.f, 1.f, 0.f, 1.f));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text->Place(i)->GetColor(), Platform::Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(SpriteText::GetPlaceCount(0), 0);
    EXPECT_EQ(SpriteText::GetPlaceCount(7), 1);
    EXPECT_EQ(SpriteText::GetPlaceCount(10), 2);
    // The sign is not counted here, whereas ShownPlaces does include it: -42 shows three places.
    EXPECT_EQ(SpriteText::GetPlaceCount(-1234567), 7);
    // The magnitude, 9223372036854775808, has 19 digits and does not fit in int64_t, so negating
    // the number before counting would overflow.
    EXPECT_EQ(SpriteText::GetPlaceCount(INT64_MIN), 19);
}

TEST_F(SpriteTextFixture, TheTextMovesFromItsBasePositionByHalfItsWidth) {
    SpriteText* text = Make(4, Platform::Vector2(200.f, 0.f));
    const float base = 200.f;  // where its rectangle was placed, laid out or not
    const Platform::Sprite* one = DigitSprites::Digits()[1];
    // Half of one digit's width plus 10; the offsets below are multiples of it.
    const float q = (static_cast<float>(one->width) + 10.f) * 0.5f;
    text->SetNumber(1);
    // With one digit the place sits q/2 left of the text and the text q/2 right of its base, so
    // the two shifts cancel.
    EXPECT_FLOAT_EQ(text->Place(0)->GetTransform().LocalPosition().x, -q * 0.5f);
    EXPECT_FLOAT_EQ(text->GetTransform().LocalPosition().x, base + 0.5f * q);
    // Going from one place to two raises the shift from 0.5q to 1.5q, still measured from the base
    // position.
    text->SetNumber(11);  // an even count moves on by half a place
    EXPECT_FLOAT_EQ(text->GetTransform().LocalPosition().x, base + q + q * 0.5f);
    for (const Platform::Sprite* digit : DigitSprites::Digits()) {
        // An assertion rather than an expectation, because the lines below dereference the
        // pointer.
        ASSERT_NE(digit, nullptr);
        EXPECT_GT(digit->width, 0);
        EXPECT_EQ(digit->height, DigitSprites::Digits()[0]->height);  // one baseline for all
    }
}

}  // namespace
