#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/assets/FieldVisitor.h"

namespace lapline {

// An inventory key: a category of the enumeration EnumType plus an identifier within it. Two keys
// are equal when both parts are; an absent id equals only an absent id (not ""). Its JSON form is
// {"type": <category as an integer>, "id": "<id>"}, with null for an absent id so that it reads
// back as absent instead of colliding with "".
template <class EnumType>
class TUTypeStrId {
    static_assert(std::is_enum_v<EnumType>, "TUTypeStrId is keyed by an enumeration");

public:
    EnumType type{};
    std::optional<std::string> id;

    TUTypeStrId() = default;
    TUTypeStrId(EnumType type, std::optional<std::string> id) : type(type), id(std::move(id)) {}

    bool Equals(const TUTypeStrId& other) const { return type == other.type && id == other.id; }
    std::size_t GetHashCode() const {
        std::size_t h = std::hash<std::int64_t>{}(static_cast<std::int64_t>(type));
        const std::size_t idHash = id ? std::hash<std::string>{}(*id) : static_cast<std::size_t>(0x9e3779b97f4a7c15ull);
        return h ^ (idHash + static_cast<std::size_t>(0x9e3779b97f4a7c15ull) + (h << 6) + (h >> 2));
    }
    friend bool operator==(const TUTypeStrId& a, const TUTypeStrId& b) { return a.Equals(b); }

    void Fields(FieldVisitor& v) {
        v("type", type);
        v("id", id);
    }
};

}  // namespace lapline
