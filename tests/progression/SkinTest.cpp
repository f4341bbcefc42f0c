// Skins: the manager's lookups and unowned draw, the generated tiles (seamless, patterned even
// on a thin piece, light enough for the block colour, each its own, made when first asked for),
// and the towers wearing them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "framework/core/EventMessenger.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "game/progression/SkinManager.h"
#include "game/progression/SkinTextures.h"
#include "game/stacking/Entity.h"
#include "game/stacking/RecordStack.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "tests/progression/ProfileFixture.h"
#include "tests/stacking/BoardFixture.h"

using Tavrin::Player;
using Tavrin::SkinManager;
namespace SkinTextures = Tavrin::SkinTextures;

namespace {

float Luminance(const Platform::Texture& t, int x, int y) {
    const Platform::Color c = t.GetPixel(x, y);
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class Skins : public ProfileTest::Fixture {
protected:
    void SetUp() override {
        ProfileTest::Fixture::SetUp();
        m_host = std::make_unique<Platform::HeadlessHost>();
        m_skins = Platform::Object::Create("Skins")->AddComponent<SkinManager>();
        m_skins->m_textures = SkinTextures::Shared();
    }
    void TearDown() override {
        m_host.reset();
        ProfileTest::Fixture::TearDown();
    }
    std::unique_ptr<Platform::HeadlessHost> m_host;
    SkinManager* m_skins = nullptr;
};

TEST_F(Skins, LookupsOutsideTheListGiveNothing) {
    ASSERT_GE(m_skins->Count(), 12);
    for (int id : {-1, m_skins->Count(), m_skins->Count() + 5}) {
        EXPECT_EQ(m_skins->GetSkin(id), nullptr) << id;
        EXPECT_EQ(m_skins->GetName(id), "") << id;
    }
    EXPECT_EQ(m_skins->GetName(1), "skin_wood");
    EXPECT_EQ(m_skins->GetSkin(1)->Name(), "skin_wood");
}

TEST_F(Skins, GeneratedTilesHandedOutOneByOneKeepTheirIdentity) {
    auto* lazy = Platform::Object::Create("LazySkins")->AddComponent<SkinManager>();
    lazy->UseGeneratedTiles();
    ASSERT_EQ(lazy->Count(), SkinTextures::Count());
    EXPECT_EQ(lazy->GetName(2), SkinTextures::Names()[2]);
    for (int id : {-1, lazy->Count()}) {
        EXPECT_EQ(lazy->GetSkin(id), nullptr) << id;
        EXPECT_EQ(lazy->GetName(id), "") << id;
    }
    const std::shared_ptr<Platform::Texture> asked = lazy->GetSkin(2);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->Name(), SkinTextures::Names()[2]);
    EXPECT_EQ(lazy->GetSkin(2), asked);
    // A tile handed out stays the one every later user (the shop's full set included) gets,
    // and it is painted like the rest.
    const auto& all = SkinTextures::Shared();
    ASSERT_EQ(all.size(), static_cast<size_t>(SkinTextures::Count()));
    EXPECT_EQ(all[2], asked);
    EXPECT_EQ(asked->Pixels(), SkinTextures::Generate(2)->Pixels());
    for (const auto& tile : all) EXPECT_NE(tile, nullptr);
    EXPECT_EQ(SkinTextures::SharedOne(5), all[5]);
    EXPECT_EQ(lazy->GetSkin(5), all[5]);
}

TEST_F(Skins, TheUnownedDrawNeverGivesAnOwnedSkinAndEndsWhenAllAreOwned) {
    Platform::Random::Seed(3);
    m_skins->m_textures.resize(3);
    EXPECT_EQ(m_skins->GetRandomFromUnownedList(), -1) << "no profile";
    Player* p = Player::Create(Path());
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(m_skins->GetRandomFromUnownedList());
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
    p->AddSkin(1);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(m_skins->GetRandomFromUnownedList(), 2);
    p->AddSkin(2);
    EXPECT_EQ(m_skins->GetRandomFromUnownedList(), -1);
}

TEST_F(Skins, EverySkinHasANameInEveryLanguage) {
    auto table = Orvix::Table::TextTableFile::LoadAll();
    ASSERT_TRUE(table);
    table->Initialize();
    for (const std::string& name : SkinTextures::Names()) {
        const Orvix::Table::TextData* row = table->Find(name);
        ASSERT_NE(row, nullptr) << name;
        for (const std::string& code : Orvix::Table::TextTableFile::LanguageCodes()) {
            EXPECT_FALSE(Orvix::Table::TextTableFile::Column(*row, code)->empty()) << name << " " << code;
        }
    }
}

// A tile repeats across a block longer than three units (the plinth, a tall record tower): its
// last column must run on into its first no harder than any column runs on into the next one
// inside the tile (a pattern with lines may have one at the edge, as it has them inside).
TEST(SkinTiles, RepeatWithoutASeam) {
    for (int id = 0; id < SkinTextures::Count(); ++id) {
        const auto& t = *SkinTextures::Shared()[id];
        ASSERT_EQ(t.Width(), SkinTextures::SIZE);
        const int n = t.Width();
        double largestX = 0.0, largestY = 0.0, seamX = 0.0, seamY = 0.0;
        for (int k = 0; k < n; ++k) {
            const int before = (k + n - 1) % n;
            double stepX = 0.0, stepY = 0.0;
            for (int i = 0; i < n; ++i) {
                stepX += std::fabs(Luminance(t, k, i) - Luminance(t, before, i));
                stepY += std::fabs(Luminance(t, i, k) - Luminance(t, i, before));
            }
            if (k == 0) {
                seamX = stepX;
                seamY = stepY;
            } else {
                largestX = std::max(largestX, stepX);
                largestY = std::max(largestY, stepY);
            }
        }
        EXPECT_LE(seamX, largestX * 1.05 + 0.5) << t.Name();
        EXPECT_LE(seamY, largestY * 1.05 + 0.5) << t.Name();
    }
}

// A thin trimmed piece shows a strip a tenth of a unit wide and up to two units long; the
// pattern must show in every such strip, in both directions, and the block colour (multiplied
// with the tile) must show through.
TEST(SkinTiles, ShowTheirPatternOnAThinPieceAndLetTheBlockColourThrough) {
    const int n = SkinTextures::SIZE;
    const int width = static_cast<int>(std::ceil(0.1f / Tavrin::Entity::scaleFactor * n));
    const int length = static_cast<int>(2.f / Tavrin::Entity::scaleFactor * n);
    for (int id = 0; id < SkinTextures::Count(); ++id) {
        const auto& t = *SkinTextures::Shared()[id];
        double sum = 0.0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) sum += Luminance(t, x, y);
        }
        EXPECT_GE(sum / (n * n), 0.35) << t.Name();
        for (int start = 0; start < n; start += 37) {
            for (bool across : {false, true}) {
                float lo = 1.f, hi = 0.f;
                for (int a = 0; a < width; ++a) {
                    for (int b = 0; b < length; ++b) {
                        const int x = (start + (across ? b : a)) % n, y = (start / 2 + (across ? a : b)) % n;
                        lo = std::min(lo, Luminance(t, x, y));
                        hi = std::max(hi, Luminance(t, x, y));
                    }
                }
                EXPECT_GE(hi - lo, 0.06f) << t.Name() << " strip at " << start << (across ? " across" : " along");
            }
        }
    }
}

TEST(SkinTiles, EachSkinLooksUnlikeTheOthers) {
    const auto& all = SkinTextures::Shared();
    for (size_t a = 0; a < all.size(); ++a) {
        for (size_t b = a + 1; b < all.size(); ++b) {
            const auto& pa = all[a]->Pixels();
            const auto& pb = all[b]->Pixels();
            double diff = 0.0;
            for (size_t i = 0; i < pa.size(); i += 4) {
                for (int c = 0; c < 3; ++c) diff += std::abs(pa[i + c] - pb[i + c]);
            }
            EXPECT_GT(diff / (pa.size() / 4 * 3) / 255.0, 0.04) << all[a]->Name() << " and " << all[b]->Name();
        }
    }
}

// Start-up paints the tiles on several threads; they must come out as one thread paints them,
// each under its own name, with the name order of the ids.
TEST(SkinTiles, PaintedOnSeveralThreadsTheyAreTheSameAsOnOne) {
    const auto one = SkinTextures::GenerateAll(1);
    const auto several = SkinTextures::GenerateAll(4);
    ASSERT_EQ(one.size(), static_cast<size_t>(SkinTextures::Count()));
    ASSERT_EQ(several.size(), one.size());
    for (size_t id = 0; id < one.size(); ++id) {
        EXPECT_EQ(several[id]->Name(), SkinTextures::Names()[id]);
        EXPECT_EQ(one[id]->Name(), SkinTextures::Names()[id]);
        EXPECT_TRUE(several[id]->Pixels() == one[id]->Pixels()) << one[id]->Name();
        EXPECT_TRUE(SkinTextures::Generate(static_cast<int>(id))->Pixels() == one[id]->Pixels()) << one[id]->Name();
    }
    EXPECT_EQ(SkinTextures::Generate(SkinTextures::Count()), nullptr);
}

class SkinnedTowers : public StackTest::BoardTest {
protected:
    SkinnedTowers() : BoardTest(true) {}
};

TEST_F(SkinnedTowers, TheRecordTowersWearTheEquippedSkin) {
    ASSERT_NE(scene.highest, nullptr);
    ASSERT_NE(scene.recent, nullptr);
    player->AddSkin(3);
    player->SetSkin(3);
    Tavrin::EventMessenger::Broadcast(Tavrin::Message::UpdateSkin);
    const auto brick = SkinManager::Instance()->GetSkin(3);
    EXPECT_EQ(board->m_refMaterial->MainTexture(), brick);
    for (Tavrin::RecordStack* stack : {scene.highest, scene.recent}) {
        auto* renderer = stack->m_blockAnchor.Get()->GetComponent<Platform::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->SharedMaterial()->MainTexture(), brick);
    }
}

}  // namespace
