#pragma once

#include <string>

namespace GameBackend {

// What the hosted-backend client is given once at start-up: where the backend is, the title it
// signs players in to, and the match server's credential. The credential is a secret: the client
// sends it on server calls only and never logs it.
struct GameBackendSettings {
    // Base address of the hosted game backend; ends "/".
    std::string GameBackendUri;
    // The title a sign-in names when its request leaves it empty.
    std::string TitleId;
    // Sent in X-ServerCredential by the match server's calls; empty: the server calls are refused here.
    std::string ServerCredential;
};

}  // namespace GameBackend
