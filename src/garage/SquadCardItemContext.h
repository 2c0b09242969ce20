#pragma once

#include "garage/BaseCardItemContext.h"
#include "garage/KartCardsFilter.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {
struct KartCardSettingObject;
}

namespace Marvane::Contexts {

// An empty place of the squad; pressing it opens the garage to pick a kart for it.
class SquadCardItemContext : public BaseCardItemContext {
public:
    SquadCardItemContext(KartCardsFilter filter, int index,
                         const ::Model::StaticDatas::KartCardSettingObject* settings = nullptr);

    const Engine::UI::SpriteRef& BackgroundImage() const { return _backgroundImage; }
    void SetBackgroundImage(const Engine::UI::SpriteRef& value);
    const KartCardsFilter& Filter() const { return _filter; }
    int Index() const { return _index; }

    void Update(bool isPreviewed) override {}
    // Opens the garage with this place's filter.
    void OnClicked() override;
    // Continues the cards' alternation: the first open background at even places, the second at odd.
    void UpdatePositionRelativeViewData(int index);

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    KartCardsFilter _filter;
    int _index = 0;
    const ::Model::StaticDatas::KartCardSettingObject* _settings = nullptr;
    Engine::UI::SpriteRef _backgroundImage;
};

}  // namespace Marvane::Contexts
