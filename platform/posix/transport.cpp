/*
 * Sends and receives packets on a connected socket, and tells whether a descriptor is still open.
 */
#include "console/transport.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace ky::transport {

bool is_open(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) >= 0; }

// MSG_NOSIGNAL turns a closed peer into a false return instead of a SIGPIPE that could end the
// program.
bool send_packet(int fd, std::string_view packet) {
  while (::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Gives the byte count, 0 when nothing is waiting and wait is false, or -1 at the end or on an
// error. The receive itself never blocks; waiting is left to poll, after which recv is tried again
// and decides.
std::ptrdiff_t receive_packet(int fd, char* buf, std::size_t size, bool wait) {
  while (true) {
    const ssize_t n = ::recv(fd, buf, size, MSG_DONTWAIT);
    if (n > 0) return n;
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!wait) return 0;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace ky::transport
