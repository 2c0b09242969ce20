/*
 * Stands in for a share sheet by queueing result callbacks until CloseAll runs them. The first
 * ShareFile hooks the frame event, which closes whatever is open with Unknown unless sheets are
 * held open.
 */
#include "platform/mobile/ShareSheet.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Mobile {

namespace {
std::vector<std::filesystem::path> g_shared;
std::vector<ShareSheet::Callback> g_open;
bool g_holdOpen = false;
bool g_hooked = false;

void Hook() {
    // The flag outlives ResetForTests, so the handlers are never subscribed twice.
    if (g_hooked) return;
    g_hooked = true;
    Engine::Engine::BeforeFrame().Subscribe([] {
        if (!g_holdOpen && !g_open.empty()) ShareSheet::CloseAll(ShareResult::Unknown);
    });
    Engine::Engine::EngineShutdown().Subscribe([] { g_open.clear(); });
}
}  // namespace

void ShareSheet::ShareFile(const std::filesystem::path& file, Callback onResult) {
    Hook();
    g_shared.push_back(file);
    Engine::Debug::Log("Share sheet: " + file.filename().string());
    g_open.push_back(std::move(onResult));
}

const std::vector<std::filesystem::path>& ShareSheet::SharedFiles() { return g_shared; }

void ShareSheet::SetHoldOpen(bool hold) { g_holdOpen = hold; }

int ShareSheet::CloseAll(ShareResult result, const std::string& target) {
    // The list is taken out before the callbacks run, so one that shares another file adds to a
    // fresh list and leaves this loop's iterators valid.
    auto open = std::move(g_open);
    g_open.clear();
    for (auto& callback : open)
        if (callback) callback(result, target);
    return static_cast<int>(open.size());
}

int ShareSheet::OpenCount() { return static_cast<int>(g_open.size()); }

void ShareSheet::ResetForTests() {
    g_shared.clear();
    g_open.clear();
    g_holdOpen = false;
}

}  // namespace Mobile
