#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace lapline::ui {

// A scene with the input and UI systems (no drawing: the null path) on a screen of a given size.
class UITestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Screen::SetSize(540, 960);
    }
    void TearDown() override {
        scene.Clear();
        Screen::Reset();
        Input::Reset();
    }

    Canvas* MakeCanvas(const std::string& name = "Canvas", float match = 0.f, int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name, &scene);
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->matchWidthOrHeight = match;
        c->sortingOrder = sortingOrder;
        return c;
    }
    // A rectangle under `parent` (a canvas or another rectangle).
    static RectTransform* MakeRect(const std::string& name, Component* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                   glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchorMin(anchorMin);
        r->SetAnchorMax(anchorMax);
        r->SetPivot(pivot);
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        return r;
    }
    // A centred image of `size` at `position` from the parent's centre.
    static Image* MakeImage(const std::string& name, Component* parent, glm::vec2 position, glm::vec2 size) {
        RectTransform* r = MakeRect(name, parent, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), position, size);
        return r->gameObject()->AddComponent<Image>();
    }
    void Frame() { engine.Frame(1.f / 60.f); }

    Scene scene{"ui"};
    Engine engine{scene};
    InputSystem input{engine};
    UISystem ui{engine, nullptr};
};

}  // namespace lapline::ui
