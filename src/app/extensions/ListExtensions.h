#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/WzRandom.h"

namespace Extensions {

class ListExtensions {
public:
    // Shuffles in place from the end, drawing each swap from the shared match generator, so peers
    // seeded alike shuffle alike. A list of 0 or 1 items draws nothing. Returns the same list.
    template <typename List>
    static List& Shuffle(List& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            int k = Tools::WzRandom::Next(n);
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
        return list;
    }

    // Consecutive pieces of chunkSize items in list order, the last one shorter. chunkSize must be
    // positive (std::invalid_argument otherwise).
    template <typename T>
    static std::vector<std::vector<T>> ChunkBy(const std::vector<T>& list, int chunkSize) {
        if (chunkSize <= 0) throw std::invalid_argument("ListExtensions::ChunkBy: chunkSize must be positive");
        std::vector<std::vector<T>> chunks;
        const std::size_t size = static_cast<std::size_t>(chunkSize);
        for (std::size_t start = 0; start < list.size(); start += size) {
            std::size_t end = std::min(list.size(), start + size);
            chunks.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(start),
                                list.begin() + static_cast<std::ptrdiff_t>(end));
        }
        return chunks;
    }

    // True for none or an empty list.
    template <typename List>
    static bool IsNullOrEmpty(const List* list) {
        return list == nullptr || list->empty();
    }
    template <typename T>
    static bool IsNullOrEmpty(const std::vector<T>& list) {
        return list.empty();
    }
};

}  // namespace Extensions
