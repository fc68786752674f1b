/*
 * Checks a web address by its text alone and passes only an accepted one on, either to an
 * installed handler or to SDL. Because the check comes first, a custom handler receives no address
 * that SDL would have been spared.
 */
#include "engine/platform/SystemUrl.h"

#include <SDL.h>

#include <cctype>
#include <string_view>

#include "engine/core/Log.h"

namespace lapline {
namespace {
SystemUrl::Handler& CustomHandler() {
    static SystemUrl::Handler h;
    return h;
}
}  // namespace

bool SystemUrl::IsAllowed(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    // An address of just the scheme has no host; this also keeps the indexing below in range.
    if (url.size() <= kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F || c == '\\') return false;
    // A host before any path, query or fragment.
    const std::size_t hostEnd = url.find_first_of("/?#", kScheme.size());
    const std::string host = url.substr(kScheme.size(), hostEnd == std::string::npos ? std::string::npos : hostEnd - kScheme.size());
    return !host.empty() && host.find('@') == std::string::npos;
}

bool SystemUrl::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Log::Error("Refused to open \"" + url + "\": only https addresses are opened");
        return false;
    }
    // An empty std::function tests false, which is how setting an empty handler returns to SDL.
    if (CustomHandler()) return CustomHandler()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("The system could not open " + url + ": " + SDL_GetError());
        return false;
    }
    Log::Info("Opened " + url);
    return true;
}

void SystemUrl::SetHandler(Handler handler) { CustomHandler() = std::move(handler); }

}  // namespace lapline
