/*
 * Builds the shop's object trees in code and registers a builder function for each template name.
 * A builder takes a root object, adds children and components, and ties them to a context on the
 * root: values reach labels and pictures through properties bound by name, and presses go back
 * through onClick. Tile builders share BuildTile and section builders share BuildSectionBase; both
 * return the typed context so that the caller can fill in the references its own extras need. A
 * template can only be found by name once RegisterAll has run.
 */
#include "menus/ShopViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "menus/KartPartsItemContext.h"
#include "progression/CrazyDealsDiscountLabel.h"
#include "menus/ShopCategoryContext.h"
#include "menus/ShopDialogContext.h"
#include "menus/ShopItemContext.h"
#include "menus/ShopItemsCell.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/BattlePassOffer.h"

namespace Marvane::Contexts {

namespace {

using Engine::GameObject;
using Engine::Vector2;
namespace UI = Engine::UI;
using Marvane::Views::Bind;
using Marvane::Views::Child;
using Marvane::Views::Label;
using Marvane::Views::Rect;
using Marvane::Views::ShowWhen;
using Marvane::Views::Picture;

// A label whose text follows a view-model property. The property is named by a string, so renaming
// it in a context means changing the string here as well.
void BoundLabel(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, int fontSize,
                const std::string& property) {
    Bind(Label(parent, name, position, size, fontSize)->gameObject(), property, "text");
}

// What every tile shows: the pressable background, the picture, title, content, the price with
// its currency icon and the discount badge. The form spans `x` by `y` slots.
template <typename Form, typename Context>
Context* BuildTile(GameObject& root, int x, int y) {
    // A starting size that leaves out the gap between slots: a 2 by 1 tile gets 598 by 342.
    // FitInSlot later takes the cell size and the spacing to size the tile for its grid.
    Rect(&root)->sizeDelta = {299.0f * x, 342.0f * y};
    auto* form = root.AddComponent<Form>();
    // The arguments overwrite the spans set by the form's constructor, so the slots the form
    // claims agree with the size above.
    form->xNumberSlotsCount = x;
    form->yNumberSlotsCount = y;
    auto* context = root.AddComponent<Context>();
    // Lets code that holds only the form reach the view model through GetShopItemContext.
    form->shopItemContext = context;
    auto* background = root.AddComponent<UI::Image>();
    auto* button = root.AddComponent<UI::Button>();
    button->targetGraphic = background;
    // The handler keeps a Ref and asks it at press time, so a press that comes after the context
    // has gone does nothing instead of using a stale pointer.
    Engine::Ref<Context> ref(context);
    button->onClick.Subscribe([ref] {
        if (Context* tile = ref.Get()) tile->TryBuyItem();
    });
    // Bound on the root because the Button sits there. The spelling of the property is the lookup
    // key and must match the context's.
    Bind(&root, "IsInteractible", "interactable");
    Picture(root, "Sprite", {0, 40}, {200, 160}, "SpriteItem");
    BoundLabel(root, "Title", {0, 140}, {280, 50}, 28, "TitleLabel");
    BoundLabel(root, "Content", {0, -60}, {280, 50}, 30, "ContentLabel");
    GameObject* price = Child(root, "Price", {0, -130}, {260, 60});
    Picture(*price, "Icon", {-80, 0}, {50, 50}, "PriceSprite");
    BoundLabel(*price, "Label", {20, 0}, {180, 60}, 30, "PriceLabel");
    GameObject* discount = Child(root, "Discount", {100, 140}, {120, 60});
    // The badge takes no raycasts, so pointer hits on it go through to the tile's background and
    // its button.
    discount->AddComponent<UI::Image>()->raycastTarget = false;
    BoundLabel(*discount, "Label", {0, 0}, {120, 60}, 22, "DiscountLabel");
    // Hidden from the start and bound to no flag here; the context gets the object in order to
    // switch it.
    discount->SetActive(false);
    context->discountUpperImage = discount;
    // Both currency icons are handed over up front, while the Icon picture above shows whatever
    // PriceSprite yields.
    context->coinSprite = UI::MakeSprite("icon_coins");
    context->partsSprite = UI::MakeSprite("icon_keys");
    return context;
}

// The three plain tiles share one view model and differ only in form class and span: 1 by 1, 2 by
// 1 and 2 by 2.
void BuildSmallTile(GameObject& root) { BuildTile<SmallShopItemForm, SimpleShopItemContext>(root, 1, 1); }
void BuildMiddleTile(GameObject& root) { BuildTile<MiddleShopItemForm, SimpleShopItemContext>(root, 2, 1); }
void BuildBigTile(GameObject& root) { BuildTile<BigShopItemForm, SimpleShopItemContext>(root, 2, 2); }

// The common tile plus what a kart part needs: its kart picture, a purchased cover, a rarity badge
// and a deal mark.
void BuildSmallKartPartsTile(GameObject& root) {
    auto* context = BuildTile<SmallShopItemForm, KartPartsItemContext>(root, 1, 1);
    Picture(root, "Kart", {0, 40}, {220, 140}, "KartSprite");
    // The cover has the size of exactly one slot, so it fits only while this tile stays 1 by 1.
    GameObject* purchased = Child(root, "Purchased", {0, 0}, {299, 342});
    purchased->AddComponent<UI::Image>()->raycastTarget = false;
    ShowWhen(purchased, "IsPurchased");
    GameObject* rarities = Child(root, "Rarity", {0, 100}, {200, 40});
    using Enumerators::KartRarity;
    // The badges lie on the same spot and start hidden, so no more than one should be active at a
    // time. A rarity left out of this list gets no entry in rarityObjects and so no badge.
    for (KartRarity rarity : {KartRarity::Common, KartRarity::Rare, KartRarity::Epic, KartRarity::Legendary}) {
        GameObject* badge = Child(*rarities, std::string(Enumerators::EnumName(rarity)), {0, 0}, {200, 40});
        badge->AddComponent<UI::Image>()->raycastTarget = false;
        badge->SetActive(false);
        context->rarityObjects.push_back({rarity, {Engine::Ref<GameObject>(badge)}});
    }
    GameObject* crazyDeals = Child(root, "CrazyDealsLabel", {100, 140}, {120, 50});
    // The component sits on the outer object and is given the inner one, so the mark can be
    // switched off without deactivating the object that carries the component.
    GameObject* mark = Child(*crazyDeals, "Content", {0, 0}, {120, 50});
    mark->AddComponent<UI::Image>()->raycastTarget = false;
    crazyDeals->AddComponent<CrazyDealsDiscountLabel>()->content = mark;
}

// The common tile plus a purchased cover, a loader that starts hidden, and a start point for
// flying rewards.
void BuildSmallDailyBonusTile(GameObject& root) {
    auto* context = BuildTile<SmallShopItemForm, DailyBonusItemContext>(root, 1, 1);
    GameObject* purchased = Child(root, "Purchased", {0, 0}, {299, 342});
    purchased->AddComponent<UI::Image>()->raycastTarget = false;
    ShowWhen(purchased, "IsPurchased");
    GameObject* loader = Child(root, "Loader", {0, 0}, {100, 100});
    loader->AddComponent<UI::Image>()->raycastTarget = false;
    loader->SetActive(false);
    context->loader = loader;
    // An object without a graphic that only marks a position, here the centre of the tile's Sprite
    // at (0, 40).
    context->flyingStartPoint = Child(root, "FlyingStart", {0, 40}, {10, 10})->transform();
    TutorialHighlightObject::Tag(&root, TutorialSectionType::Shop, 0);
}

// Needs nothing beyond the common tile, so the returned context is dropped.
void BuildBigLootBoxTile(GameObject& root) { BuildTile<BigShopItemForm, LootBoxItemContext>(root, 2, 2); }

// The star pass stands in the row of sections, as wide as its picture.
void BuildBattlePassTile(GameObject& root) {
    auto* context = BuildTile<BigShopItemForm, Shop::BattlePassShopItemContext>(root, 2, 2);
    // This tile is a direct child of a layout row and not of a grid, so it carries a LayoutElement
    // for the row to read.
    root.AddComponent<UI::LayoutElement>();
    // Relies on the name "Sprite" that BuildTile gives the picture. The result is dereferenced at
    // once, so the two names must change together.
    context->itemImage = root.transform()->Find("Sprite")->gameObject()->GetComponent<UI::Image>();
}

// Only the component, with its default cell size and spacing; the tiles come later through Init.
void BuildGrid(GameObject& root) { root.AddComponent<ShopItemsCell>(); }

// A section: its title above, the grid laid out in a row below it.
template <typename Section>
Section* BuildSectionBase(GameObject& root) {
    Rect(&root)->sizeDelta = {700, 900};
    auto* layout = root.AddComponent<UI::HorizontalLayoutGroup>();
    layout->padding.top = 80;
    layout->spacing = 50;
    // Without forced expansion, spare room in the row is not shared out among the children.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    auto* section = root.AddComponent<Section>();
    GameObject* title = Child(root, "Title", {0, 0}, {600, 70});
    // Takes the title out of the row; otherwise the horizontal layout would place it beside the
    // grid like one more column.
    title->AddComponent<UI::LayoutElement>()->ignoreLayout = true;
    Bind(Label(*title, "Label", {0, 0}, {600, 70}, 34)->gameObject(), "TitleLabel", "text");
    return section;
}

void BuildSection(GameObject& root) { BuildSectionBase<ShopCategoryContext>(root); }

// The common section plus a countdown label and a loader, both kept out of the row by ignoreLayout
// for the same reason as the title.
void BuildDailyDealsSection(GameObject& root) {
    auto* section = BuildSectionBase<DailyDealsCategoryContext>(root);
    GameObject* timer = Child(root, "Time", {200, 0}, {260, 60});
    timer->AddComponent<UI::LayoutElement>()->ignoreLayout = true;
    Bind(Label(*timer, "Label", {0, 0}, {260, 60}, 28)->gameObject(), "UpdateTimeLabel", "text");
    GameObject* loader = Child(root, "Loader", {0, 0}, {120, 120});
    loader->AddComponent<UI::LayoutElement>()->ignoreLayout = true;
    loader->AddComponent<UI::Image>()->raycastTarget = false;
    section->loader = loader;
}

void BuildLootBoxSection(GameObject& root) {
    auto* section = BuildSectionBase<LootBoxCategoryContext>(root);
    // This section brings its own grid and hands it to the context, whereas the other two section
    // builders add none.
    GameObject* grid = Child(root, "Grid", {0, 0}, {700, 800});
    section->shopItemsCell = grid->AddComponent<ShopItemsCell>();
}

void BuildShopDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<Dialogs::ShopDialogContext>();
    GameObject* view = Child(root, "Scroll View", {0, -60}, {1800, 900});
    context->scroll = view->AddComponent<UI::ScrollRect>();
    GameObject* viewport = Child(*view, "Viewport", {0, 0}, {1800, 900});
    GameObject* content = Child(*viewport, "Content", {0, 0}, {1800, 900});
    // The group sits on the content, so its alpha and interactability act on the whole row of
    // sections at once.
    context->canvasGroup = content->AddComponent<UI::CanvasGroup>();
    auto* row = content->AddComponent<UI::HorizontalLayoutGroup>();
    row->spacing = 60;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    // The container is the object with the horizontal layout, so sections parented to it line up
    // from side to side, 60 apart.
    context->shopCategoryContainer = content->transform();
    // Only the template's name is stored; the builder for it is registered in RegisterAll.
    context->battlePassTemplate = Dialogs::ShopDialogContext::BattlePassItemTemplate;
    GameObject* loader = Child(root, "Loader", {0, 0}, {160, 160});
    loader->AddComponent<UI::Image>()->raycastTarget = false;
    context->loader = loader;
}

void BuildShopLoaderDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<Dialogs::ShopLoaderDialogContext>();
    // Black at half opacity over the whole stretched root, so the screen behind stays visible but
    // dimmed.
    root.AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.5f);
    Child(root, "Loader", {0, 0}, {160, 160})->AddComponent<UI::Image>()->raycastTarget = false;
}

}  // namespace

void ShopViews::RegisterAll() {
    // The flag lives as long as the program, so the builders are registered once however many
    // callers ask.
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Dialogs::DialogsTypes::DialogTypeId;
    using Dialogs::DialogsTypes::ToString;
    // Dialogs are keyed by the text of their type id, the other templates by constants of the
    // context classes. Using the constants keeps the registered name and the requested name from
    // drifting apart.
    UI::ViewTemplates::Register(ToString(DialogTypeId::ShopDialog), BuildShopDialog);
    UI::ViewTemplates::Register(ToString(DialogTypeId::ShopLoaderDialog), BuildShopLoaderDialog);
    UI::ViewTemplates::Register(Dialogs::ShopDialogContext::DefaultCategoryTemplate, BuildSection);
    UI::ViewTemplates::Register(Dialogs::ShopDialogContext::DailyDealsCategoryTemplate, BuildDailyDealsSection);
    UI::ViewTemplates::Register(Dialogs::ShopDialogContext::LootBoxCategoryTemplate, BuildLootBoxSection);
    UI::ViewTemplates::Register(ShopCategoryContext::GridTemplate, BuildGrid);
    UI::ViewTemplates::Register(ShopCategoryContext::SmallItemTemplate, BuildSmallTile);
    UI::ViewTemplates::Register(ShopCategoryContext::MediumItemTemplate, BuildMiddleTile);
    UI::ViewTemplates::Register(ShopCategoryContext::BigItemTemplate, BuildBigTile);
    UI::ViewTemplates::Register(ShopCategoryContext::SmallKartPartsItemTemplate, BuildSmallKartPartsTile);
    UI::ViewTemplates::Register(ShopCategoryContext::SmallDailyBonusItemTemplate, BuildSmallDailyBonusTile);
    UI::ViewTemplates::Register(LootBoxCategoryContext::LootBoxItemTemplate, BuildBigLootBoxTile);
    UI::ViewTemplates::Register(Dialogs::ShopDialogContext::BattlePassItemTemplate, BuildBattlePassTile);
}

}  // namespace Marvane::Contexts
