/*
 * Checks a map whose keys are live objects, each identified by its slot together with a
 * generation. One test walks a single map through a table of inserts and erases; the others let
 * keys die without being erased, force growth, and churn one key. Keys are held by unique_ptr
 * wherever a test has to choose the moment they die.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "framework/core/HandleMap.h"
#include "platform/core/Ref.h"

using Orvix::Internal::HandleMap;

namespace {

struct Item : Platform::Handled {};

TEST(HandleMapTest, InsertEraseAndGet) {
    HandleMap<int> map;
    Item a, b;
    struct Step {
        enum { INSERT, ERASE } op;
        Item* item;
        int value;
        bool result;
        size_t sizeAfter;
        int valueAfter;  // 0: absent
    };
    // Each row starts from the map the previous rows left, so their order matters. Row 1 inserts a
    // again with 2 and expects false, size 1 and the value still 1: a duplicate insert does not
    // overwrite.
    const Step steps[] = {
        {Step::INSERT, &a, 1, true, 1, 1},  {Step::INSERT, &a, 2, false, 1, 1}, {Step::INSERT, &b, 3, true, 2, 3},
        {Step::ERASE, &a, 0, true, 1, 0},   {Step::ERASE, &a, 0, false, 1, 0},  {Step::INSERT, &a, 4, true, 2, 4},
        {Step::ERASE, &b, 0, true, 1, 0},   {Step::ERASE, &a, 0, true, 0, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(s.op == Step::INSERT ? map.Insert(*s.item, s.value) : map.Erase(*s.item), s.result) << "step " << i;
        EXPECT_EQ(map.Size(), s.sizeAfter) << "step " << i;
        const int* value = map.Get(*s.item);
        // A null result is read as 0, so no INSERT row may use 0 as its value.
        EXPECT_EQ(value ? *value : 0, s.valueAfter) << "step " << i;
        EXPECT_EQ(map.Contains(*s.item), s.valueAfter != 0) << "step " << i;
    }
}

TEST(HandleMapTest, AnItemInTheSameSlotAfterItsPredecessorDiedIsADifferentKey) {
    HandleMap<int> map;
    auto first = std::make_unique<Item>();
    // Read while the item is alive, to compare with the slot its successor gets.
    const uint32_t slot = first->HandleSlot();
    map.Insert(*first, 1);
    first.reset();
    auto second = std::make_unique<Item>();
    ASSERT_EQ(second->HandleSlot(), slot);  // the slot is reused...
    EXPECT_FALSE(map.Contains(*second));     // ...but the generation tells them apart
}

TEST(HandleMapTest, GrowsAndDropsDeadEntriesWhenRebuilt) {
    HandleMap<int> map(16);
    std::vector<std::unique_ptr<Item>> items;
    for (int i = 0; i < 200; ++i) {
        items.push_back(std::make_unique<Item>());
        ASSERT_TRUE(map.Insert(*items.back(), i + 1));
    }
    EXPECT_EQ(map.Size(), 200u);
    EXPECT_GE(map.Capacity(), 256u);
    for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(*map.Get(*items[i]), static_cast<int>(i) + 1);
    // Half die behind the map's back; a rebuild forgets them.
    for (size_t i = 0; i < items.size(); i += 2) items[i].reset();
    std::vector<std::unique_ptr<Item>> more;
    const size_t capacityBefore = map.Capacity();
    for (int i = 0; i < 300; ++i) {
        more.push_back(std::make_unique<Item>());
        map.Insert(*more.back(), -1);
    }
    ASSERT_GT(map.Capacity(), capacityBefore);  // it was rebuilt on the way
    // The 100 dead entries are gone from the count: 200 - 100 + 300 = 400.
    EXPECT_EQ(map.Size(), 100u + more.size());
    // Starts at 1 because the even places now hold null pointers.
    for (size_t i = 1; i < items.size(); i += 2) EXPECT_EQ(*map.Get(*items[i]), static_cast<int>(i) + 1);
    for (const auto& item : more) EXPECT_TRUE(map.Contains(*item));
}

TEST(HandleMapTest, RepeatedInsertAndEraseOfOneItemKeepsTheCapacity) {
    HandleMap<int> map(16);
    Item a;
    for (int i = 0; i < 10000; ++i) {
        map.Insert(a, i);
        map.Erase(a);
    }
    // Erased places have to be used again; 10000 rounds would otherwise outgrow 16.
    EXPECT_EQ(map.Capacity(), 16u);
    EXPECT_EQ(map.Size(), 0u);
}

}  // namespace
