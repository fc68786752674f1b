#pragma once
#include <cstdint>

#include "toolkit/inventory/TransactionUnit.h"
#include "toolkit/inventory/TransactionUnitList.h"
#include "toolkit/persistence/SerializableDictionary.h"

namespace lapline {

// Signed 64-bit counters by inventory type; a type absent from the table counts 0. Entries are
// never removed, so a saved inventory keeps the order in which its types were first added.
template <class TUType>
class Inventory : public SerializableDictionary<TUType, std::int64_t> {
public:
    // The stored count, or 0 when the type is absent (the table is not changed).
    std::int64_t GetCount(const TUType& type) const {
        const std::int64_t* c = this->Find(type);
        return c ? *c : 0;
    }

    // Adds `count` (negative lowers it; nothing clamps at 0; 64-bit wrapping on overflow). An
    // absent type is added with `count`, even 0.
    void AddReward(const TUType& type, std::int64_t count) {
        if (std::int64_t* c = this->Find(type)) *c = Wrap(static_cast<std::uint64_t>(*c) + static_cast<std::uint64_t>(count));
        else this->Add(type, count);
    }
    template <class U>
    void AddReward(const TransactionUnit<U>& tu) {
        AddReward(tu.type, tu.count);
    }
    template <class T>
    void AddRewards(const TransactionUnitList<T>& list) {
        for (auto& tu : list.content) AddReward(tu);
    }

    // The type's count becomes `count`, adding the type when absent.
    void SetCount(const TUType& type, std::int64_t count) { this->Set(type, count); }

    // True for a cost of 0; otherwise false for an absent type, else whether the stored count is
    // at least the cost.
    template <class U>
    bool HasCost(const TransactionUnit<U>& tu) const {
        if (tu.count == 0) return true;
        const std::int64_t* c = this->Find(tu.type);
        return c && *c >= tu.count;
    }

    // Takes the cost when HasCost allows it. A cost of 0 succeeds and changes nothing.
    template <class U>
    bool PayCost(const TransactionUnit<U>& tu) {
        if (tu.count == 0) return true;
        if (!HasCost(tu)) return false;
        std::int64_t* c = this->Find(tu.type);
        *c = Wrap(static_cast<std::uint64_t>(*c) - static_cast<std::uint64_t>(tu.count));
        return true;
    }

private:
    static std::int64_t Wrap(std::uint64_t v) { return static_cast<std::int64_t>(v); }
};

}  // namespace lapline
