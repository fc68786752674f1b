/*
 * Copies fields in two passes over the same Fields() declaration: the recorder appends each value
 * to a flat list, and the player hands them back in that order. Entries carry no field names, so
 * both passes must visit the same sequence of members; the type held in each entry is the only
 * check. List sizes and optional flags are recorded ahead of their contents, which lets the player
 * shape the destination before filling it.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"

namespace lapline {

// Records a component's field values in declaration order, so that the same declaration can
// replay them into another instance of the same type (cloning).
class FieldRecorder final : public FieldVisitor {
public:
    // The two differ for a reference whose target was destroyed: it is still set, but its target
    // reads as null.
    struct RefValue { Object* target; bool set; };
    // A type of its own, so that a list size cannot be mistaken for a number field on replay.
    struct ListCount { std::size_t n; };
    using Value = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string, glm::vec2,
                               glm::vec3, glm::vec4, glm::quat, Color, AnimationCurve, RefValue,
                               std::shared_ptr<Asset>, ListCount>;

    void Visit(const char*, bool& v) override { values.emplace_back(v); }
    // Enum fields arrive here too, since operator() converts them to int32 and back.
    void Visit(const char*, std::int32_t& v) override { values.emplace_back(v); }
    void Visit(const char*, std::int64_t& v) override { values.emplace_back(v); }
    void Visit(const char*, float& v) override { values.emplace_back(v); }
    void Visit(const char*, double& v) override { values.emplace_back(v); }
    void Visit(const char*, std::string& v) override { values.emplace_back(v); }
    void Visit(const char*, glm::vec2& v) override { values.emplace_back(v); }
    void Visit(const char*, glm::vec3& v) override { values.emplace_back(v); }
    void Visit(const char*, glm::vec4& v) override { values.emplace_back(v); }
    void Visit(const char*, glm::quat& v) override { values.emplace_back(v); }
    void Visit(const char*, Color& v) override { values.emplace_back(v); }
    void Visit(const char*, AnimationCurve& v) override { values.emplace_back(v); }
    // Keeps a raw pointer, so the replay must come before the target can be destroyed.
    void VisitRef(const char*, RefAccess& r) override { values.emplace_back(RefValue{r.Get(), r.IsSet()}); }
    void VisitAsset(const char*, AssetAccess& a) override { values.emplace_back(a.Get()); }
    // Records leave no entry of their own; their members simply follow in the flat list.
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    bool BeginList(const char*, std::size_t& count) override {
        // The size goes before the elements: a list of floats 1, 2, 3 becomes four entries,
        // ListCount{3}, 1, 2, 3.
        values.emplace_back(ListCount{count});
        return true;
    }
    void EndList() override {}
    bool BeginOptional(const char*, bool& present) override {
        // An empty optional takes one entry, false. One holding 2.5f takes two, true and then
        // 2.5f, because operator() visits the value next.
        values.emplace_back(present);
        return true;
    }
    bool IsReading() const override { return false; }

    std::vector<Value> values;
};

// Replays recorded values; references are remapped through `remap` when their target was copied.
class FieldPlayer final : public FieldVisitor {
public:
    // The values are held by reference and must outlive the player.
    FieldPlayer(const std::vector<FieldRecorder::Value>& values,
                const std::unordered_map<const Object*, Object*>* remap)
        : values_(values), remap_(remap) {}

    void Visit(const char*, bool& v) override { Take(v); }
    void Visit(const char*, std::int32_t& v) override { Take(v); }
    void Visit(const char*, std::int64_t& v) override { Take(v); }
    void Visit(const char*, float& v) override { Take(v); }
    void Visit(const char*, double& v) override { Take(v); }
    void Visit(const char*, std::string& v) override { Take(v); }
    void Visit(const char*, glm::vec2& v) override { Take(v); }
    void Visit(const char*, glm::vec3& v) override { Take(v); }
    void Visit(const char*, glm::vec4& v) override { Take(v); }
    void Visit(const char*, glm::quat& v) override { Take(v); }
    void Visit(const char*, Color& v) override { Take(v); }
    void Visit(const char*, AnimationCurve& v) override { Take(v); }
    void VisitRef(const char*, RefAccess& r) override;
    void VisitAsset(const char*, AssetAccess& a) override {
        // Copies the pointer, so both components share the asset. A recorded null clears the
        // field.
        if (auto* p = Next<std::shared_ptr<Asset>>()) a.Set(*p);
    }
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
    bool BeginList(const char*, std::size_t& count) override {
        // operator() resizes the destination vector to this count before visiting its elements, so
        // elements beyond it are dropped.
        if (auto* c = Next<FieldRecorder::ListCount>()) { count = c->n; return true; }
        return false;
    }
    void EndList() override {}
    bool BeginOptional(const char*, bool& present) override {
        // With false, operator() resets the destination and visits no value, matching the single
        // entry recorded.
        if (auto* p = Next<bool>()) { present = *p; return true; }
        return false;
    }
    // True makes operator() resize lists, and makes Ranged() check the replayed value: one outside
    // its range is reported and the destination keeps what it had.
    bool IsReading() const override { return true; }

private:
    // Moves on even when the type does not match, so a mismatch uses up one entry. With {true,
    // 2.5f}, taking a bool and then an int32 gives true, then null, and the list is finished.
    template <class T> const T* Next() {
        if (pos_ >= values_.size()) return nullptr;
        return std::get_if<T>(&values_[pos_++]);
    }
    template <class T> void Take(T& out) {
        // On a mismatch or past the end, the field keeps its value.
        if (auto* p = Next<T>()) out = *p;
    }
    const std::vector<FieldRecorder::Value>& values_;
    const std::unordered_map<const Object*, Object*>* remap_;
    // Only moves forward, so a player serves for one replay.
    std::size_t pos_ = 0;
};

// Copies every declared field of `src` into `dst` (same type), remapping references.
void CopyFields(Component& src, Component& dst, const std::unordered_map<const Object*, Object*>* remap);

}  // namespace lapline
