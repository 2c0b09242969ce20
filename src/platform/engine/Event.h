#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Handle of one subscription; 0 is never issued.
using EventToken = std::uint64_t;

// A multicast callback with subscribe and unsubscribe by token or by owner.
//
// A raise walks the handler list as it stood when the raise began: a handler added during a raise
// is not called in that raise, and a handler removed during a raise may still be called in it, so
// handlers that capture objects must check them. Unsubscribing never invalidates a running raise.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Subscribe(Handler handler, const void* owner = nullptr) {
        if (!handler) return 0;
        EventToken token = ++_nextToken;
        Mutable().push_back(Entry{token, owner, std::make_shared<Handler>(std::move(handler))});
        return token;
    }
    // Like Subscribe, but the handler runs before every handler subscribed so far (and before
    // those subscribed later with Subscribe): for the one listener whose work others rely on.
    EventToken SubscribeFirst(Handler handler, const void* owner = nullptr) {
        if (!handler) return 0;
        EventToken token = ++_nextToken;
        auto& list = Mutable();
        list.insert(list.begin(), Entry{token, owner, std::make_shared<Handler>(std::move(handler))});
        return token;
    }
    // Removes the subscription with this token; unknown tokens are ignored.
    void Unsubscribe(EventToken token) {
        if (token == 0 || !_entries) return;
        auto& list = Mutable();
        std::erase_if(list, [token](const Entry& e) { return e.token == token; });
    }
    // Removes every subscription made with this owner.
    void UnsubscribeOwner(const void* owner) {
        if (owner == nullptr || !_entries) return;
        auto& list = Mutable();
        std::erase_if(list, [owner](const Entry& e) { return e.owner == owner; });
    }
    void Clear() { _entries.reset(); }
    bool HasSubscribers() const { return _entries && !_entries->empty(); }
    std::size_t Count() const { return _entries ? _entries->size() : 0; }

    void Raise(Args... args) const {
        if (!HasSubscribers()) return;
        auto snapshot = _entries;  // copy-on-write keeps this list unchanged while handlers edit
        for (const Entry& e : *snapshot) (*e.handler)(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

private:
    struct Entry {
        EventToken token;
        const void* owner;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry>& Mutable() {
        if (!_entries) {
            _entries = std::make_shared<std::vector<Entry>>();
        } else if (_entries.use_count() > 1) {
            _entries = std::make_shared<std::vector<Entry>>(*_entries);
        }
        return *_entries;
    }
    std::shared_ptr<std::vector<Entry>> _entries;
    EventToken _nextToken = 0;
};

}  // namespace Engine
