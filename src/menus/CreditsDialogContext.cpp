/*
 * Builds one row per credit entry from a template and fills it with a readable role and the name.
 * InitImpl creates the rows, and UpdateLocalization writes their texts and can be called again
 * later. Rows and entries are matched by index alone, so a row that could not be made still takes
 * up a place.
 */
#include "menus/CreditsDialogContext.h"

#include <cctype>

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts::Credits {

namespace {

using R = CreditsRoleEnum;
// A new role needs an entry here at the same place as in the enumeration, because its displayed
// text comes from this table.
constexpr Enumerators::EnumEntry<R> CreditsRoleNames[] = {
    {R::PRODUCER, "PRODUCER"},
    {R::ASSOCIATE_PRODUCER, "ASSOCIATE_PRODUCER"},
    {R::SENIOR_PRODUCER, "SENIOR_PRODUCER"},
    {R::TEAM_LEAD_DEVELOPER, "TEAM_LEAD_DEVELOPER"},
    {R::DEVELOPER, "DEVELOPER"},
    {R::DEV_OPS_ENGINEER, "DEV_OPS_ENGINEER"},
    {R::TECHNICAL_ARTIST, "TECHNICAL_ARTIST"},
    {R::QA_DIRECTOR, "QA_DIRECTOR"},
    {R::LEAD_QA, "LEAD_QA"},
    {R::QA, "QA"},
    {R::LEAD_GAME_DESIGNER, "LEAD_GAME_DESIGNER"},
    {R::GAME_DESIGNER, "GAME_DESIGNER"},
    {R::LEVEL_DESIGNER, "LEVEL_DESIGNER"},
    {R::UI_UX_DESIGNER, "UI_UX_DESIGNER"},
    {R::ART_PRODUCER, "ART_PRODUCER"},
    {R::PROJECT_LEAD, "PROJECT_LEAD"},
    {R::DIRECTOR_OF_MARKETING, "DIRECTOR_OF_MARKETING"},
    {R::DIGITAL_EXPERIENCE_MANAGER, "DIGITAL_EXPERIENCE_MANAGER"},
    {R::UX_DESIGNER, "UX_DESIGNER"},
    {R::GRAPHIC_DESIGNER, "GRAPHIC_DESIGNER"},
    {R::GROUP_DIRECTOR_FOR_CLIENT_ENGAGEMENT, "GROUP_DIRECTOR_FOR_CLIENT_ENGAGEMENT"},
    {R::SENIOR_PROGRAM_DIRECTOR, "SENIOR_PROGRAM_DIRECTOR"},
    {R::MOBILE_APP_AND_MERGING_TECH_MANAGER, "MOBILE_APP_AND_MERGING_TECH_MANAGER"},
    {R::CREATIVE_DIRECTOR, "CREATIVE_DIRECTOR"},
};
// An entry out of ascending order stops the build.
static_assert(Enumerators::Detail::IsAscending(CreditsRoleNames));

}  // namespace

// The argument's value is ignored; its type alone picks this overload. The span points at the
// static table, so it stays valid.
std::span<const Enumerators::EnumEntry<CreditsRoleEnum>> EnumTable(CreditsRoleEnum) { return CreditsRoleNames; }

void CreditsItemUI::UpdateText(const std::string& role, const std::string& name) {
    if (_roleText) _roleText->text = role;
    if (_nameText) _nameText->text = name;
}

std::string CreditsDialogContext::GetRoleName(CreditsRoleEnum role) {
    std::string text(Enumerators::EnumName(role));
    // tolower is undefined for negative char values, so each character goes through unsigned char
    // first. DEV_OPS_ENGINEER becomes "dev ops engineer".
    for (char& c : text) c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void CreditsDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    for (std::size_t i = 0; i < _creditsItemDatas.size(); ++i) {
        Engine::GameObject* row = Engine::UI::ViewTemplates::Instantiate(rowTemplate, _contentTransform);
        CreditsItemUI* ui = row ? row->GetComponent<CreditsItemUI>() : nullptr;
        if (!ui) {
            Engine::Debug::LogError("The credits row template '" + rowTemplate + "' has no CreditsItemUI");
            // A row without the component could not be filled, so it is removed instead of staying
            // on the screen.
            if (row) Engine::Object::Destroy(row);
        }
        // Kept even when missing, so rows stay aligned with the entries.
        _creditsItemUIs.push_back(ui);
    }
    UpdateLocalization();
}

void CreditsDialogContext::UpdateLocalization() {
    // Before the rows exist the loop runs zero times, so an early call does nothing; null rows are
    // skipped.
    for (std::size_t i = 0; i < _creditsItemUIs.size() && i < _creditsItemDatas.size(); ++i)
        if (CreditsItemUI* row = _creditsItemUIs[i])
            row->UpdateText(GetRoleName(_creditsItemDatas[i].CreditsRoleKey), _creditsItemDatas[i].Name);
}

void CreditsDialogContext::OnExitButtonClick() {
    if (_dialogManager) _dialogManager->CloseLast();
}

}  // namespace Marvane::Contexts::Credits
