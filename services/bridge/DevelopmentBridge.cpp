/*
 * Swaps the bridge's adapter for a DevelopmentAdapter that owns the old one, then offers two debug
 * keys. Awake and Start both try to install in the editor, and `installed` makes the later attempt
 * harmless.
 */
#include "services/bridge/DevelopmentBridge.h"

#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "services/ads/AdsController.h"
#include "services/bridge/DevelopmentAdapter.h"
#include "services/bridge/MetaZandle.h"
#include "toolkit/base/PlayMode.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(DevelopmentBridge)

bool DevelopmentBridge::Install() {
    // A second pass would wrap the wrapper, so repeated calls stop here and still report success.
    if (installed) return true;
    if (!bridge || !bridge->IsAwake()) {
        Log::Error("DevelopmentBridge: no publisher bridge with an adapter to wrap");
        return false;
    }
    if (!ads) Log::Warning("DevelopmentBridge: no ad layer; rewarded videos are unavailable");
    // The first call takes the current adapter out so the new one can own it; the second puts the
    // new one in its place.
    auto wrapped = bridge->ReplaceSource(nullptr);
    bridge->ReplaceSource(std::make_unique<DevelopmentAdapter>(std::move(wrapped), ads.get()));
    installed = true;
    Log::Info("Development bridge: rewarded videos and interstitials play on placeholder videos");
    return true;
}

void DevelopmentBridge::Awake() {
    // MetaZandle::Awake builds a fresh adapter and would discard a wrapper installed before it, so
    // an unawakened bridge is left to Start.
    if (PlayMode::IsEditor() && bridge && bridge->IsAwake()) Install();
}

void DevelopmentBridge::Start() {
    if (PlayMode::IsEditor()) Install();
}

void DevelopmentBridge::Update() {
    if (!installed || !bridge) return;
    if (Input::GetKeyDown(Key::V)) {
        bridge->ShowRewardedVideo(
            [](bool rewarded) {
                Log::Info(std::string("Development rewarded video ended: ") + (rewarded ? "reward granted" : "no reward"));
            },
            "Debug");
    }
    // With the interstitial feature inactive the bridge completes at once, so the end is logged
    // with no video shown.
    if (Input::GetKeyDown(Key::I)) bridge->ShowInterstitial([] { Log::Info("Development interstitial ended"); });
}

void DevelopmentBridge::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("bridge", bridge);
    v("ads", ads);
}

}  // namespace lapline
