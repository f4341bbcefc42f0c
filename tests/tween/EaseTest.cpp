/*
 * Checks every easing curve against a table of reference values, and the conversion between eases
 * and their names. The tests of EaseFormula run once for each row of EASES, while the plain tests
 * cover the size of that table, unknown names, the overshoot and the default. A new ease therefore
 * needs a row in EASES, which then brings all the per-ease checks with it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/Ease.h"

using namespace Platform;

namespace {

// Reference values from the standard curves, written out independently of the code (with the
// Back family's overshoot of 1.70158), at t = 0.2, 0.5 and 0.8.
struct EaseCase {
    Ease ease;
    const char* name;
    // The curve's values in the order of the times in MatchesTheStandardCurve; the two arrays are
    // matched by position.
    float at[3];
};

// Rows can be checked against each other, since an Out curve is its In curve turned around: InQuad
// at 0.2 is 0.04, so OutQuad at 0.8 is 1 - 0.04 = 0.96. Each InOut curve passes through 0.5 at the
// middle. The Back and Elastic families leave the range from 0 to 1 on the way.
const EaseCase EASES[] = {
    {Ease::Linear, "Linear", {0.2f, 0.5f, 0.8f}},
    {Ease::InSine, "InSine", {0.04894348f, 0.2928932f, 0.690983f}},
    {Ease::OutSine, "OutSine", {0.309017f, 0.7071068f, 0.9510565f}},
    {Ease::InOutSine, "InOutSine", {0.0954915f, 0.5f, 0.9045085f}},
    {Ease::InQuad, "InQuad", {0.04f, 0.25f, 0.64f}},
    {Ease::OutQuad, "OutQuad", {0.36f, 0.75f, 0.96f}},
    {Ease::InOutQuad, "InOutQuad", {0.08f, 0.5f, 0.92f}},
    {Ease::InCubic, "InCubic", {0.008f, 0.125f, 0.512f}},
    {Ease::OutCubic, "OutCubic", {0.488f, 0.875f, 0.992f}},
    {Ease::InOutCubic, "InOutCubic", {0.032f, 0.5f, 0.968f}},
    {Ease::InQuart, "InQuart", {0.0016f, 0.0625f, 0.4096f}},
    {Ease::OutQuart, "OutQuart", {0.5904f, 0.9375f, 0.9984f}},
    {Ease::InOutQuart, "InOutQuart", {0.0128f, 0.5f, 0.9872f}},
    {Ease::InQuint, "InQuint", {0.00032f, 0.03125f, 0.32768f}},
    {Ease::OutQuint, "OutQuint", {0.67232f, 0.96875f, 0.99968f}},
    {Ease::InOutQuint, "InOutQuint", {0.00512f, 0.5f, 0.99488f}},
    {Ease::InExpo, "InExpo", {0.00390625f, 0.03125f, 0.25f}},
    {Ease::OutExpo, "OutExpo", {0.75f, 0.96875f, 0.9960938f}},
    {Ease::InOutExpo, "InOutExpo", {0.0078125f, 0.5f, 0.9921875f}},
    {Ease::InCirc, "InCirc", {0.0202041f, 0.1339746f, 0.4f}},
    {Ease::OutCirc, "OutCirc", {0.6f, 0.8660254f, 0.9797959f}},
    {Ease::InOutCirc, "InOutCirc", {0.04174243f, 0.5f, 0.9582576f}},
    {Ease::InElastic, "InElastic", {-0.001953125f, -0.015625f, -0.125f}},
    {Ease::OutElastic, "OutElastic", {1.125f, 1.015625f, 1.001953f}},
    {Ease::InOutElastic, "InOutElastic", {-0.00390625f, 0.5f, 1.003906f}},
    {Ease::InBack, "InBack", {-0.04645056f, -0.0876975f, 0.2941978f}},
    {Ease::OutBack, "OutBack", {0.7058022f, 1.087697f, 1.046451f}},
    {Ease::InOutBack, "InOutBack", {-0.09255566f, 0.5f, 1.092556f}},
    {Ease::InBounce, "InBounce", {0.06f, 0.234375f, 0.6975f}},
    {Ease::OutBounce, "OutBounce", {0.3025f, 0.765625f, 0.94f}},
    {Ease::InOutBounce, "InOutBounce", {0.11375f, 0.5f, 0.88625f}},
};

class EaseFormula : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseFormula, MatchesTheStandardCurve) {
    const EaseCase& c = GetParam();
    const float ts[3] = {0.2f, 0.5f, 0.8f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(EaseValue(c.ease, ts[i]), c.at[i], 2e-5f) << c.name << " at " << ts[i];
}

TEST_P(EaseFormula, EndsAreExactAndInputIsClamped) {
    const Ease e = GetParam().ease;
    EXPECT_EQ(EaseValue(e, 0.f), 0.f);
    EXPECT_EQ(EaseValue(e, 1.f), 1.f);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.f);
    EXPECT_EQ(EaseValue(e, 1.5f), 1.f);
}

TEST_P(EaseFormula, NameRoundTrips) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(EaseName(c.ease), c.name);
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(EaseFromName(c.name, parsed));
    EXPECT_EQ(parsed, c.ease);
}

// The ease's name becomes part of the test's name, so names in EASES must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(AllEases, EaseFormula, ::testing::ValuesIn(EASES),
                         [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

TEST(Ease, EveryEaseHasARow) { EXPECT_EQ(sizeof(EASES) / sizeof(EASES[0]), static_cast<size_t>(EASE_COUNT)); }

TEST(Ease, UnknownNameIsRejectedAndLeavesTheOutputAlone) {
    // Starts from a value other than the first ease or the default, so that an overwritten output
    // would be noticed. "outquad" fails because the case of the letters counts.
    Ease e = Ease::InBack;
    EXPECT_FALSE(EaseFromName("outquad", e));
    EXPECT_FALSE(EaseFromName("", e));
    EXPECT_EQ(e, Ease::InBack);
}

TEST(Ease, OvershootShapesTheBackFamily) {
    // With no overshoot OutBack is the cubic ease.
    EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0.f), EaseValue(Ease::OutCubic, 0.5f), 1e-6f);
    // A larger overshoot goes further past the target: at 0.8 an overshoot of 3 gives 1.088, the
    // default about 1.046.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f, 3.f), EaseValue(Ease::OutBack, 0.8f));
}

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad); }

}  // namespace
