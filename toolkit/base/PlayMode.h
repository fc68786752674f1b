#pragma once

namespace lapline {

// Which kind of run the toolkit is in. The game plays (the default); lapline-tools loads content
// for previews and checks without playing and says so with SetPlaying(false), which makes pooling
// fall back to plain copies and immediate destruction. The developer's build (lapline --dev) is
// the editor: authoring-time operations (saving the version asset) are allowed there only.
class PlayMode {
public:
    static bool IsPlaying() { return playing; }
    static void SetPlaying(bool value) { playing = value; }
    static bool IsEditor() { return editor; }
    static void SetEditor(bool value) { editor = value; }

private:
    static inline bool playing = true;
    static inline bool editor = false;
};

}  // namespace lapline
