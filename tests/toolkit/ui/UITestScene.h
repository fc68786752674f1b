#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace lapline {

// A scene with the engine's UI over a 540×960 screen: one overlay canvas (1080×1920 units, scale
// 0.5), frames of 1/8 s, touches pushed through the input system as a finger would.
class UITestScene {
public:
    static constexpr float kDt = 0.125f;

    UITestScene() {
        Time::Reset();
        Screen::SetSize(540, 960);
        canvasGo = GameObject::Create("Canvas", &scene);
        canvas = canvasGo->AddComponent<ui::Canvas>();
    }
    ~UITestScene() { Screen::Reset(); }

    // A rectangle of `size` units centred at `position` (units from the canvas centre).
    GameObject* Rect(const std::string& name, glm::vec2 position, glm::vec2 size, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? parent : canvasGo->transform());
        auto* r = go->AddComponent<ui::RectTransform>();
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return go;
    }
    GameObject* ImageRect(const std::string& name, glm::vec2 position, glm::vec2 size, Transform* parent = nullptr) {
        GameObject* go = Rect(name, position, size, parent);
        go->AddComponent<ui::Image>();
        return go;
    }
    // Screen pixels of a canvas point (units from the centre).
    static glm::vec2 Screen(glm::vec2 canvasPoint) { return glm::vec2(270.f, 480.f) + canvasPoint * 0.5f; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    void Finger(WindowEvent::Type type, glm::vec2 screen, std::int64_t id = 1) {
        WindowEvent e;
        e.type = type;
        e.fingerId = id;
        e.position = screen;
        e.normalized = screen / glm::vec2(540.f, 960.f);
        input.Push(e);
    }

    Scene scene{"ui"};
    Engine engine{scene};
    InputSystem input{engine};
    ui::UISystem ui{engine, nullptr};
    GameObject* canvasGo = nullptr;
    ui::Canvas* canvas = nullptr;
};

}  // namespace lapline
