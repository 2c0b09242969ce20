/*
 * Answers small UDP probes on the loopback address from a background thread. Start binds the
 * socket and launches the thread, which polls in short waits until Stop raises the shared flag,
 * joins it and closes the socket. Start needs a stopped object, since assigning over a running
 * std::thread terminates the program.
 */
#include "standin/StandinQosEcho.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Standin {

namespace {
constexpr std::size_t kRequestSize = 10;
}

StandinQosEcho::~StandinQosEcho() { Stop(); }

bool StandinQosEcho::Start(int port, std::string& error) {
    _socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (_socket < 0) {
        error = std::string("QoS echo socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        error = "QoS echo cannot bind 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        close(_socket);
        _socket = -1;
        return false;
    }
    // Reads the bound address back, so that port 0 ends up as the port the system picked.
    socklen_t length = sizeof(address);
    getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Cleared before the thread starts, or a start after a Stop would end its loop at once.
    _stop = false;
    _thread = std::thread([this] { Serve(); });
    return true;
}

void StandinQosEcho::Stop() {
    _stop = true;
    // The join comes before the close, so the thread never uses a closed descriptor. Without a
    // running thread it is skipped, which lets the destructor follow an explicit Stop.
    if (_thread.joinable()) _thread.join();
    if (_socket >= 0) close(_socket);
    _socket = -1;
}

void StandinQosEcho::Serve() {
    while (!_stop) {
        pollfd waiting{_socket, POLLIN, 0};
        // The 100 ms limit bounds how long Stop waits for an idle thread.
        if (poll(&waiting, 1, 100) <= 0) continue;
        std::uint8_t request[kRequestSize + 1];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        ssize_t got = recvfrom(_socket, request, sizeof(request), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                               &fromLength);
        // A longer datagram is cut to kRequestSize + 1 bytes by the receive, so it fails the size check too.
        if (got != static_cast<ssize_t>(kRequestSize) || request[0] != 0xFF || request[1] != 0xFF) continue;
        request[0] = 0x00;
        request[1] = 0x00;
        sendto(_socket, request, kRequestSize, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
}

}  // namespace Standin
