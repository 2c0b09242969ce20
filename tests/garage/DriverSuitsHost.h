/*
 * Builds a driver suits panel and its action button for tests, and carries events both ways
 * between them. A tap on a tile makes the panel raise OnSuitFocused, which updates the button; a
 * press on the button comes back as selected or bought and ends in the customization container.
 * The host owns the button and destroys the panel's object when it goes.
 */
#pragma once

#include <functional>
#include <memory>

#include "app/dialogs/ViewBuilding.h"
#include "backend/model/CustomizationSettingsContainer.h"
#include "garage/DriverCustomizationItem.h"
#include "garage/DriverItemActionButton.h"
#include "garage/DriverItemsPanel.h"
#include "garage/DriverViews.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ViewTemplates.h"

namespace GarageTest {

// The suits panel and its buy/equip button under `parent`, wired as the driver customisation
// screen wires them: a focused tile sets the button, Select equips, a bought suit is marked and
// equipped.
struct DriverSuitsHost {
    // The container is passed as a function and fetched anew at each equip, so no reference to it
    // is kept here.
    DriverSuitsHost(Engine::GameObject& parent, std::function<Model::CustomizationSettingsContainer&()> customization,
                    Marvane::Contexts::CardBackgroundStyleId style = Marvane::Contexts::CardBackgroundStyleId::EachThree) {
        using Marvane::Garage::DriverViews;
        root = Marvane::Views::Child(parent, "SuitsHost", {0, 0}, {1600, 900});
        Engine::GameObject* tiles = Marvane::Views::Child(*root, "Tiles", {0, 0}, {1600, 700});
        panel = root->AddComponent<Marvane::Contexts::DriverItemsPanel>();
        panel->backgroundStyleId = style;
        panel->grayscaleMaterial = DriverViews::GrayscaleMaterial;
        panel->suitContainer = tiles->transform();
        panel->tileTemplate = DriverViews::SuitTileTemplate;
        Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(DriverViews::ActionButtonTemplate, root->transform());
        button = std::make_unique<Marvane::Contexts::DriverItemActionButton>(view->transform(), DriverViews::ActionButtonSprites());
        auto* p = panel;
        auto equip = [p, customization](Marvane::Contexts::DriverSuitItem* tile) {
            // Focus comes first because SelectFocusedSuit acts on whichever tile has it.
            p->FocusOn(tile);
            p->SelectFocusedSuit();
            customization().Select(tile->Type());
        };
        button->OnSuitSelected.Subscribe(equip);
        button->OnSuitBought.Subscribe([equip](Marvane::Contexts::DriverSuitItem* tile) {
            // Marked as bought before it is equipped, so the tile is already owned when the
            // selection changes.
            tile->SetBought(true);
            equip(tile);
        });
        auto* b = button.get();
        panel->OnSuitFocused.Subscribe([b](Marvane::Contexts::DriverSuitItem* tile) { b->UpdateState(tile); }, this);
        // Runs after the fields and the subscriptions are set, so a focus raised during Init
        // already reaches the button.
        panel->Init();
        panelRef = Engine::Ref<Marvane::Contexts::DriverItemsPanel>(panel);
    }
    // The panel and its tiles go with the host.
    ~DriverSuitsHost() {
        // The reference gives null if the panel was destroyed earlier, for instance with its
        // parent, and then nothing is left to do.
        if (auto* p = panelRef.Get()) {
            // The handler points to the button, which dies with this host, so it is removed first.
            p->OnSuitFocused.UnsubscribeOwner(this);
            Engine::Object::Destroy(p->gameObject());
        }
    }
    // The subscription is keyed by this object's address, which a copy wouldn't share.
    DriverSuitsHost(const DriverSuitsHost&) = delete;
    DriverSuitsHost& operator=(const DriverSuitsHost&) = delete;

    // Gives null when the panel has no tile for the suit.
    Marvane::Contexts::DriverSuitItem* Tile(Marvane::Enumerators::DriverSuit suit) const {
        for (const auto& tile : panel->Suits())
            if (tile->Type() == suit) return tile.get();
        return nullptr;
    }
    // Focuses a tile as a tap on it does.
    static void Tap(Marvane::Contexts::DriverSuitItem* tile) {
        tile->SelfObject()->GetComponent<Engine::UI::Button>()->Press();
    }
    void PressButton() const { button->Button()->Press(); }

    Engine::GameObject* root = nullptr;
    Marvane::Contexts::DriverItemsPanel* panel = nullptr;
    std::unique_ptr<Marvane::Contexts::DriverItemActionButton> button;
    Engine::Ref<Marvane::Contexts::DriverItemsPanel> panelRef;
};

}  // namespace GarageTest
