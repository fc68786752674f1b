#pragma once

namespace lapline {

enum class NotificationFeedback { Success = 0, Warning = 1, Error = 2 };
enum class ImpactFeedback { Light = 0, Medium = 1, Heavy = 2 };

// iOS haptic feedback. This build has no iOS haptic engine: every operation does nothing and
// IsSupport() is false, as on Android.
class IosTapticManager {
public:
    static void Notification(NotificationFeedback feedback) {}
    static void Impact(ImpactFeedback feedback) {}
    static void Selection() {}
    static bool IsSupport() { return false; }
};

}  // namespace lapline
