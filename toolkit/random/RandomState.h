#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace lapline {

// An opaque snapshot of a SeededRandom's full state (RandomExtensions::Save / Restore).
class RandomState {
public:
    RandomState() = default;
    explicit RandomState(std::vector<std::uint8_t> state) : state_(std::move(state)) {}

    const std::vector<std::uint8_t>& State() const { return state_; }

private:
    std::vector<std::uint8_t> state_;
};

}  // namespace lapline
