/*
 * Turns each frame's touches and navigation input into calls on the handler components of UI
 * objects. Process first lets a new touch drop the focus, then runs Navigate, then takes the
 * touches through down, held and end, with the state of a press kept in a Pointer slot between
 * frames. A touch finds its target by a hit test over the draw order and a walk up the parents;
 * focus navigation uses the same test to decide which controls it may reach. Handlers run in the
 * middle of all this and may destroy objects or move the focus, so targets are kept in Refs.
 */
#include "engine/ui/UIEventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace lapline::ui {
namespace {
UIEventSystem*& CurrentEvents() {
    static UIEventSystem* current = nullptr;
    return current;
}

// A component that is no Behaviour has no enabled state, so it counts as usable until it is
// destroyed.
bool Usable(Component* c) {
    if (c->IsDestroyed()) return false;
    auto* b = dynamic_cast<Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

// The first object at or above `go` with a usable component implementing I.
template <class I>
GameObject* HandlerObject(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent()) {
        // An object whose handlers are all disabled is passed over, and the search goes on with
        // its parent.
        for (const auto& c : g->components())
            if (dynamic_cast<I*>(c.get()) && Usable(c.get())) return g;
    }
    return nullptr;
}

// The object a tap at a hit would press (as Process does): the down handler, else the click one.
GameObject* PressObject(GameObject* hit) {
    // A down handler anywhere up the chain wins, even over a click handler nearer to the hit.
    GameObject* down = HandlerObject<IPointerDownHandler>(hit);
    return down ? down : HandlerObject<IPointerClickHandler>(hit);
}

// The centre of a control in screen pixels.
glm::vec2 Centre(Selectable* s) {
    auto* rect = s->GetComponent<RectTransform>();
    if (!rect) return glm::vec2(s->transform()->position());
    glm::vec3 c[4];
    rect->GetWorldCorners(c);
    // The midpoint of two opposite corners holds for a rotated rectangle too: (100, 50) and (300,
    // 150) give (200, 100).
    return glm::vec2(c[0] + c[2]) * 0.5f;
}

// A pointer id no finger or mouse uses: focus navigation's presses.
constexpr int kNavigationPointer = -1000;

// Calls `f` on every usable component of `go` implementing I (a button and a hold behaviour on one
// object both hear the press). The list is copied: a handler may add or remove components.
template <class I, class F>
void Send(GameObject* go, F&& f) {
    // Callers pass the content of a Ref directly, so null is allowed and sends nothing.
    if (!go || go->IsDestroyed()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components())
        if (dynamic_cast<I*>(c.get()) && Usable(c.get())) targets.emplace_back(c.get());
    for (auto& t : targets) {
        Component* c = t.get();
        // Checked again because a handler called earlier in this loop may have destroyed or
        // disabled this one.
        if (c && Usable(c)) f(*dynamic_cast<I*>(c));
    }
}
}  // namespace

UIEventSystem::UIEventSystem(UISystem& ui) : ui_(ui) {
    // The system current until now is remembered, so that the destructor can put it back.
    previous_ = CurrentEvents();
    CurrentEvents() = this;
}

UIEventSystem::~UIEventSystem() {
    if (CurrentEvents() == this) CurrentEvents() = previous_;
}

UIEventSystem* UIEventSystem::Current() { return CurrentEvents(); }

void UIEventSystem::RaycastAllGraphics(const glm::vec2& screenPosition, std::vector<Graphic*>& results) {
    results.clear();
    // Brings rectangles and draw order up to date first, so a hit test sees changes made earlier
    // in the same frame.
    ui_.UpdateLayout();
    const auto& order = ui_.drawOrder();
    // The draw order runs from bottom to top, so walking it backwards gives the topmost graphic
    // first.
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

// Overwrites hits_, the scratch list shared with RaycastAll.
GameObject* UIEventSystem::TopHit(const glm::vec2& screen) {
    RaycastAllGraphics(screen, hits_);
    return hits_.empty() ? nullptr : hits_.front()->gameObject();
}

// The result points into pointers_ and holds only until that vector grows. Freed slots keep their
// old finger id, hence the test of alive.
UIEventSystem::Pointer* UIEventSystem::Find(int fingerId) {
    for (auto& p : pointers_)
        if (p.alive && p.fingerId == fingerId) return &p;
    return nullptr;
}

bool UIEventSystem::IsPointerOverUI(int fingerId) const {
    // Process frees the slot when the touch ends, so the answer is false from then on.
    for (const auto& p : pointers_)
        if (p.alive && p.fingerId == fingerId) return p.overUI;
    return false;
}

Selectable* UIEventSystem::focused() const { return focus_.get(); }

bool UIEventSystem::IsNavigationTouch(const Touch& t) const { return t.fromGamepad && focus_.get(); }

bool UIEventSystem::IsFocusable(Selectable* s) {
    if (!s || s->IsDestroyed() || !s->isActiveAndEnabled() || !s->IsInteractable()) return false;
    const glm::vec2 c = Centre(s);
    const glm::vec2 screen(Screen::size());
    if (c.x < 0.f || c.y < 0.f || c.x > screen.x || c.y > screen.y) return false;
    GameObject* hit = TopHit(c);
    // Comparing the object that would be pressed, not the one hit, lets a button pass when its
    // label covers the centre, and fails it when another control lies there.
    return hit && PressObject(hit) == s->gameObject();
}

void UIEventSystem::SetFocus(Selectable* s) {
    // A refused control does not leave the focus where it was: it is treated as null, so the old
    // focus is dropped.
    if (s && !IsFocusable(s)) s = nullptr;
    if (s == focus_.get()) return;
    // Must come before focus_ changes, since EndSubmit takes the event position from the focused
    // control. A press cut short this way gives no click.
    EndSubmit(false);
    if (Selectable* old = focus_.get()) old->SetFocused(false);
    focus_ = s;
    if (s) s->SetFocused(true);
}

void UIEventSystem::CollectFocusable(std::vector<Selectable*>& out) {
    out.clear();
    ui_.UpdateLayout();
    std::vector<Selectable*> seen;
    for (const auto& d : ui_.drawOrder()) {
        // The alpha test is needed here because IsFocusable does not make it: graphics faded out
        // by a group are still hit by pointers.
        if (!d.interactable || !d.blocksRaycasts || d.alpha <= 0.f) continue;
        auto* s = d.graphic->GetComponent<Selectable>();
        // A control may appear through several graphics but is tested once.
        if (!s || std::find(seen.begin(), seen.end(), s) != seen.end()) continue;
        seen.push_back(s);
    }
    // Tested only after the loop above, because IsFocusable updates the layout, which may refill
    // the draw order being walked.
    for (Selectable* s : seen)
        if (IsFocusable(s)) out.push_back(s);
}

void UIEventSystem::Move(const glm::vec2& direction) {
    std::vector<Selectable*> candidates;
    CollectFocusable(candidates);
    if (candidates.empty()) return;
    Selectable* current = focus_.get();
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    if (!current) {
        // The first focus: the control nearest the screen centre.
        const glm::vec2 centre = glm::vec2(Screen::size()) * 0.5f;
        for (Selectable* s : candidates) {
            const glm::vec2 d = Centre(s) - centre;
            // The squared distance is enough for a comparison.
            const float score = glm::dot(d, d);
            if (score < bestScore) bestScore = score, best = s;
        }
    } else {
        const glm::vec2 from = Centre(current);
        for (Selectable* s : candidates) {
            if (s == current) continue;
            const glm::vec2 d = Centre(s) - from;
            // The direction has unit length, so these are the pixels along it and, by the cross
            // product, to its side. Going right, an offset of (100, 30) scores 100 + 2 * 30 = 160
            // and loses to (120, 0) with 120; (50, 60) is outside the cone.
            const float along = glm::dot(d, direction);
            const float across = std::abs(d.x * direction.y - d.y * direction.x);
            if (along <= 0.f || across > along) continue;  // outside the 45-degree cone
            const float score = along + 2.f * across;
            // On equal scores the candidate earlier in the draw order stays.
            if (score < bestScore) bestScore = score, best = s;
        }
    }
    // With nothing in that direction the focus stays where it is.
    if (best) SetFocus(best);
}

void UIEventSystem::EndSubmit(bool click) {
    GameObject* go = submitPress_.get();
    // Cleared before the handlers run, so one that changes the focus does not end the same press a
    // second time.
    submitPress_.Reset();
    if (!go) return;
    PointerEventData d;
    d.pointerId = kNavigationPointer;
    d.pointerPress = go;
    d.eligibleForClick = click;
    if (Selectable* s = focus_.get()) d.position = d.pressPosition = Centre(s);
    d.pointerCurrentRaycast = go;
    Send<IPointerUpHandler>(go, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    Send<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    if (click) Send<IPointerClickHandler>(go, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
}

void UIEventSystem::Navigate() {
    // The focus goes when its control can no longer be reached.
    if (focus_.get() && !IsFocusable(focus_.get())) SetFocus(nullptr);
    else if (!focus_.get() && focus_.IsSet()) focus_.Reset();
    static const struct {
        Navigation n;
        glm::vec2 direction;  // screen pixels, y up
    } kMoves[] = {{Navigation::Up, {0, 1}}, {Navigation::Down, {0, -1}}, {Navigation::Left, {-1, 0}},
                  {Navigation::Right, {1, 0}}};
    // Two directions pressed in one frame are both applied, the second starting from the control
    // the first one reached.
    for (const auto& m : kMoves)
        if (Input::GetNavigationDown(m.n)) Move(m.direction);
    // Read after the moves, so a Submit in the same frame presses the newly focused control.
    Selectable* s = focus_.get();
    if (Input::GetNavigationDown(Navigation::Submit) && s && !submitPress_.get()) {
        PointerEventData d;
        d.pointerId = kNavigationPointer;
        d.position = d.pressPosition = Centre(s);
        d.pressTime = Time::unscaledTime();
        d.pointerPress = d.pointerCurrentRaycast = s->gameObject();
        d.eligibleForClick = true;
        // Set before the down is sent: if a handler moves the focus, SetFocus can then end this
        // press.
        submitPress_ = s->gameObject();
        Send<IPointerDownHandler>(s->gameObject(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        Send<IPointerEnterHandler>(s->gameObject(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
    }
    // Asks whether Submit is held rather than waiting for a release event, and reads submitPress_
    // afresh because the handlers above may have ended the press.
    if (submitPress_.get() && !Input::GetNavigation(Navigation::Submit)) EndSubmit(true);
}

void UIEventSystem::Process() {
    // A touch or the mouse going down takes over from the focus.
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began && !t.fromGamepad) SetFocus(nullptr);
    // Runs before the touches are handled, so IsNavigationTouch below judges them by this frame's
    // focus.
    Navigate();
    for (const Touch& t : Input::touches()) {
        // A touch that already has a slot is followed to its end even if a control gains the focus
        // meanwhile, so its object still gets the up.
        Pointer* p = Find(t.fingerId);
        // A's own touch at the pad pointer is not a second press while a control has the focus.
        if (!p && IsNavigationTouch(t)) continue;
        if (t.phase == TouchPhase::Began) {
            if (p) {
                // A new press on a finger whose end never came: the old press ends without a click.
                Send<IPointerUpHandler>(p->press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(p->data); });
                p->alive = false;
            }
            // Freed slots are reused, so the vector grows only when more touches are down at once
            // than before.
            auto slot = std::find_if(pointers_.begin(), pointers_.end(), [](const Pointer& q) { return !q.alive; });
            if (slot == pointers_.end()) {
                pointers_.emplace_back();
                // Growing may move the elements, so the iterator is taken anew, and p is set only
                // after this.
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
            // The flag stays in the slot's record for the whole press and is read again at the
            // end; clearing it on that record withholds the click.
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
        // A touch whose beginning was left out, such as a gamepad touch begun under the focus,
        // stays ignored if the focus goes while it is held.
        if (!p) continue;
        const bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        GameObject* press = p->press.get();
        if (!press && !p->click.get()) {
            // Down over nothing that takes a press (or it is gone): there is no enter, exit, up or
            // click to send, so the touch needs no hit test while held nor when it ends.
            if (ends) p->alive = false;
            continue;
        }
        PointerEventData& d = p->data;
        d.position = t.position;
        d.pointerPress = press;
        // A cancelled touch counts as over nothing, whatever its last position.
        const bool over = t.phase != TouchPhase::Canceled;
        GameObject* hit = over ? TopHit(t.position) : nullptr;
        d.pointerCurrentRaycast = hit;
        // Whether the pointer is still over what it pressed (the hit is it or below it).
        bool inside = false;
        for (GameObject* g = hit; g && press; g = g->parent())
            if (g == press) { inside = true; break; }
        if (press && !ends) {
            // Enter and exit are sent only on a change; p->enter remembers which of the two came
            // last.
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
        // Still set only when no exit went out while the touch was held, so the exit is not sent
        // twice.
        if (p->enter) Send<IPointerExitHandler>(p->enter.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
        GameObject* click = p->click.get();
        // The click target is looked up again from the final hit: going down on a button's label
        // and up on its icon both lead to the button, so it is clicked.
        if (t.phase == TouchPhase::Ended && click && d.eligibleForClick && HandlerObject<IPointerClickHandler>(hit) == click)
            Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        // Freed after the click, so IsPointerOverUI still knows the touch inside the click
        // handler.
        p->alive = false;
    }
    // Fingers the input no longer reports (a new input system) are forgotten.
    for (auto& p : pointers_) {
        if (!p.alive) continue;
        const bool present = std::any_of(Input::touches().begin(), Input::touches().end(),
                                         [&](const Touch& t) { return t.fingerId == p.fingerId; });
        // The slot is only released; no up, exit or click is sent for such a finger.
        if (!present) p.alive = false;
    }
}

}  // namespace lapline::ui
