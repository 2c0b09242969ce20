#include "netschema/GlobalEventListener.h"

#include <algorithm>

namespace Marvane {

namespace {
// Never destroyed: a listener may go away during the process's exit, after other statics.
std::vector<GlobalEventListener*>& Listeners() {
    static auto* listeners = new std::vector<GlobalEventListener*>();
    return *listeners;
}
}  // namespace

const std::vector<GlobalEventListener*>& GlobalEventListener::EnabledListeners() { return Listeners(); }

// Also here, for a subclass whose OnDisable forgot to call this one's.
GlobalEventListener::~GlobalEventListener() { std::erase(Listeners(), this); }

void GlobalEventListener::OnEnable() {
    auto& list = Listeners();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    RuntimeListener::OnEnable();
}

void GlobalEventListener::OnDisable() {
    std::erase(Listeners(), this);
    RuntimeListener::OnDisable();
}

}  // namespace Marvane
