/*
 * Turns failed client calls into log lines, popups for certain functions and timed repeats. The
 * OnError and OnSuccess events of BackendDirectAPI feed one list, _errors, with at most one entry
 * per function name: a failure adds or advances an entry, a success removes it. While entries
 * wait, a tick runs Update, which counts them down and calls the stored retry action, whose
 * outcome returns through the same two events. Nothing is heard until Init has subscribed.
 */
#include "backend/BackendErrorsHandler.h"

#include <algorithm>
#include <cstdio>

#include "app/AppModel.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/TypeName.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/BackendDirectAPI.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Marvane {

namespace {

// The service under T, or none when there is no registry or it holds no T: the handler runs in
// every process, the match server's included, and must never stop on a missing popup.
template <typename T>
T* RegisteredOrNone() {
    if (!ServiceLocator::Exists()) return nullptr;
    const std::vector<std::string> names = ServiceLocator::Instance()->RegisteredNames();
    if (std::find(names.begin(), names.end(), FullTypeName<T>()) == names.end()) return nullptr;
    return ServiceLocator::Get<T>();
}

}  // namespace

// The subscribed lambdas capture this, so each must be gone before the object is.
BackendErrorsHandler::~BackendErrorsHandler() {
    UnsubscribeTick();
    BackendDirectAPI::OnError.Unsubscribe(_errorToken);
    BackendDirectAPI::OnSuccess.Unsubscribe(_successToken);
    ServiceLocator::Disposing().Unsubscribe(_disposingToken);
}

void BackendErrorsHandler::Init() {
    _notificationManager = RegisteredOrNone<NotificationManager>();
    _localizationManager = RegisteredOrNone<LocalizationManager>();
    // The registry owns both services: they go with it.
    if (_disposingToken == 0)
        _disposingToken = ServiceLocator::Disposing().Subscribe(
            [this] {
                // From here ShowErrorPopup returns at its null check until Init looks the services
                // up again.
                _notificationManager = nullptr;
                _localizationManager = nullptr;
            },
            this);
    // A repeated Init refreshes the service pointers above but stops here; a second subscription
    // would log, show and count each failure twice. This token stands for both subscriptions.
    if (_errorToken != 0) return;
    _errorToken = BackendDirectAPI::OnError.Subscribe(
        [this](const std::string& name, const BackendError& error, const std::function<void()>& function) {
            OnError(name, error, function);
        },
        this);
    _successToken = BackendDirectAPI::OnSuccess.Subscribe([this](const std::string& name) { OnSuccess(name); }, this);
}

// An empty key means the function fails without a popup.
std::string BackendErrorsHandler::PopupKeyOf(const std::string& functionName) {
    if (functionName == "PurchaseItem") return "popup_shop_purchase_error";
    if (functionName == "ClaimAchievement" || functionName == "ClaimQuest") return "popup_general_claim_error";
    return {};
}

void BackendErrorsHandler::ShowErrorPopup(const std::string& key) {
    if (_notificationManager == nullptr) return;
    std::string message = _localizationManager != nullptr ? _localizationManager->GetTranslation(key)
                                                          : LocalizationManager::DEFAULT_STRING;
    _notificationManager->Open(Dialogs::DialogTypeId::ErrorDialog, std::make_shared<Dialogs::ErrorDialogState>(message),
                               true);
}

bool BackendErrorsHandler::IsRepeated(const std::string& functionName) const {
    return std::find(_repeatList.begin(), _repeatList.end(), functionName) != _repeatList.end();
}

// Both schedules need at least one step, because OnError reads the first without a check.
const std::vector<float>& BackendErrorsHandler::ScheduleOf(const std::string& functionName) const {
    bool isShort = functionName == "FocusReport" || functionName == "NewPlayerCreated" ||
                   functionName == "PlayerDisconnected";
    return isShort ? _lowTimeouts : _mediumTimeouts;
}

void BackendErrorsHandler::OnError(const std::string& functionName, const BackendError& error,
                                   const std::function<void()>& function) {
    Engine::Debug::LogError("<color=yellow>" + functionName + " function failed! Error: " + error.ErrorMessage +
                            "</color>");
    // The popup comes before the repeat check, so it does not depend on whether the function is
    // repeated, and a failed repeat shows it again.
    if (std::string key = PopupKeyOf(functionName); !key.empty()) ShowErrorPopup(key);
    if (!IsRepeated(functionName)) return;

    const std::vector<float>& schedule = ScheduleOf(functionName);
    auto item = std::find_if(_errors.begin(), _errors.end(),
                             [&](const BackendErrorItem& e) { return e.functionName == functionName; });
    if (item == _errors.end()) {
        BackendErrorItem added;
        // The entry keeps the retry action of the first failure; later failures only move the
        // timing.
        added.function = function;
        added.functionName = functionName;
        added.timeout = schedule[0];
        added.timeoutIndex = 0;
        added.waitingForResponse = false;
        added.sessionEpoch = BackendDirectAPI::SessionEpoch();
        _errors.push_back(std::move(added));
        // push_back may have invalidated the iterator, and the log line below still reads the
        // entry.
        item = _errors.end() - 1;
    } else if (item->waitingForResponse) {
        // The repeat went out and failed again: the next step of the schedule.
        item->waitingForResponse = false;
        // With three steps the index goes 0, 1, 2, then 3, which is past the end: the wait becomes
        // REPEAT_INTERVAL and the index -1. The next failure raises -1 to 0, so the schedule
        // starts over.
        item->timeoutIndex += 1;
        if (item->timeoutIndex < static_cast<int>(schedule.size())) {
            item->timeout = schedule[static_cast<std::size_t>(item->timeoutIndex)];
        } else {
            item->timeout = REPEAT_INTERVAL;
            item->timeoutIndex = -1;
        }
    }
    // Another call of the same function failing while the countdown runs changes nothing.

    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", item->timeout);
    Engine::Debug::LogError(functionName + " will be invoked again in: " + seconds + "s");
    // Dropping the old subscription first keeps it to one; with two, Update would run twice a
    // frame and the countdown would go at double speed.
    UnsubscribeTick();
    SubscribeTick();
}

// Entries are matched by name alone, so a success of any client call to the function ends its
// repeating. The event comes before the result callback, which therefore finds the entry already
// removed.
void BackendErrorsHandler::OnSuccess(const std::string& functionName) {
    auto item = std::find_if(_errors.begin(), _errors.end(),
                             [&](const BackendErrorItem& e) { return e.functionName == functionName; });
    if (item != _errors.end()) _errors.erase(item);
    if (_errors.empty()) UnsubscribeTick();
}

void BackendErrorsHandler::Update() {
    std::uint64_t epoch = BackendDirectAPI::SessionEpoch();
    // Entries from before a logout must go: their retry actions do nothing now, so no outcome
    // would ever arrive to clear them.
    std::erase_if(_errors, [epoch](const BackendErrorItem& e) { return e.sessionEpoch != epoch; });
    float delta = Engine::Time::UnscaledDeltaTime();
    // Repeats are collected first and sent after the walk: a repeat's outcome may change the list.
    std::vector<std::function<void()>> due;
    for (auto& item : _errors) {
        if (item.waitingForResponse) continue;
        item.timeout -= delta;
        if (item.timeout <= 0.0f) {
            // Stops the countdown until OnError or OnSuccess reports the outcome; otherwise the
            // repeat would be sent again every frame.
            item.waitingForResponse = true;
            due.push_back(item.function);
        }
    }
    if (_errors.empty()) UnsubscribeTick();
    for (auto& function : due) {
        if (function) function();
    }
}

// An event set in _tick takes precedence over the app model's update; null means neither exists.
Engine::Event<>* BackendErrorsHandler::Tick() const {
    if (_tick != nullptr) return _tick;
    auto* root = Model::AppModel::InstanceIfAny();
    return root != nullptr ? &root->OnUpdate : nullptr;
}

void BackendErrorsHandler::SubscribeTick() {
    Engine::Event<>* tick = Tick();
    // Without a tick the entry stays listed but does not count down; the next failure of a
    // repeated function tries to subscribe again.
    if (tick == nullptr) return;
    _tickToken = tick->Subscribe([this] { Update(); }, this);
    _tickSubscribedTo = tick;
}

void BackendErrorsHandler::UnsubscribeTick() {
    // Uses the remembered event, since Tick() may by now return a different one that does not know
    // this token.
    if (_tickSubscribedTo != nullptr && _tickToken != 0) _tickSubscribedTo->Unsubscribe(_tickToken);
    _tickToken = 0;
    _tickSubscribedTo = nullptr;
}

}  // namespace Marvane
