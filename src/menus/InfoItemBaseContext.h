#pragma once

#include <memory>
#include <string>

#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Math.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Sprite.h"

namespace Marvane::Contexts {

// What one row of the item-info popup shows, before a row view model takes it.
class ViewDataBase {
public:
    virtual ~ViewDataBase() = default;

    Engine::UI::SpriteRef mainSprite;
    // The amount, as shown.
    std::string contentLabel;
    // The picture beside the amount.
    Engine::UI::SpriteRef currencyIconSprite;
    std::string titleLabel;
    bool isRarityImageNeeded = false;
    Engine::Color rarityClr = Engine::Color::White();
    std::string rarityLableText;
    bool isRewardGroupNeeded = true;
};

// A plain row: currencies, karts, skins, suits, parts of a loot box.
class SimpleViewData : public ViewDataBase {};

// The row of a kart-parts item, with the picture of the kart the parts build.
class KartPartsViewData : public ViewDataBase {
public:
    Engine::UI::SpriteRef kartSprite;
};

using ViewDataPtr = std::shared_ptr<ViewDataBase>;

// A catalogue item's custom data for the info panel.
struct InfoPanelCustomData {
    Enumerators::InfoPanelSpriteId spriteId = Enumerators::InfoPanelSpriteId::None;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("spriteId", &InfoPanelCustomData::spriteId));
    }
};

// One row of the item-info popup. Every setter notifies.
class InfoItemBaseContext : public MonoContext {
public:
    std::string TitleLabel() const { return _titleLabel; }
    std::string ContentLabel() const { return _contentLabel; }
    Engine::UI::SpriteRef SpriteItem() const { return _spriteItem; }
    Engine::UI::SpriteRef CurrencyIconSprite() const { return _currencyIconSprite; }
    // Shows the row's reward group (amount and its icon).
    bool IsRewardGroupNeeded() const { return _isRewardGroupNeeded; }
    bool IsRarityImageNeeded() const { return _isRarityImageNeeded; }
    std::string RarityLabelText() const { return _rarityLabelText; }
    Engine::Color RarityColor() const { return _rarityColor; }

    void SetTitleLabel(const std::string& v);
    void SetContentLabel(const std::string& v);
    void SetSpriteItem(const Engine::UI::SpriteRef& v);
    void SetCurrencyIconSprite(const Engine::UI::SpriteRef& v);
    void SetIsRewardGroupNeeded(bool v);
    void SetIsRarityImageNeeded(bool v);
    void SetRarityLabelText(const std::string& v);
    void SetRarityColor(Engine::Color v);

    // Fills the row from its data; the base does nothing.
    virtual void Construct(const ViewDataBase& data) {}

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;
    // Copies the common fields in their fixed order.
    void ConstructCommon(const ViewDataBase& data);

private:
    std::string _titleLabel, _contentLabel, _rarityLabelText;
    Engine::UI::SpriteRef _spriteItem, _currencyIconSprite;
    bool _isRewardGroupNeeded = true;
    bool _isRarityImageNeeded = false;
    Engine::Color _rarityColor = Engine::Color::White();
};

class SimpleInfoItem : public InfoItemBaseContext {
public:
    void Construct(const ViewDataBase& data) override { ConstructCommon(data); }
};

class KartPartsInfoItem : public InfoItemBaseContext {
public:
    Engine::UI::SpriteRef KartSprite() const { return _kartSprite; }
    void SetKartSprite(const Engine::UI::SpriteRef& v);
    // The common fields, then the kart's picture when the data is a kart-parts row.
    void Construct(const ViewDataBase& data) override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    Engine::UI::SpriteRef _kartSprite;
};

}  // namespace Marvane::Contexts
