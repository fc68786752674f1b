#pragma once

namespace lapline {

// The browser build's ties to its page (engine/platform/web/pre.js): the persistent-data folder
// is IndexedDB through emscripten's IDBFS, read in before main starts; every atomic save writes it
// back. Does nothing outside a browser.
class WebPlatform {
public:
    // Hooks SafeFile's atomic writes so that each completed save is flushed to the browser's
    // storage. Call once at start.
    static void Start();
    // Asks the page to write the data folder back to IndexedDB (asynchronous, coalesced).
    static void FlushPersistentData();
};

}  // namespace lapline
