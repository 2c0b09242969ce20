#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "app/Enumerators.h"

namespace Extensions {

class EnumExtensions {
public:
    // Every value of E, in the type's value order (by unsigned magnitude), that `value` holds as
    // flags; a value of 0 in E always qualifies.
    template <Marvane::Enumerators::NamedEnum E>
    static std::vector<E> GetFlags(E value) {
        using Bits = std::make_unsigned_t<std::underlying_type_t<E>>;
        std::vector<E> all;
        for (const auto& entry : Marvane::Enumerators::EnumValues<E>()) all.push_back(entry.value);
        std::stable_sort(all.begin(), all.end(),
                         [](E a, E b) { return static_cast<Bits>(a) < static_cast<Bits>(b); });

        const Bits bits = static_cast<Bits>(value);
        std::vector<E> flags;
        for (E flag : all) {
            const Bits flagBits = static_cast<Bits>(flag);
            if ((bits & flagBits) == flagBits) flags.push_back(flag);
        }
        return flags;
    }
};

}  // namespace Extensions
