#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// Hashes a dictionary key with its own GetHashCode() when it has one, std::hash otherwise.
template <class K>
struct SerializableDictionaryHash {
    std::size_t operator()(const K& key) const {
        if constexpr (requires { key.GetHashCode(); }) return key.GetHashCode();
        else return std::hash<K>{}(key);
    }
};

// A dictionary that keeps its entries in the order their keys were first added and travels through
// a record's JSON as an object with two parallel arrays, {"keys": [...], "values": [...]}. The two
// lists are filled only around (de)serialisation; the entries are the truth.
template <class TKey, class TValue, class Hash = SerializableDictionaryHash<TKey>>
class SerializableDictionary {
public:
    using Entry = std::pair<TKey, TValue>;

    std::size_t Count() const { return entries.size(); }
    bool ContainsKey(const TKey& key) const { return index.find(key) != index.end(); }

    // The value stored for `key`, or null.
    const TValue* Find(const TKey& key) const {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    TValue* Find(const TKey& key) {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    bool TryGetValue(const TKey& key, TValue& out) const {
        const TValue* v = Find(key);
        if (v) out = *v;
        return v != nullptr;
    }

    // Adds the entry at the end; false (and no change) when the key is already present.
    bool Add(const TKey& key, TValue value) {
        if (ContainsKey(key)) return false;
        index.emplace(key, entries.size());
        entries.emplace_back(key, std::move(value));
        return true;
    }
    // Stores `value` for `key`, adding the key at the end when it is new.
    void Set(const TKey& key, TValue value) {
        if (TValue* v = Find(key)) *v = std::move(value);
        else Add(key, std::move(value));
    }
    // The stored value, added as a default value at the end when the key is new.
    TValue& operator[](const TKey& key) {
        if (TValue* v = Find(key)) return *v;
        Add(key, TValue{});
        return entries.back().second;
    }
    // Removes the entry; the others keep their order.
    bool Remove(const TKey& key) {
        auto it = index.find(key);
        if (it == index.end()) return false;
        const std::size_t at = it->second;
        index.erase(it);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, i] : index)
            if (i > at) --i;
        return true;
    }
    void Clear() {
        entries.clear();
        index.clear();
    }

    // Entries in first-insertion order.
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    // Fills the two lists from the entries, in order.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        keys.reserve(entries.size());
        values.reserve(entries.size());
        for (auto& [k, v] : entries) {
            keys.push_back(k);
            values.push_back(v);
        }
    }

    // Rebuilds the entries from the two lists. False with `error` set when their lengths differ
    // or a key repeats; the dictionary is then left empty.
    bool OnAfterDeserialize(std::string& error) {
        Clear();
        if (keys.size() != values.size()) {
            error = "there are " + std::to_string(keys.size()) + " keys and " + std::to_string(values.size()) +
                    " values after deserialization. Make sure that both key and value types are serializable.";
            return false;
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!Add(keys[i], values[i])) {
                Clear();
                error = "key " + std::to_string(i) + " repeats an earlier key after deserialization";
                return false;
            }
        }
        return true;
    }

    // The JSON form: "keys" then "values". A reader that finds the lists inconsistent reports it
    // as an error of this record, which fails the read.
    void Fields(FieldVisitor& v) {
        if (v.IsReading()) {
            keys.clear();
            values.clear();
        } else {
            OnBeforeSerialize();
        }
        v("keys", keys);
        v("values", values);
        if (v.IsReading()) {
            std::string error;
            if (!OnAfterDeserialize(error)) v.ReportError(error);
        }
        keys.clear();
        values.clear();
    }

    friend bool operator==(const SerializableDictionary& a, const SerializableDictionary& b) {
        return a.entries == b.entries;
    }

private:
    std::vector<TKey> keys;
    std::vector<TValue> values;
    std::vector<Entry> entries;
    std::unordered_map<TKey, std::size_t, Hash> index;
};

}  // namespace lapline
