/*
 * Shows the contents of a shop item, either as plain information or as a purchase to confirm.
 * InitImpl turns the catalogue item into view data, InfoItemCreator turns that into row widgets,
 * and the title, price and panel width follow from the result. While the popup is up, the resource
 * panel's buttons are disabled; Destroy enables them again. Confirming swaps the buttons for a
 * loader and runs the stored callback, and a timer later offers the close button. The view
 * templates at the end build the widgets these steps rely on.
 */
#include "app/dialogs/InfoNotificationDialogContext.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/dialogs/SelfToggleActivityBinding.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/extensions/ColorHexConverter.h"
#include "app/extensions/KartIdExtensions.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/ShopManager.h"
#include "backend/staticdata/StaticData.h"
#include "menus/ViewDataCreator.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Dialogs {

using Contexts::InfoItemBaseContext;

InfoItemCreator::InfoItemCreator(std::shared_ptr<InfoNotificationDialogState> state, std::string simpleTemplate,
                                 std::string kartPartsTemplate, Engine::Transform* container)
    : _state(std::move(state)),
      _simpleTemplate(std::move(simpleTemplate)),
      _kartPartsTemplate(std::move(kartPartsTemplate)),
      _container(container) {}

// Picks the template by the entry's type; the kart-parts test comes first, so it wins if an entry
// passes both casts. A null entry fails both and is skipped, as are other types and templates that
// yield no item, so the result can be shorter than the input.
std::vector<InfoItemBaseContext*> InfoItemCreator::Create(const std::vector<Contexts::ViewDataPtr>& data) const {
    std::vector<InfoItemBaseContext*> items;
    for (const Contexts::ViewDataPtr& entry : data) {
        const std::string* name = nullptr;
        if (std::dynamic_pointer_cast<Contexts::KartPartsViewData>(entry))
            name = &_kartPartsTemplate;
        else if (std::dynamic_pointer_cast<Contexts::SimpleViewData>(entry))
            name = &_simpleTemplate;
        if (!name) continue;
        Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(*name, _container);
        auto* item = go ? go->GetComponent<InfoItemBaseContext>() : nullptr;
        if (!item) continue;
        item->Construct(*entry);
        items.push_back(item);
    }
    return items;
}

// These names are what the template builders below put into their bindings, so a renamed property
// must be changed in both places.
void InfoNotificationDialogContext::DeclareProperties(Binding::PropertyTable& t) {
    BaseDialogContext::DeclareProperties(t);
    t.Add("TitleLabel", this, &InfoNotificationDialogContext::TitleLabel);
    t.Add("IsActiveConfirmButtons", this, &InfoNotificationDialogContext::IsActiveConfirmButtons);
    t.Add("ButtonsInteractable", this, &InfoNotificationDialogContext::ButtonsInteractable);
    t.Add("PriceButtonText", this, &InfoNotificationDialogContext::PriceButtonText);
    t.Add("PriceOffset", this, &InfoNotificationDialogContext::PriceOffset);
    t.Add("PriceSprite", this, &InfoNotificationDialogContext::PriceSprite);
    t.Add("IsPriceImageNeeded", this, &InfoNotificationDialogContext::IsPriceImageNeeded);
    t.Add("IsActiveCloseButton", this, &InfoNotificationDialogContext::IsActiveCloseButton);
}

// Like the setters after it, stores the value before notifying, so that a listener reading the
// property back gets the new one.
void InfoNotificationDialogContext::SetTitleLabel(const std::string& v) {
    _titleLabel = v;
    OnPropertyChanged(this, &InfoNotificationDialogContext::TitleLabel);
}
void InfoNotificationDialogContext::SetIsActiveConfirmButtons(bool v) {
    _isActiveConfirmButtons = v;
    OnPropertyChanged(this, &InfoNotificationDialogContext::IsActiveConfirmButtons);
}
void InfoNotificationDialogContext::SetPriceButtonText(const std::string& v) {
    _priceButtonText = v;
    OnPropertyChanged(this, &InfoNotificationDialogContext::PriceButtonText);
}
void InfoNotificationDialogContext::SetPriceOffset(Engine::Vector2 v) {
    _priceOffset = v;
    OnPropertyChanged(this, &InfoNotificationDialogContext::PriceOffset);
}
void InfoNotificationDialogContext::SetPriceSprite(const Engine::UI::SpriteRef& v) {
    _priceSprite = v;
    OnPropertyChanged(this, &InfoNotificationDialogContext::PriceSprite);
}
void InfoNotificationDialogContext::SetIsPriceImageNeeded(bool v) {
    _isPriceImageNeeded = v;
    OnPropertyChanged(this, &InfoNotificationDialogContext::IsPriceImageNeeded);
}
void InfoNotificationDialogContext::SetIsActiveCloseButton(bool v) {
    _isActiveCloseButton = v;
    OnPropertyChanged(this, &InfoNotificationDialogContext::IsActiveCloseButton);
}

void InfoNotificationDialogContext::InitImpl(DialogStatePtr state) {
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
    _notificationManager = OptionalService<NotificationManager>();
    _dataManager = OptionalService<DataManager>();

    // A state of another type leaves _state null: rows, title and price are then skipped, which
    // matters because SetTitleAndPrice and GetPrice read _state unchecked. The resource panel's
    // buttons are still disabled.
    _state = std::dynamic_pointer_cast<InfoNotificationDialogState>(state);
    if (_state) {
        // A copy of its own, which confirming or declining can clear without changing the state.
        _onConfirm = _state->OnConfirm;
        if (_state->dialogType == InfoDialogType::Info) {
            SetIsActiveConfirmButtons(false);
            SetIsActiveCloseButton(true);
        }
        Contexts::ViewDataCreator creator(_state.get(), _dataManager, _localizationManager, _shopManager);
        // No value means no rows; the title and price are set all the same, and ChangeWidthPanel
        // then leaves the panel at its built width.
        std::optional<std::vector<Contexts::ViewDataPtr>> rows = creator.CreateData(_state->catalogItem);
        Engine::Transform* container = shopItemsContainer ? shopItemsContainer->transform() : transform();
        if (rows) _items = InfoItemCreator(_state, simpleItemPref, kartPartsItemPref, container).Create(*rows);
        SetTitleAndPrice();
    }
    SetPanelButtonsInteractable(false);
    ChangeWidthPanel();
}

// Needs _state. A kart without a known id, static data or record has no price. For other items the
// store's prices, when a store item is given, take precedence over the catalogue's.
std::optional<ShopItemPrice> InfoNotificationDialogContext::GetPrice() const {
    const GameBackend::CatalogItem& item = _state->catalogItem;
    if (item.ItemClass == "Kart") {
        // A kart's price is the one of its static record, not the catalogue's.
        auto kartId = Extensions::KartIdExtensions::GetKartIdFromBackendItemId(item.ItemId);
        ::Model::StaticDatas::StaticData* data = _dataManager ? _dataManager->StaticData() : nullptr;
        const auto* kart = kartId && data ? data->KartsData().Get(*kartId) : nullptr;
        return kart ? kart->GetShopItemPrice() : std::nullopt;
    }
    if (!_shopManager) return std::nullopt;
    return _shopManager->GetPrice(item.ItemId,
                                  _state->storeItem ? _state->storeItem->VirtualCurrencyPrices : item.VirtualCurrencyPrices);
}

void InfoNotificationDialogContext::SetTitleAndPrice() {
    const GameBackend::CatalogItem& item = _state->catalogItem;
    const bool isConfirm = _state->dialogType == InfoDialogType::ConfirmPurchase;
    if (isConfirm) _price = GetPrice();

    // Kart parts take their name from the kart's static record when the state has one; other items
    // translate their display name.
    const std::string name = item.ItemClass == "KartParts" && _state->kartStaticData
                                 ? GetTranslation(_state->kartStaticData->localizationKey)
                                 : GetTranslation(item.DisplayName);
    if (!isConfirm) {
        SetTitleLabel(name);
        return;
    }
    // A price of 500 gives the buy verb, while a price of 0 or no price at all gives the get verb.
    // With no price the method ends after the title, so the price text and icon stay as they were.
    const std::string verb = GetTranslation(_price && _price->Value > 0 ? "shop_button_buy" : "shop_button_get");
    SetTitleLabel(verb + " <color=" + ColorHexConverter::ConvertToRGBString(_confirmationTextColor) + ">" + name +
                  "</color> ?");

    if (!_price) return;
    SetPriceButtonText(_price->StrValue);
    SetPriceOffset(_priceOffset + Engine::Vector2(PriceIconOffset, 0));
    // A currency other than these two clears the sprite.
    if (_price->Currency == "SC")
        SetPriceSprite(coinsSprite);
    else if (_price->Currency == "HC")
        SetPriceSprite(keysCurrencySprite);
    else
        SetPriceSprite(nullptr);
    SetIsPriceImageNeeded(true);
}

// n row widths and n spacings less one unit, framed by the panel spacing on both sides; never
// narrower than the minimum, never wider than the popup leaves inside its own spacing. The
// minimum wins when the two cross, as a clamp that tests the lower bound first does.
float InfoNotificationDialogContext::ComputePanelWidth(int rows, float rowWidth, float spacing, float ownWidth) const {
    // With a panelSpacing of 50, say, and the template's row width of 300 and spacing of 20, two
    // rows give 100 + 600 + 40 - 1 = 739, and a third adds 320 for 1059. The result is then held
    // against the bounds.
    const float n = static_cast<float>(rows);
    float width = 2 * panelSpacing + n * rowWidth + n * spacing - 1;
    const float most = ownWidth - 2 * panelSpacing;
    if (width < minWidthInfoPanel)
        width = minWidthInfoPanel;
    else if (width > most)
        width = most;
    return width;
}

void InfoNotificationDialogContext::ChangeWidthPanel() {
    if (_items.empty() || !infoPanel) return;
    auto* own = dynamic_cast<Engine::RectTransform*>(transform());
    if (!own) return;
    // The popup's own width is read a few lines on as the upper limit, so the layout has to be
    // brought up to date first; a newly created popup could otherwise report an old size.
    own->SyncLayoutUpwards();
    const float rowWidth = shopItemPref ? shopItemPref->rect().width : 0;
    const float spacing = shopItemsContainer ? shopItemsContainer->spacing : 0;
    // Axis 0 is the horizontal one, so the height stays as built.
    infoPanel->SetSizeWithCurrentAnchors(0, ComputePanelWidth(static_cast<int>(_items.size()), rowWidth, spacing,
                                                              own->rect().width));
}

void InfoNotificationDialogContext::SetPanelButtonsInteractable(bool value) {
    // Looks the manager up again if InitImpl found none, since it may have been registered in the
    // meantime.
    if (!_resourcePanelManager) _resourcePanelManager = OptionalService<ResourcePanelManager>();
    if (!_resourcePanelManager) return;
    if (ResourcePanelContext* panel = _resourcePanelManager->ResourcePanel()) panel->SetIsInteractableButtons(value);
}

// Disables the panel's buttons once more, because another popup of this class may have enabled
// them in its Destroy while this one was hidden.
void InfoNotificationDialogContext::Enable() {
    BaseDialogContext::Enable();
    SetPanelButtonsInteractable(false);
}

// Enables the panel's buttons before the base class tears the popup down.
void InfoNotificationDialogContext::Destroy() {
    // The registry may be gone first at shutdown.
    if (ServiceLocator::Exists()) SetPanelButtonsInteractable(true);
    BaseDialogContext::Destroy();
}

// Started by OnConfirmClick, which hides the other buttons. If the popup is still open after the
// wait, the player gets a way to close it even though no answer came.
Engine::Routine InfoNotificationDialogContext::WaitResponse() {
    co_await Engine::WaitForSeconds(WAITING_RESPONSE_TIME);
    SetIsActiveCloseButton(true);
}

// Hiding the buttons keeps the player from confirming twice. A timer still running is stopped
// first, so an old one can't show the close button too early, and a new one starts just while the
// popup is active.
void InfoNotificationDialogContext::OnConfirmClick() {
    if (Engine::GameObject* loader = _loaderImage.Get()) loader->SetActive(true);
    SetIsActiveConfirmButtons(false);
    if (_waitingRoutine.IsRunning()) StopCoroutine(_waitingRoutine);
    if (isActiveAndEnabled()) _waitingRoutine = StartCoroutine(WaitResponse());
    // Forgotten before it runs: it runs at most once, and it may close this popup.
    std::function<void()> confirm = std::move(_onConfirm);
    // A moved-from std::function has unspecified contents, so it is emptied explicitly. The local
    // copy stays alive during the call even if the callback destroys this popup, and no member is
    // touched afterwards.
    _onConfirm = nullptr;
    if (confirm) confirm();
}

// Closes this very popup: a popup opened above it without hiding it stays open.
void InfoNotificationDialogContext::OnDeclineClick() {
    // Dropped before the close so that a declined purchase can't be confirmed later.
    _onConfirm = nullptr;
    if (_notificationManager) _notificationManager->Close(this);
}

// ---- View templates ----

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
namespace UI = Engine::UI;

using Marvane::Views::Rect;
using Marvane::Views::Child;
using Marvane::Views::ShowWhen;

// Creates a child with one widget and ties one widget property to a context property. The widget
// type is the template argument, so the same helper serves texts, sprites and colours.
template <typename W>
W* Bound(GameObject& parent, const std::string& name, const std::string& property, const std::string& widgetProperty,
         Vector2 position, Vector2 size) {
    GameObject* go = Child(parent, name, position, size);
    auto* widget = go->AddComponent<W>();
    auto* binding = go->AddComponent<Binding::PropertyBinding>();
    binding->viewModelPropertyName = property;
    binding->viewPropertyName = widgetProperty;
    return widget;
}

// Adds no label, unlike the helper of the same name in DialogViews.cpp: the confirm button gets a
// bound price text instead.
UI::Button* MakeButton(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* go = Child(parent, name, position, size);
    auto* image = go->AddComponent<UI::Image>();
    auto* button = go->AddComponent<UI::Button>();
    button->targetGraphic = image;
    return button;
}

// Resolves the context on each press, so a click after the popup is gone has no effect.
template <typename Fn>
void OnClick(UI::Button* button, InfoNotificationDialogContext* context, Fn handler) {
    Engine::Ref<InfoNotificationDialogContext> ref(context);
    button->onClick.Subscribe([ref, handler] {
        if (InfoNotificationDialogContext* c = ref.Get()) (c->*handler)();
    });
}

// Shared by the real rows and the hidden sample that ChangeWidthPanel measures, so the computed
// panel width follows a change made here.
constexpr Vector2 RowSize{300, 420};

// Both row kinds share one layout; a kart-parts row differs in its context and in a second,
// smaller sprite at the same centre. The item context goes on the root because InfoItemCreator
// looks for it there.
void BuildRow(GameObject& root, bool kartParts) {
    Rect(&root)->sizeDelta = RowSize;
    if (kartParts)
        root.AddComponent<Contexts::KartPartsInfoItem>();
    else
        root.AddComponent<Contexts::SimpleInfoItem>();
    root.AddComponent<UI::Image>();
    Bound<UI::Text>(root, "Title", "TitleLabel", "text", {0, 170}, {280, 60});
    Bound<UI::Image>(root, "Sprite", "SpriteItem", "sprite", {0, 20}, {220, 220});
    if (kartParts) Bound<UI::Image>(root, "KartSprite", "KartSprite", "sprite", {0, 20}, {160, 120});
    GameObject* rarity = Child(root, "Rarity", {0, -110}, {280, 50});
    ShowWhen(rarity, "IsRarityImageNeeded");
    Bound<UI::Image>(*rarity, "Background", "RarityColor", "color", {0, 0}, {280, 50});
    Bound<UI::Text>(*rarity, "Label", "RarityLabelText", "text", {0, 0}, {260, 50});
    GameObject* reward = Child(root, "RewardGroup", {0, -170}, {280, 60});
    ShowWhen(reward, "IsRewardGroupNeeded");
    // The amount spans x from -120 to 60 and the icon from 62 to 118, so they sit side by side
    // without overlapping.
    Bound<UI::Text>(*reward, "Amount", "ContentLabel", "text", {-30, 0}, {180, 60});
    Bound<UI::Image>(*reward, "Icon", "CurrencyIconSprite", "sprite", {90, 0}, {56, 56});
}

// Hands the context the parts its methods work on: the currency sprites, the panel to resize, the
// row container, the sample row and the loader.
void BuildInfoNotificationDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* dim = root.AddComponent<UI::Image>();
    dim->color = Engine::Color(0, 0, 0, 0.6f);
    auto* context = root.AddComponent<InfoNotificationDialogContext>();
    context->coinsSprite = UI::MakeSprite("icon_coins", 64, 64);
    context->keysCurrencySprite = UI::MakeSprite("icon_keys", 64, 64);

    GameObject* panel = Child(root, "InfoPanel", {0, 0}, {900, 760});
    panel->AddComponent<UI::Image>();
    context->infoPanel = Rect(panel);
    Bound<UI::Text>(*panel, "Title", "TitleLabel", "text", {0, 320}, {860, 90});

    GameObject* items = Child(*panel, "Items", {0, 30}, {860, RowSize.y});
    auto* layout = items->AddComponent<UI::HorizontalLayoutGroup>();
    // Read back by ChangeWidthPanel, so the gap between rows and the panel width stay in step.
    layout->spacing = 20;
    context->shopItemsContainer = layout;
    // Never shown: the measure of one row.
    GameObject* sample = Child(*panel, "ItemSample", {0, 0}, RowSize);
    sample->SetActive(false);
    context->shopItemPref = Rect(sample);

    GameObject* buttons = Child(*panel, "Buttons", {0, -290}, {860, 120});
    ShowWhen(buttons, "IsActiveConfirmButtons");
    UI::Button* decline = MakeButton(*buttons, "DeclineButton", {-220, 0}, {360, 110});
    OnClick(decline, context, &InfoNotificationDialogContext::OnDeclineClick);
    UI::Button* confirm = MakeButton(*buttons, "ConfirmButton", {220, 0}, {360, 110});
    Bound<UI::Text>(*confirm->gameObject(), "PriceText", "PriceButtonText", "text", {0, 0}, {240, 100});
    GameObject* priceImage = Child(*confirm->gameObject(), "PriceImage", {-100, 0}, {64, 64});
    priceImage->AddComponent<UI::Image>()->raycastTarget = false;
    auto* spriteBinding = priceImage->AddComponent<Binding::PropertyBinding>();
    spriteBinding->viewModelPropertyName = "PriceSprite";
    spriteBinding->viewPropertyName = "sprite";
    ShowWhen(priceImage, "IsPriceImageNeeded");
    OnClick(confirm, context, &InfoNotificationDialogContext::OnConfirmClick);

    // Placed outside Buttons, so it can appear while that group is hidden: from the start in an
    // Info popup, or after the wait that follows a confirmation.
    UI::Button* close = MakeButton(*panel, "CloseButton", {410, 340}, {80, 80});
    ShowWhen(close->gameObject(), "IsActiveCloseButton");
    OnClick(close, context, &InfoNotificationDialogContext::OnDeclineClick);

    // Sits in the middle of the button row but outside the Buttons group, because OnConfirmClick
    // shows the loader and hides that group in the same step.
    GameObject* loader = Child(*panel, "Loader", {0, -290}, {360, 110});
    loader->AddComponent<UI::Text>()->gameObject()->AddComponent<Marvane::UI::LoadingDotsAnimation>();
    loader->SetActive(false);
    context->_loaderImage = loader;
}

}  // namespace

// Has no guard of its own against repeated calls; DialogViews::RegisterAll calls it behind its
// flag. The lambdas fix the row kind, since a template builder takes just the root.
void InfoNotificationDialogContext::RegisterTemplates() {
    UI::ViewTemplates::Register(DialogsTypes::ToString(DialogTypeId::InfoNotificationDialog), BuildInfoNotificationDialog);
    UI::ViewTemplates::Register(SimpleItemTemplate, [](GameObject& root) { BuildRow(root, false); });
    UI::ViewTemplates::Register(KartPartsItemTemplate, [](GameObject& root) { BuildRow(root, true); });
}

}  // namespace Marvane::Dialogs
