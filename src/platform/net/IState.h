#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Marvane {

// Handle of one property change callback; 0 is never issued.
using StateCallbackToken = std::uint64_t;

// What every replicated state offers game code beside its typed getters and setters: change
// callbacks per property, registered and removed by the property's name ("Health",
// "CanBeGiven", ...). The runtime raises them on every peer, the owner included: on the owner at
// the dispatch after the setter (never inside it), elsewhere when a value arrives or this peer
// writes its own copy.
class IState {
public:
    using Callback = std::function<void()>;

    virtual ~IState() = default;

    // Adds a callback to the named property; `owner` lets RemoveCallback find it again. 0 for a
    // name the state has no property of.
    virtual StateCallbackToken AddCallback(std::string_view property, Callback callback,
                                           const void* owner = nullptr) = 0;
    // Removes that owner's callbacks of the named property (every callback of it without an owner).
    virtual void RemoveCallback(std::string_view property, const void* owner = nullptr) = 0;
    virtual void RemoveCallback(StateCallbackToken token) = 0;
    // Every callback of every property (of that owner, when given).
    virtual void RemoveAllCallbacks(const void* owner = nullptr) = 0;
};

}  // namespace Marvane
