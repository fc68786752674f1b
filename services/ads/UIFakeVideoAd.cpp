#include "services/ads/UIFakeVideoAd.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(UIFakeVideoAd)

namespace {
std::vector<UIFakeVideoAd*>& ShownList() {
    static std::vector<UIFakeVideoAd*> list;
    return list;
}
}  // namespace

// Normally OnDisable has already taken it off the list; never leave a dangling entry.
UIFakeVideoAd::~UIFakeVideoAd() { UIFakeVideoAd::OnDisable(); }

const std::vector<UIFakeVideoAd*>& UIFakeVideoAd::Shown() { return ShownList(); }

void UIFakeVideoAd::OnEnable() {
    if (listed_) return;
    ShownList().push_back(this);
    listed_ = true;
}

void UIFakeVideoAd::OnDisable() {
    if (!listed_) return;
    auto& list = ShownList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    listed_ = false;
}

void UIFakeVideoAd::Show(AdCallback onEnd) {
    gameObject()->SetActive(true);
    callback = std::move(onEnd);
    startTime = Time::unscaledTime();
    if (gaugeImage) gaugeImage->SetFillAmount(0.f);
    if (skipButton) skipButton->SetActive(canSkip);
    ShowProgress();
}

float UIFakeVideoAd::Progress() const {
    const float elapsed = Time::unscaledTime() - startTime;
    // A placeholder of no duration has played to the end as soon as it is shown.
    if (duration <= 0.f) return 1.f;
    return elapsed / duration;
}

void UIFakeVideoAd::Update() { ShowProgress(); }

void UIFakeVideoAd::ShowProgress() {
    const float progress = Progress();
    if (gaugeImage) gaugeImage->SetFillAmount(progress);
    if (finishButton) finishButton->SetActive(progress >= 1.f);
}

void UIFakeVideoAd::Finish() { Close(AdResult::Finished); }

void UIFakeVideoAd::Skip() {
    if (!canSkip) return;
    Close(AdResult::Skipped);
}

void UIFakeVideoAd::Close(AdResult result) {
    // Hidden before the callback runs: a callback that shows the next video on this placeholder
    // keeps it on screen.
    gameObject()->SetActive(false);
    if (callback) {
        const AdCallback held = callback;  // the callback may replace it through Show
        held(result);
    }
}

void UIFakeVideoAd::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("duration", duration);
    v("canSkip", canSkip);
    v("gaugeImage", gaugeImage);
    v("finishButton", finishButton);
    v("skipButton", skipButton);
    v.Method("Finish", [this] { Finish(); });
    v.Method("Skip", [this] { Skip(); });
}

}  // namespace lapline
