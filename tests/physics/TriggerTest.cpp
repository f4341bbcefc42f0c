// Trigger contacts: delivered to the trigger hooks of both objects once when a contact begins,
// and again only after the two have parted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

using namespace Platform;

namespace {

// Writes each contact as "receiver<other", so one shared log shows who was told and in what order.
// The optional callback runs after the entry is made, which keeps the entry even if the callback
// destroys something.
class ContactLog : public Behaviour {
public:
    explicit ContactLog(std::vector<std::string>& log) : m_log(log) {}
    void OnTriggerContact(Object& other) override {
        Behaviour::OnTriggerContact(other);
        m_log.push_back(GetObject().Name() + "<" + other.Name());
        if (onContact) onContact(other);
    }
    std::function<void(Object&)> onContact;

private:
    std::vector<std::string>& m_log;
};

class Triggers : public ::testing::Test {
protected:
    HeadlessHost host;
    std::vector<std::string> log;
    Object* item = nullptr;
    const int petLayer = Layers::NameToLayer("Pet");
    const int itemLayer = Layers::NameToLayer("Item");

    void SetUp() override {
        // A game point: a static trigger hovering on the tower's axis.
        item = Object::Create("item");
        // The item has no body, which makes it a static trigger, and its own log component gives
        // the "item<" entries.
        item->SetLayer(itemLayer);
        item->GetTransform().SetPosition(Vector3(0.f, 5.f, 0.f));
        item->AddComponent<BoxCollider>(Vector3(0.5f), true);
        item->AddComponent<ContactLog>(log);
    }
    // A rider carried by game code (a tween in the game): a kinematic body with a solid box.
    Object* Rider(const std::string& name, int layer, const Vector3& at) {
        Object* o = Object::Create(name);
        o->SetLayer(layer);
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>(Vector3(0.4f));
        // Made kinematic at once, the rider goes only where a test puts it and doesn't fall.
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        o->AddComponent<ContactLog>(log);
        return o;
    }
    // Stops moving the object once it is destroyed (a hook may destroy it on the way).
    void MoveTo(Object* object, float y, int frames = 10) {
        // The reference turns empty when the object is destroyed, and the loop tests it before
        // each move. A raw pointer would give no such sign.
        const Ref<Object> o(object);
        const Vector3 from = o->GetTransform().Position();
        for (int i = 1; i <= frames && o; ++i) {
            // The way is split evenly over the frames: from 3 to 5 in ten frames is 0.2 a frame,
            // so the rider enters the trigger gradually.
            o->GetTransform().SetPosition(Vector3(from.x, from.y + (y - from.y) * static_cast<float>(i) / frames, from.z));
            host.Step(1);
        }
        // Physics steps are longer than frames, so the last move may not have been seen yet. Two
        // more frames leave time for a step at the final position.
        host.Step(2);
    }
};

TEST_F(Triggers, AContactFiresOnceOnBothObjectsAndAgainOnlyAfterParting) {
    Object* pet = Rider("pet", petLayer, Vector3(0.f, 3.f, 0.f));
    MoveTo(pet, 5.f);
    EXPECT_EQ(log, (std::vector<std::string>{"item<pet", "pet<item"}));
    host.Step(30);  // staying inside is not a new contact
    EXPECT_EQ(log.size(), 2u);
    MoveTo(pet, 3.f);
    EXPECT_EQ(log.size(), 2u) << "parting reports nothing";
    MoveTo(pet, 5.f);
    EXPECT_EQ(log.size(), 4u);
}

// This pet has neither a body nor a log component. The trigger must still notice it, and only the
// item's side can write an entry.
TEST_F(Triggers, AStaticColliderCarriedIntoATriggerIsNoticed) {
    Object* pet = Object::Create("pet");
    pet->SetLayer(petLayer);
    pet->GetTransform().SetPosition(Vector3(0.f, 3.f, 0.f));
    pet->AddComponent<BoxCollider>(Vector3(0.4f));
    MoveTo(pet, 5.f);
    EXPECT_EQ(log, (std::vector<std::string>{"item<pet"}));
}

struct LayerCase {
    const char* name;
    const char* riderLayer;
    bool expectContact;
};

// gtest picks this up to print a case by its name instead of its raw bytes.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class TriggerLayers : public Triggers, public ::testing::WithParamInterface<LayerCase> {};

// The item's layer is set to meet only "Pet": every other layer passes through unreported.
TEST_P(TriggerLayers, OnlyThePetLayerReachesAnItemThatIgnoresTheRest) {
    // Pairs are switched off for all 32 layers but the pet's, before the rider exists, so no
    // contact can slip in under the old settings.
    for (int layer = 0; layer < 32; ++layer) {
        if (layer != petLayer) Physics::IgnoreLayerCollision(itemLayer, layer);
    }
    Object* rider = Rider("rider", Layers::NameToLayer(GetParam().riderLayer), Vector3(0.f, 3.f, 0.f));
    MoveTo(rider, 5.f);
    EXPECT_EQ(!log.empty(), GetParam().expectContact);
    if (GetParam().expectContact) {
        EXPECT_EQ(log.front(), "item<rider");
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, TriggerLayers, ::testing::Values(
    LayerCase{"Pet", "Pet", true},
    LayerCase{"Default", "Default", false},
    LayerCase{"UI", "UI", false},
    LayerCase{"Block", "Block", false}));

// In 90 frames, or 1.5 s, the pet drops from 6 through the item at 5 to below 0, which it couldn't
// do if the trigger were solid. The contact must be reported all the same.
TEST_F(Triggers, ASolidBodyFallingThroughATriggerIsNotStopped) {
    Object* pet = Object::Create("pet");
    pet->SetLayer(petLayer);
    pet->GetTransform().SetPosition(Vector3(0.f, 6.f, 0.f));
    pet->AddComponent<BoxCollider>(Vector3(0.4f));
    pet->AddComponent<Rigidbody>();
    host.Step(90);
    EXPECT_LT(pet->GetTransform().Position().y, 0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"item<pet"}));
}

// The item is told first and its callback destroys the pet, so the pet's own entry must never
// appear.
TEST_F(Triggers, AHookThatDestroysTheOtherObjectEndsThatDelivery) {
    Object* pet = Rider("pet", petLayer, Vector3(0.f, 3.f, 0.f));
    item->GetComponent<ContactLog>()->onContact = [](Object& other) { Object::Destroy(&other); };
    MoveTo(pet, 5.f);
    EXPECT_EQ(log, (std::vector<std::string>{"item<pet"}));
}

// The pet starts inside the trigger, which counts as a contact beginning and gives two entries.
// Disabling ends that contact without a report, so enabling again starts a fresh one and adds two
// more, though the pet never moved.
TEST_F(Triggers, ADisabledTriggerReportsNothingAndReEnabledReportsAgain) {
    Object* pet = Rider("pet", petLayer, Vector3(0.f, 5.f, 0.f));
    host.Step(2);
    ASSERT_EQ(log.size(), 2u);
    item->GetComponent<BoxCollider>()->SetEnabled(false);
    host.Step(5);
    EXPECT_EQ(log.size(), 2u);
    item->GetComponent<BoxCollider>()->SetEnabled(true);
    host.Step(2);
    EXPECT_EQ(log.size(), 4u) << "a new contact begins once the trigger is back";
    (void)pet;
}

}  // namespace
