/*
 * Checks an inventory that maps a typed key to a signed 64-bit count, together with the key type
 * and its saved form. Keys combine an enum value with an optional string id, and the inventory
 * treats an empty id and an absent one as different entries. Adding, paying and loading all depend
 * on that key equality, so it is tested first.
 */
#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

#include "engine/assets/JsonFields.h"
#include "toolkit/inventory/Inventory.h"
#include "toolkit/inventory/TUTypeStrId.h"

using namespace lapline;

namespace {
enum class Goods : std::int32_t { GOLD = 0, GEMS = 1, KEYS = 7 };
using Key = TUTypeStrId<Goods>;
using Unit = TransactionUnit<Key>;
using Bag = Inventory<Key>;

const Key kGold{Goods::GOLD, ""};
const Key kGems{Goods::GEMS, ""};

// Gives the bag a named member, so it is written and read as part of a record the way an owning
// type would do it.
struct Chest {
    Bag bag;
    void Fields(FieldVisitor& v) { v("bag", bag); }
};
}  // namespace

TEST(TUTypeStrId, EqualityAndHashFollowBothParts) {
    const Key absentId{Goods::GOLD, std::nullopt};
    struct Case {
        Key a, b;
        bool equal;
    };
    const Case cases[] = {
        {kGold, Key{Goods::GOLD, ""}, true},
        {kGold, kGems, false},
        {Key{Goods::KEYS, "red"}, Key{Goods::KEYS, "red"}, true},
        {Key{Goods::KEYS, "red"}, Key{Goods::KEYS, "Red"}, false},
        {kGold, absentId, false},
        {absentId, Key{Goods::GOLD, std::nullopt}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        // Hashes are compared only for equal keys: unequal keys are allowed to share a hash.
        if (c.equal) {
            EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
        }
    }
    EXPECT_EQ(kGold, kGold) << "the same key equals itself";
}

TEST(Inventory, CountsRewardsAndCosts) {
    Bag bag;
    EXPECT_EQ(bag.GetCount(kGold), 0);
    EXPECT_EQ(bag.Count(), 0u) << "reading an absent type adds nothing";

    bag.AddReward(kGold, 0);
    EXPECT_EQ(bag.Count(), 1u) << "a reward of 0 still adds the type";
    bag.AddReward(Unit(kGold, 250));
    bag.AddReward(kGold, -300);
    EXPECT_EQ(bag.GetCount(kGold), -50) << "nothing clamps at 0";

    TransactionUnitList<Unit> rewards;
    // Gems appear twice in the list, and both units count: 2 + 3 = 5. The 50 gold brings the
    // balance from -50 back to 0.
    rewards.content = {Unit(kGems, 2), Unit(kGold, 50), Unit(kGems, 3)};
    bag.AddRewards(rewards);
    EXPECT_EQ(bag.GetCount(kGems), 5);
    EXPECT_EQ(bag.GetCount(kGold), 0);
    bag.SetCount(Key{Goods::KEYS, "red"}, 9);
    EXPECT_EQ(bag.GetCount(Key{Goods::KEYS, "red"}), 9);

    bag.SetCount(kGold, std::numeric_limits<std::int64_t>::max());
    bag.AddReward(kGold, 1);
    EXPECT_EQ(bag.GetCount(kGold), std::numeric_limits<std::int64_t>::min()) << "64-bit wrap";
}

TEST(Inventory, HasCostAndPayCost) {
    struct Case {
        const char* what;
        std::optional<std::int64_t> stored;  // none: the type is absent
        std::int64_t cost;
        bool has, paid;
        std::optional<std::int64_t> after;
    };
    // A nonzero cost needs the type to be present with a count of at least the cost; an absent
    // type does not stand in for 0, so -3 is refused there although 0 is greater. Paying
    // subtracts, so a cost of -3 on a count of 2 leaves 5, while -10 is below -3 and fails.
    const Case cases[] = {
        {"exact amount", 5, 5, true, true, 0},
        {"more than stored", 4, 5, false, false, 4},
        {"zero on an absent type", std::nullopt, 0, true, true, std::nullopt},
        {"zero on a present type", 3, 0, true, true, 3},
        {"negative on a present type", -10, -3, false, false, -10},
        {"negative below a present count", 2, -3, true, true, 5},
        {"negative on an absent type", std::nullopt, -3, false, false, std::nullopt},
        {"positive on an absent type", std::nullopt, 1, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bag bag;
        // With no stored value the bag is left untouched, because setting 0 would make the type
        // present.
        if (c.stored) bag.SetCount(kGems, *c.stored);
        const Unit cost(kGems, c.cost);
        EXPECT_EQ(bag.HasCost(cost), c.has);
        EXPECT_EQ(bag.PayCost(cost), c.paid);
        // Paying must not create an entry, not even for a zero cost that succeeds.
        EXPECT_EQ(bag.ContainsKey(kGems), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(bag.GetCount(kGems), *c.after);
        }
    }
}

TEST(Inventory, SavedAndLoadedItKeepsOrderBigCountsAndAbsentIds) {
    Chest chest;
    chest.bag.AddReward(kGems, 1);
    chest.bag.SetCount(kGold, 5'000'000'000LL);
    chest.bag.SetCount(Key{Goods::GOLD, std::nullopt}, -7);
    // The second gem reward raises the existing entry to 2 without moving it, so gems stay first
    // in the saved text. The gold count of 5000000000 does not fit in 32 bits.
    chest.bag.AddReward(kGems, 1);
    const std::string text = WriteRecord(chest).dump();
    EXPECT_EQ(text,
              R"({"bag":{"keys":[{"type":1,"id":""},{"type":0,"id":""},{"type":0,"id":null}],)"
              R"("values":[2,5000000000,-7]}})");

    Chest back;
    ContentErrors errors;
    ASSERT_TRUE(ReadRecord(Json::parse(text), back, "chest.json", errors, false));
    EXPECT_EQ(WriteRecord(back).dump(), text);
    EXPECT_EQ(back.bag.Count(), 3u) << "(GOLD, \"\") and (GOLD, absent) stay two entries";
    EXPECT_EQ(back.bag.GetCount(kGold), 5'000'000'000LL);
    EXPECT_EQ(back.bag.GetCount(Key{Goods::GOLD, std::nullopt}), -7);

    // A key without "id" reads as an absent id; a key of a list of such keys can collide.
    Chest missingIds;
    ContentErrors dup;
    // Both keys become (GOLD, absent), so the read fails instead of choosing between 1 and 2 or
    // adding them.
    EXPECT_FALSE(ReadRecord(Json::parse(R"({"bag":{"keys":[{"type":0},{"type":0,"id":null}],"values":[1,2]}})"),
                            missingIds, "chest.json", dup, false));
}
