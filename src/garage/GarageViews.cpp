/*
 * Builds the garage's object trees in code: the templates for cards, slots, bars and rows, the
 * dialogs, and the stage on which karts and drivers are rendered for preview. The builders add
 * components, join them by pointer where one has to reach another, and tie the rest to view model
 * properties by name through Bind and ShowWhen. RegisterTemplates hands the builders to
 * ViewTemplates under their names, once however often it is called. A preview camera and the image
 * that shows its picture meet only through the name of a render texture, so both sides have to be
 * given the same one.
 */
#include "garage/GarageViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/widgets/RenderTextureWidgets.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/BaseCardItemContext.h"
#include "garage/CameraVirtualBox.h"
#include "garage/CurrentKartActionButtonContext.h"
#include "garage/CurrentKartDialogContext.h"
#include "garage/CurrentKartFavouriteButtonContext.h"
#include "garage/DialogDrag.h"
#include "garage/Driver3DRendererContext.h"
#include "garage/DriverAnimator.h"
#include "garage/DriverObjectSelector.h"
#include "garage/DriverViews.h"
#include "garage/GainKartPartsAnimation.h"
#include "garage/GarageDialogContext.h"
#include "garage/Kart3dRendererContext.h"
#include "garage/KartCardDataBinder.h"
#include "garage/KartCardUpgraderContext.h"
#include "garage/KartCardsContainerContext.h"
#include "garage/KartCartItemContext.h"
#include "garage/KartTypeToggle.h"
#include "garage/KartVehicleStatContainerContext.h"
#include "garage/SkinViews.h"
#include "garage/UIKartRotator.h"
#include "garage/PerksGroup.h"
#include "garage/PerksInfoDialogContext.h"
#include "garage/UpgradeKartPopupDialogContext.h"
#include "app/widgets/InterfaceWidgets.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Garage {

using Engine::GameObject;
using Marvane::Views::Bind;
using Marvane::Views::Child;
using Marvane::Views::Rect;
using Marvane::Views::ShowWhen;
using Marvane::Views::Picture;

namespace {

// Frame with the glow behind a horizontally filled bar, the symbol and the "held/needed" text.
void BuildGainBar(GameObject& root) {
    Rect(&root)->sizeDelta = {360, 60};
    auto* bar = root.AddComponent<UI::GainKartPartsAnimation>();
    GameObject* frame = Child(root, "Frame", {0, 0}, {360, 60});
    GameObject* glowObject = Child(*frame, "Glow", {0, 0}, {380, 80});
    auto* glow = glowObject->AddComponent<Engine::UI::Image>();
    glow->raycastTarget = false;
    ShowWhen(glowObject, "FullParts");
    GameObject* fillObject = Child(*frame, "Fill", {0, 0}, {340, 40});
    auto* fill = fillObject->AddComponent<Engine::UI::Image>();
    fill->type = Engine::UI::Image::Type::Filled;
    fill->fillMethod = Engine::UI::Image::FillMethod::Horizontal;
    // The amount is not bound to a property as it is on the cards: the bar starts empty, and the
    // animation component gets the image itself to work on.
    fill->SetFillAmount(0);
    fill->raycastTarget = false;
    Bind(fillObject, "RarityColor", "color");
    GameObject* icon = Child(*frame, "TypeIcon", {-200, 0}, {60, 60});
    icon->AddComponent<Engine::UI::Image>()->raycastTarget = false;
    Bind(icon, "BarTypeSprite", "sprite");
    GameObject* text = Marvane::Views::Label(*frame, "ProgressText", {0, 0}, {300, 50}, 30)->gameObject();
    Bind(text, "ProgressText", "text");
    // The component was added to the root before these parts existed, so its pointers are filled
    // in at the end.
    bar->_progressBarParent = frame->transform();
    bar->_fillerBack = glow;
    bar->_progressBar = fill;
}

// The item a template instance shows; its context is attached after the builder ran, so it is
// looked up when needed.
template <typename Item>
Item* ItemOf(const Engine::Ref<GameObject>& root) {
    GameObject* go = root.Get();
    auto* context = go ? go->GetComponent<Binding::TemplateContext>() : nullptr;
    // Null comes back when the root is gone, has no context or shows an item of another type, so a
    // caller has to check the result before using it.
    return context ? dynamic_cast<Item*>(context->GetViewModel()) : nullptr;
}

// Makes `target` a button that calls `handler` on the item `root` shows. The item is looked up at
// the moment of the press and not when the template is built, since no item is attached yet at
// that point. If the lookup finds no item of the type `Item`, the press does nothing.
template <typename Item>
void OnPress(GameObject& root, GameObject* target, void (Item::*handler)()) {
    // A picture already on the object is reused as the button's graphic; a bare object gets a new
    // image.
    auto* image = target->GetComponent<Engine::UI::Image>();
    if (!image) image = target->AddComponent<Engine::UI::Image>();
    auto* button = target->AddComponent<Engine::UI::Button>();
    button->targetGraphic = image;
    Engine::Ref<GameObject> ref(&root);
    button->onClick.Subscribe([ref, handler] {
        if (Item* item = ItemOf<Item>(ref)) (item->*handler)();
    });
}

// The perk-progress bar riding on a card; its bindings find the upgrader before the card.
void BuildUpgrader(GameObject& card) {
    GameObject* root = Child(card, "Upgrader", {0, -150}, {300, 40});
    // The component has to sit on this root. The bar below uses the names IsShowFillBar and
    // FilledPercent, which the card's own parts bar uses too, and only the nearer component keeps
    // the two bars apart.
    root->AddComponent<Contexts::KartCardUpgraderContext>();
    GameObject* bar = Child(*root, "Bar", {0, 0}, {300, 40});
    ShowWhen(bar, "IsShowFillBar");
    GameObject* glow = Picture(*bar, "Glow", {0, 0}, {320, 56}, "")->gameObject();
    ShowWhen(glow, "IsShowGlow");
    auto* fill = Picture(*bar, "Fill", {0, 0}, {300, 40}, "");
    fill->type = Engine::UI::Image::Type::Filled;
    fill->fillMethod = Engine::UI::Image::FillMethod::Horizontal;
    Bind(fill->gameObject(), "FilledPercent", "fillAmount");
    Bind(fill->gameObject(), "FillColor", "color");
    Bind(Marvane::Views::Label(*bar, "BarLabel", {0, 0}, {280, 36}, 24)->gameObject(), "BarLabel", "text");
    // The indicator hangs beside the bar and not inside it, so it can be shown while the bar is
    // hidden.
    GameObject* indicator = Picture(*root, "UpgradeIndicator", {170, 0}, {40, 40}, "UpgradeIndicator")->gameObject();
    ShowWhen(indicator, "IsActiveUpgradedIndicator");
}

// Builds the card from back to front, since later children are drawn over earlier ones. The parts
// bar, the level bar, the squad button and the upgrader all share the place {0, -150}; what is
// seen there is decided by their show conditions, so a change to one condition should be checked
// against the others.
void BuildKartCard(GameObject& root) {
    Rect(&root)->sizeDelta = {320, 400};
    root.AddComponent<UI::KartCardDataBinder>();
    ShowWhen(&root, "IsActive");
    GameObject* background = Picture(root, "Background", {0, 0}, {320, 400}, "BackgroundImage")->gameObject();
    // The handler is taken from the base card type, so the press works for whatever kind of card
    // item the template shows.
    OnPress(root, background, &Contexts::BaseCardItemContext::OnClicked);
    GameObject* frame = Picture(root, "Frame", {0, 0}, {320, 400}, "FrameImage")->gameObject();
    Bind(frame, "FrameColor", "color");
    Picture(root, "Platform", {0, -40}, {260, 80}, "PlatformImage");
    Picture(root, "KartImage", {0, 20}, {280, 200}, "KartImage");
    GameObject* star = Picture(root, "Star", {-130, 170}, {48, 48}, "IsSelectedImage")->gameObject();
    ShowWhen(star, "IsSelected");
    ShowWhen(Picture(root, "Lock", {0, 20}, {80, 80}, "")->gameObject(), "IsLocked");
    GameObject* price = Picture(root, "Price", {0, -110}, {280, 60}, "PriceBackgroundImage")->gameObject();
    Picture(*price, "PriceIcon", {-110, 0}, {48, 48}, "PriceImage");
    Bind(Marvane::Views::Label(*price, "PriceLabel", {20, 0}, {200, 50}, 28)->gameObject(), "PriceLabel", "text");
    GameObject* partsBar = Child(root, "PartsBar", {0, -150}, {300, 24});
    ShowWhen(partsBar, "IsShowFillBar");
    // PartsBar is itself the filled image, with no frame around it, so its show condition and its
    // fill amount act on the same object.
    auto* partsFill = partsBar->AddComponent<Engine::UI::Image>();
    partsFill->type = Engine::UI::Image::Type::Filled;
    partsFill->fillMethod = Engine::UI::Image::FillMethod::Horizontal;
    partsFill->raycastTarget = false;
    Bind(partsBar, "FilledPercent", "fillAmount");
    ShowWhen(Picture(root, "LevelBar", {0, -150}, {300, 24}, "")->gameObject(), "IsShowLevelBar");
    GameObject* squad = Picture(root, "SquadButton", {0, -150}, {240, 60}, "SquadBackgroundImage")->gameObject();
    // An image receives presses only while it is a raycast target, and this one serves as a button
    // on top of the card's background, which has a press handler of its own.
    squad->GetComponent<Engine::UI::Image>()->raycastTarget = true;
    ShowWhen(squad, "IsShowSquadButton");
    // This handler belongs to KartCartItemContext, not to the base type, so with any other kind of
    // item the button does nothing.
    OnPress(root, squad, &Contexts::KartCartItemContext::OnSquadButtonClicked);
    Bind(Marvane::Views::Label(*squad, "SquadLabel", {0, 0}, {220, 50}, 26)->gameObject(), "SquadLabel", "text");
    TutorialHighlightObject::Tag(squad, TutorialSectionType::Garage, 3);
    // Has to come before the lookup below, which relies on this call having made a child named
    // exactly "Upgrader".
    BuildUpgrader(root);
    // The tutorial lifts the upgrader alone; a press on it is a press on the card. No image of
    // its own, so it takes only the presses on its bar and marks.
    GameObject* upgrader = root.transform()->Find("Upgrader")->gameObject();
    // OnPress would not do here: it adds an image to an object that has none. The listener
    // therefore repeats its lookup by hand.
    auto* upgraderPress = upgrader->AddComponent<Engine::UI::Button>();
    Engine::Ref<GameObject> card(&root);
    upgraderPress->onClick.Subscribe([card] {
        if (auto* item = ItemOf<Contexts::BaseCardItemContext>(card)) item->OnClicked();
    });
}

// An empty or filled squad place, with the same 320 by 400 as a kart card, so both kinds take
// equal room when a list mixes them.
void BuildSquadSlot(GameObject& root) {
    Rect(&root)->sizeDelta = {320, 400};
    ShowWhen(&root, "IsActive");
    GameObject* background = Picture(root, "Background", {0, 0}, {320, 400}, "BackgroundImage")->gameObject();
    OnPress(root, background, &Contexts::BaseCardItemContext::OnClicked);
    // The mark in the middle ignores the pointer, so a press on it lands on the background behind
    // it.
    Child(root, "Active", {0, 0}, {120, 120})->AddComponent<Engine::UI::Image>()->raycastTarget = false;
}


// A toggle with its background and kart pictures and its type's text, off at the start.
template <typename Toggle>
Toggle* TypeToggle(GameObject& parent, const std::string& name, Engine::Vector2 position, Enumerators::KartTypeId type) {
    GameObject* go = Child(parent, name, position, {200, 90});
    auto* background = go->AddComponent<Engine::UI::Image>();
    auto* toggle = go->AddComponent<Engine::UI::Toggle>();
    toggle->targetGraphic = background;
    // Set without notifying, so building the view does not run any toggle listener.
    toggle->SetIsOnWithoutNotify(false);
    auto* custom = go->AddComponent<Toggle>();
    custom->KartTypeId = type;
    custom->backgroundImage = background;
    custom->backgroundActiveSprite = Engine::UI::MakeSprite("toggle_type_on");
    custom->backgroundDefaultSprite = Engine::UI::MakeSprite("toggle_type_off");
    custom->kartImage = Picture(*go, "KartImage", {-50, 0}, {80, 60}, "");
    // The enum's name serves both as the shown text and as part of the picture names: for a type
    // named "Sport" the pictures are "toggle_Sport_on" and "toggle_Sport_off". Renaming an enum
    // value therefore changes which sprites are asked for.
    const std::string typeName(Enumerators::EnumName(type));
    custom->kartActiveSprite = Engine::UI::MakeSprite("toggle_" + typeName + "_on");
    custom->kartDefaultSprite = Engine::UI::MakeSprite("toggle_" + typeName + "_off");
    custom->kartText = Marvane::Views::Label(*go, "Text", {40, 0}, {110, 60}, 26);
    custom->kartText->text = typeName;
    return custom;
}

// A scroll view with its viewport and content; the content is returned.
GameObject* Scroller(GameObject& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                     Engine::UI::ScrollRect** scrollOut) {
    // View, viewport and content all start at the same size. The caller puts its list under the
    // returned content, which lies inside the viewport.
    GameObject* view = Child(parent, name, position, size);
    auto* scroll = view->AddComponent<Engine::UI::ScrollRect>();
    scroll->vertical = false;
    GameObject* viewport = Child(*view, "Viewport", {0, 0}, size);
    GameObject* content = Child(*viewport, "Content", {0, 0}, size);
    scroll->viewport = Rect(viewport);
    scroll->content = Rect(content);
    // Callers with no use for the scroll component pass null.
    if (scrollOut) *scrollOut = scroll;
    return content;
}

void BuildStatBar(GameObject& parent, const std::string& name, Engine::Vector2 position,
                  StaticDatas::Karts::KartVehicleStatId stat) {
    GameObject* root = Child(parent, name, position, {520, 50});
    auto* bar = root->AddComponent<Contexts::KartVehicleStatContainerContext>();
    bar->statId = stat;
    bar->statIndicatorFirstDisable = Engine::UI::MakeSprite("stat_first_off");
    bar->statIndicatorFirstEnable = Engine::UI::MakeSprite("stat_first_on");
    bar->statIndicatorDisable = Engine::UI::MakeSprite("stat_off");
    bar->statIndicatorEnable = Engine::UI::MakeSprite("stat_on");
    bar->statIndicatorLastDisable = Engine::UI::MakeSprite("stat_last_off");
    bar->statIndicatorLastEnable = Engine::UI::MakeSprite("stat_last_on");
    Bind(Marvane::Views::Label(*root, "StatName", {-170, 0}, {180, 44}, 24)->gameObject(), "StatName", "text");
    // Segments run from left to right in steps of 30: the first stands at x = -50, the second at
    // -20, and with a width of 26 a gap of 4 stays between them. They are pushed in the same
    // order, so items[i] is the object "Segment" + i.
    for (int i = 0; i < GarageViews::StatSegments; ++i) {
        auto* segment = Picture(*root, "Segment" + std::to_string(i), {-50.0f + 30.0f * static_cast<float>(i), 0}, {26, 30}, "");
        bar->items.push_back(Contexts::KartVehicleIndicatorItem{Engine::Ref<Engine::UI::Image>(segment)});
    }
}

// A button whose presses reach `handler` on the view model component `target` while it lives.
template <typename Target>
Engine::UI::Button* PressTo(GameObject* go, Target* target, void (Target::*handler)()) {
    auto* image = go->GetComponent<Engine::UI::Image>();
    // Objects made by a plain Child call, such as the squad arrows, have no image yet; the button
    // needs one to be seen and pressed.
    if (!image) image = go->AddComponent<Engine::UI::Image>();
    auto* button = go->AddComponent<Engine::UI::Button>();
    button->targetGraphic = image;
    Engine::Ref<Target> ref(target);
    button->onClick.Subscribe([ref, handler] {
        if (Target* t = ref.Get()) (t->*handler)();
    });
    return button;
}

void BuildActionButton(GameObject& root, Contexts::CurrentKartDialogContext& screen) {
    GameObject* go = Child(root, "ActionButton", {560, -300}, {420, 120});
    auto* button = go->AddComponent<Contexts::CurrentKartActionButtonContext>();
    button->buttonCanBuyImage = Engine::UI::MakeSprite("button_green");
    button->buttonCannotBuyImage = Engine::UI::MakeSprite("button_grey");
    button->buttonCannotUnlockImage = Engine::UI::MakeSprite("button_locked");
    button->buttonSoftCurrencyIcon = Engine::UI::MakeSprite("icon_coins");
    button->buttonPartsIcon = Engine::UI::MakeSprite("icon_parts");
    button->buttonUpgradeIcon = Engine::UI::MakeSprite("icon_upgrade");
    // IsActive hides only Body. The outer object, which carries the context, stays active, so the
    // context can show the button again.
    GameObject* body = Child(*go, "Body", {0, 0}, {420, 120});
    ShowWhen(body, "IsActive");
    Bind(body, "BackgroundImage", "sprite");
    // Body was created bare, so this call also adds the image that the sprite binding above works
    // on.
    Engine::UI::Button* press = PressTo(body, button, &Contexts::CurrentKartActionButtonContext::OnButtonClicked);
    // The garage lesson's assembly, and the perks lesson's upgrade on the same button.
    TutorialHighlightObject::Tag(go, TutorialSectionType::Garage, 2);
    TutorialHighlightObject::Tag(body, TutorialSectionType::Perks, 1);
    Bind(press->gameObject(), "Interactable", "interactable");
    // Icon and locker share one place but have separate conditions, so the view model has to keep
    // ShowIcon and ShowLockerIcon from being true together if only one is to be seen.
    GameObject* icon = Picture(*body, "Icon", {-150, 0}, {70, 70}, "Icon")->gameObject();
    ShowWhen(icon, "ShowIcon");
    ShowWhen(Picture(*body, "Locker", {-150, 0}, {70, 70}, "")->gameObject(), "ShowLockerIcon");
    auto* text = Marvane::Views::Label(*body, "Text", {30, 0}, {320, 100}, 34);
    Bind(text->gameObject(), "Text", "text");
    Bind(text->gameObject(), "TextColor", "color");
    // Besides its two bindings the label is handed to the component directly, so replacing the
    // label means setting this pointer as well.
    button->contentText = text;
    GameObject* loader = Picture(*body, "Loader", {170, 0}, {60, 60}, "")->gameObject();
    ShowWhen(loader, "IsLoading");
    screen.actionButtonContext = button;
}

// Builds the current-kart screen. The screen component is added first, because the parts made
// afterwards are stored in its fields or send their presses to it.
void BuildCurrentKartDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<Engine::UI::CanvasGroup>();
    auto* screen = root.AddComponent<Contexts::CurrentKartDialogContext>();

    // The drag surface lies beneath everything else, so presses reach the widgets first.
    screen->kartRotator = GarageViews::AddKartRotator(root, GarageViews::KartRenderTexture);

    GameObject* header = Child(root, "Header", {-560, 380}, {700, 200});
    Bind(Marvane::Views::Label(*header, "KartName", {0, 50}, {680, 110}, 46)->gameObject(), "KartName", "text");
    Bind(Marvane::Views::Label(*header, "KartType", {60, -50}, {300, 50}, 28)->gameObject(), "KartType", "text");
    Picture(*header, "KartTypeImage", {-120, -50}, {60, 60}, "KartTypeImage");
    auto* rarity = Marvane::Views::Label(*header, "KartRarity", {250, -50}, {200, 50}, 28);
    Bind(rarity->gameObject(), "KartRarity", "text");
    Bind(rarity->gameObject(), "KartRarityClr", "color");

    GameObject* stats = Child(root, "Stats", {-600, 60}, {560, 360});
    using StaticDatas::Karts::KartVehicleStatId;
    // Counts the bars to place them 60 apart: the first is at y = 150 and the sixth at 150 - 5 *
    // 60 = -150, which still fits the 360 high parent. A seventh bar would reach below it.
    int row = 0;
    for (auto [name, stat] : {std::pair{"Acceleration", KartVehicleStatId::Acceleration}, std::pair{"Speed", KartVehicleStatId::Speed},
                              std::pair{"Offroad", KartVehicleStatId::Offroad}, std::pair{"Durability", KartVehicleStatId::Durability},
                              std::pair{"Maneuverability", KartVehicleStatId::Maneuverability},
                              std::pair{"Damage", KartVehicleStatId::Damage}})
        BuildStatBar(*stats, std::string("Stat") + name, {0, 150.0f - 60.0f * static_cast<float>(row++)}, stat);

    GameObject* filters = Child(root, "Filters", {0, -200}, {1200, 90});
    GameObject* favourite = Child(*filters, "FavouriteToggle", {-450, 0}, {200, 90});
    auto* favouriteImage = favourite->AddComponent<Engine::UI::Image>();
    auto* favouriteToggle = favourite->AddComponent<Engine::UI::Toggle>();
    favouriteToggle->targetGraphic = favouriteImage;
    favouriteToggle->SetIsOnWithoutNotify(false);
    // The squad toggle is put together by hand because TypeToggle also wants a kart type and its
    // pictures. Its text is bound to SquadLabel instead of being fixed.
    auto* favouriteLook = favourite->AddComponent<::UI::Components::Toggles::ButtonBasedCustomToggle>();
    favouriteLook->backgroundImage = favouriteImage;
    favouriteLook->backgroundActiveSprite = Engine::UI::MakeSprite("toggle_squad_on");
    favouriteLook->backgroundDefaultSprite = Engine::UI::MakeSprite("toggle_squad_off");
    screen->favoriteToggle = favouriteLook;
    Bind(Marvane::Views::Label(*favourite, "SquadLabel", {0, 0}, {180, 60}, 28)->gameObject(), "SquadLabel", "text");
    screen->sportcarToggle = TypeToggle<UI::KartTypeToggle>(*filters, "SportToggle", {-200, 0}, Enumerators::KartTypeId::Sport);
    screen->offroadToggle = TypeToggle<UI::KartTypeToggle>(*filters, "OffroadToggle", {50, 0}, Enumerators::KartTypeId::Offroad);
    screen->battlecarToggle = TypeToggle<UI::KartTypeToggle>(*filters, "BattleToggle", {300, 0}, Enumerators::KartTypeId::Battle);

    // Filled in by Scroller; the screen keeps the scroll component itself, beside the card list
    // inside it.
    Engine::UI::ScrollRect* scroll = nullptr;
    GameObject* content = Scroller(root, "CardsScroll", {0, -400}, {1800, 260}, &scroll);
    GameObject* cards = Child(*content, "Cards", {0, 0}, {1800, 260});
    auto* layout = cards->AddComponent<Engine::UI::HorizontalLayoutGroup>();
    layout->spacing = 20;
    // Without this the layout would share out spare width among the cards and pull a short row
    // apart.
    layout->childForceExpandWidth = false;
    auto* list = cards->AddComponent<Contexts::KartCardsContainerContext>();
    // The binding goes on the object that already carries the container context, so the list of
    // items and the objects made for them belong together.
    GarageViews::AddCardList(*cards);
    screen->scrollRect = scroll;
    screen->kartCardsContainerContext = list;
    GameObject* arrows = Child(root, "SquadArrows", {0, -250}, {400, 80});
    ShowWhen(arrows, "IsFavourite");
    // The arrows lie outside the card list, so they are tied to its context by pointer. They are
    // shown by IsFavourite but act on the list.
    PressTo(Child(*arrows, "LeftArrow", {-150, 0}, {80, 80}), list, &Contexts::KartCardsContainerContext::MoveInSquadLeft);
    PressTo(Child(*arrows, "RightArrow", {150, 0}, {80, 80}), list, &Contexts::KartCardsContainerContext::MoveInSquadRight);

    BuildActionButton(root, *screen);
    // The group has exactly the place and size of the action button. It is switched off below,
    // which leaves the place to the button at first, and the screen gets a pointer to it.
    GameObject* perks = Child(root, "PerksGroup", {560, -300}, {420, 120});
    auto* group = perks->AddComponent<Contexts::PerksGroup>();
    // The slots stand at x = -140, 0 and 140. Names count from 1 and the vector from 0, so
    // perkItems[0] is "Slot1".
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = Child(*perks, "Slot" + std::to_string(i + 1), {-140.0f + 140.0f * static_cast<float>(i), 0},
                                 {120, 120});
        auto* item = slot->AddComponent<Contexts::PerkGroupItemContext>();
        // As with the action button, the context sits on the outer object and only Body is hidden,
        // so an inactive perk can become active again.
        GameObject* body = Child(*slot, "Body", {0, 0}, {120, 120});
        ShowWhen(body, "IsActive");
        Bind(body, "PerkSprite", "sprite");
        Bind(body, "PerkColor", "color");
        // This also gives Body the image that the perk's sprite and colour bindings need.
        PressTo(body, item, &Contexts::PerkGroupItemContext::OnClickPerk);
        GameObject* lock = Picture(*body, "Lock", {0, 0}, {60, 60}, "")->gameObject();
        // The lock has no show condition. It starts hidden, and the perk item receives the object
        // to switch it.
        lock->SetActive(false);
        item->_locked = lock;
        group->perkItems.push_back(item);
    }
    GameObject* bubble = Child(*perks, "Bubble", {0, 150}, {500, 120});
    // The bubble does not take presses, so it does not block what lies behind it while it is
    // shown.
    bubble->AddComponent<Engine::UI::Image>()->raycastTarget = false;
    group->descriptionText = Marvane::Views::Label(*bubble, "Text", {0, 0}, {480, 100}, 28);
    group->descriptionObject = bubble;
    // Starts hidden; the group holds both the bubble and its text.
    bubble->SetActive(false);
    perks->SetActive(false);
    screen->perksGroupContext = perks;
    screen->perksGroup = group;

    GameObject* starObject = Child(root, "FavouriteButton", {200, 380}, {80, 80});
    auto* star = starObject->AddComponent<Contexts::CurrentKartFavouriteButtonContext>();
    star->offImage = Engine::UI::MakeSprite("star_off");
    star->onImage = Engine::UI::MakeSprite("star_on");
    GameObject* starBody = Child(*starObject, "Star", {0, 0}, {80, 80});
    // Only the star picture is hidden, never the object that carries its context.
    ShowWhen(starBody, "ShowButton");
    Bind(starBody, "Image", "sprite");
    PressTo(starBody, star, &Contexts::CurrentKartFavouriteButtonContext::OnButtonClicked);
    screen->favouriteButton = star;

    Marvane::Views::Button(root, "SkinsButton", {800, 380}, {200, 100}, screen,
                           &Contexts::CurrentKartDialogContext::OnSkinsButtonClicked);

    GameObject* handle = Child(root, "GarageHandle", {0, -520}, {300, 60});
    // The handle needs a graphic for the pointer to hit; without one a drag could not begin on it.
    handle->AddComponent<Engine::UI::Image>();
    auto* drag = handle->AddComponent<Contexts::DialogDrag>();
    // The drag object is the handle's own rect, not the root of the dialog.
    drag->dragObject = Rect(handle);
}

// Builds the garage screen for GarageDialogContext, which finds its toggles, card list and grid
// through the fields set here.
void BuildGarageDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<Engine::UI::CanvasGroup>();
    auto* screen = root.AddComponent<Contexts::GarageDialogContext>();
    GameObject* filters = Child(root, "Filters", {0, 440}, {900, 90});
    // All three toggles are built switched off, so unless one is turned on before the screen is
    // initialised, its first filter lists no kart type.
    screen->sportcarToggle = TypeToggle<UI::KartTypeToggleInGarage>(*filters, "SportToggle", {-300, 0}, Enumerators::KartTypeId::Sport);
    screen->offroadToggle = TypeToggle<UI::KartTypeToggleInGarage>(*filters, "OffroadToggle", {0, 0}, Enumerators::KartTypeId::Offroad);
    screen->battlecarToggle = TypeToggle<UI::KartTypeToggleInGarage>(*filters, "BattleToggle", {300, 0}, Enumerators::KartTypeId::Battle);
    GameObject* content = Scroller(root, "GridScroll", {0, -60}, {1800, 860}, nullptr);
    GameObject* gridObject = Child(*content, "Grid", {0, 0}, {1800, 860});
    auto* grid = gridObject->AddComponent<Engine::UI::GridLayoutGroup>();
    // SetCellSize divides the height by constraintCount, taking it as a number of rows. With a
    // fixed column count it would divide by the wrong number.
    grid->constraint = Engine::UI::GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 3;
    grid->spacing = {20, 20};
    grid->padding.top = 20;
    grid->padding.bottom = 20;
    // Only the width of 180 lasts: SetCellSize keeps x and replaces the height each time the
    // screen is enabled.
    grid->cellSize = {180, 230};
    auto* list = gridObject->AddComponent<Contexts::KartCardsContainerContext>();
    GarageViews::AddCardList(*gridObject);
    screen->kartCardsContainerContext = list;
    screen->gridLayoutGroup = grid;
}

// The upgrade popup: the perk's card, the price and confirm button (buy mode), the unequip button
// (unequip mode) and the decline button.
void BuildUpgradeKartPopupDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<Engine::UI::CanvasGroup>();
    auto* popup = root.AddComponent<Contexts::UpgradeKartPopupDialogContext>();
    GameObject* main = Child(root, "Main", {0, 0}, {900, 700});
    main->AddComponent<Engine::UI::Image>();
    popup->title = Marvane::Views::Label(*main, "Title", {0, 290}, {800, 80}, 44);
    GameObject* perkObject = Child(*main, "Perk", {0, 120}, {800, 240});
    // The context sits on the parent of the icon and the two labels, so that their bindings can
    // find it above them.
    auto* perk = perkObject->AddComponent<Contexts::PerkItemContext>();
    Picture(*perkObject, "PerkIcon", {-300, 0}, {160, 160}, "PerkSprite");
    Bind(Marvane::Views::Label(*perkObject, "PerkLabel", {80, 70}, {560, 60}, 36)->gameObject(), "PerkLabel", "text");
    Bind(Marvane::Views::Label(*perkObject, "Description", {80, -30}, {560, 140}, 28)->gameObject(), "DescriptionLabel",
         "text");
    popup->perkItem = perk;
    popup->warning = Marvane::Views::Label(*main, "Warning", {0, -60}, {800, 100}, 30);

    // Confirm and unequip take the same place. Each goes into the list of its own mode, so the
    // popup can show one and hide the other; a new object that belongs to one mode has to be added
    // to that list too.
    Engine::UI::Button* confirm = Marvane::Views::Button(*main, "ConfirmButton", {180, -240}, {320, 110}, popup,
                                                         &Contexts::UpgradeKartPopupDialogContext::OnConfirmButtonClick);
    Bind(confirm->gameObject(), "ConfirmClr", "color");
    Bind(Marvane::Views::Label(*confirm->gameObject(), "Price", {40, 0}, {200, 80}, 34)->gameObject(), "PriceLabel", "text");
    Picture(*confirm->gameObject(), "CurrencyIcon", {-100, 0}, {60, 60}, "");
    popup->purchaseObjects.push_back(confirm->gameObject());
    // Both action buttons get a LoadingButton, and the popup holds them in one list, confirm first
    // and unequip second, whatever the mode.
    popup->loadingButtons.push_back(confirm->gameObject()->AddComponent<LoadingButton>());

    Engine::UI::Button* unequip = Marvane::Views::Button(*main, "UnequipButton", {180, -240}, {320, 110}, popup,
                                                         &Contexts::UpgradeKartPopupDialogContext::OnUnequipButtonClick);
    popup->unequipObjects.push_back(unequip->gameObject());
    popup->loadingButtons.push_back(unequip->gameObject()->AddComponent<LoadingButton>());

    // Decline belongs to neither mode list and has no loading state; its show condition alone
    // decides whether it is seen.
    Engine::UI::Button* decline = Marvane::Views::Button(*main, "DeclineButton", {-180, -240}, {320, 110}, popup,
                                                         &Contexts::UpgradeKartPopupDialogContext::OnDeclineButtonClick);
    ShowWhen(decline->gameObject(), "IsActiveDeclineBtn");
}

// A row of the perks screen: icon, name, the whole row a button.
void BuildPerksInfoRow(GameObject& root) {
    Rect(&root)->sizeDelta = {800, 120};
    root.AddComponent<Engine::UI::Image>();
    auto* button = root.AddComponent<Engine::UI::Button>();
    // The button uses the image on the same object, which spans all 800 by 120 of the row, so a
    // press anywhere on the row counts.
    button->targetGraphic = root.GetComponent<Engine::UI::Image>();
    // A row has no bindings: the view gets pointers to its icon, title and button, and its content
    // has to be set through them.
    auto* row = root.AddComponent<Contexts::PerksInfoItemView>();
    row->_icon = Picture(root, "Icon", {-320, 0}, {100, 100}, "");
    row->_title = Marvane::Views::Label(root, "Title", {60, 0}, {600, 100}, 34);
    row->_button = button;
}

// The perks screen: the list of rows and the back button.
void BuildPerksInfoDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<Engine::UI::CanvasGroup>();
    auto* screen = root.AddComponent<Contexts::PerksInfoDialogContext>();
    GameObject* content = Scroller(root, "PerksScroll", {0, -40}, {900, 900}, nullptr);
    GameObject* list = Child(*content, "Perks", {0, 0}, {900, 900});
    auto* layout = list->AddComponent<Engine::UI::VerticalLayoutGroup>();
    layout->spacing = 10;
    layout->childForceExpandHeight = false;
    // No rows are made here. They have a template of their own, and this transform is handed over
    // as their parent.
    screen->_perksParent = list->transform();
    Marvane::Views::Button(root, "BackButton", {-800, 440}, {160, 100}, screen,
                           &Contexts::PerksInfoDialogContext::OnBackBtnClick);
}

// A kart model is a body with a box collider of 2 by 1 by 3. The centre is raised by half the
// height, so the box reaches from y = 0 to y = 1 and stands on its root's origin. The collider
// gives the camera fit's probes something to hit.
void BuildKartModel(GameObject& root) {
    GameObject* body = GameObject::Create("Body", root.transform());
    auto* box = body->AddComponent<Engine::BoxCollider>();
    box->SetSize({2, 1, 3});
    box->SetCenter({0, 0.5f, 0});
}

}  // namespace

Contexts::UIKartRotator* GarageViews::AddKartRotator(GameObject& root, const char* renderTexture) {
    GameObject* rotatorObject = Marvane::Views::Stretched(root, "Rotator");
    // The image has alpha 0: it draws nothing, yet as a graphic it still catches the pointer over
    // the whole stretched area, which the rotator needs for drags.
    rotatorObject->AddComponent<Engine::UI::Image>()->color = Engine::Color(1, 1, 1, 0);
    auto* rotator = rotatorObject->AddComponent<Contexts::UIKartRotator>();
    GameObject* background = Child(*rotatorObject, "Background", {0, 0}, {1920, 1080});
    auto* preview = background->AddComponent<Engine::UI::RawImage>();
    // The preview lets the pointer through, so a drag over the kart's picture reaches the
    // rotator's own image.
    preview->raycastTarget = false;
    auto* apply = background->AddComponent<AutoApplyRenderTextureToImage>();
    // This has to be the texture name that the matching preview camera renders into, otherwise the
    // picture stays without content.
    apply->_renderTexture = Engine::AssetReference(renderTexture);
    apply->_rawImage = preview;
    rotator->_background = Rect(background);
    return rotator;
}

Binding::CollectionBinding* GarageViews::AddCardList(GameObject& container) {
    // Registered here as well, so the two card templates exist before the binding can ask for
    // them, whoever builds a list first.
    RegisterTemplates();
    auto* list = container.AddComponent<Binding::CollectionBinding>();
    list->viewModelPropertyName = "BaseItems";
    // Maps the kind of item to the template that shows it. The keys are plain strings that the
    // compiler does not compare with the class names, so renaming an item class or adding a kind
    // of card means changing this table by hand.
    list->templates = {{"KartCartItemContext", KartCardTemplate}, {"SquadCardItemContext", SquadSlotTemplate}};
    return list;
}

void GarageViews::RegisterTemplates() {
    static bool registered = false;
    if (registered) return;
    // Set before the work and not after it, so a registration that leads back here returns at
    // once.
    registered = true;
    Engine::UI::ViewTemplates::Register(UI::GainKartPartsAnimation::TemplateName, BuildGainBar);
    Engine::UI::ViewTemplates::Register(KartCardTemplate, BuildKartCard);
    Engine::UI::ViewTemplates::Register(SquadSlotTemplate, BuildSquadSlot);
    using Dialogs::DialogsTypes::DialogTypeId;
    // Dialogs are registered under the text of their type id, so the name is always taken from
    // ToString and not written out a second time.
    Engine::UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::CurrentKartDialog), BuildCurrentKartDialog);
    Engine::UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::GarageDialog), BuildGarageDialog);
    RegisterPerksScreen();
    Engine::UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::UpgradeKartPopupDialog),
                                        BuildUpgradeKartPopupDialog);
    SkinViews::RegisterTemplates();
    DriverViews::RegisterTemplates();
}

// Registers the screen together with its row, since the list is of no use without the row
// template. There is no once-only flag here: each call registers again, and RegisterTemplates
// calls it behind its own flag.
void GarageViews::RegisterPerksScreen() {
    Engine::UI::ViewTemplates::Register(Contexts::PerksInfoDialogContext::RowTemplate, BuildPerksInfoRow);
    Engine::UI::ViewTemplates::Register(
        Dialogs::DialogsTypes::ToString(Dialogs::DialogsTypes::DialogTypeId::PerksInfoDialog), BuildPerksInfoDialog);
}

void GarageViews::RegisterKartModels(Engine::SceneSystem& scenes) {
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    // Without static data no model is registered. A later call can make up for it, because names
    // already known are skipped.
    if (!staticData) return;
    // Gives every skin with a prefab name a model template. Several skins may name the same
    // prefab, and this runs again for each stage, so a name that already has a template is left
    // alone; a model registered earlier under that name is kept.
    for (const auto& kart : staticData->KartsData().KartsCollection())
        for (const auto& skin : kart.skins)
            if (!skin.prefab.empty() && !scenes.HasTemplate(skin.prefab)) scenes.RegisterTemplate(skin.prefab, BuildKartModel);
}

namespace {

// Makes a camera that renders into the named texture. The position is local to the parent and no
// rotation is set, so it looks straight ahead: from {0, 2, -9} the parent's origin lies 9 units in
// front and 2 below.
Engine::UI::Camera* PreviewCamera(GameObject& parent, const std::string& name, Engine::Vector3 position, float fieldOfView,
                                  const char* texture) {
    GameObject* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(position);
    auto* camera = go->AddComponent<Engine::UI::Camera>();
    camera->fieldOfView = fieldOfView;
    go->AddComponent<AutoApplyRenderTextureToCamera>()->_renderTexture = Engine::AssetReference(texture);
    return camera;
}

}  // namespace

// Far below the menus' other objects, so the camera fit's probes meet nothing but the model.
GameObject* GarageViews::BuildPreviewStage(Engine::Transform* parent) {
    // The models are registered before the stage exists, so their templates are ready when the
    // renderer first wants one. With no current engine this step is skipped and the stage is still
    // built.
    if (Engine::Engine* engine = Engine::Engine::Current()) RegisterKartModels(engine->Scenes());
    // Every reference is set before anything on the stage wakes.
    Engine::BuildScope scope;
    GameObject* stage = GameObject::Create("PreviewStage", parent);
    stage->transform()->SetLocalPosition({0, -1000, 0});

    GameObject* kartRoot = GameObject::Create("KartRenderer", stage->transform());
    // Models hang under a transform of their own, so they can be exchanged without touching the
    // object that carries the renderer.
    GameObject* kartParent = GameObject::Create("KartParent", kartRoot->transform());
    auto* renderer = kartRoot->AddComponent<Contexts::Kart3dRendererContext>();
    renderer->parent = kartParent->transform();
    Engine::UI::Camera* main = PreviewCamera(*stage, "KartCamera", {0, 2, -9}, 40, KartRenderTexture);
    // The skins camera looks at the showroom's centre slot as the kart camera looks at the model.
    Engine::UI::Camera* skins =
        PreviewCamera(*SkinViews::BuildShowroom(*stage), "SkinsCamera", {0, 2, -9}, 40, SkinsRenderTexture);
    // Built after the renderer and both cameras, because it needs pointers to all three.
    GameObject* fitObject = GameObject::Create("CameraFit", stage->transform());
    auto* fit = fitObject->AddComponent<Contexts::CameraVirtualBox>();
    fit->rendererContext = renderer;
    fit->Camera = main;
    fit->SkinsCamera = skins;
    fit->animationDuration = 0.3f;
    // These two repeat the field of view of 40 and the height of 2 given to the skins camera
    // above, so the values have to be changed in both places.
    fit->skinsCurrentFOV = 40;
    fit->skinsInitialY = 2;

    GameObject* driverRoot = GameObject::Create("DriverRenderer", stage->transform());
    // The driver stands 100 units to the side. Seen from the kart camera, 9 units back, that is
    // about 85 degrees off its axis and far outside its view, so driver and kart do not appear in
    // each other's picture.
    driverRoot->transform()->SetLocalPosition({100, 0, 0});
    PreviewCamera(*driverRoot, "DriverCamera", {0, 1.5f, -5}, 35, DriverRenderTexture);
    GameObject* driverObject = GameObject::Create("Driver", driverRoot->transform());
    auto* selector = driverObject->AddComponent<Contexts::DriverObjectSelector>();
    // Each suit gets its own child with its own animator, and the selector lists them in this
    // order. A new suit has to be added here to be selectable.
    for (Enumerators::DriverSuit suit : {Enumerators::DriverSuit::Suit1, Enumerators::DriverSuit::Suit2,
                                         Enumerators::DriverSuit::Suit3, Enumerators::DriverSuit::PredatorSkin}) {
        GameObject* suitObject = GameObject::Create(std::string(Enumerators::EnumName(suit)), driverObject->transform());
        suitObject->AddComponent<Engine::Animator>();
        Contexts::DriverSuitObject entry;
        entry.type = suit;
        entry.parts = std::vector<Engine::Ref<GameObject>>{Engine::Ref<GameObject>(suitObject)};
        entry.animator = suitObject->AddComponent<Contexts::DriverAnimator>();
        // The list takes a copy, so the entry has to be complete by now; a field set after this
        // line would not reach the selector.
        selector->suits.push_back(entry);
    }
    // Added once the selector has all its suits, and on the root, so the renderer stays apart from
    // the driver object it works on.
    driverRoot->AddComponent<Contexts::Driver3DRendererContext>()->Driver = selector;
    // Everything above hangs under this one object, so whoever holds it can move or remove the
    // whole stage at once.
    return stage;
}

}  // namespace Marvane::Garage
