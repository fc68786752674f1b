#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "services/ads/AdResult.h"

namespace lapline::ui {
class Image;
}  // namespace lapline::ui

namespace lapline {

class GameObject;

// A full-screen stand-in for a video ad (for development): shown by Show, it "plays" for `duration`
// seconds of real time — the game's time scale does not slow it, so it plays while the game is
// paused — with its progress on `gaugeImage`; `finishButton` appears once it has played to the end.
// Finish (the finish button) reports Finished; Skip (the skip button) reports Skipped when
// `canSkip`, and does nothing otherwise. Either hides it. Each Show replaces the held callback.
// The placeholders on the screen list themselves (Shown), so that whoever must react to a video
// (the built-in player) reads the list instead of searching the scene for one.
class UIFakeVideoAd : public Behaviour {
    LAPLINE_COMPONENT(UIFakeVideoAd, Behaviour)
public:
    ~UIFakeVideoAd() override;
    AdCallback callback;
    float duration = 5.f;            // authored, seconds
    bool canSkip = false;            // authored
    Ref<ui::Image> gaugeImage;       // authored, optional: shows the progress
    Ref<GameObject> finishButton;    // authored: shown once the placeholder has played to the end
    Ref<GameObject> skipButton;      // authored, optional: shown while it plays when `canSkip`
    float startTime = 0.f;           // real time at which it was shown

    void Show(AdCallback onEnd);
    void Finish();
    void Skip();

    // How far it has played: 0 when shown, 1 after `duration` (not clamped).
    float Progress() const;

    // The placeholders shown now (active in the hierarchy and enabled, in a playing scene), in the
    // order they came up.
    static const std::vector<UIFakeVideoAd*>& Shown();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    void ShowProgress();
    void Close(AdResult result);

    bool listed_ = false;  // in Shown()
};

}  // namespace lapline
