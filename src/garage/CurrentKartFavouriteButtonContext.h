#pragma once

#include <optional>

#include "app/Enumerators.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Marvane::Contexts {

class KartCardsContainerContext;

// The star that puts the previewed kart into the squad or takes it out. The change stays in the
// mirror; the current-kart screen stores it when it closes.
class CurrentKartFavouriteButtonContext : public MonoContext {
public:
    Engine::UI::SpriteRef offImage, onImage;

    const Engine::UI::SpriteRef& Image() const { return _image; }
    // The kart is bought.
    bool ShowButton() const { return _showButton; }

    void UpdateView(Enumerators::KartId currentPreviewKart, KartCardsContainerContext* kartCardsContainerContext);
    void UpdateViewImpl();
    void OnButtonClicked();

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    std::optional<Enumerators::KartId> _kartId;
    Engine::Ref<KartCardsContainerContext> _cards;
    Engine::UI::SpriteRef _image;
    bool _showButton = false;
};

}  // namespace Marvane::Contexts
