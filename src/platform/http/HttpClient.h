#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Http {

// Handle of one request; 0 is never issued.
using RequestId = std::uint64_t;

struct HttpRequest {
    // "POST" or "GET".
    std::string method = "POST";
    // Absolute http or https address.
    std::string url;
    // Sent in this order after any header the client adds itself.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Seconds of engine real time (Engine::Time::RealtimeSinceStartup) before the request fails
    // with the time-out error; counted when the client polls.
    double timeoutSeconds = 30.0;
};

struct HttpResponse {
    // The reply's status, 0 when no reply arrived.
    long statusCode = 0;
    // The reply body, at most HttpClient::MaxResponseBytes long.
    std::string body;
    // Empty on success (a 2xx reply). Otherwise the transport's message, kAbortedError,
    // kTimeoutError, or "HTTP/1.1 <code> <reason>" for an error status.
    std::string error;
};

inline constexpr const char kAbortedError[] = "Request aborted";
inline constexpr const char kTimeoutError[] = "Request timeout";

using Completion = std::function<void(const HttpResponse&)>;

// An asynchronous HTTP client driven by Poll on the main thread. Completions run inside Poll
// (or inside Abort), never inside Send, so a caller may start and abort requests from a completion.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    virtual RequestId Send(HttpRequest request, Completion onComplete) = 0;
    // Ends a running request at once; its completion runs with kAbortedError before Abort returns.
    // Unknown or finished requests are ignored.
    virtual void Abort(RequestId id) = 0;
    // Moves transfers on, enforces time-outs and runs the completions that are due.
    virtual void Poll() = 0;
    // Requests sent and not yet completed.
    virtual std::size_t RunningCount() const = 0;
    // Runs `action` at the start of the next Poll; used to report failures asynchronously.
    virtual void Defer(std::function<void()> action) = 0;
};

// The process's HTTP client. By default the libcurl client, polled once per frame from the
// engine's BeforeFrame hook; tests may put their own in its place.
class HttpClient {
public:
    // Largest reply body read; a longer reply fails.
    static constexpr std::size_t MaxResponseBytes = 4u * 1024u * 1024u;

    static IHttpClient& Get();
    // Replaces the client Get returns; null restores the default one.
    static void Override(IHttpClient* client);
};

}  // namespace Http
