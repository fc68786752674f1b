#pragma once

namespace lapline {

class IAnalyticsSdk;
class IPublisherSdk;
class ISocialSdk;

// The outside SDKs the publisher bridge calls. By default the desktop implementations, which
// write to the local SDK call log; tests put recording implementations in their place.
class OutsideSdks {
public:
    static IPublisherSdk& Publisher();
    static IAnalyticsSdk& Analytics();
    static ISocialSdk& Social();

    // The given implementation is observed, not owned: it must outlive its use. Null puts the
    // desktop implementation back.
    static void SetPublisher(IPublisherSdk* sdk);
    static void SetAnalytics(IAnalyticsSdk* sdk);
    static void SetSocial(ISocialSdk* sdk);
};

}  // namespace lapline
