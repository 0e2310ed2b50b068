/*
 * Opens a nonblocking TCP listener on loopback at a port the kernel picks: the zeroed address asks
 * for port 0. The chosen port is then read back with getsockname. Connections are counted by
 * draining the accept queue and closing each one.
 */
#include "silent_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

SilentListener::SilentListener() {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket_, 16) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot open a listening socket on 127.0.0.1");
  port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() {
  ::close(socket_);
}

int SilentListener::Accepted() {
  // Closed as they are counted: a test counts once its client has given up.
  for (int connection; (connection = ::accept(socket_, nullptr, nullptr)) >= 0;) {
    ::close(connection);
    ++accepted_;
  }
  return accepted_;
}

}  // namespace testing_support
