/*
 * Keeps a registry of existing Localize objects, through which LocalizationSystem reaches them,
 * and writes each one's translated term into a Text.
 */
#include "platform/i18n/Localize.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/ui/Text.h"

namespace I18n {

namespace {
std::vector<Localize*>& Registry() {
    static std::vector<Localize*> list;
    return list;
}
}  // namespace

Localize::Localize() { Registry().push_back(this); }
Localize::~Localize() { std::erase(Registry(), this); }

const std::vector<Localize*>& Localize::All() { return Registry(); }

void Localize::SetTerm(const std::string& value) {
    term = value;
    // An inactive component only stores the term; its text waits for a later OnLocalize.
    if (isActiveAndEnabled()) OnLocalize();
}

void Localize::OnLocalize() {
    if (!enabled()) return;
    Engine::UI::Text* text = target ? target : GetComponent<Engine::UI::Text>();
    if (!text) return;
    std::string translation = LocalizationSystem::GetTranslation(term);
    // Without a translation the text already shown stays.
    if (!translation.empty()) text->text = translation;
}

}  // namespace I18n
