/*
 * Sends one UDP datagram and then collects replies on the same socket, blocking the caller. The
 * target is resolved to IPv4, the request goes out, and a poll/recv loop passes each datagram to
 * the callback until it declines or the line stays quiet. A true result means only that the
 * request was sent, not that an answer came.
 */
#include "platform/win/UdpExchange.h"

#include <cerrno>
#include <memory>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace win {

bool UdpExchange(const QString& address, quint16 port, const QByteArray& request, bool broadcast, int timeoutMs,
                 const std::function<bool(const QByteArray& reply)>& onReply) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (address.isEmpty() ||
        ::getaddrinfo(address.toLocal8Bit().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> target(found, ::freeaddrinfo);

    // Closes the descriptor on each way out, including an exception from the callback.
    struct Socket {
        int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ~Socket() {
            if (fd >= 0) ::close(fd);
        }
    } socket;
    const int fd = socket.fd;
    if (fd < 0) return false;
    const int on = broadcast ? 1 : 0;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (::sendto(fd, request.constData(), size_t(request.size()), 0, target->ai_addr, target->ai_addrlen) < 0)
        return false;

    // Larger than the biggest UDP payload, so no reply is cut.
    QByteArray buffer(65536, Qt::Uninitialized);
    while (true) {
        pollfd p{fd, POLLIN, 0};
        // The time-out starts anew for each datagram: with 500 ms, replies 400 ms apart keep the
        // loop going until onReply answers false.
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return true; // time-out: no more replies
        const ssize_t n = ::recv(fd, buffer.data(), size_t(buffer.size()), 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return true; // e.g. the port is closed on the target: nothing answers
        }
        if (!onReply(buffer.left(n))) return true;
    }
}

} // namespace win
