/*
 * Runs draw passes in which subscribers call Button again, noting each control and answering
 * queued presses by text. RunPass collects into drawing and then moves that to last, which
 * Controls and Press read, so both see a finished pass. Press queues a text only if last holds it,
 * and the next pass uses it up or drops it.
 */
#include "platform/ui/ImmediateGui.h"

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

namespace Engine::UI {

namespace {

struct PassState {
    Event<> onGui;
    std::vector<GuiControl> drawing;
    std::vector<GuiControl> last;
    std::vector<Rect> areas;
    std::vector<std::string> presses;
    bool inPass = false;
};

PassState& State() {
    static PassState state;
    return state;
}

// Runs at the first OnGui or Press; the flag keeps later calls from adding a second pass per
// frame.
void HookFrame() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    ::Engine::Engine::EndOfFrame().Subscribe([] { ImmediateGui::RunPass(); });
    ::Engine::Engine::EngineShutdown().Subscribe([] { ImmediateGui::Reset(); });
}

Rect CurrentArea() {
    const PassState& state = State();
    if (!state.areas.empty()) return state.areas.back();
    return Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

}  // namespace

Event<>& ImmediateGui::OnGui() {
    HookFrame();
    return State().onGui;
}

void ImmediateGui::RunPass() {
    PassState& state = State();
    // A handler that calls RunPass gets no nested pass, which would clear the controls being
    // collected.
    if (state.inPass) return;
    state.inPass = true;
    state.drawing.clear();
    state.areas.clear();
    state.onGui.Raise();
    state.last = std::move(state.drawing);
    // A moved-from vector has no promised content, so it is cleared before reuse.
    state.drawing.clear();
    state.areas.clear();
    // A press that found no button in this pass fell on nothing.
    state.presses.clear();
    state.inPass = false;
}

void ImmediateGui::BeginArea(Rect area) { State().areas.push_back(area); }

void ImmediateGui::EndArea() {
    PassState& state = State();
    // An EndArea with no open area is ignored.
    if (!state.areas.empty()) state.areas.pop_back();
}

bool ImmediateGui::Button(const std::string& text, const GuiStyle& style) {
    PassState& state = State();
    state.drawing.push_back(GuiControl{text, CurrentArea(), style});
    auto press = std::find(state.presses.begin(), state.presses.end(), text);
    if (press == state.presses.end()) return false;
    // One press answers one button: of two with the same text, the first drawn returns true and
    // the second false.
    state.presses.erase(press);
    return true;
}

const std::vector<GuiControl>& ImmediateGui::Controls() { return State().last; }

bool ImmediateGui::Press(const std::string& text) {
    HookFrame();
    PassState& state = State();
    const bool shown = std::any_of(state.last.begin(), state.last.end(),
                                   [&](const GuiControl& control) { return control.text == text; });
    if (shown) state.presses.push_back(text);
    return shown;
}

void ImmediateGui::Reset() {
    PassState& state = State();
    state.drawing.clear();
    state.last.clear();
    state.areas.clear();
    state.presses.clear();
}

}  // namespace Engine::UI
