/*
 * Connects SafeFile's write hook to the page's flush function in a browser build, and compiles to
 * empty methods elsewhere.
 */
#include "engine/platform/WebPlatform.h"

#include <string>

#include "engine/platform/SafeFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace lapline {

#ifdef __EMSCRIPTEN__

void WebPlatform::Start() {
    SafeFile::SetWriteHook([](const std::string&) { FlushPersistentData(); });
}

void WebPlatform::FlushPersistentData() {
    // The page may not define the function, so it is tested before the call.
    EM_ASM({
        if (Module['laplineFlushData']) Module['laplineFlushData']();
    });
}

#else

void WebPlatform::Start() {}
void WebPlatform::FlushPersistentData() {}

#endif

}  // namespace lapline
