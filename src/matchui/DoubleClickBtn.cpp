/*
 * Counts taps and raises a first-click or second-click event. The first tap opens a timed window,
 * and a further tap before it ends raises the second click; the window's end, a pause or disabling
 * resets the count. Without a second-click subscriber every tap is a first click.
 */
#include "matchui/DoubleClickBtn.h"

namespace Marvane {

void DoubleClickBtn::Awake() {
    _pause.Join([this](bool isOnPause) { OnPauseChangedHandler(isOnPause); });
}

void DoubleClickBtn::OnPointerDown(Engine::UI::PointerEventData&) {
    TapCheck();
    IsBtnPressed = true;
}

void DoubleClickBtn::OnPointerUp(Engine::UI::PointerEventData&) {
    onBtnUp.Raise();
    IsBtnPressed = false;
}

void DoubleClickBtn::TapCheck() {
    if (!onSecondClick.HasSubscribers()) {
        onFirstClick.Raise();
        return;
    }
    // Tap 1 takes the count from 0 to 1; tap 2 makes it 2 and passes the check below.
    if (_clicks++ == 0) {
        StopCoroutine(_window);
        _window = StartCoroutine(WindowRoutine());
        onFirstClick.Raise();
    }
    if (_clicks >= 2) {
        _secondClick = true;
        onSecondClick.Raise();
    }
}

Engine::Routine DoubleClickBtn::WindowRoutine() {
    while (true) {
        co_await Engine::WaitForSeconds(kTapWindow);
        --_clicks;
        if (_secondClick || _clicks <= 0) {
            SetDefaultState();
            co_return;
        }
    }
}

void DoubleClickBtn::SetDefaultState() {
    _clicks = 0;
    _secondClick = false;
}

void DoubleClickBtn::OnPauseChangedHandler(bool isOnPause) {
    if (!isOnPause) return;
    onBtnUp.Raise();
    IsBtnPressed = false;
    SetDefaultState();
}

void DoubleClickBtn::OnDisable() {
    StopCoroutine(_window);
    // Needed with the stop above: a count left at 1 would make the next tap a second click.
    SetDefaultState();
}

void DoubleClickBtn::OnDestroy() {
    onFirstClick.Clear();
    onSecondClick.Clear();
    _pause.Leave();
}

}  // namespace Marvane
