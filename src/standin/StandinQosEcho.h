#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace Standin {

// The quality-of-service echo the region probe measures against: UDP on 127.0.0.1. A request is
// exactly 10 bytes, FF FF and 8 tick bytes; the reply is 00 00 and the same 8 bytes, never longer
// than the request, so the echo cannot amplify traffic. Anything else is dropped unanswered.
class StandinQosEcho {
public:
    static constexpr int DEFAULT_PORT = 3075;

    StandinQosEcho() = default;
    ~StandinQosEcho();
    StandinQosEcho(const StandinQosEcho&) = delete;
    StandinQosEcho& operator=(const StandinQosEcho&) = delete;

    // Binds 127.0.0.1:`port` (0 picks a free port) and answers on a thread of its own.
    bool Start(int port, std::string& error);
    void Stop();
    int Port() const { return _port; }

private:
    void Serve();

    int _socket = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace Standin
