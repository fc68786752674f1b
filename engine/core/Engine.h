#pragma once
#include <vector>

namespace lapline {

class Scene;

// A subsystem that takes part in the frame (input, physics, rendering...). Hooks run in the
// order the systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}             // read input for this frame
    virtual void FixedStep(float dt) {}      // after the scene's FixedUpdate: step and callbacks
    virtual void AfterUpdate() {}            // after Update and coroutines, before LateUpdate
    virtual void Render() {}                 // draw the frame
    virtual void EndFrame() {}               // after end-of-frame routines (screenshots)
};

// The frame loop over one scene.
class Engine {
public:
    explicit Engine(Scene& scene);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    Scene& scene() { return scene_; }
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // Runs one frame that lasted `realDelta` seconds of real time.
    void Frame(float realDelta);

    // Quitting: the loop that drives Frame() stops after the current frame.
    static void Quit();
    bool quitRequested() const { return quit_; }
    void SendApplicationQuit();
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    // Frame deltas longer than this are cut, so a stall does not become a huge step.
    static constexpr float kMaximumDeltaTime = 1.f / 3.f;

private:
    Scene& scene_;
    std::vector<EngineSystem*> systems_;
    bool quit_ = false;
    bool quitSent_ = false;
};

}  // namespace lapline
