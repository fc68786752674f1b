#pragma once
#include <functional>
#include <string>

namespace lapline {

// Opens a web address with the system's handler (the browser, or a store app on a phone).
// Only https addresses are opened: anything else (another scheme, no host, spaces or control
// characters) is refused with an error, so authored or outside data cannot launch local files
// or other programs through the handler.
class SystemUrl {
public:
    // False when refused or when the system could not open it (both logged).
    static bool Open(const std::string& url);
    static bool IsAllowed(const std::string& url);

    // Replaces the system's handler (tests record what would have opened); empty restores it.
    using Handler = std::function<bool(const std::string& url)>;
    static void SetHandler(Handler handler);
};

}  // namespace lapline
