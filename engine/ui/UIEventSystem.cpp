#include "engine/ui/UIEventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace lapline::ui {
namespace {
UIEventSystem*& CurrentEvents() {
    static UIEventSystem* current = nullptr;
    return current;
}

bool Usable(Component* c) {
    if (c->IsDestroyed()) return false;
    auto* b = dynamic_cast<Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

// The first object at or above `go` with a usable component implementing I.
template <class I>
GameObject* HandlerObject(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent()) {
        for (const auto& c : g->components())
            if (dynamic_cast<I*>(c.get()) && Usable(c.get())) return g;
    }
    return nullptr;
}

// Calls `f` on every usable component of `go` implementing I (a button and a hold behaviour on one
// object both hear the press). The list is copied: a handler may add or remove components.
template <class I, class F>
void Send(GameObject* go, F&& f) {
    if (!go || go->IsDestroyed()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components())
        if (dynamic_cast<I*>(c.get()) && Usable(c.get())) targets.emplace_back(c.get());
    for (auto& t : targets) {
        Component* c = t.get();
        if (c && Usable(c)) f(*dynamic_cast<I*>(c));
    }
}
}  // namespace

UIEventSystem::UIEventSystem(UISystem& ui) : ui_(ui) {
    previous_ = CurrentEvents();
    CurrentEvents() = this;
}

UIEventSystem::~UIEventSystem() {
    if (CurrentEvents() == this) CurrentEvents() = previous_;
}

UIEventSystem* UIEventSystem::Current() { return CurrentEvents(); }

void UIEventSystem::RaycastAllGraphics(const glm::vec2& screenPosition, std::vector<Graphic*>& results) {
    results.clear();
    ui_.UpdateLayout();
    const auto& order = ui_.drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!it->blocksRaycasts || !it->graphic->raycastTarget()) continue;
        if (it->graphic->Raycast(screenPosition, nullptr)) results.push_back(it->graphic);
    }
}

void UIEventSystem::RaycastAll(const glm::vec2& screenPosition, std::vector<GameObject*>& results) {
    RaycastAllGraphics(screenPosition, hits_);
    results.clear();
    for (Graphic* g : hits_) results.push_back(g->gameObject());
}

GameObject* UIEventSystem::TopHit(const glm::vec2& screen) {
    RaycastAllGraphics(screen, hits_);
    return hits_.empty() ? nullptr : hits_.front()->gameObject();
}

UIEventSystem::Pointer* UIEventSystem::Find(int fingerId) {
    for (auto& p : pointers_)
        if (p.alive && p.fingerId == fingerId) return &p;
    return nullptr;
}

bool UIEventSystem::IsPointerOverUI(int fingerId) const {
    for (const auto& p : pointers_)
        if (p.alive && p.fingerId == fingerId) return p.overUI;
    return false;
}

void UIEventSystem::Process() {
    for (const Touch& t : Input::touches()) {
        Pointer* p = Find(t.fingerId);
        if (t.phase == TouchPhase::Began) {
            if (p) {
                // A new press on a finger whose end never came: the old press ends without a click.
                Send<IPointerUpHandler>(p->press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p->data); });
                p->alive = false;
            }
            auto slot = std::find_if(pointers_.begin(), pointers_.end(), [](const Pointer& q) { return !q.alive; });
            if (slot == pointers_.end()) {
                pointers_.emplace_back();
                slot = pointers_.end() - 1;
            }
            p = &*slot;
            *p = Pointer{};
            p->alive = true;
            p->fingerId = t.fingerId;
            PointerEventData& d = p->data;
            d.pointerId = t.fingerId;
            d.position = d.pressPosition = t.position;
            d.pressTime = Time::unscaledTime();
            d.clickCount = t.tapCount;
            GameObject* hit = TopHit(t.position);
            d.pointerCurrentRaycast = hit;
            p->overUI = hit != nullptr;
            if (!hit) continue;
            GameObject* down = HandlerObject<IPointerDownHandler>(hit);
            GameObject* click = HandlerObject<IPointerClickHandler>(hit);
            GameObject* press = down ? down : click;
            d.pointerPress = press;
            d.eligibleForClick = click != nullptr;
            p->press = press;
            p->click = click;
            if (down) Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
            if (press) {
                p->enter = press;
                Send<IPointerEnterHandler>(press, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
            }
            continue;
        }
        if (!p) continue;
        PointerEventData& d = p->data;
        d.position = t.position;
        d.pointerPress = p->press.get();
        const bool over = t.phase != TouchPhase::Canceled;
        GameObject* hit = over ? TopHit(t.position) : nullptr;
        d.pointerCurrentRaycast = hit;
        GameObject* press = p->press.get();
        // Whether the pointer is still over what it pressed (the hit is it or below it).
        bool inside = false;
        for (GameObject* g = hit; g && press; g = g->parent())
            if (g == press) { inside = true; break; }
        const bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (press && !ends) {
            if (inside && !p->enter) {
                p->enter = press;
                Send<IPointerEnterHandler>(press, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
            } else if (!inside && p->enter) {
                p->enter.Reset();
                Send<IPointerExitHandler>(press, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
            }
        }
        if (!ends) continue;
        Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        if (p->enter) Send<IPointerExitHandler>(p->enter.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        GameObject* click = p->click.get();
        if (t.phase == TouchPhase::Ended && click && d.eligibleForClick && HandlerObject<IPointerClickHandler>(hit) == click)
            Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        p->alive = false;
    }
    // Fingers the input no longer reports (a new input system) are forgotten.
    for (auto& p : pointers_) {
        if (!p.alive) continue;
        const bool present = std::any_of(Input::touches().begin(), Input::touches().end(),
                                         [&](const Touch& t) { return t.fingerId == p.fingerId; });
        if (!present) p.alive = false;
    }
}

}  // namespace lapline::ui
