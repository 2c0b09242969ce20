#pragma once

#include <cstddef>
#include <string>

namespace Marvane {

class PlayerNameValidation {
public:
    static constexpr std::size_t MAX_LENGTH = 12;

    // The first MAX_LENGTH characters of `name` (UTF-8, never cut inside a character).
    static std::string Truncate(const std::string& name) {
        std::size_t characters = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            bool starts = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
            if (starts && characters++ == MAX_LENGTH) return name.substr(0, i);
        }
        return name;
    }
};

}  // namespace Marvane
