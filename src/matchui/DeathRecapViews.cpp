/*
 * Builds the object trees of the death recap and the game-over popup and registers each builder
 * under its dialog type's name. A builder gets the root, adds the dialog context to it, creates
 * the child elements and stores pointers to them in the context's public fields, which is how the
 * context reaches its view. Taps go the other way: the recap's root button calls ContinueHandler,
 * and the popup's two buttons call their handlers on the context.
 */
#include "matchui/DeathRecapViews.h"

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "matchui/DeathRecapDialogContext.h"
#include "matchui/DeathRecapKartItem.h"
#include "matchui/DeathRecapKillEvent.h"
#include "matchui/GameOverDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

using Engine::GameObject;
namespace UI = Engine::UI;
using Views::Child;
using Views::Label;
using Views::Picture;
using Views::Rect;
using Views::Stretched;

namespace {

// Element positions are relative to the card, so both cards get the same layout wherever `at` puts
// them.
DeathRecapKartItem* BuildCard(GameObject& parent, const std::string& name, Engine::Vector2 at) {
    GameObject* card = Child(parent, name, at, {420, 520});
    // Leaves the card's image out of pointer hits; the background on the root takes the tap.
    card->AddComponent<UI::Image>()->raycastTarget = false;
    auto* item = card->AddComponent<DeathRecapKartItem>();
    item->_kartIcon = Picture(*card, "KartIcon", {0, 60}, {380, 260});
    item->_rarityBar = Picture(*card, "RarityBar", {0, -90}, {380, 16});
    item->_kartName = Label(*card, "KartName", {0, -130}, {400, 50}, 32);
    item->_playerName = Label(*card, "PlayerName", {0, 220}, {400, 50}, 32);
    item->_rarityText = Label(*card, "RarityText", {0, -175}, {400, 40}, 26);
    // The x positions are -110, 0 and 110. The push order matters: Init puts entry i of its perk
    // list on picture i, so the perks read left to right.
    for (int i = 0; i < 3; ++i)
        item->_perks.push_back(Picture(*card, "Perk" + std::to_string(i), {-110.0f + 110.0f * i, -230}, {90, 90}));
    return item;
}

// The killer's card on the left, the victim's on the right, the weapon between them and the kill
// line below; the alternative panel (the cause's icon) in the middle, hidden by default. A tap
// anywhere continues.
void BuildRecap(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<UI::CanvasGroup>();
    auto* background = root.AddComponent<UI::Image>();
    background->color = Engine::Color(0, 0, 0, 0.7f);
    auto* dialog = root.AddComponent<DeathRecapDialogContext>();
    auto* tap = root.AddComponent<UI::Button>();
    tap->targetGraphic = background;
    // The handler keeps a Ref and asks it at each tap, so a tap after the dialog is gone does
    // nothing.
    Engine::Ref<DeathRecapDialogContext> self(dialog);
    tap->onClick.Subscribe([self] {
        if (DeathRecapDialogContext* recap = self.Get()) recap->ContinueHandler();
    });

    GameObject* main = Stretched(root, "MainInfo");
    dialog->_mainInfo = main;
    // The cards sit 1000 apart and are 420 wide, which leaves 580 between them for the 200 wide
    // weapon and the 300 wide damage label.
    dialog->_killer = BuildCard(*main, "Killer", {-500, 40});
    dialog->_victim = BuildCard(*main, "Victim", {500, 40});
    dialog->_weapon = Picture(*main, "Weapon", {0, 80}, {200, 200});
    dialog->_damageReceived.push_back(Label(*main, "DamageReceived", {0, -60}, {300, 60}, 40));
    GameObject* line = Child(*main, "KillEvent", {0, -330}, {1000, 80});
    auto* kill = line->AddComponent<DeathRecapKillEvent>();
    kill->_icon = Picture(*line, "Icon", {-440, 0}, {70, 70});
    kill->_killer = Label(*line, "Killer", {-220, 0}, {300, 60}, 30);
    kill->_eventName = Label(*line, "EventName", {80, 0}, {260, 60}, 30);
    kill->_victim = Label(*line, "Victim", {360, 0}, {300, 60}, 30);
    dialog->_killEvent = kill;

    GameObject* alternative = Stretched(root, "AlternativeInfo");
    dialog->_alternativeInfo = alternative;
    dialog->_damageSource = Picture(*alternative, "DamageSource", {0, 60}, {260, 260});
    // Second entry in the same list: each panel has its own damage label, so code that writes the
    // damage must go through the whole list.
    dialog->_damageReceived.push_back(Label(*alternative, "DamageReceived", {0, -120}, {300, 60}, 40));
    alternative->SetActive(false);

    // A child of the root and not of a panel, so it does not depend on which panel is active.
    UI::Text* continueLabel = Label(root, "TapToContinue", {0, -470}, {900, 60}, 34);
    Views::Translated(continueLabel, "popup_death_recap_tap_to_continue");
    dialog->_tapToContinue.push_back(continueLabel);
}

void BuildGameOver(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.5f);
    auto* dialog = root.AddComponent<GameOverDialogContext>();
    GameObject* panel = Child(root, "Panel", {0, 0}, {800, 500});
    panel->AddComponent<UI::Image>()->raycastTarget = false;
    Views::Translated(Label(*panel, "Title", {0, 170}, {760, 80}, 48), "popup_game_over_title");
    UI::Button* exit = Views::Button(*panel, "ExitButton", {-180, -150}, {300, 110}, dialog, &GameOverDialogContext::OnExitClick);
    Views::Translated(Views::ButtonLabel(exit), "popup_game_over_exit");
    UI::Button* spectate =
        Views::Button(*panel, "SpectateButton", {180, -150}, {300, 110}, dialog, &GameOverDialogContext::OnSpectateClick);
    Views::Translated(Views::ButtonLabel(spectate), "popup_game_over_spectate");
    dialog->_spectateButton = spectate->gameObject();
    dialog->_exitCountdownText = Label(*panel, "ExitCountdown", {0, 20}, {760, 60}, 34);
}

}  // namespace

void DeathRecapViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The template's name is the dialog type's string, so a lookup has to use the same conversion.
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(Dialogs::DialogTypeId::DeathRecapDialog), BuildRecap);
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(Dialogs::DialogTypeId::GameOverDialog), BuildGameOver);
}

}  // namespace Marvane
