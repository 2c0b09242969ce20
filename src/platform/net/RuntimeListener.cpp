#include "platform/net/RuntimeListener.h"

#include <algorithm>

namespace Net {

namespace {
// Never destroyed: a listener may go away during the process's exit, after other statics.
std::vector<RuntimeListener*>& Listeners() {
    static auto* listeners = new std::vector<RuntimeListener*>();
    return *listeners;
}
}  // namespace

const std::vector<RuntimeListener*>& RuntimeListener::Enabled() { return Listeners(); }

// Also here, for a subclass whose OnDisable forgot to call this one's.
RuntimeListener::~RuntimeListener() { std::erase(Listeners(), this); }

void RuntimeListener::OnEnable() {
    auto& list = Listeners();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    RejoinRuntimeCallbacks();
}

void RuntimeListener::OnDisable() { std::erase(Listeners(), this); }

}  // namespace Net
