/*
 * Tests the pet catalogue from file to living pet. The shipped pets are instantiated and inspected
 * for the parts, animator parameters and jump event that the rules use, and their names and speech
 * lines are looked up in the text table. A table of broken JSON texts then goes through
 * PetCatalog::Read, which has to reject the catalogue as a whole and name the place. The last
 * tests cover two failures that are survivable: a missing file and a missing animation controller.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <string>

#include "framework/table/TextTableFile.h"
#include "platform/anim/Animator.h"
#include "platform/core/Templates.h"
#include "platform/render/MeshRenderer.h"
#include "tests/pets/PetFixture.h"

using namespace Tavrin;
using PetTests::LogLines;
using PetTests::PetFixture;
using PetTests::Shipped;

namespace {

// Walks the path one name at a time, starting at the pet's Model child. "Body/Head/EyeL" looks up
// Body, then Head, then EyeL; after the last name there is no slash and rest becomes empty, which
// ends the loop. A name that is not found makes t null, and the result is null as well.
Platform::Object* Part(Platform::Object& pet, const char* path) {
    Platform::Transform* t = pet.GetTransform().Find("Model");
    std::string rest = path;
    while (t && !rest.empty()) {
        const size_t slash = rest.find('/');
        t = t->Find(rest.substr(0, slash).c_str());
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    return t ? &t->GetObject() : nullptr;
}

// Every vertex colour and position of the pet's boxes, so two pets that look alike compare equal.
std::string Look(Platform::Object& pet) {
    // The string depends on the order in which the filters are returned, so equal pets compare
    // equal only if their parts come in the same order. Every filter must have a mesh, as it is
    // dereferenced unchecked.
    std::vector<Platform::MeshFilter*> filters;
    pet.GetComponentsInChildren(filters, true);
    std::string look;
    for (Platform::MeshFilter* f : filters) {
        const Platform::Mesh& m = *f->SharedMesh();
        for (size_t i = 0; i < m.VertexCount(); ++i) {
            const Platform::Color c = m.Colors()[i];
            // Three decimals keep tiny float differences from making two equal colours look
            // distinct. A pure red vertex adds "1.000,0.000,0.000;".
            look += fmt::format("{:.3f},{:.3f},{:.3f};", c.r, c.g, c.b);
        }
        look += f->GetObject().Name() + std::to_string(m.VertexCount()) + "|";
    }
    return look;
}

TEST_F(PetFixture, EveryShippedPetIsAVoxelCreatureWithTheAnimationsThePetRulesNeed) {
    ASSERT_GE(pets->Count(), 8);
    std::set<std::string> looks;
    for (int id = 0; id < pets->Count(); ++id) {
        // Adds the pet's name to any failure inside the loop, which would otherwise not show which
        // pet it was.
        SCOPED_TRACE(pets->GetName(id));
        Pet* pet = pets->InstantiatePet(id);
        ASSERT_NE(pet, nullptr);
        Platform::Object& o = pet->GetObject();
        EXPECT_EQ(o.Name(), pets->GetName(id));
        for (const char* part : {"Body", "Body/Head", "Body/Head/EyeL", "Body/Head/EyeR"}) EXPECT_NE(Part(o, part), nullptr) << part;
        // A pair counts only when both sides exist, and a pet needs at least one full pair.
        const bool ears = Part(o, "Body/Head/EarL") && Part(o, "Body/Head/EarR");
        const bool limbs = Part(o, "Body/LimbL") && Part(o, "Body/LimbR");
        EXPECT_TRUE(ears || limbs) << "ears or wings";
        // insert reports false when the same string is already in the set, that is, when an
        // earlier pet had the same look.
        EXPECT_TRUE(looks.insert(Look(o)).second) << "looks like another pet";

        Platform::Animator* animator = pet->GetAnimator();
        ASSERT_NE(animator, nullptr);
        const auto& controller = *animator->Controller();
        for (const char* trigger : {"IdleJump", "Jump", "Game Over", "Idle", "Rewarded"}) {
            const int p = controller.FindParameter(trigger);
            // An assertion rather than an expectation, because p is used as an index on the next
            // line.
            ASSERT_GE(p, 0) << trigger;
            EXPECT_EQ(controller.Parameters()[p].type, Platform::AnimatorParameterType::Trigger) << trigger;
        }
        const int duration = controller.FindParameter("Duration");
        ASSERT_GE(duration, 0);
        EXPECT_EQ(controller.Parameters()[duration].type, Platform::AnimatorParameterType::Float);
        EXPECT_GT(pet->JumpClipLength(), 0.f);
        const auto& jump = animator->Clips()[controller.FindClip("Jump")];
        // The clip must carry exactly one event: a second OnStartJump would fire twice per jump,
        // and none would leave the jump unannounced.
        ASSERT_EQ(jump.events.size(), 1u);
        EXPECT_EQ(jump.events[0].function, "OnStartJump");
        // Every part the clips move that this pet has is found; a pet without ears skips only those.
        EXPECT_GE(animator->BoundChannels(), 7);
        Platform::Object::Destroy(&o);
    }
}

TEST(ShippedPets, NamesAndSpeechLinesAreInTheTextTableInEveryLanguage) {
    LogLines quiet;
    auto table = Orvix::Table::TextTableFile::LoadAll();
    ASSERT_TRUE(table);
    table->Initialize();
    // Pet names and speech messages are both ids in the text table, so they are collected into one
    // list and checked alike.
    std::vector<std::string> ids;
    for (const Platform::Template* t : Shipped().templates) ids.push_back(t->name);
    // A set, so several entries for the same moment count once and the size below is the number of
    // moments covered.
    std::set<PetManager::SpeechType> kinds;
    for (const PetManager::Speech& s : Shipped().speeches) {
        EXPECT_FALSE(s.m_messages.empty());
        kinds.insert(s.m_speechType);
        ids.insert(ids.end(), s.m_messages.begin(), s.m_messages.end());
    }
    EXPECT_EQ(kinds.size(), 4u) << "a line for each moment";
    for (const std::string& id : ids) {
        const Orvix::Table::TextData* row = table->Find(id);
        ASSERT_NE(row, nullptr) << id;
        // The languages are listed by hand through pointers to the row's fields; a language added
        // to the table is not checked until it is added here.
        for (const std::string* text : {&row->English, &row->Korean, &row->Spanish, &row->German, &row->French, &row->Italian,
                                        &row->Russian, &row->Portuguese}) {
            EXPECT_FALSE(text->empty()) << id;
        }
    }
}

// One broken catalogue: the test name, the JSON text, and a part of the error that must come back.
struct BrokenPets {
    const char* name;
    const char* text;
    const char* mentions;
};

// Wraps a list of parts in an otherwise valid catalogue with one pet and one colour, "a", so the
// only thing wrong is in the parts. It works by joining adjacent string literals, so the argument
// must be a literal itself.
#define PET(parts) R"({"pets": [{"name": "pet_x", "colors": {"a": "#ff0000"}, "parts": [)" parts "]}]}"
// A box has seven entries, the first three being its size and the last a colour key, so six
// entries lack the colour and [1, 0, 1, ...] is flat. BadColour also has an empty parts list, yet
// must be reported as colors.a, which fixes the order of the checks: colours before parts. Parents
// have to be listed ahead of their children.
const BrokenPets BROKEN_PETS[] = {
    {"NotJson", "{\"pets\": [", "not a JSON object"},
    {"NoPetList", R"({"pets": 3})", "pets"},
    {"PetWithoutName", R"({"pets": [{"colors": {}, "parts": []}]})", "pets[0]"},
    {"NoParts", R"({"pets": [{"name": "pet_x", "colors": {"a": "#ff0000"}, "parts": []}]})", "parts"},
    {"BadColour", R"({"pets": [{"name": "pet_x", "colors": {"a": "red"}, "parts": []}]})", "colors.a"},
    {"BoxOfSixValues", PET(R"({"name": "Body", "boxes": [[1, 1, 1, 0, 0, 0]]})"), "pets[0].parts[0].boxes[0]"},
    {"UnknownColour", PET(R"({"name": "Body", "boxes": [[1, 1, 1, 0, 0, 0, "b"]]})"), "no colour \"b\""},
    {"FlatBox", PET(R"({"name": "Body", "boxes": [[1, 0, 1, 0, 0, 0, "a"]]})"), "size above 0"},
    {"ParentAfterChild", PET(R"({"name": "Head", "parent": "Body", "boxes": [[1, 1, 1, 0, 0, 0, "a"]]}, {"name": "Body", "boxes": [[1, 1, 1, 0, 0, 0, "a"]]})"),
     "no earlier part is named \"Body\""},
    {"TwoPartsOneName", PET(R"({"name": "Body", "boxes": [[1, 1, 1, 0, 0, 0, "a"]]}, {"name": "Body", "boxes": [[1, 1, 1, 0, 0, 0, "a"]]})"),
     "second part"},
    {"SlashInAPartName", PET(R"({"name": "Body/Head", "boxes": [[1, 1, 1, 0, 0, 0, "a"]]})"), "without '/'"},
    {"TwoPetsOneName", R"({"pets": [{"name": "pet_x", "colors": {"a": "#ff0000"}, "parts": [{"name": "B", "boxes": [[1, 1, 1, 0, 0, 0, "a"]]}]},
                                  {"name": "pet_x", "colors": {"a": "#ff0000"}, "parts": [{"name": "B", "boxes": [[1, 1, 1, 0, 0, 0, "a"]]}]}]})",
     "second pet"},
    {"UnknownSpeechType", R"({"pets": [], "speeches": [{"m_speechType": "Lobby", "m_messages": ["a"]}]})", "m_speechType"},
    {"SpeechLineNotText", R"({"pets": [], "speeches": [{"m_speechType": "Result", "m_messages": [3]}]})", "text id"},
    {"ControllerNotAPath", R"({"pets": [], "controller": 5})", "controller"},
};
#undef PET

class PetFileRejected : public testing::TestWithParam<BrokenPets> {};

TEST_P(PetFileRejected, WholeNamingWhere) {
    std::string error;
    const PetCatalog catalog = PetCatalog::Read(GetParam().text, &error);
    // Nothing is kept from a rejected text. In TwoPetsOneName the first pet is fine by itself, but
    // the list must still come back empty.
    EXPECT_TRUE(catalog.templates.empty());
    EXPECT_TRUE(catalog.speeches.empty());
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Broken, PetFileRejected, testing::ValuesIn(BROKEN_PETS),
                         [](const testing::TestParamInfo<BrokenPets>& info) { return info.param.name; });

TEST(ShippedPets, AMissingFileLeavesTheGameWithoutPetsAndSaysSo) {
    LogLines log;
    // Load reports to the log, unlike Read, which hands its error to the caller.
    const PetCatalog catalog = PetCatalog::Load("/nonexistent/pets.json");
    EXPECT_TRUE(catalog.templates.empty());
    EXPECT_EQ(log.Count("there are no pets"), 1);
}

TEST(ShippedPets, ABrokenControllerLeavesThePetsStandingStill) {
    LogLines log;
    Platform::HeadlessHost host;
    std::string error;
    const PetCatalog catalog = PetCatalog::Read(
        R"({"controller": "pets/missing-controller.json", "pets": [{"name": "pet_still", "colors": {"a": "#ff0000"},
            "parts": [{"name": "Body", "boxes": [[1, 1, 1, 0, 0.5, 0, "a"]]}]}]})",
        &error);
    // A controller that cannot be loaded is not an error of the catalogue: the pet is kept, and
    // the failure appears once in the log.
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_EQ(catalog.templates.size(), 1u);
    EXPECT_EQ(log.Count("missing-controller.json"), 1);
    Platform::Object* o = Platform::Instantiate(*catalog.templates[0]);
    Pet* pet = o->GetComponent<Pet>();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->GetAnimator(), nullptr);
    EXPECT_FLOAT_EQ(pet->JumpClipLength(), 0.f);
    // Nothing is expected of these calls except that they and the ten frames after them get by
    // without an animator.
    pet->SetState(Pet::PetState::Ready);
    pet->Jump(0.5f);
    pet->GameOver();
    host.Step(10);
}

}  // namespace
