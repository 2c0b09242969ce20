/*
 * Builds the matchmaking wait screen in code and registers it as the template for its dialog type.
 * The builder creates the screen's context component first, then each panel, and stores the
 * created parts in the context's fields, through which the context later drives them. Parts that
 * belong to a found match start hidden and are switched on by the context when members arrive.
 */
#include "netsession/matchmaking/MatchmakingViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "matchui/MatchWaitingTimer.h"
#include "menus/FrameScaleAnimation.h"
#include "netsession/matchmaking/MatchmakingLobbyItemAnimation.h"
#include "netsession/matchmaking/MatchmakingLobbyItemBinding.h"
#include "netsession/matchmaking/MatchmakingTips.h"
#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

namespace {

using Engine::GameObject;
using Engine::Vector2;
namespace UI = Engine::UI;
using Views::Bind;
using Views::Button;
using Views::ButtonLabel;
using Views::Child;
using Views::Label;
using Views::Picture;
using Views::Rect;

constexpr int kSlots = 20;

// Builds one player cell and hands its parts to the binding, which later shows a lobby item in it.
// Index 0 sits at x -900, y 120 and index 9 at x 900; index 13 is column 3 of the lower row, at x
// -300, y -120.
MatchmakingLobbyItemBinding* Slot(GameObject& parent, int index) {
    // Two rows of ten.
    const float x = -900.0f + 200.0f * static_cast<float>(index % 10);
    const float y = index < 10 ? 120.0f : -120.0f;
    GameObject* slot = Child(parent, "Slot" + std::to_string(index + 1), {x, y}, {180, 220});
    auto* binding = slot->AddComponent<MatchmakingLobbyItemBinding>();
    binding->backgroundImage = slot->AddComponent<UI::Image>();
    binding->frameImage = Picture(*slot, "Frame", {0, 0}, {180, 220});
    // Filled, so the frame can be drawn in part; the animation component below is given this same
    // image.
    binding->frameImage->type = UI::Image::Type::Filled;
    binding->kartImage = Picture(*slot, "Kart", {0, 20}, {160, 100});
    binding->helmetImage = Picture(*slot, "Helmet", {0, -50}, {60, 60});
    binding->playerName = Label(*slot, "PlayerName", {0, -95}, {180, 30}, 22);
    binding->loader = Picture(*slot, "Loader", {0, 0}, {60, 60})->gameObject();
    auto* animation = slot->AddComponent<MatchmakingLobbyItemAnimation>();
    animation->_frame = binding->frameImage;
    animation->_helmet = binding->helmetImage->transform();
    animation->_car = binding->kartImage->transform();
    return binding;
}

void BuildMatchmakingWaitDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<UI::Image>()->color = Engine::Color(0.05f, 0.05f, 0.1f, 1);
    auto* context = root.AddComponent<MatchmakingWaitDialogContext>();

    GameObject* tipsObject = Child(root, "GameTips", {0, 0}, {1400, 500});
    tipsObject->AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.3f);
    auto* tips = tipsObject->AddComponent<MatchmakingTips>();
    tips->_tipTitle = Label(*tipsObject, "Title", {0, 180}, {1300, 70}, 40);
    tips->_tipText = Label(*tipsObject, "Description", {0, 60}, {1300, 140}, 30);
    tips->_imageContainer = Child(*tipsObject, "Image", {0, -120}, {600, 220})->transform();
    tips->aspectRatioFitter = tipsObject->AddComponent<UI::AspectRatioFitter>();
    // A tap shows the next tip.
    auto* tap = tipsObject->AddComponent<UI::Button>();
    // The click handler holds a checked reference, so a tap after the tips component is gone does
    // nothing instead of reaching a dead object.
    Engine::Ref<MatchmakingTips> tipsRef(tips);
    tap->onClick.Subscribe([tipsRef] {
        if (MatchmakingTips* t = tipsRef.Get()) t->OnPointerUpHandler();
    });
    context->gameTips = tips;

    GameObject* timerObject = Child(root, "WaitingTimer", {0, -330}, {400, 60});
    auto* timer = timerObject->AddComponent<MatchWaitingTimer>();
    timer->_text = timerObject->AddComponent<UI::Text>();
    context->waitingTimer = timer;

    context->loadingText = Label(root, "LoadingText", {0, -420}, {800, 60}, 36);
    // Stays hidden until the context learns that the match scene has begun to load.
    context->loadingText->gameObject()->SetActive(false);
    context->_loaderImage = Picture(root, "LoaderImage", {0, -250}, {100, 100})->gameObject();

    GameObject* header = Child(root, "Header", {0, 440}, {1200, 80});
    Label(*header, "Text", {0, 0}, {1200, 80}, 44)->gameObject()->AddComponent<I18n::Localize>()->term =
        "main_menu_matchmaking_title";
    // Header, ready counter and lobby are hidden while searching; ActivatePlayersLobbyContent
    // shows the three together.
    header->SetActive(false);
    context->_headerText = header;

    GameObject* ready = Child(root, "ReadyPlayersGroup", {0, 340}, {600, 60});
    context->playersReadyText = Label(*ready, "Label", {-120, 0}, {360, 60}, 32);
    // The property names here and in the fill binding below must equal those the context adds in
    // DeclareProperties, as the link is made by text and the compiler does not check it.
    Bind(Label(*ready, "Count", {180, 0}, {200, 60}, 32)->gameObject(), "ReadyPlayersText", "text");
    auto* fill = Picture(*ready, "Fill", {0, -40}, {600, 12});
    fill->type = UI::Image::Type::Filled;
    Bind(fill->gameObject(), "ReadyPlayersFillAmount", "fillAmount");
    ready->SetActive(false);
    context->_readyPlayersGroup = ready;

    GameObject* lobby = Child(root, "MatchmakingLobby", {0, 0}, {2000, 500});
    UI::Image* frame = Picture(*lobby, "Frame", {0, 0}, {2000, 500});
    // The order of creation is the order of the roster: entry 0 of the match goes into the first
    // slot. The count equals the context's limit of 20 entries, so a full lobby has a slot for
    // each one.
    for (int i = 0; i < kSlots; ++i) context->_playersMathcmakingItemsTemplates.push_back(Slot(*lobby, i));
    lobby->SetActive(false);
    // The roster's frame pops in each time the found match's lobby is shown.
    lobby->AddComponent<Contexts::FrameScaleAnimation>()->_frame = frame;
    context->_matchmakingLobbyUI = lobby;

    // The button is wired to the context here, but the context decides when it can be seen: it
    // hides it at first and shows it after a delay.
    UI::Button* cancel = Button(root, "CancelButton", {0, -500}, {360, 110}, context,
                                &MatchmakingWaitDialogContext::OnCancelButtonClicked);
    context->cancelButton = cancel;
    context->cancelText = ButtonLabel(cancel);
}

}  // namespace

void MatchmakingViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    // The flag is local to the process and is not reset, so the template is registered once per
    // run.
    registered = true;
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(Dialogs::DialogTypeId::MatchmakingWaitDialog),
                                BuildMatchmakingWaitDialog);
}

}  // namespace Marvane
