/*
 * Runs coroutines as tasks that the scene resumes. Each task keeps a stack of handles, innermost
 * last; a co_await either pushes a nested routine or writes a wait kind and its limits into the
 * task. StartCoroutine runs a routine to its first wait, and RunCoroutinePhase, called twice a
 * frame, resumes those whose wait is over. The tasks own the coroutine frames, so stopping one has
 * to destroy them, except while the routine is running.
 */
#include "engine/core/Coroutine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace lapline {

// Rethrows to reach the exception's message. Marking the task stopped ends the awaiting routines
// too, as ResumeTask then destroys the whole stack.
void Coroutine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Coroutine failed: ") + e.what());
    } catch (...) {
        Log::Error("Coroutine failed");
    }
    if (task) task->stopped = true;
}

void Coroutine::await_suspend(std::coroutine_handle<promise_type> parent) {
    CoroutineTask* task = parent.promise().task;
    // Ownership of the frame passes to the task's stack; without Release the awaited Coroutine's
    // destructor would destroy it a second time.
    Handle child = Release();
    child.promise().task = task;
    task->stack.push_back(child);  // the scheduler runs it at once
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) {
    auto* t = h.promise().task;
    t->wait = WaitKind::ScaledSeconds;
    // With game time at 10.0 and seconds at 1.5, the wait ends in the first normal phase at or
    // after 11.5.
    t->until = static_cast<double>(Time::time()) + seconds;
    t->frame = Time::frameCount();
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) {
    auto* t = h.promise().task;
    t->wait = WaitKind::RealSeconds;
    t->until = static_cast<double>(Time::unscaledTime()) + seconds;
    t->frame = Time::frameCount();
}

void WaitForNextFrame::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) {
    auto* t = h.promise().task;
    t->wait = WaitKind::NextFrame;
    // A routine that waits in frame 7 is not ready in that frame's phase, since 7 > 7 fails; it
    // goes on in frame 8.
    t->frame = Time::frameCount();
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) {
    auto* t = h.promise().task;
    t->wait = WaitKind::EndOfFrame;
    t->frame = Time::frameCount();
}

void WaitUntil::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) {
    auto* t = h.promise().task;
    t->wait = WaitKind::Until;
    t->predicate = std::move(predicate);
}

// ---------------------------------------------------------------- scheduling (Scene)

std::uint64_t Scene::StartCoroutine(Behaviour* owner, Coroutine routine) {
    if (!routine.Valid()) return 0;
    auto task = std::make_unique<CoroutineTask>();
    task->id = nextTaskId_++;
    task->owner = owner;
    task->ownerIndex = owner->HandleIndex();
    task->ownerGen = owner->HandleGeneration();
    Coroutine::Handle h = routine.Release();
    h.promise().task = task.get();
    task->stack.push_back(h);
    CoroutineTask* raw = task.get();
    std::uint64_t id = raw->id;
    // Listed before it first runs, so the routine can already be stopped during that run; raw
    // stays valid if tasks_ grows, as the vector holds pointers.
    tasks_.push_back(std::move(task));
    ResumeTask(*raw);
    return id;
}

void Scene::ResumeTask(CoroutineTask& t) {
    Walk walk(*this);
    t.running = true;
    while (!t.stack.empty() && !t.stopped) {
        Coroutine::Handle h = t.stack.back();
        t.wait = WaitKind::None;
        h.resume();
        if (t.stopped) break;
        if (h.done()) {
            h.destroy();
            t.stack.pop_back();
            continue;  // the awaiting routine goes on at once
        }
        if (t.stack.back() != h) continue;  // it awaited a nested routine: run that now
        break;                              // suspended on a wait
    }
    t.running = false;
    if (t.stopped || t.stack.empty()) {
        // Innermost first, because a nested routine's frame may refer to locals of the one
        // awaiting it.
        for (auto it = t.stack.rbegin(); it != t.stack.rend(); ++it) it->destroy();
        t.stack.clear();
        t.stopped = true;
    }
}

void Scene::StopCoroutine(std::uint64_t id) {
    for (auto& t : tasks_) {
        if (t->id != id || t->stopped) continue;
        t->stopped = true;
        // A running routine cannot have its frame destroyed under it; the flag makes ResumeTask do
        // it once control returns.
        if (!t->running) {
            for (auto it = t->stack.rbegin(); it != t->stack.rend(); ++it) it->destroy();
            t->stack.clear();
        }
    }
}

void Scene::StopCoroutinesOf(const Behaviour* owner) {
    for (auto& t : tasks_) {
        if (t->owner != owner || t->stopped) continue;
        StopCoroutine(t->id);
    }
}

void Scene::RunCoroutinePhase(bool endOfFrame) {
    const double now = Time::time();
    const double real = Time::unscaledTime();
    const std::int64_t frame = Time::frameCount();
    // Routines started during this pass have just run to their first wait, so they are left for a
    // later phase; indexing survives tasks_ growing.
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        CoroutineTask* t = tasks_[i].get();
        if (t->stopped) continue;
        if (!Object::FromHandle(t->ownerIndex, t->ownerGen)) {
            StopCoroutine(t->id);
            continue;
        }
        bool ready = false;
        switch (t->wait) {
            // A timed wait never ends in the frame it began, even when it is 0.
            case WaitKind::ScaledSeconds: ready = !endOfFrame && frame > t->frame && now >= t->until; break;
            case WaitKind::RealSeconds: ready = !endOfFrame && frame > t->frame && real >= t->until; break;
            case WaitKind::NextFrame: ready = !endOfFrame && frame > t->frame; break;
            case WaitKind::EndOfFrame: ready = endOfFrame; break;
            case WaitKind::Until: ready = !endOfFrame && t->predicate && t->predicate(); break;
            case WaitKind::None: ready = !endOfFrame; break;
        }
        if (ready) ResumeTask(*t);
    }
    std::erase_if(tasks_, [](const std::unique_ptr<CoroutineTask>& t) { return t->stopped && !t->running; });
    if (walking_ == 0 && needsSweep_) Sweep();
}

void Scene::RunCoroutines() { RunCoroutinePhase(false); }
void Scene::RunEndOfFrameCoroutines() { RunCoroutinePhase(true); }

}  // namespace lapline
