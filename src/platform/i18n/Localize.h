#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace Engine::UI {
class Text;
}

namespace I18n {

// The per-text translator: keeps its text widget (the one on its object unless set) showing
// the translation of `term`, when enabled and whenever the language changes. A disabled
// translator leaves the text alone, so code can show a text of its own in that widget. A term
// without any translation leaves the text as it is.
class Localize : public Engine::Component {
public:
    Localize();
    ~Localize() override;

    std::string term;
    Engine::UI::Text* target = nullptr;

    void SetTerm(const std::string& value);
    // Shows the translation of the term now.
    void OnLocalize();

    void OnEnable() override { OnLocalize(); }
    bool WantsUpdate() const override { return false; }

    static const std::vector<Localize*>& All();
};

}  // namespace I18n
