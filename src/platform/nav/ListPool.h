#pragma once

#include <cstddef>
#include <vector>

namespace Nav {

// Reusable lists for path points, so a search and its modifiers allocate nothing once warm.
// Main thread only. Outstanding() counts lists claimed and not yet released.
template <typename T>
class ListPool {
public:
    static std::vector<T> Claim() {
        auto& s = State();
        ++s.outstanding;
        if (s.free.empty()) return {};
        std::vector<T> list = std::move(s.free.back());
        s.free.pop_back();
        list.clear();
        return list;
    }
    // Gives a list back; its contents are dropped, its storage kept for the next claim.
    static void Release(std::vector<T>&& list) {
        auto& s = State();
        --s.outstanding;
        list.clear();
        if (s.free.size() < kMaxPooled) s.free.push_back(std::move(list));
    }
    static long Outstanding() { return State().outstanding; }
    static std::size_t Pooled() { return State().free.size(); }

private:
    static constexpr std::size_t kMaxPooled = 64;
    struct Data {
        std::vector<std::vector<T>> free;
        long outstanding = 0;
    };
    static Data& State() {
        static Data data;
        return data;
    }
};

}  // namespace Nav
