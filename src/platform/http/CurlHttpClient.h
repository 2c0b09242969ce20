#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/http/HttpClient.h"

namespace Http {

// IHttpClient on libcurl's multi interface. It has no thread of its own: every Poll moves the
// transfers on without blocking. TLS peers and host names are always verified, only http and
// https are spoken, redirects are not followed, and a reply body longer than
// HttpClient::MaxResponseBytes fails the request.
//
// The time-out is counted on the engine's real-time clock and checked in Poll, so a test on the
// manual clock sees a 30 s time-out without waiting; libcurl's own time-out is set well above it
// only as a backstop for a clock that stops moving.
class CurlHttpClient final : public IHttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    RequestId Send(HttpRequest request, Completion onComplete) override;
    void Abort(RequestId id) override;
    void Poll() override;
    std::size_t RunningCount() const override { return _running.size(); }
    void Defer(std::function<void()> action) override;

    // Aborts every running request (their completions run with kAbortedError).
    void AbortAll();

private:
    struct Transfer;
    void Finish(Transfer& transfer, HttpResponse response, std::vector<std::pair<Completion, HttpResponse>>& due);
    HttpResponse ResponseOf(Transfer& transfer, int curlCode);

    void* _multi = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> _running;
    std::vector<std::function<void()>> _deferred;
    RequestId _nextId = 0;
};

}  // namespace Http
