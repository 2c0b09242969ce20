/*
 * Keeps the process's one current runtime and its one observer. The new pointer is stored before
 * the observer runs, so an observer that asks for the current runtime gets the new one.
 */
#include "platform/net/INetworkRuntime.h"

namespace Marvane {

namespace {
INetworkRuntime* g_runtime = nullptr;
std::function<void(INetworkRuntime*)>& Observer() {
    static std::function<void(INetworkRuntime*)> observer;
    return observer;
}
}  // namespace

INetworkRuntime* CurrentNetworkRuntime() { return g_runtime; }

void SetCurrentNetworkRuntime(INetworkRuntime* runtime) {
    if (g_runtime == runtime) return;
    g_runtime = runtime;
    if (Observer()) Observer()(runtime);
}

void SetCurrentNetworkRuntimeObserver(std::function<void(INetworkRuntime*)> observer) { Observer() = std::move(observer); }

}  // namespace Marvane
