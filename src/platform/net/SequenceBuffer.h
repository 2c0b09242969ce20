#pragma once

#include <cstdint>
#include <vector>

namespace Net {

// True when sequence a is newer than b, with 16-bit wrap-around.
constexpr bool SequenceGreater(std::uint16_t a, std::uint16_t b) {
    return ((a > b) && (a - b <= 32768)) || ((a < b) && (b - a > 32768));
}
constexpr bool SequenceLess(std::uint16_t a, std::uint16_t b) { return SequenceGreater(b, a); }

// A ring of entries indexed by 16-bit sequence numbers: the entry for sequence s lives at
// s % Size and is valid only while that slot still holds s.
template <typename T>
class SequenceBuffer {
public:
    explicit SequenceBuffer(std::size_t size) : _sequences(size, Empty), _entries(size) {}

    // The slot for `sequence`, emptied and claimed.
    T& Insert(std::uint16_t sequence) {
        std::size_t index = sequence % _entries.size();
        _sequences[index] = sequence;
        _entries[index] = T{};
        return _entries[index];
    }
    T* Find(std::uint16_t sequence) {
        std::size_t index = sequence % _entries.size();
        return _sequences[index] == sequence ? &_entries[index] : nullptr;
    }
    const T* Find(std::uint16_t sequence) const {
        std::size_t index = sequence % _entries.size();
        return _sequences[index] == sequence ? &_entries[index] : nullptr;
    }
    bool Contains(std::uint16_t sequence) const { return _sequences[sequence % _entries.size()] == sequence; }
    void Remove(std::uint16_t sequence) {
        std::size_t index = sequence % _entries.size();
        if (_sequences[index] == sequence) _sequences[index] = Empty;
    }
    void Clear() { _sequences.assign(_sequences.size(), Empty); }
    std::size_t Size() const { return _entries.size(); }

private:
    static constexpr std::uint32_t Empty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> _sequences;
    std::vector<T> _entries;
};

}  // namespace Net
