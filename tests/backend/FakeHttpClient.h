#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http/HttpClient.h"

namespace MarvaneTest {

// An in-process HTTP client: it records what is sent and completes requests when the test says.
// While it lives it is the process's client.
class FakeHttpClient : public Http::IHttpClient {
public:
    struct Sent {
        Http::RequestId id = 0;
        Http::HttpRequest request;
        Http::Completion completion;
        bool finished = false;

        // The value of a header, empty when absent; `count` tells how often it was sent.
        std::string Header(const std::string& name, int* count = nullptr) const;
    };

    FakeHttpClient() { Http::HttpClient::Override(this); }
    ~FakeHttpClient() override { Http::HttpClient::Override(nullptr); }

    Http::RequestId Send(Http::HttpRequest request, Http::Completion onComplete) override;
    void Abort(Http::RequestId id) override;
    void Poll() override;
    std::size_t RunningCount() const override;
    void Defer(std::function<void()> action) override { _deferred.push_back(std::move(action)); }

    // Completes request `index` (in send order).
    void Complete(std::size_t index, const Http::HttpResponse& response);
    void ReplyBody(std::size_t index, const std::string& body) { Complete(index, Http::HttpResponse{200, body, ""}); }
    void ReplyEnvelope(std::size_t index, int code, const nlohmann::json& data);
    void Fail(std::size_t index, const std::string& error) { Complete(index, Http::HttpResponse{0, "", error}); }

    std::vector<Sent> sent;

private:
    std::vector<std::function<void()>> _deferred;
    Http::RequestId _nextId = 0;
};

}  // namespace MarvaneTest
