#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class AudioSource;

// The component on each playing sound: removes its object once the sound has ended (or when it
// is switched off) — a copy owned by a pool is given back to it instead once its sound has ended — and shifts the pitch by semitones or along a musical scale — coins landing
// one after another climb a major scale.
class SFXInstance : public Behaviour {
    LAPLINE_COMPONENT(SFXInstance, Behaviour)
public:
    bool autoDestroyOnEnd = true;
    Ref<AudioSource> audioSource;  // found on the same object when not set

    // Semitone steps of the scales a pitch can climb.
    static inline const std::vector<std::int32_t> majorScale{2, 2, 1, 2, 2, 2, 1};
    static inline const std::vector<std::int32_t> majorScaleMirrored{2, 2, 1, 2, 2, 2, 1, -1, -2, -2, -2, -1, -2, -2};
    static inline const std::vector<std::int32_t> majorScaleLoop{2, 2, 1, 2, 2, 2, -13};
    static inline const std::vector<std::int32_t> test{2, 2, 1, -5, 0, 2, 2, 1, 2, -7};

    // Pitch 1.06 to the power `semitoneCount` (a step of 1.06, a little under the tempered 2^(1/12)).
    void RisingPitchShiftingSemiTone(int semitoneCount);
    // The pitch `count` steps up `scale` (its steps summed, going round it): with majorScale,
    // counts 0…8 climb 0, 2, 4, 5, 7, 9, 11, 12, 14 semitones.
    void RisingPitchShiftingScale(std::span<const std::int32_t> scale, int count);
    static int ScaleSemitones(std::span<const std::int32_t> scale, int count);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
