#pragma once

#include <string>

namespace Engine::UI {
class Text;
}

namespace Marvane {

// A text widget and the localisation key it shows; screens translate their lists of these in
// UpdateLocalization.
struct LocalizedText {
    Engine::UI::Text* text = nullptr;
    std::string key;
};

}  // namespace Marvane
