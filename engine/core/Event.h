#pragma once
#include <cstdint>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace lapline {

// A multicast event: listeners run synchronously, in subscription order. Subscribing or
// unsubscribing during a call is safe: a listener added during a call is not called by it,
// a listener removed during a call is not called after its removal. A call copies nothing and
// allocates nothing: listeners are called where they are kept, and nothing moves them while a
// call runs (removals are compacted when the outermost call ends; a subscription that needs more
// room during a call copies the list into a larger one and keeps the old one until then).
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
        if (depth_ > 0 && entries_.size() == entries_.capacity()) Regrow();
        entries_.push_back({id, std::move(h), true});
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
            // Called in place: while a call runs the list is never moved (see Regrow).
            Handler& h = entries_[i].handler;
            h(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry { Id id; Handler handler; bool alive; };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
        retired_.clear();
    }
    // Growing in place would move the listeners, one of which is running: they are copied into
    // a larger list instead, and the old one (the running listener in it) stays as it is until
    // the outermost call ends.
    void Regrow() {
        std::vector<Entry> larger;
        larger.reserve(std::max<std::size_t>(4, entries_.capacity() * 2));
        for (const Entry& e : entries_) larger.push_back(e);
        retired_.push_back(std::move(entries_));
        entries_ = std::move(larger);
    }
    std::vector<Entry> entries_;
    std::vector<std::vector<Entry>> retired_;
    Id nextId_ = 0;
    int depth_ = 0;
};

}  // namespace lapline
