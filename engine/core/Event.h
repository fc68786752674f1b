#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lapline {

// A multicast event: listeners run synchronously, in subscription order. Subscribing or
// unsubscribing during a call is safe: a listener added during a call is not called by it,
// a listener removed during a call is not called after its removal. A call copies nothing:
// each listener is kept at its own address, which neither growth nor removal moves while a
// call runs (removals are compacted when the outermost call ends).
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Event() = default;
    // Copying an object must not copy who listens to it.
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) { return *this; }

    Id Subscribe(Handler h) {
        Id id = ++nextId_;
        entries_.push_back({id, std::make_unique<Handler>(std::move(h)), true});
        return id;
    }
    Id operator+=(Handler h) { return Subscribe(std::move(h)); }

    void Unsubscribe(Id id) {
        for (auto& e : entries_) {
            if (e.id == id) e.alive = false;
        }
        if (depth_ == 0) Compact();
    }
    void operator-=(Id id) { Unsubscribe(id); }

    void Clear() {
        for (auto& e : entries_) e.alive = false;
        if (depth_ == 0) entries_.clear();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& e : entries_) n += e.alive;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        // The depth is restored even when a listener throws, so removals still get compacted.
        struct Depth {
            Event& e;
            explicit Depth(Event& ev) : e(ev) { ++e.depth_; }
            ~Depth() {
                if (--e.depth_ == 0) e.Compact();
            }
        } depth(*this);
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!entries_[i].alive) continue;
            // Held by its own address: the vector may grow while the handler runs.
            Handler& h = *entries_[i].handler;
            h(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry { Id id; std::unique_ptr<Handler> handler; bool alive; };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
    }
    std::vector<Entry> entries_;
    Id nextId_ = 0;
    int depth_ = 0;
};

}  // namespace lapline
