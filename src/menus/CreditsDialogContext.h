#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Component.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class Text;
}
namespace Marvane::Dialogs {
class DialogManager;
}

namespace Marvane::Contexts::Credits {

// The roles of the credits; a value's name, in lower case with blanks for "_", is its text.
enum class CreditsRoleEnum : int {
    PRODUCER = 0,
    ASSOCIATE_PRODUCER,
    SENIOR_PRODUCER,
    TEAM_LEAD_DEVELOPER,
    DEVELOPER,
    DEV_OPS_ENGINEER,
    TECHNICAL_ARTIST,
    QA_DIRECTOR,
    LEAD_QA,
    QA,
    LEAD_GAME_DESIGNER,
    GAME_DESIGNER,
    LEVEL_DESIGNER,
    UI_UX_DESIGNER,
    ART_PRODUCER,
    PROJECT_LEAD,
    DIRECTOR_OF_MARKETING,
    DIGITAL_EXPERIENCE_MANAGER,
    UX_DESIGNER,
    GRAPHIC_DESIGNER,
    GROUP_DIRECTOR_FOR_CLIENT_ENGAGEMENT,
    SENIOR_PROGRAM_DIRECTOR,
    MOBILE_APP_AND_MERGING_TECH_MANAGER,
    CREATIVE_DIRECTOR,
};
std::span<const Enumerators::EnumEntry<CreditsRoleEnum>> EnumTable(CreditsRoleEnum);

// One credit: a role and a name, shown as written in every language.
struct CreditsItemData {
    CreditsRoleEnum CreditsRoleKey = CreditsRoleEnum::PRODUCER;
    std::string Name;
};

// One row of the credits.
class CreditsItemUI : public Engine::Component {
public:
    Engine::UI::Text* _roleText = nullptr;
    Engine::UI::Text* _nameText = nullptr;

    void UpdateText(const std::string& role, const std::string& name);
    bool WantsUpdate() const override { return false; }
};

// One row per credit entry, in the entries' order.
class CreditsDialogContext : public Dialogs::BaseDialogContext {
public:
    // Set by the view before Init: the row's template (its root carries a CreditsItemUI), where
    // rows go, and the entries.
    std::string rowTemplate;
    Engine::Transform* _contentTransform = nullptr;
    std::vector<CreditsItemData> _creditsItemDatas;

    // Index-aligned with the entries.
    const std::vector<CreditsItemUI*>& Rows() const { return _creditsItemUIs; }

    static std::string GetRoleName(CreditsRoleEnum role);
    void OnExitButtonClick();

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void UpdateLocalization() override;

private:
    std::vector<CreditsItemUI*> _creditsItemUIs;
    Dialogs::DialogManager* _dialogManager = nullptr;
};

}  // namespace Marvane::Contexts::Credits
