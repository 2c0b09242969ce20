#pragma once

#include <memory>
#include <string>

namespace Engine {

// A named sound of the content, with its length. There is no sample data: headless, a clip is
// what a source plays for `length` seconds (divided by the pitch).
struct AudioClip {
    std::string name;
    // Seconds.
    float length = 0;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace Engine
