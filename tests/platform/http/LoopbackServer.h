#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MarvaneTest {

// A tiny scripted HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client: it records every
// request and answers each as the test's script says, or never.
class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string target;  // path and query as sent
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string Header(const std::string& name) const;
    };
    struct Reply {
        int status = 200;
        std::string reason = "OK";
        std::string body;
        // Keep the connection open without answering.
        bool hang = false;
    };
    using Script = std::function<Reply(const Request&)>;

    explicit LoopbackServer(Script script);
    ~LoopbackServer();

    int Port() const { return _port; }
    std::string Url(const std::string& path = "/") const;
    std::vector<Request> Requests() const;

private:
    void AcceptLoop();
    void Serve(int socket);

    Script _script;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptor;
    mutable std::mutex _lock;
    std::vector<Request> _requests;
    std::vector<int> _sockets;
    std::vector<std::thread> _workers;
};

}  // namespace MarvaneTest
