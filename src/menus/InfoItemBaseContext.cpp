/*
 * Backs the rows of the item-info popup with bindable properties. Construct copies a data record
 * through the setters, and each setter stores its value and then raises a change notification, so
 * a row already on screen can be filled again. The kart-parts row adds one picture on top of the
 * common fields.
 */
#include "menus/InfoItemBaseContext.h"

namespace Marvane::Contexts {

void InfoItemBaseContext::DeclareProperties(Binding::PropertyTable& t) {
    // The base's properties are declared first, then this class's own. The names are plain
    // strings, so renaming a getter does not change the name that bindings look up.
    MonoContext::DeclareProperties(t);
    t.Add("TitleLabel", this, &InfoItemBaseContext::TitleLabel);
    t.Add("ContentLabel", this, &InfoItemBaseContext::ContentLabel);
    t.Add("SpriteItem", this, &InfoItemBaseContext::SpriteItem);
    t.Add("CurrencyIconSprite", this, &InfoItemBaseContext::CurrencyIconSprite);
    t.Add("IsRewardGroupNeeded", this, &InfoItemBaseContext::IsRewardGroupNeeded);
    t.Add("IsRarityImageNeeded", this, &InfoItemBaseContext::IsRarityImageNeeded);
    t.Add("RarityLabelText", this, &InfoItemBaseContext::RarityLabelText);
    t.Add("RarityColor", this, &InfoItemBaseContext::RarityColor);
}

// The field is written before the notification, here and in the setters below, so a listener that
// reads the getter back sees the new value. Setting an equal value notifies as well.
void InfoItemBaseContext::SetTitleLabel(const std::string& v) {
    _titleLabel = v;
    OnPropertyChanged(this, &InfoItemBaseContext::TitleLabel);
}
void InfoItemBaseContext::SetContentLabel(const std::string& v) {
    _contentLabel = v;
    OnPropertyChanged(this, &InfoItemBaseContext::ContentLabel);
}
void InfoItemBaseContext::SetSpriteItem(const Engine::UI::SpriteRef& v) {
    _spriteItem = v;
    OnPropertyChanged(this, &InfoItemBaseContext::SpriteItem);
}
void InfoItemBaseContext::SetCurrencyIconSprite(const Engine::UI::SpriteRef& v) {
    _currencyIconSprite = v;
    OnPropertyChanged(this, &InfoItemBaseContext::CurrencyIconSprite);
}
void InfoItemBaseContext::SetIsRewardGroupNeeded(bool v) {
    _isRewardGroupNeeded = v;
    OnPropertyChanged(this, &InfoItemBaseContext::IsRewardGroupNeeded);
}
void InfoItemBaseContext::SetIsRarityImageNeeded(bool v) {
    _isRarityImageNeeded = v;
    OnPropertyChanged(this, &InfoItemBaseContext::IsRarityImageNeeded);
}
void InfoItemBaseContext::SetRarityLabelText(const std::string& v) {
    _rarityLabelText = v;
    OnPropertyChanged(this, &InfoItemBaseContext::RarityLabelText);
}
void InfoItemBaseContext::SetRarityColor(Engine::Color v) {
    _rarityColor = v;
    OnPropertyChanged(this, &InfoItemBaseContext::RarityColor);
}

// Goes through the setters and not the fields, so one call raises eight notifications; a listener
// to an early one still reads the old values of the fields set later.
void InfoItemBaseContext::ConstructCommon(const ViewDataBase& data) {
    SetSpriteItem(data.mainSprite);
    SetContentLabel(data.contentLabel);
    SetCurrencyIconSprite(data.currencyIconSprite);
    SetTitleLabel(data.titleLabel);
    SetIsRarityImageNeeded(data.isRarityImageNeeded);
    SetRarityColor(data.rarityClr);
    SetRarityLabelText(data.rarityLableText);
    SetIsRewardGroupNeeded(data.isRewardGroupNeeded);
}

void KartPartsInfoItem::DeclareProperties(Binding::PropertyTable& t) {
    // Leaving out this call would drop all the common properties from the kart-parts row.
    InfoItemBaseContext::DeclareProperties(t);
    t.Add("KartSprite", this, &KartPartsInfoItem::KartSprite);
}

void KartPartsInfoItem::SetKartSprite(const Engine::UI::SpriteRef& v) {
    _kartSprite = v;
    OnPropertyChanged(this, &KartPartsInfoItem::KartSprite);
}

void KartPartsInfoItem::Construct(const ViewDataBase& data) {
    ConstructCommon(data);
    // The cast gives null for a plain row, and the picture then keeps its earlier value without a
    // notification.
    if (auto* parts = dynamic_cast<const KartPartsViewData*>(&data)) SetKartSprite(parts->kartSprite);
}

}  // namespace Marvane::Contexts
