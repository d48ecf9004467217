// The packets between a program and its front end travel on a socket; the platform sends and
// receives them (platform/posix/transport.cpp), so that the remote device holds no system call.
#pragma once

#include <cstddef>
#include <string_view>

namespace ky::transport {

// Whether fd names an open file, as the socket handed on must.
bool is_open(int fd);
// Sends one whole packet; false when the socket is broken.
bool send_packet(int fd, std::string_view packet);
// Receives one packet into buf: its size; 0 when none waits and wait is false (with wait,
// it sleeps until one comes); -1 when the other end is gone or the socket is broken.
std::ptrdiff_t receive_packet(int fd, char* buf, std::size_t size, bool wait);

}  // namespace ky::transport
