#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class AdsController;
class MetaZandle;

// In the developer's build (lapline --dev) the scene's publisher bridge gets a DevelopmentAdapter
// around its adapter, so rewarded videos are available and they and the interstitials play
// through `ads` (the fake provider's placeholders); the A/B features still gate them in the
// bridge. In the shipped build it does nothing and the bridge keeps its answers. Once installed,
// the keys V and I ask the bridge for a rewarded video and an interstitial, to look at them
// without playing up to an offer; how they ended is logged.
class DevelopmentBridge : public Behaviour {
    LAPLINE_COMPONENT(DevelopmentBridge, Behaviour)
public:
    Ref<MetaZandle> bridge;   // authored
    Ref<AdsController> ads;   // authored

    // Wraps the bridge's adapter now, in any build (once; false when it cannot).
    bool Install();
    bool IsInstalled() const { return installed; }

    // As soon as the bridge has built its adapter: here when it is awake, else at Start.
    void Awake() override;
    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    bool installed = false;
};

}  // namespace lapline
