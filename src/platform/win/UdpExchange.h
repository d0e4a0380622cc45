#pragma once
// One UDP request and its replies, on the calling thread.

#include <QByteArray>
#include <QString>
#include <functional>

namespace win {

// Sends `request` to address:port (an IPv4 address or a host name) from an ephemeral port and hands each
// datagram that comes back to `onReply`, until it answers false or no datagram arrives within
// `timeoutMs`. The socket may send to a broadcast address only when `broadcast` is set. False when the
// request could not be sent.
bool UdpExchange(const QString& address, quint16 port, const QByteArray& request, bool broadcast, int timeoutMs,
                 const std::function<bool(const QByteArray& reply)>& onReply);

} // namespace win
