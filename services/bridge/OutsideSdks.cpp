/*
 * Keeps one slot per SDK in a single process-wide object and resolves it at each call: a pointer
 * that was set wins, otherwise the desktop object held beside it answers. The setters only change
 * the slot, so a reference fetched earlier still points at the previous implementation.
 */
#include "services/bridge/OutsideSdks.h"

#include "services/bridge/DesktopAnalyticsSdk.h"
#include "services/bridge/DesktopPublisherSdk.h"
#include "services/bridge/DesktopSocialSdk.h"

namespace lapline {
namespace {
struct Current {
    DesktopPublisherSdk desktopPublisher;
    DesktopAnalyticsSdk desktopAnalytics;
    DesktopSocialSdk desktopSocial;
    IPublisherSdk* publisher = nullptr;
    IAnalyticsSdk* analytics = nullptr;
    ISocialSdk* social = nullptr;
};
// Built at the first call, so static initialisers elsewhere can already use it.
Current& Get() {
    static Current c;
    return c;
}
}  // namespace

IPublisherSdk& OutsideSdks::Publisher() {
    auto& c = Get();
    return c.publisher ? *c.publisher : c.desktopPublisher;
}
IAnalyticsSdk& OutsideSdks::Analytics() {
    auto& c = Get();
    return c.analytics ? *c.analytics : c.desktopAnalytics;
}
ISocialSdk& OutsideSdks::Social() {
    auto& c = Get();
    return c.social ? *c.social : c.desktopSocial;
}

void OutsideSdks::SetPublisher(IPublisherSdk* sdk) { Get().publisher = sdk; }
void OutsideSdks::SetAnalytics(IAnalyticsSdk* sdk) { Get().analytics = sdk; }
void OutsideSdks::SetSocial(ISocialSdk* sdk) { Get().social = sdk; }

}  // namespace lapline
