#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "standin/StandinHttpLimits.h"

namespace Standin {

class StandinWorkerPool;


// The HTTP server of the stand-in. A connection is read by one gate thread, without blocking,
// until a whole request (head and body) is in, within the limits' time-outs; only then does a
// worker of the pool answer it, from the bytes already read. So a slow or idle client holds no
// worker, and the workers are always free for whoever has a request to make.
class StandinHttpServer final : public httplib::Server {
public:
    StandinHttpServer();
    ~StandinHttpServer() override;

    // Before the server listens: the limits, and the workers that answer (see StandinWorkerPool).
    void SetLimits(const HttpServingLimits& limits);
    void SetWorkers(std::size_t serving, std::size_t lendable);
    // After binding: lets the kernel hold many connections not yet accepted.
    void WidenBacklog();
    // Closes every connection and waits for the answers under way. Call after stop().
    void StopServing();

    // Connections the gate holds open now (waiting for or reading a request); for tests.
    std::size_t OpenConnections() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;
    class BufferedStream;

    // Called on the accepting thread for each new connection: hands it to the gate.
    bool process_and_close_socket(socket_t sock) override;

    void GateLoop();
    void Admit(std::shared_ptr<Connection> connection);
    void ReadFrom(const std::shared_ptr<Connection>& connection);
    // True when a whole request is in the connection's buffer (or one the worker will refuse).
    bool RequestReady(Connection& connection, Clock::time_point now);
    void Dispatch(const std::shared_ptr<Connection>& connection);
    void Answer(const std::shared_ptr<Connection>& connection);
    void Close(const std::shared_ptr<Connection>& connection);
    void Wake();

    HttpServingLimits _limits;
    std::size_t _serving = 8;
    std::size_t _lendable = 0;
    std::unique_ptr<StandinWorkerPool> _workers;

    mutable std::mutex _mutex;
    std::condition_variable _answersDone;
    bool _stopping = false;
    int _epoll = -1;
    int _wakeFd = -1;
    std::thread _gate;
    // Connections waiting to be (re)admitted by the gate: new ones and those a worker answered.
    std::vector<std::shared_ptr<Connection>> _incoming;
    // Gate-side only: the connections it reads, by socket.
    std::map<int, std::shared_ptr<Connection>> _reading;
    // Open connections per peer address, the answered ones included.
    std::map<std::string, std::size_t> _perPeer;
    std::size_t _answering = 0;
    Clock::time_point _lastRefusalLogged{};
};

}  // namespace Standin
