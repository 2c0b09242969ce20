/*
 * Splits HTTP serving over three kinds of thread, so that slow clients cost buffer space and not
 * workers. The accepting thread puts a new socket on _incoming and wakes the gate; the gate thread
 * reads sockets through epoll until a request is whole, then queues it for the pool; a worker
 * answers from the buffer and either puts the connection back on _incoming or closes it. A
 * connection belongs to one of these threads at a time, so its own fields need no lock, while
 * _mutex guards _incoming, _perPeer, _stopping and _answering. Stopping runs in the same
 * direction: the gate ends first, then the answers under way, then the pool.
 */
#include "standin/StandinHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "standin/StandinLog.h"
#include "standin/StandinWorkerPool.h"

namespace Standin {

namespace {

// Requests answered on one kept-alive connection before it is closed.
constexpr int kKeepAliveRequests = 100;
// Longest a worker waits for a slow reader to take a reply, in milliseconds.
constexpr int kWriteTimeoutMs = 5000;

// Runs the accepting thread's one job (handing the socket to the gate) at once.
class InlineQueue final : public httplib::TaskQueue {
public:
    // The job has finished when this returns. That does not hold up accepting, because
    // process_and_close_socket just queues the socket for the gate.
    void enqueue(std::function<void()> job) override { job(); }
    void shutdown() override {}
};

// steady_clock counts whole ticks, so the cast is needed to turn fractional seconds into a
// deadline offset: 0.5 becomes 500 ms.
std::chrono::steady_clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// For a family other than IPv4 or IPv6, ip becomes empty and port keeps the value it had.
void AddressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// Only the text is folded to lower case, so word must be given in lower case. Text that ends
// before word does is no match.
bool StartsWithNoCase(const std::string& text, std::size_t at, const char* word) {
    for (std::size_t i = 0; word[i] != '\0'; ++i) {
        if (at + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(word[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Shared between the gate's lists and the worker's job, whichever holds it last frees it. The
// descriptor is not closed by that: Close must run before the last reference goes.
struct StandinHttpServer::Connection {
    int fd = -1;
    std::string peerIp;
    int peerPort = 0;
    std::string localIp;
    int localPort = 0;
    // Bytes read and not yet answered; `consumed` of them are taken by the request being answered.
    std::string buffer;
    std::size_t consumed = 0;
    // Head and body of the request in `buffer`, once its head is in.
    std::size_t requestBytes = 0;
    bool headIn = false;
    // One deadline serves three waits in turn: for the head, for the body, and for the next
    // request on an idle connection. The gate checks it just for connections in _reading, so it
    // does not limit an answer.
    Clock::time_point deadline;
    int answered = 0;
};

// What the library's request reader sees: the buffered request, and the socket for the reply.
class StandinHttpServer::BufferedStream final : public httplib::Stream {
public:
    explicit BufferedStream(Connection& connection) : _connection(connection) {}

    bool is_readable() const override { return _connection.consumed < _connection.buffer.size(); }
    bool is_writable() const override { return true; }

    // Never touches the socket. Once the buffer is used up it returns 0, which the library takes
    // as the end of the stream, so a worker cannot block on a client here.
    ssize_t read(char* ptr, size_t size) override {
        std::size_t left = _connection.buffer.size() - _connection.consumed;
        std::size_t n = std::min(left, size);
        std::memcpy(ptr, _connection.buffer.data() + _connection.consumed, n);
        _connection.consumed += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        std::size_t written = 0;
        // One deadline covers the whole call, not each send: a reader that takes a few bytes now
        // and then still has 5000 ms in total for this piece of the reply.
        auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
        while (written < size) {
            // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE; without it SIGPIPE would
            // by default end the process.
            ssize_t n = ::send(_connection.fd, ptr + written, size - written, MSG_NOSIGNAL);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The socket is non-blocking, so a full send buffer shows up as EAGAIN. The worker
                // then polls for what is left of the deadline; a time-out falls through to the -1
                // below.
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                pollfd wait{_connection.fd, POLLOUT, 0};
                if (left > 0 && ::poll(&wait, 1, static_cast<int>(left)) > 0) continue;
            }
            return -1;
        }
        return static_cast<ssize_t>(written);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = _connection.peerIp;
        port = _connection.peerPort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = _connection.localIp;
        port = _connection.localPort;
    }
    socket_t socket() const override { return _connection.fd; }

private:
    Connection& _connection;
};

StandinHttpServer::StandinHttpServer() {
    // The library calls this when it starts to listen and owns the queue it gets. The real workers
    // are in _workers, outside the library's view.
    new_task_queue = [] { return new InlineQueue(); };
    _workers = std::make_unique<StandinWorkerPool>(_serving, _lendable);
    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Without both descriptors no gate thread starts, and process_and_close_socket then refuses
    // each connection because _gate is not joinable.
    if (_epoll >= 0 && _wakeFd >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = _wakeFd;
        ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _wakeFd, &event);
        // Started last, since GateLoop uses _epoll and _wakeFd from its first pass.
        _gate = std::thread([this] { GateLoop(); });
    } else {
        StandinLog(std::string("http: cannot make the connection gate: ") + std::strerror(errno));
    }
}

StandinHttpServer::~StandinHttpServer() {
    // Must come before the closes: it joins the gate, which would otherwise still be waiting on
    // these descriptors.
    StopServing();
    if (_epoll >= 0) ::close(_epoll);
    if (_wakeFd >= 0) ::close(_wakeFd);
}

// The gate reads some limits without taking _mutex, so they have to be in place before connections
// arrive.
void StandinHttpServer::SetLimits(const HttpServingLimits& limits) {
    std::lock_guard lock(_mutex);
    _limits = limits;
}

// Dispatch uses the pool pointer after letting go of the lock, so the pool may be replaced just
// while no connection is being served.
void StandinHttpServer::SetWorkers(std::size_t serving, std::size_t lendable) {
    std::lock_guard lock(_mutex);
    _serving = serving;
    _lendable = lendable;
    _workers = std::make_unique<StandinWorkerPool>(serving, lendable);
}

void StandinHttpServer::WidenBacklog() {
    // The library listens with a backlog of a few connections: a burst of connects past it has
    // its handshakes dropped and retried a second or more later, whoever they come from.
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

// Connections being answered count too, since a peer's count goes down in Close and nowhere else.
std::size_t StandinHttpServer::OpenConnections() const {
    std::lock_guard lock(_mutex);
    std::size_t open = 0;
    for (const auto& [peer, count] : _perPeer) open += count;
    return open;
}

// An eventfd adds up its writes, so several wakes before the gate looks merge into one, and a
// single read clears them. The gate then takes the whole of _incoming, so no entry is missed.
void StandinHttpServer::Wake() {
    std::uint64_t one = 1;
    if (_wakeFd >= 0) (void)!::write(_wakeFd, &one, sizeof one);
}

// Despite the name, the socket is closed here just when it is refused. Otherwise the gate owns it
// from now on, and the return value says it was taken.
bool StandinHttpServer::process_and_close_socket(socket_t sock) {
    auto connection = std::make_shared<Connection>();
    connection->fd = sock;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressOf(address, connection->peerIp, connection->peerPort);
    }
    // getpeername overwrote length with the size of the address it stored, so it is set back to
    // the full size.
    length = sizeof address;
    if (::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        AddressOf(address, connection->localIp, connection->localPort);
    }
    // The gate reads until EAGAIN and the reply writer polls on it; a blocking socket would stall
    // the gate, and with it all other clients.
    int flags = ::fcntl(sock, F_GETFL, 0);
    ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    {
        std::lock_guard lock(_mutex);
        std::size_t& fromPeer = _perPeer[connection->peerIp];
        // With a limit of 256, a connection that finds 255 open is taken and one that finds 256 is
        // closed. The lookup above creates a zero entry for a new address, so a refusal removes it
        // again.
        if (_stopping || !_gate.joinable() || fromPeer >= _limits.connectionsPerPeer) {
            if (fromPeer == 0) _perPeer.erase(connection->peerIp);
            auto now = Clock::now();
            // Once in a while only: a flood of refusals must not become a flood of log lines.
            if (!_stopping && now - _lastRefusalLogged > std::chrono::seconds(10)) {
                _lastRefusalLogged = now;
                StandinLog("http: connections from " + connection->peerIp + " refused: " +
                           std::to_string(_limits.connectionsPerPeer) + " are open already");
            }
            ::close(sock);
            return false;
        }
        ++fromPeer;
        connection->deadline = Clock::now() + Seconds(_limits.headerSeconds);
        _incoming.push_back(std::move(connection));
    }
    Wake();
    return true;
}

void StandinHttpServer::GateLoop() {
    std::vector<epoll_event> events(256);
    for (;;) {
        std::vector<std::shared_ptr<Connection>> incoming;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) break;
            // Takes the list in one move and admits after the lock is released, because Admit can
            // reach Dispatch or Close, and both lock _mutex themselves.
            incoming.swap(_incoming);
        }
        for (auto& connection : incoming) Admit(std::move(connection));

        auto now = Clock::now();
        auto next = now + std::chrono::milliseconds(500);
        // Collected first and closed afterwards: erasing from _reading inside the loop over it
        // would invalidate the iterator.
        std::vector<std::shared_ptr<Connection>> expired;
        for (const auto& [fd, connection] : _reading) {
            if (connection->deadline <= now) expired.push_back(connection);
            else next = std::min(next, connection->deadline);
        }
        for (const auto& connection : expired) {
            _reading.erase(connection->fd);
            Close(connection);
        }
        // The cast drops fractions, so 1 is added to avoid waking just short of a deadline: 3.7 ms
        // left gives a wait of 4. The longest wait is 501 ms.
        int waitMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1);
        int count = ::epoll_wait(_epoll, events.data(), static_cast<int>(events.size()), std::max(waitMs, 1));
        for (int i = 0; i < count; ++i) {
            int fd = events[i].data.fd;
            if (fd == _wakeFd) {
                std::uint64_t value = 0;
                (void)!::read(_wakeFd, &value, sizeof value);
                continue;
            }
            // A descriptor that is no longer in _reading is ignored.
            auto it = _reading.find(fd);
            // A copy: reading may take the connection off the list.
            if (it != _reading.end()) ReadFrom(std::shared_ptr<Connection>(it->second));
        }
    }
    // Stopping: whatever the gate still reads is closed unanswered.
    std::map<int, std::shared_ptr<Connection>> left;
    left.swap(_reading);
    for (const auto& [fd, connection] : left) Close(connection);
    std::vector<std::shared_ptr<Connection>> incoming;
    {
        std::lock_guard lock(_mutex);
        incoming.swap(_incoming);
    }
    for (const auto& connection : incoming) Close(connection);
}

void StandinHttpServer::Admit(std::shared_ptr<Connection> connection) {
    // A kept-alive connection may already hold the next request (pipelined).
    if (RequestReady(*connection, Clock::now())) {
        Dispatch(connection);
        return;
    }
    // Level-triggered: bytes left unread in the socket are reported again at the next wait, so
    // ReadFrom may stop early without losing any.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = connection->fd;
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, connection->fd, &event) != 0) {
        Close(connection);
        return;
    }
    // std::move is just a cast here, so the key is read before the assignment empties the pointer.
    _reading[connection->fd] = std::move(connection);
}

void StandinHttpServer::ReadFrom(const std::shared_ptr<Connection>& connection) {
    char chunk[16 * 1024];
    bool wasEmpty = connection->buffer.empty();
    for (;;) {
        ssize_t n = ::recv(connection->fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            connection->buffer.append(chunk, static_cast<std::size_t>(n));
            // Bounds what one connection can buffer before its head is parsed. With the default
            // 65536 bytes, four full reads of 16384 fit and a fifth ends the loop.
            if (!connection->headIn && connection->buffer.size() > _limits.maxHeadBytes) break;
            if (connection->headIn && connection->buffer.size() >= connection->requestBytes) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // The peer closed (or the socket failed) before a whole request came.
        _reading.erase(connection->fd);
        Close(connection);
        return;
    }
    auto now = Clock::now();
    // An idle kept-alive connection's first byte starts the time its request's head may take.
    if (wasEmpty && connection->answered > 0 && !connection->buffer.empty()) {
        // Example with the defaults: a first byte 4 s into the 5 s idle time moves the deadline to
        // 10 s after that byte. A connection's first request keeps the deadline set when it was
        // accepted.
        connection->deadline = now + Seconds(_limits.headerSeconds);
    }
    if (!connection->headIn && connection->buffer.size() > _limits.maxHeadBytes &&
        connection->buffer.find("\r\n\r\n") == std::string::npos) {
        // Size alone does not lead here, since body bytes that came along with a short head count
        // toward the buffer too; the blank line must also be absent.
        StandinLog("http: request head from " + connection->peerIp + " too long: connection closed");
        _reading.erase(connection->fd);
        Close(connection);
        return;
    }
    if (RequestReady(*connection, now)) {
        ::epoll_ctl(_epoll, EPOLL_CTL_DEL, connection->fd, nullptr);
        // Off epoll and off the list before the worker gets it, so that the gate neither reads nor
        // times out a connection that is being answered.
        auto keep = connection;
        _reading.erase(keep->fd);
        Dispatch(keep);
    }
}

bool StandinHttpServer::RequestReady(Connection& connection, Clock::time_point now) {
    // The head is parsed once; later calls just compare sizes until Answer resets headIn.
    if (!connection.headIn) {
        std::size_t end = connection.buffer.find("\r\n\r\n");
        std::size_t endLength = 4;
        if (end == std::string::npos) {
            end = connection.buffer.find("\n\n");
            endLength = 2;
        }
        if (end == std::string::npos) return false;
        std::size_t head = end + endLength;
        // The body's length, from the head; a missing or broken one reads no body here, and the
        // library then answers the request as it would (a broken length is refused).
        std::size_t body = 0;
        bool chunked = false;
        // Example: "POST / HTTP/1.1" and "Content-Length: 5" with their line ends and the blank
        // line make a head of 38 bytes, so requestBytes is 43. If 50 bytes are buffered, 7 belong
        // to the next request.
        for (std::size_t line = 0; line < head;) {
            std::size_t next = connection.buffer.find('\n', line);
            if (next == std::string::npos || next >= head) break;
            if (StartsWithNoCase(connection.buffer, line, "content-length:")) {
                const char* value = connection.buffer.c_str() + line + std::strlen("content-length:");
                char* stop = nullptr;
                errno = 0;
                unsigned long long length = std::strtoull(value, &stop, 10);
                // No digits, an overflow or a length above the payload limit leaves body at 0, so
                // the gate does not wait for or buffer such a body.
                if (errno == 0 && stop != value && length <= payload_max_length_) body = static_cast<std::size_t>(length);
            } else if (StartsWithNoCase(connection.buffer, line, "transfer-encoding:")) {
                chunked = true;
            }
            line = next + 1;
        }
        // A chunked body could come as slowly as it likes: only bodies of a stated length are taken.
        if (chunked) {
            static const char kRefusal[] =
                "HTTP/1.1 411 Length Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::send(connection.fd, kRefusal, sizeof kRefusal - 1, MSG_NOSIGNAL);
            connection.buffer.clear();
            connection.requestBytes = 0;
            // A deadline of now has the gate's next sweep close the connection, while false keeps
            // it from reaching a worker.
            connection.deadline = now;
            return false;
        }
        connection.headIn = true;
        connection.requestBytes = head + body;
        connection.deadline = now + Seconds(_limits.bodySeconds);
    }
    return connection.buffer.size() >= connection.requestBytes;
}

void StandinHttpServer::Dispatch(const std::shared_ptr<Connection>& connection) {
    StandinWorkerPool* workers = nullptr;
    {
        std::lock_guard lock(_mutex);
        // Counted before the job is queued: StopServing waits for zero before it takes the pool
        // away, so the pointer stays valid for the enqueue below.
        ++_answering;
        workers = _workers.get();
    }
    workers->enqueue([this, connection] { Answer(connection); });
}

void StandinHttpServer::Answer(const std::shared_ptr<Connection>& connection) {
    BufferedStream stream(*connection);
    // The 100th answer on a connection is its last. The library is told beforehand, so that the
    // reply can announce the close.
    bool lastOne = ++connection->answered >= kKeepAliveRequests;
    {
        std::lock_guard lock(_mutex);
        lastOne = lastOne || _stopping;
    }
    bool closed = false;
    bool answered = false;
    {
        StandinRequestScope request(connection->peerIp, connection->peerPort);
        answered = process_request(stream, lastOne, closed, nullptr);
    }
    // What the library read was this request; the rest (a pipelined next one) stays.
    connection->buffer.erase(0, std::max(connection->consumed, connection->requestBytes));
    // The erase took the larger of the two counts, so a body the handler left unread is not
    // mistaken for the start of the next request.
    connection->consumed = 0;
    connection->headIn = false;
    connection->requestBytes = 0;
    bool keep = answered && !closed && !lastOne;
    {
        std::lock_guard lock(_mutex);
        // _stopping is checked again because it may have changed during the answer. Pushing under
        // the same lock means the gate's final drain of _incoming finds the connection.
        if (keep && !_stopping) {
            connection->deadline = Clock::now() + Seconds(connection->buffer.empty() ? _limits.idleSeconds
                                                                                    : _limits.headerSeconds);
            _incoming.push_back(connection);
            keep = true;
        } else {
            keep = false;
        }
    }
    if (keep) {
        Wake();
    } else {
        Close(connection);
    }
    // Comes last, after the connection is handed back or closed, so a count of zero means no
    // worker still touches a connection.
    std::lock_guard lock(_mutex);
    --_answering;
    _answersDone.notify_all();
}

// The gate takes a connection off its reading list before closing it; a worker's was never on it.
void StandinHttpServer::Close(const std::shared_ptr<Connection>& connection) {
    // Makes a second call harmless. Callers must not hold _mutex, which is locked below.
    if (connection->fd < 0) return;
    ::shutdown(connection->fd, SHUT_RDWR);
    ::close(connection->fd);
    connection->fd = -1;
    std::lock_guard lock(_mutex);
    auto it = _perPeer.find(connection->peerIp);
    // Dropping the entry at zero keeps the map from growing with each address ever seen.
    if (it != _perPeer.end() && --it->second == 0) _perPeer.erase(it);
}

void StandinHttpServer::StopServing() {
    {
        std::lock_guard lock(_mutex);
        // A finished stop returns at once, so the destructor may call this after an explicit call.
        if (_stopping && !_gate.joinable() && !_workers) return;
        _stopping = true;
    }
    Wake();
    // The gate is what dispatches, so once it is joined _answering can only fall.
    if (_gate.joinable()) _gate.join();
    std::unique_ptr<StandinWorkerPool> workers;
    {
        std::unique_lock lock(_mutex);
        _answersDone.wait(lock, [this] { return _answering == 0; });
        // Moved out under the lock but shut down after it, as a worker may still need _mutex to
        // leave Answer.
        workers = std::move(_workers);
    }
    if (workers) workers->shutdown();
}

}  // namespace Standin
