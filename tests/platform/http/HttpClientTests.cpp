#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "LoopbackServer.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/Url.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Http::HttpRequest;
using Http::HttpResponse;

class HttpClientTest : public EngineFixture {
protected:
    // Polls in real time (the manual clock stands still) until the condition holds or 5 s pass.
    template <typename Condition>
    bool PollUntil(Condition condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    HttpRequest Post(const std::string& url, std::string body = "{}") {
        HttpRequest request;
        request.url = url;
        request.body = std::move(body);
        return request;
    }

    Http::CurlHttpClient client;
};

TEST_F(HttpClientTest, PostSendsAddressHeadersAndBodyAndReadsTheReply) {
    LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply{200, "OK", "{\"a\":1}"}; });
    HttpRequest request = Post(server.Url("/api/FocusReport?code=abc%2B=="), "true");
    request.headers = {{"Content-Type", "application/json"}, {"X-EntityToken", "tok"}};
    std::optional<HttpResponse> response;
    client.Send(request, [&](const HttpResponse& r) { response = r; });

    ASSERT_TRUE(PollUntil([&] { return response.has_value(); }));
    EXPECT_EQ(response->error, "");
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(response->body, "{\"a\":1}");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/FocusReport?code=abc%2B==");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].Header("X-EntityToken"), "tok");
    EXPECT_EQ(requests[0].body, "true");
    EXPECT_EQ(client.RunningCount(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusArrivesAsErrorTextWithItsStatus) {
    LoopbackServer server([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{404, "Not Found", "{\"error\":\"no such function\"}"};
    });
    std::optional<HttpResponse> response;
    client.Send(Post(server.Url("/api/Nope")), [&](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(PollUntil([&] { return response.has_value(); }));
    EXPECT_EQ(response->statusCode, 404);
    EXPECT_EQ(response->error, "HTTP/1.1 404 Not Found");
}

TEST_F(HttpClientTest, RefusedConnectionIsATransportError) {
    int closedPort;
    {
        LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply{}; });
        closedPort = server.Port();
    }
    std::optional<HttpResponse> response;
    client.Send(Post("http://127.0.0.1:" + std::to_string(closedPort) + "/"), [&](const HttpResponse& r) {
        response = r;
    });
    ASSERT_TRUE(PollUntil([&] { return response.has_value(); }));
    EXPECT_EQ(response->statusCode, 0);
    EXPECT_FALSE(response->error.empty());
}

TEST_F(HttpClientTest, TimeOutFollowsTheEngineClock) {
    LoopbackServer server([](const LoopbackServer::Request&) {
        LoopbackServer::Reply reply;
        reply.hang = true;
        return reply;
    });
    std::optional<HttpResponse> response;
    client.Send(Post(server.Url("/slow")), [&](const HttpResponse& r) { response = r; });
    ASSERT_TRUE(PollUntil([&] { return server.Requests().size() == 1; }));

    AdvanceClock(29.9);
    client.Poll();
    EXPECT_FALSE(response.has_value());
    AdvanceClock(0.1);
    client.Poll();
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->error, Http::kTimeoutError);
    EXPECT_EQ(client.RunningCount(), 0u);
}

TEST_F(HttpClientTest, AbortCompletesOnceInsideAbort) {
    LoopbackServer server([](const LoopbackServer::Request&) {
        LoopbackServer::Reply reply;
        reply.hang = true;
        return reply;
    });
    int calls = 0;
    std::string error;
    Http::RequestId id = client.Send(Post(server.Url("/slow")), [&](const HttpResponse& r) {
        ++calls;
        error = r.error;
    });
    client.Poll();
    client.Abort(id);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, Http::kAbortedError);
    client.Abort(id);
    AdvanceClock(60);
    client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.RunningCount(), 0u);
}

TEST_F(HttpClientTest, ReplyBodyIsCappedAtTheLimit) {
    struct Case {
        std::size_t size;
        bool accepted;
    };
    for (Case c : {Case{Http::HttpClient::MaxResponseBytes, true}, Case{Http::HttpClient::MaxResponseBytes + 1, false}}) {
        SCOPED_TRACE(c.size);
        LoopbackServer server([&](const LoopbackServer::Request&) {
            return LoopbackServer::Reply{200, "OK", std::string(c.size, 'x')};
        });
        std::optional<HttpResponse> response;
        client.Send(Post(server.Url("/big")), [&](const HttpResponse& r) { response = r; });
        ASSERT_TRUE(PollUntil([&] { return response.has_value(); }));
        EXPECT_EQ(response->error.empty(), c.accepted) << response->error;
        if (c.accepted) EXPECT_EQ(response->body.size(), c.size);
    }
}

TEST_F(HttpClientTest, RefusedRequestsFailAtTheNextPollNotInsideSend) {
    struct Case {
        const char* url;
        std::string header;
    };
    for (const Case& c : {Case{"file:///etc/passwd", "X-A"}, Case{"ftp://127.0.0.1/", "X-A"}, Case{"", "X-A"},
                          Case{"http://127.0.0.1:1/", "X-A\r\nX-Injected"}}) {
        SCOPED_TRACE(c.url);
        HttpRequest request = Post(c.url);
        request.headers = {{c.header, "v"}};
        std::optional<HttpResponse> response;
        client.Send(request, [&](const HttpResponse& r) { response = r; });
        EXPECT_FALSE(response.has_value());
        client.Poll();
        ASSERT_TRUE(response.has_value());
        EXPECT_FALSE(response->error.empty());
        EXPECT_EQ(client.RunningCount(), 0u);
    }
}

TEST_F(HttpClientTest, TheProcessClientIsPolledByTheFrameLoop) {
    LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply{200, "OK", "1"}; });
    std::optional<HttpResponse> response;
    Http::HttpClient::Get().Send(Post(server.Url("/")), [&](const HttpResponse& r) { response = r; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!response && std::chrono::steady_clock::now() < deadline) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->body, "1");
}

TEST(HttpUrl, QueriesAreCutForLogsAndPathsResolveAgainstTheBase) {
    EXPECT_EQ(Http::WithoutQuery("https://h/api/X?code=secret=="), "https://h/api/X");
    EXPECT_EQ(Http::WithoutQuery("https://h/a#frag?x"), "https://h/a");
    EXPECT_EQ(Http::ResolveRelative("https://h/api/", "FocusReport"), "https://h/api/FocusReport");
    EXPECT_EQ(Http::ResolveRelative("https://h/api", "FocusReport"), "https://h/FocusReport");
    EXPECT_EQ(Http::ResolveRelative("https://h", "FocusReport"), "https://h/FocusReport");
    EXPECT_TRUE(Http::IsWebAddress("HTTPS://h/"));
    EXPECT_FALSE(Http::IsWebAddress("https:///path"));
    EXPECT_FALSE(Http::IsWebAddress("javascript:alert(1)"));
    EXPECT_EQ(Http::EscapeQueryValue("a+b/c=="), "a%2Bb%2Fc==");
}

}  // namespace
}  // namespace MarvaneTest
