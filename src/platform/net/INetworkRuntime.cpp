#include "platform/net/INetworkRuntime.h"

namespace Marvane {

namespace {
INetworkRuntime* g_runtime = nullptr;
}

INetworkRuntime* CurrentNetworkRuntime() { return g_runtime; }

void SetCurrentNetworkRuntime(INetworkRuntime* runtime) { g_runtime = runtime; }

}  // namespace Marvane
